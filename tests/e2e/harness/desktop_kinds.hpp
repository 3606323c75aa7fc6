// The kinds of desktop the matrix's rows are made of, each a class of its own behind the Desktop
// interface, in the file named beside its function: a row (desktops.cpp) makes its desktop with
// one of these, named `name`, its session up and `program` not yet started.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/harness/browser.hpp"
#include "tests/e2e/harness/desktop.hpp"
#include "tests/e2e/harness/wayland.hpp"
#include "tests/e2e/harness/window_manager.hpp"

namespace radial::e2e {

// The program on a private Xvfb under no window manager (nullopt) or under one (x_desktop.cpp).
std::unique_ptr<Desktop> MakeXDesktop(std::string name, const std::string& program,
                                      std::optional<WindowManagerKind> window_manager);
// The program in a Wayland compositor nested in a private Xvfb (wayland_desktop.cpp).
std::unique_ptr<Desktop> MakeWaylandDesktop(std::string name, const std::string& program,
                                            CompositorKind compositor);
// The Windows build's radial.exe, `program`, under Wine under openbox (wine_desktop.cpp).
std::unique_ptr<Desktop> MakeWineDesktop(std::string name, const std::string& program);
// The page in `page_folder` in a browser engine: Chromium, Firefox, WebKit, or, with `phone`,
// Chromium's tab as the phone (page_desktop.cpp).
std::unique_ptr<Desktop> MakePageDesktop(std::string name, const std::string& page_folder,
                                         Engine engine, bool phone = false);

}  // namespace radial::e2e
