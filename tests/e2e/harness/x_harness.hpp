// The end-to-end harness: the real program run under a virtual X server, watched through Xlib
// and driven through xdotool. Used by the end-to-end tests and by the start-up benchmarks.
//
//   XvfbServer server;                                  // a private X server, killed at the end
//   ChildProcess program({kProgram}, server.ClientEnvironment());
//   XConnection x(server.display_name());
//   ClientArea window = WaitForWindow(x, kWindowName).value();
//   FrameSet frames(kFramesDir);                          // the twelve frames, decoded here
//   Screen screen(x, frames, window);
//   screen.WaitForFrame(3);                               // polls captures, generous limit
//   Xdotool input(server);
//   input.Key("Escape");
//   program.WaitForExit();                                // -> ExitStatus, or nullopt
//
// The same, on any desktop of the matrix (the end of this file), with nothing of X in sight:
//
//   std::unique_ptr<Desktop> desktop = MakeDesktop(DesktopKind::kSway, kProgram);
//   desktop->Start();                                     // its window shown
//   Screen screen(frames, [&] { return desktop->CaptureView(); });
//   desktop->Type(Key::kEscape);
//   desktop->WaitForEnd();                                // -> ExitStatus, or nullopt
//
// Nothing here asserts: every call returns what it saw, or throws HarnessError when the
// harness itself cannot work (no Xvfb, no xdotool). Every wait polls a condition up to a
// limit, by default kGenerousLimit; nothing sleeps for a fixed time to let the program act.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Xlib's types, without its macros (None, Status, Bool...) leaking into every test.
struct _XDisplay;
using Display = struct _XDisplay;
using XWindowId = unsigned long;  // Xlib's Window

namespace radial::e2e {

// ---- Limits -----------------------------------------------------------------------------

// How long any wait lasts before it gives up: generous, for a loaded 2-core CI machine.
inline constexpr std::chrono::milliseconds kGenerousLimit{30000};
// How often a condition is polled.
inline constexpr std::chrono::milliseconds kPollInterval{5};
// The pause between two captures when the screen is watched for every change.
inline constexpr std::chrono::milliseconds kCaptureBreath{1};

// The harness itself cannot work: a tool is missing, the X server does not start.
class HarnessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Polls `condition` every `interval` until it holds or `limit` has passed; says whether it
// held. The condition is checked once more at the limit.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = kGenerousLimit,
               std::chrono::milliseconds interval = kPollInterval);

// ---- Processes --------------------------------------------------------------------------

// An environment for a child: "NAME=value" entries.
class Environment {
 public:
  static Environment Inherited();  // this process's own
  Environment& Set(std::string_view name, std::string_view value);
  Environment& Unset(std::string_view name);
  std::optional<std::string> Get(std::string_view name) const;
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

struct ExitStatus {
  bool exited = false;  // by exit(): `code` holds the status; otherwise killed by `signal`
  int code = -1;
  int signal = 0;
  std::string Describe() const;  // "exit status 1", "killed by signal 9 (Killed)"
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// How a child's standard input and output are connected: /dev/null and a file that can be
// read while it runs, or pipes to this process, for a conversation in lines with a driver.
enum class ChildStreams { kFiles, kPipes };

// A child process started with posix_spawn: argv[0] is a path (or a name looked up in PATH),
// standard input is /dev/null, standard output and standard error go to files of their own
// that can be read while it runs; with ChildStreams::kPipes standard input and output are
// pipes (WriteLine, ReadLine) and only standard error goes to a file. The destructor kills it
// (SIGKILL) if it still runs, reaps it and removes the files.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const Environment& environment,
               ChildStreams streams = ChildStreams::kFiles);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Whether it still runs; reaps it when it has ended.
  bool Running();
  // Waits up to `limit` for it to end: its status, or nullopt when it still runs.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit = kGenerousLimit);
  // How it ended, once reaped.
  const std::optional<ExitStatus>& exit_status() const { return status_; }
  void Signal(int signal_number);  // no-op once it has ended
  // To its whole process group (it leads one of its own): it and what it started.
  void SignalGroup(int signal_number);
  // Kills (SIGKILL) and reaps it now.
  void Kill();

  std::string StandardOutput() const;
  std::string StandardError() const;
  // Its resident memory (VmRSS of /proc/<pid>/status) in kilobytes; nullopt once it ended.
  std::optional<long> ResidentKilobytes() const;

