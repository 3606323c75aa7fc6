// Reading Xft.dpi through Xlib's resource manager, on SDL's own X connection.
#include "window/sdl/x_resources.hpp"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <memory>

#include "window/sdl/x_window.hpp"

namespace radial {
namespace {

// Lets unique_ptr destroy the Xrm database on every return path below, since XrmDatabase is a
// pointer to this record type.
struct DatabaseDeleter {
  void operator()(_XrmHashBucketRec* database) const { XrmDestroyDatabase(database); }
};

}  // namespace

std::optional<std::string> XftDpi(SDL_Window& window) {
  const std::optional<XWindowOfSdl> x = XWindowOf(window);
  if (!x) return std::nullopt;
  const char* resources = XResourceManagerString(x->display);
  if (resources == nullptr) return std::nullopt;
  // Xlib's resource manager needs this before any string database is parsed or queried.
  XrmInitialize();
  const std::unique_ptr<_XrmHashBucketRec, DatabaseDeleter> database(
      XrmGetStringDatabase(resources));
  if (!database) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) ||
      value.addr == nullptr) {
    return std::nullopt;
  }
  // Copied here because value.addr points into the database, which is destroyed on return.
  return std::string(value.addr);
}

}  // namespace radial
