// The modular layer's routing pass over tag modules: the plan a grid becomes (processor order,
// pointers, maps, routes, latency) and the block that plan produces.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugin/modular/YModularTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using modular_test::TagModule;
using modular_test::TagSpec;
using modular_test::TestModular;
using Slot = YAudioPluginModular::Slot;

class YAudioPluginModularRoutingPassTest : public modular_test::ModularTest {
 protected:
  static constexpr int32_t n = 16;
  YAudioPluginModularRoutingPassTest() { modular.HandBuiltPlan = false; }

  // A tag out = g main + h side + k at {bus, row}, with entry input count inputs.
  Slot& At(int32_t bus, int32_t row, int32_t inputs, float g, float h, float k, std::vector<int32_t> index = {},
           std::vector<uint8_t> steal = {}, TagSpec spec = TagSpec{}) {
    spec.name = std::to_string(bus) + "," + std::to_string(row);
    spec.g = g;
    spec.h = h;
    spec.k = k;
    modular_test::gNextTag = spec;
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(inputs)));
    Slot& slot = modular.CreateModuleAt(bus, row, *entries.back(), false);
    for (size_t i = 0; i < index.size(); ++i) slot.InputIndex[static_cast<int32_t>(i)] = index[i];
    for (size_t i = 0; i < steal.size(); ++i) slot.InputSteal[static_cast<int32_t>(i)] = steal[i];
    return slot;
  }
  void Route(int32_t inputBuses) {
    modular.SetInputBusCount(inputBuses);
    modular.UpdateRouting();
  }
  // One block of constant main input m and side chain sc; output bus 0's two channels.
  std::vector<float> Run(float m, float sc) {
    std::vector<std::vector<float>> in{std::vector<float>(n, m), std::vector<float>(n, m + 0.5f),
                                       std::vector<float>(n, sc), std::vector<float>(n, sc + 0.5f)};
    std::vector<std::vector<float>> out(2, std::vector<float>(n, 9.0f));
    std::vector<float*> inputs{in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    std::vector<float*> outputs{out[0].data(), out[1].data()};
    modular.ProcessBasicPlugin(inputs.data(), outputs.data(), n);
    return {out[0][n - 1], out[1][n - 1]};
  }

  TestModular modular;
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
};