  // With ChildStreams::kPipes: `line` and a newline to its standard input; false when it no
  // longer reads it.
  bool WriteLine(std::string_view line);
  // With ChildStreams::kPipes: the next line of its standard output, without the newline;
  // nullopt when none comes within `limit` or the output has ended.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit = kGenerousLimit);
  // With ChildStreams::kPipes: closes its standard input, which a driver takes as the sign to
  // end.
  void CloseInput();

 private:
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  std::string stdout_path_;
  std::string stderr_path_;
  int input_ = -1;      // kPipes: the write end of its standard input
  int output_ = -1;     // kPipes: the read end of its standard output
  std::string unread_;  // kPipes: output read but not yet handed out as a line
};

// Runs a program to its end (up to `limit`, then kills it) and gives what it printed.
struct Finished {
  std::optional<ExitStatus> status;  // nullopt: it had to be killed at the limit
  std::string standard_output;
  std::string standard_error;
};
Finished RunToEnd(const std::vector<std::string>& argv, const Environment& environment,
                  std::chrono::milliseconds limit = kGenerousLimit);
// Runs one of the harness's tools (xdotool, wmctrl) to its end: what it printed on standard
// output. Throws HarnessError naming the command line when it fails or hangs.
std::string RunTool(const std::vector<std::string>& argv, const Environment& environment);

// A new empty directory of mode 0700 under $TMPDIR (or /tmp), "radial-e2e-<purpose>-XXXXXX";
// its path. Throws HarnessError. The caller removes it.
std::string MakeTemporaryDirectory(std::string_view purpose);

// Makes this process the reaper of its orphaned descendants (prctl PR_SET_CHILD_SUBREAPER),
// so that a process the program leaves behind stays visible as a child of this one.
void AdoptOrphans();
// The processes whose parent is this one, zombies included: "pid name state" each.
std::vector<std::string> ChildrenOfThisProcess();

// ---- The X server ---------------------------------------------------------------------

struct ScreenSize {
  int width = 1024;
  int height = 768;
};

// A private Xvfb on a free display (Xvfb picks it: -displayfd), `depth` bits deep (24, or
// another depth Xvfb offers: 8, 16, 30), no TCP. Up when the constructor returns (throws
// HarnessError otherwise); killed and reaped by the destructor.
class XvfbServer {
 public:
  explicit XvfbServer(ScreenSize size = {}, int depth = 24);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& display_name() const { return display_name_; }  // ":3"
  ScreenSize size() const { return size_; }
  // This process's environment with DISPLAY set to this server and every other way to pick
  // a display or video driver removed (SDL_VIDEODRIVER, WAYLAND_DISPLAY), message boxes off
  // (RADIAL_NO_MESSAGE_BOX=1), no D-Bus session (so nothing autolaunches one), and no
  // window scale asked for (RADIAL_SCALE, GDK_SCALE): a test that wants one sets it.
  Environment ClientEnvironment() const;
  // The server dies now (SIGKILL), under its clients. Close every XConnection first: Xlib
  // ends a process whose connection breaks.
  void Kill();
  // The server stops (SIGSTOP) where it is: it still accepts connections, and answers nothing.
  void Freeze();
  bool Running();

 private:
  ScreenSize size_;
  std::optional<ChildProcess> process_;
  std::string display_name_;
};

// ---- Watching the screen ----------------------------------------------------------------

// A connection to an X server, closed by the destructor. X errors on it (a window that
// vanished between two requests) are not fatal: the call that met one returns nothing.
class XConnection {
 public:
  explicit XConnection(const std::string& display_name);  // throws HarnessError
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* display() const { return display_; }
  XWindowId root() const;

  // A block of memory shared with the server that captures of `width` x `height` land in
  // (MIT-SHM), made on first use and kept for the connection's life; nullptr where the server
  // or the connection cannot share memory. Captures through it skip the copy through the
  // socket, which is most of what watching a window costs.
  struct SharedImage;
  SharedImage* SharedImageOf(int width, int height);

 private:
  Display* display_;
  std::vector<std::unique_ptr<SharedImage, void (*)(SharedImage*)>> shared_images_;
  bool shared_memory_refused_ = false;
};

