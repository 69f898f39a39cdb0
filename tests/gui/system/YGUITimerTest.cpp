// The GUI timers and their registry, driven by hand with a stepped millisecond clock.
#include "gui/system/YGUITimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YSharedMessageThread.h"
#include "gui/system/YSteppedClock.h"
#include "support/YProgressWatchdog.h"

namespace {

using gui_test::gNow;
using gui_test::TestClock;
// The hook is a plain function without a context of its own, so the reports go to a global list,
// which SetUp clears for each test.
std::vector<std::string> gReports;
void Record(const YString& text) { gReports.push_back(text.ToUTF8()); }

class CountingTimer : public YGUITimer {
 public:
  // The timer must be stopped here and not only in the base class: by the time the base destructor
  // runs, the callback and the counter that a tick uses are already gone. Stop also waits for a
  // tick running on another thread.
  ~CountingTimer() override { Stop(); }
  int ticks = 0;
  std::function<void()> onTick;

 protected:
  void OnTimerTick() override {
    // Counted before the callback runs, so a tick whose callback throws is counted too.
    ++ticks;
    if (onTick) onTick();
  }
};

class YGUITimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 0xFFFFFFC0u;  // 64 ms before the 32-bit clock wraps
    gReports.clear();
    // The replaced clock and hook are kept and put back in TearDown. Timers that are locals of a
    // test are destroyed before that, still under the stepped clock.
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    previousHook_ = SetSystemExceptionHook(&Record);
  }
  void TearDown() override {
    SetSystemExceptionHook(previousHook_);
    SetMillisecondTimerOverride(previousClock_);
  }
  // The shared message thread reads the clock whenever it wakes: it is put to sleep first, so every
  // tick the clock makes due runs in the test's own RunDueTimers.
  static void Advance(uint32_t ms) {
    YSharedMessageThread::Sync();
    gNow += ms;
  }

  YMillisecondTimer previousClock_ = nullptr;
  YSystemExceptionHook previousHook_ = nullptr;
};

TEST_F(YGUITimerTest, ATimerTicksOncePerPeriodFromItsStartUntilStopped) {
  // Counts are compared with the number at the start, so the test does not depend on the registry
  // being empty.
  const int32_t before = YGUITimer::GetRunningCount();
  CountingTimer timer;
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(YGUITimer::RunDueTimers(), 0);

  timer.Start(100);
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_EQ(YGUITimer::GetRunningCount(), before + 1);
  // Counted from 0xFFFFFFC0, 99 ms later the clock reads 35 and the tick is due at 36, so the
  // elapsed time must be worked out modulo 2^32.
  Advance(99);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 0);
  Advance(1);  // across the clock's wrap
  EXPECT_EQ(YGUITimer::RunDueTimers(), 1);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 0);
  Advance(1000);  // however long the pause, one tick
  EXPECT_EQ(YGUITimer::RunDueTimers(), 1);
  EXPECT_EQ(timer.ticks, 2);

  timer.Stop();
  Advance(1000);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 0);
  EXPECT_EQ(YGUITimer::GetRunningCount(), before);
}

TEST_F(YGUITimerTest, DestroyingARunningTimerTakesItOutOfTheRegistry) {
  const int32_t before = YGUITimer::GetRunningCount();
  {
    CountingTimer timer;
    timer.Start(10);
  }
  EXPECT_EQ(YGUITimer::GetRunningCount(), before);
  Advance(100);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 0);
}

TEST_F(YGUITimerTest, AFailingTickIsReportedAndTheOthersStillTick) {
  CountingTimer failing, other;
  failing.onTick = [] { throw std::runtime_error("tick"); };
  failing.Start(10);
  other.Start(10);
  Advance(10);
  // The failing tick counts as run, hence 2. Its exception stays inside the round, and the report
  // names the place where it was caught, not the exception's text.
  EXPECT_EQ(YGUITimer::RunDueTimers(), 2);
  EXPECT_EQ(other.ticks, 1);
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! YGUITimer::RunDueTimers"}));
}

TEST_F(YGUITimerTest, ATickMayStopItselfOrDestroyATimerDueInTheSameRound) {
  CountingTimer self;
  auto victim = std::make_unique<CountingTimer>();
  // Stopping from inside the tick must not wait for that same tick to end, or it would never
  // return. The expected count of 1 needs `self`, started first, to tick before `victim`, which is
  // then gone when its turn would come.
  self.onTick = [&] {
    self.Stop();
    victim.reset();
  };
  self.Start(10);
  victim->Start(10);
  Advance(10);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 1);
  EXPECT_FALSE(self.IsRunning());
  EXPECT_EQ(victim, nullptr);
}

