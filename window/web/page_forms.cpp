// The page's forms run time: the canvas taken as Form1 and fitted to the page's width, the
// html5.h callbacks that record the browser's events as WindowEvents (with what
// page_library.js records: the fingers, the page's width), and painting the view.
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
std::optional<WindowEvent> KeyEvent(std::string_view key) {
  WindowEvent event;
  if (const auto code = ControlKeyCode(key)) {
    event.kind = WindowEvent::Kind::kKey;
    event.code = *code;
  } else if (IsOneCharacter(key)) {
    event.kind = WindowEvent::Kind::kTyped;
    event.SetTyped(key);
  } else {
    return std::nullopt;
  }
  return event;
}

// The page's milliseconds (a timeStamp, from the page's start) on the event clock, which wraps.
std::uint32_t EventTime(double milliseconds) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds));
}

}  // namespace

// ---- Start-up ---------------------------------------------------------------------------

PageForms::PageForms(FramePixels pixels, MainThread& main_thread)
    : main_thread_(main_thread), pixels_(std::move(pixels)) {
  assert(pixels_->layout() == PixelLayout::kRgba && "a canvas holds RGBA");
  if (radial_page_open(this) == 0) {
    throw StartupError("the page cannot be drawn on",
                       "it has no canvas with the id \"view\" that gives a 2D context");
  }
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
  Damage();
}

// ---- Recording, as the browser's events arrive: nothing else happens here ---------------

int PageForms::OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* forms) {
  // Ctrl and Cmd with a key are the browser's (Ctrl and + zooms), as on the desktop they
  // type no text.
  if (event->ctrlKey || event->metaKey) return EM_FALSE;
  std::optional<WindowEvent> recorded = KeyEvent(event->key);
  if (!recorded || radial_page_key_is_programs() == 0) return EM_FALSE;
  recorded->time = EventTime(event->timestamp);
  static_cast<PageForms*>(forms)->RecordAndWake(*recorded);
  return EM_TRUE;  // taken: no quick find on "/", no going back on Backspace
}

int PageForms::OnMouse(int type, const EmscriptenMouseEvent* event, void* forms) {
  // A touch the browser made mouse events of anyway has reached the program as a finger.
  if (radial_page_mouse_from_touch() != 0) return EM_FALSE;
  auto& page = *static_cast<PageForms*>(forms);
  int x = 0;
  int y = 0;
  radial_page_event_point(&x, &y);
  // The page numbers the buttons left 0, middle 1, right 2, and its `buttons` held left 1,
  // right 2, middle 4.
  constexpr int kViewsButton[] = {kLeftButton, kMiddleButton, kRightButton};
  const int button = event->button >= 0 && event->button <= 2 ? kViewsButton[event->button] : 0;
  WindowEvent recorded;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      recorded = page.PointerEvent(WindowEvent::Kind::kPress, x, y, event->timestamp);
      recorded.button = button;
      recorded.clicks = radial_page_press_count();
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      recorded = page.PointerEvent(WindowEvent::Kind::kRelease, x, y, event->timestamp);
      recorded.button = button;
      break;
    default:
      recorded = page.PointerEvent(WindowEvent::Kind::kMove, x, y, event->timestamp);
      recorded.buttons =
          static_cast<std::int16_t>(event->buttons & (kLeftButton | kRightButton | kMiddleButton));
      break;
  }
  page.RecordAndWake(recorded);
  return EM_FALSE;  // a press still focuses the canvas
}

void PageForms::RecordFromPage(int kind, int x, int y, int taps, double time) {
  // The kinds as page_library.js numbers them.
  constexpr WindowEvent::Kind kKinds[] = {
      WindowEvent::Kind::kTouchDown, WindowEvent::Kind::kTouchMove, WindowEvent::Kind::kTouchUp,
      WindowEvent::Kind::kTouchCancel, WindowEvent::Kind::kResized};
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return;
  WindowEvent recorded = PointerEvent(kKinds[kind], x, y, time);
  recorded.clicks = taps;
  RecordAndWake(recorded);
}

void PageForms::RecordAndWake(const WindowEvent& event) {
  Record(event);
  radial_page_note_event();
}

