// The compiled plan of a modular network: what every routing pass publishes for the blocks, and
// when blocks walk the live processors instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/threads/YLock.h"
#include "plugin/modular/YModularPlan.h"
#include "plugin/modular/YModularTestSupport.h"

namespace {

using modular_test::TagSpec;
using modular_test::TestModular;
using Slot = YAudioPluginModular::Slot;

class YModularPlanTest : public modular_test::ModularTest {
 protected:
  static constexpr int32_t n = 16;
  YModularPlanTest() { modular.HandBuiltPlan = false; }

  // A tag out = g main + h side + k on bus 0 at row.
  Slot& At(int32_t row, float g, float k, float h = 0.0f, bool readsSideChain = false) {
    TagSpec spec;
    spec.name = "0," + std::to_string(row);
    spec.g = g;
    spec.h = h;
    spec.k = k;
    spec.readsSideChain = readsSideChain;
    modular_test::gNextTag = spec;
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1)));
    return modular.CreateModuleAt(0, row, *entries.back(), false);
  }
  // Output channel 0's last sample of a block of constant input m. The channel buffers stay, as a
  // host's do: a mono block leaves a module's second output where the last block put it.
  float Run(float m) {
    for (std::vector<float>& channel : in) channel.assign(n, m);
    for (std::vector<float>& channel : out) channel.assign(n, 9.0f);
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    modular.ProcessBasicPlugin(inputs, outputs, n);
    return out[0][n - 1];
  }
  // Whether the published plan's steps are the processors, in order.
  ::testing::AssertionResult StepsAreTheProcessors() const {
    const YModularPlan* plan = modular.GetPlans().Published();
    if (plan == nullptr) return ::testing::AssertionFailure() << "no plan";
    if (plan->Steps.size() != modular.Processors.size()) {
      return ::testing::AssertionFailure() << plan->Steps.size() << " steps for " << modular.Processors.size()
                                           << " processors";
    }
    for (size_t i = 0; i < plan->Steps.size(); ++i) {
      if (plan->Steps[i].Processor != modular.Processors[i].get()) return ::testing::AssertionFailure() << "step " << i;
    }
    return ::testing::AssertionSuccess();
  }

  TestModular modular;
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
  std::vector<std::vector<float>> in = std::vector<std::vector<float>>(2, std::vector<float>(n));
  std::vector<std::vector<float>> out = std::vector<std::vector<float>>(2, std::vector<float>(n));
};

// Each change runs on a chain of three tags (x + 1, then 2 x, then x + 10); after it the published
// plan is current or stale as the case says, its generation counts the passes that compiled one,
// a current plan's steps are the processors, and the block gives what those processors give.
// One network of tags on bus 0 built twice: one copy runs proven settled bypass passes without
// their modules, the other always passes a block through the module; blocks are compared between
// the two.
struct SettledPair {
  struct Row {
    float g;
    float k;
    bool reportsGain = false;
    // Its cell (row -1: the row of its place in the list, on bus 0), its buses, and the bus each
    // input reads where not its own.
    int32_t bus = 0;
    int32_t row = -1;
    int32_t inputs = 1;
    int32_t outputs = 1;
    std::vector<int32_t> index{};
    // The module declares it may process in place, as a tag may.
    bool inPlace = false;
  };
  struct Network {
    TestModular modular;
    std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
    std::vector<Slot*> slots;
    std::vector<std::vector<float>> out;
  };
  Network plain, settled;

  // One tag per row (out = g main + k), in the order of the steps; each network gets buffers
  // output channels of frames.
  ::testing::AssertionResult Build(const std::vector<Row>& rows, int32_t frames, size_t buffers) {
    plain.modular.RunsSettledPasses = false;
    for (Network* network : {&plain, &settled}) {
      YAudioPluginModular& m = network->modular;
      m.HandBuiltPlan = false;
      m.Initialize();
      m.processedChannelsPerBus = 2;
      m.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
      for (size_t i = 0; i < rows.size(); ++i) {
        const Row& cell = rows[i];
        const int32_t row = cell.row >= 0 ? cell.row : static_cast<int32_t>(i);
        TagSpec tag;
        tag.name = std::to_string(cell.bus) + "," + std::to_string(row);
        tag.g = cell.g;
        tag.k = cell.k;
        tag.reportsGain = cell.reportsGain;
        tag.inPlace = cell.inPlace;
        modular_test::gNextTag = tag;
        network->entries.push_back(std::make_unique<YModuleCatalogueEntry>(
            YString("Tag"), YString(), YString(), YString("Utility"), &modular_test::MakeTag, cell.inputs, cell.outputs, false));
        Slot& slot = m.CreateModuleAt(cell.bus, row, *network->entries.back(), false);
        for (size_t k = 0; k < cell.index.size(); ++k) slot.InputIndex[static_cast<int32_t>(k)] = cell.index[k];
        network->slots.push_back(&slot);
      }
      if (!m.Setup()) return ::testing::AssertionFailure() << "set-up";
      m.processedChannelsPerBus = 2;
      m.SetInputBusCount(1);
      m.UpdateRouting();
      if (m.Processors.size() != rows.size()) return ::testing::AssertionFailure() << m.Processors.size() << " processors";
      network->out.assign(buffers, std::vector<float>(static_cast<size_t>(frames)));
    }
    return ::testing::AssertionSuccess();
  }
  // One block of the two input channels on both networks, into output channels set and set + 1.
  void Dispatch(float* left, float* right, size_t set, int32_t frames, const YPlaybackInfo& info) {
    for (Network* network : {&plain, &settled}) {
      float* inputs[2] = {left, right};
      float* outputs[2] = {network->out[set].data(), network->out[set + 1].data()};
      network->modular.ProcessDispatch(inputs, outputs, frames, info);
    }
  }
  void Bypass(int32_t first, int32_t last, bool on) {
    for (Network* network : {&plain, &settled}) {
      for (int32_t s = first; s <= last; ++s) network->slots[static_cast<size_t>(s)]->Module->GetBypassParameter().SetValue(on);
    }
  }
  ::testing::AssertionResult OutputsAgree(int32_t frames) const {
    for (size_t ch = 0; ch < plain.out.size(); ++ch) {
      if (std::memcmp(plain.out[ch].data(), settled.out[ch].data(), static_cast<size_t>(frames) * sizeof(float)) != 0) {
        return ::testing::AssertionFailure() << "channel " << ch;
      }
    }
    return ::testing::AssertionSuccess();
  }
  // settledAfter: per step, 1 when its next block runs without its module.
  void ExpectSettledSteps(const char* settledAfter) const {
    for (size_t s = 0; s < settled.modular.Processors.size(); ++s) {
      EXPECT_EQ(settled.modular.Processors[s]->HasSettledPass(), settledAfter[s] == '1') << s;
      EXPECT_FALSE(plain.modular.Processors[s]->HasSettledPass()) << s;
    }
  }
};

