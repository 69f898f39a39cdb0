// The window system's pumps and modal loops on the test thread's model queue (headless source,
// stepped clock).
#include "gui/system/YWindowSystemModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YModule.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YSteppedClock.h"
#include "platform/gui/YPlatformEventSource.h"

namespace {

using gui_test::gNow;
using gui_test::TestClock;

// Runs the test's handler for each message and logs it as "<message number in hex>".
class ScriptedProcedure : public YWindowProcedure {
 public:
  int64_t HandleMessage(const YMessage& message) override {
    char number[16];
    // The number is written in lower-case hex without a prefix, so 0x401 is logged as "401" and a
    // paint as "f". A 32-bit value needs at most eight digits, which fit the buffer with room to
    // spare.
    std::snprintf(number, sizeof number, "%x", message.message);
    log.push_back(number);
    // The handler runs after the logging and before the base handling. A handler that starts a
    // nested loop therefore has its own message in the log ahead of those the nested loop
    // dispatches.
    if (onMessage) onMessage(message);
    return YWindowProcedure::HandleMessage(message);
  }
  std::vector<std::string> log;
  std::function<void(const YMessage&)> onMessage;
};

// An end message names its loop by the control's address in lParam. A test can post one itself
// with this value, without going through EndModalLoop.
int64_t Tag(const YControl& control) { return reinterpret_cast<int64_t>(&control); }

class YWindowSystemModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 0;
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    queue_.SetEventSource(source_);
    window_ = YMessageQueue::CreateWindow(&procedure_, YWindowKind::Mapped);
  }
  void TearDown() override {
    YMessageQueue::DestroyWindow(window_);
    // The queue belongs to the thread, not to the fixture, so whatever is left in it would reach
    // the next test. It is drained without dispatching, as the window is already gone.
    YMessage message;
    while (queue_.Peek(message, YPeekMode::Remove)) {
    }
    queue_.SetEventSource(nullptr);
    SetMillisecondTimerOverride(previousClock_);
  }
  void Post(uint32_t message, int64_t lParam = 0) { YMessageQueue::PostMessage(window_, message, 0, lParam); }
  // Counts by removing: a second call returns 0, and the procedure's log stays as it was because
  // nothing is dispatched.
  size_t Pending() {
    size_t count = 0;
    YMessage message;
    while (queue_.Peek(message, YPeekMode::Remove)) ++count;
    return count;
  }

  YWindowSystemModel system_;
  YMessageQueue& queue_ = YMessageQueue::ForCurrentThread();
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
  ScriptedProcedure procedure_;
  YWindowHandle window_ = 0;
  YMillisecondTimer previousClock_ = nullptr;
};

TEST_F(YWindowSystemModelTest, APumpDispatchesAtMost1024Messages) {
  for (int i = 0; i < 2000; ++i) Post(kMessageUser + 1);
  EXPECT_EQ(system_.ProcessPendingMessages(), 1024);
  // The remaining 2000 - 1024 = 976 messages stay queued for a second pump, and a third finds
  // nothing.
  EXPECT_EQ(system_.ProcessPendingMessages(), 2000 - 1024);
  EXPECT_EQ(system_.ProcessPendingMessages(), 0);
  EXPECT_EQ(system_.GetMessageLoopCount(), 0);
}

TEST_F(YWindowSystemModelTest, AWindowRepaintingItselfGetsElevenPaintsPerPump) {
  procedure_.onMessage = [&](const YMessage& message) {
    // Each paint makes the window invalid again, so a paint is due at every fetch. Without a limit
    // on successive paints the pump would never return.
    if (message.message == kMessagePaint) YMessageQueue::InvalidateRect(window_, YRect{0, 0, 9, 9});
  };
  YMessageQueue::InvalidateRect(window_, YRect{0, 0, 9, 9});
  EXPECT_EQ(system_.ProcessPendingMessages(), 11);
  EXPECT_EQ(procedure_.log, std::vector<std::string>(11, "f"));
  // Another message in between resets the run.
  procedure_.log.clear();
  // The last handler call left the window invalid, so this pump has the posted message plus a
  // fresh run of eleven paints: 1 + 11 = 12.
  Post(kMessageUser + 1);
  EXPECT_EQ(system_.ProcessPendingMessages(), 12);
  // With the handler gone, the paint still due can be dispatched without causing another.
  procedure_.onMessage = nullptr;
  system_.ProcessPendingMessages();
}

TEST_F(YWindowSystemModelTest, ADisabledPumpDispatchesAndRemovesNothing) {
  Post(kMessageUser + 1);
  // The counter is static and outlives this test. The decrement has to be paired with the
  // increment below, or later pumps would stay disabled too.
  YWindowSystem::PendingMessagesEnabled().fetch_sub(1);
  EXPECT_EQ(system_.ProcessPendingMessages(), 0);
  YWindowSystem::PendingMessagesEnabled().fetch_add(1);
  EXPECT_TRUE(procedure_.log.empty());
  EXPECT_EQ(Pending(), 1u);
}

