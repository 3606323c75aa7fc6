// The program on a native Wayland compositor beyond the matrix's scenarios (matrix_test.cpp,
// where weston, sway and cage are rows): weston nested in a private Xvfb, the program run with
// WAYLAND_DISPLAY and SDL_VIDEODRIVER=wayland and no DISPLAY, its Wayland requests and events
// traced (WAYLAND_DEBUG=client) on its stderr. The stereo view RADIAL_VIEW chooses, and an
// output weston scales by 2, where the program draws its window at twice the size in pixels and
// takes the pointer as the view pixel under it.
#include <regex>

#include "tests/e2e/harness/stereo_views.hpp"
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

class Wayland : public EndToEndTest {
 public:
  // `output_scale`: weston's, and with it the program's own.
  explicit Wayland(int output_scale = 1)
      : scale_(output_scale), x_(server_.display_name()), input_(server_) {}

  std::string FailureLog() override {
    return (program_ ? "the program's error output:\n" + program_->StandardError() : "") +
           "weston's log:\n" + compositor_.Log() + "\n";
  }

  // Starts the program on the compositor, its Wayland traffic traced, and waits for its view
  // inside the output. Weston's pointer is left on its panel along the output's top, where
  // no window is placed: a window that appears under it takes its position as input (it
  // sets the pace), and weston draws its cursor into the output, over the frames. The X
  // pointer then leaves weston's window, so that the next move into it is an enter.
  void Start() {
    input_.MoveTo(compositor_.output_window(), compositor_.output_size().width - 40, 8);
    input_.Run({"mousemove", "--sync", std::to_string(server_.size().width - 1),
                std::to_string(server_.size().height - 1)});
    Environment environment = compositor_.ClientEnvironment();
    environment.Set("WAYLAND_DEBUG", "client");
    if (radial_view_ != nullptr) environment.Set("RADIAL_VIEW", radial_view_);
    program_.emplace(std::vector<std::string>{RADIAL_PROGRAM}, environment);
    const std::optional<WindowOnScreen> area =
        WaitForViewInOutput(x_, compositor_, kClientWidth * scale_, kClientHeight * scale_, scale_);
    ASSERT_TRUE(area.has_value()) << "the view never showed in weston's output";
    screen_.emplace(x_, view_frames_ != nullptr ? *view_frames_ : frames(), *area, scale_, blocks_);
  }

  // The pointer to the first output pixel of view pixel (view_x, view_y); rows above 0 are
  // the title bar.
  void MoveTo(int view_x, int view_y) {
    const WindowOnScreen& area = screen_->area();
    input_.MoveTo(area.window, area.inside_x + view_x * scale_, area.inside_y + view_y * scale_);
  }

  bool Has(const char* device) const { return TraceShowsFocus(program_->StandardError(), device); }

  // The pointer to view pixel (client_x, client_y), and a click there once the program
  // knows the pointer is over its window: a click that weston sends before the enter would
  // go nowhere. Until the enter shows in the trace the move is repeated, every other time
  // one pixel to the right, so that each repetition is a real move.
  void ClickAt(int client_x, int client_y) {
    int nudge = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
          MoveTo(client_x + nudge, client_y);
          nudge = 1 - nudge;
          return Has("wl_pointer");
        },
        kGenerousLimit, std::chrono::milliseconds(100)))
        << "the pointer never entered";
    input_.Click();
  }

  const int scale_;
  // How looks at a scaled window take its blocks: exactly, unless the test puts the pointer
  // over the view, which weston draws into its output at its own density, across blocks.
  Screen::Blocks blocks_ = Screen::Blocks::kExact;
  // RADIAL_VIEW, and the frames as that view shows them; none: the frames as they are.
  const char* radial_view_ = nullptr;
  const FrameSet* view_frames_ = nullptr;
  // Room for the window at twice the size, with weston's panel and the title bar.
  XvfbServer server_{scale_ == 1 ? ScreenSize{} : ScreenSize{1600, 1200}};
  WestonCompositor compositor_{server_, scale_ == 1 ? ScreenSize{800, 600} : ScreenSize{1400, 1100},
                               scale_};
  XConnection x_;
  Xdotool input_;
  std::optional<ChildProcess> program_;
};

// RADIAL_VIEW on Wayland, through the program's own buffers: the red-cyan pictures play.
TEST_F(Wayland, RadialViewShowsItsPictures) {
  const FrameSet red_cyan(RADIAL_FRAMES_DIR, ShowRedCyan);
  radial_view_ = "red-cyan";
  view_frames_ = &red_cyan;
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(6);
  ASSERT_EQ(seen.size(), 6u) << SightedFrames(seen);
  EXPECT_LT(screen_->Look().difference, 0.05);
}

