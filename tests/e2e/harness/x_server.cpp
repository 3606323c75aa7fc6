// The harness's X side: a private Xvfb, connections to it, finding and watching windows,
// capturing them, and the close request.
#include "tests/e2e/harness/x_server.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace radial::e2e {
namespace {

// Xlib's default error handler ends the process; a window that vanishes between finding it
// and asking about it is normal here, so errors are counted and the call that met one
// reports nothing.
int x_errors_seen = 0;
// Returning 0 lets Xlib carry on after the error. The counter is shared by every connection in the
// process, because the handler is installed process-wide.
int CountXError(Display*, XErrorEvent*) {
  ++x_errors_seen;
  return 0;
}

// Runs `request` and says whether it met no X error (it waits for the server's answer).
template <typename Request>
bool WithoutXError(Display* display, Request request) {
  // The first sync makes the server answer earlier requests, so their errors land before the
  // baseline is taken. The second sync makes it answer `request`, so its errors are counted before
  // the comparison.
  XSync(display, False);
  const int errors_before = x_errors_seen;
  request();
  XSync(display, False);
  return x_errors_seen == errors_before;
}

// Asks for up to 1024 32-bit units, so at most 4096 bytes of text. A longer value comes back cut,
// because `bytes_after` is not looked at. Only 8-bit data of exactly the asked-for type counts;
// any other type, format or failure gives nullopt.
std::optional<std::string> TextProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actual_type = 0;
  int actual_format = 0;
  unsigned long items = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  const int result = XGetWindowProperty(display, window, property, 0, 1024, False, type,
                                        &actual_type, &actual_format, &items, &bytes_after, &data);
  std::optional<std::string> text;
  // For format 8, `items` is the byte count, so the string may hold embedded NULs and needs no
  // terminator.
  if (result == Success && data != nullptr && actual_type == type && actual_format == 8) {
    text = std::string(reinterpret_cast<const char*>(data), items);
  }
  // Freed even when the type or format did not match, since Xlib may still have handed data over.
  if (data != nullptr) XFree(data);
  return text;
}

}  // namespace

// ---- XvfbServer -------------------------------------------------------------------------

XvfbServer::XvfbServer(ScreenSize size, int depth) : size_(size) {
  // Xvfb's `-displayfd` writes the display number it picked, ended by a newline, to this
  // descriptor once it is ready to take clients.
  std::array<int, 2> pipe_ends{};
  if (pipe(pipe_ends.data()) != 0) {
    throw HarnessError(std::string("pipe: ") + std::strerror(errno));
  }
  // Only the server may keep the write end: the read end sees the end of the file when the
  // server dies before it names its display.
  fcntl(pipe_ends[0], F_SETFD, FD_CLOEXEC);
  try {
    process_.emplace(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipe_ends[1]), "-screen", "0",
                                 std::to_string(size.width) + "x" + std::to_string(size.height) +
                                     "x" + std::to_string(depth),
                                 "-nolisten", "tcp", "-noreset"},
        Environment::Inherited());
  } catch (...) {
    // A failed spawn still closes both ends before the exception goes on, so no descriptor leaks.
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    throw;
  }
  // After this only the child holds the write end, which is what lets `read` return 0 if Xvfb dies
  // early.
  close(pipe_ends[1]);

  std::string number;
  // One deadline covers every wait, so partial writes cannot stretch the total past
  // `kGenerousLimit`.
  const auto deadline = std::chrono::steady_clock::now() + kGenerousLimit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{pipe_ends[0], POLLIN, 0};
    // A timeout or poll error ends the loop with whatever has been read so far. The check at the
    // bottom then rejects it if it is empty or malformed.
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[32];
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
    // The number may arrive in pieces, so bytes are gathered until the newline shows up.
    if (number.find('\n') != std::string::npos) break;
  }
  close(pipe_ends[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  // For example, "1\n" is trimmed to "1" and becomes ":1". An empty string after a timeout, or any
  // non-digit, throws with Xvfb's stderr, after the process handle is dropped.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    const std::string output = process_->StandardError();
    process_.reset();
    throw HarnessError("Xvfb did not start: " + output);
  }
  display_name_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (process_ && process_->Running()) {
    // TERM first, so it removes its lock file and socket; KILL if it does not go.
    process_->Signal(SIGTERM);
    process_->Signal(SIGCONT);  // a frozen server takes the TERM once it runs again
    // Waits up to ten seconds for the TERM to be obeyed before falling back to KILL.
    if (!process_->WaitForExit(std::chrono::seconds(10))) process_->Kill();
  }
}

