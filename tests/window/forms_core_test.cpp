// The forms core every layer stands on, under a layer of plain records: the close request
// answered as Escape is, what the window is told and what is then drawn, the frame holders'
// checks, and a picture from elsewhere.
#include "window/forms_core.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/recorded_events.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"

namespace radial {
namespace {

// The layer's holders carry this type, and Present asks PictureToShow for it.
class TestPicture final : public IPictureDisp {
 public:
  int Width() const override { return kFrameWidth; }
  int Height() const override { return kFrameHeight; }
  bool empty() const { return false; }
};

// It is the same size as a frame, but no holder gives it out, so presenting it is expected to
// raise "the view's picture was not made by this window".
class ForeignPicture final : public IPictureDisp {
 public:
  int Width() const override { return kFrameWidth; }
  int Height() const override { return kFrameHeight; }
};

// A layer whose platform is a log: what the core asks of it, in order. Holder Image5 carries
// no picture.
class LoggingLayer final : public FormsCore {
 public:
  // HolderPicture returns nullptr for this number, so ImagePicture(5) is expected to raise "frame
  // holder Image5 carries no picture".
  static constexpr int kEmptyHolder = 5;

  // Recorded events are dispatched before presenting, so a Shown or Resized told in the same pump
  // is drawn in that pump.
  void DoEvents() override {
    DispatchRecorded();
    Present();
  }
  void Cls() override { log.push_back("Cls"); }
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override { throw RunTimeError(what); }

  // The event is only recorded; nothing reaches the view until the next DoEvents dispatches it.
  void Arrives(const WindowEvent& event) { Record(event); }

  std::vector<std::string> log;

 private:
  // Holders count from 1, so holder n is pictures_[n - 1].
  const IPictureDisp* HolderPicture(int number) override {
    if (number == kEmptyHolder) return nullptr;
    return &pictures_[static_cast<std::size_t>(number - 1)];
  }
  // Damage wins over a changed picture, so at most one present entry is logged per pump.
  // Presented() runs either way, and afterwards setting the same picture again logs nothing.
  void Present() override {
    if (damaged()) {
      log.push_back("present the whole window");
    } else if (PictureChanged()) {
      PictureToShow<TestPicture>();
      log.push_back("present the picture");
    }
    Presented();
  }
  void Resized() override { log.push_back("fit the view"); }
  void Attached() override { log.push_back("attached"); }

  // One TestPicture for each frame holder.
  std::array<TestPicture, kFrameCount> pictures_{};
};

WindowEvent Of(WindowEvent::Kind kind) {
  WindowEvent event;
  event.kind = kind;
  return event;
}

WindowEvent Typed(const char* utf8) {
  WindowEvent event = Of(WindowEvent::Kind::kTyped);
  event.SetTyped(utf8);
  return event;
}

class FormsCoreTest : public testing::Test {
 protected:
  // Attaching and pumping once uses up the first whole-window present, and clearing the log leaves
  // each test only what it causes.
  void SetUp() override {
    layer_.Attach(view_);
    layer_.DoEvents();  // the first present draws the whole window
    layer_.log.clear();
  }

