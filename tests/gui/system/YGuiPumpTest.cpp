// The bounded pump for callers that own no loop, on the test thread's model queue, and the modal
// loops a handler opens inside one of its turns (they give the thread back to the caller).
#include "gui/system/YGuiPump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YSteppedClock.h"
#include "gui/system/YWindowSystemModel.h"
#include "platform/gui/YPlatformEventSource.h"

namespace {

using gui_test::gNow;
using gui_test::TestClock;

YGuiPump* gPump = nullptr;
std::vector<int32_t> gNested;  // what each pump called from inside a tick answered
int gTickCount = 0;
// Posts a message and pumps from inside the tick; the first tick also makes its own timer due again.
void PumpingTick(YWindowHandle window, uint64_t) {
  if (++gTickCount == 1) gNow += 10;
  YMessageQueue::PostMessage(window, kMessageUser + 1, 0, 0);
  gNested.push_back(gPump->PumpOnce(1000));
}

// Runs the test's handler for each message of the window.
class HandlerProcedure : public YWindowProcedure {
 public:
  int64_t HandleMessage(const YMessage& message) override {
    if (onMessage) onMessage(message);
    return YWindowProcedure::HandleMessage(message);
  }
  std::function<void(const YMessage&)> onMessage;
};

class YGuiPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 100;
    gTickCount = 0;
    gNested.clear();
    gPump = &pump_;
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    queue_.SetEventSource(source_);
    window_ = YMessageQueue::CreateWindow(&procedure_, YWindowKind::Mapped);
  }
  void TearDown() override {
    // A loop a failed test left waiting must not run into the next test's objects.
    EXPECT_TRUE(YGuiPump::FinishModalLoops());
    YMessageQueue::DestroyWindow(window_);
    queue_.SetEventSource(nullptr);
    SetMillisecondTimerOverride(previousClock_);
    gPump = nullptr;
  }

  void Post(uint32_t message) { YMessageQueue::PostMessage(window_, message, 0, 0); }

  HandlerProcedure procedure_;
  YWindowSystemModel system_;
  YGuiPump pump_{system_};
  YMessageQueue& queue_ = YMessageQueue::ForCurrentThread();
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
  YWindowHandle window_ = 0;
  YMillisecondTimer previousClock_ = nullptr;
};

TEST_F(YGuiPumpTest, OneTurnTakesInputPostsPaintsAndDueTicksWithoutBlocking) {
  YMessageQueue::SetTimer(window_, 1, 50, nullptr);
  gNow += 50;
  source_->Inject({window_, 0x0200, 0, 0});
  YMessageQueue::PostMessage(window_, kMessageUser + 1, 0, 0);
  YMessageQueue::InvalidateRect(window_, YRect{0, 0, 4, 4});
  EXPECT_EQ(pump_.PumpOnce(10), 4);
  EXPECT_EQ(pump_.PumpOnce(10), 0);  // nothing left: returns at once, the script untouched
  EXPECT_EQ(source_->GetPendingStepCount(), 0u);
}

TEST_F(YGuiPumpTest, APumpInsideATickOnlyDispatchesAndTheTickDoesNotRecurse) {
  YMessageQueue::SetTimer(window_, 2, 10, &PumpingTick);
  gNow += 10;
  // Round one: the tick, whose pump runs its post but not the timer (due again, but still ticking);
  // round two: the tick that fell due meanwhile; round three: nothing.
  EXPECT_EQ(pump_.PumpOnce(10), 2);
  EXPECT_EQ(gTickCount, 2);
  EXPECT_EQ(gNested, (std::vector<int32_t>{1, 1}));
}

TEST_F(YGuiPumpTest, AModalLoopOpenedInATurnReturnsAtOnceTakesTheNextTurnsAndDeliversItsChoice) {
  YControl dialog;
  std::vector<std::string> events;
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message == kMessageUser + 1) {
      events.push_back("opened");
      system_.RunModalLoop(dialog);
      events.push_back("chose " + std::to_string(dialog.GetModalResult()));
    }
    if (message.message == kMessageUser + 2) events.push_back("taken");
    if (message.message == kMessageUser + 3) system_.EndModalLoop(dialog, 1);
  };
  Post(kMessageUser + 1);
  pump_.PumpOnce(10);
  // The handler waits in its loop, and the caller has its thread back, outside every handler.
  EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
  EXPECT_TRUE(YGuiPump::HasWaitingModalLoop());
  EXPECT_FALSE(YGuiPump::IsOnPumpFiber());
  EXPECT_EQ(YMessageQueue::GetDispatchDepth(), 0);
  EXPECT_EQ(pump_.PumpOnce(10), 0);

  Post(kMessageUser + 2);
  Post(kMessageUser + 2);
  EXPECT_EQ(pump_.PumpOnce(10), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "taken", "taken"}));

  Post(kMessageUser + 3);
  Post(kMessageUser + 2);  // after the choice: for the turn the handler goes back to
  pump_.PumpOnce(10);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "taken", "taken", "chose 1", "taken"}));
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
}