Environment XvfbServer::ClientEnvironment() const {
  Environment environment = Environment::Inherited();
  // Clearing `WAYLAND_DISPLAY` and `SDL_VIDEODRIVER` keeps clients from reaching the runner's
  // Wayland session or another video driver, so they land on this server's display.
  environment.Set("DISPLAY", display_name_)
      .Unset("SDL_VIDEODRIVER")
      .Unset("WAYLAND_DISPLAY")
      .Unset("XAUTHORITY")
      .Set("RADIAL_NO_MESSAGE_BOX", "1")
      // SDL asks D-Bus about screen savers and input methods; with no session bus libdbus
      // would autolaunch a bus daemon that outlives the program.
      .Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/radial-e2e-bus")
      // The runner's own desktop scale would change every window's size, and a view of
      // their own every picture.
      .Unset("RADIAL_SCALE")
      .Unset("GDK_SCALE")
      .Unset("RADIAL_VIEW");
  return environment;
}

// Does nothing when no process was kept.
void XvfbServer::Kill() {
  if (process_) process_->Kill();
}

// SIGSTOP leaves the server unable to answer. The destructor's SIGCONT lets it take its TERM
// afterwards.
void XvfbServer::Freeze() {
  if (process_) process_->Signal(SIGSTOP);
}

bool XvfbServer::Running() { return process_ && process_->Running(); }

// Returns -1 when no process is held.
pid_t XvfbServer::pid() const { return process_ ? process_->pid() : -1; }

// ---- XConnection ------------------------------------------------------------------------

XConnection::XConnection(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
  // `XOpenDisplay` returns null when the server cannot be reached.
  if (display_ == nullptr) throw HarnessError("cannot open display " + display_name);
  // The handler replaces Xlib's default for the whole process, not only this display. It must be
  // in place before any `WithoutXError` call can rely on it.
  XSetErrorHandler(CountXError);
}

XConnection::~XConnection() {
  // Each element's deleter uses `display_` to detach its segment, so the clear has to come before
  // `XCloseDisplay`.
  shared_images_.clear();  // detached while the connection is still open
  XCloseDisplay(display_);
}

// One cached capture buffer of a single size. `display` is kept so the deleter can detach;
// `attached` records whether the server accepted the segment.
struct XConnection::SharedImage {
  Display* display = nullptr;
  int width = 0;
  int height = 0;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  bool attached = false;
};

namespace {

// Every step checks its own field, so a half-built image from an early return in `SharedImageOf`
// is torn down correctly. The detach is synced so the server lets go before the memory is
// unmapped.
void FreeSharedImage(XConnection::SharedImage* shared) {
  if (shared->attached) {
    XShmDetach(shared->display, &shared->segment);
    XSync(shared->display, False);
  }
  // An image XShmCreateImage made frees its structure only, never the shared memory.
  if (shared->image != nullptr) XDestroyImage(shared->image);
  // Drops this process's mapping. The segment itself was already marked for removal.
  if (shared->segment.shmaddr != nullptr) shmdt(shared->segment.shmaddr);
  delete shared;
}

}  // namespace

// Buffers are cached by exact size: capturing 800x600 twice reuses one segment, while 640x480 adds
// a second. The first failure at any step turns shared memory off for the rest of this
// connection's life.
XConnection::SharedImage* XConnection::SharedImageOf(int width, int height) {
  if (shared_memory_refused_) return nullptr;
  for (const auto& shared : shared_images_) {
    if (shared->width == width && shared->height == height) return shared.get();
  }
  // The deleter frees whatever was built so far on each early return.
  std::unique_ptr<SharedImage, void (*)(SharedImage*)> shared(new SharedImage, FreeSharedImage);
  shared->display = display_;
  shared->width = width;
  shared->height = height;
  const int screen = DefaultScreen(display_);
  if (XShmQueryExtension(display_)) {
    shared->image = XShmCreateImage(
        display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap, nullptr,
        &shared->segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  if (shared->image != nullptr) {
    // Sized from the image's row stride. For example, 800 pixels at 32 bits gives 3200 bytes a
    // row, times 600 rows is 1,920,000 bytes.
    shared->segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(shared->image->bytes_per_line) * height,
               IPC_CREAT | 0600);
  }
  if (shared->image != nullptr && shared->segment.shmid >= 0) {
    void* address = shmat(shared->segment.shmid, nullptr, 0);
    // `shmat` reports failure as (void*)-1, not null.
    if (address != reinterpret_cast<void*>(-1)) {
      shared->segment.shmaddr = shared->image->data = static_cast<char*>(address);
      shared->segment.readOnly = False;
      // A refused attach arrives as an asynchronous X error. It is counted here rather than being
      // left to reach Xlib's default handler.
      shared->attached = WithoutXError(display_, [&] { XShmAttach(display_, &shared->segment); });
    }
    // Marked for removal now: it goes once both this process and the server have let go, also
    // when the harness is killed.
    shmctl(shared->segment.shmid, IPC_RMID, nullptr);
  }
  // Any failed step leaves `attached` false: no extension, no image, `shmget` or `shmat` failing,
  // or the server refusing.
  if (!shared->attached) {
    shared_memory_refused_ = true;  // e.g. a server on another machine: plain captures
    return nullptr;
  }
  shared_images_.push_back(std::move(shared));
  return shared_images_.back().get();
}

XWindowId XConnection::root() const { return DefaultRootWindow(display_); }

// ---- Windows ----------------------------------------------------------------------------

std::optional<std::string> WindowName(XConnection& x, XWindowId window) {
  Display* display = x.display();
  std::optional<std::string> name;
  // `_NET_WM_NAME` in UTF-8 is tried first; the older `WM_NAME` as STRING is the fallback. An X
  // error in either read, such as the window vanishing, discards any name already found.
  const bool fine = WithoutXError(display, [&] {
    name = TextProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False));
    if (!name) name = TextProperty(display, window, XA_WM_NAME, XA_STRING);
  });
  return fine ? name : std::nullopt;
}

