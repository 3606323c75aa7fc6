// No allocation in the player once the window is built: Form_Activate runs the loading and a
// thousand ticks, with key presses, moves in both modes and clicks in the pumps, on the quiet
// fake platform, and the counting operator new sees no call. Also shows that the counter does
// see an allocation planted in a tick, and counts every form of new.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "player/form.hpp"
#include "tests/alloc/counting_new.hpp"
#include "tests/support/fake_forms.hpp"
#include "tests/support/quiet_forms.hpp"

namespace radial::alloc_test {
namespace {

using fake::Click;
using fake::HandlerCall;
using fake::Key;
using fake::KeyCode;
using fake::Move;
using fake::QuietForms;
using fake::RunTimeErrorRaised;
using fake::ScriptedEvent;

constexpr int kTicks = 1000;

// The events the pumps deliver, over and over. An even number of clicks, so every pass
// through it has moves in both modes: up, down, level, off the view, and keys of every kind.
const fake::InputEvent kEventCycle[] = {
    Key('+'),
    Move(3.5f, 4.25f),
    Key('-'),
    KeyCode(' '),
    Click(),  // into manual mode
    Move(1.0f, 5.0f),
    Move(1.0f, 3.0f),
    Move(2.0f, 3.0f),
    Key('*'),
    Move(4.0f, 8.0f),
    Click(),  // back to normal mode
    Key('/'),
    KeyCode(0x012B),
    Move(-2.0f, 6.0f),
    Move(0.0f, -1.0f),
    Key('*'),
    Click(),
    Move(5.0f, 2.0f),
    Move(5.0f, 2.0390625f),
    Move(5.0f, -3.0f),
    Click(),
    Move(14.85f, 14.88f),
    Key('+'),
    Key('/'),
    Move(7.5f, 7.5f),
    KeyCode(13),
    Click(),
    Move(3.0f, 10.0f),
    Click(),
};

// One event in most pumps, three in every fifth, from the first loading pump on; Escape in
// the pump of the last tick.
std::vector<ScriptedEvent> BuildScript() {
  std::vector<ScriptedEvent> script;
  std::size_t next = 0;
  for (int pump = 1; pump < fake::TickPump(kTicks); ++pump) {
    const int events = pump % 5 == 0 ? 3 : 1;
    for (int event = 0; event < events; ++event) {
      script.push_back({pump, kEventCycle[next++ % std::size(kEventCycle)]});
    }
  }
  script.push_back({fake::TickPump(kTicks), fake::Escape()});
  return script;
}

// Form1 on the quiet platform; everything is built before the count starts.
class AllocationRig {
 public:
  explicit AllocationRig(std::span<const ScriptedEvent> script) : forms(script, &AllocationsSoFar) {
    forms.Watch(form.variables());
  }
  AllocationRig(const AllocationRig&) = delete;
  AllocationRig& operator=(const AllocationRig&) = delete;

  // Runs Form_Activate until the script's Escape ends it; returns how many allocations were
  // made meanwhile.
  std::int64_t RunCounted() {
    const std::int64_t before = AllocationsSoFar();
    try {
      form.Form_Activate();
    } catch (const ProgramEnded&) {
    }
    return AllocationsSoFar() - before;
  }

  QuietForms forms;
  fake::FakePauseClock clock{std::chrono::seconds(1)};
  Form1 form{forms, clock};
};

struct HandlerTally {
  HandlerCall kind;
  const char* name;
};
constexpr HandlerTally kHandlerTallies[] = {
    {HandlerCall::kKeyPress, "key presses"},
    {HandlerCall::kNormalMove, "moves in normal mode"},
    {HandlerCall::kManualMove, "moves in manual mode"},
    {HandlerCall::kClick, "clicks"},
};

TEST(Allocation, NoneInTheLoadingTheTicksOrTheEventProcedures) {
  const std::vector<ScriptedEvent> script = BuildScript();
  AllocationRig rig(script);
  const std::int64_t allocations = rig.RunCounted();

  // The run went all the way: every event delivered, Escape's Cls, one pump a tick, and the
  // ticks showed every frame and nothing else.
  ASSERT_EQ(rig.forms.events_delivered(), script.size());
  EXPECT_EQ(rig.forms.pumps(), fake::TickPump(kTicks));
  EXPECT_EQ(rig.forms.clears(), 1);
  for (int frame = 0; frame < kFrameCount; ++frame) {
    EXPECT_GT(rig.forms.shows()[static_cast<std::size_t>(frame)], 0) << "frame " << frame;
  }
  EXPECT_EQ(rig.forms.shows()[kFrameCount], 0);

  for (const HandlerTally& tally : kHandlerTallies) {
    EXPECT_GE(rig.forms.calls(tally.kind), 100) << tally.name;
    EXPECT_EQ(rig.forms.allocations_in(tally.kind), 0) << tally.name;
  }
  EXPECT_EQ(allocations - rig.forms.allocations_in_handlers(), 0)
      << "in the loading, the ticks and the ending";
}

TEST(Allocation, AnAllocationPlantedInTheTicksIsCaught) {
  const std::vector<ScriptedEvent> script = BuildScript();
  AllocationRig rig(script);
  std::vector<int> grown;  // not reserved: it reallocates as it grows
  rig.forms.OnShow([&grown] { grown.push_back(1); });
  const std::int64_t allocations = rig.RunCounted();

  ASSERT_EQ(rig.forms.events_delivered(), script.size());
  EXPECT_EQ(rig.forms.allocations_in_handlers(), 0);
  EXPECT_GT(allocations, 0);
}

// Allocations kept in volatile pointers, so that the compiler can't drop the pair of new and
// delete.
struct alignas(64) CacheLine {
  unsigned char bytes[64];
};

TEST(AllocationCounter, CountsEveryFormOfNew) {
  struct Form {
    const char* name;
    void (*allocate)();
  };
  const Form kForms[] = {
      {"new",
       [] {
         int* volatile kept = new int(7);
         delete kept;
       }},
      {"new[]",
       [] {
         int* volatile kept = new int[5];
         delete[] kept;
       }},
      {"nothrow new",
       [] {
         int* volatile kept = new (std::nothrow) int(7);
         delete kept;
       }},
      {"nothrow new[]",
       [] {
         int* volatile kept = new (std::nothrow) int[5];
         delete[] kept;
       }},
      {"aligned new",
       [] {
         CacheLine* volatile kept = new CacheLine;
         delete kept;
       }},
      {"aligned new[]",
       [] {
         CacheLine* volatile kept = new CacheLine[3];
         delete[] kept;
       }},
  };
  for (const Form& form : kForms) {
    const std::int64_t before = AllocationsSoFar();
    form.allocate();
    EXPECT_EQ(AllocationsSoFar() - before, 1) << form.name;
  }
}

}  // namespace
}  // namespace radial::alloc_test
