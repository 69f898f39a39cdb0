// The modular layer's settings store over the product's 17-slot grid (6 x 16, one input bus), with
// trivial modules in every catalogue row but the modular ones, on the host thread.
// BM_SaveModular/ProductTopology: the network stored into a new tree and written as compressed YBX.
// BM_LoadModular/ProductTopology: that compressed YBX read back and loaded as a whole state (the
// slots destroyed and made again, the routing rebuilt). Both in ms per save or load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YModule.h"
#include "model/YModelBenchSupport.h"
#include "plugin/modular/YModuleFactoryRegistry.h"
#include "plugin/modular/YModularBenchSupport.h"
#include "plugin/modular/YQRSPlugin.h"

namespace {

// out = gain * in: what a module costs the store when it holds one parameter.
class StoreBenchModule : public bench_plugin::LeanSlotModule {
 public:
  void CreateParameters() override {
    // The base call keeps the parameters every YAudioPlugin creates; gain comes on top of them.
    YAudioPlugin::CreateParameters();
    DefineRangeParameter(gain, this, YString("Gain"), YString("gain"), YTinyString());
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    // Read once, so the gain is constant within a block.
    const float g = static_cast<float>(gain.GetCurrentValue());
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      // A missing input array or channel gives silence instead of being read.
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs != nullptr && inputs[c] != nullptr ? g * inputs[c][i] : 0.0f;
    }
  }
  YRangeParameterOf<YValueSetting> gain;
};

std::unique_ptr<YAudioPlugin> MakeStoreBenchModule(const YPluginCreateInfo&) {
  return std::make_unique<StoreBenchModule>();
}

// Installed as the warning box hook, so a warning raised during a load is dropped and cannot hold
// up the run.
void IgnoreWarning(const YString&) {}

// The stored product grid: one list element per cell, as the product's chain stores it.
struct Cell {
  // Column and row in the 6 x 16 grid, stored as the X and Y attributes.
  int32_t x, y;
  const char* id;
  // Entry i becomes the attribute InputIndex followed by i; an empty list writes none and leaves
  // the input at its default.
  std::vector<int32_t> index;
  std::vector<int32_t> steal;
};
const std::vector<Cell>& ProductCells() {
  static const std::vector<Cell> cells = {
      {2, 0, "CompGate", {0}, {}},           {3, 2, "DynEQ", {2}, {1, 1}},      {3, 6, "Saturator", {}, {}},
      {3, 7, "ConsoleEQ", {}, {}},           {3, 8, "Utility", {}, {}},         {0, 9, "Utility", {3}, {}},
      {1, 9, "Utility", {3}, {}},            {2, 9, "Utility", {3}, {}},        {0, 10, "VolPan", {}, {}},
      {1, 10, "VolPan", {}, {}},             {2, 10, "VolPan", {}, {}},         {0, 11, "AutoLevel", {}, {}},
      {1, 11, "AutoLevel", {}, {}},          {2, 11, "AutoLevel", {}, {}},      {2, 12, "RatioBlendMulti", {}, {}},
      {2, 13, "RatioBlend", {3, 2}, {1, 0}}, {2, 15, "Utility", {}, {}},
  };
  return cells;
}