TEST_F(YWindowSystemModelTest, APumpLeavesAQuitRequestForTheLoopAroundIt) {
  Post(kMessageUser + 1);
  system_.Quit();
  Post(kMessageUser + 2);
  // The quit request lies between the two posts, yet both are dispatched and the request is not
  // counted. Had the pump swallowed it, the loop below would have nothing to end it.
  EXPECT_EQ(system_.ProcessPendingMessages(), 2);
  system_.RunMessageLoop();  // returns on the request left for it
  EXPECT_EQ(procedure_.log, (std::vector<std::string>{"401", "402"}));
}

TEST_F(YWindowSystemModelTest, EndModalLoopKeepsTheFirstResult) {
  YControl dialog;
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message == kMessageUser + 1) {
      // Both calls come from inside a dispatch of the running loop, so the second arrives before
      // the loop has had a chance to return.
      system_.EndModalLoop(dialog, 1);
      system_.EndModalLoop(dialog, 2);
    }
  };
  Post(kMessageUser + 1);
  gNow = 5000;
  system_.RunModalLoop(dialog);
  EXPECT_EQ(dialog.GetModalResult(), 1);
  EXPECT_EQ(system_.GetModalLoopStart(), 5000u);
}

TEST_F(YWindowSystemModelTest, AnEndMessageForAnotherControlIsDispatchedAndTheLoopGoesOn) {
  YControl dialog, other;
  // The four posts are taken in order: the tag of the other control makes the first an ordinary
  // message, logged as "400", and "401" follows. The dialog's own tag ends the loop without
  // reaching the procedure, and the last post stays queued.
  Post(kMessageUser, Tag(other));
  Post(kMessageUser + 1);
  Post(kMessageUser, Tag(dialog));
  Post(kMessageUser + 2);
  system_.RunModalLoop(dialog);
  EXPECT_EQ(procedure_.log, (std::vector<std::string>{"400", "401"}));
  EXPECT_EQ(dialog.GetModalResult(), 0);  // ended by the message alone
  EXPECT_EQ(Pending(), 1u);
}

TEST_F(YWindowSystemModelTest, AQuitEndsTheInnermostModalLoopOnly) {
  YControl outer, inner;
  std::vector<std::string> events;
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message == kMessageUser + 1) {
      events.push_back("inner starts");
      system_.RunModalLoop(inner);
      events.push_back("inner ended");
      Post(kMessageUser + 2);
    }
    if (message.message == kMessageUser + 3) system_.EndModalLoop(outer, 7);
  };
  Post(kMessageUser + 1);
  // A step runs when a loop waits on an empty queue. The first finds the inner loop waiting, and
  // its quit ends that loop. The outer one then dispatches 402 and waits, and the second step
  // posts 403, whose handler ends it with 7.
  source_->AddStep([&] { system_.Quit(); });
  source_->AddStep([&] { Post(kMessageUser + 3); });
  system_.RunModalLoop(outer);
  EXPECT_EQ(events, (std::vector<std::string>{"inner starts", "inner ended"}));
  EXPECT_EQ(procedure_.log, (std::vector<std::string>{"401", "402", "403"}));
  EXPECT_EQ(outer.GetModalResult(), 7);
  // A quit ends the loop without setting a result.
  EXPECT_EQ(inner.GetModalResult(), 0);
}

TEST_F(YWindowSystemModelTest, NestedModalLoopsEndInOrder) {
  YControl outer, inner;
  std::vector<std::string> events;
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message == kMessageUser + 1) {
      // Posted before the inner loop starts, so that the inner loop itself fetches the message
      // that ends it. The outer loop is still inside its dispatch at that point.
      Post(kMessageUser + 2);
      system_.RunModalLoop(inner);
      events.push_back("inner returned");
      system_.EndModalLoop(outer, 2);
    }
    if (message.message == kMessageUser + 2) system_.EndModalLoop(inner, 1);
  };
  Post(kMessageUser + 1);
  system_.RunModalLoop(outer);
  events.push_back("outer returned");
  EXPECT_EQ(events, (std::vector<std::string>{"inner returned", "outer returned"}));
  EXPECT_EQ(inner.GetModalResult(), 1);
  EXPECT_EQ(outer.GetModalResult(), 2);
}

TEST_F(YWindowSystemModelTest, AMessageFetchedAfterTheResultWasSetIsKeptForTheNextPump) {
  YControl dialog;
  // While the loop waits, a show request arrives and the loop is ended (as another thread would do
  // it): the loop fetches the request with its result already set and must not lose it.
  source_->AddStep([&] {
    Post(kMessageShow);
    system_.EndModalLoop(dialog, 3);
  });
  system_.RunModalLoop(dialog);
  EXPECT_EQ(dialog.GetModalResult(), 3);
  EXPECT_TRUE(procedure_.log.empty());
  YGuiPump pump(system_);
  // The request, then the end message, which no loop waits for any more (a thread message: the
  // dialog has no model window here).
  EXPECT_EQ(pump.PumpOnce(10), 2);
  // The show request is the "402" here. The end message has no window and so leaves no entry,
  // although PumpOnce counts it.
  EXPECT_EQ(procedure_.log, (std::vector<std::string>{"402"}));
  EXPECT_TRUE(YMessageQueue::IsWindowVisible(window_));
}

}  // namespace
