// The Win32 forms run time: the window class and window, the window procedure that records
// and paints, the PeekMessage pump that runs the event procedures, and the drawing of the
// view (DrawEdge's sunken edge on the button face, the frames by SetDIBitsToDevice, or
// StretchDIBits in whole blocks at a scale).
#include "window/win32/win32_forms.hpp"

#include <imm.h>
#include <windowsx.h>

#include <cassert>
#include <string>
#include <utility>

#include "window/errors.hpp"
#include "window/geometry.hpp"
#include "window/scale.hpp"
#include "window/startup_trace.hpp"
#include "window/win32/report.hpp"
#include "window/win32/system_menu.hpp"
#include "window/win32/text.hpp"

namespace radial {
namespace {

constexpr wchar_t kClassName[] = L"radial";

// The buttons as the view's button state counts them.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

// The buttons a pointer message's wparam says are down, after the message.
int HeldButtons(WPARAM wparam) {
  const auto flags = static_cast<unsigned>(wparam);
  return ((flags & MK_LBUTTON) ? kLeftButton : 0) | ((flags & MK_RBUTTON) ? kRightButton : 0) |
         ((flags & MK_MBUTTON) ? kMiddleButton : 0);
}

// The button a press message is of.
int PressedButton(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return kLeftButton;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return kRightButton;
    default:
      return kMiddleButton;
  }
}
// Records a pump can take before its buffer grows: far beyond what arrives in one tick.
constexpr std::size_t kRecordedReserve = 256;

std::string Win32Failure(const char* call) {
  return std::string(call) + " failed (error " + std::to_string(GetLastError()) + ")";
}

HICON ProgramIcon(HINSTANCE instance, int size_metric) {
  const int size = GetSystemMetrics(size_metric);
  // A program built without the resource (the tests) gets the system's default icon.
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, size,
                                       size, LR_DEFAULTCOLOR));
}

// The client rectangle as the window's outer rectangle at `dpi`, for the window's style.
RECT OuterRect(int client_width, int client_height, UINT dpi) {
  RECT rect{0, 0, client_width, client_height};
  AdjustWindowRectExForDpi(&rect, kWindowStyle, FALSE, kWindowExStyle, dpi);
  return rect;
}

// The view's inner area in client pixels: the picture's place, clipped to it.
RECT InnerArea(int scale) {
  return {kInnerLeft * scale, kInnerTop * scale, (kInnerLeft + kInnerWidth) * scale,
          (kInnerTop + kInnerHeight) * scale};
}

// SetDIBitsToDevice and StretchDIBits give 0 both when they fail and when no line lands: the
// window minimised, or the target clipped away whole. Only a 0 where the DC's visible part
// meets the target is a failure.
bool DrawnOrNothingToDraw(int lines, HDC dc, const RECT& target) {
  if (lines != 0) return true;
  RECT visible{};
  RECT meeting{};
  const int region = GetClipBox(dc, &visible);
  return region == NULLREGION ||
         (region != ERROR && IntersectRect(&meeting, &visible, &target) == 0);
}

}  // namespace

// ---- The window class ---------------------------------------------------------------------

WindowClass::WindowClass(WNDPROC procedure) : instance_(GetModuleHandleW(nullptr)) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  // CS_DBLCLKS: the system pairs presses into double-clicks with its own time and rectangle.
  // CS_OWNDC: one device context for the window's life, so a tick's drawing gets none.
  description.style = CS_DBLCLKS | CS_OWNDC;
  description.lpfnWndProc = procedure;
  description.hInstance = instance_;
  description.hIcon = ProgramIcon(instance_, SM_CXICON);
  description.hIconSm = ProgramIcon(instance_, SM_CXSMICON);
  description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  description.lpszClassName = kClassName;
  if (RegisterClassExW(&description) == 0) {
    throw StartupError("the window class cannot be registered", Win32Failure("RegisterClassExW"));
  }
}

