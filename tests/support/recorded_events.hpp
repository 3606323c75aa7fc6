// A recording of the view's event procedures as a window layer calls them, one text a call
// ("KeyPress(43)", "MouseMove(1, 0, 0.5, 0.25)", "Click", "DblClick"), for the window layers'
// own tests. Header only: the Windows build's tests use it without the support library.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "player/forms.hpp"

namespace radial {

class RecordedEvents final : public FormEvents {
 public:
  void Picture1_KeyPress(std::int16_t KeyAscii) override {
    calls.push_back("KeyPress(" + std::to_string(KeyAscii) + ")");
    if (end_on_key && forms != nullptr) forms->End();
  }
  void Picture1_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override {
    std::ostringstream call;
    call.precision(12);
    call << "MouseMove(" << Button << ", " << Shift << ", " << X << ", " << Y << ")";
    calls.push_back(call.str());
  }
  void Picture1_Click() override { calls.push_back("Click"); }
  void Picture1_DblClick() override { calls.push_back("DblClick"); }

  std::vector<std::string> calls;
  Forms* forms = nullptr;
  bool end_on_key = false;  // KeyPress calls End, as Escape does
};

}  // namespace radial
