#include "gui/system/YWindows.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <thread>

#include "core/system/YModule.h"
#include "core/threads/YDeferredCallQueue.h"

namespace {

constexpr unsigned kFlushToZero = 1u << 15;
constexpr unsigned kDenormalsAreZero = 1u << 6;

class CountingSource final : public YEventSource {
 public:
  void ExecutePendingEvent() override { ++calls; }
  void Detach() override { GetDeferredCallQueue().Remove(this); }
  void RemoveReceiver(YEventReceiver*) override {}
  int calls = 0;
};

// Holds one reference on the window system for the test.
class YWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { windows_ = &YWindows::AddReference(); }
  void TearDown() override {
    GetDeferredCallQueue().Remove(&source_);
    YWindows::ReleaseReference();
  }
  YWindows* windows_ = nullptr;
  CountingSource source_;
};

TEST_F(YWindowsTest, TimerTickRunsDeferredCallsWithFlushToZero) {
  GetDeferredCallQueue().Add(&source_);
  GetDeferredCallQueue().Add(&source_);
  // On a thread of its own, so the floating-point mode of the test thread stays as it was.
  unsigned csr = 0;
  std::thread([&] {
    _mm_setcsr(_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero));
    windows_->OnTimer();
    csr = _mm_getcsr();
  }).join();
  EXPECT_EQ(source_.calls, 2);
  EXPECT_EQ(csr & (kFlushToZero | kDenormalsAreZero), kFlushToZero | kDenormalsAreZero);
  windows_->OnTimer();  // nothing left
  EXPECT_EQ(source_.calls, 2);
}

YWindows* gTicking = nullptr;
int gCallsDuringBox = -1;
CountingSource* gSource = nullptr;

TEST_F(YWindowsTest, TimerTickIsIdleWhileAWarningBoxIsOpen) {
  GetDeferredCallQueue().Add(&source_);
  gTicking = windows_;
  gSource = &source_;
  // The hook is the box: ticks that arrive while it is open must do nothing.
  const YWarningBoxHook previous = SetSystemWarningBoxHook([](const YString&) {
    gTicking->OnTimer();
    gCallsDuringBox = gSource->calls;
  });
  ShowSystemWarningBox(YString("Disk full."));
  SetSystemWarningBoxHook(previous);
  EXPECT_EQ(gCallsDuringBox, 0);
  windows_->OnTimer();  // the box is closed again
  EXPECT_EQ(source_.calls, 1);
}

}  // namespace
