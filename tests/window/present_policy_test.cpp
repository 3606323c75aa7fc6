// The present policy every layer shares: at most one present in each refresh interval of the
// display, counted from 0 on the pause clock, and the interval of a display's refresh rate.
#include "window/present_policy.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace radial {
namespace {

using std::chrono::nanoseconds;

TEST(PresentPolicy, LetsOnePresentThroughInEachRefreshInterval) {
  constexpr nanoseconds kInterval{1000};
  struct Case {
    const char* what;
    std::vector<nanoseconds> asked;  // moments a changed picture asks to go out
    std::vector<bool> presented;     // whether each may
  };
  const Case cases[] = {
      {"the first at once", {nanoseconds{10}}, {true}},
      {"a second in the same interval waits",
       {nanoseconds{10}, nanoseconds{999}, nanoseconds{1000}},
       {true, false, true}},
      {"refreshes fall on multiples of the interval, not a present's moment plus it",
       {nanoseconds{900}, nanoseconds{1001}, nanoseconds{1999}, nanoseconds{2000}},
       {true, true, false, true}},
      {"a long gap lets the next through at once",
       {nanoseconds{5}, nanoseconds{123'456}},
       {true, true}},
  };
  for (const Case& c : cases) {
    PresentPolicy policy;
    for (std::size_t index = 0; index < c.asked.size(); ++index) {
      const bool may = policy.MayPresent(c.asked[index], kInterval);
      EXPECT_EQ(may, c.presented[index]) << c.what << ", request " << index;
      if (may) policy.Presented(c.asked[index]);
    }
  }
}

TEST(PresentPolicy, ANoRefreshDisplayLetsEveryPresentThrough) {
  PresentPolicy policy;
  policy.Presented(nanoseconds{10});
  EXPECT_TRUE(policy.MayPresent(nanoseconds{11}, nanoseconds{0}));
}

TEST(RefreshIntervalOf, TheRatesPeriodAnd60AWhereTheSystemDoesNotSay) {
  EXPECT_EQ(RefreshIntervalOf(60), nanoseconds{16'666'667});
  EXPECT_EQ(RefreshIntervalOf(144), nanoseconds{6'944'444});
  EXPECT_EQ(RefreshIntervalOf(120), nanoseconds{8'333'333});
  EXPECT_EQ(RefreshIntervalOf(0), kDefaultRefreshInterval);
  EXPECT_EQ(RefreshIntervalOf(-1), kDefaultRefreshInterval);
}

}  // namespace
}  // namespace radial
