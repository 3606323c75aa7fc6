// The window manager's frame before mapping (EWMH _NET_REQUEST_FRAME_EXTENTS) and the X error
// handler that lets a refused focus pass, both through Xlib on SDL's own X connection.
#include "window/sdl/x_window_manager.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <vector>

#include "window/sdl/x_window.hpp"

namespace radial {
namespace {

struct XFreeDeleter {
  void operator()(unsigned char* data) const { XFree(data); }
};

// The 32-bit items of `property` on `window` (Xlib hands them back as longs), at most
// `most` of them; empty when the property is missing or of another type.
std::vector<long> CardinalOrAtomProperty(Display* display, Window window, Atom property, Atom type,
                                         long most) {
  Atom actual_type = 0;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &actual_type,
                         &actual_format, &count, &bytes_after, &data) != Success) {
    return {};
  }
  const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
  if (data == nullptr || actual_type != type || actual_format != 32) return {};
  const auto* items = reinterpret_cast<const long*>(data);
  return {items, items + count};
}

struct PropertyWatch {
  Window window;
  Atom property;
  bool seen;
};

// Looks at each queued event without taking any: SDL reads them all later, as it would have.
Bool NotesThePropertyChange(Display*, XEvent* event, XPointer argument) {
  auto* watch = reinterpret_cast<PropertyWatch*>(argument);
  if (event->type == PropertyNotify && event->xproperty.window == watch->window &&
      event->xproperty.atom == watch->property) {
    watch->seen = true;
  }
  return False;
}

// Waits until `property` of `window` changes, at most `wait`; whether it did.
bool WaitForPropertyChange(Display* display, Window window, Atom property,
                           std::chrono::milliseconds wait) {
  PropertyWatch watch{window, property, false};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    XEvent unused;
    XCheckIfEvent(display, &unused, NotesThePropertyChange, reinterpret_cast<XPointer>(&watch));
    if (watch.seen) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(std::max<long>(left.count(), 1)));
  }
}

XErrorHandler handler_before_filter = nullptr;

int DropRefusedFocus(Display* display, XErrorEvent* error) {
  if (IsRefusedFocus(error->request_code, error->error_code)) return 0;
  // Xlib hands back its own default handler when none was set, so there is always one.
  return handler_before_filter(display, error);
}

}  // namespace

std::optional<FrameSize> XWindowManagerFrame(SDL_Window& sdl_window) {
  const std::optional<XWindowOfSdl> x = XWindowOf(sdl_window);
  if (!x) return std::nullopt;
  Display* display = x->display;
  const Window window = x->window;
  const Window root = DefaultRootWindow(display);

  // A window manager is what redirects the root window's children: with none, nothing frames
  // the window.
  XWindowAttributes root_attributes{};
  if (XGetWindowAttributes(display, root, &root_attributes) == 0) return std::nullopt;
  if ((root_attributes.all_event_masks & SubstructureRedirectMask) == 0) return FrameSize{};

  std::array<char*, 3> names{const_cast<char*>("_NET_SUPPORTED"),
                             const_cast<char*>("_NET_REQUEST_FRAME_EXTENTS"),
                             const_cast<char*>("_NET_FRAME_EXTENTS")};
  std::array<Atom, 3> atoms{};
  if (XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data()) ==
      0) {
    return std::nullopt;
  }
  const auto [net_supported, request_frame_extents, frame_extents] = atoms;
  constexpr long kMostSupported = 4096;
  const std::vector<long> supported =
      CardinalOrAtomProperty(display, root, net_supported, XA_ATOM, kMostSupported);
  if (std::find(supported.begin(), supported.end(), static_cast<long>(request_frame_extents)) ==
      supported.end()) {
    return std::nullopt;
  }

  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = request_frame_extents;
  request.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  if (!WaitForPropertyChange(display, window, frame_extents, kFrameAnswerWait)) {
    return std::nullopt;
  }
  // Left, right, top, bottom.
  const std::vector<long> extents =
      CardinalOrAtomProperty(display, window, frame_extents, XA_CARDINAL, 4);
  if (extents.size() != 4 ||
      std::any_of(extents.begin(), extents.end(), [](long side) { return side < 0; })) {
    return std::nullopt;
  }
  return FrameSize{static_cast<int>(extents[0] + extents[1]),
                   static_cast<int>(extents[2] + extents[3])};
}

bool IsRefusedFocus(int request_code, int error_code) {
  return request_code == X_SetInputFocus && error_code == BadMatch;
}

RefusedFocusFilter::RefusedFocusFilter() {
  assert(handler_before_filter == nullptr && "one refused-focus filter at a time");
  handler_before_filter = XSetErrorHandler(DropRefusedFocus);
}

RefusedFocusFilter::~RefusedFocusFilter() {
  XSetErrorHandler(handler_before_filter);
  handler_before_filter = nullptr;
}

}  // namespace radial