  LoggingLayer layer_;
  RecordedEvents view_;
};

TEST(FormsCore, TheLayerStartsWhatItNeedsOnceAttached) {
  LoggingLayer layer;
  RecordedEvents view;
  EXPECT_TRUE(layer.log.empty());
  layer.Attach(view);
  // Attach logs "attached" once, and nothing is logged before it.
  EXPECT_THAT(layer.log, testing::ElementsAre("attached"));
}

// Closing the window is answered as Escape is: the form's surface cleared, then the end, and
// nothing recorded after it reaches an event procedure.
TEST_F(FormsCoreTest, CloseAskedClearsThenEndsAndNothingAfterRuns) {
  layer_.Arrives(Typed("+"));
  layer_.Arrives(Of(WindowEvent::Kind::kCloseAsked));
  layer_.Arrives(Typed("-"));
  EXPECT_THROW(layer_.DoEvents(), ProgramEnded);
  // Only the "+" before the close request reached the view, as KeyPress(43). The "-" recorded
  // after it never did, and Cls was logged before ProgramEnded was thrown.
  EXPECT_THAT(view_.calls, testing::ElementsAre("KeyPress(43)"));
  EXPECT_THAT(layer_.log, testing::ElementsAre("Cls"));
}

struct WindowToldCase {
  const char* name;
  std::vector<WindowEvent::Kind> told;
  std::vector<std::string> log;
};

// gtest prints the case by its name.
void PrintTo(const WindowToldCase& told_case, std::ostream* out) { *out << told_case.name; }

class FormsCoreWindowToldTest : public FormsCoreTest,
                                public testing::WithParamInterface<WindowToldCase> {};

TEST_P(FormsCoreWindowToldTest, DrawsWhatItMust) {
  for (const WindowEvent::Kind kind : GetParam().told) layer_.Arrives(Of(kind));
  layer_.DoEvents();
  EXPECT_EQ(layer_.log, GetParam().log);
  // Window events alone never call the view's event procedures.
  EXPECT_TRUE(view_.calls.empty());
}

// Shown draws the whole window. Resized first fits the view and then draws it whole. Hidden, Other
// and LeaveNotice draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormsCoreWindowToldTest,
    testing::Values(WindowToldCase{"NothingToldNothingDrawn", {}, {}},
                    WindowToldCase{"ShownDrawsTheWholeWindow",
                                   {WindowEvent::Kind::kShown},
                                   {"present the whole window"}},
                    WindowToldCase{"ResizedFitsTheViewThenDrawsItWhole",
                                   {WindowEvent::Kind::kResized},
                                   {"fit the view", "present the whole window"}},
                    WindowToldCase{"HiddenOrOtherDrawNothing",
                                   {WindowEvent::Kind::kHidden, WindowEvent::Kind::kOther,
                                    WindowEvent::Kind::kLeaveNotice},
                                   {}}),
    [](const testing::TestParamInfo<WindowToldCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(FormsCoreTest, APictureSetIsPresentedOnceAtTheNextPump) {
  // Setting a picture draws nothing by itself; the next pump presents it once, and setting it
  // again unchanged presents nothing more.
  layer_.SetPicture(&layer_.ImagePicture(3));
  EXPECT_TRUE(layer_.log.empty());
  layer_.DoEvents();
  layer_.SetPicture(&layer_.ImagePicture(3));
  layer_.DoEvents();
  EXPECT_THAT(layer_.log, testing::ElementsAre("present the picture"));
}

struct HolderCase {
  int number;
  const char* what;  // the run-time error's text; empty: the holder's picture
};

class FormsCoreHolderTest : public FormsCoreTest, public testing::WithParamInterface<HolderCase> {};

TEST_P(FormsCoreHolderTest, HoldersOneToTwelveCarryTheirPictures) {
  // An empty text means the number is valid, and the same picture object is returned on each call.
  if (*GetParam().what == '\0') {
    const IPictureDisp& picture = layer_.ImagePicture(GetParam().number);
    EXPECT_EQ(&picture, &layer_.ImagePicture(GetParam().number));
    return;
  }
  try {
    layer_.ImagePicture(GetParam().number);
    ADD_FAILURE() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_STREQ(error.what(), GetParam().what);
  }
}

// Holders 1 and 12 are valid. 0 and 13 are outside the range, and 5 carries no picture.
INSTANTIATE_TEST_SUITE_P(Numbers, FormsCoreHolderTest,
                         testing::Values(HolderCase{1, ""}, HolderCase{12, ""},
                                         HolderCase{0, "there is no frame holder Image0"},
                                         HolderCase{13, "there is no frame holder Image13"},
                                         HolderCase{LoggingLayer::kEmptyHolder,
                                                    "frame holder Image5 carries no picture"}));

TEST_F(FormsCoreTest, APictureNoHolderGaveRaisesARunTimeError) {
  // A static picture outlives every use the layer makes of the pointer.
  static const ForeignPicture foreign;
  layer_.SetPicture(&foreign);
  try {
    // The error is expected from the pump's present, not from SetPicture.
    layer_.DoEvents();
    ADD_FAILURE() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_STREQ(error.what(), "the view's picture was not made by this window");
  }
}

}  // namespace
}  // namespace radial
