// The forms run time in a browser page: the window Form1 as the page's canvas, with its frame
// view Picture1 and the frame holders Image1 to Image12, on the forms core
// (window/forms_core.hpp). Its jobs, a file each: taking the canvas and the holders
// (page_forms.cpp), fitting the canvas to the page (size_and_scale.cpp), the browser's events
// recorded as WindowEvents as they arrive and dispatched in DoEvents (events.cpp), and painting
// the canvas (painting.cpp). The canvas's drawing is done by the page's script
// (page_library.js); this class decides what is drawn where.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "player/forms.hpp"
#include "window/forms_core.hpp"
#include "window/frame_pixels.hpp"
#include "window/geometry.hpp"
#include "window/run_state.hpp"
#include "window/stereo_view.hpp"
#include "window/web/main_thread.hpp"
#include "window/window_event.hpp"

struct EmscriptenKeyboardEvent;
struct EmscriptenMouseEvent;

namespace radial {

// A frame holder's picture: the decoded frame, kept by the page as a canvas of its own once
// the holder's picture is taken, so showing one is a single draw.
class PagePicture final : public IPictureDisp {
 public:
  int Width() const override { return kFrameWidth; }
  int Height() const override { return kFrameHeight; }
  bool empty() const { return slot < 0; }
  int slot = -1;  // where the page keeps it; -1: none
};

class PageForms final : public FormsCore {
 public:
  // Takes the page's canvas (the element with id "view") as Form1, fitted to the page's width
  // (FitView: its backing store is the client area times the scale), titles the page
  // with the caption and gives the view the keyboard focus. The frame holders carry the
  // decoded `pixels`; each frame goes to the page when its holder's picture is first taken
  // (ImagePicture), so the first frame shows before the others are copied, and the block is
  // dropped once all are. They are shown in the stereo view the page's "View" control holds;
  // another view's are decoded and made when the control first chooses it. Throws StartupError when
  // the page has no such canvas. DoEvents hands the main thread back to the browser through
  // `main_thread`.
  PageForms(FramePixels pixels, MainThread& main_thread);
  ~PageForms() override;
  PageForms(const PageForms&) = delete;
  PageForms& operator=(const PageForms&) = delete;

  void DoEvents() override;
  bool ViewHidden() override;
  void Cls() override;
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override;

  int scale() const { return scale_; }

  // The player's variables, whose state the page says in its live region when a command has
  // changed it (StateAnnouncer), looked at in each DoEvents.
  void Watch(const PlayerVariables& variables) { watched_ = &variables; }

  // Records what page_library.js saw for the program (radial_page_record): `kind` as it
  // numbers them, x and y in client pixels, `time` the event's timeStamp.
  void RecordFromPage(int kind, int x, int y, double time);
  // An input event recorded, which the page's state announcer counts as a command's.
  void RecordInput(const WindowEvent& event);
  // Draws what Present left for the browser's animation frame (radial_page_present).
  void PresentInFrame();
  // Nothing: the page draws only what its pump left. Under reduced motion the pump after the
  // first tick steps the start run back to the frame the canvas shows, so the frame that tick
  // moved to must not be drawn before it.
  void ShowPictureIfDue() override {}
  // The page's "View" control changed (radial_page_view_changed): DoEvents shows its view.
  void ViewChanged() { view_changed_ = true; }

 private:
  static int OnKeyDown(int type, const EmscriptenKeyboardEvent* event, void* forms);
  static int OnMouse(int type, const EmscriptenMouseEvent* event, void* forms);

  // Records a browser event for the pump and ends the loop's sleep for it.
  void RecordAndWake(const WindowEvent& event);
  const IPictureDisp* HolderPicture(int number) override;
  void Present() override;
  void Resized() override { Fit(); }
  // A pointer or finger event at client pixel (x, y) of the canvas as it is now.
  WindowEvent PointerEvent(WindowEvent::Kind kind, int x, int y, double time) const;
  void Fit();  // the canvas to the page's room, at the scale that fits
  void DrawView();
  void DrawPicture(const PagePicture* picture);
  void SwitchView(StereoView view);

  int scale_ = 1;
  MainThread& main_thread_;
  std::optional<FramePixels> pixels_;  // until every frame is the page's, in view_
  int frames_in_page_ = 0;
  // The stereo view shown, as the page's control chose it (its address's ?view= at first);
  // each view's frames kept by the page in slots 12 * view + frame once made.
  StereoView view_ = StereoView::kCrossEyed;
  std::array<bool, kStereoViewCount> view_in_page_{};
  bool view_changed_ = false;
  std::array<PagePicture, kFrameCount> images_{};
  // The picture the last pump found set, drawn in the next animation frame, and the one the
  // canvas shows. The pump's, not the latest: at the start pace the next tick sets the next
  // picture before the frame comes, and each picture must still reach the canvas.
  const PagePicture* wanted_ = nullptr;
  const PagePicture* drawn_ = nullptr;
  const PlayerVariables* watched_ = nullptr;  // Watch's; none: nothing is said
  bool reduced_motion_ = false;  // the browser asks for less motion: the start run is stopped
  int pumps_after_loading_ = 0;  // DoEvents since every frame is the page's, counted to 2
  StateAnnouncer announcer_;
};

}  // namespace radial