std::optional<WindowClassHint> WindowClass(XConnection& x, XWindowId window) {
  Display* display = x.display();
  std::optional<WindowClassHint> hint;
  const bool fine = WithoutXError(display, [&] {
    XClassHint class_hint{};
    // A window with no class hint gives nullopt, not empty strings.
    if (XGetClassHint(display, window, &class_hint) == 0) return;
    // A missing name or class becomes an empty string.
    hint = WindowClassHint{class_hint.res_name ? class_hint.res_name : "",
                           class_hint.res_class ? class_hint.res_class : ""};
    XFree(class_hint.res_name);
    XFree(class_hint.res_class);
  });
  return fine ? hint : std::nullopt;
}

// Reads only the first icon in `_NET_WM_ICON`: width, height, then width×height ARGB values. Any
// icons after it are ignored.
std::optional<NetWmIcon> WindowIconProperty(XConnection& x, XWindowId window) {
  Display* display = x.display();
  std::optional<NetWmIcon> icon;
  const bool fine = WithoutXError(display, [&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytes_after = 0;
    unsigned char* data = nullptr;
    constexpr long kEnoughLongs = 1 << 20;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                           kEnoughLongs, False, XA_CARDINAL, &type, &format, &count, &bytes_after,
                           &data) != Success ||
        data == nullptr) {
      return;
    }
    // Owned from here on, so every return below still frees the property.
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    // Xlib hands 32-bit properties over as longs: width, height, then the pixels.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    if (format != 32 || count < 2) return;
    // For example, a 16x16 icon has 256 pixels and needs at least 258 items.
    const unsigned long pixels = values[0] * values[1];
    if (count < 2 + pixels) return;
    NetWmIcon found{static_cast<int>(values[0]), static_cast<int>(values[1]), {}};
    for (unsigned long i = 0; i < pixels; ++i) {
      // Each long carries one 32-bit value; the mask keeps just those bits where longs are 64 bits
      // wide.
      found.argb.push_back(static_cast<std::uint32_t>(values[2 + i] & 0xFFFFFFFFul));
    }
    icon = std::move(found);
  });
  return fine ? icon : std::nullopt;
}

namespace {

// The position is the window's origin translated to root coordinates. A failed attribute query
// leaves `map_state` at zero, which is `IsUnmapped`, so it also yields nullopt.
std::optional<WindowOnScreen> AreaOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  int root_x = 0;
  int root_y = 0;
  Window child = 0;
  const bool fine = WithoutXError(display, [&] {
    if (XGetWindowAttributes(display, window, &attributes) == 0) return;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &root_x, &root_y,
                          &child);
  });
  // `IsViewable` needs the window and all its ancestors mapped, so a window waiting to be shown is
  // skipped.
  if (!fine || attributes.map_state != IsViewable) return std::nullopt;
  return WindowOnScreen{window, root_x, root_y, attributes.width, attributes.height};
}

