// radial.exe end to end under Wine: one X server, window manager and wineserver for all the
// tests (WineDesktop, set up once in main), a fresh program for each. First what every desktop
// must show (the window, the frames exact, the keys of both keyboards, the pointer's pace and
// manual mode, the ways out); then what only Windows has: the frames decoded byte for byte as
// on Linux, Escape while the frames load, a failing frame's message box and status, the
// window at a scale, and the installer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/session.hpp"
#include "tests/e2e/windows/wine_desktop.hpp"
#include "tests/support/decoded_image.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

WineDesktop* desktop = nullptr;  // the one desktop, up for the whole run

std::string Exe(const std::string& name) { return WindowsBuild() + "/" + name; }

class WindowsTest : public testing::Test {
 public:
  static void SetUpTestSuite() {
    if (frames_ == nullptr) frames_ = new FrameSet(RADIAL_FRAMES_DIR);
  }

 protected:
  WindowsTest() : program_(*desktop, *frames_) {}

  void TearDown() override {
    if (!program_.launched()) return;
    if (HasFailure()) std::cerr << "its error output:\n" << program_.process().StandardError();
    // A program a failed test left running would take the next test's keys.
    if (program_.process().Running()) program_.process().Kill();
  }

  void Start(const std::string& exe = Exe("radial.exe")) {
    ASSERT_TRUE(program_.Start(exe)) << "no window named \"" << kCaption << "\" was mapped";
  }

  // "*" stops the start run on the next frame; the frame it stands on.
  std::optional<int> StopAnimation() {
    if (!program_.screen().WaitForAnyFrame()) return std::nullopt;
    program_.Key("asterisk");
    return program_.screen().WaitForStill(kStillSpan);
  }

  static inline FrameSet* frames_ = nullptr;
  WindowsProgram program_;
};

// ---- What every desktop shows ---------------------------------------------------------------

using WindowsProgramTest = WindowsTest;

TEST_F(WindowsProgramTest, ShowsItsCaptionAClientAreaOf512By384AndTheFramesExactly) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(WindowName(desktop->x(), program_.area().window), std::string(kCaption));
  EXPECT_EQ(program_.area().width, kClientWidth);
  EXPECT_EQ(program_.area().height, kClientHeight);
  const std::vector<Screen::Sighting> seen = program_.screen().WatchChanges(12);
  ASSERT_EQ(seen.size(), 12u);
  ExpectForwardOneFrameATick(seen);
  const FrameMatch match = program_.screen().Look();
  EXPECT_TRUE(match.edge_intact) << "the sunken edge in the classic scheme's colours";
  EXPECT_EQ(match.difference, 0.0) << "frame " << match.frame << " is not drawn exactly";
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// The four command keys from the main keyboard and the keypad, each from a stop: "*" and
// "/" step one frame, "+" and "-" run, their first move two frames.
struct KeyCase {
  const char* name;
  const char* key;
  int first_move;
};

class WindowsKeyTest : public WindowsTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(WindowsKeyTest, FromAStopMovesAsTheKeySays) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::optional<int> stopped = StopAnimation();
  ASSERT_TRUE(stopped.has_value()) << "the animation never came to rest after \"*\"";
  program_.Key(GetParam().key);
  EXPECT_EQ(program_.screen().WaitForChangeFrom(*stopped),
            FrameAt(*stopped, GetParam().first_move));
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

const KeyCase kKeyCases[] = {
    {"Plus", "plus", +2},
    {"Minus", "minus", -2},
    {"Asterisk", "asterisk", +1},
    {"Slash", "slash", -1},
    {"KeypadAdd", "KP_Add", +2},
    {"KeypadSubtract", "KP_Subtract", -2},
    {"KeypadMultiply", "KP_Multiply", +1},
    {"KeypadDivide", "KP_Divide", -1},
};

