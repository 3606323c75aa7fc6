// The input pipeline every window layer feeds: sequences of a layer's events in client pixels
// and the view's event procedures they call, in order and in exact view units. One table, run
// once here for all three layers; each layer's own tests show only that its platform's events
// become the right WindowEvents.
#include "window/input_pipeline.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/recorded_events.hpp"
#include "window/geometry.hpp"

namespace radial {
namespace {

constexpr int kLeft = kLeftButton;
constexpr int kRight = kRightButton;
constexpr int kMiddle = kMiddleButton;

using Kind = WindowEvent::Kind;

// One event as a layer records it; its client area is the case's.
WindowEvent At(Kind kind, int x, int y) {
  WindowEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  return event;
}
WindowEvent Of(Kind kind) { return At(kind, 0, 0); }

WindowEvent Move(int x, int y, int held = 0) {
  WindowEvent event = At(Kind::kMove, x, y);
  event.buttons = static_cast<std::int16_t>(held);
  return event;
}
WindowEvent Down(int x, int y, int clicks = 1, int button = kLeft) {
  WindowEvent event = At(Kind::kPress, x, y);
  event.button = button;
  event.clicks = clicks;
  return event;
}
WindowEvent Up(int x, int y, int button = kLeft) {
  WindowEvent event = At(Kind::kRelease, x, y);
  event.button = button;
  return event;
}
WindowEvent TouchDown(int x, int y, std::uint32_t time = 0) {
  WindowEvent event = At(Kind::kTouchDown, x, y);
  event.time = time;
  return event;
}
WindowEvent TouchMove(int x, int y) { return At(Kind::kTouchMove, x, y); }
WindowEvent TouchUp(int x, int y) { return At(Kind::kTouchUp, x, y); }
WindowEvent TouchCancel() { return Of(Kind::kTouchCancel); }
WindowEvent CaptureLost() { return Of(Kind::kCaptureLost); }
WindowEvent LeaveNotice() { return Of(Kind::kLeaveNotice); }
WindowEvent Other() { return Of(Kind::kOther); }
WindowEvent Typed(const char* utf8) {
  WindowEvent event = Of(Kind::kTyped);
  event.SetTyped(utf8);
  return event;
}
WindowEvent Key(std::int16_t code) {
  WindowEvent event = Of(Kind::kKey);
  event.code = code;
  return event;
}

// Client areas: the designed one, one a window manager made larger (the view whole, Form1's
// own surface right of and below it), one made smaller, and the designed one at scale 2.
constexpr ClientArea kDesigned{};
constexpr ClientArea kLarger{800, 900, 1};
constexpr ClientArea kSmaller{300, 200, 1};
constexpr ClientArea kScaleTwo{2 * kClientWidth, 2 * kClientHeight, 2};

struct PipelineCase {
  const char* name;
  std::vector<WindowEvent> steps;
  std::vector<std::string> calls;  // as RecordedEvents writes them
  ClientArea area = kDesigned;
};

void PrintTo(const PipelineCase& pipeline_case, std::ostream* out) { *out << pipeline_case.name; }

class InputPipelineTest : public testing::TestWithParam<PipelineCase> {};

TEST_P(InputPipelineTest, CallsTheViewsProceduresInOrder) {
  RecordedEvents view;
  InputPipeline input;
  input.Attach(view);
  for (WindowEvent step : GetParam().steps) {
    step.area = GetParam().area;
    input.Feed(step);
  }
  EXPECT_EQ(view.calls, GetParam().calls);
}

std::string CaseName(const testing::TestParamInfo<PipelineCase>& info) { return info.param.name; }

// Places on the view, with their view units: the frame's centre, and three more along the
// diagonal; and one beside the view (in the larger client area) or off the client area.
constexpr int kCentreX = 258, kCentreY = 194;              // 7.5, 7.5
constexpr int kQuarterX = 130, kQuarterY = 98;             // 3.75, 3.75
constexpr int kThreeQuarterX = 386, kThreeQuarterY = 290;  // 11.25, 11.25
constexpr int kBesideX = 600, kBesideY = 100;              // 17.51953125, 3.828125

// ---- View units and which moves are the view's ------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    ViewUnits, InputPipelineTest,
    testing::Values(
        PipelineCase{
            "MoveToTheFramesCentre", {Move(kCentreX, kCentreY)}, {"MouseMove(0, 0, 7.5, 7.5)"}},
        PipelineCase{"MoveToTheInnerTopLeft", {Move(2, 2)}, {"MouseMove(0, 0, 0, 0)"}},
        PipelineCase{"MoveOntoTheEdgeIsNegative",
                     {Move(0, 1)},
                     {"MouseMove(0, 0, -0.05859375, -0.0390625)"}},
        PipelineCase{"MoveToTheLastVisiblePixel",
                     {Move(509, 383)},
                     {"MouseMove(0, 0, 14.853515625, 14.8828125)"}},
        PipelineCase{"MovesOffTheClientAreNotTheViews",
                     {Move(-1, 5), Move(512, 100), Move(100, 384), Move(100, -1)},
                     {}},
        // The shift state is none of the view's: its procedure does not read it.
        PipelineCase{"ButtonsReachTheMoveAsTheyAreAndNoShiftState",
                     {Move(2, 2, kLeft | kMiddle)},
                     {"MouseMove(5, 0, 0, 0)"}},
        // A client pixel counts as the view pixel it lies in, rounded down also left of and
        // above the client area.
        PipelineCase{
            "MovesAtScaleTwo",
            {Move(5, 5), Move(517, 389), Move(1023, 100), Move(1024, 100), Move(1, 1)},
            {"MouseMove(0, 0, 0, 0)", "MouseMove(0, 0, 7.5, 7.5)",
             "MouseMove(0, 0, 14.912109375, 1.875)", "MouseMove(0, 0, -0.05859375, -0.078125)"},
            kScaleTwo},
        PipelineCase{"PressAtScaleTwoKeepsMovesOutside",
                     {Down(10, 10), Move(-1, -1, kLeft)},
                     {"MouseMove(1, 0, -0.087890625, -0.1171875)"},
                     kScaleTwo},
        // The view's lower half shows in a taller client area; the form's surface beside and
        // below the view is no part of it.
        PipelineCase{
            "MovesInALargerClientAreaCountOverTheViewOnly",
            {Move(600, 100), Move(100, 500), Move(511, 767), Move(100, 800), Move(512, 767)},
            {"MouseMove(0, 0, 2.87109375, 19.453125)", "MouseMove(0, 0, 14.912109375, 29.8828125)"},
            kLarger},
        PipelineCase{"MovesInASmallerClientAreaCountInsideItOnly",
                     {Move(299, 199), Move(300, 100), Move(100, 200)},
                     {"MouseMove(0, 0, 8.701171875, 7.6953125)"},
                     kSmaller}),
    CaseName);

// ---- A move to where the pointer already was is no move ----------------------------------

INSTANTIATE_TEST_SUITE_P(
    SamePlace, InputPipelineTest,
    testing::Values(
        // There is no place before the first input: not even the client's top-left corner.
        PipelineCase{"TheFirstMoveIsAMoveWhereverItIs",
                     {Move(0, 0)},
                     {"MouseMove(0, 0, -0.05859375, -0.078125)"}},
        PipelineCase{"AMoveToWhereThePointerWasIsNone",
                     {Move(kCentreX, kCentreY), Move(kCentreX, kCentreY)},
                     {"MouseMove(0, 0, 7.5, 7.5)"}},
        PipelineCase{"OtherButtonsInPlaceAreNoMove",
                     {Move(kCentreX, kCentreY), Move(kCentreX, kCentreY, kLeft)},
                     {"MouseMove(0, 0, 7.5, 7.5)"}},
        PipelineCase{
            "AMoveBackToAnEarlierPlaceIsAMove",
            {Move(kCentreX, kCentreY), Move(kQuarterX, kQuarterY), Move(kCentreX, kCentreY)},
            {"MouseMove(0, 0, 7.5, 7.5)", "MouseMove(0, 0, 3.75, 3.75)",
             "MouseMove(0, 0, 7.5, 7.5)"}},
        // Windows moves the pointer nowhere when a click's release gives up the capture: in
        // the manual mode that click entered, such a move would step the engine.
        PipelineCase{"AMoveToWhereTheReleaseWasIsNone",
                     {Move(kCentreX, kCentreY), Down(kCentreX, kCentreY), Up(kCentreX, kCentreY),
                      Move(kCentreX, kCentreY)},
                     {"MouseMove(0, 0, 7.5, 7.5)", "Click"}},
        PipelineCase{"ADoubleClickInPlaceMovesNothing",
                     {Move(kCentreX, kCentreY), Down(kCentreX, kCentreY, 1), Up(kCentreX, kCentreY),
                      Move(kCentreX, kCentreY), Down(kCentreX, kCentreY, 2), Up(kCentreX, kCentreY),
                      Move(kCentreX, kCentreY)},
                     {"MouseMove(0, 0, 7.5, 7.5)", "Click", "DblClick"}},
        // A pointer that comes down without hovering first (a finger): its press says where
        // it is.
        PipelineCase{"AMoveToWhereAPressWasIsNone",
                     {Down(kCentreX, kCentreY), Move(kCentreX, kCentreY, kLeft),
                      Move(kQuarterX, kQuarterY, kLeft)},
                     {"MouseMove(1, 0, 3.75, 3.75)"}},
        PipelineCase{"AReleaseSaysWhereThePointerIs",
                     {Down(kCentreX, kCentreY), Move(kQuarterX, kQuarterY, kLeft),
                      Up(kThreeQuarterX, kThreeQuarterY), Move(kThreeQuarterX, kThreeQuarterY)},
                     {"MouseMove(1, 0, 3.75, 3.75)", "Click"}},
        PipelineCase{"AMoveInPlaceAfterTheCaptureIsLostIsNone",
                     {Move(kCentreX, kCentreY), Down(kCentreX, kCentreY), CaptureLost(),
                      Move(kCentreX, kCentreY, kLeft)},
                     {"MouseMove(0, 0, 7.5, 7.5)"}},
        // Positions compare in client pixels: within one view pixel the pointer still moved.
        PipelineCase{"AtScaleTwoAMoveWithinOneViewPixelIsAMove",
                     {Move(4, 4), Move(5, 5), Move(5, 5)},
                     {"MouseMove(0, 0, 0, 0)", "MouseMove(0, 0, 0, 0)"},
                     kScaleTwo},
        // As SDL counts the move it made up on leaving for where the pointer was.
        PipelineCase{"AMadeUpMoveCountsForWhereThePointerWas",
                     {LeaveNotice(), Move(511, 200), Move(511, 200), Move(510, 200)},
                     {"MouseMove(0, 0, 14.8828125, 7.734375)"}}),
    CaseName);

// ---- Clicks and double-clicks --------------------------------------------------------------

// The left button's presses and releases over the view or beside it (in the larger client
// area), with the platform's count of quick presses.
PipelineCase Beside(PipelineCase pipeline_case) {
  pipeline_case.area = kLarger;
  return pipeline_case;
}
WindowEvent DownOn(int clicks) { return Down(kCentreX, kCentreY, clicks); }
WindowEvent UpOn() { return Up(kCentreX, kCentreY); }
WindowEvent DownBeside(int clicks) { return Down(kBesideX, kBesideY, clicks); }
WindowEvent UpBeside() { return Up(kBesideX, kBesideY); }

INSTANTIATE_TEST_SUITE_P(
    Clicks, InputPipelineTest,
    testing::Values(
        PipelineCase{"PressAloneIsNoClickYet", {DownOn(1)}, {}},
        PipelineCase{"ReleaseMakesTheClick", {DownOn(1), UpOn()}, {"Click"}},
        PipelineCase{"DoubleClickIsClickThenDblClick",
                     {DownOn(1), UpOn(), DownOn(2), UpOn()},
                     {"Click", "DblClick"}},
        PipelineCase{"DblClickComesOnTheSecondPressNotItsRelease",
                     {DownOn(1), UpOn(), DownOn(2)},
                     {"Click", "DblClick"}},
        PipelineCase{"ThirdQuickPressStartsAfresh",
                     {DownOn(1), UpOn(), DownOn(2), UpOn(), DownOn(3), UpOn()},
                     {"Click", "DblClick", "Click"}},
        PipelineCase{"FourthQuickPressIsAnotherDblClick",
                     {DownOn(1), UpOn(), DownOn(2), UpOn(), DownOn(3), UpOn(), DownOn(4), UpOn()},
                     {"Click", "DblClick", "Click", "DblClick"}},
        PipelineCase{"SlowSecondClickIsAnotherClick",
                     {DownOn(1), UpOn(), DownOn(1), UpOn()},
                     {"Click", "Click"}},
        PipelineCase{"ReleaseWithoutPressIsNoClick", {UpOn(), UpOn()}, {}},
        PipelineCase{"OneReleaseMakesOneClick", {DownOn(1), UpOn(), UpOn()}, {"Click"}},
        PipelineCase{"ReleaseOffTheViewIsNoClick", {DownOn(1), UpBeside()}, {}},
        Beside({"PressBesideTheViewReleasedOverItIsNoClick", {DownBeside(1), UpOn()}, {}}),
        Beside({"SecondPressBesideTheViewIsNoDblClick",
                {DownOn(1), UpOn(), DownBeside(2), UpBeside()},
                {"Click"}}),
        Beside({"DoubleClickBesideTheView",
                {DownBeside(1), UpBeside(), DownBeside(2), UpBeside()},
                {}}),
        Beside({"DoubleClickBelowTheView",
                {Down(100, 800, 1), Up(100, 800), Down(100, 800, 2), Up(100, 800)},
                {}}),
        // The view's presses pair among themselves: its first quick press is a Click, also
        // within the platform's double-click distance across the view's right edge.
        Beside({"ClickBesideThenQuicklyOnTheView",
                {Down(530, 100, 1), Up(530, 100), Down(505, 100, 2), Up(505, 100)},
                {"Click"}}),
        Beside({"ItsNextQuickPressIsTheDblClick",
                {DownBeside(1), UpBeside(), DownOn(2), UpOn(), DownOn(3), UpOn()},
                {"Click", "DblClick"}}),
        PipelineCase{"RightAndMiddleButtonsDoNotClick",
                     {Down(kCentreX, kCentreY, 1, kRight), Up(kCentreX, kCentreY, kRight),
                      Down(kCentreX, kCentreY, 2, kMiddle), Up(kCentreX, kCentreY, kMiddle)},
                     {}},
        PipelineCase{"AButtonTheViewDoesNotKnowIsNothing",
                     {Down(kCentreX, kCentreY, 1, 0), Up(kCentreX, kCentreY, 0), DownOn(1), UpOn()},
                     {"Click"}}),
    CaseName);

// ---- Whose the pointer is while a button is held -------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Capture, InputPipelineTest,
    testing::Values(
        Beside({"MovesOverTheViewCountMovesBesideDoNot",
                {Move(kCentreX, kCentreY), Move(kBesideX, kBesideY), Move(kQuarterX, kQuarterY)},
                {"MouseMove(0, 0, 7.5, 7.5)", "MouseMove(0, 0, 3.75, 3.75)"}}),
        PipelineCase{"APressOverTheViewKeepsTheMovesOutsideUntilItsRelease",
                     {Down(10, 10), Move(-8, 5, kLeft), Up(-8, 5), Move(-9, 5)},
                     {"MouseMove(1, 0, -0.29296875, 0.1171875)"}},
        Beside({"ADragFromTheViewOutAndBeside",
                {Down(300, 100), Move(600, 100, kLeft), Move(850, 950, kLeft), Up(850, 950),
                 Move(600, 100)},
                {"MouseMove(1, 0, 17.51953125, 3.828125)", "MouseMove(1, 0, 24.84375, 37.03125)"}}),
        Beside({"APressBesideTheViewTakesTheMovesOverItUntilItsRelease",
                {Down(600, 100), Move(300, 100, kLeft), Up(300, 100), Move(300, 120)},
                {"MouseMove(0, 0, 8.73046875, 4.609375)"}}),
        Beside({"TheRightButtonCapturesLikeTheLeft",
                {Down(300, 100, 1, kRight), Move(600, 100, kRight), Up(600, 100, kRight),
                 Move(600, 120)},
                {"MouseMove(2, 0, 17.51953125, 3.828125)"}}),
        Beside({"TheMiddleButtonPressedBesideTakesTheMovesOverTheView",
                {Down(600, 100, 1, kMiddle), Move(300, 100, kMiddle), Up(300, 100, kMiddle),
                 Move(300, 120)},
                {"MouseMove(0, 0, 8.73046875, 4.609375)"}}),
        Beside({"TheFirstButtonDecidesUntilTheLastIsReleased",
                {Down(300, 100), Down(600, 100, 1, kRight), Up(600, 100), Move(620, 100, kRight),
                 Up(620, 100, kRight), Move(640, 100)},
                {"MouseMove(2, 0, 18.10546875, 3.828125)"}}),
        // A press on the view while another button held beside keeps the pointer there is
        // none of the view's, not even as a click; once all are up, the next press is.
        Beside({"APressOnTheViewWhileTheRightButtonIsHeldBesideIsNotTheViews",
                {Down(600, 100, 1, kRight), Move(300, 100, kRight), Down(300, 100), Up(300, 100),
                 Up(300, 100, kRight), Move(310, 100), Down(310, 100), Up(310, 100)},
                {"MouseMove(0, 0, 9.0234375, 3.828125)", "Click"}}),
        Beside({"AReleaseOfAButtonNotHeldChangesNothing",
                {DownOn(1), Up(kCentreX, kCentreY, kRight), Move(kBesideX, kBesideY, kLeft)},
                {"MouseMove(1, 0, 17.51953125, 3.828125)"}}),
        Beside({"ALostCaptureEndsTheViewsMoves",
                {DownOn(1), CaptureLost(), Move(kBesideX, kBesideY, kLeft)},
                {}})),
    CaseName);

