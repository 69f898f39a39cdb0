// The shared message thread that runs the GUI timers with no editor open, on a stepped clock: the
// test moves time and waits (Sync) until the thread has run what fell due.
#include "gui/system/YSharedMessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YSteppedClock.h"
#include "gui/system/YWindowSystemModel.h"
#include "platform/YPlatformThread.h"
#include "support/YProgressWatchdog.h"

namespace {

using gui_test::gNow;
using gui_test::TestClock;

struct Tick {
  uint32_t time;
  uint64_t thread;
  bool operator==(const Tick&) const = default;
};

class RecordingTimer : public YGUITimer {
 public:
  ~RecordingTimer() override { Stop(); }
  std::vector<Tick> Ticks() {
    std::lock_guard hold(mutex_);
    return ticks_;
  }
  std::function<void()> onTick;

 protected:
  void OnTimerTick() override {
    {
      std::lock_guard hold(mutex_);
      ticks_.push_back({gNow.load(), YPlatformGetThreadId()});
    }
    if (onTick) onTick();
  }

 private:
  std::mutex mutex_;
  std::vector<Tick> ticks_;
};

// The watchdog turns a test whose waits for the shared thread (its steps, a timer's stop or the
// thread's end) hang into a failure.
class YSharedMessageThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 1000;
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
  }
  void TearDown() override { SetMillisecondTimerOverride(previousClock_); }
  // Steps the clock 10 ms at a time up to ms after the start, letting the shared thread and the test
  // thread's pump run at each step.
  void StepTo(uint32_t ms) {
    while (gNow.load() - 1000 < ms) {
      gNow += 10;
      YSharedMessageThread::Sync();
      pump_.PumpOnce(0);
      watchdog_.Advance(0);
    }
  }

  YProgressWatchdog watchdog_{"waits for the shared message thread", {"test thread"}};
  YWindowSystemModel system_;
  YGuiPump pump_{system_};
  YMillisecondTimer previousClock_ = nullptr;
};

TEST_F(YSharedMessageThreadTest, ATimerTicksOnTheSharedThreadWithNobodyPumping) {
  RecordingTimer timer;
  timer.Start(100);
  StepTo(1000);
  const std::vector<Tick> ticks = timer.Ticks();
  ASSERT_EQ(ticks.size(), 10u);
  EXPECT_LE(ticks[0].time - 1000, 200u);
  for (const Tick& tick : ticks) EXPECT_NE(tick.thread, YPlatformGetThreadId());
}

TEST_F(YSharedMessageThreadTest, AMovedTimerTicksOnceEachPeriodOnTheThreadOwningItThen) {
  RecordingTimer timer;
  timer.Start(100);
  StepTo(250);
  const YWindowHandle window = YGUITimer::GetTimerWindow();
  ASSERT_TRUE(YMessageQueue::MoveTimer(window, timer.GetTimerId(), YMessageQueue::SharedForCurrentThread()));
  StepTo(650);
  ASSERT_TRUE(YMessageQueue::MoveTimer(window, timer.GetTimerId(), YSharedMessageThread::GetQueue()));
  StepTo(1000);

  const uint64_t pump = YPlatformGetThreadId();
  std::vector<uint32_t> times;
  for (const Tick& tick : timer.Ticks()) {
    times.push_back(tick.time - 1000);
    const bool onPump = tick.time - 1000 > 250 && tick.time - 1000 < 650;
    EXPECT_EQ(tick.thread == pump, onPump) << "tick at " << tick.time - 1000;
  }
  EXPECT_EQ(times, (std::vector<uint32_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
}

TEST_F(YSharedMessageThreadTest, TheThreadLivesFromTheFirstTimerToTheLast) {
  ASSERT_EQ(YSharedMessageThread::GetThreadCount(), 0);
  auto first = std::make_unique<RecordingTimer>();
  auto second = std::make_unique<RecordingTimer>();
  EXPECT_EQ(YSharedMessageThread::GetThreadCount(), 1);
  const YWindowHandle window = YGUITimer::GetTimerWindow();
  first.reset();
  EXPECT_EQ(YSharedMessageThread::GetThreadCount(), 1);
  second.reset();
  EXPECT_EQ(YSharedMessageThread::GetThreadCount(), 0);
  EXPECT_EQ(YGUITimer::GetTimerWindow(), 0u);
  EXPECT_FALSE(YMessageQueue::IsWindow(window));
  RecordingTimer third;
  EXPECT_EQ(YSharedMessageThread::GetThreadCount(), 1);
  EXPECT_NE(YGUITimer::GetTimerWindow(), window);
}

TEST_F(YSharedMessageThreadTest, TheLastTimerDestroyedByItsOwnTickEndsTheThreadAfterTheTick) {
  auto timer = std::make_unique<RecordingTimer>();
  RecordingTimer* raw = timer.get();
  raw->onTick = [&timer] { timer.reset(); };
  raw->Start(100);
  gNow += 100;
  YSharedMessageThread::Sync();
  EXPECT_EQ(timer, nullptr);
  // The thread could not join itself; the next start joins it.
  RecordingTimer next;
  EXPECT_EQ(YSharedMessageThread::GetThreadCount(), 1);
}

TEST_F(YSharedMessageThreadTest, ATimerDestroyedWhileItsTickRunsNeverTicksAfterwardsThreads) {
  RecordingTimer keeper;  // keeps the thread alive after the victim goes
  auto victim = std::make_unique<RecordingTimer>();
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> go = release.get_future().share();
  std::atomic<bool> tickEnded{false};
  victim->onTick = [&] {
    entered.set_value();
    go.wait();
    tickEnded = true;
  };
  victim->Start(100);
  gNow += 100;
  std::thread stepper([] { YSharedMessageThread::Sync(); });
  entered.get_future().wait();
  std::atomic<bool> endedBeforeReturn{false};
  std::thread destroyer([&] {
    victim.reset();
    endedBeforeReturn = tickEnded.load();
  });
  release.set_value();
  destroyer.join();
  stepper.join();
  EXPECT_TRUE(endedBeforeReturn);
  EXPECT_EQ(victim, nullptr);
  gNow += 1000;
  YSharedMessageThread::Sync();  // nothing may tick for the destroyed timer
}

TEST_F(YSharedMessageThreadTest, AFailedThreadStartThrowsAndLeavesNoTimerWindow) {
  ASSERT_EQ(YSharedMessageThread::GetThreadCount(), 0);
  YPlatformFailThreadCreationForTest(true);
  try {
    RecordingTimer timer;
    ADD_FAILURE() << "a timer without its thread was made";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not create temporary background window.");
  }
  YPlatformFailThreadCreationForTest(false);
  EXPECT_EQ(YGUITimer::GetTimerWindow(), 0u);
  EXPECT_EQ(YSharedMessageThread::GetThreadCount(), 0);
  RecordingTimer timer;
  EXPECT_NE(YGUITimer::GetTimerWindow(), 0u);
}

TEST_F(YSharedMessageThreadTest, TheThreadWakesOnlyWhenWoken) {
  RecordingTimer timer;
  YSharedMessageThread::Sync();
  const uint64_t before = YSharedMessageThread::GetWakeCount();
  timer.Start(100);  // on a stepped clock nothing can fall due before time moves: no wake
  gNow += 100;
  EXPECT_EQ(YSharedMessageThread::GetWakeCount(), before);
  YSharedMessageThread::Sync();  // one wake at most (none when it had not gone to sleep yet)
  EXPECT_LE(YSharedMessageThread::GetWakeCount(), before + 1);
  EXPECT_EQ(timer.Ticks().size(), 1u);
}

}  // namespace