// Depth first through the window tree: a window manager, where there is one, puts the
// program's window inside a frame of its own.
std::optional<WindowOnScreen> FindBelow(XConnection& x, Window parent,
                                        const std::function<bool(Window)>& wanted) {
  Display* display = x.display();
  Window root_return = 0;
  Window parent_return = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A parent that has already gone makes its whole subtree count as not found.
  if (!WithoutXError(display, [&] {
        XQueryTree(display, parent, &root_return, &parent_return, &children, &count);
      })) {
    return std::nullopt;
  }
  // With no children the pointer may be null; `unique_ptr` then calls no deleter.
  std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
  for (unsigned int index = 0; index < count; ++index) {
    const Window window = children[index];
    // Children come in stacking order, bottom first, so the first match is the lowest one. A match
    // that is not viewable does not stop the search: its own children and later siblings are still
    // tried.
    if (wanted(window)) {
      if (auto area = AreaOf(display, window)) return area;
    }
    if (auto below = FindBelow(x, window, wanted)) return below;
  }
  return std::nullopt;
}

}  // namespace

// Accepts only a single 32-bit item of the given type; anything else gives nullopt. Here an X
// error only leaves `number` unset.
std::optional<unsigned long> WindowNumberProperty(XConnection& x, XWindowId window,
                                                  const char* name, const char* type) {
  Display* display = x.display();
  const Atom wanted_type = XInternAtom(display, type, False);
  Atom actual_type = 0;
  int actual_format = 0;
  unsigned long items = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  std::optional<unsigned long> number;
  WithoutXError(display, [&] {
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False,
                           wanted_type, &actual_type, &actual_format, &items, &bytes_after,
                           &data) == Success &&
        data != nullptr && actual_type == wanted_type && actual_format == 32 && items == 1) {
      // Xlib hands 32-bit items over as longs.
      number = *reinterpret_cast<const unsigned long*>(data);
    }
  });
  if (data != nullptr) XFree(data);
  return number;
}

// The match is exact. Windows without a name give nullopt, which never equals `name`.
std::optional<WindowOnScreen> FindWindow(XConnection& x, std::string_view name) {
  return FindBelow(x, x.root(), [&](Window window) { return WindowName(x, window) == name; });
}

// Only finds windows whose client sets `_NET_WM_PID`.
std::optional<WindowOnScreen> FindWindowOfProcess(XConnection& x, pid_t pid) {
  return FindBelow(x, x.root(), [&](Window window) {
    return WindowNumberProperty(x, window, "_NET_WM_PID", "CARDINAL") ==
           static_cast<unsigned long>(pid);
  });
}

std::optional<WindowOnScreen> WaitForWindow(XConnection& x, std::string_view name,
                                            std::chrono::milliseconds limit) {
  std::optional<WindowOnScreen> found;
  // `found` keeps the result of the last search the predicate ran, so a nullopt return means that
  // last search found nothing.
  WaitUntil([&] { return (found = FindWindow(x, name)).has_value(); }, limit,
            std::chrono::milliseconds(2));
  return found;
}

// Gives nullopt when the window has no normal hints, or when they name neither a minimum nor a
// maximum. A bound that is not supplied keeps the value `SizeLimits` starts with.
std::optional<SizeLimits> WindowSizeLimits(XConnection& x, XWindowId window) {
  Display* display = x.display();
  std::optional<SizeLimits> limits;
  WithoutXError(display, [&] {
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display, window, &hints, &supplied) == 0) return;
    if ((hints.flags & (PMinSize | PMaxSize)) == 0) return;
    SizeLimits found;
    if (hints.flags & PMinSize)
      found.min_width = hints.min_width, found.min_height = hints.min_height;
    if (hints.flags & PMaxSize)
      found.max_width = hints.max_width, found.max_height = hints.max_height;
    limits = found;
  });
  return limits;
}

// ---- MapWatcher -------------------------------------------------------------------------

MapWatcher::MapWatcher(XConnection& x) : x_(x) {
  // SubstructureNotify on the root reports maps of the root's direct children only. The sync makes
  // the selection take effect before the constructor returns, so maps after this point are seen.
  XSelectInput(x_.display(), x_.root(), SubstructureNotifyMask);
  XSync(x_.display(), False);
}

// The sync pulls in events the server has already produced. Every queued event on this display is
// consumed, and all but MapNotify are dropped.
std::vector<XWindowId> MapWatcher::MappedSince() {
  Display* display = x_.display();
  XSync(display, False);
  std::vector<XWindowId> mapped;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) mapped.push_back(event.xmap.window);
  }
  return mapped;
}

// Returns at the first MapNotify and leaves any later events queued for the next call. Events of
// other kinds read on the way are dropped.
std::optional<XWindowId> MapWatcher::WaitForMap(std::chrono::milliseconds limit) {
  Display* display = x_.display();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) return event.xmap.window;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    // The result is ignored: the loop re-drains the queue and recomputes what time is left.
    poll(&readable, 1, static_cast<int>(left.count()));
  }
}