INSTANTIATE_TEST_SUITE_P(Keys, WindowsKeyTest, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

// A click switches manual mode on; then each move down steps forward, each move up back.
TEST_F(WindowsProgramTest, AClickThenMovesStepTheEngine) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(program_.screen().WaitForAnyFrame());
  program_.MoveTo(200, 100);
  program_.Click();
  program_.MoveTo(200, 150);
  const std::optional<int> stopped = program_.screen().WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value());
  struct Move {
    int row;
    int moved_by;
  };
  const Move moves[] = {{200, +1}, {260, +1}, {240, -1}, {120, -1}, {121, +1}};
  int expected = *stopped;
  for (const Move& move : moves) {
    const int before = expected;
    expected = FrameAt(expected, move.moved_by);
    program_.MoveTo(200, move.row);
    EXPECT_EQ(program_.screen().WaitForChangeFrom(before), expected) << "to row " << move.row;
  }
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// The pointer on the view's top-left pixel makes the pause count 0: far faster than the
// captures, which at the start pace see every tick.
TEST_F(WindowsProgramTest, PointerAtTheViewsTopLeftRunsTheAnimationMuchFaster) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<Screen::Sighting> start_pace = program_.screen().WatchChanges(9);
  ASSERT_EQ(start_pace.size(), 9u);
  program_.MoveTo(kInnerLeft, kInnerTop);
  ASSERT_TRUE(program_.screen().WaitForChangeFrom(program_.screen().Look().frame));
  ASSERT_TRUE(program_.screen().WaitForChangeFrom(program_.screen().Look().frame));
  const std::vector<Screen::Sighting> fast = program_.screen().WatchChanges(16);
  ASSERT_EQ(fast.size(), 16u);
  ExpectForwardOneFrameATick(start_pace);
  EXPECT_GE(LongJumps(fast), 6) << SightedFrames(fast);
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// The ways out end the program with status 0.
struct EndingCase {
  const char* name;
  void (*end)(WindowsProgram& program);
};

class WindowsEndingTest : public WindowsTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(WindowsEndingTest, EndsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(program_.screen().WaitForAnyFrame());
  GetParam().end(program_);
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
  EXPECT_EQ(program_.process().StandardError(), "");
}

const EndingCase kEndingCases[] = {
    {"Escape", [](WindowsProgram& program) { program.Key("Escape"); }},
    {"DoubleClick",
     [](WindowsProgram& program) {
       program.MoveTo(300, 200);
       program.DoubleClick();
     }},
    {"CloseBox", [](WindowsProgram& program) { program.Close(); }},
    {"AltF4", [](WindowsProgram& program) { program.Key("alt+F4"); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, WindowsEndingTest, testing::ValuesIn(kEndingCases),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                           return std::string(info.param.name);
                         });

// A double-click on the window while another program's window has the focus: the press that
// activates it counts like any other, so the program ends.
TEST_F(WindowsProgramTest, ADoubleClickOnTheInactiveWindowQuits) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(program_.screen().WaitForAnyFrame());
  ChildProcess other({"xlogo", "-geometry", "200x200+0+0"}, desktop->server().ClientEnvironment());
  const std::optional<ClientArea> logo = WaitForWindow(desktop->x(), "xlogo");
  ASSERT_TRUE(logo.has_value());
  Xdotool input(desktop->server());
  input.MoveTo(logo->window, 100, 100);
  input.Click();
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow(desktop->x()) == logo->window; }));
  program_.MoveTo(300, 200);
  program_.DoubleClick();
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// ---- Only on Windows --------------------------------------------------------------------------

// The Windows build's libjpeg-turbo decodes every frame to the same bytes as the Linux one.
TEST_F(WindowsTest, FramesDecodeByteForByteAsOnLinux) {
  const std::string out = testing::TempDir() + "radial_windows_frames.bgrx";
  const Finished decoded = desktop->RunToEnd({Exe("tests/win32/radial_decoded_frames.exe"), out});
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
  EXPECT_FALSE(FindWindow(desktop->x(), kCaption).has_value());

  Environment boxes_allowed = desktop->ProgramEnvironment();
  boxes_allowed.Unset(kNoMessageBoxVariable);
  WindowsProgram boxed(*desktop, *frames_);
  boxed.Launch(Exe("tests/win32/radial_corrupt_frame.exe"), boxes_allowed);
  const std::optional<ClientArea> box = WaitForWindow(desktop->x(), kStartupFailureTitle);
  ASSERT_TRUE(box.has_value()) << "no message box titled \"" << kStartupFailureTitle << "\"";
  EXPECT_TRUE(boxed.process().Running()) << "the box holds the program until it is closed";
  ASSERT_TRUE(boxed.Focus(*box));
  boxed.Key("Return");
  EXPECT_EQ(boxed.WaitForExit(), (ExitStatus{true, 1, 0}));
}