TEST_F(YModularPlanTest, EveryRoutingPassPublishesItsProcessorsAndOtherChangesLeaveTheLiveNetwork) {
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  At(0, 1, 1);
  Slot& middle = At(1, 2, 0);
  At(2, 1, 10);
  ASSERT_TRUE(modular.Setup());
  modular.processedChannelsPerBus = 2;
  modular.SetInputBusCount(1);
  modular.UpdateRouting();
  ASSERT_TRUE(modular.GetPlans().IsCurrent());
  const uint64_t first = modular.GetPlans().Published()->Generation;
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool current;
    uint64_t passes;  // plans compiled since the first
    size_t steps;
    float out;        // for input 1; 0: not checked (a stale plan's processors read what buses hold)
    // Per step of a current plan: 1 where its outputs are proved to be the routing's buffers (the
    // last step writes the plug-in's output).
    const char* routed;
  };
  const std::vector<Case> cases{
      {"another pass", [&] { modular.UpdateRouting(); }, true, 1, 3, 14.0f, "110"},
      {"the middle slot switched off", [&] {
         middle.Enabled.SetValue(false);
         modular.UpdateRouting();
       }, true, 2, 2, 12.0f, "10"},
      {"the middle slot switched on", [&] {
         middle.Enabled.SetValue(true);
         modular.UpdateRouting();
       }, true, 3, 3, 14.0f, "110"},
      {"a pass of a hand-built plan", [&] {
         modular.HandBuiltPlan = true;
         modular.UpdateRouting();
         modular.HandBuiltPlan = false;
       }, false, 3, 3, 14.0f, ""},
      {"a pass again", [&] { modular.UpdateRouting(); }, true, 4, 3, 14.0f, "110"},
      {"a slot replaced while loading", [&] { At(1, 3, 0); }, false, 4, 2, 0.0f, ""},
      {"the pass after the load", [&] { modular.UpdateRouting(); }, true, 5, 3, 16.0f, "110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(modular.GetPlans().IsCurrent(), c.current);
    EXPECT_EQ(modular.GetPlans().Published()->Generation - first, c.passes);
    EXPECT_EQ(modular.Processors.size(), c.steps);
    if (c.current) {
      EXPECT_TRUE(StepsAreTheProcessors());
      const YModularPlan& plan = *modular.GetPlans().Published();
      ASSERT_EQ(plan.Steps.size(), std::strlen(c.routed));
      for (size_t i = 0; i < plan.Steps.size(); ++i) {
        EXPECT_EQ((plan.Steps[i].Facts & YAudioPluginModular::Processor::kRoutedOutputs) != 0, c.routed[i] == '1') << i;
      }
    }
    const float out = Run(1.0f);
    if (c.out != 0.0f) {
      EXPECT_EQ(out, c.out);
    }
    // A block entered the last plan, so a pass after it freed every older one.
    if (&c != &cases.front()) {
      EXPECT_LE(modular.GetPlans().RetiredCount(), 1u);
    }
  }
}

