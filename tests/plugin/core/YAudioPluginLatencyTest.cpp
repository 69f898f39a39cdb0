// The deferred latency check: the countdown the end of each block runs, the check that may decline,
// and a module's latency parameter reaching its host through LatencyChangeEvent and a receiver in
// the role of the modular host's processor slot.
#include "plugin/core/YAudioPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/threads/YEventReceiver.h"
#include "model/parameters/YParameterKinds.h"
#include "support/YAllocationCounter.h"

namespace {

// A plug-in that records when its latency is checked, in samples processed, and may decline.
class CheckingPlugin : public YAudioPlugin {
 public:
  bool CheckLatencyChange(bool withLocks, bool force) override {
    ++attempts;
    if (declines > 0) {
      --declines;
      return false;
    }
    checks.push_back(processed);
    return YAudioPlugin::CheckLatencyChange(withLocks, force);
  }
  // One block of the plug-in core: the processing, then the end-of-block step.
  void RunBlock(int32_t samples) {
    processed += samples;
    CountDownLatencyCheck(samples);
  }

  int64_t processed = 0;
  int32_t attempts = 0;
  int32_t declines = 0;
  std::vector<int64_t> checks;
};

// The modular host's processor slot: arms the host's countdown when its module's latency changes.
class ProcessorSlot : public YEventReceiver {
 public:
  ProcessorSlot(YAudioPlugin& host, YAudioPlugin& module) : host_(host) {
    module.LatencyChangeEvent().AddCallback(this, &ProcessorSlot::OnLatencyChange);
  }
  ~ProcessorSlot() override { DisconnectAll(); }

  void OnLatencyChange(const YLatencyChangeArgs& args) {
    host_.SetLatencyCheckCountdown(args.second != 0 ? static_cast<int32_t>(std::lround(host_.GetSampleRate() * 0.25)) : 0);
  }

 private:
  YAudioPlugin& host_;
};

// A module with a "LookAhead" parameter whose changes call OnLatencyParameterChanged.
struct LookAheadModule {
  LookAheadModule() {
    DefineRangeParameter(lookAhead, &plugin, YString("LookAhead"), YString("LookAhead"), YTinyString());
    plugin.ConnectLatencyParameter(lookAhead);
  }
  YAudioPlugin plugin;
  YTimeParameter lookAhead;
};

}  // namespace

TEST(YAudioPluginLatencyTest, TheCountdownLosesEachBlockAndRunsTheCheckOnceItFallsBelowZero) {
  CheckingPlugin plugin;
  EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);
  plugin.CancelLatencyCheck();  // nothing pending: stays -1
  EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);
  for (int32_t i = 0; i < 10; ++i) plugin.RunBlock(512);
  EXPECT_EQ(plugin.attempts, 0);
  EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);

  struct Case {
    int32_t armed;
    int32_t block;
    int32_t blocksBeforeCheck;  // blocks that only count down
  };
  const Case cases[] = {{0, 512, 0}, {1000, 512, 1}, {1024, 512, 2}, {1023, 512, 1}, {12000, 480, 25}, {5, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.armed << " by " << c.block);
    plugin.checks.clear();
    plugin.SetLatencyCheckCountdown(c.armed);
    int32_t blocks = 0;
    while (plugin.checks.empty() && blocks < 100) {
      plugin.RunBlock(c.block);
      ++blocks;
    }
    if (c.blocksBeforeCheck < 0) {  // empty blocks never run the countdown out
      EXPECT_TRUE(plugin.checks.empty());
      EXPECT_EQ(plugin.GetLatencyCheckCountdown(), c.armed);
      continue;
    }
    EXPECT_EQ(blocks, c.blocksBeforeCheck + 1);
    EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);  // the check cancels what is pending
  }
}

