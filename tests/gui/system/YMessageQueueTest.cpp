// The model's windows, queues and timers, driven on the test thread with the headless event source
// and a stepped clock.
#include "gui/system/YMessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/system/YSteppedClock.h"
#include "platform/gui/YPlatformEventSource.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

using gui_test::gNow;
using gui_test::TestClock;

// Filled by RecordTick, which is a plain function and so has no object to write to. SetUp clears
// it, since it outlives each test.
std::vector<std::string> gTicks;
void RecordTick(YWindowHandle, uint64_t id) { gTicks.push_back("tick " + std::to_string(id)); }

// Logs each message as "<name> <message number in hex>".
class RecordingProcedure : public YWindowProcedure {
 public:
  explicit RecordingProcedure(std::string name) : name_(std::move(name)) {}
  int64_t HandleMessage(const YMessage& message) override {
    char number[16];
    std::snprintf(number, sizeof number, "%x", message.message);
    log.push_back(name_ + " " + number);
    return YWindowProcedure::HandleMessage(message);
  }
  std::vector<std::string> log;

 private:
  std::string name_;
};

// Runs every test on the calling thread's own queue. That queue outlives the fixture, so whatever
// a test changes on it or leaves in it has to be undone in TearDown.
class YMessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 256 ms before the 32-bit value returns to 0, so a test that steps further than that also
    // checks due times across the wrap.
    gNow = 0xFFFFFF00u;  // close to the clock's wrap
    gTicks.clear();
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    source_ = std::make_shared<YPlatformHeadlessEventSource>();
    queue_.SetEventSource(source_);
  }
  // Windows go first, so that their pending messages and timers go with them. The loop then takes
  // out what belongs to no window, such as a quit message, without dispatching it. The source and
  // the clock are put back last.
  void TearDown() override {
    for (YWindowHandle window : windows_) YMessageQueue::DestroyWindow(window);
    YMessage message;
    while (queue_.Peek(message, YPeekMode::Remove)) {
    }
    queue_.SetEventSource(nullptr);
    SetMillisecondTimerOverride(previousClock_);
  }
  // Notes the handle so that TearDown destroys the window. A null procedure is allowed and serves
  // the tests that look only at the fetched messages or at the window's state.
  YWindowHandle MakeWindow(YWindowProcedure* procedure, YWindowKind kind = YWindowKind::Mapped) {
    windows_.push_back(YMessageQueue::CreateWindow(procedure, kind));
    return windows_.back();
  }
  // Fetches every message waiting now, dispatching each.
  std::vector<YMessage> Drain() {
    std::vector<YMessage> taken;
    YMessage message;
    // Peek does not wait, so the loop ends at the first moment nothing is due. A message that a
    // dispatch posts is still taken in the same call.
    while (queue_.Peek(message, YPeekMode::Remove)) {
      taken.push_back(message);
      queue_.Dispatch(message);
    }
    return taken;
  }

  YMessageQueue& queue_ = YMessageQueue::ForCurrentThread();
  std::shared_ptr<YPlatformHeadlessEventSource> source_;
  std::vector<YWindowHandle> windows_;
  YMillisecondTimer previousClock_ = nullptr;
};

// The five kinds are made in an order unlike the expected one, so the result cannot come from
// arrival order: the post is made after the timer, paint and input, yet is fetched first.
TEST_F(YMessageQueueTest, PendingKindsComeInTheSystemsOrder) {
  RecordingProcedure procedure("w");
  const YWindowHandle window = MakeWindow(&procedure);
  ASSERT_TRUE(YMessageQueue::SetTimer(window, 7, 10, nullptr));
  gNow += 10;
  ASSERT_TRUE(YMessageQueue::InvalidateRect(window, YRect{0, 0, 9, 9}));
  source_->Inject({window, 0x0201, 0, 0});
  ASSERT_TRUE(YMessageQueue::PostMessage(window, kMessageUser + 9, 0, 0));
  queue_.PostQuit(0);

  std::vector<uint32_t> order;
  for (const YMessage& message : Drain()) order.push_back(message.message);
  EXPECT_EQ(order, (std::vector<uint32_t>{kMessageUser + 9, 0x0201, kMessageQuit, kMessagePaint, kMessageTimer}));
  // The quit message is a thread message: it reaches no procedure.
  EXPECT_EQ(procedure.log, (std::vector<std::string>{"w 409", "w 201", "w f", "w 113"}));
}

