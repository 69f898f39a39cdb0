// The DSP library's places in the framework's start-up and shutdown: registered at load, run by the
// module (flush-to-zero on the constructing thread, the scratch pools emptied when a module goes).
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YLibraryStatics.h"
#include "core/system/YModule.h"
#include "core/system/YSystem.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/kit/YSignalKit.h"
#include "support/YProgressWatchdog.h"

namespace {

// A module built on the test's own thread switches flush-to-zero on there; the tests that run after
// these in the same process expect the modes they started with. A module that goes stops the
// system's worker pools: the watchdog turns a start-up or a shutdown that hangs into a failure.
class YDspStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedControl_ = YSignalKit::EnableFlushToZero();
    YSignalKit::RestoreFloatingPointControl(savedControl_);
    YModuleReleaseAll();
  }
  void TearDown() override {
    YModuleReleaseAll();
    YSignalKit::RestoreFloatingPointControl(savedControl_);
  }

 private:
  uint32_t savedControl_ = 0;
  YProgressWatchdog watchdog_{"module start-up and shutdown", {"test thread"}};
};

TEST_F(YDspStartupTest, LoadTimeStepsIncludeThePoolsAfterCoresOwn) {
  std::vector<std::string> steps;
  for (int32_t i = 0; i < GetLoadTimeStepCount(); ++i) steps.emplace_back(GetLoadTimeStep(i));
  const std::vector<std::string> expected = {"system", "module map and deferred calls", "code pages",
                                             "file-type filters", "temporary buffer size classes",
                                             "large temporary blocks"};
  EXPECT_EQ(steps, expected);
}

void ClearFlushToZero() {
  const uint32_t saved = YSignalKit::EnableFlushToZero();
  YSignalKit::RestoreFloatingPointControl(saved & ~((1u << 15) | (1u << 6)));
}

// A thread that already runs when the module is built keeps its own modes. (A thread started later
// from the constructing thread inherits that thread's modes, as every new thread does.)
TEST_F(YDspStartupTest, FlushToZeroIsSetOnTheConstructingThreadOnly) {
  std::promise<void> built;
  std::promise<void> checked;
  bool otherThread = true;
  std::thread bystander([&] {
    ClearFlushToZero();
    built.get_future().wait();
    otherThread = YSignalKit::IsFlushToZeroEnabled();
    checked.set_value();
  });
  bool constructorThread = false;
  std::thread creator([&] {
    ClearFlushToZero();
    YModule* module = YModuleGetOrCreate(YString("Corvane"));
    constructorThread = YSignalKit::IsFlushToZeroEnabled();
    built.set_value();
    checked.get_future().wait();
    YModuleIncRef(module);
    YModuleDecRef(module);
  });
  creator.join();
  bystander.join();
  EXPECT_TRUE(constructorThread);
  EXPECT_FALSE(otherThread);
}

TEST_F(YDspStartupTest, ThePoolsAreEmptyAfterTheModuleGoes) {
  YModule* module = YModuleGetOrCreate(YString("Corvane"));
  YModuleIncRef(module);
  for (int32_t size : {100, 5000, 70000}) {
    YTempBuffer* block = AllocateTempBuffer(size);
    ReleaseTempBuffer(&block);
  }
  int32_t cached = GetFreeTempBufferCount(kTempBufferLargeClass);
  for (int32_t c = 0; c < 5; ++c) cached += GetFreeTempBufferCount(c);
  ASSERT_GT(cached, 0);
  YModuleDecRef(module);
  EXPECT_FALSE(GetSystem().IsStarted());
  EXPECT_EQ(GetFreeTempBufferCount(kTempBufferLargeClass), 0);
  for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(GetFreeTempBufferCount(c), 0) << c;
}

}  // namespace
