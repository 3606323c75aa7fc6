// The rows of the end-to-end matrix: the one place a desktop is added. A row names its desktop
// (the tests' names end with it), the build whose program it runs, how its desktop is made
// (desktop_kinds.hpp), and why a scenario that needs what it cannot do does not apply there.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tests/e2e/harness/desktop_kinds.hpp"

namespace radial::e2e {
namespace {

const DesktopRow kRows[] = {
    {.name = "NoWindowManager",
     .build = Build::kLinux,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakeXDesktop(row.name, program, std::nullopt);
         }},
    {.name = "Openbox",
     .build = Build::kLinux,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakeXDesktop(row.name, program, WindowManagerKind::kOpenbox);
         }},
    {.name = "Fluxbox",
     .build = Build::kLinux,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakeXDesktop(row.name, program, WindowManagerKind::kFluxbox);
         }},
    {.name = "I3",
     .build = Build::kLinux,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakeXDesktop(row.name, program, WindowManagerKind::kI3);
         }},
    {.name = "Weston",
     .build = Build::kLinux,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakeWaylandDesktop(row.name, program, CompositorKind::kWeston);
         }},
    {.name = "Sway",
     .build = Build::kLinux,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakeWaylandDesktop(row.name, program, CompositorKind::kSway);
         }},
    {.name = "Cage",
     .build = Build::kLinux,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakeWaylandDesktop(row.name, program, CompositorKind::kCage);
         },
     .not_applicable = {.close = "cage has no close box, key binding or command to close a "
                                 "window: a kiosk's window stays until its program ends"}},
    {.name = "Wine",
     .build = Build::kWindows,
     .make = [](const DesktopRow& row,
                const std::string& program) { return MakeWineDesktop(row.name, program); },
     .not_applicable = {.signal = "Wine installs no handler for SIGTERM: the process would die "
                                  "of the signal, whatever the program does"}},
    {.name = "Chromium",
     .build = Build::kPage,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakePageDesktop(row.name, program, Engine::kChromium);
         },
     .not_applicable = {.close = "a page cannot close its tab",
                        .signal = "the page is no process of its own to signal"}},
    {.name = "Firefox",
     .build = Build::kPage,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakePageDesktop(row.name, program, Engine::kFirefox);
         },
     .not_applicable = {.close = "a page cannot close its tab",
                        .signal = "the page is no process of its own to signal"}},
    {.name = "WebKit",
     .build = Build::kPage,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakePageDesktop(row.name, program, Engine::kWebKit);
         },
     .not_applicable = {.close = "a page cannot close its tab",
                        .signal = "the page is no process of its own to signal"}},
    // Chromium's tab as the phone (browser.hpp), with touch; what a finger does there is
    // phone_test.cpp's.
    {.name = "Phone",
     .build = Build::kPage,
     .make =
         [](const DesktopRow& row, const std::string& program) {
           return MakePageDesktop(row.name, program, Engine::kChromium, true);
         },
     .not_applicable = {.close = "a page cannot close its tab",
                        .signal = "the page is no process of its own to signal",
                        .size_limits = "a phone's page fits the view to the screen's width",
                        .pointer = "a finger has no pointer that moves unpressed: a move is a "
                                   "drag (phone_test.cpp)"}},
};

}  // namespace

std::span<const DesktopRow> DesktopRows() { return kRows; }

}  // namespace radial::e2e