// RADIAL_SCALE=2: every pixel a 2 x 2 block, the client area 1024 x 768.
TEST_F(WindowsTest, AtScaleTwoTheClientAreaDoublesAndTheFramesAreExactBlocks) {
  Environment scaled = desktop->ProgramEnvironment();
  scaled.Set("RADIAL_SCALE", "2");
  ASSERT_TRUE(program_.Start(Exe("radial.exe"), scaled, 2));
  EXPECT_EQ(program_.area().width, 2 * kClientWidth);
  EXPECT_EQ(program_.area().height, 2 * kClientHeight);
  ASSERT_TRUE(program_.screen().WaitForAnyFrame());
  const FrameMatch match = program_.screen().Look();
  EXPECT_TRUE(match.edge_intact);
  EXPECT_EQ(match.difference, 0.0) << "frame " << match.frame;
  // The pointer maps back: the view's top-left pixel is two client pixels wide.
  program_.MoveTo(2 * kInnerLeft + 1, 2 * kInnerTop + 1);
  ASSERT_TRUE(program_.screen().WaitForChangeFrom(program_.screen().Look().frame));
  const std::vector<Screen::Sighting> fast = program_.screen().WatchChanges(16);
  EXPECT_GE(LongJumps(fast), 6) << SightedFrames(fast);
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// The monitor's density as Wine gives it (its LogPixels setting, as a user sets it in
// winecfg): 192 dpi makes scale 2 through the manifest's per-monitor awareness.
TEST_F(WindowsTest, A192DpiDesktopDrawsTheWindowAtScaleTwo) {
  const std::string desktop_key = "HKCU\\Control Panel\\Desktop";
  ASSERT_EQ(desktop
                ->RunToEnd({"reg", "add", desktop_key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                            "192", "/f"})
                .status,
            kExitedCleanly);
  struct Restore {
    const std::string& key;
    ~Restore() { desktop->RunToEnd({"reg", "delete", key, "/v", "LogPixels", "/f"}); }
  } restore{desktop_key};
  ASSERT_TRUE(program_.Start(Exe("radial.exe"), std::nullopt, 2));
  EXPECT_EQ(program_.area().width, 2 * kClientWidth);
  EXPECT_EQ(program_.area().height, 2 * kClientHeight);
  ASSERT_TRUE(program_.screen().WaitForAnyFrame());
  EXPECT_EQ(program_.screen().Look().difference, 0.0);
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);
}

// The installer, silently into a temporary folder: the program, its licence, the uninstaller,
// a Start menu entry and the entry under the installed programs; the installed program runs;
// a silent uninstall takes all of it away again.
TEST_F(WindowsTest, InstallerInstallsARunningProgramAndTheUninstallerRemovesIt) {
  namespace fs = std::filesystem;
  std::string folder_template = testing::TempDir() + "radial-install-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template.data()), nullptr);
  const fs::path folder = folder_template;
  const Finished windows_path = desktop->RunToEnd({"winepath", "-w", folder.string()});
  std::string install_dir = windows_path.standard_output;
  while (!install_dir.empty() && (install_dir.back() == '\n' || install_dir.back() == '\r')) {
    install_dir.pop_back();
  }
  const std::string installer = Exe("radial-1.0.0-win64.exe");
  ASSERT_TRUE(fs::exists(installer)) << installer;

  const Finished installed = desktop->RunToEnd({installer, "/S", "/D=" + install_dir});
  ASSERT_EQ(installed.status, kExitedCleanly) << installed.standard_error;
  for (const char* file : {"radial.exe", "LICENSE.txt", "Uninstall.exe"}) {
    EXPECT_TRUE(fs::exists(folder / file)) << file;
  }
  const fs::path start_menu =
      fs::path(desktop->prefix()) / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs";
  EXPECT_TRUE(fs::exists(start_menu / "radial/Radial.lnk"));
  const std::string uninstall_key =
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\radial";
  const Finished listed = desktop->RunToEnd({"reg", "query", uninstall_key});
  EXPECT_EQ(listed.status, kExitedCleanly);
  EXPECT_NE(listed.standard_output.find("DisplayIcon"), std::string::npos)
      << listed.standard_output;

  ASSERT_TRUE(program_.Start((folder / "radial.exe").string()));
  EXPECT_TRUE(program_.screen().WaitForAnyFrame().has_value());
  program_.Key("Escape");
  EXPECT_EQ(program_.WaitForExit(), kExitedCleanly);

  // The uninstaller copies itself away and returns at once; its copy does the work.
  const Finished uninstalled = desktop->RunToEnd({(folder / "Uninstall.exe").string(), "/S"});
  EXPECT_EQ(uninstalled.status, kExitedCleanly);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(folder / "radial.exe"); }));
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(folder); })) << "the folder is left";
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(start_menu / "radial"); }));
  EXPECT_NE(desktop->RunToEnd({"reg", "query", uninstall_key}).status, kExitedCleanly)
      << "still listed under the installed programs";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace radial::e2e

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<radial::e2e::WineDesktop> desktop;
  try {
    desktop = std::make_unique<radial::e2e::WineDesktop>(radial::e2e::WindowsBuild());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "e2e_windows_tests: %s\n", error.what());
    return 1;
  }
  radial::e2e::desktop = desktop.get();
  const int result = RUN_ALL_TESTS();
  radial::e2e::desktop = nullptr;
  return result;
}