TEST_F(YMessageQueueTest, InvalidationsMergeIntoOnePaintOfTheirBounds) {
  const YWindowHandle window = MakeWindow(nullptr);
  YMessageQueue::InvalidateRect(window, YRect{10, 20, 19, 29});
  YMessageQueue::InvalidateRect(window, YRect{40, 5, 49, 9});
  YMessageQueue::InvalidateRect(window, YRect{});  // empty: no effect
  const std::vector<YMessage> taken = Drain();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].message, kMessagePaint);
  // Left and top are the smaller edges, min(10, 40) = 10 and min(20, 5) = 5; right and bottom are
  // the larger, max(19, 49) = 49 and max(29, 9) = 29. Had the empty rectangle been merged, it
  // could have pulled left and top to 0.
  EXPECT_EQ(taken[0].area.left, 10);
  EXPECT_EQ(taken[0].area.top, 5);
  EXPECT_EQ(taken[0].area.right, 49);
  EXPECT_EQ(taken[0].area.bottom, 29);
}

TEST_F(YMessageQueueTest, ALateTimerTicksOnceAndThenAFullPeriodLater) {
  const YWindowHandle window = MakeWindow(nullptr);
  YMessageQueue::SetTimer(window, 3, 100, &RecordTick);
  // One millisecond short of the period of 100, so nothing is due yet.
  gNow += 99;
  EXPECT_TRUE(Drain().empty());
  // The clock is now 600 ms past the start and has wrapped on the way (256 ms to zero, then 344
  // more). The periods missed are not made up: one tick comes now and the next at 700.
  gNow += 1 + 5 * 100;  // five periods late
  Drain();
  EXPECT_EQ(gTicks, (std::vector<std::string>{"tick 3"}));
  gNow += 99;
  Drain();
  EXPECT_EQ(gTicks.size(), 1u);
  gNow += 1;
  Drain();
  EXPECT_EQ(gTicks.size(), 2u);
  EXPECT_TRUE(YMessageQueue::KillTimer(window, 3));
  // The first call removed the timer, so the second finds none and answers false.
  EXPECT_FALSE(YMessageQueue::KillTimer(window, 3));
}

TEST_F(YMessageQueueTest, ADestroyedWindowGetsNoneOfItsQueuedMessages) {
  RecordingProcedure gone("gone"), kept("kept");
  // Made without MakeWindow, because the test destroys this window itself.
  const YWindowHandle window = YMessageQueue::CreateWindow(&gone, YWindowKind::Mapped);
  const YWindowHandle other = MakeWindow(&kept);
  YMessageQueue::PostMessage(window, kMessageUser + 1, 0, 0);
  YMessageQueue::PostMessage(other, kMessageUser + 2, 0, 0);
  YMessageQueue::InvalidateRect(window, YRect{0, 0, 1, 1});
  YMessageQueue::SetTimer(window, 1, 10, &RecordTick);
  gNow += 10;
  // At this point the window has a post, a paint and a due timer waiting. All three must vanish,
  // while the other window's post stays in the queue.
  EXPECT_TRUE(YMessageQueue::DestroyWindow(window));
  Drain();
  EXPECT_TRUE(gone.log.empty());
  EXPECT_TRUE(gTicks.empty());
  EXPECT_EQ(kept.log, (std::vector<std::string>{"kept 402"}));
  // The handle stays dead: no post, invalidation or timer reaches it, and handles are not reused.
  EXPECT_FALSE(YMessageQueue::PostMessage(window, kMessageUser, 0, 0));
  EXPECT_FALSE(YMessageQueue::InvalidateRect(window, YRect{0, 0, 1, 1}));
  EXPECT_FALSE(YMessageQueue::SetTimer(window, 1, 10, &RecordTick));
  // Comparing with the newest live handle shows that new handles go on rising instead of filling
  // the gap left by the dead one.
  EXPECT_GT(MakeWindow(nullptr), other);
}

