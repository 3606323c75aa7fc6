// The scripted fake forms run time, the counting pause clock, its sleeper and the
// Form_Activate runner.
#include "tests/support/fake_forms.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

namespace radial::fake {

// The character's code becomes KeyAscii, so Key('q') delivers the same event as KeyCode('q').
InputEvent Key(char typed) { return KeyCode(static_cast<std::int16_t>(typed)); }

InputEvent KeyCode(std::int16_t code) {
  InputEvent event;
  event.kind = InputEvent::Kind::kKeyPress;
  event.KeyAscii = code;
  return event;
}

InputEvent Escape() { return KeyCode(kEscapeCode); }

InputEvent Move(float X, float Y) {
  InputEvent event;
  event.kind = InputEvent::Kind::kMouseMove;
  event.X = X;
  event.Y = Y;
  return event;
}

InputEvent Click() {
  InputEvent event;
  event.kind = InputEvent::Kind::kClick;
  return event;
}

InputEvent DblClick() {
  InputEvent event;
  event.kind = InputEvent::Kind::kDblClick;
  return event;
}

FakeForms::FakeForms() {
  // The pictures are built in place after a reserve, so their addresses stay fixed while they are
  // added, and FrameOf identifies a picture by its address.
  pictures_.reserve(kFrameCount);
  for (int frame = 0; frame < kFrameCount; ++frame) pictures_.emplace_back(frame);
}

// Several events may share one pump; DoEvents delivers every event keyed to the pump it is
// running.
void FakeForms::At(int pump, InputEvent event) { script_.emplace(pump, event); }

void FakeForms::At(int pump, std::initializer_list<InputEvent> events) {
  for (const InputEvent& event : events) At(pump, event);
}

void FakeForms::AtMoment(std::chrono::nanoseconds moment, InputEvent event) {
  // Timed events are delivered from a cursor that stops at the first one not yet due, so they must
  // be added in time order.
  assert((timed_.empty() || timed_.back().first <= moment) && "events on the clock in order");
  timed_.emplace_back(moment, event);
}

void FakeForms::UnheardAt(std::chrono::nanoseconds moment) {
  assert((unheard_.empty() || unheard_.back() <= moment) && "unheard events in order");
  unheard_.push_back(moment);
}

void FakeForms::HiddenBetween(std::chrono::nanoseconds from, std::chrono::nanoseconds to) {
  hidden_.emplace_back(from, to);
}

bool FakeForms::ViewHidden() {
  if (clock_ == nullptr) return false;
  const auto now = clock_->Current();
  // Each span is half-open: the view is hidden from its start up to, but not including, its end.
  for (const auto& [from, to] : hidden_) {
    if (now >= from && now < to) return true;
  }
  return false;
}

// The earliest moment at which something changes for the window: the next timed event, the next
// unheard moment, or the start or end of any hidden span still ahead, with kNoWake when there is
// none. A moment already past is reported as now, so a timed event at 5 ms read at 10 ms gives 10
// ms.
std::chrono::nanoseconds FakeForms::NextWindowEvent(std::chrono::nanoseconds now) const {
  std::chrono::nanoseconds next = kNoWake;
  if (timed_delivered_ < timed_.size()) next = std::max(timed_[timed_delivered_].first, now);
  if (unheard_taken_ < unheard_.size()) {
    next = std::min(next, std::max(unheard_[unheard_taken_], now));
  }
  for (const auto& [from, to] : hidden_) {
    if (from > now) next = std::min(next, from);
    if (to > now) next = std::min(next, to);
  }
  return next;
}

void FakeForms::Attach(FormEvents& events) { events_ = &events; }

const IPictureDisp& FakeForms::ImagePicture(int number) {
  if (dispatching_) ++calls_from_handlers_;
  // Numbers run from 1 to kFrameCount here, but the pictures are stored from index 0.
  if (number < 1 || number > kFrameCount) {
    RaiseRunTimeError("no frame holder Image" + std::to_string(number));
  }
  log_.push_back("take " + std::to_string(number));
  return pictures_[static_cast<std::size_t>(number - 1)];
}

void FakeForms::SetPicture(const IPictureDisp* picture) {
  if (dispatching_) ++calls_from_handlers_;
  const int frame = FrameOf(picture);
  picture_ = picture;
  shown_.push_back(frame);
  if (clock_ != nullptr) shown_at_.emplace_back(clock_->Current(), frame);
  log_.push_back(frame == kNoPicture ? std::string("show none") : "show " + std::to_string(frame));
}

void FakeForms::DoEvents() {
  if (dispatching_) {
    // A handler pumping events: recorded as a fault, not run again inside itself.
    ++calls_from_handlers_;
    return;
  }
  assert(events_ != nullptr && "DoEvents before the event procedures were attached");
  // Pumps count from 1, and the script's keys and stop_after_pump_ use that count.
  const int pump = ++pumps_;
  log_.push_back("pump " + std::to_string(pump));
  for (const auto& observer : on_pump_) observer(pump);
  // Presenting before dispatch puts on screen the picture set since the last pump, before this
  // pump's events can change it.
  Present();

  {
    // Cleared on every way out, End's exception included.
    struct DispatchScope {
      bool& flag;
      explicit DispatchScope(bool& f) : flag(f) { flag = true; }
      ~DispatchScope() { flag = false; }
    } scope(dispatching_);
    const auto [first, last] = script_.equal_range(pump);
    for (auto it = first; it != last; ++it) Deliver(it->second, *events_);
    while (clock_ != nullptr && timed_delivered_ < timed_.size() &&
           timed_[timed_delivered_].first <= clock_->Current()) {
      Deliver(timed_[timed_delivered_++].second, *events_);
    }
    // Unheard moments are only used up, never delivered; until one is passed it still counts as a
    // wake in NextWindowEvent.
    while (clock_ != nullptr && unheard_taken_ < unheard_.size() &&
           unheard_[unheard_taken_] <= clock_->Current()) {
      ++unheard_taken_;
    }
  }
  for (const auto& observer : after_pump_events_) observer(pump);

  // This is thrown after the pump's events and its observers have run, so the stopping pump is
  // fully processed.
  if (pump == stop_after_pump_) throw ScriptStopped{pump};
}

bool FakeForms::HiddenSinceLastPresent(std::chrono::nanoseconds now) const {
  return std::any_of(hidden_.begin(), hidden_.end(), [&](const auto& span) {
    // A span counts when it began by now and ended after the last present, so it overlaps the time
    // since the picture was last put up.
    return span.first <= now && span.second > last_present_;
  });
}

void FakeForms::Present() {
  if (ViewHidden()) return;
  if (clock_ == nullptr) {  // no time: every pump presents
    on_screen_ = picture_;
    drawn_ = true;
    return;
  }
  const std::chrono::nanoseconds now = clock_->Current();
  // A first draw, or a return from hiding, always presents; otherwise only a changed picture is
  // presented, and only when present_ allows another present for refresh_interval_.
  const bool afresh = !drawn_ || HiddenSinceLastPresent(now);
  if (!afresh && (picture_ == on_screen_ || !present_.MayPresent(now, refresh_interval_))) return;
  on_screen_ = picture_;
  drawn_ = true;
  last_present_ = now;
  present_.Presented(now);
  screen_at_.emplace_back(now, FrameOf(picture_));
}

bool FakeForms::PictureShown() {
  if (ViewHidden()) return false;
  if (clock_ == nullptr) return drawn_ && picture_ == on_screen_;
  return drawn_ && picture_ == on_screen_ && !HiddenSinceLastPresent(clock_->Current());
}

void Deliver(const InputEvent& event, FormEvents& events) {
  switch (event.kind) {
    case InputEvent::Kind::kKeyPress:
      events.Picture1_KeyPress(event.KeyAscii);
      return;
    case InputEvent::Kind::kMouseMove:
      // The button and shift arguments are passed as 0.
      events.Picture1_MouseMove(0, 0, event.X, event.Y);
      return;
    case InputEvent::Kind::kClick:
      events.Picture1_Click();
      return;
    case InputEvent::Kind::kDblClick:
      // Only the DblClick: a script that wants the Click of the first press lists it too.
      events.Picture1_DblClick();
      return;
  }
}

void FakeForms::Cls() { log_.push_back("cls"); }

void FakeForms::End() {
  log_.push_back("end");
  ended_ = true;
  // The exception unwinds out of the running handlers, and RunFormActivate turns it into
  // kProgramEnded.
  throw ProgramEnded{};
}

void FakeForms::RaiseRunTimeError(std::string_view what) {
  log_.push_back("error");
  throw RunTimeError(std::string(what));
}

bool FakeForms::EndedAfterCls() const {
  const std::size_t size = log_.size();
  // True only when the last two log entries are cls and then end, with nothing between them.
  return ended_ && size >= 2 && log_[size - 1] == "end" && log_[size - 2] == "cls";
}

int FakeForms::FrameOf(const IPictureDisp* picture) const {
  if (picture == nullptr) return kNoPicture;
  for (const FakePicture& candidate : pictures_) {
    if (&candidate == picture) return candidate.frame();
  }
  return kForeignPicture;
}

std::chrono::nanoseconds FakePauseClock::Now() {
  // Each reading returns the pending time and then moves it on by advance_; with a step of 1 ms,
  // readings that start at 0 give 0, 1 and 2 ms.
  ++readings_;
  last_ = next_;
  next_ += advance_;
  return last_;
}

void FakePauseClock::SpinUntil(std::chrono::nanoseconds moment) {
  if (advance_ != std::chrono::nanoseconds{0}) {
    PauseClock::SpinUntil(moment);
    return;
  }
  // With a zero step the clock moves only when pushed, so it jumps to the moment and takes one
  // reading so that last_ and the count show it.
  AdvanceTo(moment);
  Now();
}

bool FakePauseSleeper::SleepUntilEvent(std::chrono::nanoseconds wake) {
  if (forms_ == nullptr) {
    SleepUntil(wake);
    return false;
  }
  wakes_.push_back(wake);
  for (const auto& observer : on_sleep_) observer(wake);
  // Sleep ends at the earlier of the wake and the next window event; if that moment lies beyond
  // stop_at_, the clock stops at stop_at_ and the run ends with -1 in place of a pump number.
  const std::chrono::nanoseconds event = forms_->NextWindowEvent(clock_.Current());
  const std::chrono::nanoseconds until = std::min(event, wake);
  if (until > stop_at_) {
    clock_.AdvanceTo(stop_at_);
    throw ScriptStopped{-1};
  }
  // An event due no later than the wake wakes the sleeper at that event and returns true;
  // otherwise the wake comes late by lateness_, so a wake at 16 ms with a lateness of 2 ms leaves
  // the clock at 18 ms.
  if (event <= wake) {
    clock_.AdvanceTo(event);
    return true;
  }
  clock_.AdvanceTo(wake + lateness_);
  return false;
}

void FakePauseClock::AdvanceTo(std::chrono::nanoseconds moment) {
  // The clock only moves forward: a moment already passed leaves it as it is.
  if (moment > next_) next_ = moment;
}

void FakePauseSleeper::SleepUntil(std::chrono::nanoseconds wake) {
  wakes_.push_back(wake);
  for (const auto& observer : on_sleep_) observer(wake);
  clock_.AdvanceTo(wake + lateness_);
}

void FakePauseClock::Mark() {
  readings_at_mark_ = readings_;
  // next_ is what the first reading after the mark will return.
  first_after_mark_ = next_;
}

std::chrono::nanoseconds FakePauseClock::WaitedSinceMark() const {
  if (readings_ == readings_at_mark_) return std::chrono::nanoseconds{0};
  // The span from the first reading after the mark to the latest one: readings at 100, 101 and 105
  // ns after a mark give 5 ns, and no reading since the mark gives 0.
  return last_ - first_after_mark_;
}

RunEnd RunFormActivate(Form1& form) {
  try {
    form.Form_Activate();
  } catch (const ProgramEnded&) {
    return RunEnd::kProgramEnded;
  } catch (const ScriptStopped&) {
    return RunEnd::kScriptStopped;
  }
}

}  // namespace radial::fake
