// The forms run time over Win32: the window Form1 with its frame view Picture1 and the frame
// holders Image1 to Image12, on the forms core (window/forms_core.hpp). Its jobs, a file each:
// building and showing the window (win32_forms.cpp), its size and scale (size_and_scale.cpp),
// the messages into WindowEvents (events.cpp: the window procedure only records what arrives
// and paints; DoEvents pumps with PeekMessage and then has the core dispatch the records, so
// that End's exception never unwinds through the system's frames), and painting the view
// (painting.cpp).
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "player/forms.hpp"
#include "window/forms_core.hpp"
#include "window/frame_pixels.hpp"
#include "window/geometry.hpp"
#include "window/stereo_view.hpp"
#include "window/win32/dib_picture.hpp"
#include "window/win32/handles.hpp"

namespace radial {

// The resource ids the build gives the program (data/windows/radial.rc).
inline constexpr int kIconResource = 1;

// The window's style: a caption with the system menu (its Close, Alt+F4) and a minimise box;
// no sizing border and no maximise box, as the designed size is the only one.
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
inline constexpr DWORD kWindowExStyle = 0;

// The window's class, registered for the life of the object.
class WindowClass {
 public:
  explicit WindowClass(WNDPROC procedure);
  ~WindowClass();
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  const wchar_t* name() const;

 private:
  HINSTANCE instance_;
};

class Win32Forms final : public FormsCore {
 public:
  // Called once the window is built and before it is shown, so the frames can be decoded
  // while the window is made; what it throws ends start-up with the window never shown.
  using FrameSource = std::function<FramePixels()>;

  // Builds Form1 (geometry.hpp) centred on its monitor's work area and shows it, with the
  // pictures `take_frames` gives in its frame holders, in the stereo view RADIAL_VIEW names
  // (another is chosen on the system menu). Drawn at `scale` when given, otherwise
  // at the one the user and the monitor's density ask for (scale.hpp), chosen again when the
  // window moves to a monitor of another density. Throws StartupError.
  explicit Win32Forms(const FrameSource& take_frames, std::optional<int> scale = std::nullopt);
  ~Win32Forms() override;
  Win32Forms(const Win32Forms&) = delete;
  Win32Forms& operator=(const Win32Forms&) = delete;

  void DoEvents() override;
  void Cls() override;
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override;
  // Minimised, or not shown at all.
  bool ViewHidden() override;

  HWND window() const { return window_.get(); }
  int scale() const { return scale_; }  // client pixels per view pixel, across and down

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Receive(UINT message, WPARAM wparam, LPARAM lparam);
  ClientArea ClientAreaNow() const;
  const IPictureDisp* HolderPicture(int number) override;
  void Present() override;

  std::optional<RECT> WorkArea() const;
  int ScaleAt(UINT dpi, const std::optional<RECT>& work) const;
  // The window's outer size at `dpi`, at the scale it would take there, frame included.
  SIZE SizeAt(UINT dpi) const;
  void Fit(UINT dpi, const RECT* suggested);
  void DrawFormSurface();
  bool PaintWhole(HDC dc);
  bool PaintPicture(HDC dc);
  void ShowPictureNow();
  void ReadRefreshInterval();
  const DibFrameHolders& ViewPictures(StereoView view);
  void SwitchView(StereoView view);

  std::optional<int> fixed_scale_;
  WindowClass class_;
  // Destroyed first, by the destructor, before anything the window procedure writes to.
  WindowHandle window_;
  HDC dc_ = nullptr;  // the window's own device context (CS_OWNDC), for the window's life
  int scale_ = 1;
  // Form1's own surface at one pixel a view pixel: the button face and the view's sunken
  // edge, as DrawEdge draws it in the system's colours; blown up by whole pixels at a scale.
  // The bitmap outlives the DC it is selected into.
  BitmapHandle form_bitmap_;
  MemoryDcHandle form_dc_;
  BITMAPINFO frame_info_{};
  DibFrameHolders images_;  // the view's pictures: the holders keep their identity
  // The frames as decoded, and each view's pictures, made the first time it is shown; the
  // cross-eyed view's share the decoded block.
  std::optional<FramePixels> decoded_;
  std::array<DibFrameHolders, kStereoViewCount> views_;
  StereoView view_ = StereoView::kCrossEyed;
  std::optional<StereoView> asked_view_;  // chosen on the system menu, switched to by DoEvents
  std::string paint_failure_;   // a drawing call that failed inside WM_PAINT, raised by DoEvents
  HMONITOR monitor_ = nullptr;  // the monitor whose refresh RefreshInterval is
};

}  // namespace radial