WindowClass::~WindowClass() { UnregisterClassW(kClassName, instance_); }

const wchar_t* WindowClass::name() const { return kClassName; }

// ---- Start-up -----------------------------------------------------------------------------

Win32Forms::Win32Forms(const FrameSource& take_frames, std::optional<int> scale)
    : fixed_scale_(scale), class_(&Win32Forms::WindowProcedure) {
  recorded_.reserve(kRecordedReserve);
  const std::wstring caption = Widened(kCaption);
  window_.reset(CreateWindowExW(kWindowExStyle, class_.name(), caption.c_str(), kWindowStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr,
                                nullptr, GetModuleHandleW(nullptr), this));
  if (!window_) {
    throw StartupError("the window cannot be made", Win32Failure("CreateWindowExW"));
  }
  // No input method for the window: a Chinese, Japanese or Korean one would type "+" as the
  // full-width plus, U+FF0B, and take Escape to cancel its composition. The keys are commands.
  ImmAssociateContextEx(window_.get(), nullptr, 0);
  dc_ = GetDC(window_.get());
  form_dc_.reset(CreateCompatibleDC(dc_));
  form_bitmap_.reset(CreateCompatibleBitmap(dc_, kClientWidth, kClientHeight));
  if (dc_ == nullptr || !form_dc_ || !form_bitmap_) {
    throw StartupError("the window's drawing surface cannot be made",
                       Win32Failure(dc_ == nullptr ? "GetDC" : "CreateCompatibleBitmap"));
  }
  SelectObject(form_dc_.get(), form_bitmap_.get());
  DrawFormSurface();
  frame_info_ = FrameBitmapInfo();
  Fit(GetDpiForWindow(window_.get()), nullptr);
  MarkStartup(StartupMark::kWindowBuilt);

  decoded_ = take_frames();
  const std::optional<std::string> radial_view = EnvironmentVariable(L"RADIAL_VIEW");
  view_ = StereoViewFromEnvironment(radial_view ? radial_view->c_str() : nullptr);
  images_ = ViewPictures(view_);
  AddViewsToSystemMenu(window_.get(), view_);
  MarkStartup(StartupMark::kFramesHandedOver);

  ShowWindow(window_.get(), SW_SHOWNORMAL);
  MarkStartup(StartupMark::kWindowShown);
}

// The window goes first, and with its way to this object cut: DestroyWindow sends messages
// (the capture given back as the double-click that quits left it, among others), and none of
// them may reach Receive, whose records and state are members destroyed after this body.
Win32Forms::~Win32Forms() {
  if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  window_.reset();
}

// The work area of the monitor nearest the window, or nothing when the system names none.
std::optional<RECT> Win32Forms::WorkArea() const {
  HMONITOR monitor = MonitorFromWindow(window_.get(), MONITOR_DEFAULTTONEAREST);
  MONITORINFO monitor_info{};
  monitor_info.cbSize = sizeof(monitor_info);
  if (GetMonitorInfoW(monitor, &monitor_info) == 0) return std::nullopt;
  return monitor_info.rcWork;
}

// The scale at `dpi` (unless fixed), by the rule every platform shares: RADIAL_SCALE first,
// then the density, reduced to fit the work area.
int Win32Forms::ScaleAt(UINT dpi, const std::optional<RECT>& work) const {
  if (fixed_scale_) return *fixed_scale_;
  const std::optional<std::string> radial_scale = EnvironmentVariable(L"RADIAL_SCALE");
  ScaleSources sources;
  sources.radial_scale = radial_scale ? radial_scale->c_str() : nullptr;
  sources.display_scale = static_cast<double>(dpi) / kDesignedDpi;
  if (work) {
    sources.usable_width = work->right - work->left;
    sources.usable_height = work->bottom - work->top;
  }
  return ChooseScale(sources);
}

