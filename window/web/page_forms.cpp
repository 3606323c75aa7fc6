// Form1 in a browser page: the page's canvas taken as the window, titled with the caption,
// fitted to the room the page gives it (size_and_scale.cpp), the browser's input watched
// (events.cpp), and the frame holders, each frame handed to the page as its holder's picture is
// first taken. Its painting is painting.cpp's.
#include "window/web/page_forms.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cassert>
#include <cstdio>
#include <string>
#include <utility>

#include "frames/frame_set.hpp"
#include "window/errors.hpp"
#include "window/web/page.hpp"

namespace radial {

// ---- Start-up ---------------------------------------------------------------------------

PageForms::PageForms(FramePixels pixels, MainThread& main_thread)
    : main_thread_(main_thread), pixels_(std::move(pixels)) {
  assert(pixels_->layout() == PixelLayout::kRgba && "a canvas holds RGBA");
  if (radial_page_open(this) == 0) {
    throw StartupError("the page cannot be drawn on",
                       "it has no canvas with the id \"view\" that gives a 2D context");
  }
  for (const StereoView view : kStereoViews) {
    if (radial_page_view_chosen(StereoViewName(view).data()) != 0) view_ = view;
  }
  ShowFramesInView(*pixels_, view_);
  Fit();
  emscripten_set_window_title(kCaption);
  reduced_motion_ = radial_page_reduced_motion() != 0;

  // Keys are heard wherever the focus is on the page (radial_page_key_is_programs). The mouse
  // is watched over the whole window: a move or press off the canvas is none of the view's, but
  // while a button pressed over the view is held, the view has the pointer wherever it goes.
  // Fingers, the page's width and the command buttons are page_library.js's to watch.
  constexpr int kBubbling = EM_FALSE;  // not in the capturing phase
  const auto* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  const auto* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  if (emscripten_set_keydown_callback(document, this, kBubbling, OnKeyDown) !=
          EMSCRIPTEN_RESULT_SUCCESS ||
      emscripten_set_mousedown_callback(window, this, kBubbling, OnMouse) !=
          EMSCRIPTEN_RESULT_SUCCESS ||
      emscripten_set_mouseup_callback(window, this, kBubbling, OnMouse) !=
          EMSCRIPTEN_RESULT_SUCCESS ||
      emscripten_set_mousemove_callback(window, this, kBubbling, OnMouse) !=
          EMSCRIPTEN_RESULT_SUCCESS) {
    throw StartupError("the page's input cannot be watched",
                       "the browser refused an event listener", "emscripten_set_*_callback");
  }
}

PageForms::~PageForms() {
  const auto* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  radial_page_close();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 0, nullptr);
  emscripten_set_mousedown_callback(window, nullptr, 0, nullptr);
  emscripten_set_mouseup_callback(window, nullptr, 0, nullptr);
  emscripten_set_mousemove_callback(window, nullptr, 0, nullptr);
}

// ---- The frame holders and the failures -------------------------------------------------

const IPictureDisp* PageForms::HolderPicture(int number) {
  PagePicture& picture = images_[static_cast<std::size_t>(number - 1)];
  if (picture.slot < 0 && pixels_) {
    // Copying a frame into a canvas of its own takes a few milliseconds: done as the loading
    // sequence takes each holder's picture, while the first frame already shows.
    picture.slot = kFrameCount * static_cast<int>(view_) + number - 1;
    radial_page_store_frame(picture.slot, pixels_->Frame(number - 1), kFrameWidth, kFrameHeight);
    if (++frames_in_page_ == kFrameCount) {
      pixels_.reset();
      view_in_page_[static_cast<std::size_t>(view_)] = true;
    }
  }
  return Carried(images_, number);
}

void PageForms::RaiseRunTimeError(std::string_view what) {
  const std::string line = RunTimeErrorLine(what);
  std::fprintf(stderr, "%s\n", line.c_str());
  radial_page_failed(line.c_str());
  throw RunTimeError(what);
}

// ---- The stereo views ----------------------------------------------------------------------

// The holders take the view's frames, decoded again and made the first time it is chosen (the
// decoded block is not kept for it), so the picture shown is the same holder in the new view:
// painted at once, running or stopped.
void PageForms::SwitchView(StereoView view) {
  if (view == view_) return;
  // The shown view's frames all in the page first: its holders then need no decoded block.
  for (int number = 1; number <= kFrameCount; ++number) ImagePicture(number);
  const int first_slot = kFrameCount * static_cast<int>(view);
  if (!view_in_page_[static_cast<std::size_t>(view)]) {
    try {
      const FramePixels pixels = DecodeFramePixels(EmbeddedFrames(), PixelLayout::kRgba);
      ShowFramesInView(pixels, view);
      for (int frame = 0; frame < kFrameCount; ++frame) {
        radial_page_store_frame(first_slot + frame, pixels.Frame(frame), kFrameWidth, kFrameHeight);
      }
    } catch (const StartupError& error) {
      RaiseRunTimeError(error.what());
    }
    view_in_page_[static_cast<std::size_t>(view)] = true;
  }
  for (int frame = 0; frame < kFrameCount; ++frame) {
    images_[static_cast<std::size_t>(frame)].slot = first_slot + frame;
  }
  view_ = view;
  Damage();  // the same holder, new pixels: drawn again whole
}

}  // namespace radial

extern "C" EMSCRIPTEN_KEEPALIVE void radial_page_view_changed(void* forms) {
  static_cast<radial::PageForms*>(forms)->ViewChanged();
}
