// The bounded pump for callers that own no loop, on the test thread's model queue.
#include "gui/system/YGuiPump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/system/YModule.h"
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

class YGuiPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 100;
    gTickCount = 0;
    gNested.clear();
    gPump = &pump_;
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    queue_.SetEventSource(source_);
    window_ = YMessageQueue::CreateWindow(nullptr, YWindowKind::Mapped);
  }
  void TearDown() override {
    YMessageQueue::DestroyWindow(window_);
    queue_.SetEventSource(nullptr);
    SetMillisecondTimerOverride(previousClock_);
    gPump = nullptr;
  }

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

}  // namespace
