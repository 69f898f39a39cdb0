// The product while a host thread changes its network and the audio thread plays blocks: the
// switches a user flips, the host's bypass and the style, against blocks of 64 frames (inside one
// drift cell) and of 512 (each one cut at a cell, the slots the drift does not move run whole).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "model/base/YAudioPluginBase.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModularPlan.h"
#include "product/CustomPlugin.h"
#include "product/sound/CorvaneSoundSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

// What a change leaves behind in the network, depth first: per slot its "Enabled", its current
// bank and its module's bypass, then the nested network of a module that has one.
void CollectNetworkState(const YAudioPluginWithFX& host, std::string& state) {
  for (int32_t i = 0; i < host.GetSlotCount(); ++i) {
    const YAudioPluginWithFX::FXSlot* slot = host.GetSlot(i);
    if (slot == nullptr || slot->Module == nullptr) continue;
    state += slot->FullName.ToUTF8() + (slot->IsActive() ? " on" : " off");
    if (const auto* modular = dynamic_cast<const YAudioPluginModular::Slot*>(slot)) {
      state += " bank " + std::to_string(modular->CurrentBank);
    }
    state += slot->Module->GetBypassParameter().GetValue() ? " bypassed\n" : " running\n";
    if (const auto* nested = dynamic_cast<const YAudioPluginWithFX*>(slot->Module.get())) CollectNetworkState(*nested, state);
  }
}

// Whether every modular network (nested ones included) runs the plan its last routing pass made:
// current, with its processors as the steps.
::testing::AssertionResult PlansAreCurrent(const YAudioPluginWithFX& host) {
  if (const auto* modular = dynamic_cast<const YAudioPluginModular*>(&host)) {
    const YModularPlan* plan = modular->GetPlans().Published();
    if (!modular->GetPlans().IsCurrent() || plan == nullptr) {
      return ::testing::AssertionFailure() << "a network walks no current plan";
    }
    bool same = plan->Steps.size() == modular->Processors.size();
    for (size_t i = 0; same && i < plan->Steps.size(); ++i) same = plan->Steps[i].Processor == modular->Processors[i].get();
    if (!same) return ::testing::AssertionFailure() << "a plan's steps are not its network's processors";
  }
  for (int32_t i = 0; i < host.GetSlotCount(); ++i) {
    const YAudioPluginWithFX::FXSlot* slot = host.GetSlot(i);
    const auto* nested = slot != nullptr ? dynamic_cast<const YAudioPluginWithFX*>(slot->Module.get()) : nullptr;
    if (nested == nullptr) continue;
    if (::testing::AssertionResult result = PlansAreCurrent(*nested); !result) return result;
  }
  return ::testing::AssertionSuccess();
}

std::string NetworkState(CustomPlugin& plugin) {
  std::string state = plugin.GetBypassParameter().GetValue() ? "bypass on\n" : "bypass off\n";
  CollectNetworkState(plugin, state);
  return state;
}

// Round r of the host thread: the style, the equalizer's switch, the host's bypass and a slot's
// own switch, which sends the network through a routing pass and a new plan.
void ApplyRound(CorvaneSound& strip, int32_t round) {
  strip.SetStyle(static_cast<YConsoleStyle>(round % 3));
  strip.Set(round % 2 == 0 ? "Equalizer/Enable=Off" : "Equalizer/Enable=On");
  strip.Plugin().GetBypassParameter().SetValue(round % 4 == 1);
  YAudioPluginModular::Slot* slot = strip.Plugin().FindSlotById(YString("EQ US"));
  ASSERT_NE(slot, nullptr);
  slot->Enabled.SetValue(round % 3 != 1);
}

}  // namespace

class CustomPluginThreadsTest : public ::testing::TestWithParam<int32_t> {};

// Every change the host thread makes while blocks run lands whole: afterwards the network (each
// slot's switch, bank and bypass, nested networks included) is the one the last round's settings
// give a strip that got them with no block running, and every network's blocks walk the plan of
// its last routing pass. The audio thread meanwhile allocates nothing, and its output stays finite
// and within the output limit.
TEST_P(CustomPluginThreadsTest, SwitchesBypassAndStyleFromAHostThreadLandWholeWhileBlocksRun) {
  constexpr int32_t kRounds = 24;
  const int32_t kBlock = GetParam();
  const std::vector<float> tone = SoundSine(997.0, -12.0, 0.05);
  CorvaneSound strip;
  strip.Render(tone);
  // The position runs on from the first render; a block size's first block may size its stores.
  std::vector<float> input(kBlock), left(kBlock), right(kBlock);
  const float* inputs[1] = {input.data()};
  float* outputs[2] = {left.data(), right.data()};
  const auto play = [&](int64_t k) {
    for (int32_t i = 0; i < kBlock; ++i) {
      input[static_cast<size_t>(i)] = tone[static_cast<size_t>((k * kBlock + i) % static_cast<int64_t>(tone.size()))];
    }
    const int64_t position = static_cast<int64_t>(tone.size()) + k * kBlock;
    return test_support::CountAllocations([&] { strip.Host().Render(inputs, 1, kBlock, outputs, nullptr, position); });
  };
  play(0);

  std::atomic<bool> done{false};
  std::atomic<int64_t> blocks{0};
  std::atomic<int64_t> allocations{0};
  std::atomic<bool> bounded{true};
  const std::string name = "host changes against " + std::to_string(kBlock) + "-frame blocks";
  YProgressWatchdog watchdog(name, {"audio thread", "host thread"});
  std::thread audio([&] {
    YAudioPluginBase::AudioThreadScope scope;
    for (int64_t k = 1; !done.load(std::memory_order_acquire); ++k) {
      allocations.fetch_add(play(k));
      for (int32_t i = 0; i < kBlock; ++i) {
        const float l = left[static_cast<size_t>(i)], r = right[static_cast<size_t>(i)];
        if (!(std::fabs(l) <= 100000.0f) || !(std::fabs(r) <= 100000.0f)) bounded.store(false);
      }
      blocks.fetch_add(1, std::memory_order_release);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  // Each round waits for a few blocks, so the changes fall between and inside blocks.
  const auto awaitBlocks = [&](int64_t count) {
    const int64_t from = blocks.load(std::memory_order_acquire);
    while (blocks.load(std::memory_order_acquire) < from + count) std::this_thread::yield();
  };
  awaitBlocks(2);
  for (int32_t round = 0; round < kRounds; ++round) {
    ApplyRound(strip, round);
    watchdog.Advance(1);
    awaitBlocks(1 + round % 3);
  }
  awaitBlocks(4);
  done.store(true, std::memory_order_release);
  audio.join();
  watchdog.Done(1);

  CorvaneSound reference;
  ApplyRound(reference, kRounds - 1);
  reference.Render(tone);
  EXPECT_EQ(NetworkState(strip.Plugin()), NetworkState(reference.Plugin()));
  EXPECT_TRUE(PlansAreCurrent(strip.Plugin()));
  // The comparison sees a round's changes: the round before the last leaves another network.
  CorvaneSound before;
  ApplyRound(before, kRounds - 2);
  before.Render(tone);
  EXPECT_NE(NetworkState(before.Plugin()), NetworkState(reference.Plugin()));
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_TRUE(bounded.load());
  EXPECT_GT(blocks.load(), kRounds);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CustomPluginThreadsTest, ::testing::Values(64, 512),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param) + "Frames"; });