// A top-level window and its client area, in root coordinates.
struct ClientArea {
  XWindowId window = 0;
  int x = 0;  // root position of client pixel (0, 0)
  int y = 0;
  int width = 0;
  int height = 0;
  // Where client pixel (0, 0) lies inside `window`: 0 for a window of the program's own, not
  // for a program shown inside a Wayland compositor's output window.
  int inside_x = 0;
  int inside_y = 0;
};

// The window, among all windows of the screen, whose _NET_WM_NAME (or WM_NAME) is exactly
// `name` and which is mapped and viewable.
std::optional<ClientArea> FindWindow(XConnection& x, std::string_view name);
std::optional<ClientArea> WaitForWindow(XConnection& x, std::string_view name,
                                        std::chrono::milliseconds limit = kGenerousLimit);
// The mapped and viewable window whose _NET_WM_PID is `pid`.
std::optional<ClientArea> FindWindowOfProcess(XConnection& x, pid_t pid);
// The window's caption (_NET_WM_NAME or WM_NAME), nullopt when it is gone.
std::optional<std::string> WindowName(XConnection& x, XWindowId window);

// The window's WM_CLASS; nullopt when it has none or is gone.
struct WindowClassHint {
  std::string instance;
  std::string window_class;
};
std::optional<WindowClassHint> WindowClass(XConnection& x, XWindowId window);

// The first icon of the window's _NET_WM_ICON, pixels 0xAARRGGBB rows top to bottom; nullopt
// when it has none or is gone.
struct NetWmIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
std::optional<NetWmIcon> WindowIconProperty(XConnection& x, XWindowId window);

// Watches the screen's top level for windows being mapped, from its construction on (it
// selects SubstructureNotify on the root window of `x`).
class MapWatcher {
 public:
  explicit MapWatcher(XConnection& x);
  // Windows mapped since the last call (or the construction), in order.
  std::vector<XWindowId> MappedSince();
  // Waits for the next window to be mapped.
  std::optional<XWindowId> WaitForMap(std::chrono::milliseconds limit = kGenerousLimit);

 private:
  XConnection& x_;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One capture of a window's contents.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // rows top to bottom
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The `width` x `height` pixels of `window` (XGetImage) from its pixel (left, top); nullopt
// when the window is gone or not viewable.
std::optional<Capture> CaptureWindow(XConnection& x, XWindowId window, int width, int height,
                                     int left = 0, int top = 0);

// ---- Telling the frames apart -----------------------------------------------------------

// What one capture of the client area shows.
struct FrameMatch {
  int frame = -1;                   // 0..11, or -1 when it shows none of the frames
  double difference = 0;            // mean absolute difference to the best frame, per channel
  double runner_up_difference = 0;  // the same for the second best
  bool edge_intact = false;         // the view's sunken edge has its colours where it shows
};

// The twelve frames as the program shows them, decoded here from frame00.jpg ... frame11.jpg
// with TurboJPEG, and what a capture of the client area shows: frame pixel (x, y) at client
// (x + 2, y + 2), compared over the visible 508 x 382 pixels.
class FrameSet {
 public:
  // The largest mean absolute difference (per channel, 0..255) that still counts as a match.
  // The program decodes with the same library, so a frame it shows matches with 0; two
  // neighbouring frames differ by little more than 1, so the threshold stays well below.
  static constexpr double kMatchThreshold = 0.5;

  explicit FrameSet(const std::string& frames_dir);  // throws HarnessError
  FrameMatch Identify(const Capture& client_area) const;
  // The mean absolute difference between two of the frames over the visible part.
  double DifferenceBetween(int frame_a, int frame_b) const;
  // The client area as the program should draw `frame`: the view's edge, and the frame at
  // client (2 + offset_x, 2 + offset_y) clipped to the view's inner area, on the view's
  // background where it does not reach. Offsets other than 0 make a picture of a view that
  // draws the frame at the wrong place.
  Capture ClientAreaShowing(int frame, int offset_x = 0, int offset_y = 0) const;