// The plan's chains of bypass candidates: the steps between the one that reads the plug-in's input
// and the one that writes its output, broken by a step that sends feedback (it does work of its
// own after its pass) and rejoined when it stops; a slot switched off leaves the chain shorter.
TEST_F(YModularPlanTest, ChainsOfBypassCandidatesRunBetweenTheStepsThatMapAndBreakAtASend) {
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  std::vector<Slot*> slots;
  for (int32_t row = 0; row < 5; ++row) slots.push_back(&At(row, 1, 1));
  ASSERT_TRUE(modular.Setup());
  modular.processedChannelsPerBus = 2;
  modular.SetInputBusCount(1);
  struct Case {
    const char* change;
    std::function<void()> apply;
    const char* chains;  // per step: the steps of its chain from it on
  };
  const std::vector<Case> cases{
      {"five steps", [] {}, "03210"},
      {"the middle slot sends feedback", [&] { slots[2]->FeedbackChannel = 1; }, "00000"},
      {"the send gone", [&] { slots[2]->FeedbackChannel = -1; }, "03210"},
      {"the second slot switched off", [&] { slots[1]->Enabled.SetValue(false); }, "0210"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    GetDeferredCallQueue().Flush();
    modular.UpdateRouting();
    ASSERT_TRUE(modular.GetPlans().IsCurrent());
    const YModularPlan& plan = *modular.GetPlans().Published();
    ASSERT_EQ(plan.Steps.size(), std::strlen(c.chains));
    for (size_t i = 0; i < plan.Steps.size(); ++i) EXPECT_EQ(plan.Steps[i].Chain, c.chains[i] - '0') << i;
  }
}

// A one-bus module that reads a side chain at S reads its own input there. The plan proves that
// for a step whose input comes from another step (its pointers fixed by the routing), so stereo
// blocks leave the copy out, and not for a step that reads the plug-in's input through a map; mono
// blocks in between (which rewrite the pointers) change nothing of what the stereo blocks read.
TEST_F(YModularPlanTest, ASideChainThatRepeatsTheInputIsProvedOnceForStepsBetweenBuffers) {
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  Slot& first = At(0, 1, 1, 0, true);   // x + 1, reading the plug-in input
  Slot& second = At(1, 2, 0, 0, true);  // 2 (x + 1)
  ASSERT_TRUE(modular.Setup());
  modular.processedChannelsPerBus = 2;
  modular.SetInputBusCount(1);
  modular.UpdateRouting();
  const YModularPlan* plan = modular.GetPlans().Published();
  ASSERT_NE(plan, nullptr);
  ASSERT_EQ(plan->Steps.size(), 2u);
  using Processor = YAudioPluginModular::Processor;
  EXPECT_EQ(plan->Steps[0].Facts & Processor::kSideChainRepeated, 0);
  EXPECT_NE(plan->Steps[1].Facts & Processor::kSideChainRepeated, 0);
  auto& firstTag = static_cast<modular_test::TagModule&>(*first.Module);
  auto& secondTag = static_cast<modular_test::TagModule&>(*second.Module);
  struct Case {
    int32_t channels;
    float in;
  };
  const std::vector<Case> cases{{2, 1.0f}, {1, 2.0f}, {2, 3.0f}, {1, 0.5f}, {2, -4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    modular.processedChannelsPerBus = c.channels;
    const double firstSum = firstTag.sideChainSum, secondSum = secondTag.sideChainSum;
    EXPECT_EQ(Run(c.in), 2.0f * (c.in + 1.0f));
    // Each of a module's two channels reads the step's own input at S (a mono block repeats its
    // one channel there): x for the first, x + 1 for the second.
    EXPECT_EQ(firstTag.sideChainSum - firstSum, 2.0 * c.in);
    EXPECT_EQ(secondTag.sideChainSum - secondSum, 2.0 * (c.in + 1.0f));
  }
}


// A chain of five tags (x + 1, three in the middle that get bypassed, then x / 8) on two modulars,
// one that runs a proven settled bypass pass without the module and one that always passes the
// block through the module. Block by block, across a bypass, its crossfade, the settled pass, a
// parameter of a bypassed module moved, a set-up of the network, the first step (which maps the
// host's input) bypassed too and the bypasses released, both give the same output bits, slot
// meters and module transport; the table says which steps run without their modules. Every fourth
// block goes far beyond the output limit, and the host's buffers alternate between two sets.
TEST_F(YModularPlanTest, ASettledBypassRunWithoutTheModuleGivesTheBlockThePassGives) {
  constexpr int32_t kFrames = 480;
  SettledPair pair;
  ASSERT_TRUE(pair.Build({{1, 1}, {1, 0}, {1, 0}, {1, 0}, {0.125f, 0}}, kFrames, 4));
  SettledPair::Network& plain = pair.plain;
  SettledPair::Network& settled = pair.settled;
  std::vector<std::vector<float>> in(4, std::vector<float>(kFrames));
  int64_t position = 0;
  // One block on both: the same input (a ramp of its own, every fourth one far beyond the limit)
  // and the same moving transport.
  const auto block = [&](int32_t index) {
    const size_t set = 2 * static_cast<size_t>(index % 2);
    for (int32_t i = 0; i < kFrames; ++i) {
      const float x = static_cast<float>(i - kFrames / 2) / kFrames * static_cast<float>(1 + index % 5);
      in[set][static_cast<size_t>(i)] = index % 4 == 3 ? 3.0e5f * x : x;
      in[set + 1][static_cast<size_t>(i)] = -0.5f * x;
    }
    YPlaybackInfo info;
    info.Tempo = 120.0;
    info.SamplePosition = position;
    info.SongPosition = static_cast<double>(position) / 24000.0;
    info.Flags = YPlaybackInfo::kPlaying;
    position += kFrames;
    pair.Dispatch(in[set].data(), in[set + 1].data(), set, kFrames, info);
  };
  const auto bypass = [&](int32_t first, int32_t last, bool on) { pair.Bypass(first, last, on); };
  struct Case {
    const char* change;
    std::function<void()> apply;
    int32_t blocks;
    const char* settledAfter;  // per step: 1 when its next block runs without its module
  };
  const std::vector<Case> cases{
      {"processing", [] {}, 3, "00000"},
      {"the middle bypassed, fading", [&] { bypass(1, 3, true); }, 2, "00000"},
      {"the fade ends", [] {}, 5, "01110"},
      {"settled", [] {}, 6, "01110"},
      {"a bypassed module's gain moved", [&] {
         for (SettledPair::Network* network : {&plain, &settled}) {
           static_cast<modular_test::TagModule&>(*network->slots[1]->Module).gain.GetSetting()->SetValue(3.0);
         }
       }, 3, "01110"},
      {"the network set up again", [&] {
         for (SettledPair::Network* network : {&plain, &settled}) ASSERT_TRUE(network->modular.Setup());
       }, 1, "01110"},
      {"the first step bypassed too", [&] { bypass(0, 0, true); }, 8, "11110"},
      {"the bypasses released, fading", [&] { bypass(0, 3, false); }, 2, "00000"},
      {"processing again", [] {}, 6, "00000"},
  };
  int32_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    GetDeferredCallQueue().Flush();
    for (int32_t b = 0; b < c.blocks; ++b, ++index) {
      SCOPED_TRACE(index);
      block(index);
      ASSERT_TRUE(pair.OutputsAgree(kFrames));
      for (size_t s = 0; s < 5; ++s) {
        const Slot& p = *plain.slots[s];
        const Slot& q = *settled.slots[s];
        EXPECT_EQ(p.MeterIn.GetSetting()->GetValue(), q.MeterIn.GetSetting()->GetValue());
        EXPECT_EQ(p.MeterOut.GetSetting()->GetValue(), q.MeterOut.GetSetting()->GetValue());
        const YPlaybackInfo& pi = p.Module->playbackInfo;
        const YPlaybackInfo& qi = q.Module->playbackInfo;
        EXPECT_EQ(pi.SamplePosition, qi.SamplePosition);
        EXPECT_EQ(pi.SongPosition, qi.SongPosition);
        EXPECT_EQ(pi.Flags, qi.Flags);
      }
    }
    pair.ExpectSettledSteps(c.settledAfter);
  }
}

// A chain of nine tags on two modulars, one that runs proven settled bypass passes without their
// modules and one that always passes a block through the module, at block lengths on both sides of
// the one from which a run of settled passes leaves out a copy into a buffer that holds its input's
// samples already. Runs of three bypassed steps with a processing step between them (which rewrites
// a buffer the run before it left holding the same samples as another, which the run after it
// then writes), then the first step too
// (which maps the host's input and limits it), then every step, then none: block by block both give
// the same output bits and slot meters, and the table says which steps run without their modules.
// Every fourth block goes far beyond the output limit, and the host's buffers alternate between
// two sets.
TEST_F(YModularPlanTest, RunsOfSettledBypassesGiveTheBlocksThePassesGiveAtEveryBlockLength) {
  for (const int32_t frames : {1, 64, 255, 256, 480}) {
    SCOPED_TRACE(frames);
    SettledPair pair;
    const std::vector<SettledPair::Row> rows{{1, 1}, {1, 0}, {1, 0}, {1, 0}, {2, 0.5f}, {1, 0}, {1, 0}, {1, 0}, {0.125f, 0}};
    ASSERT_TRUE(pair.Build(rows, frames, 4));
    std::vector<std::vector<float>> in(4, std::vector<float>(static_cast<size_t>(frames)));
    int64_t position = 0;
    int32_t index = 0;
    const auto block = [&] {
      const size_t set = 2 * static_cast<size_t>(index % 2);
      for (int32_t i = 0; i < frames; ++i) {
        const float x = static_cast<float>((position + i) % 37 - 18) / 18.0f * static_cast<float>(1 + index % 5);
        in[set][static_cast<size_t>(i)] = index % 4 == 3 ? 3.0e5f * x : x;
        in[set + 1][static_cast<size_t>(i)] = -0.5f * x;
      }
      YPlaybackInfo info;
      info.Tempo = 120.0;
      info.SamplePosition = position;
      info.Flags = YPlaybackInfo::kPlaying;
      position += frames;
      pair.Dispatch(in[set].data(), in[set + 1].data(), set, frames, info);
      ++index;
    };
    // Enough blocks for a bypass's crossfade to end at any of the lengths, and a few more.
    const int32_t fade = 4800 / frames + 4;
    struct Case {
      const char* change;
      int32_t first;
      int32_t last;
      bool on;
      int32_t blocks;
      const char* settledAfter;  // per step: 1 when its next block runs without its module
      // Steps the first and the last block pass on their chains' roads: steps 1 to 7 form the
      // plan's chain (the first step reads the plug-in's input, the last writes its output), and
      // three settled passes in a row or more take its road.
      int32_t chainedFirst = 0;
      int32_t chainedLast = 0;
    };
    const std::vector<Case> cases{
        {"processing", 0, -1, false, 2, "000000000"},
        {"two runs bypassed", 1, 3, true, 0, ""},
        {"", 5, 7, true, fade, "011101110", 0, 6},
        // Long enough for blocks that leave no copy out to try the groups again more than once.
        {"settled", 0, -1, false, 136, "011101110", 6, 6},
        // Two settled passes in a row run one by one (kShortestChain).
        {"the third step released", 3, 3, false, fade, "011001110", 3, 3},
        {"the third step bypassed again", 3, 3, true, fade, "011101110", 3, 6},
        {"the first step bypassed too", 0, 0, true, fade, "111101110", 6, 6},
        {"every step bypassed", 0, 8, true, fade, "111111111", 6, 7},
        // A step in its crossfade splits the chain; the steps on either side keep their roads.
        {"the middle step released", 4, 4, false, fade, "111101111", 6, 6},
        {"the middle step bypassed again", 4, 4, true, fade, "111111111", 6, 7},
        // Settled passes one by one between working steps, as a strip's deselected lanes run: the
        // single steps pass in place from a buffer the working step before them limited.
        {"the second, fourth and sixth steps released", 2, 2, false, 0, ""},
        {"", 4, 4, false, 0, ""},
        {"", 6, 6, false, fade, "110101011", 0, 0},
        {"the bypasses released", 0, 8, false, fade, "000000000", 0, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.change);
      pair.Bypass(c.first, c.last, c.on);
      GetDeferredCallQueue().Flush();
      for (int32_t b = 0; b < c.blocks; ++b) {
        SCOPED_TRACE(index);
        block();
        ASSERT_TRUE(pair.OutputsAgree(frames));
        if (b == 0 || b + 1 == c.blocks) {
          ASSERT_EQ(pair.settled.modular.GetChainedSteps(), b == 0 ? c.chainedFirst : c.chainedLast);
          ASSERT_EQ(pair.plain.modular.GetChainedSteps(), 0);
        }
        for (size_t s = 0; s < rows.size(); ++s) {
          const Slot& p = *pair.plain.slots[s];
          const Slot& q = *pair.settled.slots[s];
          ASSERT_EQ(p.MeterIn.GetSetting()->GetValue(), q.MeterIn.GetSetting()->GetValue()) << s;
          ASSERT_EQ(p.MeterOut.GetSetting()->GetValue(), q.MeterOut.GetSetting()->GetValue()) << s;
        }
      }
      if (c.blocks > 0) pair.ExpectSettledSteps(c.settledAfter);
    }
  }
}

// Four tags on two modulars, one that runs proven settled bypass passes without their modules, one
// that always passes a block through the module: the third one bypassed and settled, passing in
// place the buffer the second one writes (both may process in place). While another thread holds the processing locks of the
// first two modules, their blocks pass the host's input through unlimited, far beyond the limit in
// every other block, and the settled pass after them must limit what it finds there as the
// module's pass does.
// Block by block, at lengths on both sides of the one where the passes keep groups of same-sample
// buffers, both give the same output bits and slot meters.
TEST_F(YModularPlanTest, ASettledPassInPlaceLimitsWhatABusyStepBeforeItLeftUnlimited) {
  for (const int32_t frames : {1, 64, 480}) {
    SCOPED_TRACE(frames);
    SettledPair pair;
    std::vector<SettledPair::Row> rows{{1, 0}, {1, 0}, {1, 0}, {0.125f, 0}};
    rows[1].inPlace = rows[2].inPlace = true;
    ASSERT_TRUE(pair.Build(rows, frames, 2));
    const YAudioPluginModular::Processor& passing = *pair.settled.modular.Processors[2];
    ASSERT_EQ(passing.InputPointers[0], passing.OutputPointers[0]);
    ASSERT_EQ(passing.InputPointers[0], pair.settled.modular.Processors[1]->OutputPointers[0]);
    std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<size_t>(frames)));
    int32_t index = 0;
    const auto block = [&] {
      for (int32_t i = 0; i < frames; ++i) {
        const float x = static_cast<float>(i % 7 + 1) / 7.0f * static_cast<float>(1 + index % 3);
        in[0][static_cast<size_t>(i)] = index % 2 == 1 ? 4.0e5f * x : x;
        in[1][static_cast<size_t>(i)] = -0.5f * in[0][static_cast<size_t>(i)];
      }
      pair.Dispatch(in[0].data(), in[1].data(), 0, frames, YPlaybackInfo{});
      ++index;
    };
    const auto agree = [&] {
      ASSERT_TRUE(pair.OutputsAgree(frames));
      for (size_t s = 0; s < 4; ++s) {
        const Slot& p = *pair.plain.slots[s];
        const Slot& q = *pair.settled.slots[s];
        ASSERT_EQ(p.MeterIn.GetSetting()->GetValue(), q.MeterIn.GetSetting()->GetValue()) << s;
        ASSERT_EQ(p.MeterOut.GetSetting()->GetValue(), q.MeterOut.GetSetting()->GetValue()) << s;
      }
    };
    pair.Bypass(2, 2, true);
    GetDeferredCallQueue().Flush();
    for (int32_t b = 0; b < 4800 / frames + 4; ++b) {
      block();
      ASSERT_NO_FATAL_FAILURE(agree());
    }
    pair.ExpectSettledSteps("0010");
    std::atomic<int32_t> held{0};
    std::atomic<bool> release{false};
    std::thread holder([&] {
      YScopedLock plain0(pair.plain.slots[0]->Module->GetProcessingLock());
      YScopedLock plain1(pair.plain.slots[1]->Module->GetProcessingLock());
      YScopedLock settled0(pair.settled.slots[0]->Module->GetProcessingLock());
      YScopedLock settled1(pair.settled.slots[1]->Module->GetProcessingLock());
      held.store(1);
      while (!release.load()) std::this_thread::yield();
    });
    while (held.load() == 0) std::this_thread::yield();
    for (int32_t b = 0; b < 6; ++b) {
      SCOPED_TRACE(index);
      block();
      const ::testing::AssertionResult agreed = pair.OutputsAgree(frames);
      EXPECT_TRUE(agreed);
      if (!agreed) break;
      pair.ExpectSettledSteps("0010");
      // The busy block did pass the input on unlimited: the limit is the settled pass's.
      EXPECT_FALSE(pair.settled.slots[1]->Module->lastBlockLimited);
    }
    release.store(true);
    holder.join();
    ASSERT_NO_FATAL_FAILURE(agree());
    for (int32_t b = 0; b < 4; ++b) {
      block();
      ASSERT_NO_FATAL_FAILURE(agree());
    }
    pair.ExpectSettledSteps("0010");
  }
}

