// What every window layer holds alike, once: the frame holders' checks (ImagePicture), the
// picture the program set and the one on the screen, Attach, End, the input pipeline, and the
// dispatch of the layer's events (window_event.hpp), the request to close among them. A layer
// derives from it and keeps only what its platform needs: make the window, translate its
// events into WindowEvents, put pixels on the screen (Present), sleep.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "player/forms.hpp"
#include "window/input_pipeline.hpp"
#include "window/present_policy.hpp"
#include "window/window_event.hpp"

namespace radial {

class FormsCore : public Forms {
 public:
  void Attach(FormEvents& events) final;
  // Image1 to Image12; a number outside them, or a holder without a picture, raises a
  // run-time error.
  const IPictureDisp& ImagePicture(int number) final;
  void SetPicture(const IPictureDisp* picture) final { picture_ = picture; }
  [[noreturn]] void End() final;
  // The refresh of the display the window is on, as the layer read it (SetRefreshInterval);
  // 60 a second until it does.
  std::chrono::nanoseconds RefreshInterval() final { return refresh_interval_; }
  bool PictureShown() final { return !PictureChanged() && !damaged() && !ViewHidden(); }
  // Present, where PresentDue says the picture set may go out now.
  void ShowPictureIfDue() override {
    if (PresentDue()) Present();
  }

 protected:
  FormsCore() = default;
  ~FormsCore() override = default;
  FormsCore(const FormsCore&) = delete;
  FormsCore& operator=(const FormsCore&) = delete;

  // ---- What each layer gives ----
  // The picture frame holder Image<number> (1 to 12) carries in this layer, or nullptr when it
  // carries none.
  virtual const IPictureDisp* HolderPicture(int number) = 0;
  // Puts on the screen what changed since it last did: the picture set, and the whole window
  // where it needs drawing (damaged()). DoEvents calls it; it calls Presented when done.
  virtual void Present() = 0;
  // The layer's answer to a new size of the window (kResized): fit the view to it again. The
  // whole window is drawn afresh anyway.
  virtual void Resized() {}
  // What the layer starts once the event procedures are connected, before the first pump.
  virtual void Attached() {}

  // Holder `number`'s picture in a layer's array of frame holders (frame j in element j), or
  // nullptr when it carries none: what HolderPicture gives.
  template <typename Holders>
  static const IPictureDisp* Carried(const Holders& holders, int number) {
    const auto& picture = holders[static_cast<std::size_t>(number - 1)];
    return picture.empty() ? nullptr : &picture;
  }

  // ---- Events ----
  // One event, in arrival order: a request to close ends the program the way Escape does (Cls,
  // then End); a window shown or resized needs drawing whole; everything goes through the input
  // pipeline, which calls the view's event procedures.
  void Dispatch(const WindowEvent& event);
  // For a layer that must take events before the pump handles them (a window procedure, a
  // page's listeners): kept in arrival order until DispatchRecorded.
  void Record(const WindowEvent& event) { recorded_.Push(event); }
  void DispatchRecorded();

  // ---- The picture ----
  const IPictureDisp* picture() const { return picture_; }  // as the program last set it
  const IPictureDisp* painted() const { return painted_; }  // the one the window shows
  bool PictureChanged() const { return picture_ != painted_; }
  // The picture set as the layer's own kind of picture, or nullptr when none is set. One that
  // no holder of this window gave raises a run-time error.
  template <typename LayerPicture>
  const LayerPicture* PictureToShow() {
    if (picture_ == nullptr) return nullptr;
    const auto* picture = dynamic_cast<const LayerPicture*>(picture_);
    if (picture == nullptr || picture->empty()) RaiseForeignPicture();
    return picture;
  }
  // The whole window needs drawing: not drawn yet, exposed, resized, its surface cleared.
  bool damaged() const { return damaged_; }
  void Damage() { damaged_ = true; }
  // Present put the picture set on the screen, and the whole window where it was damaged.
  void Presented();
  // Whether the picture set goes to the screen now: it changed, the view can be seen, and
  // this refresh has not had its present yet (at most one present per refresh); otherwise
  // the pump at the next refresh shows it.
  bool PresentDue();
  void SetRefreshInterval(std::chrono::nanoseconds interval) { refresh_interval_ = interval; }

 private:
  void RaiseForeignPicture();

  bool attached_ = false;
  InputPipeline input_;
  WindowEventQueue recorded_;
  const IPictureDisp* picture_ = nullptr;  // Picture of Picture1, as the program last set it
  const IPictureDisp* painted_ = nullptr;  // the picture the window shows
  bool damaged_ = true;
  std::chrono::nanoseconds refresh_interval_ = kDefaultRefreshInterval;
  PresentPolicy present_;
};

}  // namespace radial