 private:
  std::vector<std::vector<Rgb>> frames_;  // 512 x 384 each
};

// ---- Captures of a window drawn at a whole-number scale --------------------------------

// The view pixels of a capture of a window drawn at `scale`: each scale x scale block as the
// one pixel it must be, or nullopt when a block holds more than one colour (a picture
// smoothed or drawn off the block grid). At scale 1 the capture itself.
std::optional<Capture> ViewPixels(const Capture& client_area, int scale);
// The view pixels taken as the top-left pixel of each block, whatever the rest of it holds:
// for captures where something not of the program's drawing lies over a few blocks (a
// compositor's pointer, drawn at its own density), which then count as any small difference.
Capture SampledViewPixels(const Capture& client_area, int scale);

// Loads X resources ("Xft.dpi: 192") into the server, as a desktop does at log-in, with
// `xrdb -merge`; every client that connects afterwards reads them. Throws HarnessError.
void LoadResources(const XvfbServer& server, std::string_view resources);

// The program's client area as a user would see it: it watches any desktop's captures.
class Screen {
 public:
  // One capture of the client area at scale 1 (the view pixels); nullopt when there is none
  // (the window is gone, or a capture met it halfway through a change of picture).
  using ViewCapture = std::function<std::optional<Capture>()>;
  Screen(const FrameSet& frames, ViewCapture capture);
  // The client area of an X window: `scale`: the window is drawn at that scale, and every
  // look sees it back at scale 1 (ViewPixels, or SampledViewPixels with Blocks::kSampled)
  // before telling the frames apart.
  enum class Blocks { kExact, kSampled };
  Screen(XConnection& x, const FrameSet& frames, const ClientArea& area, int scale = 1,
         Blocks blocks = Blocks::kExact);
  // The client area seen some other way (a browser's canvas): `look` tells what it shows now.
  using LookSource = std::function<FrameMatch()>;
  explicit Screen(LookSource look);

  // One capture, identified. frame -1 also when the window is gone.
  FrameMatch Look();
  // Waits until a capture shows `frame`.
  bool WaitForFrame(int frame, std::chrono::milliseconds limit = kGenerousLimit);
  // Waits until a capture shows one of the frames; which.
  std::optional<int> WaitForAnyFrame(std::chrono::milliseconds limit = kGenerousLimit);
  // Waits until a capture shows a frame other than `frame`; which.
  std::optional<int> WaitForChangeFrom(int frame, std::chrono::milliseconds limit = kGenerousLimit);
  // Captures a millisecond apart and gives the distinct frames seen in turn (the first capture
  // that shows a frame, then every capture that shows another one than the capture before),
  // until `count` are seen or `limit` passes.
  struct Sighting {
    int frame;
    std::chrono::steady_clock::time_point at;
    int captures_since_last;  // captures that showed the previous frame before this one
  };
  std::vector<Sighting> WatchChanges(std::size_t count,
                                     std::chrono::milliseconds limit = kGenerousLimit);
  // Waits until the screen has shown one frame, unchanged, for `still_for` on end (a span
  // of several ticks tells a stopped animation from a running one); which frame.
  std::optional<int> WaitForStill(std::chrono::milliseconds still_for,
                                  std::chrono::milliseconds limit = kGenerousLimit);
  // Waits until a capture shows a frame drawn exactly (every pixel of the frame and of the
  // view's edge as the program draws them); that look, or the last one.
  FrameMatch WaitForExactFrame(std::chrono::milliseconds limit = kGenerousLimit);

  // The X window and place the looks capture (the X constructor's); empty otherwise.
  const ClientArea& area() const { return area_; }

 private:
  LookSource look_;
  ClientArea area_;
};

// ---- Input ------------------------------------------------------------------------------

// Real key and pointer events through xdotool (XTEST) on the server. Each call waits for
// xdotool to finish and throws HarnessError when it fails. Keys are X key names ("Escape",
// "plus", "KP_Add", "Return", "space", "a").
class Xdotool {
 public:
  explicit Xdotool(const XvfbServer& server);

  void Key(std::string_view key_name);
  void Keys(const std::vector<std::string>& key_names);  // in one xdotool run, in order
  void Type(std::string_view text);                      // typed characters
  // The pointer to client pixel (client_x, client_y) of `window`.
  void MoveTo(XWindowId window, int client_x, int client_y);
  void Click();        // the left button, where the pointer is
  void DoubleClick();  // two clicks 50 ms apart, well within the double-click time
  // Any xdotool command line (without "xdotool").
  void Run(const std::vector<std::string>& arguments);