// A listener of Ticked deletes the timer it hears: the listeners after it are not called, and the
// timer ticks no more.
TEST_F(YGUITimerTest, ATickCallbackMayDeleteItsTimer) {
  struct Listener : YEventReceiver {
    ~Listener() override { DisconnectAll(); }
    void OnTick(const YControlArgs&) {
      ++ticks;
      if (owned != nullptr) owned->reset();
    }
    // Points to the test's own smart pointer, so resetting it deletes the timer while its event is
    // still being run. Only `deleter` has it set; `after` just counts.
    std::unique_ptr<YGUITimer>* owned = nullptr;
    int ticks = 0;
  } deleter, after;
  CountingTimer keeper;  // the shared window stays while the deleted timer's round ends
  auto timer = std::make_unique<YGUITimer>();
  deleter.owned = &timer;
  timer->Ticked.AddCallback(&deleter, &Listener::OnTick);
  timer->Ticked.AddCallback(&after, &Listener::OnTick);
  timer->Start(10);
  Advance(10);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 1);
  EXPECT_EQ(timer, nullptr);
  EXPECT_EQ(deleter.ticks, 1);
  EXPECT_EQ(after.ticks, 0);
  Advance(10);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 0);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(YGUITimerTest, StopWaitsForATickRunningOnAnotherThreadThreads) {
  CountingTimer timer;
  // Two signals fix the order of the threads: `entered` says that the tick is inside its callback,
  // and `release` lets it finish. A promise can be set only once, so the callback must run only
  // once.
  std::promise<void> entered, release;
  std::shared_future<void> go = release.get_future().share();
  std::atomic<bool> ended{false};
  timer.onTick = [&] {
    entered.set_value();
    go.wait();
    ended.store(true);
  };
  timer.Start(10);
  Advance(10);
  YProgressWatchdog watchdog("a stop against a running tick", {"test thread"});
  std::thread ticker([] { YGUITimer::RunDueTimers(); });
  // Without this wait, Stop could come before the tick had begun and the test would prove nothing.
  entered.get_future().wait();
  bool endedWhenStopped = false;
  std::thread stopper([&] {
    timer.Stop();
    // Read right after Stop returns, so it shows whether the tick had ended by then. A plain bool
    // is enough, because the main thread reads it only after the join.
    endedWhenStopped = ended.load();
  });
  release.set_value();
  stopper.join();
  ticker.join();
  watchdog.Done(0);
  EXPECT_TRUE(endedWhenStopped);
  EXPECT_FALSE(timer.IsRunning());
}

TEST_F(YGUITimerTest, RestartingReplacesThePeriodAndAllTimersShareOneWindow) {
  CountingTimer first, second;
  EXPECT_NE(YGUITimer::GetTimerWindow(), 0u);
  first.Start(100);
  // If the first registration were still there, the timer would tick at 100 ms. It stays quiet
  // then and ticks once at 100 + 150 = 250.
  first.Start(250);  // one registration, a full new period from now
  Advance(100);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 0);
  Advance(150);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 1);
  EXPECT_EQ(first.GetPeriod(), 250u);
  second.Stop();  // never started: nothing happens
  EXPECT_FALSE(second.IsRunning());
}

TEST_F(YGUITimerTest, TheSharedWindowGoesWithTheLastTimerAndALaterTimerMakesANewOne) {
  ASSERT_EQ(YGUITimer::GetTimerWindow(), 0u);  // no timer outlives its test
  auto first = std::make_unique<CountingTimer>();
  auto second = std::make_unique<CountingTimer>();
  // Neither timer has been started: the window comes with a timer's construction and stays until
  // the last timer is destroyed.
  const YWindowHandle shared = YGUITimer::GetTimerWindow();
  first.reset();
  EXPECT_EQ(YGUITimer::GetTimerWindow(), shared);
  EXPECT_TRUE(YMessageQueue::IsWindow(shared));
  second.reset();
  EXPECT_EQ(YGUITimer::GetTimerWindow(), 0u);
  EXPECT_FALSE(YMessageQueue::IsWindow(shared));
  CountingTimer third;
  EXPECT_NE(YGUITimer::GetTimerWindow(), 0u);
  EXPECT_TRUE(YMessageQueue::IsWindow(YGUITimer::GetTimerWindow()));
}

TEST_F(YGUITimerTest, TheBaseTickRunsTheTickEventWithAnEmptyRecord) {
  struct Listener : YEventReceiver {
    ~Listener() override { DisconnectAll(); }
    // The record is copied, so it can be examined after the tick has ended.
    void OnTick(const YControlArgs& args) { records.push_back(args); }
    std::vector<YControlArgs> records;
  } listener;
  YGUITimer plain;
  plain.Start(10);
  Advance(10);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 1);  // nobody listens: nothing happens
  plain.Ticked.AddCallback(&listener, &Listener::OnTick);
  Advance(10);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 1);
  ASSERT_EQ(listener.records.size(), 1u);
  EXPECT_EQ(listener.records[0].queue, nullptr);
  EXPECT_EQ(listener.records[0].control, nullptr);
  EXPECT_EQ(listener.records[0].value, 0);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(YGUITimerTest, AFailedRegistrationLeavesTheTimerStopped) {
  CountingTimer timer;
  const int32_t before = YGUITimer::GetRunningCount();
  // The hook makes the registration inside Start fail. It is static, so it must be cleared before
  // the next successful start and before other tests run.
  YGUITimer::SetStartHook([] { throw std::bad_alloc(); });
  EXPECT_THROW(timer.Start(100), std::bad_alloc);
  EXPECT_FALSE(timer.IsRunning());
  YGUITimer::SetStartHook(nullptr);
  timer.Start(100);
  EXPECT_TRUE(timer.IsRunning());
  YGUITimer::SetStartHook([] { throw std::bad_alloc(); });
  EXPECT_THROW(timer.Start(250), std::bad_alloc);  // a failing restart stops the old registration too
  YGUITimer::SetStartHook(nullptr);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(YGUITimer::GetRunningCount(), before);
  // 300 ms is past both periods, 100 and 250, so a registration left over from either start would
  // tick here.
  Advance(300);
  EXPECT_EQ(YGUITimer::RunDueTimers(), 0);
  EXPECT_EQ(timer.ticks, 0);
}

}  // namespace