TEST(YAudioPluginLatencyTest, ADeclinedCheckIsTriedAgainAfterTheNextBlock) {
  CheckingPlugin plugin;
  plugin.declines = 2;
  plugin.SetLatencyCheckCountdown(100);
  plugin.RunBlock(256);
  EXPECT_EQ(plugin.attempts, 1);
  EXPECT_EQ(plugin.GetLatencyCheckCountdown(), 0);
  plugin.RunBlock(256);
  EXPECT_EQ(plugin.attempts, 2);
  EXPECT_EQ(plugin.GetLatencyCheckCountdown(), 0);
  plugin.RunBlock(256);
  EXPECT_EQ(plugin.attempts, 3);
  ASSERT_EQ(plugin.checks.size(), 1u);
  EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);
  plugin.RunBlock(256);
  EXPECT_EQ(plugin.attempts, 3);
}

TEST(YAudioPluginLatencyTest, LookAheadChangesLeadToOneCheckAQuarterSecondAfterTheLast) {
  CheckingPlugin host;
  host.SetSampleRate(48000.0);
  LookAheadModule module;
  ProcessorSlot slot(host, module.plugin);
  constexpr int32_t kBlock = 480;  // 10 ms
  for (int32_t block = 0; block < 100; ++block) {
    const int64_t now = host.processed;
    if (now == 4800 || now == 9600 || now == 14400) {  // 0.1, 0.2 and 0.3 s
      EXPECT_TRUE(module.lookAhead.SetCurrentNormalized(static_cast<double>(now) / 48000.0));
    }
    host.RunBlock(kBlock);
  }
  // Armed with 12000 samples at 0.3 s; it falls below 0 at the end of the block that passes 0.55 s.
  ASSERT_EQ(host.checks.size(), 1u);
  EXPECT_EQ(host.checks[0], 14400 + 12000 + kBlock);
  // The module's own event-3 callback arms its own countdown too: a quarter second at its host rate,
  // which is 0 while no host has set one.
  EXPECT_EQ(module.plugin.GetLatencyCheckCountdown(), 0);
}

TEST(YAudioPluginLatencyTest, AChangeWithoutAReceiverArmsNothing) {
  CheckingPlugin host;
  host.SetSampleRate(48000.0);
  LookAheadModule module;  // run by no processor slot
  EXPECT_TRUE(module.lookAhead.SetCurrentNormalized(0.7));
  EXPECT_EQ(module.plugin.GetLatencyCheckCountdown(), 0);  // its own check (host rate 0), nobody else's
  EXPECT_EQ(host.GetLatencyCheckCountdown(), -1);
  {
    ProcessorSlot slot(host, module.plugin);
    // An immediate-check request (third word 0) asks for the check at the end of the next block.
    module.plugin.LatencyChangeEvent().ExecuteImmediately(YLatencyChangeArgs{nullptr, 0, 0});
    EXPECT_EQ(host.GetLatencyCheckCountdown(), 0);
    host.RunBlock(64);
    EXPECT_EQ(host.checks.size(), 1u);
  }
  // The slot is gone: changes reach nobody.
  EXPECT_TRUE(module.lookAhead.SetCurrentNormalized(0.2));
  EXPECT_EQ(host.GetLatencyCheckCountdown(), -1);
}

TEST(YAudioPluginLatencyTest, TheBlockStepAllocatesNothing) {
  CheckingPlugin plugin;
  plugin.checks.reserve(64);
  plugin.SetLatencyCheckCountdown(5000);
  const int64_t allocations = test_support::CountAllocations([&] {
    for (int32_t i = 0; i < 40; ++i) plugin.RunBlock(512);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(plugin.checks.size(), 1u);
}

// The audio thread counts down while an editor thread keeps re-arming: every value the countdown
// takes is one of the whole values written (run under ThreadSanitizer).
TEST(YAudioPluginLatencyTest, ArmingFromAnotherThreadWhileBlocksRunThreads) {
  YAudioPlugin plugin;
  std::atomic<bool> stop{false};
  std::thread editor([&] {
    while (!stop.load(std::memory_order_relaxed)) plugin.SetLatencyCheckCountdown(12000);
  });
  int32_t low = 0;
  for (int32_t i = 0; i < 20000; ++i) {
    plugin.CountDownLatencyCheck(512);
    const int32_t c = plugin.GetLatencyCheckCountdown();
    EXPECT_TRUE(c == -1 || (c >= 0 && c <= 12000)) << c;
    if (c < low) low = c;
  }
  stop.store(true);
  editor.join();
  EXPECT_GE(low, -1);
}
