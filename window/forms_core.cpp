// The forms run time's shared half: the holders' checks, the close request, the dispatch.
#include "window/forms_core.hpp"

#include <cassert>
#include <chrono>
#include <string>

#include "player/player.hpp"

namespace radial {

void FormsCore::Attach(FormEvents& events) {
  input_.Attach(events);
  attached_ = true;
  Attached();
}

const IPictureDisp& FormsCore::ImagePicture(int number) {
  if (number < 1 || number > kFrameCount) {
    RaiseRunTimeError("there is no frame holder Image" + std::to_string(number));
  }
  const IPictureDisp* picture = HolderPicture(number);
  if (picture == nullptr) {
    RaiseRunTimeError("frame holder Image" + std::to_string(number) + " carries no picture");
  }
  return *picture;
}

void FormsCore::End() { throw ProgramEnded{}; }

void FormsCore::Dispatch(const WindowEvent& event) {
  assert(attached_ && "the event procedures are attached before the first pump");
  switch (event.kind) {
    case WindowEvent::Kind::kCloseAsked:
      // Closing the window is answered as Escape is: nothing after it runs.
      Cls();
      End();
    case WindowEvent::Kind::kResized:
      Resized();
      Damage();
      break;
    case WindowEvent::Kind::kShown:
      Damage();
      break;
    default:
      break;
  }
  input_.Feed(event);
}

void FormsCore::DispatchRecorded() {
  WindowEvent event;
  while (recorded_.Pop(event)) Dispatch(event);
}

void FormsCore::RaiseForeignPicture() {
  RaiseRunTimeError("the view's picture was not made by this window");
}

namespace {

// The pause clock's reading (SteadyPauseClock), on which refreshes fall.
std::chrono::nanoseconds SteadyNow() { return std::chrono::steady_clock::now().time_since_epoch(); }

}  // namespace

void FormsCore::Presented() {
  painted_ = picture_;
  damaged_ = false;
  present_.Presented(SteadyNow());
}

bool FormsCore::PresentDue() {
  return PictureChanged() && !ViewHidden() && present_.MayPresent(SteadyNow(), refresh_interval_);
}

}  // namespace radial
