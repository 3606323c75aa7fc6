// The tick's frame moves and the input handlers' work on the player variables.
#include "player/player.hpp"

#include <cmath>

namespace radial {
namespace {

// Every dividend is 0 or more (m + mm is at most 1), so % gives the remainder 0..11.
std::int32_t Wrap(std::int32_t frame) { return frame % kFrameCount; }

// One frame back, as a step forward that keeps the dividend of Wrap at 0 or more.
constexpr std::int32_t kOneBack = kFrameCount - 1;

}  // namespace

void SetStartValues(PlayerVariables& v) {
  v.n = 1;
  v.k = kStartPauseCount;
}

void MoveFrame(PlayerVariables& v) {
  // The four command steps are separate tests; each leaves n at 1 or 0, so at most one acts.
  if (v.n == kRunBackward) {
    v.l = Wrap(v.l + kOneBack);
    v.mm = 0;
    v.m = 1;
    v.n = 1;
  }
  if (v.n == kRunForward) {
    v.l = Wrap(v.l + 1);
    v.m = 0;
    v.mm = 1;
    v.n = 1;
  }
  // A step during a forward or backward run (m + mm = 1) cancels itself: the run stops on
  // the frame shown.
  if (v.n == kStepBack) {
    v.l = Wrap(v.l + kOneBack + v.m + v.mm);
    v.mm = 0;
    v.m = 0;
    v.n = 0;
  }
  if (v.n == kStepForward) {
    v.l = Wrap(v.l + 1 - v.m - v.mm);
    v.mm = 0;
    v.m = 0;
    v.n = 0;
  }
  // Run rule: n is 1 whenever it applies.
  if (v.n != 0 && v.m == 0) {
    v.l = Wrap(v.l + v.n);
  }
  // Backward rule.
  if (v.m == 1) {
    v.l = Wrap(v.l + kOneBack);
  }
}

void MoveFrames(PlayerVariables& v, std::int64_t count) {
  if (count <= 0) return;
  MoveFrame(v);
  // After one tick n is 1 or 0 and (n, m, mm) a run state, so each further tick applies only
  // the run rule and the backward rule, the same step each time.
  std::int32_t step = 0;
  if (v.n != 0 && v.m == 0) step += v.n;
  if (v.m == 1) step += kOneBack;
  const auto further = static_cast<std::int32_t>((count - 1) % kFrameCount);
  v.l = Wrap(v.l + step * further);
}

void KeyPress(PlayerVariables& v, Forms& forms, std::int16_t KeyAscii) {
  if (KeyAscii == kEscapeCode) {
    forms.Cls();
    forms.End();
  }
  // Compared as characters, so the keypad's keys and shifted layouts act alike.
  const char16_t typed = CharacterFromCode(KeyAscii);
  if (typed == u'-') v.n = kRunBackward;
  if (typed == u'+') v.n = kRunForward;
  if (typed == u'/') v.n = kStepBack;
  if (typed == u'*') v.n = kStepForward;
}

void MouseMove(PlayerVariables& v, Forms& forms, float X, float Y) {
  if (v.nm == 0) {
    // Two single-precision multiplies, in this order. Overflow gives an infinity and an
    // invalid operation a NaN, so finiteness is the floating-point status check.
    float product = X * kPaceFactor;
    product = product * Y;
    if (!std::isfinite(product)) {
      forms.RaiseRunTimeError("Overflow: the pace product of the pointer position is not finite");
    }
    v.k = product;
  }
  if (v.nm != 0) {
    v.k = kManualPauseCount;
    v.n = (Y >= v.yyy) ? kStepForward : kStepBack;
    v.yyy = Y;
  }
}

void Click(PlayerVariables& v) {
  if (v.nm == 0) {  // manual mode is about to be entered
    v.n1 = v.n;
    v.mm1 = v.mm;
    v.m1 = v.m;
  }
  v.nm = (v.nm + 1) % 2;
  if (v.nm == 0) {  // manual mode has just been left
    v.n = v.n1;
    v.mm = v.mm1;
    v.m = v.m1;
  }
}

void DblClick(Forms& forms) {
  forms.Cls();
  forms.End();
}

}  // namespace radial