// ---- The moves SDL makes up on X when the pointer leaves -----------------------------------

INSTANTIATE_TEST_SUITE_P(
    MadeUpMoves, InputPipelineTest,
    testing::Values(
        PipelineCase{"MovesWithoutNoticesAreReal",
                     {Move(kCentreX, kCentreY), Other(), Move(kQuarterX, kQuarterY),
                      Move(kThreeQuarterX, kThreeQuarterY)},
                     {"MouseMove(0, 0, 7.5, 7.5)", "MouseMove(0, 0, 3.75, 3.75)",
                      "MouseMove(0, 0, 11.25, 11.25)"}},
        PipelineCase{"TheMoveRightBehindTheLeaveNoticeIsMadeUp",
                     {Move(kCentreX, kCentreY), LeaveNotice(), Move(511, 200), Other()},
                     {"MouseMove(0, 0, 7.5, 7.5)"}},
        PipelineCase{"AMoveAfterSomethingElseIsReal",
                     {LeaveNotice(), Other(), Move(kCentreX, kCentreY), Move(kQuarterX, kQuarterY)},
                     {"MouseMove(0, 0, 7.5, 7.5)", "MouseMove(0, 0, 3.75, 3.75)"}},
        PipelineCase{"OnlyTheFirstMoveBehindTheNoticeIsMadeUp",
                     {LeaveNotice(), Move(kCentreX, kCentreY), Move(kQuarterX, kQuarterY)},
                     {"MouseMove(0, 0, 3.75, 3.75)"}},
        PipelineCase{"AMoveWithAButtonHeldIsRealAlsoBehindTheNotice",
                     {LeaveNotice(), Move(kCentreX, kCentreY, kLeft), Move(kQuarterX, kQuarterY)},
                     {"MouseMove(1, 0, 7.5, 7.5)", "MouseMove(0, 0, 3.75, 3.75)"}},
        PipelineCase{"EachLeaveNoticeHasItsOwn",
                     {LeaveNotice(), Move(kCentreX, kCentreY), Other(), Move(kQuarterX, kQuarterY),
                      LeaveNotice(), LeaveNotice(), Move(kThreeQuarterX, kThreeQuarterY)},
                     {"MouseMove(0, 0, 3.75, 3.75)"}},
        // What the window itself is told comes between the notice and the move too.
        PipelineCase{"AWindowEventBehindTheNoticeEndsIt",
                     {LeaveNotice(), Of(Kind::kShown), Move(kCentreX, kCentreY), LeaveNotice(),
                      Of(Kind::kResized), Move(kQuarterX, kQuarterY)},
                     {"MouseMove(0, 0, 7.5, 7.5)", "MouseMove(0, 0, 3.75, 3.75)"}},
        PipelineCase{
            "AKeyOrAButtonBehindTheNoticeEndsIt",
            {LeaveNotice(), Key(43), Move(kCentreX, kCentreY), LeaveNotice(),
             Up(kQuarterX, kQuarterY, kRight), Move(kThreeQuarterX, kThreeQuarterY)},
            {"KeyPress(43)", "MouseMove(0, 0, 7.5, 7.5)", "MouseMove(0, 0, 11.25, 11.25)"}}),
    CaseName);