// Lanes that fan out from one bus and come back, as a strip's compressor lanes do, on two modulars:
// one that runs proven settled bypass passes without their modules, one that always passes a block
// through the module. Between a first and a last step that work: two steps on bus 0 (the second
// writes the first one's input again), two lanes that read bus 0 into buses 1 and 2, a second step
// on each lane, a step that reads both lanes (its pass copies the first) and one that passes two
// buses, bus 0 and lane 1, on to buses 3 and 4; the routes add buses 1 to 4 to the output, so every
// lane shows. The run takes every bypassed step; a lane whose second step works splits it where
// the steps after it read what that step wrote; and a second bus the run has not written (a
// working step on bus 5 wrote it) keeps the step that passes it off the run. A lane's steps start
// no chain of their own: what follows them reads another lane. At block lengths on
// both sides of the one where the passes keep groups of same-sample buffers, block by block both
// give the same output bits and slot meters.
TEST_F(YModularPlanTest, ARunOfSettledPassesFansOutIntoLanesAndReadsThemBack) {
  using Row = SettledPair::Row;
  const auto lanes = [](bool readsBus5) {
    std::vector<Row> rows{{.g = 1, .k = 1}};
    if (readsBus5) rows.push_back({.g = 0.5f, .k = 2, .bus = 5, .row = 0});
    const std::vector<Row> rest{
        {.g = 1, .k = 0.5f, .row = 1},
        {.g = 2, .k = 0, .row = 2},
        {.g = 0.5f, .k = 1, .bus = 1, .row = 3, .index = {0}},
        {.g = 3, .k = 0, .bus = 2, .row = 3, .index = {0}},
        {.g = 1, .k = 2, .bus = 1, .row = 4},
        {.g = 0.25f, .k = 0, .bus = 2, .row = 4},
        {.g = 1, .k = 3, .row = 5, .inputs = 2, .index = {1, 2}},
        {.g = 2, .k = 1, .bus = 3, .row = 5, .inputs = 2, .outputs = 2, .index = {0, readsBus5 ? 5 : 1}},
        {.g = 0.125f, .k = 0, .row = 6},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    const char* chains;    // per step: the steps of the chain it starts (1: inside an earlier one)
    const char* bypassed;  // per step
    int32_t chained;       // steps passed on the chain's road in a settled block
  };
  const std::vector<Case> cases{
      {"every step between bypassed", lanes(false), "0876111110", "0111111110", 8},
      {"the first lane's second step working", lanes(false), "0876111110", "0111101110", 4},
      {"a second bus the run has not written", lanes(true), "00876111110", "00111111110", 7},
  };
  for (const int32_t frames : {1, 64, 255, 256, 480}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << frames << " frames, " << c.name);
      SettledPair pair;
      ASSERT_TRUE(pair.Build(c.rows, frames, 4));
      const YModularPlan& plan = *pair.settled.modular.GetPlans().Published();
      ASSERT_EQ(plan.Steps.size(), std::strlen(c.chains));
      for (size_t i = 0; i < plan.Steps.size(); ++i) EXPECT_EQ(plan.Steps[i].Chain, c.chains[i] - '0') << i;
      for (size_t s = 0; s < c.rows.size(); ++s) pair.Bypass(static_cast<int32_t>(s), static_cast<int32_t>(s), c.bypassed[s] == '1');
      GetDeferredCallQueue().Flush();
      std::vector<std::vector<float>> in(4, std::vector<float>(static_cast<size_t>(frames)));
      // Enough blocks for a bypass's crossfade to end at any of the lengths, and a few more.
      const int32_t blocks = 4800 / frames + 8;
      for (int32_t index = 0; index < blocks; ++index) {
        SCOPED_TRACE(index);
        const size_t set = 2 * static_cast<size_t>(index % 2);
        for (int32_t i = 0; i < frames; ++i) {
          const float x = static_cast<float>((index * frames + i) % 37 - 18) / 18.0f * static_cast<float>(1 + index % 5);
          // Every fourth block goes far beyond the passes' output limit.
          in[set][static_cast<size_t>(i)] = index % 4 == 3 ? 3.0e5f * x : x;
          in[set + 1][static_cast<size_t>(i)] = -0.5f * x;
        }
        YPlaybackInfo info;
        info.SamplePosition = static_cast<int64_t>(index) * frames;
        pair.Dispatch(in[set].data(), in[set + 1].data(), set, frames, info);
        ASSERT_TRUE(pair.OutputsAgree(frames));
        for (size_t s = 0; s < c.rows.size(); ++s) {
          const Slot& p = *pair.plain.slots[s];
          const Slot& q = *pair.settled.slots[s];
          ASSERT_EQ(p.MeterIn.GetSetting()->GetValue(), q.MeterIn.GetSetting()->GetValue()) << s;
          ASSERT_EQ(p.MeterOut.GetSetting()->GetValue(), q.MeterOut.GetSetting()->GetValue()) << s;
        }
      }
      pair.ExpectSettledSteps(c.bypassed);
      EXPECT_EQ(pair.settled.modular.GetChainedSteps(), c.chained);
      EXPECT_EQ(pair.plain.modular.GetChainedSteps(), 0);
    }
  }
}

