// radial.exe end to end under Wine, what only Windows has; the core scenarios (the window,
// the frames exact, the keys of both keyboards, the manual mode, Escape, the double-click and
// the close box) are the matrix's, in its Wine row. Here: the frames decoded byte for byte as
// on Linux, Escape the moment the window shows, a failing frame's message box and status, the
// window at a scale, the pace the pointer sets there; and what the matrix has no scenario for: a
// double-click on the inactive window, the ways out that only Windows has, and the stereo view
// RADIAL_VIEW chooses. The installer's tests are installer_test.cpp's.
// Each test on a Wine desktop of its own (WineDesktop).
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/fixture.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/stereo_views.hpp"
#include "tests/e2e/harness/wine.hpp"
#include "tests/support/decoded_image.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

std::string Exe(const std::string& name) { return std::string(RADIAL_WINDOWS_BUILD) + "/" + name; }

class WindowsTest : public EndToEndTest {
 protected:
  WindowsTest() : desktop_(RADIAL_WINDOWS_BUILD), program_(desktop_) {}

  std::string FailureLog() override {
    return program_.launched() ? "its error output:\n" + program_.process().StandardError() : "";
  }

  // Starts `exe` (radial.exe unless given) with `environment` (WineDesktop's unless given) and
  // watches its window, drawn at `scale`.
  void Start(const std::string& exe = RADIAL_PROGRAM,
             std::optional<Environment> environment = std::nullopt, int scale = 1) {
    ASSERT_TRUE(program_.Start(exe, std::move(environment))) << program_.start_failure();
    screen_.emplace(desktop_.x(), frames(), program_.area(), scale);
  }

  WineDesktop desktop_;
  WindowsProgram program_;  // ended (killed if it still runs) before the desktop
};

// ---- What the matrix has no scenario for ---------------------------------------------------

// The ways out that only Windows has end the program with status 0: Alt+F4, and taskkill
// without /F, which asks a program to end as SIGTERM does on Linux (WM_CLOSE to its windows,
// past the window manager) and leaves it running if it does not.
struct EndingCase {
  const char* name;
  void (*end)(WineDesktop& desktop, WindowsProgram& program);
};

class WindowsEndingTest : public WindowsTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(WindowsEndingTest, EndsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(screen_->WaitForChangeFrom(screen_->WaitForAnyFrame().value_or(-1)));
  GetParam().end(desktop_, program_);
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
  EXPECT_EQ(program_.process().StandardError(), "");
}

const EndingCase kEndingCases[] = {
    {"AltF4", [](WineDesktop&, WindowsProgram& program) { program.Key("alt+F4"); }},
    {"Taskkill",
     [](WineDesktop& desktop, WindowsProgram&) {
       const Finished asked = desktop.RunToEnd({"taskkill", "/im", "radial.exe"});
       ASSERT_EQ(asked.status, kExitedCleanly) << asked.standard_error;
     }},
};

INSTANTIATE_TEST_SUITE_P(Ways, WindowsEndingTest, testing::ValuesIn(kEndingCases),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                           return std::string(info.param.name);
                         });

// A double-click on the window while another program's window has the focus: the press that
// activates it counts like any other, so the program ends.
TEST_F(WindowsTest, ADoubleClickOnTheInactiveWindowQuits) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  ChildProcess other({"xlogo", "-geometry", "200x200+0+0"}, desktop_.server().ClientEnvironment());
  const std::optional<WindowOnScreen> logo = WaitForWindow(desktop_.x(), "xlogo");
  ASSERT_TRUE(logo.has_value());
  Xdotool input(desktop_.server());
  input.MoveTo(logo->window, 100, 100);
  input.Click();
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow(desktop_.x()) == logo->window; }));
  program_.MoveTo(300, 200);
  program_.DoubleClick();
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// ---- Only on Windows --------------------------------------------------------------------------

// The Windows build's libjpeg-turbo decodes every frame to the same bytes as the Linux one.
TEST_F(WindowsTest, FramesDecodeByteForByteAsOnLinux) {
  const std::string out = testing::TempDir() + "radial_windows_frames.bgrx";
  const Finished decoded = desktop_.RunToEnd({Exe("tests/win32/radial_decoded_frames.exe"), out});
  ASSERT_EQ(decoded.status, kExitedCleanly) << decoded.standard_error;
  const std::vector<std::uint8_t> windows_pixels = test_jpeg::ReadFile(out);
  std::remove(out.c_str());
  constexpr std::size_t kFrameBytes = std::size_t{kFrameWidth} * kFrameHeight * 4;
  ASSERT_EQ(windows_pixels.size(), kFrameBytes * kFrameCount);
  for (int frame = 0; frame < kFrameCount; ++frame) {
    const std::vector<std::uint8_t> jpeg =
        test_jpeg::ReadFile(test_jpeg::FramePath(RADIAL_FRAMES_DIR, frame));
    const std::vector<std::uint8_t> linux_pixels = test_jpeg::DecodeJpegPixels(jpeg, TJPF_BGRX);
    std::size_t differing = 0;
    for (std::size_t pixel = 0; pixel < kFrameBytes / 4; ++pixel) {
      for (std::size_t channel = 0; channel < 3; ++channel) {  // the fourth byte is unused
        const std::size_t at = pixel * 4 + channel;
        if (windows_pixels[frame * kFrameBytes + at] != linux_pixels[at]) ++differing;
      }
    }
    EXPECT_EQ(differing, 0u) << "frame " << frame;
  }
}

