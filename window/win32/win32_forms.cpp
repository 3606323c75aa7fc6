// Form1 built over Win32: the window class, the window made with its icon, its size and scale
// (size_and_scale.cpp) and its drawing surfaces, the frame holders filled, and the window
// shown; and taken down, the window first. Its events are events.cpp's, its painting
// painting.cpp's.
#include "window/win32/win32_forms.hpp"

#include <imm.h>

#include <string>

#include "window/errors.hpp"
#include "window/geometry.hpp"
#include "window/startup_trace.hpp"
#include "window/win32/report.hpp"
#include "window/win32/system_menu.hpp"
#include "window/win32/text.hpp"

namespace radial {
namespace {

constexpr wchar_t kClassName[] = L"radial";

HICON ProgramIcon(HINSTANCE instance, int size_metric) {
  const int size = GetSystemMetrics(size_metric);
  // A program built without the resource (the tests) gets the system's default icon.
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, size,
                                       size, LR_DEFAULTCOLOR));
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

  ReadRefreshInterval();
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

// ---- The frame holders and the failures -----------------------------------------------------

const IPictureDisp* Win32Forms::HolderPicture(int number) { return Carried(images_, number); }

void Win32Forms::RaiseRunTimeError(std::string_view what) {
  ReportRunTimeError(what, window_.get());
  throw RunTimeError(what);
}

// ---- The stereo views ----------------------------------------------------------------------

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
  if (picture() != nullptr) ShowPictureNow();
}

}  // namespace radial
