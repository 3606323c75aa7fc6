// The Win32 forms run time on a real window (under Wine in the tests): the window's size and
// caption at each scale, one pump delivering what the window procedure recorded in order and
// in view units, the ways the program is asked to quit, and the view's pixels: the sunken
// edge in the system's colours and the frames exactly, in whole blocks at a scale.
#include "window/win32/win32_forms.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/recorded_events.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"
#include "window/win32/text.hpp"

namespace radial {
namespace {

// Every pixel of every test frame is different: red and green carry x and y modulo 256, blue
// the rest of x and y and the frame. Blue stays below 64, so no frame pixel has an edge colour.
Rgb PatternColour(int frame, int x, int y) {
  return {static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(y & 0xFF),
          static_cast<std::uint8_t>(0x10 + (x >> 8) + ((y >> 8) << 1) + 4 * frame)};
}

FramePixels PatternPixels() {
  FramePixels pixels = FramePixels::Allocate(PixelLayout::kBgrx);
  for (int frame = 0; frame < kFrameCount; ++frame) {
    unsigned char* bytes = pixels.Frame(frame);
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const Rgb colour = PatternColour(frame, x, y);
        unsigned char* pixel = bytes + y * FramePixels::kPitch + x * 4;
        pixel[0] = colour.b;
        pixel[1] = colour.g;
        pixel[2] = colour.r;
        pixel[3] = 0;
      }
    }
  }
  return pixels;
}

Rgb FromColorRef(COLORREF colour) {
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// The client area's pixels as the screen has them, read back through the window's DC.
class ClientPixels {
 public:
  explicit ClientPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC window_dc = GetDC(window);
    HDC memory_dc = CreateCompatibleDC(window_dc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ original = SelectObject(memory_dc, bitmap);
    BitBlt(memory_dc, 0, 0, width_, height_, window_dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* bytes = static_cast<const unsigned char*>(bits);
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      pixels_[i] = {bytes[i * 4 + 2], bytes[i * 4 + 1], bytes[i * 4]};
    }
    SelectObject(memory_dc, original);
    DeleteObject(bitmap);
    DeleteDC(memory_dc);
    ReleaseDC(window, window_dc);
  }
  Rgb At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // The colour of the scale x scale block of view pixel (x, y), or nullopt when the block
  // holds more than one colour.
  std::optional<Rgb> Block(int x, int y, int scale) const {
    const Rgb first = At(x * scale, y * scale);
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) {
        if (!(At(x * scale + dx, y * scale + dy) == first)) return std::nullopt;
      }
    }
    return first;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

class Win32FormsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A failing case must not wait for a click on a message box.
    _putenv("RADIAL_NO_MESSAGE_BOX=1");
  }

  void Build(int scale = 1) {
    // The pointer off the window, which shows in the screen's middle: the moves it makes
    // over the window would be events of their own.
    SetCursorPos(0, 0);
    forms_.emplace([] { return PatternPixels(); }, scale);
    events_.forms = &*forms_;
    forms_->Attach(events_);
    Drain();
  }

  // Pumps what showing the window brought, and forgets what it delivered.
  void Drain() {
    forms_->DoEvents();
    events_.calls.clear();
  }

  HWND window() const { return forms_->window(); }

  RecordedEvents events_;
  std::optional<Win32Forms> forms_;
};

// ---- The window ---------------------------------------------------------------------------

class Win32FormsScaleTest : public Win32FormsTest, public testing::WithParamInterface<int> {};

TEST_P(Win32FormsScaleTest, ClientAreaIsTheDesignedSizeTimesTheScaleAndFixed) {
  Build(GetParam());
  RECT client{};
  ASSERT_TRUE(GetClientRect(window(), &client));
  EXPECT_EQ(client.right, kClientWidth * GetParam());
  EXPECT_EQ(client.bottom, kClientHeight * GetParam());
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window(), GWL_STYLE));
  EXPECT_EQ(style & WS_THICKFRAME, 0u) << "no sizing border";
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u) << "no maximise box";
  EXPECT_NE(style & WS_SYSMENU, 0u) << "the close box";
  wchar_t caption[256] = {};
  GetWindowTextW(window(), caption, 256);
  EXPECT_EQ(std::wstring(caption), Widened(kCaption));
}