// ---- Capture ----------------------------------------------------------------------------

namespace {

// The channel `mask` selects of `pixel`, brought to 8 bits, rounded: a screen of 10 bits a
// channel shows an 8-bit value v as the nearest of its 1024 levels, which gives v back.
std::uint8_t ChannelOf(unsigned long pixel, unsigned long mask) {
  // A zero mask means the visual has no such channel; it also avoids `__builtin_ctzl(0)`, whose
  // result is undefined. For example, a 10-bit value of 512 under mask 0x3FF00000 gives shift 20
  // and most 1023, so (512*255+511)/1023 = 128. Under mask 0xFF, v gives back v.
  if (mask == 0) return 0;
  const int shift = __builtin_ctzl(mask);
  const unsigned long most = mask >> shift;
  const unsigned long value = (pixel & mask) >> shift;
  return static_cast<std::uint8_t>((value * 255 + most / 2) / most);
}

}  // namespace

std::optional<Capture> CaptureWindow(XConnection& x, XWindowId window, int width, int height,
                                     int left, int top) {
  Display* display = x.display();
  XImage* image = nullptr;
  // Through shared memory where the window's depth is the screen's; a window of another
  // depth (or no shared memory) is read through the socket.
  if (XConnection::SharedImage* shared = x.SharedImageOf(width, height)) {
    Bool read = False;
    if (WithoutXError(
            display,
            [&] { read = XShmGetImage(display, window, shared->image, left, top, AllPlanes); }) &&
        read) {
      image = shared->image;
    }
  }
  const auto destroy = [](XImage* owned_image) { XDestroyImage(owned_image); };
  std::unique_ptr<XImage, decltype(destroy)> owned(nullptr, destroy);
  if (image == nullptr) {
    // A rectangle reaching outside the window, or a vanished window, makes `XGetImage` fail, and
    // the capture gives nullopt.
    WithoutXError(display, [&] {
      image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    });
    if (image == nullptr) return std::nullopt;
    owned.reset(image);
  }

  Capture capture;
  capture.width = width;
  capture.height = height;
  capture.pixels.resize(static_cast<std::size_t>(width) * height);
  // The fast path needs little-endian 32-bit pixels with 8-bit channels, stored in memory as blue,
  // green, red, unused.
  const bool pixels_32_bits = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  const bool plain_32_bits = pixels_32_bits && image->red_mask == 0xFF0000 &&
                             image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF;
  for (int row = 0; row < height; ++row) {
    Rgb* out = capture.pixels.data() + static_cast<std::size_t>(row) * width;
    if (plain_32_bits) {
      const auto* in = reinterpret_cast<const std::uint8_t*>(image->data) +
                       static_cast<std::size_t>(row) * image->bytes_per_line;
      // For example, pixel 0x00336699 sits in memory as 99 66 33 00 and becomes red 0x33, green
      // 0x66, blue 0x99.
      for (int column = 0; column < width; ++column, in += 4) out[column] = {in[2], in[1], in[0]};
    } else if (pixels_32_bits) {  // another layout in 32 bits: 10 bits a channel
      const char* in = image->data + static_cast<std::size_t>(row) * image->bytes_per_line;
      for (int column = 0; column < width; ++column, in += 4) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, in, sizeof pixel);
        out[column] = {ChannelOf(pixel, image->red_mask), ChannelOf(pixel, image->green_mask),
                       ChannelOf(pixel, image->blue_mask)};
      }
    } else {
      // Any other pixel size, such as 16 bits, goes through `XGetPixel`, which handles the image's
      // own layout.
      for (int column = 0; column < width; ++column) {
        const unsigned long pixel = XGetPixel(image, column, row);
        out[column] = {ChannelOf(pixel, image->red_mask), ChannelOf(pixel, image->green_mask),
                       ChannelOf(pixel, image->blue_mask)};
      }
    }
  }
  return capture;
}

// ---- Closing ----------------------------------------------------------------------------

void RequestClose(const XvfbServer& server, XWindowId window) {
  // Runs a separate program with this server's client environment, passing the window id in
  // decimal. Anything but a normal exit with code 0, including death by a signal, throws with its
  // stderr.
  const Finished finished =
      RunToEnd({RADIAL_CLOSE_WINDOW_PROGRAM, std::to_string(window)}, server.ClientEnvironment());
  if (!finished.status || !finished.status->exited || finished.status->code != 0) {
    throw HarnessError("radial_close_window failed: " + finished.standard_error);
  }
}

}  // namespace radial::e2e
