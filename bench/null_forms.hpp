// A forms run time that does nothing and records nothing: twelve bare pictures, a picture
// reference that SetPicture overwrites, and a pump with no events. Lets the benchmarks time
// the player's own work in a tick, with no platform cost and no growing record behind it.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "player/forms.hpp"
#include "window/geometry.hpp"

namespace radial::bench {

class BarePicture final : public IPictureDisp {
 public:
  int Width() const override { return kFrameWidth; }
  int Height() const override { return kFrameHeight; }
};

struct NullFormsEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Event procedures that take every event and do nothing: the real pump has to dispatch to
// someone, and the benchmarks give it no input.
class IgnoredEvents final : public FormEvents {
 public:
  void Picture1_KeyPress(std::int16_t) override {}
  void Picture1_MouseMove(std::int16_t, std::int16_t, float, float) override {}
  void Picture1_Click() override {}
  void Picture1_DblClick() override {}
};

class NullForms final : public Forms {
 public:
  void Attach(FormEvents& events) override { events_ = &events; }
  const IPictureDisp& ImagePicture(int number) override {
    return pictures_.at(static_cast<std::size_t>(number - 1));
  }
  void SetPicture(const IPictureDisp* picture) override { shown_ = picture; }
  void DoEvents() override { ++pumps_; }
  void Cls() override {}
  [[noreturn]] void End() override { throw NullFormsEnded("End"); }
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override {
    throw NullFormsEnded(std::string(what));
  }

  const IPictureDisp* shown() const { return shown_; }
  std::int64_t pumps() const { return pumps_; }

 private:
  std::array<BarePicture, kFrameCount> pictures_{};
  FormEvents* events_ = nullptr;
  const IPictureDisp* shown_ = nullptr;
  std::int64_t pumps_ = 0;
};

}  // namespace radial::bench