// The view's sunken edge as DrawEdge draws it in the system's colours, and the picture from
// the inner area's top-left corner, every view pixel one block of scale x scale.
TEST_P(Win32FormsScaleTest, ViewShowsTheEdgeAndThePictureInWholeBlocks) {
  const int scale = GetParam();
  Build(scale);
  constexpr int kShown = 4;
  forms_->SetPicture(&forms_->ImagePicture(kShown + 1));
  forms_->DoEvents();
  const ClientPixels pixels(window());

  const Rgb shadow = FromColorRef(GetSysColor(COLOR_3DSHADOW));
  const Rgb highlight = FromColorRef(GetSysColor(COLOR_3DHILIGHT));
  const Rgb dark_shadow = FromColorRef(GetSysColor(COLOR_3DDKSHADOW));
  const Rgb light = FromColorRef(GetSysColor(COLOR_3DLIGHT));
  struct ViewPixel {
    const char* where;
    int x;
    int y;
    Rgb colour;
  };
  const ViewPixel expected[] = {
      {"outer top", 200, 0, shadow},
      {"inner top", 200, 1, dark_shadow},
      {"outer left", 0, 200, shadow},
      {"inner left", 1, 200, dark_shadow},
      {"outer right", 511, 200, highlight},
      {"inner right", 510, 200, light},
      {"outer left, last client row", 0, 383, shadow},
      {"inner right, last client row", 510, 383, light},
      {"top-left corner", 0, 0, shadow},
      {"top-right corner", 511, 0, highlight},
      {"inner top-right corner", 510, 1, light},
      {"picture's first pixel", 2, 2, PatternColour(kShown, 0, 0)},
      {"picture's pixel in the middle", 300, 200, PatternColour(kShown, 298, 198)},
      {"picture's last pixel left of the edge", 509, 383, PatternColour(kShown, 507, 381)},
  };
  for (const ViewPixel& pixel : expected) {
    const std::optional<Rgb> block = pixels.Block(pixel.x, pixel.y, scale);
    ASSERT_TRUE(block.has_value()) << pixel.where << ": not one colour";
    EXPECT_TRUE(*block == pixel.colour) << pixel.where << ": (" << int{block->r} << ", "
                                        << int{block->g} << ", " << int{block->b} << ")";
  }
  // Every picture pixel of one row, exactly.
  for (int x = 2; x < 510; ++x) {
    const std::optional<Rgb> block = pixels.Block(x, 100, scale);
    ASSERT_TRUE(block.has_value() && *block == PatternColour(kShown, x - 2, 98)) << "x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, Win32FormsScaleTest, testing::Values(1, 2));

// The edge follows the system's colours when the user changes them.
TEST_F(Win32FormsTest, EdgeTakesTheSystemsColoursWhenTheyChange) {
  Build();
  const int elements[] = {COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT};
  COLORREF before[4];
  for (int i = 0; i < 4; ++i) before[i] = GetSysColor(elements[i]);
  const COLORREF changed[] = {RGB(10, 20, 30), RGB(250, 240, 230), RGB(1, 2, 3), RGB(99, 98, 97)};
  ASSERT_TRUE(SetSysColors(4, elements, changed));
  forms_->DoEvents();
  forms_->DoEvents();
  const ClientPixels pixels(window());
  SetSysColors(4, elements, before);
  EXPECT_TRUE(pixels.At(200, 0) == FromColorRef(changed[0]));
  EXPECT_TRUE(pixels.At(511, 200) == FromColorRef(changed[1]));
  EXPECT_TRUE(pixels.At(200, 1) == FromColorRef(changed[2]));
  EXPECT_TRUE(pixels.At(510, 200) == FromColorRef(changed[3]));
}

TEST_F(Win32FormsTest, FrameHoldersOutsideOneToTwelveRaiseRunTimeErrors) {
  Build();
  EXPECT_EQ(forms_->ImagePicture(12).Width(), kFrameWidth);
  EXPECT_THROW(forms_->ImagePicture(0), RunTimeError);
  EXPECT_THROW(forms_->ImagePicture(13), RunTimeError);
}

// ---- One pump: the records, in order, to the event procedures ------------------------------

constexpr LPARAM Position(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}

struct Message {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

struct EventCase {
  const char* name;
  int scale;
  std::vector<Message> messages;  // posted in order, then one DoEvents
  std::vector<std::string> calls;
};

class Win32FormsEventTest : public Win32FormsTest, public testing::WithParamInterface<EventCase> {};

// What the window's messages become: the rules they then go through are the input pipeline's,
// tested from its own table on Linux (tests/window/input_pipeline_test.cpp).
TEST_P(Win32FormsEventTest, OnePumpDeliversEveryEventInOrder) {
  Build(GetParam().scale);
  for (const Message& message : GetParam().messages) {
    ASSERT_TRUE(PostMessageW(window(), message.message, message.wparam, message.lparam));
  }
  forms_->DoEvents();
  EXPECT_EQ(events_.calls, GetParam().calls);
  ReleaseCapture();
}

const EventCase kEventCases[] = {
    {"KeysInOrder",
     1,
     {{WM_CHAR, '+', 1}, {WM_CHAR, 27, 1}, {WM_CHAR, '*', 2}},
     {"KeyPress(43)", "KeyPress(27)", "KeyPress(42)", "KeyPress(42)"}},
    {"MovesInViewUnits",
     1,
     {{WM_MOUSEMOVE, 0, Position(2, 2)}, {WM_MOUSEMOVE, MK_SHIFT, Position(258, 194)}},
     {"MouseMove(0, 0, 0, 0)", "MouseMove(0, 1, 7.5, 7.5)"}},
    {"ClickThenDoubleClick",
     1,
     {{WM_LBUTTONDOWN, MK_LBUTTON, Position(100, 100)},
      {WM_LBUTTONUP, 0, Position(100, 100)},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, Position(100, 100)},
      {WM_LBUTTONUP, 0, Position(100, 100)}},
     {"Click", "DblClick"}},
    // Windows sends a move where the pointer already is when a click's release gives up the
    // capture (and on activation, after SetWindowPos, ...): it is no move.
    {"MoveWhereTheClickWasIsNone",
     1,
     {{WM_MOUSEMOVE, 0, Position(100, 100)},
      {WM_LBUTTONDOWN, MK_LBUTTON, Position(100, 100)},
      {WM_LBUTTONUP, 0, Position(100, 100)},
      {WM_MOUSEMOVE, 0, Position(100, 100)}},
     {"MouseMove(0, 0, 2.87109375, 3.828125)", "Click"}},
    {"CaptureTakenAwayEndsTheViewsMoves",
     1,
     {{WM_LBUTTONDOWN, MK_LBUTTON, Position(10, 10)},
      {WM_CAPTURECHANGED, 0, 0},
      {WM_MOUSEMOVE, MK_LBUTTON, Position(-8, 5)}},
     {}},
    // At scale 2 a client pixel counts as the view pixel it lies in.
    {"MovesAtScaleTwo",
     2,
     {{WM_MOUSEMOVE, 0, Position(5, 5)}, {WM_MOUSEMOVE, 0, Position(517, 389)}},
     {"MouseMove(0, 0, 0, 0)", "MouseMove(0, 0, 7.5, 7.5)"}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, Win32FormsEventTest, testing::ValuesIn(kEventCases),
                         [](const testing::TestParamInfo<EventCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- The ways to quit: each ends the program through DoEvents; what was queued after the
// request never reaches an event procedure ------------------------------------------------

struct QuitCase {
  const char* name;
  void (*ask)(HWND window, RecordedEvents& events);
  bool quits;
  std::vector<std::string> calls;  // the event procedures run before the end
};

const QuitCase kQuitCases[] = {
    {"CloseMessage",
     [](HWND window, RecordedEvents&) { PostMessageW(window, WM_CLOSE, 0, 0); },
     true,
     {}},
    // The close box and Alt+F4 reach the window as the system menu's Close.
    {"CloseBoxOrAltF4",
     [](HWND window, RecordedEvents&) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); },
     true,
     {}},
    {"SessionAsksToEnd",
     [](HWND window, RecordedEvents&) {
       EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE) << "the session may end";
     },
     true,
     {}},
    {"SessionEnds",
     [](HWND window, RecordedEvents&) { SendMessageW(window, WM_ENDSESSION, TRUE, 0); },
     true,
     {}},
    {"SessionEndingCalledOff",
     [](HWND window, RecordedEvents&) { SendMessageW(window, WM_ENDSESSION, FALSE, 0); },
     false,
     {"KeyPress(43)"}},
    // The system hands WM_QUIT over only once the queue is otherwise empty.
    {"QuitMessage", [](HWND, RecordedEvents&) { PostQuitMessage(0); }, true, {"KeyPress(43)"}},
    {"EndInAnEventProcedure",
     [](HWND window, RecordedEvents& events) {
       events.end_on_key = true;
       PostMessageW(window, WM_CHAR, 27, 1);
     },
     true,
     {"KeyPress(27)"}},
};

class Win32FormsQuitTest : public Win32FormsTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(Win32FormsQuitTest, EndsThroughDoEventsAndNothingAfter) {
  Build();
  GetParam().ask(window(), events_);
  PostMessageW(window(), WM_CHAR, '+', 1);
  if (GetParam().quits) {
    EXPECT_THROW(forms_->DoEvents(), ProgramEnded);
    // The window is still whole: the exception left no frame of the system's half done.
    EXPECT_TRUE(IsWindow(window()));
  } else {
    forms_->DoEvents();
  }
  EXPECT_EQ(events_.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Ways, Win32FormsQuitTest, testing::ValuesIn(kQuitCases),
                         [](const testing::TestParamInfo<QuitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace radial