TEST_F(YAudioPluginModularRoutingPassTest, TheProductGridBecomesItsPlan) {
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  At(2, 0, 2, 1, 0, 1, {0, -1});
  Slot& nested = At(3, 2, 2, 2, 1, 0, {2, -1}, {1, 1});
  for (int32_t row = 6; row <= 8; ++row) At(3, row, 1, 1, 0, 1);
  for (int32_t bus = 0; bus <= 2; ++bus) At(bus, 9, 1, 1, 0, 10.0f * static_cast<float>(bus + 1), {3});
  for (int32_t row = 10; row <= 11; ++row) {
    for (int32_t bus = 0; bus <= 2; ++bus) At(bus, row, 1, 1, 0, 1);
  }
  Slot& variable = At(2, 12, -1, 1, 1, 0);
  variable.MaskIn = 7;
  variable.MaskInSteal = 7;
  At(2, 13, 2, 1, 1, 0, {3, 2}, {1, 0});
  Slot& last = At(2, 15, 1, 1, 0, 5);
  ASSERT_TRUE(modular.Setup());
  modular.processedChannelsPerBus = 2;
  const std::vector<std::pair<int32_t, int32_t>> order{{2, 0},  {3, 2},  {3, 6},  {3, 7},  {3, 8},  {0, 9},
                                                       {1, 9},  {2, 9},  {0, 10}, {1, 10}, {2, 10}, {0, 11},
                                                       {1, 11}, {2, 11}, {2, 12}, {2, 13}, {2, 15}};
  for (const int32_t inputBuses : {2, 1}) {
    SCOPED_TRACE("inputs " + std::to_string(inputBuses));
    Route(inputBuses);
    ASSERT_EQ(modular.Processors.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      const auto [bus, row] = order[i];
      EXPECT_EQ(modular.Processors[i]->ModuleSlot, modular.Grid[static_cast<size_t>(bus)][static_cast<size_t>(row)])
          << "processor " << i;
    }
    // Both inputs of the nested slot read bus 2 through the same buffers, and steal it.
    const YAudioPluginModular::Processor& second = *modular.Processors[1];
    EXPECT_EQ(nested.MaskInSteal, uint64_t{1} << 2);
    EXPECT_NE(second.InputPointers[0], nullptr);
    EXPECT_EQ(second.InputPointers[0], second.InputPointers[2]);
    // Rows 6 to 8 work bus 3 through its two halves.
    for (size_t i = 2; i < 4; ++i) {
      EXPECT_EQ(modular.Processors[i]->OutputPointers[0], modular.Processors[i + 1]->InputPointers[0]);
      EXPECT_NE(modular.Processors[i]->InputPointers[0], modular.Processors[i]->OutputPointers[0]);
    }
    EXPECT_EQ(variable.InputCount, 3);
    EXPECT_EQ(variable.MaskIn, 7u);
    EXPECT_EQ(variable.MaskInSteal, 7u);
    EXPECT_EQ(std::vector<int32_t>(modular.Processors.back()->OutputMap.begin(),
                                   modular.Processors.back()->OutputMap.begin() + 2),
              (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(modular.Processors.back()->ModuleSlot, &last);
    EXPECT_TRUE(modular.Routes.empty());
    EXPECT_FALSE(modular.ClearOutputBeforeRoutes);
    EXPECT_EQ(modular.Latency, 0);
    // The buffer entries: the nested slot reads bus 2's written half on both inputs; the mixer
    // reads buses 0 to 2 and writes bus 2's other half; the first slot reads the plug-in input.
    const int32_t stride = modular.RouteBuffers.Stride;
    EXPECT_EQ(modular.Processors[0]->InputBufferEntry, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(modular.Processors[0]->OutputBufferEntry, (std::vector<int32_t>{2 * stride}));
    EXPECT_EQ(second.InputBufferEntry, (std::vector<int32_t>{2 * stride, 2 * stride}));
    EXPECT_EQ(second.InputBufferHalf[0], modular.Processors[0]->OutputBufferHalf[0]);
    const YAudioPluginModular::Processor& mixer = *modular.Processors[14];
    EXPECT_EQ(mixer.InputBufferEntry, (std::vector<int32_t>{0, stride, 2 * stride}));
    EXPECT_EQ(mixer.OutputBufferHalf[0], 1 - mixer.InputBufferHalf[2]);
    for (const auto& processor : modular.Processors) {
      for (size_t i = 0; i < processor->InputBufferEntry.size(); ++i) {
        if (processor->InputBufferEntry[i] < 0) continue;
        EXPECT_EQ(modular.RouteBuffers.GetBuffer(processor->InputBufferEntry[i], processor->InputBufferHalf[i]),
                  processor->InputPointers[i * 2]);
      }
      for (size_t o = 0; o < processor->OutputBufferEntry.size(); ++o) {
        EXPECT_EQ(modular.RouteBuffers.GetBuffer(processor->OutputBufferEntry[o], processor->OutputBufferHalf[o]),
                  processor->OutputPointers[o * 2]);
      }
    }
    // The editor's lines: one per routed input and one into the output.
    const auto has = [&](YModularConnection line) {
      return std::find(modular.Connections.begin(), modular.Connections.end(), line) != modular.Connections.end();
    };
    EXPECT_EQ(modular.Connections.size(), 23u);
    EXPECT_TRUE(has({0, -1, 0.5f, 2, 0, 0.25f}));
    EXPECT_TRUE(has({0, -1, 0.5f, 2, 0, 0.75f}));
    EXPECT_TRUE(has({2, 0, 0.5f, 3, 2, 0.25f}));
    EXPECT_TRUE(has({3, 8, 0.5f, 1, 9, 0.5f}));
    EXPECT_TRUE(has({1, 11, 0.5f, 2, 12, 0.5f}));
    EXPECT_TRUE(has({3, 8, 0.5f, 2, 13, 0.25f}));
    EXPECT_TRUE(has({2, 12, 0.5f, 2, 13, 0.75f}));
    EXPECT_TRUE(has({2, 15, 0.5f, 2, 16, 0.5f}));
    const std::vector<float> out = Run(0.25f, 4.0f);
    for (int32_t c = 0; c < 2; ++c) {
      SCOPED_TRACE(c);
      const float m = 0.25f + 0.5f * static_cast<float>(c);
      float b3 = 3.0f * (m + 1.0f) + 3.0f;
      const float b0 = b3 + 10.0f + 2.0f, b1 = b3 + 20.0f + 2.0f;
      const float b2 = b3 + (b0 + b1) + 5.0f;
      EXPECT_NEAR(out[static_cast<size_t>(c)], b2, 1e-4f);
    }
  }
}

TEST_F(YAudioPluginModularRoutingPassTest, EdgeCasesOfTheGrid) {
  struct Placed {
    int32_t bus, row, inputs;
    float g, h, k;
    std::vector<int32_t> index;
    std::vector<uint8_t> steal;
    int32_t latency = 0;
    bool enabled = true;
  };
  struct Case {
    const char* what;
    int32_t inputBuses;
    std::vector<Placed> slots;
    size_t wantProcessors;
    int32_t wantLatency;
    bool wantClear;
    // Output = a m + b once settled: every written bus that reaches the bottom is summed in, so the
    // cases end their side buses with steal.
    float wantA, wantB;
  };
  const Case cases[] = {
      {"no enabled slot passes the input", 1, {{0, 0, 1, 1, 0, 100, {}, {}, 0, false}}, 0, 0, false, 1, 0},
      {"a disabled slot lets its column pass", 1,
       {{0, 0, 1, 1, 0, 100, {}, {}, 0, false}, {0, 1, 1, 1, 0, 1, {}, {}}}, 1, 0, false, 1, 1},
      {"an output overwritten unread is not run", 1, {{0, 0, 1, 1, 0, 100, {}, {}}, {0, 1, 1, 1, 0, 1, {1}, {}}}, 1,
       0, false, 1, 1},
      {"a slot whose input was stolen above is not run", 1,
       {{1, 0, 1, 1, 0, 1, {0}, {1}}, {0, 1, 1, 1, 0, 50, {}, {}}}, 1, 0, false, 1, 1},
      {"one row reads its buses as they were before it", 1,
       {{0, 0, 1, 1, 0, 1, {}, {}}, {1, 0, 1, 2, 0, 0, {0}, {}}, {0, 1, 2, 1, 1, 0, {0, 1}, {1, 1}}}, 3, 0, false, 3, 1},
      {"a latent row delays every bus by its latency", 1,
       {{0, 0, 1, 1, 0, 1, {}, {}, 64}, {1, 0, 1, 2, 0, 0, {0}, {}}, {0, 1, 2, 1, 1, 0, {0, 1}, {1, 1}}}, 3, 64, true, 3,
       1},
      {"latency beside an unwritten bus", 1, {{1, 0, 1, 1, 0, 1, {0}, {}, 64}, {0, 1, 2, 1, 1, 0, {0, 1}, {1, 1}}}, 2, 64,
       true, 2, 1},
      {"stored buses outside the grid read the column", 1, {{0, 0, 2, 1, 1, 0, {1000, -1}, {}}}, 1, 0, false, 2, 0},
      {"-7 and 64 read the column", 1, {{0, 0, 2, 1, 1, 0, {-7, 64}, {}}}, 1, 0, false, 2, 0},
      {"without input a slot reading nothing written is off", 0, {{0, 0, 1, 1, 0, 1, {}, {}}}, 0, 0, true, 0, 0},
      {"without input a generator feeds the rows below", 0,
       {{0, 0, 0, 0, 0, 2, {}, {}}, {0, 1, 1, 3, 0, 1, {}, {}}}, 2, 0, false, 0, 7},
  };
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  ASSERT_TRUE(modular.Setup());
  modular.processedChannelsPerBus = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetDeferredCallQueue().Flush();
    modular.RemoveAllModules();
    for (const Placed& p : c.slots) {
      TagSpec spec;
      spec.latency = p.latency;
      Slot& slot = At(p.bus, p.row, p.inputs, p.g, p.h, p.k, p.index, p.steal, spec);
      slot.Enabled.SetValue(p.enabled);
    }
    GetDeferredCallQueue().Flush();
    Route(c.inputBuses);
    EXPECT_EQ(modular.Processors.size(), c.wantProcessors);
    EXPECT_EQ(modular.Latency, c.wantLatency);
    if (c.wantProcessors > 0) {
      EXPECT_EQ(modular.ClearOutputBeforeRoutes, c.wantClear);
    }
    if (c.wantLatency > 0) {
      for (const auto& processor : modular.Processors) {
        for (const int32_t map : processor->OutputMap) EXPECT_LT(map, 0);
      }
      EXPECT_FALSE(modular.Routes.empty());
    }
    if (c.wantProcessors == 0 && c.inputBuses > 0) {
      for (const uint8_t pass : modular.InputPassThrough) EXPECT_EQ(pass, 1);
    }
    std::vector<float> out;
    for (int i = 0; i < 6; ++i) out = Run(0.25f, 4.0f);
    for (int32_t ch = 0; ch < 2; ++ch) {
      const float m = c.inputBuses > 0 ? 0.25f + 0.5f * static_cast<float>(ch) : 0.0f;
      EXPECT_NEAR(out[static_cast<size_t>(ch)], c.wantA * m + c.wantB, 1e-4f) << "channel " << ch;
    }
  }
}

TEST_F(YAudioPluginModularRoutingPassTest, APassCountsItselfAndAFailedOneLeavesTheNextFree) {
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  Slot& slot = At(0, 0, 1, 1, 0, 1);
  ASSERT_TRUE(modular.Setup());
  TagModule& tag = static_cast<TagModule&>(*slot.Module);
  tag.spec.throwsLatency = true;
  const int32_t before = modular.RoutingGeneration.load();
  EXPECT_THROW(Route(1), YException);
  EXPECT_EQ(modular.RoutingGeneration.load(), before);
  tag.spec.throwsLatency = false;
  Route(1);
  EXPECT_EQ(modular.RoutingGeneration.load(), before + 1);
  EXPECT_EQ(modular.Processors.size(), 1u);
  Route(1);
  EXPECT_EQ(modular.RoutingGeneration.load(), before + 2);
}

// Row 0: a module of latency 64 that really delays on bus 0 and, last in the row (so carrying
// the row's delay record), a module bypassed with DWB on bus 1. Row 1 adds bus 0 and the untouched
// bus 2: both must arrive 64 samples late, the skipped module notwithstanding.
TEST_F(YAudioPluginModularRoutingPassTest, ALatentRowWhoseLastModuleIsSkippedStillDelaysEveryBus) {
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  TagSpec latent;
  latent.latency = 64;
  latent.delaysAndFillsOutputs = true;
  At(0, 0, 1, 1, 0, 0, {}, {}, latent);
  Slot& skipped = At(1, 0, 1, 1, 0, 0, {0});
  At(0, 1, 2, 1, 1, 0, {0, 2}, {1, 1});
  ASSERT_TRUE(modular.Setup());
  modular.processedChannelsPerBus = 2;
  skipped.Module->GetBypassParameter().SetValue(true);
  skipped.DWB = 1;
  Route(1);
  ASSERT_EQ(modular.Processors.size(), 3u);
  ASSERT_EQ(modular.Processors[1]->ModuleSlot, &skipped);
  ASSERT_NE(modular.Processors[1]->DelayCompensation, nullptr);
  EXPECT_EQ(modular.Latency, 64);
  // A ramp x[t] = t / 256 in blocks of 32: the output is 2 x[t - 64] (bus 1 stays silent).
  constexpr int32_t kFrames = 32;
  for (int32_t block = 0; block < 6; ++block) {
    std::vector<std::vector<float>> in(2, std::vector<float>(kFrames)), out(2, std::vector<float>(kFrames, 9.0f));
    for (auto& channel : in) {
      for (int32_t i = 0; i < kFrames; ++i) channel[static_cast<size_t>(i)] = static_cast<float>(block * kFrames + i) / 256.0f;
    }
    std::vector<float*> inputs{in[0].data(), in[1].data()};
    std::vector<float*> outputs{out[0].data(), out[1].data()};
    modular.ProcessBasicPlugin(inputs.data(), outputs.data(), kFrames);
    for (int32_t i = 0; i < kFrames; ++i) {
      const int32_t t = block * kFrames + i - 64;
      const float want = t >= 0 ? 2.0f * static_cast<float>(t) / 256.0f : 0.0f;
      ASSERT_NEAR(out[0][static_cast<size_t>(i)], want, 1e-5f) << "sample " << block * kFrames + i;
    }
  }
}

TEST_F(YAudioPluginModularRoutingPassTest, AModuleThatTakesPartHearsTheModularsMIDIAsAChild) {
  // Modules that did not become MIDI children when they were attached.
  modular.Features.nestedBecomeMIDIChildren = false;
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  Slot& heard = At(0, 0, 1, 1, 0, 0);
  heard.EnableMIDIInput = 1;
  heard.MIDIChannel = 2;
  Slot& off = At(1, 0, 1, 1, 0, 0, {0});
  off.Enabled.SetValue(false);
  const int32_t before = modular.GetChildCount();
  EXPECT_FALSE(modular.HasChild(heard.Module.get()));
  ASSERT_TRUE(modular.Setup());  // the first pass
  for (int pass = 0; pass < 3; ++pass) {
    if (pass > 0) Route(1);
    EXPECT_TRUE(modular.HasChild(heard.Module.get()));
    EXPECT_FALSE(modular.HasChild(off.Module.get()));
    EXPECT_EQ(modular.GetChildCount(), before + 1);
  }
  EXPECT_TRUE(heard.Module->Enabled);
  EXPECT_EQ(heard.Module->ChannelMask, 1u << 1);
  // A module that is a child already stays one.
  TestModular attached;
  attached.HandBuiltPlan = false;
  attached.Initialize();
  modular_test::gNextTag = TagSpec{};
  Slot& child = attached.CreateModuleAt(0, 0, *entries.front(), false);
  ASSERT_TRUE(attached.Setup());
  const int32_t children = attached.GetChildCount();
  EXPECT_TRUE(attached.HasChild(child.Module.get()));
  attached.UpdateRouting();
  EXPECT_EQ(attached.GetChildCount(), children);
  // A slot that goes takes its module out of the children.
  modular.RemoveAllModules();
  EXPECT_EQ(modular.GetChildCount(), before);
}

// Routing passes on an editor thread, each switching a slot or rebuilding outright, against host
// blocks on an audio thread: a block that meets a pass passes the input through (or crossfades
// toward it), so every sample lies between the input and the two plans' outputs; once the editor
// is done the plan runs again.
TEST_F(YAudioPluginModularRoutingPassTest, PassesOnAnEditorThreadRaceBlocksThreads) {
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  At(0, 0, 1, 2, 0, 0);
  Slot& toggled = At(1, 1, 1, 1, 0, 1, {0});
  ASSERT_TRUE(modular.Setup());
  modular.PluginSwitches.SleepOnSilence = false;
  Route(1);
  constexpr int32_t kFrames = 64;
  std::vector<std::vector<float>> in(2, std::vector<float>(kFrames, 0.25f)), out(2, std::vector<float>(kFrames, 0.0f));
  std::vector<float*> inputs{in[0].data(), in[1].data()};
  std::vector<float*> outputs{out[0].data(), out[1].data()};
  const int32_t generation = modular.RoutingGeneration.load();
  std::atomic<bool> done{false};
  std::atomic<bool> blocksRunning{false};
  YProgressWatchdog watchdog("routing passes against blocks", {"editor thread", "audio thread"});
  std::thread editor([&] {
    // The passes start once the host's blocks do, so they meet blocks however the threads are run.
    while (!blocksRunning.load()) std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
      watchdog.Advance(0);
      if ((i & 1) != 0) {
        // The editor's thread runs the switch's posted routing update itself.
        toggled.Enabled.SetNormalized((i & 2) != 0 ? 1.0 : 0.0);
        GetDeferredCallQueue().Flush();
      } else {
        modular.RebuildRouting(false);
      }
    }
    watchdog.Done(0);
    done.store(true);
  });
  // In 0.25; bus 0 carries 0.5 and, with the switched slot on, bus 1 carries 1.5 (summed in).
  bool inRange = true;
  int blocks = 0;
  const auto block = [&] {
    YAudioPluginBase::AudioThreadScope audio;
    modular.ProcessDispatch(inputs.data(), outputs.data(), kFrames, YPlaybackInfo{});
    ++blocks;
    blocksRunning.store(true);
    for (const auto& channel : out) {
      for (const float x : channel) inRange = inRange && std::isfinite(x) && x >= 0.25f - 1e-5f && x <= 2.0f + 1e-5f;
    }
  };
  while (!done.load()) {
    block();
    watchdog.Advance(1);
  }
  editor.join();
  watchdog.Done(1);
  EXPECT_TRUE(inRange);
  EXPECT_GE(blocks, 1);
  EXPECT_GE(modular.RoutingGeneration.load(), generation + 200);
  GetDeferredCallQueue().Flush();
  ASSERT_EQ(modular.Processors.size(), 2u);
  for (int i = 0; i < 400; ++i) block();
  EXPECT_NEAR(out[0][kFrames - 1], 2.0f, 1e-5f);
  EXPECT_NEAR(out[1][kFrames - 1], 2.0f, 1e-5f);
}

}  // namespace