 private:
  Environment environment_;
};

// Asks `window` to close as a window manager's close box does: a WM_PROTOCOLS
// ClientMessage with WM_DELETE_WINDOW, sent by the helper program radial_close_window.
void RequestClose(const XvfbServer& server, XWindowId window);

// ---- A desktop: a window manager, windows of other clients, a client area of any size ----

// The X window managers the harness runs: a stacking one in the style of most desktops
// (openbox), a small one with a toolbar (fluxbox), and a tiling one (i3).
enum class WindowManagerKind { kOpenbox, kFluxbox, kI3 };

// A window manager managing the server's screen. openbox with its stock configuration
// (/etc/xdg/openbox/rc.xml, whatever the user's own: click to focus, a new window takes the
// focus, decorations); fluxbox and i3 with a home directory of their own, so that neither the
// user's settings nor a first-run wizard come in (i3 with a configuration of the harness's:
// no bar, no key bindings). Up when the constructor returns, that is when it frames a window
// mapped on `x`; throws HarnessError otherwise. Killed by the destructor.
class WindowManager {
 public:
  WindowManager(const XvfbServer& server, XConnection& x,
                WindowManagerKind kind = WindowManagerKind::kOpenbox);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  std::string Log() const { return process_ ? process_->StandardError() : ""; }

 private:
  std::string home_;  // its own, removed by the destructor; empty for openbox
  std::optional<ChildProcess> process_;
};

// Requests through the window manager (EWMH), by wmctrl. Each call waits for wmctrl and
// throws HarnessError when it fails. Windows are named by their exact caption (wmctrl -F).
class Wmctrl {
 public:
  explicit Wmctrl(const XvfbServer& server);

  // The captions of the windows the window manager lists (wmctrl -l), exactly.
  std::vector<std::string> Captions();
  void Close(std::string_view caption);     // as its close box does
  void Activate(std::string_view caption);  // brought back if minimised, raised, focused
  // Moves the window's frame so that its top-left corner is at root (x, y).
  void MoveTo(std::string_view caption, int x, int y);
  // Any wmctrl command line (without "wmctrl"); what it printed.
  std::string Run(const std::vector<std::string>& arguments);

 private:
  Environment environment_;
};

// The window the window manager has given the focus (_NET_ACTIVE_WINDOW); 0 when none.
XWindowId ActiveWindow(XConnection& x);

// The whole client area as the program should draw it at any size, `width` x `height`, with
// `frame` in the view: the designed client area as FrameSet::ClientAreaShowing draws it,
// the view's lower half below it (its edge, the frame's last two rows and the background),
// and Form1's own surface, in the background colour, everywhere outside the view.
Capture WindowShowing(const FrameSet& frames, int frame, int width, int height);

// What a capture of the whole client area shows, at whatever size the window has now.
struct WholeWindowMatch {
  int frame = -1;          // the frame in the view's picture area (as FrameSet::Identify)
  long stray_pixels = -1;  // pixels outside the picture area unlike WindowShowing's
  int width = 0;           // the size captured
  int height = 0;
};
WholeWindowMatch LookAtWholeWindow(XConnection& x, const FrameSet& frames, XWindowId window);

// ---- A Wayland compositor --------------------------------------------------------------

// The Wayland compositors the harness nests in its Xvfb: weston (its X11 backend), and two
// on wlroots through wlroots' X11 backend: sway (tiling) and cage (a kiosk that shows one
// window at a time, maximised).
enum class CompositorKind { kWeston, kSway, kCage };

// A private Wayland compositor whose output is one X window on `server`, in which it draws
// its desktop and the Wayland clients' windows; the X pointer and keyboard on that window are
// its seat. Software rendering (weston --use-pixman, WLR_RENDERER=pixman). Its
// XDG_RUNTIME_DIR is a directory of its own (mode 0700, removed by the destructor). sway and
// cage refuse to run as root: run by root, the harness runs them as the user nobody, their
// runtime directory theirs, while the program stays the test's own and connects to their
// socket. Up when the constructor returns: the socket is there and the output window is
// mapped and has the X keyboard focus, as a window manager would give it. Throws
// HarnessError otherwise. The destructor stops it.
// `output` is the output window's size in pixels (weston and sway; cage takes wlroots' own,
// 1024 x 768); at an `output_scale` above 1 (weston only) the compositor counts its output
// and its clients' windows in points of that many pixels across and down.
class WaylandCompositor {
 public:
  WaylandCompositor(const XvfbServer& server, CompositorKind kind, ScreenSize output = {800, 600},
                    int output_scale = 1);
  virtual ~WaylandCompositor();
  WaylandCompositor(const WaylandCompositor&) = delete;
  WaylandCompositor& operator=(const WaylandCompositor&) = delete;

