// A desktop: one row of the end-to-end matrix, the program on it as a user meets it, behind
// one interface the scenarios use with nothing of X, Wayland, Wine or the browser in sight.
//
//   const DesktopRow& row = DesktopRows()[5];            // Sway (desktops.cpp)
//   std::unique_ptr<Desktop> desktop = MakeDesktop(row, kProgram);
//   desktop->Start();                                     // its window shown
//   Screen screen(desktop->Looks(frames));
//   desktop->Type(Key::kEscape);
//   desktop->WaitForEnd();                                // -> ExitStatus, or nullopt
//
// A new desktop is a row in desktops.cpp; a new kind of desktop is also a class behind this
// interface in a file of its own, its kind and the function that makes it declared in
// desktop_kinds.hpp.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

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
// A key's names, each place it is named: in failure messages; as xdotool types it on X (its
// keysym, what a US keyboard types it with); as the browser driver presses it (the character
// for the main keyboard, the key's code for the keypad, whose `key` is then the same
// character).
struct KeyNames {
  Key key;
  const char* shown;    // "+", "keypad +", "Escape", "an ignored key"
  const char* x;        // "plus", "KP_Add", "Escape", "space"
  const char* browser;  // "+", "NumpadAdd", "Escape", "Space"
};
const KeyNames& NamesOf(Key key);

// Where a row's program comes from: the Linux build's radial, the Windows build's radial.exe
// (scripts/windows.sh), or the page's folder (scripts/web.sh). The matrix runs a row where its
// build is known, and its tests of the row are named for the build ("Linux/...",
// "Windows/...", "Page/..."), which CTest labels e2e, wine and web.
enum class Build { kLinux, kWindows, kPage };

// One desktop with the program on it, as a user meets it. Its session (the server, the window
// manager or compositor) starts with it; the program with Start. Every call that acts waits
// until the desktop has taken the action in (a key sent, a pointer moved), never for the
// program to react; every wait polls with the generous limit. Throws HarnessError when the
// desktop itself cannot work. Scenarios use this interface only: no X type, key name or
// compositor detail.
//
// What the interface leaves to a row lets more desktops in without a change to the
// scenarios: radial.exe under Wine is an X row under openbox that starts its program through
// wine on a Wine session of its own (wine.hpp), and cannot be sent SIGTERM (not applicable:
// Wine would let the signal kill the process); the page in headless Chromium (browser.hpp),
// driven by a node process over its standard input and output, looks at the page's canvas by
// its digest, has no process to signal and no window to close, gives as its size limits the sizes
// the canvas keeps in a viewport smaller than it and in a far larger one, and as WaitForEnd's
// status 0 once the page says the program has ended and its view is cleared.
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
  // Closes the window the way this desktop closes windows (where NotApplicable::close is null).
  virtual void Close() = 0;
  // SIGTERM to the program (where NotApplicable::signal is null).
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

}  // namespace radial::e2e