TEST_F(YGuiPumpTest, NestedModalLoopsWaitOnTheSameFiberAndEndInnermostFirst) {
  YControl outer, inner;
  std::vector<std::string> events;
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message == kMessageUser + 1) {
      system_.RunModalLoop(outer);
      events.push_back("outer " + std::to_string(outer.GetModalResult()));
    }
    if (message.message == kMessageUser + 2) {
      system_.RunModalLoop(inner);
      events.push_back("inner " + std::to_string(inner.GetModalResult()));
    }
    if (message.message == kMessageUser + 3) system_.EndModalLoop(inner, 5);
    if (message.message == kMessageUser + 4) system_.EndModalLoop(outer, 6);
  };
  Post(kMessageUser + 1);
  pump_.PumpOnce(10);
  Post(kMessageUser + 2);
  pump_.PumpOnce(10);
  EXPECT_TRUE(events.empty());
  Post(kMessageUser + 3);
  pump_.PumpOnce(10);
  EXPECT_EQ(events, (std::vector<std::string>{"inner 5"}));
  EXPECT_TRUE(YGuiPump::HasWaitingModalLoop());
  Post(kMessageUser + 4);
  pump_.PumpOnce(10);
  EXPECT_EQ(events, (std::vector<std::string>{"inner 5", "outer 6"}));
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
}

TEST_F(YGuiPumpTest, WhileALoopWaitsOneAskedForFromTheHostsOwnStackEndsAtOnce) {
  YControl menu, second;
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message == kMessageUser + 1) system_.RunModalLoop(menu);
    if (message.message == kMessageUser + 3) system_.EndModalLoop(menu, 1);
  };
  Post(kMessageUser + 1);
  pump_.PumpOnce(10);
  ASSERT_TRUE(YGuiPump::HasWaitingModalLoop());
  // A host callback's code (a key the host hands over, a flush of deferred calls): no loop of its
  // own on the host's stack, which would hold the host until it ended.
  system_.RunModalLoop(second);
  EXPECT_EQ(second.GetModalResult(), 2);
  Post(kMessageUser + 3);
  pump_.PumpOnce(10);
  EXPECT_EQ(menu.GetModalResult(), 1);
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
}

TEST_F(YGuiPumpTest, FinishModalLoopsCancelsEveryLoopAndLetsTheirHandlersReturn) {
  YControl menu, box, later;
  std::vector<std::string> events;
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message == kMessageUser + 1) {
      system_.RunModalLoop(menu);
      events.push_back("menu " + std::to_string(menu.GetModalResult()));
    }
    if (message.message == kMessageUser + 2) {
      system_.RunModalLoop(box);
      events.push_back("box " + std::to_string(box.GetModalResult()));
      // A handler that opens another loop once the first is over: it ends at once too.
      system_.RunModalLoop(later);
      events.push_back("later " + std::to_string(later.GetModalResult()));
    }
  };
  Post(kMessageUser + 1);
  pump_.PumpOnce(10);
  Post(kMessageUser + 2);
  pump_.PumpOnce(10);
  ASSERT_TRUE(YGuiPump::HasWaitingModalLoop());
  EXPECT_TRUE(YGuiPump::FinishModalLoops());
  EXPECT_EQ(events, (std::vector<std::string>{"box 2", "later 2", "menu 2"}));
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
  // The next turn has a fiber of its own again.
  Post(kMessageUser + 5);
  EXPECT_EQ(pump_.PumpOnce(10), 1);
}

TEST_F(YGuiPumpTest, AHandlersErrorComesOutOfThePumpWhoseTurnItEnded) {
  YControl dialog;
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message == kMessageUser + 1) {
      system_.RunModalLoop(dialog);
      throw YException(YString("after the dialog"));
    }
    if (message.message == kMessageUser + 3) system_.EndModalLoop(dialog, 1);
  };
  Post(kMessageUser + 1);
  pump_.PumpOnce(10);
  Post(kMessageUser + 3);
  EXPECT_THROW(pump_.PumpOnce(10), YException);
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
  EXPECT_EQ(YMessageQueue::GetDispatchDepth(), 0);
  // The pump goes on as before: the next turn takes the next message.
  int taken = 0;
  procedure_.onMessage = [&](const YMessage& message) { taken += message.message == kMessageUser + 2 ? 1 : 0; };
  Post(kMessageUser + 2);
  pump_.PumpOnce(10);
  EXPECT_EQ(taken, 1);
}

TEST_F(YGuiPumpTest, ATickThatOpenedAModalLoopDoesNotTickAgainWhileItWaits) {
  YControl menu;
  int opened = 0;
  struct Context {
    YWindowSystemModel* system;
    YControl* menu;
    int* opened;
  };
  static Context context;
  context = {&system_, &menu, &opened};
  YMessageQueue::SetTimer(window_, 3, 10, [](YWindowHandle, uint64_t) {
    ++*context.opened;
    context.system->RunModalLoop(*context.menu);
  });
  gNow += 10;
  pump_.PumpOnce(10);
  ASSERT_EQ(opened, 1);
  for (int turn = 0; turn < 5; ++turn) {
    gNow += 10;
    pump_.PumpOnce(10);
  }
  EXPECT_EQ(opened, 1);  // the timer waits for its tick: no second menu over the first
  procedure_.onMessage = [&](const YMessage& message) {
    if (message.message != kMessageUser + 3) return;
    YMessageQueue::KillTimer(window_, 3);
    system_.EndModalLoop(menu, 1);
  };
  Post(kMessageUser + 3);
  pump_.PumpOnce(10);
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
}

}  // namespace