// Escape typed the moment the window has the keyboard, before any frame is looked for: the
// loading sequence's pumps take it, or the first tick's.
TEST_F(WindowsTest, EscapeTheMomentTheWindowShowsEndsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(Start());
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// A frame that does not decode: the Linux text on stderr, status 1, and no window; with
// message boxes allowed, the same line in a box titled kStartupFailureTitle, which ends the
// program once closed.
TEST_F(WindowsTest, AFailingFrameGivesTheMessageAndStatusOne) {
  const std::string expected_line = "radial: frame 5 (frame05.jpg) cannot be decoded: ";
  program_.Launch(Exe("tests/win32/radial_corrupt_frame.exe"));
  EXPECT_EQ(program_.WaitForExit(), (ExitStatus{true, 1, 0}));
  EXPECT_EQ(program_.process().StandardError().rfind(expected_line, 0), 0u)
      << program_.process().StandardError();
  EXPECT_FALSE(FindWindow(desktop_.x(), kCaption).has_value());

  Environment boxes_allowed = desktop_.ProgramEnvironment();
  boxes_allowed.Unset(kNoMessageBoxVariable);
  WindowsProgram boxed(desktop_);
  boxed.Launch(Exe("tests/win32/radial_corrupt_frame.exe"), boxes_allowed);
  const std::optional<WindowOnScreen> box = WaitForWindow(desktop_.x(), kStartupFailureTitle);
  ASSERT_TRUE(box.has_value()) << "no message box titled \"" << kStartupFailureTitle << "\"";
  EXPECT_TRUE(boxed.process().Running()) << "the box holds the program until it is closed";
  ASSERT_TRUE(boxed.Focus(*box));
  boxed.Key("Return");
  EXPECT_EQ(boxed.WaitForExit(), (ExitStatus{true, 1, 0}));
}

// RADIAL_SCALE=2: every pixel a 2 x 2 block, the client area 1024 x 768.
TEST_F(WindowsTest, AtScaleTwoTheClientAreaDoublesAndTheFramesAreExactBlocks) {
  Environment scaled = desktop_.ProgramEnvironment();
  scaled.Set("RADIAL_SCALE", "2");
  ASSERT_NO_FATAL_FAILURE(Start(RADIAL_PROGRAM, scaled, 2));
  EXPECT_EQ(program_.area().width, 2 * kClientWidth);
  EXPECT_EQ(program_.area().height, 2 * kClientHeight);
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  const FrameMatch match = screen_->Look();
  EXPECT_TRUE(match.edge_intact);
  EXPECT_EQ(match.difference, 0.0) << "frame " << match.frame;
  // The pointer maps back: the view's top-left pixel is two client pixels wide.
  ExpectThePointerAtTheTopLeftToRunItFlatOut(
      [&] { program_.MoveTo(2 * kInnerLeft + 1, 2 * kInnerTop + 1); });
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// RADIAL_SCALE judged as Linux judges it: the full-width two is no digit, though the ANSI
// code page's best fit would make it one.
TEST_F(WindowsTest, AFullWidthDigitInRadialScaleIsNoScale) {
  Environment full_width = desktop_.ProgramEnvironment();
  full_width.Set("RADIAL_SCALE", "\xEF\xBC\x92");  // U+FF12 in UTF-8
  ASSERT_NO_FATAL_FAILURE(Start(RADIAL_PROGRAM, full_width, 1));
  EXPECT_EQ(program_.area().width, kClientWidth);
  EXPECT_EQ(program_.area().height, kClientHeight);
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// RADIAL_VIEW chooses the stereo view: the start run plays red-cyan pictures, and the keys
// step them. (The system menu's switch is the Win32 layer's test, tests/win32/: on this desktop
// openbox takes Alt+Space and the title bar for its own menu.)
TEST_F(WindowsTest, RadialViewChoosesTheView) {
  const FrameSet red_cyan(RADIAL_FRAMES_DIR, ShowRedCyan);
  Environment environment = desktop_.ProgramEnvironment();
  environment.Set("RADIAL_VIEW", "red-cyan");
  ASSERT_TRUE(program_.Start(RADIAL_PROGRAM, environment)) << program_.start_failure();
  Screen screen(desktop_.x(), red_cyan, program_.area());
  const std::vector<Screen::Sighting> seen = screen.WatchChanges(9);
  ASSERT_EQ(seen.size(), 9u) << SightedFrames(seen);
  ExpectForwardOneFrameATick(seen);
  EXPECT_LT(screen.Look().difference, 0.05);
  program_.Key("asterisk");
  const std::optional<int> stopped = screen.WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value());
  program_.Key("slash");
  EXPECT_EQ(screen.WaitForStill(kStillSpan), FrameAt(*stopped, -1));
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// The monitor's density as Wine gives it (its LogPixels setting, as a user sets it in
// winecfg): 192 dpi makes scale 2 through the manifest's per-monitor awareness.
TEST_F(WindowsTest, A192DpiDesktopDrawsTheWindowAtScaleTwo) {
  const std::string desktop_key = "HKCU\\Control Panel\\Desktop";
  ASSERT_EQ(desktop_
                .RunToEnd({"reg", "add", desktop_key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                           "192", "/f"})
                .status,
            kExitedCleanly);
  struct Restore {
    WineDesktop& desktop;
    const std::string& key;
    ~Restore() { desktop.RunToEnd({"reg", "delete", key, "/v", "LogPixels", "/f"}); }
  } restore{desktop_, desktop_key};
  ASSERT_NO_FATAL_FAILURE(Start(RADIAL_PROGRAM, std::nullopt, 2));
  EXPECT_EQ(program_.area().width, 2 * kClientWidth);
  EXPECT_EQ(program_.area().height, 2 * kClientHeight);
  ASSERT_TRUE(screen_->WaitForAnyFrame());
  EXPECT_EQ(screen_->Look().difference, 0.0);
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

}  // namespace
}  // namespace radial::e2e
