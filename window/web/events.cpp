// The browser's events into the window's (window/window_event.hpp): the html5.h callbacks
// that record keys and the mouse as they arrive, with what page_library.js records (the
// fingers, the page's width), and the pump that has the forms core dispatch them and then
// gives the browser its turn.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "window/web/page.hpp"
#include "window/web/page_forms.hpp"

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

// ---- Recording, as the browser's events arrive: nothing else happens here ---------------

int PageForms::OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* forms) {
  // Ctrl and Cmd with a key are the browser's (Ctrl and + zooms), as on the desktop they
  // type no text.
  if (event->ctrlKey || event->metaKey) return EM_FALSE;
  std::optional<WindowEvent> recorded = KeyEvent(event->key);
  if (!recorded || radial_page_key_is_programs() == 0) return EM_FALSE;
  recorded->time = EventTime(event->timestamp);
  static_cast<PageForms*>(forms)->RecordInput(*recorded);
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
  page.RecordInput(recorded);
  return EM_FALSE;  // a press still focuses the canvas
}

void PageForms::RecordInput(const WindowEvent& event) {
  // From here on a change of the player's state is a command's, and the page says it.
  announcer_.Commanded();
  RecordAndWake(event);
}

void PageForms::RecordAndWake(const WindowEvent& event) {
  Record(event);
  radial_page_note_event();
}

void PageForms::RecordFromPage(int kind, int x, int y, double time) {
  // The kinds as page_library.js numbers them.
  constexpr WindowEvent::Kind kKinds[] = {
      WindowEvent::Kind::kTouchDown, WindowEvent::Kind::kTouchMove, WindowEvent::Kind::kTouchUp,
      WindowEvent::Kind::kTouchCancel, WindowEvent::Kind::kResized};
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return;
  const WindowEvent recorded = PointerEvent(kKinds[kind], x, y, time);
  if (recorded.kind == WindowEvent::Kind::kResized) {
    RecordAndWake(recorded);
  } else {
    RecordInput(recorded);
  }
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

// ---- The pump -----------------------------------------------------------------------------

void PageForms::DoEvents() {
  radial_page_events_pumped();
  // The tick before this pump has taken the commands of the last one.
  if (watched_ != nullptr) {
    if (const char* sentence = announcer_.Next(*watched_)) radial_page_say(sentence);
  }
  // Under reduced motion the start run is stopped before it shows a second frame: the first
  // tick's pump (the second once every frame is the page's: the loading sequence's last comes
  // first) steps back to the first frame, which the canvas still shows, and the frame that
  // tick moved to is never drawn.
  const bool stop_the_start = reduced_motion_ && frames_in_page_ == kFrameCount &&
                              pumps_after_loading_ < 2 && ++pumps_after_loading_ == 2;
  if (stop_the_start) {
    WindowEvent step_back;
    step_back.kind = WindowEvent::Kind::kTyped;
    step_back.SetTyped("/");
    Dispatch(step_back);
    radial_page_start_stopped();
  }
  DispatchRecorded();
  if (view_changed_) {
    view_changed_ = false;
    for (const StereoView view : kStereoViews) {
      if (radial_page_view_chosen(StereoViewName(view).data()) != 0) SwitchView(view);
    }
  }
  if (!stop_the_start) Present();
  main_thread_.TakeTurnIfDue();
}

bool PageForms::ViewHidden() { return radial_page_hidden() != 0; }

}  // namespace radial

extern "C" EMSCRIPTEN_KEEPALIVE void radial_page_record(void* forms, int kind, int x, int y,
                                                        double time) {
  static_cast<radial::PageForms*>(forms)->RecordFromPage(kind, x, y, time);
}
