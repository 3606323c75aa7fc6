// The Wayland presenter: the compositor's wl_shm bound on an event queue of its own, two
// buffers that take turns, each brought up to date from the canvas with what changed since it
// was last shown.
#include "window/sdl/wayland_presenter.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "window/errors.hpp"

namespace radial {
namespace {

// Two take turns: the compositor reads one while the next frame goes into the other. A third
// would only help a program that shows faster than the compositor repaints, and that one
// gains nothing from frames no one sees: its changes wait for a buffer instead.
constexpr std::size_t kBuffers = 2;

SDL_Rect Union(const SDL_Rect& first, const SDL_Rect& second) {
  SDL_Rect both;
  SDL_UnionRect(&first, &second, &both);
  return both;
}

void RegistryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t) {
  auto** shm = static_cast<wl_shm**>(data);
  if (*shm == nullptr && std::string_view(interface) == wl_shm_interface.name) {
    *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}
void RegistryGlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kRegistryListener{RegistryGlobal, RegistryGlobalRemove};

std::string& LastMessage() {
  static std::string message;
  return message;
}

void KeepMessage(const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string_view message(text);
  if (message.starts_with("error: ")) message.remove_prefix(7);
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  LastMessage() = message;
}

}  // namespace

void KeepWaylandMessages() { wl_log_set_handler_client(KeepMessage); }

std::string LastWaylandMessage() { return LastMessage(); }

// One buffer in a mapping of its own, and what of the canvas it does not show yet.
struct WaylandPresenter::Buffer {
  wl_buffer* buffer = nullptr;
  void* pixels = MAP_FAILED;
  std::size_t bytes = 0;
  int width = 0;
  int height = 0;
  int pitch = 0;
  bool held = false;     // attached, and not yet released by the compositor
  bool retired = false;  // of a former size: destroyed once released
  SDL_Rect stale{0, 0, 0, 0};

  ~Buffer() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (pixels != MAP_FAILED) munmap(pixels, bytes);
  }

  static void Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->held = false; }
  static constexpr wl_buffer_listener kListener{Released};
};

std::unique_ptr<WaylandPresenter> WaylandPresenter::For(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
    return nullptr;
  }
  std::unique_ptr<WaylandPresenter> presenter(
      new WaylandPresenter(info.info.wl.display, info.info.wl.surface));
  // The compositor's globals on our queue alone: SDL's own events wait in its queue, unhandled.
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(presenter->display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), presenter->queue_);
  wl_registry* registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  wl_registry_add_listener(registry, &kRegistryListener, &presenter->shm_);
  const int answered = wl_display_roundtrip_queue(presenter->display_, presenter->queue_);
  wl_registry_destroy(registry);
  if (answered < 0 || presenter->shm_ == nullptr) {
    throw StartupError("the window's surface cannot be made",
                       answered < 0 ? std::strerror(errno) : "the compositor offers no wl_shm");
  }
  return presenter;
}

WaylandPresenter::WaylandPresenter(wl_display* display, wl_surface* surface)
    : display_(display),
      surface_(surface),
      queue_(wl_display_create_queue(display)),
      waiting_(std::make_unique<SDL_Rect>(SDL_Rect{0, 0, 0, 0})) {}

WaylandPresenter::~WaylandPresenter() {
  buffers_.clear();
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  wl_event_queue_destroy(queue_);
}

int WaylandPresenter::ConnectionError() const { return wl_display_get_error(display_); }

bool WaylandPresenter::Present(const SDL_Surface& canvas, const SDL_Rect& changed) {
  *waiting_ = Union(*waiting_, changed);
  for (const auto& buffer : buffers_) buffer->stale = Union(buffer->stale, changed);
  return Show(canvas);
}

bool WaylandPresenter::ShowWaiting(const SDL_Surface& canvas) {
  if (SDL_RectEmpty(waiting_.get())) return true;
  return Show(canvas);
}

bool WaylandPresenter::Show(const SDL_Surface& canvas) {
  Buffer* buffer = nullptr;
  if (!FindFreeBuffer(canvas, buffer)) return false;
  if (buffer == nullptr) {
    // The compositor holds them all, and the changes wait for one. It may be holding them
    // until a commit follows the configure SDL has just acknowledged (sway applies a new size
    // or state only then, and lets the old buffers go only once it has): a commit of the
    // buffer already attached gives it that, at once instead of after its timeout.
    wl_surface_commit(surface_);
    wl_display_flush(display_);
    return true;
  }
  const SDL_Rect& stale = buffer->stale;
  for (int y = stale.y; y < stale.y + stale.h; ++y) {
    std::memcpy(static_cast<unsigned char*>(buffer->pixels) + y * buffer->pitch + stale.x * 4,
                static_cast<const unsigned char*>(canvas.pixels) + y * canvas.pitch + stale.x * 4,
                static_cast<std::size_t>(stale.w) * 4);
  }
  buffer->stale = {0, 0, 0, 0};
  const SDL_Rect& changed = *waiting_;
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >=
      WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(surface_, changed.x, changed.y, changed.w, changed.h);
  } else {
    wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);  // in points: all of it
  }
  wl_surface_commit(surface_);
  buffer->held = true;
  *waiting_ = {0, 0, 0, 0};
  wl_display_flush(display_);
  return true;
}

bool WaylandPresenter::FindFreeBuffer(const SDL_Surface& canvas, Buffer*& free) {
  // The releases SDL has read from the connection since the last look.
  wl_display_dispatch_queue_pending(display_, queue_);
  std::erase_if(buffers_, [&canvas](const std::unique_ptr<Buffer>& buffer) {
    if (buffer->width != canvas.w || buffer->height != canvas.h) buffer->retired = true;
    return buffer->retired && !buffer->held;
  });
  std::size_t current = 0;
  for (const auto& buffer : buffers_) {
    if (buffer->retired) continue;
    ++current;
    if (!buffer->held) {
      free = buffer.get();
      return true;
    }
  }
  free = nullptr;
  if (current >= kBuffers) return true;

  auto buffer = std::make_unique<Buffer>();
  buffer->width = canvas.w;
  buffer->height = canvas.h;
  buffer->pitch = canvas.w * 4;
  buffer->bytes = static_cast<std::size_t>(buffer->pitch) * static_cast<std::size_t>(canvas.h);
  buffer->stale = {0, 0, canvas.w, canvas.h};
  const int memory = memfd_create("radial-window", MFD_CLOEXEC);
  if (memory < 0 || ftruncate(memory, static_cast<off_t>(buffer->bytes)) != 0) {
    SDL_SetError("memfd_create: %s", std::strerror(errno));
    if (memory >= 0) close(memory);
    return false;
  }
  buffer->pixels = mmap(nullptr, buffer->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  if (buffer->pixels == MAP_FAILED) {
    SDL_SetError("mmap: %s", std::strerror(errno));
    close(memory);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, memory, static_cast<std::int32_t>(buffer->bytes));
  close(memory);  // the mapping and the compositor's copy of the descriptor keep the memory
  buffer->buffer =
      wl_shm_pool_create_buffer(pool, 0, canvas.w, canvas.h, buffer->pitch, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  wl_buffer_add_listener(buffer->buffer, &Buffer::kListener, buffer.get());
  free = buffer.get();
  buffers_.push_back(std::move(buffer));
  return true;
}

}  // namespace radial
