// The page's forms run time: the canvas taken as Form1 and fitted to the page's width, the
// html5.h callbacks that record the browser's events (with what page_library.js records: the
// fingers, the page's width), the one switch that turns recorded events into input pipeline
// calls, and painting the view.
#include "window/web/page_forms.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "frames/frame_set.hpp"
#include "window/errors.hpp"
#include "window/scale.hpp"
#include "window/web/page.hpp"

namespace radial {
namespace {

// KeyPress codes of the keys whose `key` is a name rather than the character typed. Tab stays
// the browser's, which moves the focus with it.
std::optional<std::int16_t> ControlKeyCode(std::string_view key) {
  if (key == "Escape") return kEscapeCode;
  if (key == "Enter") return kEnterCode;
  if (key == "Backspace") return kBackspaceCode;
  return std::nullopt;
}

// Whether `key` is one character: one UTF-8 sequence (key names such as "Shift" are longer
// words of ASCII letters).
bool IsOneCharacter(std::string_view key) {
  const auto starts =
      std::count_if(key.begin(), key.end(), [](char byte) { return (byte & 0xC0) != 0x80; });
  return starts == 1;
}

// The forms run time's shift state: Shift 1, Ctrl 2, Alt 4.
std::int16_t ShiftState(const EmscriptenMouseEvent& event) {
  std::int16_t state = 0;
  if (event.shiftKey) state |= 1;
  if (event.ctrlKey) state |= 2;
  if (event.altKey) state |= 4;
  return state;
}

using Rect = ViewRect;

Rect Scaled(const Rect& view_rect, int scale) {
  return {view_rect.x * scale, view_rect.y * scale, view_rect.width * scale,
          view_rect.height * scale};
}

void Fill(const Rect& rect, Rgb colour) {
  radial_page_fill(rect.x, rect.y, rect.width, rect.height, colour.r, colour.g, colour.b);
}

// The part of the view's inner area that lies in the client area, in view pixels: what a
// picture can cover.
constexpr Rect kVisibleInner{kInnerLeft, kInnerTop,
                             std::min(kInnerWidth, kClientWidth - kInnerLeft),
                             std::min(kInnerHeight, kClientHeight - kInnerTop)};

// What a keydown's `key` types into the view: nothing for a key that types no character
// (Shift, F5, Tab, arrows, a dead key), the KeyPress code of Escape, Enter and Backspace, and
// every other key as the one character it types, whichever keyboard it comes from.
bool KeyTypesIntoView(std::string_view key) {
  return ControlKeyCode(key).has_value() || IsOneCharacter(key);
}

}  // namespace

// ---- The recorded events ----------------------------------------------------------------

void PageEventQueue::Push(const PageEvent& event) {
  if (count_ == kCapacity) return;
  ring_[static_cast<std::size_t>((first_ + count_) % kCapacity)] = event;
  ++count_;
}

bool PageEventQueue::Pop(PageEvent& event) {
  if (count_ == 0) return false;
  event = ring_[static_cast<std::size_t>(first_)];
  first_ = (first_ + 1) % kCapacity;
  --count_;
  return true;
}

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

void PageForms::Fit() {
  const FittedView fitted = FitViewToWidth(radial_page_density(), radial_page_usable_width());
  scale_ = fitted.scale;
  radial_page_size(kClientWidth * scale_, kClientHeight * scale_, fitted.width);
  damaged_ = true;
}

// ---- Recording, as the browser's events arrive: nothing else happens here ---------------

int PageForms::OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* forms) {
  // Ctrl and Cmd with a key are the browser's (Ctrl and + zooms), as on the desktop they
  // type no text.
  if (event->ctrlKey || event->metaKey || !KeyTypesIntoView(event->key)) return EM_FALSE;
  if (radial_page_key_is_programs() == 0) return EM_FALSE;
  PageEvent recorded;
  recorded.kind = PageEvent::Kind::kKey;
  std::strncpy(recorded.key.data(), event->key, recorded.key.size() - 1);
  static_cast<PageForms*>(forms)->queue_.Push(recorded);
  return EM_TRUE;  // taken: no quick find on "/", no going back on Backspace
}

int PageForms::OnMouse(int type, const EmscriptenMouseEvent* event, void* forms) {
  // A touch the browser made mouse events of anyway has reached the program as a finger.
  if (radial_page_mouse_from_touch() != 0) return EM_FALSE;
  PageEvent recorded;
  radial_page_event_point(&recorded.x, &recorded.y);
  // The page numbers the buttons left 0, middle 1, right 2; the view's button state counts
  // them left 1, right 2, middle 4.
  constexpr int kViewsButton[] = {1, 4, 2};
  recorded.button = event->button >= 0 && event->button <= 2 ? kViewsButton[event->button] : 0;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      recorded.kind = PageEvent::Kind::kPress;
      recorded.clicks = radial_page_press_count();
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      recorded.kind = PageEvent::Kind::kRelease;
      break;
    default:
      recorded.kind = PageEvent::Kind::kMove;
      recorded.buttons = static_cast<std::int16_t>(event->buttons & 7);
      recorded.shift = ShiftState(*event);
      break;
  }
  static_cast<PageForms*>(forms)->queue_.Push(recorded);
  return EM_FALSE;  // a press still focuses the canvas
}

// ---- The services -----------------------------------------------------------------------

void PageForms::Attach(FormEvents& events) {
  events_ = &events;
  input_.Attach(events);
}

