// The Win32 forms run time on a real window (under Wine in the tests): the window's size and
// caption at each scale, the scale read from the environment and answered for another
// density, one pump delivering what the window procedure recorded in order and in view units,
// the keys the system would take for its menu, the stereo views on its menu, the input method
// kept off, the ways the
// program is asked to quit, the window's end, and the view's pixels: the sunken edge in the
// system's colours and the frames exactly, in whole blocks at a scale, and nothing drawn
// taken for a failure.
#include "window/win32/win32_forms.hpp"

#include <gtest/gtest.h>
#include <imm.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "player/form.hpp"
#include "tests/support/recorded_events.hpp"
#include "tests/win32/freed_memory.hpp"
#include "window/errors.hpp"
#include "window/geometry.hpp"
#include "window/scale.hpp"
#include "window/stereo_view.hpp"
#include "window/win32/system_menu.hpp"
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
  // A pixel off the client area (none at all while the window is minimised) is a failure of the
  // test, not a read of nothing.
  Rgb At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      ADD_FAILURE() << "pixel (" << x << ", " << y << ") is off the " << width_ << " x " << height_
                    << " client area";
      return {};
    }
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
  }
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

  // At `scale`, or at the one the environment and the monitor's density ask for.
  void Build(std::optional<int> scale = 1) {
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

// RADIAL_SCALE as the user wrote it: a full-width or an Arabic-Indic digit is no digit, as on
// Linux, though the ANSI code page's best fit makes the full-width two a "2". Set through the
// C run time, which keeps its own copies beside the system's, so that both say it.
struct EnvironmentScaleCase {
  const char* name;
  const wchar_t* radial_scale;
  int scale;
};

class Win32FormsEnvironmentTest : public Win32FormsTest,
                                  public testing::WithParamInterface<EnvironmentScaleCase> {
 protected:
  void TearDown() override { _wputenv_s(L"RADIAL_SCALE", L""); }
};

TEST_P(Win32FormsEnvironmentTest, ScaleIsReadAsTheUserWroteIt) {
  ASSERT_EQ(_wputenv_s(L"RADIAL_SCALE", GetParam().radial_scale), 0);
  Build(std::nullopt);
  EXPECT_EQ(forms_->scale(), GetParam().scale);
}

const EnvironmentScaleCase kEnvironmentScaleCases[] = {
    {"Digit", L"2", 2},
    {"FullWidthDigit", L"\uFF12", 1},
    {"ArabicIndicDigit", L"\u0662", 1},
};

INSTANTIATE_TEST_SUITE_P(Values, Win32FormsEnvironmentTest,
                         testing::ValuesIn(kEnvironmentScaleCases),
                         [](const testing::TestParamInfo<EnvironmentScaleCase>& info) {
                           return std::string(info.param.name);
                         });

// Moving to a monitor of another density: the system asks for the window's size there, and
// the answer is the size the scale rule gives at that density (whole scales, halves down, no
// larger than fits the monitor of 1280 x 1024), frame included; the rectangle the system then
// suggests is taken as it is.
struct DensityCase {
  UINT dpi;
  int scale;
};

class Win32FormsDensityTest : public Win32FormsTest,
                              public testing::WithParamInterface<DensityCase> {};

TEST_P(Win32FormsDensityTest, SizeAnsweredForADensityIsTheOneTheWindowTakes) {
  _wputenv_s(L"RADIAL_SCALE", L"");
  Build(std::nullopt);
  const UINT dpi = GetParam().dpi;
  RECT frame{0, 0, 0, 0};
  ASSERT_TRUE(AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi));
  // What the system proposes unanswered: the window now, grown with the density.
  RECT now{};
  GetWindowRect(window(), &now);
  SIZE size{MulDiv(now.right - now.left, static_cast<int>(dpi), kDesignedDpi),
            MulDiv(now.bottom - now.top, static_cast<int>(dpi), kDesignedDpi)};
  EXPECT_TRUE(SendMessageW(window(), WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size)));
  EXPECT_EQ(size.cx, kClientWidth * GetParam().scale + frame.right - frame.left);
  EXPECT_EQ(size.cy, kClientHeight * GetParam().scale + frame.bottom - frame.top);

  RECT suggested{40, 30, 40 + size.cx, 30 + size.cy};
  SendMessageW(window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(forms_->scale(), GetParam().scale);
  RECT taken{};
  GetWindowRect(window(), &taken);
  EXPECT_EQ(taken.left, suggested.left);
  EXPECT_EQ(taken.top, suggested.top);
  EXPECT_EQ(taken.right - taken.left, size.cx);
  EXPECT_EQ(taken.bottom - taken.top, size.cy);
}

