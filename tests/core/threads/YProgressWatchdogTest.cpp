/*
 * Stalls a watched party in one test and finishes it in the other, to show that the watchdog ends
 * the process for a party that stops advancing, yet leaves one alone once it is marked done.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/YProgressWatchdog.h"

namespace {

constexpr std::chrono::milliseconds kShortLimit{50};

}  // namespace

TEST(YProgressWatchdogTest, APartyThatNeverAdvancesEndsTheProcessNamingTheTestAndTheParty) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The process itself ends, so the stall runs in a death-test child. Index 0 is done, which
  // leaves index 1, printed as waiter 2, to be named.
  EXPECT_EXIT(
      {
        YProgressWatchdog watchdog("two waits", 2, "waiter", kShortLimit);
        watchdog.Done(0);
        std::this_thread::sleep_for(kShortLimit * 200);  // were it never to fire, this would return
      },
      ::testing::ExitedWithCode(3),
      "YProgressWatchdogTest\\.APartyThatNeverAdvancesEndsTheProcessNamingTheTestAndTheParty hung \\(two waits: "
      "waiter 2 stalled at 0 steps for 50 ms\\)");
}

TEST(YProgressWatchdogTest, APartyMarkedDoneIsNoLongerWatched) {
  YProgressWatchdog watchdog("a finished party", {"finished"}, kShortLimit);
  watchdog.Advance(0);
  watchdog.Done(0);
  // Many limits pass without a step: the process lives on.
  std::this_thread::sleep_for(kShortLimit * 5);
  EXPECT_EQ(watchdog.GetCount(0), 1);
}
