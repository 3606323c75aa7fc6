// The forms run time in a browser page: the window Form1 as the page's canvas, with its frame
// view Picture1 and the frame holders Image1 to Image12, the browser's input events recorded
// as they arrive and handed to the view's event procedures in DoEvents, and painting into the
// canvas. The canvas's drawing is done by the page's script (page_library.js); this class
// decides what is drawn where.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "player/forms.hpp"
#include "window/frame_pixels.hpp"
#include "window/geometry.hpp"
#include "window/input_pipeline.hpp"
#include "window/stereo_view.hpp"
#include "window/web/main_thread.hpp"

struct EmscriptenKeyboardEvent;
struct EmscriptenMouseEvent;

namespace radial {

// A frame holder's picture: the decoded frame, kept by the page as a canvas of its own once
// the holder's picture is taken, so showing one is a single draw.
class PagePicture final : public IPictureDisp {
 public:
  int Width() const override { return kFrameWidth; }
  int Height() const override { return kFrameHeight; }
  int slot = -1;  // where the page keeps it; -1: none
};

// One browser event as recorded when it came, waiting for DoEvents.
struct PageEvent {
  // The first five as radial_page_record numbers them (page_library.js).
  enum class Kind : std::uint8_t {
    kTouchDown,
    kTouchMove,
    kTouchUp,
    kTouchCancel,
    kResized,  // the page's width changed: the view is fitted to it again
    kKey,
    kPress,
    kRelease,
    kMove,
  };
  Kind kind = Kind::kMove;
  int x = 0;  // the pointer in client pixels (the canvas's backing store) from its top-left
  int y = 0;
  int clicks = 0;              // a press, a touch: the browser's count of quick presses or taps
  int button = 0;              // a press or release: left 1, right 2, middle 4
  std::int16_t buttons = 0;    // a move: the buttons held, left 1, right 2, middle 4
  std::int16_t shift = 0;      // a move: Shift 1, Ctrl 2, Alt 4
  std::array<char, 32> key{};  // a key: keydown's `key`, UTF-8, as html5.h gives it
};

// The recorded events, oldest first, in a fixed ring: recording allocates nothing. A ring that
// is full drops what comes next, as a full event queue of a window system does; no pause is
// long enough for a person's input to fill it.
class PageEventQueue {
 public:
  static constexpr int kCapacity = 512;
  void Push(const PageEvent& event);
  bool Pop(PageEvent& event);

 private:
  std::array<PageEvent, kCapacity> ring_{};
  int first_ = 0;
  int count_ = 0;
};

class PageForms final : public Forms {
 public:
  // Takes the page's canvas (the element with id "view") as Form1, fitted to the page's width
  // (FitViewToWidth: its backing store is the client area times the scale), titles the page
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

  void Attach(FormEvents& events) override;
  const IPictureDisp& ImagePicture(int number) override;
  void SetPicture(const IPictureDisp* picture) override;
  void DoEvents() override;
  void Cls() override;
  [[noreturn]] void End() override;
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override;

  int scale() const { return scale_; }

  // Records what page_library.js saw for the program (radial_page_record).
  void Record(const PageEvent& event) { queue_.Push(event); }
  // The page's "View" control changed (radial_page_view_changed): DoEvents shows its view.
  void ViewChanged() { view_changed_ = true; }

 private:
  static int OnKeyDown(int type, const EmscriptenKeyboardEvent* event, void* forms);
  static int OnMouse(int type, const EmscriptenMouseEvent* event, void* forms);

  void Dispatch(const PageEvent& event);  // the one switch from records to the input pipeline
  PointerAt At(int x, int y) const;
  void Fit();  // the canvas to the page's width, at the scale that fits
  void Repaint();
  void DrawView();
  void DrawPicture();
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
  FormEvents* events_ = nullptr;
  PageEventQueue queue_;
  InputPipeline input_;
  const IPictureDisp* picture_ = nullptr;  // Picture of Picture1, as the program last set it
  const IPictureDisp* painted_ = nullptr;  // the picture the canvas shows
  bool damaged_ = true;                    // the whole canvas needs drawing
};

}  // namespace radial
