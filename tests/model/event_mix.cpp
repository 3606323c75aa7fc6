// Drawing the model check's events.
#include "tests/model/event_mix.hpp"

#include <cstdint>
#include <sstream>

#include "window/geometry.hpp"

namespace radial::model {
namespace {

constexpr char kCommandKeys[] = {'+', '-', '/', '*'};
// Ignored codes: ordinary keys, and 16-bit codes whose low byte is a command's or Escape's.
constexpr std::int16_t kOtherKeys[] = {' ',    'a',    'Z',    '0',  '9',  '=',  '_',    ',',
                                       '.',    13,     8,      0,    127,  200,  0x012B, 0x012D,
                                       0x012F, 0x012A, 0x011B, -213, -211, -229, -32768, 32767};

}  // namespace

fake::InputEvent EventGenerator::Next(bool manual_mode, float last_manual_y) {
  const int weights[] = {mix_.command_keys, mix_.other_keys, mix_.moves, mix_.clicks};
  switch (prng_.Weighted(weights)) {
    case 0:
      return fake::Key(kCommandKeys[prng_.Between(0, 3)]);
    case 1:
      return fake::KeyCode(kOtherKeys[prng_.Between(0, std::size(kOtherKeys) - 1)]);
    case 2:
      if (manual_mode) return fake::Move(CoordinateX(), ManualY(last_manual_y));
      return fake::Move(CoordinateX(), CoordinateY());
    default:
      return fake::Click();
  }
}

fake::InputEvent EventGenerator::Ending(bool manual_mode) {
  const int choice = prng_.Between(0, manual_mode ? 1 : 4);
  switch (choice) {
    case 0:
      return fake::Escape();
    case 1:
      return fake::DblClick();
    case 2:
      return fake::Move(1e30f, 1e30f);  // overflows to +infinity
    case 3:
      return fake::Move(-3e37f, 4e10f);  // overflows to -infinity
    default:
      return fake::Move(1e38f, 0.0f);  // X x 50 overflows, then infinity x 0 is invalid
  }
}

// Pointer positions over the whole view and around it, negative ones included: on the pixel
// grid, anywhere in between, and on the edges where the pace product is 0.
float EventGenerator::CoordinateX() {
  const int weights[] = {4, 4, 1, 1};
  switch (prng_.Weighted(weights)) {
    case 0:
      return ToViewUnits(prng_.Between(-40, 560), 0).X;
    case 1:
      return prng_.Uniform(-4.0f, 19.0f);
    case 2:
      return prng_.Chance(0.5) ? 0.0f : -0.0f;
    default:
      return prng_.Chance(0.5) ? 7.5f : 14.853515625f;
  }
}

float EventGenerator::CoordinateY() {
  const int weights[] = {4, 4, 1, 1};
  switch (prng_.Weighted(weights)) {
    case 0:
      return ToViewUnits(0, prng_.Between(-40, 800)).Y;
    case 1:
      return prng_.Uniform(-4.0f, 33.0f);
    case 2:
      return prng_.Chance(0.5) ? 0.0f : -0.0f;
    default:
      return prng_.Chance(0.5) ? 7.5f : 14.8828125f;
  }
}

float EventGenerator::ManualY(float last_manual_y) {
  const int weights[] = {3, 2, 4, 1};
  const float direction = prng_.Chance(0.5) ? 1.0f : -1.0f;
  switch (prng_.Weighted(weights)) {
    case 0:
      return last_manual_y;  // the same height
    case 1:
      return last_manual_y + direction * kViewUnitsPerPixelY;  // one pixel up or down
    case 2:
      return last_manual_y + direction * prng_.Uniform(0.0f, 6.0f);
    default:
      return CoordinateY();  // a jump anywhere
  }
}

void ApplyToModel(ReferenceModel& model, const fake::InputEvent& event) {
  switch (event.kind) {
    case fake::InputEvent::Kind::kKeyPress:
      model.KeyPress(event.KeyAscii);
      return;
    case fake::InputEvent::Kind::kMouseMove:
      model.MouseMove(event.X, event.Y);
      return;
    case fake::InputEvent::Kind::kClick:
      model.Click();
      return;
    case fake::InputEvent::Kind::kDblClick:
      model.DblClick();
      return;
  }
}

std::string Describe(const fake::InputEvent& event) {
  std::ostringstream text;
  text.precision(9);
  switch (event.kind) {
    case fake::InputEvent::Kind::kKeyPress:
      text << "key " << event.KeyAscii;
      break;
    case fake::InputEvent::Kind::kMouseMove:
      text << "move " << event.X << " " << event.Y;
      break;
    case fake::InputEvent::Kind::kClick:
      text << "click";
      break;
    case fake::InputEvent::Kind::kDblClick:
      text << "double-click";
      break;
  }
  return text.str();
}

}  // namespace radial::model