// ---- A finger: a tap is a click and no move, a drag moves and is no click -----------------

INSTANTIATE_TEST_SUITE_P(
    Touch, InputPipelineTest,
    testing::Values(
        PipelineCase{"ATapIsAClickAndNoMove",
                     {TouchDown(kCentreX, kCentreY), TouchUp(kCentreX, kCentreY)},
                     {"Click"}},
        PipelineCase{"ADoubleTapIsClickThenDblClick",
                     {TouchDown(kCentreX, kCentreY, 1000), TouchUp(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 1200), TouchUp(kCentreX, kCentreY)},
                     {"Click", "DblClick"}},
        // A finger that is not down is nowhere: it does not hover, before or after a touch.
        PipelineCase{"AFingerThatIsNotDownMakesNoMove",
                     {TouchMove(kCentreX, kCentreY), TouchDown(kQuarterX, kQuarterY),
                      TouchUp(kQuarterX, kQuarterY), TouchMove(kCentreX, kCentreY)},
                     {"Click"}},
        // Within the slop (8 view pixels, compared as a distance) the touch is still a tap, and
        // its lift is where it came down.
        PipelineCase{"TheJitterOfATapIsNoMove",
                     {TouchDown(kCentreX, kCentreY), TouchMove(kCentreX + 8, kCentreY),
                      TouchMove(kCentreX + 5, kCentreY - 6), TouchUp(kCentreX + 5, kCentreY - 6)},
                     {"Click"}},
        PipelineCase{"ADragMovesWithTheLeftButtonHeldAndIsNoClick",
                     {TouchDown(kCentreX, kCentreY), TouchMove(kCentreX + 6, kCentreY + 6),
                      TouchMove(kQuarterX, kQuarterY), TouchUp(kQuarterX, kQuarterY)},
                     {"MouseMove(1, 0, 7.67578125, 7.734375)", "MouseMove(1, 0, 3.75, 3.75)"}},
        PipelineCase{"OnceADragEveryMoveCountsAlsoBackWhereItCameDown",
                     {TouchDown(kCentreX, kCentreY), TouchMove(kCentreX, kCentreY + 9),
                      TouchMove(kCentreX, kCentreY + 10), TouchMove(kCentreX, kCentreY),
                      TouchUp(kCentreX, kCentreY)},
                     {"MouseMove(1, 0, 7.5, 7.8515625)", "MouseMove(1, 0, 7.5, 7.890625)",
                      "MouseMove(1, 0, 7.5, 7.5)"}},
        PipelineCase{
            "AtScaleTwoTheSlopIsInViewPixels",
            {TouchDown(100, 100), TouchMove(116, 100), TouchMove(117, 100), TouchUp(117, 100)},
            {"MouseMove(1, 0, 1.640625, 1.875)"},
            kScaleTwo},
        PipelineCase{"AfterADragTheNextQuickTapIsAClick",
                     {TouchDown(kCentreX, kCentreY, 0), TouchMove(kQuarterX, kQuarterY),
                      TouchUp(kQuarterX, kQuarterY), TouchDown(kCentreX, kCentreY, 100),
                      TouchUp(kCentreX, kCentreY), TouchDown(kCentreX, kCentreY, 200),
                      TouchUp(kCentreX, kCentreY)},
                     {"MouseMove(1, 0, 3.75, 3.75)", "Click", "DblClick"}},
        PipelineCase{"ACancelledTapIsNoClick",
                     {TouchDown(kCentreX, kCentreY), TouchCancel(), TouchUp(kCentreX, kCentreY)},
                     {}},
        PipelineCase{
            "ACancelledDragMovesNoMore",
            {TouchDown(kCentreX, kCentreY), TouchMove(kQuarterX, kQuarterY), TouchCancel(),
             TouchMove(kThreeQuarterX, kThreeQuarterY), TouchUp(kThreeQuarterX, kThreeQuarterY)},
            {"MouseMove(1, 0, 3.75, 3.75)"}},
        // A drag from the view keeps the pointer wherever it goes, as a mouse's does; a touch
        // beside the view is none of its.
        Beside({"ADragFromTheViewOutAndBeside",
                {TouchDown(300, 100), TouchMove(600, 100), TouchUp(600, 100)},
                {"MouseMove(1, 0, 17.51953125, 3.828125)"}}),
        Beside({"ATouchBesideTheViewIsNothing",
                {TouchDown(kBesideX, kBesideY), TouchMove(kCentreX, kCentreY),
                 TouchUp(kCentreX, kCentreY), TouchDown(kBesideX, kBesideY, 100),
                 TouchUp(kBesideX, kBesideY)},
                {}}),
        // The mouse after a finger: the lift said where the pointer is.
        PipelineCase{"AMouseMoveToWhereTheFingerWasLiftedIsNone",
                     {TouchDown(kCentreX, kCentreY), TouchUp(kCentreX, kCentreY),
                      Move(kCentreX, kCentreY), Move(kQuarterX, kQuarterY)},
                     {"Click", "MouseMove(0, 0, 3.75, 3.75)"}}),
    CaseName);

