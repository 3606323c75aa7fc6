// What the tests of the SDL forms run time share: test frames in which every pixel differs,
// a recording of the event procedures, the window built and attached (the fixture), and
// SDL events made by hand.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "player/form.hpp"
#include "tests/support/recorded_events.hpp"
#include "window/geometry.hpp"
#include "window/sdl/sdl_forms.hpp"

namespace radial {

// Sleeps to the display's next refresh on the pause clock; that moment.
inline std::chrono::nanoseconds WaitForTheNextRefresh(SdlForms& forms) {
  SteadyPauseClock clock;
  const auto refresh = NextRefresh(clock.Now(), forms.RefreshInterval());
  while (clock.Now() < refresh) std::this_thread::sleep_for(refresh - clock.Now());
  return refresh;
}

// The pump at the display's next refresh, the one a changed picture waits for when the
// refresh it was set in has had its present already.
inline void PumpAtTheNextRefresh(SdlForms& forms) {
  WaitForTheNextRefresh(forms);
  forms.DoEvents();
}

// Colours print as (r, g, b) in failures; found by argument-dependent lookup.
inline void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << "(" << int{colour.r} << ", " << int{colour.g} << ", " << int{colour.b} << ")";
}

// ---- Test pictures ----------------------------------------------------------------------

// Every pixel of every test frame is different: red and green carry x and y modulo 256, blue
// the rest of x and y and the frame. Blue stays below 64, so no frame pixel has an edge colour.
inline Rgb PatternColour(int frame, int x, int y) {
  return {static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(y & 0xFF),
          static_cast<std::uint8_t>(0x10 + (x >> 8) + ((y >> 8) << 1) + 4 * frame)};
}

inline FrameHolders PatternFrames() {
  FrameHolders holders;
  for (int frame = 0; frame < kFrameCount; ++frame) {
    Picture picture = Picture::Blank(kFrameWidth, kFrameHeight);
    SDL_Surface* surface = picture.surface();
    for (int y = 0; y < kFrameHeight; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface->pixels) +
                                            y * surface->pitch);
      for (int x = 0; x < kFrameWidth; ++x) {
        const Rgb colour = PatternColour(frame, x, y);
        row[x] = SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
      }
    }
    holders[static_cast<std::size_t>(frame)] = std::move(picture);
  }
  return holders;
}

// The colour of the window's surface at client pixel (x, y).
inline Rgb ClientPixel(SdlForms& forms, int x, int y) {
  const SDL_Surface& surface = *SDL_GetWindowSurface(forms.window());
  const auto* row = reinterpret_cast<const Uint32*>(
      static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch);
  Rgb colour{};
  SDL_GetRGB(row[x], surface.format, &colour.r, &colour.g, &colour.b);
  return colour;
}

// ---- The fixture: the window built with the pattern frames, events attached and drained --

class SdlFormsTest : public testing::Test {
 protected:
  void SetUp() override {
    forms_.Attach(events_);
    forms_.DoEvents();  // whatever SDL queued while the window was built
    events_.calls.clear();
  }
  void TearDown() override { SDL_SetModState(KMOD_NONE); }

  SDL_Surface& WindowSurface() { return *SDL_GetWindowSurface(forms_.window()); }

  Rgb ClientPixel(int x, int y) { return radial::ClientPixel(forms_, x, y); }

  void Scribble(int x, int y) {
    SDL_Surface& surface = WindowSurface();
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface.pixels) + y * surface.pitch);
    row[x] = SDL_MapRGB(surface.format, 1, 2, 3);
  }

  std::vector<Uint32> WholeSurface() {
    SDL_Surface& surface = WindowSurface();
    std::vector<Uint32> pixels;
    for (int y = 0; y < surface.h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(
          static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch);
      pixels.insert(pixels.end(), row, row + surface.w);
    }
    return pixels;
  }

  // Shows frame `frame` as the main loop does: the picture set, then the pump at the next
  // refresh (a changed picture reaches the screen at most once per refresh).
  void Show(int frame) {
    forms_.SetPicture(&forms_.ImagePicture(frame + 1));
    PumpAtTheNextRefresh();
  }

  void PumpAtTheNextRefresh() { radial::PumpAtTheNextRefresh(forms_); }

  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  int PendingEvents() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  Uint32 WindowId() { return SDL_GetWindowID(forms_.window()); }

  SdlForms forms_{PatternFrames()};
  RecordedEvents events_;
};

// ---- Events made by hand ----------------------------------------------------------------

inline SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
  return event;
}

inline SDL_Event KeyDown(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return event;
}

inline SDL_Event Motion(int x, int y, Uint32 buttons = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = buttons;
  return event;
}

inline SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks, int x = 100, int y = 100) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = clicks;
  event.button.x = x;
  event.button.y = y;
  return event;
}
inline SDL_Event LeftDown(Uint8 clicks) {
  return Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, clicks);
}
inline SDL_Event LeftUp(Uint8 clicks) { return Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, clicks); }

// Pixels of the view's sunken edge, in view pixels, with the colour each must have: the
// designed window's sides and corners (top and left lines first, bottom and right over them).
struct EdgePixel {
  const char* where;
  int x;
  int y;
  Rgb colour;
};
inline constexpr EdgePixel kEdgePixels[] = {
    {"outer top", 200, 0, kEdgeOuterTopLeft},
    {"inner top", 200, 1, kEdgeInnerTopLeft},
    {"outer left", 0, 200, kEdgeOuterTopLeft},
    {"inner left", 1, 200, kEdgeInnerTopLeft},
    {"outer right", 511, 200, kEdgeOuterBottomRight},
    {"inner right", 510, 200, kEdgeInnerBottomRight},
    {"outer left, last client row", 0, 383, kEdgeOuterTopLeft},
    {"inner right, last client row", 510, 383, kEdgeInnerBottomRight},
    // Top and left lines first, bottom and right over them at the corners.
    {"top-left corner", 0, 0, kEdgeOuterTopLeft},
    {"top-right corner", 511, 0, kEdgeOuterBottomRight},
    {"outer top meets inner right", 510, 0, kEdgeOuterTopLeft},
    {"inner top-right corner", 510, 1, kEdgeInnerBottomRight},
    {"inner top-left corner", 1, 1, kEdgeInnerTopLeft},
};

// A table of events pushed in order and the event procedures one pump must call for them
// (SdlFormsEventTest.OnePumpDeliversEveryEventInOrder), in a client area of the designed size
// or one a window manager gave; each file instantiates its own rows.
struct EventCase {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<std::string> calls;
  int client_width = kClientWidth;
  int client_height = kClientHeight;
};

// A case prints as its name in failures.
inline void PrintTo(const EventCase& event_case, std::ostream* out) { *out << event_case.name; }

class SdlFormsEventTest : public SdlFormsTest, public testing::WithParamInterface<EventCase> {};

inline std::string EventCaseName(const testing::TestParamInfo<EventCase>& info) {
  return info.param.name;
}

}  // namespace radial
