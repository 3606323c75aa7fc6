// The rows of the end-to-end matrix and the kinds of desktop they are made of. A row is data:
// its name, its kind with the kind's options, and what it cannot do beyond what its whole kind
// cannot; the rows themselves are desktops.cpp's. Each kind is a class of its own behind the
// Desktop interface, in the file named beside its Make function.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "tests/e2e/harness/browser.hpp"
#include "tests/e2e/harness/desktop.hpp"
#include "tests/e2e/harness/wayland.hpp"
#include "tests/e2e/harness/window_manager.hpp"

namespace radial::e2e {

// Why a scenario that needs something of the desktop does not apply on a row; nullptr where it
// does. Such a scenario is reported as not applicable there, with the reason, never passed.
struct NotApplicable {
  const char* close = nullptr;        // Desktop::Close: the desktop has a way to close windows
  const char* signal = nullptr;       // Desktop::Terminate: SIGTERM asks the program to end
  const char* size_limits = nullptr;  // Desktop::AskedSizeLimits: the limits can be read
  const char* pointer = nullptr;      // Desktop::PointAt: a pointer moves without a press
};

// ---- The kinds: each names the build it runs and what none of its desktops can do ---------

// The program on a private Xvfb under no window manager (nullopt) or under one (x_desktop.cpp).
struct OnX {
  static constexpr Build kBuild = Build::kLinux;
  static constexpr NotApplicable kCannot = {};
  std::optional<WindowManagerKind> window_manager;
};
// The program in a Wayland compositor nested in a private Xvfb (wayland_desktop.cpp).
struct InCompositor {
  static constexpr Build kBuild = Build::kLinux;
  static constexpr NotApplicable kCannot = {};
  CompositorKind compositor;
};
// The Windows build's radial.exe under Wine under openbox (wine_desktop.cpp).
struct UnderWine {
  static constexpr Build kBuild = Build::kWindows;
  static constexpr NotApplicable kCannot = {
      .signal =
          "Wine installs no handler for SIGTERM: the process would die of the signal, "
          "whatever the program does"};
};
// The page in a browser engine: Chromium, Firefox or WebKit, or, with `phone`, Chromium's tab
// as the phone (browser.hpp; page_desktop.cpp).
struct InBrowser {
  static constexpr Build kBuild = Build::kPage;
  static constexpr NotApplicable kCannot = {
      .close = "a page cannot close its tab",
      .signal = "the page is no process of its own to signal"};
  Engine engine;
  bool phone = false;
};

using DesktopKind = std::variant<OnX, InCompositor, UnderWine, InBrowser>;

// One row of the matrix.
struct DesktopRow {
  const char* name;  // "Openbox": letters and digits, the end of its tests' names
  DesktopKind kind;
  NotApplicable not_applicable = {};  // beyond what its kind cannot do
};

// Every row, in the matrix's order (desktops.cpp).
std::span<const DesktopRow> DesktopRows();

// The build whose program the row runs.
Build BuildOf(const DesktopRow& row);
// What the row cannot do: its kind's reasons, and its own.
NotApplicable NotApplicableOn(const DesktopRow& row);
// The row's desktop, its session up, `program` (the build's) not yet started.
std::unique_ptr<Desktop> MakeDesktop(const DesktopRow& row, const std::string& program);

// Each kind's desktop, named `name`, made by its own file; `program` is the page's folder for
// a page.
std::unique_ptr<Desktop> MakeDesktopOfKind(std::string name, const std::string& program, OnX kind);
std::unique_ptr<Desktop> MakeDesktopOfKind(std::string name, const std::string& program,
                                           InCompositor kind);
std::unique_ptr<Desktop> MakeDesktopOfKind(std::string name, const std::string& program,
                                           UnderWine kind);
std::unique_ptr<Desktop> MakeDesktopOfKind(std::string name, const std::string& program,
                                           InBrowser kind);

}  // namespace radial::e2e
