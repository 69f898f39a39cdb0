// The hand-over of compiled plans to the audio thread: which plan a block enters, and when a
// replaced plan is freed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/modular/YModularPlan.h"
#include "plugin/modular/YModularPlanPublisher.h"
#include "support/YProgressWatchdog.h"

namespace {

// A plan of generation g whose step count is g % 7, so a reader can tell a whole plan.
std::unique_ptr<const YModularPlan> MakePlan(uint64_t generation) {
  auto plan = std::make_unique<YModularPlan>();
  plan->Generation = generation;
  plan->Steps.resize(static_cast<size_t>(generation % 7));
  return plan;
}

}  // namespace

// A script of builder and audio-thread calls: after each, the plan a block would enter and the
// replaced plans still kept. A replaced plan goes once a block entered a newer one; a stale mark
// sends blocks to the live network until the next publish.
TEST(YModularPlanPublisherTest, APlanIsFreedOnlyAfterABlockEnteredANewerOne) {
  enum class Call { Publish, Enter, Stale };
  struct Case {
    Call call;
    uint64_t entered;  // the generation Enter answers (0: none); checked for Enter
    size_t retired;
  };
  const std::vector<Case> cases{
      {Call::Enter, 0, 0},   {Call::Publish, 0, 0}, {Call::Publish, 0, 1}, {Call::Publish, 0, 2},
      {Call::Enter, 3, 2},   {Call::Publish, 0, 1},  // 1 and 2 go; 3 waits, the block may be in it
      {Call::Enter, 4, 1},   {Call::Stale, 0, 1},    {Call::Enter, 0, 1},  // stale: no plan
      {Call::Publish, 0, 1},                          // 3 goes; 4 waits
      {Call::Enter, 5, 1},   {Call::Enter, 5, 1},    {Call::Publish, 0, 1},  // 4 goes; 5 waits
  };
  YModularPlanPublisher publisher;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    switch (c.call) {
      case Call::Publish: {
        const uint64_t generation = publisher.NextGeneration();
        publisher.Publish(MakePlan(generation));
        EXPECT_TRUE(publisher.IsCurrent());
        EXPECT_EQ(publisher.Published()->Generation, generation);
        break;
      }
      case Call::Enter: {
        const YModularPlan* plan = publisher.Enter();
        EXPECT_EQ(plan != nullptr ? plan->Generation : 0, c.entered);
        break;
      }
      case Call::Stale:
        publisher.MarkStale();
        EXPECT_FALSE(publisher.IsCurrent());
        break;
    }
    EXPECT_EQ(publisher.RetiredCount(), c.retired);
  }
}

// A builder thread publishes plan after plan while an audio thread enters and reads them: every
// plan entered is whole (its steps match its generation) and the generations never go back.
// ThreadSanitizer sees a use of a freed plan as a race with its free.
TEST(YModularPlanPublisherTest, ThreadsEnterWholePlansWhileABuilderPublishes) {
  constexpr uint64_t kPlans = 2000;
  YModularPlanPublisher publisher;
  publisher.Publish(MakePlan(publisher.NextGeneration()));
  std::atomic<bool> done{false};
  std::atomic<bool> whole{true};
  std::atomic<bool> ordered{true};
  YProgressWatchdog watchdog("plans published against blocks", {"audio thread", "builder"});
  std::thread audio([&] {
    uint64_t last = 0;
    while (!done.load(std::memory_order_acquire)) {
      const YModularPlan* plan = publisher.Enter();
      if (plan == nullptr) continue;
      if (plan->Steps.size() != plan->Generation % 7) whole.store(false);
      if (plan->Generation < last) ordered.store(false);
      last = plan->Generation;
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  for (uint64_t i = 0; i < kPlans; ++i) {
    publisher.Publish(MakePlan(publisher.NextGeneration()));
    if (i % 100 == 50) publisher.MarkStale();
    watchdog.Advance(1);
  }
  done.store(true, std::memory_order_release);
  audio.join();
  watchdog.Done(1);
  EXPECT_TRUE(whole.load());
  EXPECT_TRUE(ordered.load());
  EXPECT_EQ(publisher.Published()->Generation, kPlans + 1);
}