// One network of tags built twice, once routed in place where the routing allows it and once with
// every module writing the other buffer of its bus; blocks are compared between the two.
struct InPlacePair {
  struct Cell {
    int32_t bus;
    int32_t row;
    int32_t inputs = 1;
    std::vector<int32_t> index{};
    float h = 0.0f;
    bool inPlace = true;
    int32_t latency = 0;
    bool dwb = false;
  };
  struct Network {
    TestModular modular;
    std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
    std::vector<Slot*> slots;
    std::vector<std::vector<float>> out = std::vector<std::vector<float>>(2);
  };
  Network separate, shared;

  ::testing::AssertionResult Build(const std::vector<Cell>& cells, int32_t channels, bool routesInPlace) {
    separate.modular.RoutesInPlace = false;
    shared.modular.RoutesInPlace = routesInPlace;
    for (Network* network : {&separate, &shared}) {
      YAudioPluginModular& m = network->modular;
      m.HandBuiltPlan = false;
      m.Initialize();
      m.processedChannelsPerBus = channels;
      m.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
      for (const Cell& cell : cells) {
        TagSpec spec;
        spec.name = std::to_string(cell.bus) + "," + std::to_string(cell.row);
        // Gains and offsets that differ per cell, so that a step reading the wrong buffer shows.
        spec.g = 0.5f + 0.25f * static_cast<float>(cell.row + cell.bus);
        spec.h = cell.h;
        spec.k = 0.125f * static_cast<float>(cell.row + 1);
        spec.inPlace = cell.inPlace;
        spec.latency = cell.latency;
        spec.delaysAndFillsOutputs = cell.latency > 0;
        modular_test::gNextTag = spec;
        network->entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(cell.inputs)));
        Slot& slot = m.CreateModuleAt(cell.bus, cell.row, *network->entries.back(), false);
        for (size_t i = 0; i < cell.index.size(); ++i) slot.InputIndex[static_cast<int32_t>(i)] = cell.index[i];
        slot.DWB = cell.dwb ? 1 : 0;
        network->slots.push_back(&slot);
      }
      if (!m.Setup()) return ::testing::AssertionFailure() << "set-up";
      m.processedChannelsPerBus = channels;
      m.SetInputBusCount(1);
      m.UpdateRouting();
      if (m.Processors.size() != cells.size()) return ::testing::AssertionFailure() << m.Processors.size() << " processors";
    }
    return ::testing::AssertionSuccess();
  }
  // Per step: 1 where the routing gave the module one buffer per channel for its input and output.
  std::string InPlaceSteps() const {
    std::string steps;
    for (const std::unique_ptr<YAudioPluginModular::Processor>& p : shared.modular.Processors) {
      const bool one = !p->InputPointers.empty() && !p->OutputPointers.empty() && p->InputPointers[0] != nullptr &&
                       p->InputPointers[0] == p->OutputPointers[0];
      steps += one ? '1' : '0';
    }
    return steps;
  }
  ::testing::AssertionResult Block(int32_t index, int32_t frames) {
    std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<size_t>(frames)));
    for (int32_t i = 0; i < frames; ++i) {
      const float x = static_cast<float>((index * frames + i) % 29 - 14) / 14.0f;
      in[0][static_cast<size_t>(i)] = x;
      in[1][static_cast<size_t>(i)] = -0.75f * x;
    }
    YPlaybackInfo info;
    info.Tempo = 120.0;
    info.SamplePosition = static_cast<int64_t>(index) * frames;
    info.Flags = YPlaybackInfo::kPlaying;
    for (Network* network : {&separate, &shared}) {
      for (std::vector<float>& channel : network->out) channel.assign(static_cast<size_t>(frames), 9.0f);
      float* inputs[2] = {in[0].data(), in[1].data()};
      float* outputs[2] = {network->out[0].data(), network->out[1].data()};
      network->modular.ProcessDispatch(inputs, outputs, frames, info);
    }
    for (size_t ch = 0; ch < 2; ++ch) {
      if (std::memcmp(separate.out[ch].data(), shared.out[ch].data(), static_cast<size_t>(frames) * sizeof(float)) != 0) {
        return ::testing::AssertionFailure() << "channel " << ch;
      }
    }
    for (size_t s = 0; s < separate.slots.size(); ++s) {
      const Slot& p = *separate.slots[s];
      const Slot& q = *shared.slots[s];
      if (p.MeterIn.GetSetting()->GetValue() != q.MeterIn.GetSetting()->GetValue() ||
          p.MeterOut.GetSetting()->GetValue() != q.MeterOut.GetSetting()->GetValue()) {
        return ::testing::AssertionFailure() << "slot " << s << "'s meters";
      }
    }
    return ::testing::AssertionSuccess();
  }
  void Bypass(size_t slot, bool on) {
    for (Network* network : {&separate, &shared}) network->slots[slot]->Module->GetBypassParameter().SetValue(on);
  }
};

