// The rows of the end-to-end matrix: the one place a desktop is added, one entry each. A row
// names its desktop (the tests' names end with it), its kind with the kind's options, and why
// a scenario that needs what it cannot do does not apply there, beyond what its kind cannot
// (desktop_kinds.hpp).
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "tests/e2e/harness/desktop_kinds.hpp"

namespace radial::e2e {
namespace {

const DesktopRow kRows[] = {
    {.name = "NoWindowManager", .kind = OnX{std::nullopt}},
    {.name = "Openbox", .kind = OnX{WindowManagerKind::kOpenbox}},
    {.name = "Fluxbox", .kind = OnX{WindowManagerKind::kFluxbox}},
    {.name = "I3", .kind = OnX{WindowManagerKind::kI3}},
    {.name = "Weston", .kind = InCompositor{CompositorKind::kWeston}},
    {.name = "Sway", .kind = InCompositor{CompositorKind::kSway}},
    {.name = "Cage",
     .kind = InCompositor{CompositorKind::kCage},
     .not_applicable = {.close = "cage has no close box, key binding or command to close a "
                                 "window: a kiosk's window stays until its program ends"}},
    {.name = "Wine", .kind = UnderWine{}},
    {.name = "Chromium", .kind = InBrowser{Engine::kChromium}},
    {.name = "Firefox", .kind = InBrowser{Engine::kFirefox}},
    {.name = "WebKit", .kind = InBrowser{Engine::kWebKit}},
    // Chromium's tab as the phone (browser.hpp), with touch; what a finger does there is
    // phone_test.cpp's.
    {.name = "Phone",
     .kind = InBrowser{Engine::kChromium, true},
     .not_applicable = {.size_limits = "a phone's page fits the view to the screen's width",
                        .pointer = "a finger has no pointer that moves unpressed: a move is a "
                                   "drag (phone_test.cpp)"}},
};

}  // namespace

std::span<const DesktopRow> DesktopRows() { return kRows; }

Build BuildOf(const DesktopRow& row) {
  return std::visit([](const auto& kind) { return kind.kBuild; }, row.kind);
}

NotApplicable NotApplicableOn(const DesktopRow& row) {
  NotApplicable reasons = std::visit([](const auto& kind) { return kind.kCannot; }, row.kind);
  for (const char* NotApplicable::*reason :
       {&NotApplicable::close, &NotApplicable::signal, &NotApplicable::size_limits,
        &NotApplicable::pointer}) {
    if (row.not_applicable.*reason != nullptr) reasons.*reason = row.not_applicable.*reason;
  }
  return reasons;
}

std::unique_ptr<Desktop> MakeDesktop(const DesktopRow& row, const std::string& program) {
  return std::visit([&](const auto& kind) { return MakeDesktopOfKind(row.name, program, kind); },
                    row.kind);
}

}  // namespace radial::e2e
