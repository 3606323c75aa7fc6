// Showing the window's drawing on Wayland through shared-memory buffers of the program's own,
// attached to SDL's Wayland surface: only what changed is copied and declared damaged, and
// nothing is sent when nothing changed. SDL 2.26 has no plain framebuffer on Wayland, and its
// accelerated one (an OpenGL renderer) uploads, draws and swaps the whole window for every
// change, on a machine without a GPU in software, and is slow to start (docs/performance.md).
#pragma once

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
struct wl_display;
struct wl_surface;
struct wl_event_queue;
struct wl_shm;
struct wl_buffer;

namespace radial {

// libwayland writes its own messages to stderr (an unset XDG_RUNTIME_DIR, a protocol error)
// ahead of the program's "radial: ..." line. From this call on they are kept instead, and the
// program's own failure line carries the last of them (LastWaylandMessage, without its
// "error: " and its newline; empty when there was none). Before SDL's video starts.
void KeepWaylandMessages();
std::string LastWaylandMessage();

class WaylandPresenter {
 public:
  // The presenter of `window`'s surface, or nullptr when the window is not on Wayland. Throws
  // StartupError when the compositor offers no shared memory.
  static std::unique_ptr<WaylandPresenter> For(SDL_Window& window);
  ~WaylandPresenter();
  WaylandPresenter(const WaylandPresenter&) = delete;
  WaylandPresenter& operator=(const WaylandPresenter&) = delete;

  // Shows `changed` of `canvas` (32-bit XRGB, the window's size in pixels; a change of its size
  // makes the buffers anew, so it must then come with the whole canvas changed). When the
  // compositor still holds every buffer, the change waits for ShowWaiting, and the surface is
  // committed as it is (a compositor may hold them until a commit). Returns false
  // when a buffer cannot be made (the reason in SDL_GetError()).
  bool Present(const SDL_Surface& canvas, const SDL_Rect& changed);
  // Shows what Present had to leave waiting, once the compositor has let a buffer go; nothing
  // when nothing waits. False as for Present.
  bool ShowWaiting(const SDL_Surface& canvas);
  // The error that broke the connection to the compositor (an errno value, EPROTO for a
  // protocol error), 0 while it holds. SDL 2.26 turns a lost connection into SDL_QUIT.
  int ConnectionError() const;

 private:
  struct Buffer;
  WaylandPresenter(wl_display* display, wl_surface* surface);
  bool Show(const SDL_Surface& canvas);
  // A buffer of the canvas's size the compositor does not hold, made when fewer than two
  // exist; nullptr when it holds them all. False when one cannot be made.
  bool FindFreeBuffer(const SDL_Surface& canvas, Buffer*& free);

  wl_display* display_;
  wl_surface* surface_;              // SDL's
  wl_event_queue* queue_ = nullptr;  // ours: the buffers' releases, read when SDL reads
  wl_shm* shm_ = nullptr;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  std::unique_ptr<SDL_Rect> waiting_;  // what changed and is not shown yet, bounded
};

}  // namespace radial