// Which steps the routing gives one buffer per channel, and that the blocks, slot meters included,
// are the blocks of the same network routed apart, through a bypass of an in-place step (its
// crossfade needs the dry input), its settled pass and the release. Refused: the first row (it
// reads the plug-in's input), a module that does not declare it, a bus another module of the row
// reads, a side chain on another bus, a module skipped when bypassed, a mono network, the switch off.
TEST_F(YModularPlanTest, AModuleThatMayProcessInPlaceGetsOneBufferWhereNoOtherStepCanTell) {
  using Cell = InPlacePair::Cell;
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    const char* inPlace;  // per step (row-major order)
    size_t bypassed;      // the step bypassed and released during the run
    int32_t channels = 2;
    bool routesInPlace = true;
  };
  const std::vector<Case> cases{
      {"a chain on bus 0", {{0, 0}, {0, 1}, {0, 2}}, "011", 1},
      {"a module that does not declare it", {{0, 0}, {0, 1, 1, {}, 0.0f, false}, {0, 2}}, "001", 2},
      {"a neighbour reads the bus", {{0, 0}, {0, 1}, {1, 1, 1, {0}}, {0, 2, 2, {0, 1}, 0.5f}}, "0000", 1},
      {"a side chain on the same bus", {{0, 0}, {0, 1, 2, {0, 0}, 0.25f}, {0, 2}}, "011", 1},
      {"a side chain on another bus", {{0, 0}, {1, 0, 1, {0}}, {0, 1, 2, {0, 1}, 0.25f}}, "000", 2},
      {"a latent row", {{0, 0}, {0, 1, 1, {}, 0.0f, true, 32}, {0, 2}}, "011", 1},
      {"skipped when bypassed", {{0, 0}, {0, 1, 1, {}, 0.0f, true, 0, true}, {0, 2}}, "001", 2},
      {"a mono network", {{0, 0}, {0, 1}}, "00", 1, 1},
      {"switched off", {{0, 0}, {0, 1}, {0, 2}}, "000", 1, 2, false},
  };
  constexpr int32_t kFrames = 64;
  const int32_t fade = 4800 / kFrames + 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InPlacePair pair;
    ASSERT_TRUE(pair.Build(c.cells, c.channels, c.routesInPlace));
    EXPECT_EQ(pair.InPlaceSteps(), c.inPlace);
    int32_t index = 0;
    for (const bool bypass : {false, true, false}) {
      pair.Bypass(c.bypassed, bypass);
      GetDeferredCallQueue().Flush();
      for (int32_t b = 0; b < fade; ++b, ++index) ASSERT_TRUE(pair.Block(index, kFrames)) << "block " << index;
    }
  }
}