// weston --scale=2: the program's window is 512 x 384 points, as everywhere, and the
// compositor counts two pixels a point. The program draws at its pixel size (each frame pixel
// a 2 x 2 block, the edge 4 pixels wide), and the pointer's points reach it as the view pixels
// under them.
class WaylandAtTwiceTheDensity : public Wayland {
 protected:
  WaylandAtTwiceTheDensity() : Wayland(2) {}
};

TEST_F(WaylandAtTwiceTheDensity, DrawsTheStartRunAtItsPixelSizeInTwoByTwoBlocks) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Its buffer is the window's pixel size, and tells the compositor so: nothing is blown up.
  EXPECT_TRUE(WaitUntil([&] {
    return program_->StandardError().find(".set_buffer_scale(2)") != std::string::npos;
  })) << "the window's buffer scale was never set to 2";
  const std::regex full_size_buffer(R"(create_buffer\(new id wl_buffer@[0-9]+, 0, 1024, 768,)");
  EXPECT_TRUE(std::regex_search(program_->StandardError(), full_size_buffer))
      << "no 1024 x 768 buffer";

  // Every 2 x 2 block of the client area one pixel of the edge or the frame, exactly.
  FrameMatch match;
  EXPECT_TRUE(WaitUntil([&] {
    match = screen_->Look();
    return match.frame >= 0 && match.difference == 0.0;
  })) << "frame "
      << match.frame << " is not drawn exactly at 2x: " << match.difference;
  EXPECT_TRUE(match.edge_intact);
  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(6);
  ASSERT_EQ(seen.size(), 6u);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    const int step = ForwardStep(seen[i - 1].frame, seen[i].frame);
    EXPECT_TRUE(step == 1 || step == 2) << "step " << step;
  }
  EXPECT_EQ(WithoutWaylandTrace(program_->StandardError()), "");
}

// The pointer on the view's top-left pixel makes the pause count 0, as on X (and on every
// desktop at scale 1: matrix_test.cpp): its position reaches the program as that view pixel
// whatever the output's scale. It is drawn into the output over the view, across blocks.
TEST_F(WaylandAtTwiceTheDensity, PointerAtTheViewsTopLeftRunsTheAnimationMuchFaster) {
  blocks_ = Screen::Blocks::kSampled;
  ASSERT_NO_FATAL_FAILURE(Start());
  ExpectThePointerAtTheTopLeftToRunItFlatOut([&] {
    MoveTo(kInnerLeft, kInnerTop);
    ASSERT_TRUE(WaitUntil([&] { return Has("wl_pointer"); })) << "the pointer never entered";
  });
}

TEST_F(WaylandAtTwiceTheDensity, InManualModeEachMoveDownStepsForwardAndEachMoveUpStepsBack) {
  blocks_ = Screen::Blocks::kSampled;
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(screen_->WaitForAnyFrame().has_value());
  constexpr int kColumn = 200;
  // Past the middle of the view both ways: a click mapped to twice its place would fall
  // outside the client area and not count.
  ASSERT_NO_FATAL_FAILURE(ClickAt(400, 300));
  MoveTo(kColumn, 150);  // the first manual move: forward, and the run stops there
  const std::optional<int> stopped = screen_->WaitForStill(kStillSpan);
  ASSERT_TRUE(stopped.has_value());

  struct Move {
    int column;
    int row;
    int moved_by;
  };
  // Down steps forward, up steps back, and a move along the same row counts as forward. The
  // last two are one view pixel down and up: at a scale above 1 a position mapped to any
  // coarser grid than the view pixels would see rows 61 and 60 as one, and step forward.
  const Move moves[] = {{kColumn, 220, +1}, {kColumn, 300, +1}, {kColumn, 240, -1},
                        {kColumn, 60, -1},  {350, 60, +1},      {350, 61, +1},
                        {350, 60, -1}};
  int expected = *stopped;
  for (const Move& move : moves) {
    const int before = expected;
    expected = FrameAt(expected, move.moved_by);
    MoveTo(move.column, move.row);
    EXPECT_EQ(screen_->WaitForChangeFrom(before), expected)
        << "moving to " << move.column << ", " << move.row;
  }
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), expected);
}

}  // namespace
}  // namespace radial::e2e
