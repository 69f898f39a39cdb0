#include "plugin/modulators/YModulatorActivity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugin/core/YAudioPlugin.h"

namespace {

// Requests made from inside the count, as a callback the count sets off would make them: on which
// passes, how many on each, and how many passes run in all.
struct RecountCase {
  int32_t passesWithRequests;
  int32_t requestsPerPass;
  int32_t passes;
};

TEST(YModulatorActivityTest, ARequestDuringTheCountMakesItCountOnceMoreHoweverManyCame) {
  const RecountCase cases[] = {
      {0, 0, 1},  // nothing meanwhile: one pass
      {1, 1, 2},
      {1, 5, 2},  // several requests in one pass: still one pass more
      {3, 2, 4},  // each pass that saw a request is followed by one more
  };
  for (const RecountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.passesWithRequests << " x " << c.requestsPerPass);
    YAudioPlugin plugin;
    YModulatorActivity activity(plugin);
    int32_t passes = 0;
    int32_t innerPasses = 0;
    activity.Recount([&] {
      ++passes;
      if (passes > c.passesWithRequests) return;
      for (int32_t i = 0; i < c.requestsPerPass; ++i) activity.Recount([&] { ++innerPasses; });
    });
    EXPECT_EQ(passes, c.passes);
    // The requests made while counting are left to the counting call, never counted in place.
    EXPECT_EQ(innerPasses, 0);
  }
}

TEST(YModulatorActivityTest, ARecountAfterAFinishedOneCountsAgain) {
  YAudioPlugin plugin;
  YModulatorActivity activity(plugin);
  int32_t passes = 0;
  for (int32_t i = 0; i < 3; ++i) activity.Recount([&] { ++passes; });
  EXPECT_EQ(passes, 3);
}

// Every thread makes a change, then asks for a recount; a request that finds another thread counting
// is left to it. Whoever counts last must have seen every change.
TEST(YModulatorActivityTest, TheAnswerStoredLastFollowsTheLatestChangeFromManyThreads) {
  YAudioPlugin plugin;
  YModulatorActivity activity(plugin);
  constexpr int32_t kThreads = 4;
  constexpr int32_t kChangesEach = 2000;
  std::atomic<int32_t> changes{0};
  std::atomic<int32_t> stored{-1};
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int32_t i = 0; i < kChangesEach; ++i) {
        changes.fetch_add(1);
        activity.Recount([&] { stored.store(changes.load()); });
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(stored.load(), kThreads * kChangesEach);
}

}  // namespace