struct StoreBenchEngine {
  explicit StoreBenchEngine(int32_t inputs) {
    // The registry is shared by the whole process, so it is reset first: what another engine
    // registered must not carry over.
    YModuleFactoryRegistry::ResetForTesting();
    for (int32_t i = 0; i < kModuleKindCount; ++i) {
      const auto kind = static_cast<YModuleKind>(i);
      // Kinds that already have a factory after the reset keep it; the rest get the trivial
      // module.
      if (!YModuleFactoryRegistry::IsRegistered(kind)) YModuleFactoryRegistry::Register(kind, &MakeStoreBenchModule);
    }
    // In place before the engine exists, so it covers creation and loading. The old hook is kept
    // for the destructor.
    previous = SetSystemWarningBoxHook(&IgnoreWarning);
    engine = std::make_unique<YQRSPlugin>(YPluginCreateInfo{}, 6);
    // The counts, the rate and the buses are set before Initialize, which builds on them.
    engine->multiParameterCount = 0;
    engine->SetControllerCount(0);
    engine->SetModulatorCount(0);
    engine->Features.createParameterLock = false;
    engine->hostSampleRate = 48000.0;
    engine->channelCount = 2;
    engine->SetInputBusCount(inputs);
    engine->Initialize();
    // The grid is built as a stored state and goes in through LoadStateFromTree, the same call
    // that BM_LoadModular times.
    YXMLItem tree(YString("YQRSsettings"));
    YXMLItem& list = tree.GetSubitem(YString("Plugins"));
    for (const Cell& cell : ProductCells()) {
      YXMLItem& plugin = list.AppendSubitem(YString("Plugin"));
      plugin.SetAttribute(YHashedName(YString("X")), YVariant(cell.x));
      plugin.SetAttribute(YHashedName(YString("Y")), YVariant(cell.y));
      plugin.SetAttribute(YHashedName(YString("Name")), YVariant(YString(cell.id)));
      for (size_t i = 0; i < cell.index.size(); ++i) {
        // The RatioBlend at column 2, row 13 has {3, 2}, which gives InputIndex0 = 3 and
        // InputIndex1 = 2.
        plugin.SetAttribute(YHashedName(YString("InputIndex") + YString::FromUTF8(std::to_string(i))),
                            YVariant(cell.index[i]));
      }
      for (size_t i = 0; i < cell.steal.size(); ++i) {
        // Written as booleans: {1, 0} gives InputSteal0 true and InputSteal1 false.
        plugin.SetAttribute(YHashedName(YString("InputSteal") + YString::FromUTF8(std::to_string(i))),
                            YVariant(cell.steal[i] != 0));
      }
      // This module picks its inputs by a column mask instead of an index list: 7 is binary 111,
      // columns 0 to 2, the three lanes that end in row 11.
      if (YString(cell.id) == YString("RatioBlendMulti")) {
        plugin.SetAttribute(YHashedName(YString("MaskIn")), YVariant(int64_t{7}));
        plugin.SetAttribute(YHashedName(YString("MaskInSteal")), YVariant(int64_t{7}));
      }
    }
    engine->LoadStateFromTree(YStoreContext{0, &tree});
  }
  // The engine goes first, while the hook and the factories it was made with are still in place.
  // Only then is the old hook put back and the registry cleared for the next benchmark.
  ~StoreBenchEngine() {
    engine.reset();
    SetSystemWarningBoxHook(previous);
    YModuleFactoryRegistry::ResetForTesting();
  }
  // Storing, compressing and the final copy all count in BM_SaveModular. The copy is needed
  // because the stream and its data end with this call.
  std::vector<uint8_t> Save() {
    YXMLItem tree(YString("YQRSsettings"));
    engine->Store(YStoreContext{YStoreContext::kSaving, &tree});
    YMemoryStream stream;
    tree.SaveToStream(stream, YXMLCompression::Zlib);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.Size());
  }

  bench_model::SystemRunning system;
  YWarningBoxHook previous = nullptr;
  std::unique_ptr<YQRSPlugin> engine;
};

void BM_SaveModular(benchmark::State& state, int32_t inputs) {
  StoreBenchEngine bench(inputs);
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> saved = bench.Save();
    bytes = saved.size();
    benchmark::DoNotOptimize(saved.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // 17 when every cell of ProductCells was loaded.
  state.counters["slots"] = static_cast<double>(bench.engine->GetSlotCount());
}
BENCHMARK_CAPTURE(BM_SaveModular, ProductTopology, 1)->Unit(benchmark::kMillisecond);

void BM_LoadModular(benchmark::State& state, int32_t inputs) {
  StoreBenchEngine bench(inputs);
  // Saved once outside the loop, so only reading and loading are timed. It has to outlive the
  // streams below, which are attached to its bytes.
  const std::vector<uint8_t> saved = bench.Save();
  for (auto _ : state) {
    // A new stream and tree each time, so every load starts at the first byte with an empty tree.
    YMemoryStream stream;
    stream.AttachMemory(const_cast<uint8_t*>(saved.data()), static_cast<int64_t>(saved.size()));
    YXMLItem tree;
    tree.LoadYBX(stream);
    // Loads over the engine left by the previous iteration, so taking down the old network is part
    // of the measured time.
    bench.engine->LoadStateFromTree(YStoreContext{0, &tree});
    benchmark::ClobberMemory();
  }
  state.counters["slots"] = static_cast<double>(bench.engine->GetSlotCount());
  state.counters["processors"] = static_cast<double>(bench.engine->Processors.size());
}
BENCHMARK_CAPTURE(BM_LoadModular, ProductTopology, 1)->Unit(benchmark::kMillisecond);

}  // namespace