// The scale for `dpi`, and the window sized for it: its client area the designed size times
// the scale, the frame around it as the system draws one at `dpi`, centred on the monitor's
// work area. When the density changes, `suggested` is the system's rectangle, made from the
// size WM_GETDPISCALEDSIZE answered and placed so that the pointer keeps its place on the
// window: taken as it is.
void Win32Forms::Fit(UINT dpi, const RECT* suggested) {
  const std::optional<RECT> work = WorkArea();
  scale_ = ScaleAt(dpi, work);
  if (suggested != nullptr) {
    SetWindowPos(window_.get(), nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const RECT outer = OuterRect(kClientWidth * scale_, kClientHeight * scale_, dpi);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Without a monitor to centre on, the window stays where the system put it.
    const int x = work ? work->left + (work->right - work->left - width) / 2 : 0;
    const int y = work ? work->top + (work->bottom - work->top - height) / 2 : 0;
    SetWindowPos(window_.get(), nullptr, x, y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (work ? 0 : SWP_NOMOVE));
  }
  InvalidateRect(window_.get(), nullptr, FALSE);
}

// ---- The services -------------------------------------------------------------------------

void Win32Forms::Attach(FormEvents& events) {
  events_ = &events;
  input_.Attach(events);
}

const IPictureDisp& Win32Forms::ImagePicture(int number) {
  if (number < 1 || number > kFrameCount) {
    RaiseRunTimeError("there is no frame holder Image" + std::to_string(number));
  }
  const DibPicture& picture = images_[static_cast<std::size_t>(number - 1)];
  if (picture.empty()) {
    RaiseRunTimeError("frame holder Image" + std::to_string(number) + " carries no picture");
  }
  return picture;
}

void Win32Forms::SetPicture(const IPictureDisp* picture) { picture_ = picture; }

void Win32Forms::DoEvents() {
  assert(events_ != nullptr && "the event procedures are attached before the first pump");
  // The picture set since the last pump goes out first: Wine hands a window's drawing to the
  // X server when the pump finds the queue empty, so drawn before the pump it shows now.
  if (picture_ != painted_) ShowPictureNow();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {  // someone asked the thread itself to quit
      Cls();
      End();
    }
    TranslateMessage(&message);  // key presses to WM_CHAR, Escape included
    DispatchMessageW(&message);
    RunRecorded();
  }
  // Sent messages (WM_CLOSE from another program, the session's end) are received inside the
  // last PeekMessage, after the last posted one.
  RunRecorded();
  if (!paint_failure_.empty()) RaiseRunTimeError(paint_failure_);
  if (asked_view_) SwitchView(*std::exchange(asked_view_, std::nullopt));
  if (picture_ != painted_) ShowPictureNow();
}

void Win32Forms::Cls() {
  DrawFormSurface();
  // The view covers the surface, so nothing visible changes; the next paint composes it.
  InvalidateRect(window_.get(), nullptr, FALSE);
}

void Win32Forms::End() { throw ProgramEnded{}; }

void Win32Forms::RaiseRunTimeError(std::string_view what) {
  ReportRunTimeError(what, window_.get());
  throw RunTimeError(what);
}

// ---- The window procedure: records and paints ---------------------------------------------

LRESULT CALLBACK Win32Forms::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* forms = reinterpret_cast<Win32Forms*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (forms == nullptr || forms->window_.get() != window) {
    return DefWindowProcW(window, message, wparam, lparam);  // during CreateWindowExW
  }
  return forms->Receive(message, wparam, lparam);
}

