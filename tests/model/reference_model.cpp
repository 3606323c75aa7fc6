// The reference model: the run-state, command, key and mode tables as data, and the few
// lines that look them up.
#include "tests/model/reference_model.hpp"

#include <cmath>

#include "player/forms.hpp"  // the key codes

namespace radial::model {
namespace {

constexpr int kFrames = 12;
constexpr float kStartPauseCount = 1000000.0f;
constexpr float kManualPauseCount = 50000.0f;
constexpr double kSpeedFactor = 50.0;

// The nearest single-precision value, as a double; beyond the largest single value (by half a
// unit or more) an infinity, as an IEEE single multiply rounds it. A plain cast of a double
// out of float's range would be undefined.
double RoundedToSingle(double value) {
  constexpr double kOverflowThreshold = 0x1p128 - 0x1p103;
  if (std::isnan(value)) return value;
  if (value >= kOverflowThreshold) return HUGE_VAL;
  if (value <= -kOverflowThreshold) return -HUGE_VAL;
  return static_cast<double>(static_cast<float>(value));
}

// Each following tick without a command.
struct RunRow {
  Run run;
  int move;
};
constexpr RunRow kRunTable[] = {
    {Run::kStart, +1},
    {Run::kForward, +1},
    {Run::kBackward, -1},
    {Run::kStopped, 0},
};

// The tick that takes a command, counted from the frame the previous tick showed.
struct CommandRow {
  Command command;
  std::int16_t code;
  int move_from_start_run_or_stopped;
  int move_from_forward_or_backward_run;
  Run run_afterwards;
};
constexpr CommandRow kCommandTable[] = {
    {Command::kRunForward, 3, +2, +2, Run::kForward},
    {Command::kRunBackward, -1, -2, -2, Run::kBackward},
    {Command::kStepForward, 2, +1, 0, Run::kStopped},
    {Command::kStepBack, -2, -1, 0, Run::kStopped},
};

// The key table in the order the handler tests; Escape (kEscapeCode, the window interface's
// code) comes first and ends the program.
struct KeyRow {
  char16_t typed;
  Command command;
};
constexpr KeyRow kKeyTable[] = {
    {u'-', Command::kRunBackward},
    {u'+', Command::kRunForward},
    {u'/', Command::kStepBack},
    {u'*', Command::kStepForward},
};

const RunRow& RowOf(Run run) {
  for (const RunRow& row : kRunTable) {
    if (row.run == run) return row;
  }
  return kRunTable[0];  // unreachable: every run has a row
}

const CommandRow& RowOf(Command command) {
  for (const CommandRow& row : kCommandTable) {
    if (row.command == command) return row;
  }
  return kCommandTable[0];  // unreachable: kNone never gets here
}

int Wrapped(int frame) { return ((frame % kFrames) + kFrames) % kFrames; }

}  // namespace

void ReferenceModel::KeyPress(std::int16_t key_code) {
  if (key_code == kEscapeCode) {
    outcome_ = Outcome::kEnded;
    return;
  }
  // The typed character is the whole 16-bit code: 0x012B is not "+".
  const auto typed = static_cast<char16_t>(static_cast<std::uint16_t>(key_code));
  for (const KeyRow& row : kKeyTable) {
    if (row.typed == typed) pending_ = row.command;
  }
}

void ReferenceModel::MouseMove(float x, float y) {
  switch (mode_) {
    case Mode::kNormal: {
      // The pace is X x 50 x Y in single precision, rounded after each multiply. Worked out
      // here in double, where both multiplies are exact: X carries 24 significant bits and 50
      // carries 5, so X x 50 needs 29; that rounded to single (24) times Y (24) needs 48, all
      // within double's 53. Each rounding to single is then explicit, so nothing here depends
      // on how the compiler evaluates single-precision expressions.
      const double exact_first = static_cast<double>(x) * kSpeedFactor;
      const double first = RoundedToSingle(exact_first);
      const double second = first * static_cast<double>(y);  // exact, or inf x 0 = NaN
      const double product = RoundedToSingle(second);
      // With finite coordinates an overflow is the only floating-point fault the product can
      // raise, and it leaves an infinity or (overflow times 0) a NaN.
      if (!std::isfinite(product)) {
        outcome_ = Outcome::kRunTimeError;
        return;
      }
      pause_count_ = static_cast<float>(product);  // exact: product is a single value
      return;
    }
    case Mode::kManual:
      pause_count_ = kManualPauseCount;
      // Down or at the same height steps forward, up steps back.
      pending_ = y >= last_manual_y_ ? Command::kStepForward : Command::kStepBack;
      last_manual_y_ = y;
      return;
  }
}

void ReferenceModel::Click() {
  switch (mode_) {
    case Mode::kNormal:
      saved_ = {run_, pending_};
      mode_ = Mode::kManual;
      return;
    case Mode::kManual:
      mode_ = Mode::kNormal;
      run_ = saved_.run;
      pending_ = saved_.pending;
      return;
  }
}

void ReferenceModel::DblClick() { outcome_ = Outcome::kEnded; }

void ReferenceModel::FinishLoading() {
  // n = 1 with m and mm still 0 (nothing in the loading sets a flag): the start run. The
  // mode, the last manual Y and the saved run stay as the loading's handlers left them.
  run_ = Run::kStart;
  pending_ = Command::kNone;
  pause_count_ = kStartPauseCount;
}

void ReferenceModel::Tick() {
  if (pending_ == Command::kNone) {
    frame_ = Wrapped(frame_ + RowOf(run_).move);
    return;
  }
  const CommandRow& row = RowOf(pending_);
  const bool in_forward_or_backward_run = run_ == Run::kForward || run_ == Run::kBackward;
  frame_ = Wrapped(frame_ + (in_forward_or_backward_run ? row.move_from_forward_or_backward_run
                                                        : row.move_from_start_run_or_stopped));
  run_ = row.run_afterwards;
  pending_ = Command::kNone;
}

std::int16_t ReferenceModel::ExpectedN() const {
  if (pending_ != Command::kNone) return RowOf(pending_).code;
  return run_ == Run::kStopped ? 0 : 1;
}

std::int32_t ReferenceModel::ExpectedM() const { return run_ == Run::kBackward ? 1 : 0; }

std::int32_t ReferenceModel::ExpectedMm() const { return run_ == Run::kForward ? 1 : 0; }

std::ostream& operator<<(std::ostream& out, Run run) {
  switch (run) {
    case Run::kStart:
      return out << "start run";
    case Run::kForward:
      return out << "forward run";
    case Run::kBackward:
      return out << "backward run";
    case Run::kStopped:
      return out << "stopped";
  }
  return out << "?";
}

std::ostream& operator<<(std::ostream& out, Command command) {
  switch (command) {
    case Command::kNone:
      return out << "none";
    case Command::kRunForward:
      return out << "run forward";
    case Command::kRunBackward:
      return out << "run backward";
    case Command::kStepForward:
      return out << "step forward";
    case Command::kStepBack:
      return out << "step back";
  }
  return out << "?";
}

std::ostream& operator<<(std::ostream& out, Mode mode) {
  return out << (mode == Mode::kNormal ? "normal" : "manual");
}

std::ostream& operator<<(std::ostream& out, const ReferenceModel& model) {
  return out << "frame " << model.frame_ << ", " << model.run_ << ", pending " << model.pending_
             << ", " << model.mode_ << " mode, k " << model.pause_count_ << ", last manual Y "
             << model.last_manual_y_ << ", saved " << model.saved_.run << " with pending "
             << model.saved_.pending;
}

}  // namespace radial::model