// ---- A finger's double tap: decided as the second tap is lifted ---------------------------

// Two taps at the view's centre, the second `apart` milliseconds after the first and moved by
// (dx, dy) client pixels.
std::vector<WindowEvent> TwoTaps(int apart, int dx = 0, int dy = 0) {
  return {TouchDown(kCentreX, kCentreY, 5000), TouchUp(kCentreX, kCentreY),
          TouchDown(kCentreX + dx, kCentreY + dy, 5000 + apart),
          TouchUp(kCentreX + dx, kCentreY + dy)};
}

INSTANTIATE_TEST_SUITE_P(
    DoubleTap, InputPipelineTest,
    testing::Values(
        PipelineCase{
            "WithinTheTimeAndTheDistanceIsADblClick", TwoTaps(500, 32, -32), {"Click", "DblClick"}},
        PipelineCase{"TooLateIsTwoClicks", TwoTaps(501), {"Click", "Click"}},
        PipelineCase{"TooFarAcrossIsTwoClicks", TwoTaps(100, 33, 0), {"Click", "Click"}},
        PipelineCase{"TooFarDownIsTwoClicks", TwoTaps(100, 0, -33), {"Click", "Click"}},
        // The distance is in view pixels: 64 client pixels at scale 2 are 32.
        PipelineCase{"AtScaleTwoTheDistanceIsInViewPixels",
                     {TouchDown(100, 100, 0), TouchUp(100, 100), TouchDown(164, 164, 300),
                      TouchUp(164, 164), TouchDown(100, 100, 600), TouchUp(100, 100),
                      TouchDown(166, 100, 900), TouchUp(166, 100)},
                     {"Click", "DblClick", "Click", "Click"},
                     kScaleTwo},
        // Nothing is decided while the second finger is down: it may yet be a drag.
        PipelineCase{"TheSecondTouchDownIsNothingYet",
                     {TouchDown(kCentreX, kCentreY, 0), TouchUp(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 100)},
                     {"Click"}},
        // A tap, then at once a finger down to drag: the drag turns the engine, and no
        // double-click comes of it, also when the finger is lifted back where it came down.
        PipelineCase{"ATapThenADragIsAClickThenMoves",
                     {TouchDown(kCentreX, kCentreY, 0), TouchUp(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 100), TouchMove(kCentreX, kCentreY + 20),
                      TouchMove(kCentreX, kCentreY), TouchUp(kCentreX, kCentreY)},
                     {"Click", "MouseMove(1, 0, 7.5, 8.28125)", "MouseMove(1, 0, 7.5, 7.5)"}},
        // The second tap's jitter within the slop keeps it a tap.
        PipelineCase{"TheSecondTapsJitterIsStillADoubleTap",
                     {TouchDown(kCentreX, kCentreY, 0), TouchUp(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 150), TouchMove(kCentreX + 5, kCentreY + 5),
                      TouchUp(kCentreX + 5, kCentreY + 5)},
                     {"Click", "DblClick"}},
        PipelineCase{"AThirdQuickTapStartsAfresh",
                     {TouchDown(kCentreX, kCentreY, 0), TouchUp(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 100), TouchUp(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 200), TouchUp(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 300), TouchUp(kCentreX, kCentreY)},
                     {"Click", "DblClick", "Click", "DblClick"}},
        PipelineCase{"ACancelledTouchBetweenKeepsThemApart",
                     {TouchDown(kCentreX, kCentreY, 0), TouchUp(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 100), TouchCancel(),
                      TouchDown(kCentreX, kCentreY, 200), TouchUp(kCentreX, kCentreY)},
                     {"Click", "Click"}},
        PipelineCase{"AMouseClickBetweenKeepsThemApart",
                     {TouchDown(kCentreX, kCentreY, 0), TouchUp(kCentreX, kCentreY),
                      Down(kCentreX, kCentreY), Up(kCentreX, kCentreY),
                      TouchDown(kCentreX, kCentreY, 200), TouchUp(kCentreX, kCentreY)},
                     {"Click", "Click", "Click"}},
        // A finger between two quick mouse presses: the second press is a first press.
        PipelineCase{
            "ATapBetweenKeepsTheMousesPressesApart",
            {Down(kCentreX, kCentreY, 1), Up(kCentreX, kCentreY), TouchDown(kCentreX, kCentreY, 0),
             TouchUp(kCentreX, kCentreY), Down(kCentreX, kCentreY, 2), Up(kCentreX, kCentreY)},
            {"Click", "Click", "Click"}},
        // A tap beside the view pairs with nothing: the next quick tap on the view is a first.
        Beside({"ATapBesideTheViewIsNoFirstTap",
                {TouchDown(kBesideX, kBesideY, 0), TouchUp(kBesideX, kBesideY),
                 TouchDown(kCentreX, kCentreY, 100), TouchUp(kCentreX, kCentreY),
                 TouchDown(kCentreX, kCentreY, 200), TouchUp(kCentreX, kCentreY)},
                {"Click", "DblClick"}})),
    CaseName);

// ---- Keys, and everything in arrival order -------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Keys, InputPipelineTest,
    testing::Values(
        PipelineCase{"TypedTextIsAKeyPressPerUtf16Unit",
                     {Typed("a+"), Typed("\xF0\x9F\x98\x80")},
                     {"KeyPress(97)", "KeyPress(43)", "KeyPress(-10179)", "KeyPress(-8704)"}},
        PipelineCase{"KeysGoAsTheyCome", {Key(27), Key(13)}, {"KeyPress(27)", "KeyPress(13)"}},
        PipelineCase{"EverythingInArrivalOrder",
                     {Typed("+"), Move(kCentreX, kCentreY), Down(100, 100), Key(9), Up(100, 100),
                      Typed("-"), Down(100, 100, 2)},
                     {"KeyPress(43)", "MouseMove(0, 0, 7.5, 7.5)", "KeyPress(9)", "Click",
                      "KeyPress(45)", "DblClick"}}),
    CaseName);

}  // namespace
}  // namespace radial