INSTANTIATE_TEST_SUITE_P(Densities, Win32FormsDensityTest,
                         testing::Values(DensityCase{96, 1}, DensityCase{144, 1},
                                         DensityCase{192, 2}, DensityCase{288, 2}),
                         [](const testing::TestParamInfo<DensityCase>& info) {
                           return std::to_string(info.param.dpi) + "dpi";
                         });

// A CJK input method would turn "+" into the full-width one and keep Escape for its own
// composition: the window takes its keys without one.
TEST_F(Win32FormsTest, WindowHasNoInputMethod) {
  Build();
  HIMC context = ImmGetContext(window());
  if (context != nullptr) ImmReleaseContext(window(), context);
  EXPECT_EQ(context, nullptr);
}

// Windows takes the capture back from a window that goes, with WM_CAPTURECHANGED to it, while
// DestroyWindow runs; Wine 8 does not, so this does it as the window gets WM_DESTROY.
class CaptureTakenBackAtDestroy {
 public:
  CaptureTakenBackAtDestroy()
      : hook_(SetWindowsHookExW(WH_CALLWNDPROC, &CaptureTakenBackAtDestroy::Seen, nullptr,
                                GetCurrentThreadId())) {
    taken_back_ = 0;
  }
  ~CaptureTakenBackAtDestroy() { UnhookWindowsHookEx(hook_); }
  CaptureTakenBackAtDestroy(const CaptureTakenBackAtDestroy&) = delete;
  CaptureTakenBackAtDestroy& operator=(const CaptureTakenBackAtDestroy&) = delete;
  int taken_back() const { return taken_back_; }