// A chain of three tags (x + 1, one in the middle that reports a gain and feeds capture buffers,
// then x / 8) on two modulars, one that runs a proven settled bypass pass without the module and one
// that always passes the block through the module. Block by block, across the bypass, its
// crossfade, the settled pass, a gain meter and capture buffers moved away from what a passed block
// reports, and the bypass released, both give the same output bits, gain meter, capture buffers and
// module transport; the table says which steps run without their modules.
TEST_F(YModularPlanTest, ASettledBypassOfAModuleThatReportsGainFeedsTheReportThePassFeeds) {
  constexpr int32_t kFrames = 480;
  SettledPair pair;
  ASSERT_TRUE(pair.Build({{1, 1}, {0.5f, 0, true}, {0.125f, 0}}, kFrames, 2));
  SettledPair::Network& plain = pair.plain;
  SettledPair::Network& settled = pair.settled;
  for (SettledPair::Network* network : {&plain, &settled}) {
    network->slots[1]->Module->blockConfiguration |= YAudioPlugin::kBlockCaptureBits;
    network->slots[1]->Module->CaptureBuffersRead = true;  // the comparison below reads them
  }
  std::vector<std::vector<float>> in(2, std::vector<float>(kFrames));
  int64_t position = 0;
  const auto block = [&](int32_t index) {
    for (int32_t i = 0; i < kFrames; ++i) {
      const float x = static_cast<float>(i - kFrames / 2) / kFrames * static_cast<float>(1 + index % 3);
      in[0][static_cast<size_t>(i)] = x;
      in[1][static_cast<size_t>(i)] = -0.25f * x;
    }
    YPlaybackInfo info;
    info.Tempo = 120.0;
    info.SamplePosition = position;
    info.Flags = YPlaybackInfo::kPlaying;
    position += kFrames;
    pair.Dispatch(in[0].data(), in[1].data(), 0, kFrames, info);
  };
  const auto bypass = [&](bool on) { pair.Bypass(1, 1, on); };
  struct Case {
    const char* change;
    std::function<void()> apply;
    int32_t blocks;
    const char* settledAfter;  // per step: 1 when its next block runs without its module
  };
  const std::vector<Case> cases{
      {"processing", [] {}, 3, "000"},
      {"the middle bypassed, fading", [&] { bypass(true); }, 2, "000"},
      {"the fade ends", [] {}, 5, "010"},
      {"settled", [] {}, 4, "010"},
      {"a gain meter and capture buffers moved", [&] {
         for (SettledPair::Network* network : {&plain, &settled}) {
           Slot& slot = *network->slots[1];
           slot.MeterGainReduction.GetSetting()->SetValue(-12.0);
           YAudioPlugin& module = *slot.Module;
           for (int32_t c = 0; c < module.GetCaptureBufferCount(); ++c) {
             YAlignedArray<float>& buffer = module.GetCaptureBuffer(c);
             std::fill_n(buffer.GetData(), buffer.GetCapacity(), 0.5f);
             buffer.SetLength(7);
           }
         }
       }, 6, "010"},
      {"the bypass released, fading", [&] { bypass(false); }, 2, "000"},
      {"processing again", [] {}, 3, "000"},
  };
  int32_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    GetDeferredCallQueue().Flush();
    for (int32_t b = 0; b < c.blocks; ++b, ++index) {
      SCOPED_TRACE(index);
      block(index);
      ASSERT_TRUE(pair.OutputsAgree(kFrames));
      const Slot& p = *plain.slots[1];
      const Slot& q = *settled.slots[1];
      EXPECT_EQ(p.MeterGainReduction.GetSetting()->GetValue(), q.MeterGainReduction.GetSetting()->GetValue());
      const YAudioPlugin& pm = *p.Module;
      const YAudioPlugin& qm = *q.Module;
      ASSERT_GT(pm.GetCaptureBufferCount(), 0);
      ASSERT_EQ(pm.GetCaptureBufferCount(), qm.GetCaptureBufferCount());
      for (int32_t i = 0; i < pm.GetCaptureBufferCount(); ++i) {
        const YAlignedArray<float>& pb = pm.GetCaptureBuffer(i);
        const YAlignedArray<float>& qb = qm.GetCaptureBuffer(i);
        ASSERT_EQ(pb.GetLength(), qb.GetLength());
        EXPECT_EQ(0, std::memcmp(pb.GetData(), qb.GetData(), static_cast<size_t>(pb.GetLength()) * sizeof(float)));
      }
      for (size_t s = 0; s < 3; ++s) {
        const YPlaybackInfo& pi = plain.slots[s]->Module->playbackInfo;
        const YPlaybackInfo& qi = settled.slots[s]->Module->playbackInfo;
        EXPECT_EQ(pi.SamplePosition, qi.SamplePosition);
        EXPECT_EQ(pi.Flags, qi.Flags);
      }
    }
    pair.ExpectSettledSteps(c.settledAfter);
  }
  // The comparison saw the report at work: the passed blocks moved the meter back from -12 dB and
  // left unity in the buffers.
  EXPECT_GT(plain.slots[1]->MeterGainReduction.GetSetting()->GetValue(), -12.0);
  const YAlignedArray<float>& fed = settled.slots[1]->Module->GetCaptureBuffer(0);
  ASSERT_EQ(fed.GetLength(), kFrames);
  EXPECT_EQ(fed.GetData()[0], 1.0f);
}

}  // namespace
