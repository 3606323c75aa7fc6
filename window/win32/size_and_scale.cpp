// The Win32 window's size and scale: the scale by the rule every platform shares
// (window/scale.hpp) at the monitor's density, the window sized and centred for it, chosen
// again when the window moves to a monitor of another density, and the client area as it is.
#include <windows.h>

#include <optional>
#include <string>

#include "window/geometry.hpp"
#include "window/scale.hpp"
#include "window/win32/text.hpp"
#include "window/win32/win32_forms.hpp"

namespace radial {
namespace {

// The client rectangle as the window's outer rectangle at `dpi`, for the window's style.
RECT OuterRect(int client_width, int client_height, UINT dpi) {
  RECT rect{0, 0, client_width, client_height};
  AdjustWindowRectExForDpi(&rect, kWindowStyle, FALSE, kWindowExStyle, dpi);
  return rect;
}

}  // namespace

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

SIZE Win32Forms::SizeAt(UINT dpi) const {
  const int scale = ScaleAt(dpi, WorkArea());
  const RECT outer = OuterRect(kClientWidth * scale, kClientHeight * scale, dpi);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

// The client area at the size it has now.
ClientArea Win32Forms::ClientAreaNow() const {
  RECT client{};
  GetClientRect(window_.get(), &client);
  return {client.right, client.bottom, scale_};
}

}  // namespace radial