  // A Wayland client's environment, as users meet it: WAYLAND_DISPLAY and XDG_RUNTIME_DIR of
  // this compositor, SDL_VIDEODRIVER=wayland, no DISPLAY; message boxes off and no D-Bus
  // session, as in XvfbServer::ClientEnvironment.
  Environment ClientEnvironment() const;
  CompositorKind kind() const { return kind_; }
  // The output window on the X server.
  XWindowId output_window() const { return output_window_; }
  ScreenSize output_size() const { return output_; }  // in pixels
  int output_scale() const { return output_scale_; }
  const std::string& socket_name() const { return socket_name_; }
  std::string Log() const;  // what the compositor printed
  bool Running();
  // sway only: a command through its IPC (swaymsg); what it printed. Throws HarnessError.
  std::string SwayCommand(const std::string& command);

 private:
  CompositorKind kind_;
  ScreenSize output_;
  int output_scale_ = 1;
  const XvfbServer& server_;
  std::string runtime_dir_;
  std::string socket_name_;
  std::optional<ChildProcess> process_;
  XWindowId output_window_ = 0;
};

// weston, as the Wayland tests at a scaled output use it.
class WestonCompositor : public WaylandCompositor {
 public:
  explicit WestonCompositor(const XvfbServer& server, ScreenSize output = {800, 600},
                            int output_scale = 1)
      : WaylandCompositor(server, CompositorKind::kWeston, output, output_scale) {}
};

// libwayland's trace of a client (WAYLAND_DEBUG=client) on its standard error: the lines of
// `standard_error` that are not the trace, that is what the program and its libraries said.
std::string WithoutWaylandTrace(const std::string& standard_error);
// Whether the client's surfaces have the `device` ("wl_keyboard", "wl_pointer") now, by its
// trace: more enters than leaves.
bool TraceShowsFocus(const std::string& trace, std::string_view device);

// The program's client area inside the compositor's output, found by the frame view's edge
// (the shadow line along its top and left, the dark shadow inside it, the highlight on its
// right): a client area of `width` x `height` pixels, drawn at `scale`, with `window` the
// output window and inside_x, inside_y where it lies in it. nullopt until the view shows.
std::optional<ClientArea> FindViewInOutput(XConnection& x, const WaylandCompositor& compositor,
                                           int width, int height, int scale = 1);
std::optional<ClientArea> WaitForViewInOutput(XConnection& x, const WaylandCompositor& compositor,
                                              int width, int height, int scale = 1,
                                              std::chrono::milliseconds limit = kGenerousLimit);

// ---- A desktop: one row of the end-to-end matrix -----------------------------------------

// A key as the user types it: the four command characters on the main keyboard and on the
// keypad, Escape, and a key that is no command. Each desktop types it its own way.
enum class Key {
  kPlus,
  kMinus,
  kAsterisk,
  kSlash,
  kKeypadPlus,
  kKeypadMinus,
  kKeypadAsterisk,
  kKeypadSlash,
  kEscape,
  kIgnored,
};
const char* KeyName(Key key);  // "+", "keypad +", "Escape", "an ignored key"

// The end of a log for a failure message: its last `characters`, marked where cut.
std::string Tail(const std::string& text, std::size_t characters = 2000);

// The sizes the window asks the desktop to keep it within, in view pixels.
struct SizeLimits {
  int min_width = 0;
  int min_height = 0;
  int max_width = 0;
  int max_height = 0;
  friend bool operator==(const SizeLimits&, const SizeLimits&) = default;
};
// The limits an X window asks for in its WM_NORMAL_HINTS; nullopt when it asks for none or
// is gone.
std::optional<SizeLimits> WindowSizeLimits(XConnection& x, XWindowId window);

// What a desktop can do to the program. What a row cannot do, a scenario that needs it does
// not ask of it: the scenario is reported as not applicable there, never passed.
struct Capabilities {
  bool can_close = true;        // the desktop closes windows (a close box, a command)
  bool can_signal = true;       // SIGTERM asks the program to end (its own process, here)
  bool has_size_limits = true;  // the window's size limits can be read (SizeLimits)
};

// The desktops of the matrix. The X ones run on a private Xvfb, under no window manager or
// under one; the Wayland ones in a compositor nested in a private Xvfb; kWine runs the Windows
// build's radial.exe under Wine, under openbox (its program is that radial.exe); kChromium is
// the page in headless Chromium (its program is the page's folder, which scripts/web.sh makes).
enum class DesktopKind {
  kPlainX,
  kOpenbox,
  kFluxbox,
  kI3,
  kWeston,
  kSway,
  kCage,
  kWine,
  kChromium
};
std::string DesktopName(DesktopKind kind);  // "NoWindowManager", "Openbox", ...
// What the desktop of `kind` can do, known before its session starts.
Capabilities CapabilitiesOf(DesktopKind kind);

// One desktop with the program on it, as a user meets it. Its session (the server, the window
// manager or compositor) starts with it; the program with Start. Every call that acts waits
// until the desktop has taken the action in (a key sent, a pointer moved), never for the
// program to react; every wait polls with the generous limit. Throws HarnessError when the
// desktop itself cannot work. Scenarios use this interface only: no X type, key name or
// compositor detail.
//
// What the interface leaves to a row lets more desktops in without a change to the
// scenarios: radial.exe under Wine is an X row under openbox that starts its program through
// wine on a Wine session of its own (wine.hpp), and cannot be sent SIGTERM (can_signal false:
// Wine would let the signal kill the process); the page in headless Chromium (browser.hpp),
// driven by a node process over its standard input and output, looks at the page's canvas by
// its digest, has no process to signal (can_signal false) and no window to close (can_close
// false), gives as its size limits the sizes the canvas keeps in a viewport smaller than it and
// in a far larger one, and as WaitForEnd's status 0 once the page says the program has ended
// and its view is cleared.
class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual std::string Name() const = 0;