TEST_F(YMessageQueueTest, AMessagePutBackComesBeforeEverythingElse) {
  const YWindowHandle window = MakeWindow(nullptr);
  YMessageQueue::PostMessage(window, kMessageUser + 1, 0, 0);
  YMessage first;
  ASSERT_TRUE(queue_.Peek(first, YPeekMode::Remove));
  YMessageQueue::PostMessage(window, kMessageUser + 2, 0, 0);
  // The second message is already queued here, so putting the first one back at the end would give
  // 2, 1 instead of 1, 2.
  queue_.PutBack(first);
  const std::vector<YMessage> taken = Drain();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, kMessageUser + 1);
  EXPECT_EQ(taken[1].message, kMessageUser + 2);
}

// Steps run only when Get finds nothing to return. The first Get runs two of them: the clock
// reaches 20 ms, too early for the 50 ms timer, and then the input arrives. The second Get runs
// the last step, which brings the clock to 50 and makes the timer due.
TEST_F(YMessageQueueTest, GetRunsTheScriptInsteadOfWaitingAndThrowsWhenItWouldBlock) {
  RecordingProcedure procedure("w");
  const YWindowHandle window = MakeWindow(&procedure);
  YMessageQueue::SetTimer(window, 1, 50, &RecordTick);
  source_->AddStep([] { gNow += 20; });
  source_->AddStep([&] { source_->Inject({window, 0x0100, 65, 0}); });
  source_->AddStep([] { gNow += 30; });
  YMessage message;
  ASSERT_TRUE(queue_.Get(message));
  EXPECT_EQ(message.message, 0x0100u);
  ASSERT_TRUE(queue_.Get(message));
  EXPECT_EQ(message.message, kMessageTimer);
  EXPECT_EQ(source_->GetPendingStepCount(), 0u);
  try {
    queue_.Get(message);
    // Reached only if Get returns. FAIL records the failure and leaves the test without throwing,
    // so the handler below sees only what Get throws.
    FAIL() << "a headless Get with nothing left to do returned";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Headless message loop would block");
  }
}

// Neither window has a procedure, so the change of visibility comes from the queue's own handling
// while Drain runs.
TEST_F(YMessageQueueTest, ShowAndHideReachOnlyMappedWindows) {
  const YWindowHandle shown = MakeWindow(nullptr);
  const YWindowHandle helper = MakeWindow(nullptr, YWindowKind::Unmapped);
  for (YWindowHandle window : {shown, helper}) YMessageQueue::PostMessage(window, kMessageShow, 0, 0);
  Drain();
  EXPECT_TRUE(YMessageQueue::IsWindowVisible(shown));
  EXPECT_FALSE(YMessageQueue::IsWindowVisible(helper));
  YMessageQueue::PostMessage(shown, kMessageHide, 0, 0);
  Drain();
  EXPECT_FALSE(YMessageQueue::IsWindowVisible(shown));
}

TEST_F(YMessageQueueTest, SendRunsAtOnceOnTheOwnerAndIsRefusedElsewhere) {
  RecordingProcedure procedure("w");
  const YWindowHandle window = MakeWindow(&procedure);
  YMessageQueue::Send(window, kMessageUser + 5, 0, 0);
  // There is no Drain before this check: the procedure has run by the time Send returns.
  EXPECT_EQ(procedure.log, (std::vector<std::string>{"w 405"}));
  bool refused = false;
  std::thread other([&] {
    // The exception is caught inside the thread, since one that leaves a thread's function ends
    // the program. The plain bool is enough because it is read only after the join.
    try {
      YMessageQueue::Send(window, kMessageUser + 6, 0, 0);
    } catch (const YException&) {
      refused = true;
    }
  });
  other.join();
  EXPECT_TRUE(refused);
  EXPECT_EQ(procedure.log.size(), 1u);
}