// Nothing here runs an event procedure or throws: what the view's events need is recorded,
// and the rest is the system's business or painting.
LRESULT Win32Forms::Receive(UINT message, WPARAM wparam, LPARAM lparam) {
  if (const auto event = RecordMessage(message, wparam, lparam)) Record(*event);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      // The first press over the view keeps the pointer's moves for the view until the last
      // button is released, also outside the window.
      if (GetCapture() != window_.get() && HeldButtons(wparam) == PressedButton(message) &&
          OverTheView(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))) {
        SetCapture(window_.get());
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (HeldButtons(wparam) == 0 && GetCapture() == window_.get()) ReleaseCapture();
      return 0;
    case WM_CLOSE:  // not DestroyWindow: the program ends through DoEvents, End and main
    case WM_ENDSESSION:
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_.get(), &paint);
      if (dc != nullptr && !PaintWhole(dc) && paint_failure_.empty()) {
        paint_failure_ = Win32Failure(scale_ == 1 ? "SetDIBitsToDevice" : "StretchDIBits");
      }
      EndPaint(window_.get(), &paint);
      return 0;
    }
    case WM_SYSCOLORCHANGE:  // DrawEdge's colours are the system's
      DrawFormSurface();
      InvalidateRect(window_.get(), nullptr, FALSE);
      return 0;
    case WM_SYSCOMMAND:
      // A lone Alt or F10 asks for the menu without naming one: the system would enter its
      // menu loop, which holds the thread, and the animation with it, until the next key or
      // click. Alt+Space names the system menu and opens it.
      if ((wparam & 0xFFF0) == SC_KEYMENU && lparam == 0) return 0;
      if (const std::optional<StereoView> view = ViewOfCommand(wparam)) {
        asked_view_ = view;
        return 0;
      }
      return DefWindowProcW(window_.get(), message, wparam, lparam);
    case WM_GETDPISCALEDSIZE: {  // the window's size at another density, before it moves there
      const UINT dpi = static_cast<UINT>(wparam);
      const int scale = ScaleAt(dpi, WorkArea());
      const RECT outer = OuterRect(kClientWidth * scale, kClientHeight * scale, dpi);
      auto* size = reinterpret_cast<SIZE*>(lparam);
      size->cx = outer.right - outer.left;
      size->cy = outer.bottom - outer.top;
      return TRUE;
    }
    case WM_DPICHANGED:
      Fit(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    default:
      return DefWindowProcW(window_.get(), message, wparam, lparam);
  }
}

void Win32Forms::Record(const WindowEvent& event) { recorded_.push_back(event); }

void Win32Forms::RunRecorded() {
  while (next_recorded_ < recorded_.size()) {
    const WindowEvent event = recorded_[next_recorded_++];
    Run(event);
  }
  recorded_.clear();
  next_recorded_ = 0;
}

// ---- Records to event procedures ----------------------------------------------------------

void Win32Forms::Run(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEvent::Kind::kCharacter:
      for (int repeat = 0; repeat < event.repeats; ++repeat) input_.Key(event.code);
      break;
    case WindowEvent::Kind::kMove:
      input_.Move(At(event.x, event.y), event.buttons, event.shift);
      break;
    case WindowEvent::Kind::kPress:
      input_.Press(At(event.x, event.y), event.button, event.clicks);
      break;
    case WindowEvent::Kind::kRelease:
      input_.Release(At(event.x, event.y), event.button);
      break;
    case WindowEvent::Kind::kCaptureLost:
      input_.CaptureLost();
      break;
    case WindowEvent::Kind::kQuit:
      Cls();
      End();
  }
}

// A point in client pixels, in the client area at the size it has now.
PointerAt Win32Forms::At(int client_x, int client_y) const {
  RECT client{};
  GetClientRect(window_.get(), &client);
  return {client_x, client_y, {client.right, client.bottom, scale_}};
}

// The client area at the size it has now.
bool Win32Forms::OverTheView(int client_x, int client_y) const {
  RECT client{};
  GetClientRect(window_.get(), &client);
  return OverView(client_x, client_y, client.right, client.bottom, scale_);
}

// ---- Painting -----------------------------------------------------------------------------

// Form1's surface at one pixel a view pixel: the button face, and over it the view's sunken
// edge, which lies along the client's top and left and, the view being twice the client's
// height, only down the right beside it.
void Win32Forms::DrawFormSurface() {
  RECT surface{0, 0, kClientWidth, kClientHeight};
  FillRect(form_dc_.get(), &surface, GetSysColorBrush(COLOR_BTNFACE));
  RECT view{0, 0, kViewWidth, kViewHeight};
  DrawEdge(form_dc_.get(), &view, EDGE_SUNKEN, BF_RECT);
}