  // Starts the program and waits until its window shows (it is mapped, or its view is drawn
  // in the compositor's output); false when it never does or the program ends first
  // (Describe() says what was seen).
  virtual bool Start() = 0;
  // The caption the desktop shows for the window (what the window manager lists, what the
  // compositor was told); nullopt when there is none.
  virtual std::optional<std::string> Caption() = 0;
  // The size limits the window asked for its client area (less the decorations it draws
  // itself); nullopt when it asked for none.
  virtual std::optional<SizeLimits> AskedSizeLimits() = 0;
  // The client area's size as the desktop shows it now, in view pixels.
  virtual ScreenSize ClientAreaSize() = 0;
  // One capture of the client area at scale 1, as the user sees it; nullopt when the window
  // is not shown.
  virtual std::optional<Capture> CaptureView() = 0;
  // How a Screen looks at the client area: by default a capture (CaptureView) told from the
  // twelve frames. A row whose captures are too slow to see every tick of the start run (a
  // page's canvas travels as a megabyte) looks some cheaper way that still sees a frame only
  // where it is drawn exactly.
  virtual Screen::LookSource Looks(const FrameSet& frames);

  // A key typed to the window; the first one waits for the window to have the keyboard, as a
  // user would.
  virtual void Type(Key key) = 0;
  // The pointer to client pixel (x, y) of the view; the first one waits for the program to
  // know the pointer is over its window.
  virtual void PointAt(int x, int y) = 0;
  virtual void Click() = 0;        // the left button, where the pointer is
  virtual void DoubleClick() = 0;  // two clicks well within the double-click time
  // Closes the window the way this desktop closes windows (needs can_close).
  virtual void Close() = 0;
  // SIGTERM to the program (needs can_signal).
  virtual void Terminate() = 0;

  // Waits for the program to end: how it ended, or nullopt when it still runs.
  virtual std::optional<ExitStatus> WaitForEnd(
      std::chrono::milliseconds limit = kGenerousLimit) = 0;
  // What the program wrote on its standard error, without any protocol trace the row turned
  // on.
  virtual std::string ProgramErrors() = 0;
  // For a failure message: what the program and the desktop said.
  virtual std::string Describe() = 0;
};

// A desktop of `kind`, its session up, `program` not yet started.
std::unique_ptr<Desktop> MakeDesktop(DesktopKind kind, const std::string& program);
// The page's row (MakeDesktop's kChromium): the page in `page_folder` in headless Chromium.
std::unique_ptr<Desktop> MakePageDesktop(const std::string& page_folder);

}  // namespace radial::e2e
