// Painting Form1 over Win32: DrawEdge's sunken edge on the button face in the form's own
// surface, and the frames by SetDIBitsToDevice, or StretchDIBits in whole blocks at a scale,
// drawn at once when the picture changes (Present) and whole on WM_PAINT.
#include <windows.h>

#include "window/geometry.hpp"
#include "window/startup_trace.hpp"
#include "window/win32/report.hpp"
#include "window/win32/win32_forms.hpp"

namespace radial {
namespace {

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

void Win32Forms::Cls() {
  DrawFormSurface();
  // The view covers the surface, so nothing visible changes; the next paint composes it.
  InvalidateRect(window_.get(), nullptr, FALSE);
}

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
  // Also inside WM_PAINT, where nothing may throw: a picture from elsewhere paints as none.
  const auto* shown = dynamic_cast<const DibPicture*>(picture());
  if (shown == nullptr || shown->empty()) {
    drawn = FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE)) != 0;
  } else if (scale_ == 1) {
    const int lines =
        SetDIBitsToDevice(dc, kInnerLeft, kInnerTop, kFrameWidth, kFrameHeight, 0, 0, 0,
                          kFrameHeight, shown->bits(), &frame_info_, DIB_RGB_COLORS);
    drawn = DrawnOrNothingToDraw(lines, dc, inner);
  } else {
    SetStretchBltMode(dc, COLORONCOLOR);
    const int lines = StretchDIBits(dc, inner.left, inner.top, kFrameWidth * scale_,
                                    kFrameHeight * scale_, 0, 0, kFrameWidth, kFrameHeight,
                                    shown->bits(), &frame_info_, DIB_RGB_COLORS, SRCCOPY);
    drawn = DrawnOrNothingToDraw(lines, dc, inner);
  }
  RestoreDC(dc, saved);
  return drawn;
}

// The picture set since the last time, drawn at once; the rest of the window is WM_PAINT's.
// Unless the window cannot be seen (its restoring repaints it whole) or this refresh has had
// its present already (the pump at the next one shows it).
void Win32Forms::Present() {
  if (PresentDue()) ShowPictureNow();
}

bool Win32Forms::ViewHidden() {
  return IsIconic(window_.get()) != 0 || IsWindowVisible(window_.get()) == 0;
}

void Win32Forms::ReadRefreshInterval() {
  monitor_ = MonitorFromWindow(window_.get(), MONITOR_DEFAULTTONEAREST);
  MONITORINFOEXW monitor_info{};
  monitor_info.cbSize = sizeof(monitor_info);
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  int hertz = 0;
  if (GetMonitorInfoW(monitor_, &monitor_info) != 0 &&
      EnumDisplaySettingsW(monitor_info.szDevice, ENUM_CURRENT_SETTINGS, &mode) != 0 &&
      mode.dmDisplayFrequency > 1) {  // 0 and 1 stand for the hardware's default
    hertz = static_cast<int>(mode.dmDisplayFrequency);
  }
  SetRefreshInterval(RefreshIntervalOf(hertz));
}

void Win32Forms::ShowPictureNow() {
  PictureToShow<DibPicture>();
  if (!PaintPicture(dc_)) {
    RaiseRunTimeError(Win32Failure(scale_ == 1 ? "SetDIBitsToDevice" : "StretchDIBits"));
  }
  GdiFlush();
  if (painted() == nullptr) MarkStartup(StartupMark::kFirstPaint);
  Presented();
}

}  // namespace radial