// The canvas is the client area, at its designed size times the scale.
WindowEvent PageForms::PointerEvent(WindowEvent::Kind kind, int x, int y, double time) const {
  WindowEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.area = {kClientWidth * scale_, kClientHeight * scale_, scale_};
  event.time = EventTime(time);
  return event;
}

// ---- The services -----------------------------------------------------------------------

const IPictureDisp* PageForms::HolderPicture(int number) {
  PagePicture& picture = images_[static_cast<std::size_t>(number - 1)];
  if (picture.slot < 0 && pixels_) {
    // Copying a frame into a canvas of its own takes a few milliseconds: done as the loading
    // sequence takes each holder's picture, while the first frame already shows.
    picture.slot = number - 1;
    radial_page_store_frame(picture.slot, pixels_->Frame(picture.slot), kFrameWidth, kFrameHeight);
    if (++frames_in_page_ == kFrameCount) pixels_.reset();
  }
  return picture.empty() ? nullptr : &picture;
}

void PageForms::DoEvents() {
  radial_page_events_pumped();
  DispatchRecorded();
  Present();
  main_thread_.TakeTurnIfDue();
}

bool PageForms::ViewHidden() { return radial_page_hidden() != 0; }

void PageForms::Cls() {
  // The form's own surface, cleared; on the page nothing covers it again once the program has
  // ended, so the view is gone with it.
  Fill(Scaled({0, 0, kClientWidth, kClientHeight}, scale_), kButtonFace);
  Damage();
}

void PageForms::RaiseRunTimeError(std::string_view what) {
  const std::string line = RunTimeErrorLine(what);
  std::fprintf(stderr, "%s\n", line.c_str());
  radial_page_failed(line.c_str());
  throw RunTimeError(what);
}

// ---- Painting ---------------------------------------------------------------------------

// The picture the pump found set, where it is not the one on the canvas, or the whole canvas
// where it needs drawing, goes to the canvas in the browser's next animation frame, so at most
// once a frame however often the loop pumps; a hidden page has no animation frames and draws
// nothing until shown.
void PageForms::Present() {
  wanted_ = PictureToShow<PagePicture>();
  if (damaged() || wanted_ != drawn_) radial_page_want_present();
}

void PageForms::PresentInFrame() {
  if (!damaged() && wanted_ == drawn_) return;
  if (damaged()) DrawView();
  DrawPicture(wanted_);
  drawn_ = wanted_;
  Presented();
}

// Form1's surface, then the view's sunken edge over it, as the desktop draws it.
void PageForms::DrawView() {
  Fill(Scaled({0, 0, kClientWidth, kClientHeight}, scale_), kButtonFace);
  for (const EdgeStroke& stroke : kSunkenEdge) Fill(Scaled(stroke.rect, scale_), stroke.colour);
}

// The inner area: the picture at its own size from the inner top-left corner, clipped to the
// inner area, on the background wherever the picture does not reach.
void PageForms::DrawPicture(const PagePicture* picture) {
  const int width = picture != nullptr ? std::min(picture->Width(), kVisibleInner.width) : 0;
  const int height = picture != nullptr ? std::min(picture->Height(), kVisibleInner.height) : 0;
  if (width < kVisibleInner.width || height < kVisibleInner.height) {
    Fill(Scaled(kVisibleInner, scale_), kButtonFace);
  }
  if (picture == nullptr) return;
  const Rect drawn = Scaled({kVisibleInner.x, kVisibleInner.y, width, height}, scale_);
  radial_page_draw_frame(picture->slot, 0, 0, drawn.x, drawn.y, drawn.width, drawn.height, scale_);
}

}  // namespace radial

extern "C" EMSCRIPTEN_KEEPALIVE void radial_page_record(void* forms, int kind, int x, int y,
                                                        int taps, double time) {
  static_cast<radial::PageForms*>(forms)->RecordFromPage(kind, x, y, taps, time);
}

extern "C" EMSCRIPTEN_KEEPALIVE void radial_page_present(void* forms) {
  static_cast<radial::PageForms*>(forms)->PresentInFrame();
}