const IPictureDisp& PageForms::ImagePicture(int number) {
  if (number < 1 || number > kFrameCount) {
    RaiseRunTimeError("there is no frame holder Image" + std::to_string(number));
  }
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
  if (picture.slot < 0) {
    RaiseRunTimeError("frame holder Image" + std::to_string(number) + " carries no picture");
  }
  return picture;
}

void PageForms::SetPicture(const IPictureDisp* picture) { picture_ = picture; }

void PageForms::DoEvents() {
  assert(events_ != nullptr && "the event procedures are attached before the first pump");
  PageEvent event;
  while (queue_.Pop(event)) Dispatch(event);
  if (view_changed_) {
    view_changed_ = false;
    for (const StereoView view : kStereoViews) {
      if (radial_page_view_chosen(StereoViewName(view).data()) != 0) SwitchView(view);
    }
  }
  if (damaged_ || picture_ != painted_) Repaint();
  main_thread_.TakeTurnIfDue();
}

void PageForms::Cls() {
  // The form's own surface, cleared; on the page nothing covers it again once the program has
  // ended, so the view is gone with it.
  Fill(Scaled({0, 0, kClientWidth, kClientHeight}, scale_), kButtonFace);
  damaged_ = true;
}

void PageForms::End() { throw ProgramEnded{}; }

void PageForms::RaiseRunTimeError(std::string_view what) {
  const std::string line = RunTimeErrorLine(what);
  std::fprintf(stderr, "%s\n", line.c_str());
  radial_page_failed(line.c_str());
  throw RunTimeError(what);
}

// ---- Events -----------------------------------------------------------------------------

void PageForms::Dispatch(const PageEvent& event) {
  switch (event.kind) {
    case PageEvent::Kind::kKey: {
      const std::string_view key(event.key.data());
      if (const auto code = ControlKeyCode(key)) {
        input_.Key(*code);
      } else {
        input_.Typed(key);
      }
      break;
    }
    case PageEvent::Kind::kMove:
      input_.Move(At(event.x, event.y), event.buttons, event.shift);
      break;
    case PageEvent::Kind::kPress:
      input_.Press(At(event.x, event.y), event.button, event.clicks);
      break;
    case PageEvent::Kind::kRelease:
      input_.Release(At(event.x, event.y), event.button);
      break;
    case PageEvent::Kind::kTouchDown:
      input_.TouchDown(At(event.x, event.y), event.clicks);
      break;
    case PageEvent::Kind::kTouchMove:
      input_.TouchMove(At(event.x, event.y));
      break;
    case PageEvent::Kind::kTouchUp:
      input_.TouchUp(At(event.x, event.y));
      break;
    case PageEvent::Kind::kTouchCancel:
      input_.TouchCancel();
      break;
    case PageEvent::Kind::kResized:
      Fit();
      break;
  }
}

// The canvas is the client area, at its designed size times the scale.
PointerAt PageForms::At(int x, int y) const {
  return {x, y, {kClientWidth * scale_, kClientHeight * scale_, scale_}};
}

// ---- Painting ---------------------------------------------------------------------------

void PageForms::Repaint() {
  if (damaged_) DrawView();
  DrawPicture();
  damaged_ = false;
  painted_ = picture_;
}

// Form1's surface, then the view's sunken edge over it, as the desktop draws it.
void PageForms::DrawView() {
  Fill(Scaled({0, 0, kClientWidth, kClientHeight}, scale_), kButtonFace);
  for (const EdgeStroke& stroke : kSunkenEdge) Fill(Scaled(stroke.rect, scale_), stroke.colour);
}

// The inner area: the picture at its own size from the inner top-left corner, clipped to the
// inner area, on the background wherever the picture does not reach.
void PageForms::DrawPicture() {
  const PagePicture* picture = nullptr;
  if (picture_ != nullptr) {
    picture = dynamic_cast<const PagePicture*>(picture_);
    if (picture == nullptr || picture->slot < 0) {
      RaiseRunTimeError("the view's picture was not made by this window");
    }
  }
  const int width = picture != nullptr ? std::min(picture->Width(), kVisibleInner.width) : 0;
  const int height = picture != nullptr ? std::min(picture->Height(), kVisibleInner.height) : 0;
  if (width < kVisibleInner.width || height < kVisibleInner.height) {
    Fill(Scaled(kVisibleInner, scale_), kButtonFace);
  }
  if (picture == nullptr) return;
  const Rect drawn = Scaled({kVisibleInner.x, kVisibleInner.y, width, height}, scale_);
  radial_page_draw_frame(picture->slot, 0, 0, drawn.x, drawn.y, drawn.width, drawn.height, scale_);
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
  painted_ = nullptr;  // the same holder, new pixels
}

}  // namespace radial

extern "C" EMSCRIPTEN_KEEPALIVE void radial_page_view_changed(void* forms) {
  static_cast<radial::PageForms*>(forms)->ViewChanged();
}

extern "C" EMSCRIPTEN_KEEPALIVE void radial_page_record(void* forms, int kind, int x, int y,
                                                        int taps) {
  if (kind < 0 || kind > static_cast<int>(radial::PageEvent::Kind::kResized)) return;
  radial::PageEvent recorded;
  recorded.kind = static_cast<radial::PageEvent::Kind>(kind);
  recorded.x = x;
  recorded.y = y;
  recorded.clicks = taps;
  static_cast<radial::PageForms*>(forms)->Record(recorded);
}