 private:
  static LRESULT CALLBACK Seen(int code, WPARAM wparam, LPARAM lparam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && message->message == WM_DESTROY && GetCapture() == message->hwnd) {
      ++taken_back_;
      ReleaseCapture();
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static inline int taken_back_ = 0;
  HHOOK hook_;
};

// The form destroyed with the capture held, as the double-click that quits leaves it: what
// the window gets as it goes finds nothing of the form freed to write to.
TEST_F(Win32FormsTest, DestroyedWithTheCaptureHeldWritesToNothingFreed) {
  Build();
  PostMessageW(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  forms_->DoEvents();
  ASSERT_EQ(GetCapture(), window());
  const CaptureTakenBackAtDestroy capture;
  const FreedMemoryWatch watch;
  forms_.reset();
  ASSERT_EQ(capture.taken_back(), 1);
  EXPECT_GT(watch.blocks_freed(), 0u);
  EXPECT_EQ(watch.bytes_written_after_free(), 0u);
}

// Between pumps the picture set is drawn at once where the refresh has had no present, and no
// message is handled on the way.
TEST_F(Win32FormsTest, ShowPictureIfDueDrawsThePictureSetAndHandlesNoMessage) {
  Build();
  forms_->SetPicture(&forms_->ImagePicture(6));
  PostMessageW(window(), WM_CHAR, '+', 1);
  // The pause clock is the steady clock (SteadyPauseClock).
  const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch(); };
  const auto refresh = NextRefresh(now(), forms_->RefreshInterval());
  while (now() < refresh) Sleep(1);
  forms_->ShowPictureIfDue();
  EXPECT_TRUE(ClientPixels(window()).At(2, 2) == PatternColour(5, 0, 0));
  EXPECT_TRUE(events_.calls.empty());
  forms_->DoEvents();
  EXPECT_EQ(events_.calls, std::vector<std::string>{"KeyPress(43)"});
}

// A picture that lands nowhere (the window minimised) draws no line, and that is no failure.
TEST_F(Win32FormsTest, PictureDrawnIntoAMinimisedWindowIsNoFailure) {
  Build();
  ShowWindow(window(), SW_MINIMIZE);
  forms_->DoEvents();
  forms_->SetPicture(&forms_->ImagePicture(3));
  EXPECT_NO_THROW(forms_->DoEvents());
  forms_->SetPicture(&forms_->ImagePicture(4));
  EXPECT_NO_THROW(forms_->DoEvents());
  // Wine restores the window through the X window manager, so its client area comes back a
  // while after ShowWindow returns; a window manager still taking the window in when it was
  // minimised can drop the request, so it is made again now and then until the window is back.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto ask_again = std::chrono::steady_clock::now();
  RECT client{};
  do {
    if (std::chrono::steady_clock::now() >= ask_again) {
      ShowWindow(window(), SW_RESTORE);
      ask_again += std::chrono::seconds(3);
    }
    forms_->DoEvents();
    GetClientRect(window(), &client);
  } while ((IsIconic(window()) || client.right == 0) && std::chrono::steady_clock::now() < limit);
  forms_->DoEvents();
  EXPECT_TRUE(ClientPixels(window()).At(2, 2) == PatternColour(3, 0, 0));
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
    // Shift held changes nothing: the view's procedure does not read the shift state.
    {"MovesInViewUnits",
     1,
     {{WM_MOUSEMOVE, 0, Position(2, 2)}, {WM_MOUSEMOVE, MK_SHIFT, Position(258, 194)}},
     {"MouseMove(0, 0, 0, 0)", "MouseMove(0, 0, 7.5, 7.5)"}},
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

// ---- The system's menu: only a key that names it opens it ---------------------------------

// Counts the menu keys (SC_KEYMENU) that reach the system's own handling of system commands,
// where Windows enters its menu loop, and stops them there: DefWindowProc asks the CBT hook
// first. Wine's X11 driver drops a lone Alt's SC_KEYMENU for a framed window by itself, so the
// loop it would enter is not what the test can watch.
class SystemMenuKeys {
 public:
  SystemMenuKeys()
      : hook_(SetWindowsHookExW(WH_CBT, &SystemMenuKeys::Seen, nullptr, GetCurrentThreadId())) {
    handled_ = 0;
  }
  ~SystemMenuKeys() { UnhookWindowsHookEx(hook_); }
  SystemMenuKeys(const SystemMenuKeys&) = delete;
  SystemMenuKeys& operator=(const SystemMenuKeys&) = delete;
  int handled() const { return handled_; }

 private:
  static LRESULT CALLBACK Seen(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_SYSCOMMAND && (wparam & 0xFFF0) == SC_KEYMENU) {
      ++handled_;
      return 1;  // no menu loop in the test
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static inline int handled_ = 0;
  HHOOK hook_;
};

struct MenuKeyCase {
  const char* name;
  LPARAM key;  // SC_KEYMENU's character: none for a lone Alt or F10
  int system_menu_keys;
};

class Win32FormsMenuKeyTest : public Win32FormsTest,
                              public testing::WithParamInterface<MenuKeyCase> {};

TEST_P(Win32FormsMenuKeyTest, OnlyAKeyThatNamesTheMenuReachesTheSystemsMenu) {
  Build();
  const SystemMenuKeys menu_keys;
  PostMessageW(window(), WM_SYSCOMMAND, SC_KEYMENU, GetParam().key);
  PostMessageW(window(), WM_CHAR, '+', 1);
  forms_->DoEvents();
  EXPECT_EQ(menu_keys.handled(), GetParam().system_menu_keys);
  EXPECT_EQ(events_.calls, std::vector<std::string>{"KeyPress(43)"});
}

const MenuKeyCase kMenuKeyCases[] = {
    {"LoneAltOrF10", 0, 0},
    {"AltSpace", ' ', 1},
};

INSTANTIATE_TEST_SUITE_P(Keys, Win32FormsMenuKeyTest, testing::ValuesIn(kMenuKeyCases),
                         [](const testing::TestParamInfo<MenuKeyCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- The stereo views on the system menu ----------------------------------------------------

// The label each view's item carries, and whether it bears the radio mark.
struct ViewItem {
  std::wstring label;
  bool marked;
};
ViewItem ItemOf(HWND window, StereoView view) {
  HMENU menu = GetSystemMenu(window, FALSE);
  wchar_t label[64] = {};
  GetMenuStringW(menu, ViewCommand(view), label, 64, MF_BYCOMMAND);
  return {label, (GetMenuState(menu, ViewCommand(view), MF_BYCOMMAND) & MF_CHECKED) != 0};
}

// Picture pixel (x, y) of the view as the screen has it.
Rgb PicturePixel(HWND window, int x, int y) {
  return ClientPixels(window).At(kInnerLeft + x, kInnerTop + y);
}

TEST_F(Win32FormsTest, TheSystemMenuOffersTheViewsAndChoosingOneShowsItAtOnce) {
  Build();
  constexpr int kShown = 4;
  forms_->SetPicture(&forms_->ImagePicture(kShown + 1));
  forms_->DoEvents();
  for (const StereoView view : kStereoViews) {
    const ViewItem item = ItemOf(window(), view);
    EXPECT_EQ(item.label, Widened(StereoViewLabel(view)));
    EXPECT_EQ(item.marked, view == StereoView::kCrossEyed) << StereoViewName(view);
  }
  EXPECT_TRUE(PicturePixel(window(), 0, 0) == PatternColour(kShown, 0, 0));

  // Chosen while the animation stands: the same frame, its halves swapped, with no new picture
  // set.
  PostMessageW(window(), WM_SYSCOMMAND, ViewCommand(StereoView::kParallel), 0);
  forms_->DoEvents();
  EXPECT_TRUE(PicturePixel(window(), 0, 0) == PatternColour(kShown, kFrameWidth / 2, 0));
  EXPECT_TRUE(PicturePixel(window(), kFrameWidth / 2, 10) == PatternColour(kShown, 0, 10));
  EXPECT_TRUE(ItemOf(window(), StereoView::kParallel).marked);
  EXPECT_FALSE(ItemOf(window(), StereoView::kCrossEyed).marked);
  EXPECT_TRUE(events_.calls.empty()) << "a choice on the menu is no event of the view's";

  // Back to the view it started in: the frames as decoded.
  PostMessageW(window(), WM_SYSCOMMAND, ViewCommand(StereoView::kCrossEyed), 0);
  forms_->DoEvents();
  EXPECT_TRUE(PicturePixel(window(), 0, 0) == PatternColour(kShown, 0, 0));
  EXPECT_TRUE(ItemOf(window(), StereoView::kCrossEyed).marked);
}

TEST_F(Win32FormsTest, RadialViewChoosesTheFirstView) {
  _putenv("RADIAL_VIEW=flat");
  Build();
  _putenv("RADIAL_VIEW=");
  constexpr int kShown = 7;
  forms_->SetPicture(&forms_->ImagePicture(kShown + 1));
  forms_->DoEvents();
  // The left eye's view (the right half) in the middle, from column 128.
  EXPECT_TRUE(PicturePixel(window(), 128, 50) == PatternColour(kShown, kFrameWidth / 2, 50));
  EXPECT_TRUE(PicturePixel(window(), 300, 50) == PatternColour(kShown, 300 + 128, 50));
  EXPECT_TRUE(ItemOf(window(), StereoView::kFlat).marked);
  EXPECT_FALSE(ItemOf(window(), StereoView::kCrossEyed).marked);
}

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
    // Asked, the program lets the session end and goes on until it does: the ending may
    // still be called off.
    {"SessionAsksToEnd",
     [](HWND window, RecordedEvents&) {
       EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE) << "the session may end";
     },
     false,
     {"KeyPress(43)"}},
    {"SessionEnds",
     [](HWND window, RecordedEvents&) {
       SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
       SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
     },
     true,
     {}},
    {"SessionEndingCalledOff",
     [](HWND window, RecordedEvents&) {
       SendMessageW(window, WM_QUERYENDSESSION, 0, 0);
       SendMessageW(window, WM_ENDSESSION, FALSE, 0);
     },
     false,
     {"KeyPress(43)"}},
    // Forced: no end of the session will be called off, and none may be announced.
    {"SessionMustEnd",
     [](HWND window, RecordedEvents&) {
       EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL), TRUE);
     },
     true,
     {}},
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