TEST_F(YMessageQueueTest, SteadyPostingAndDispatchingAllocatesNothing) {
  const YWindowHandle window = MakeWindow(nullptr);
  // Each round posts 100 messages and takes them all out again, so the second needs no more room
  // than the first.
  auto round = [&] {
    for (int i = 0; i < 100; ++i) YMessageQueue::PostMessage(window, kMessageUser + 1, 0, i);
    YMessage message;
    while (queue_.Peek(message, YPeekMode::Remove)) queue_.Dispatch(message);
  };
  round();  // the queue grows to its working size once
  EXPECT_EQ(test_support::CountAllocations(round), 0);
}

TEST_F(YMessageQueueTest, EightThreadsPostWhileTheOwnerWaitsThreads) {
  queue_.SetEventSource(nullptr);  // the real wait: the owner blocks until a post wakes it
  constexpr int kThreads = 8;
  constexpr int kEach = 10000;
  // Each poster puts its index in wParam and its running number in lParam, so order can be checked
  // per poster while the posts of different threads mix freely. The fields need no lock, as only
  // the owner's dispatches change them until the test reads them.
  class Counting : public YWindowProcedure {
   public:
    int64_t HandleMessage(const YMessage& message) override {
      const auto thread = static_cast<size_t>(message.wParam);
      if (message.lParam != next[thread]) ++outOfOrder;
      // Follows the number that came, not the one expected, so a single gap counts once: with 5
      // expected and 7 received, outOfOrder rises by one and 8 is expected next.
      next[thread] = message.lParam + 1;
      ++count;
      return 0;
    }
    std::vector<int64_t> next = std::vector<int64_t>(kThreads, 0);
    int outOfOrder = 0;
    int count = 0;
  } procedure;
  const YWindowHandle window = MakeWindow(&procedure);
  YProgressWatchdog watchdog("posts against the owner's waits", {"owner", "poster 1", "poster 2", "poster 3",
                                                                 "poster 4", "poster 5", "poster 6", "poster 7",
                                                                 "poster 8"});
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([window, t, &watchdog] {
      for (int i = 0; i < kEach; ++i) {
        YMessageQueue::PostMessage(window, kMessageUser, static_cast<uint64_t>(t), i);
        // Slot 0 of the watchdog is the owner, so poster t reports in slot t + 1.
        watchdog.Advance(static_cast<size_t>(t + 1));
      }
      watchdog.Done(static_cast<size_t>(t + 1));
    });
  }
  YMessage message;
  // The count is tested before Get. After the last of the 80000 messages nobody posts any more,
  // and another Get would block for good.
  while (procedure.count < kThreads * kEach && queue_.Get(message)) {
    queue_.Dispatch(message);
    watchdog.Advance(0);
  }
  for (std::thread& poster : posters) poster.join();
  watchdog.Done(0);
  EXPECT_EQ(procedure.count, kThreads * kEach);
  EXPECT_EQ(procedure.outOfOrder, 0);
  EXPECT_FALSE(queue_.Peek(message, YPeekMode::Leave));  // each dispatched once
}

TEST_F(YMessageQueueTest, APostWakesABlockedGetThreads) {
  queue_.SetEventSource(nullptr);
  const YWindowHandle window = MakeWindow(nullptr);
  // The poster starts only once the owner is about to block.
  struct Start {
    YWindowHandle window;
    std::thread poster;
  } start{window, {}};
  queue_.SetIdleHook(
      [](void* context) {
        auto* s = static_cast<Start*>(context);
        // True only before the first start, so a repeated idle call makes no second thread.
        // Assigning over a thread that is still joinable would end the program.
        if (!s->poster.joinable()) {
          const YWindowHandle target = s->window;
          s->poster = std::thread([target] { YMessageQueue::PostMessage(target, kMessageUser + 4, 0, 0); });
        }
        return false;
      },
      &start);
  YProgressWatchdog watchdog("a get woken by a post", {"test thread"});
  YMessage message;
  ASSERT_TRUE(queue_.Get(message));
  // The queue outlives this test while the context is a local, so the hook is removed before start
  // goes out of scope.
  queue_.SetIdleHook(nullptr, nullptr);
  start.poster.join();
  watchdog.Done(0);
  EXPECT_EQ(message.message, kMessageUser + 4);
}

}  // namespace