// The picture first, then the surface around it: no pixel is painted twice, so none shows the
// button face for a moment before the picture covers it.
bool Win32Forms::PaintWhole(HDC dc) {
  const bool picture_drawn = PaintPicture(dc);
  const int saved = SaveDC(dc);
  const RECT inner = InnerArea(scale_);
  ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  bool drawn = true;
  if (scale_ == 1) {
    drawn = BitBlt(dc, 0, 0, kClientWidth, kClientHeight, form_dc_.get(), 0, 0, SRCCOPY) != 0;
  } else {
    // Each pixel a scale x scale block, as it is: no smoothing.
    SetStretchBltMode(dc, COLORONCOLOR);
    drawn = StretchBlt(dc, 0, 0, kClientWidth * scale_, kClientHeight * scale_, form_dc_.get(), 0,
                       0, kClientWidth, kClientHeight, SRCCOPY) != 0;
  }
  RestoreDC(dc, saved);
  return picture_drawn && drawn;
}

// The view's inner area: the picture from its top-left corner, clipped to the inner area, or
// the background when the view shows no picture.
bool Win32Forms::PaintPicture(HDC dc) {
  const int saved = SaveDC(dc);
  const RECT inner = InnerArea(scale_);
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  bool drawn = true;
  const auto* picture = dynamic_cast<const DibPicture*>(picture_);
  if (picture == nullptr || picture->empty()) {
    drawn = FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE)) != 0;
  } else if (scale_ == 1) {
    const int lines =
        SetDIBitsToDevice(dc, kInnerLeft, kInnerTop, kFrameWidth, kFrameHeight, 0, 0, 0,
                          kFrameHeight, picture->bits(), &frame_info_, DIB_RGB_COLORS);
    drawn = DrawnOrNothingToDraw(lines, dc, inner);
  } else {
    SetStretchBltMode(dc, COLORONCOLOR);
    const int lines = StretchDIBits(dc, inner.left, inner.top, kFrameWidth * scale_,
                                    kFrameHeight * scale_, 0, 0, kFrameWidth, kFrameHeight,
                                    picture->bits(), &frame_info_, DIB_RGB_COLORS, SRCCOPY);
    drawn = DrawnOrNothingToDraw(lines, dc, inner);
  }
  RestoreDC(dc, saved);
  return drawn;
}

void Win32Forms::ShowPictureNow() {
  if (picture_ != nullptr && dynamic_cast<const DibPicture*>(picture_) == nullptr) {
    RaiseRunTimeError("the view's picture was not made by this window");
  }
  if (!PaintPicture(dc_)) {
    RaiseRunTimeError(Win32Failure(scale_ == 1 ? "SetDIBitsToDevice" : "StretchDIBits"));
  }
  GdiFlush();
  if (painted_ == nullptr) MarkStartup(StartupMark::kFirstPaint);
  painted_ = picture_;
}

// ---- The stereo views --------------------------------------------------------------------

const DibFrameHolders& Win32Forms::ViewPictures(StereoView view) {
  DibFrameHolders& pictures = views_[static_cast<std::size_t>(view)];
  if (pictures.front().empty()) pictures = HoldFrames(FramesInView(*decoded_, view));
  return pictures;
}

// The holders take the view's pictures, so the picture the view shows is the same holder with
// the new view's pixels: painted at once, running or stopped.
void Win32Forms::SwitchView(StereoView view) {
  if (view == view_) return;
  try {
    images_ = ViewPictures(view);
  } catch (const StartupError& error) {
    RaiseRunTimeError(error.what());
  }
  view_ = view;
  MarkViewInSystemMenu(window_.get(), view_);
  if (picture_ != nullptr) ShowPictureNow();
}

}  // namespace radial
