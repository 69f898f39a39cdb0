// The modular layer's routing pass and the block of a routed grid, stereo at 48 kHz.
// BM_RebuildRouting/ProductTopology: one pass over the 17-slot product grid (a main input and a
// side chain, one output bus); BM_RebuildRouting/Random16x16: one pass over a seeded 16 x 16 grid
// of one-, two- and variable-input modules. The pass holds the processing lock, so blocks pass
// through meanwhile: it must stay well under one 64-frame block (1.3 ms). BM_RoutedProductBlock:
// the block of the product grid's plan, 512 frames ("frames" is time per frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "model/YModelBenchSupport.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModularBenchSupport.h"

namespace {

// out = main + 0.5 side + 0.001: a module that costs what a trivial one does.
class RoutingAffineModule : public bench_plugin::LeanSlotModule {
 public:
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      const float* main = inputs != nullptr ? inputs[c] : nullptr;
      const float* side = inputs != nullptr && GetInputBusCount() > 1 ? inputs[channelPointerCount + c] : nullptr;
      for (int32_t i = 0; i < n; ++i) {
        outputs[c][i] = (main != nullptr ? main[i] : 0.0f) + (side != nullptr ? 0.5f * side[i] : 0.0f) + 0.001f;
      }
    }
  }
};

std::unique_ptr<YAudioPlugin> MakeRoutingAffineModule(const YPluginCreateInfo&) {
  return std::make_unique<RoutingAffineModule>();
}

YModuleCatalogueEntry RoutingEntry(int32_t inputs, int32_t outputs = 1) {
  return YModuleCatalogueEntry(YString("Affine"), YString(), YString(), YString("Utility"), &MakeRoutingAffineModule,
                               inputs, outputs, false);
}

struct RoutedGrid {
  explicit RoutedGrid(int32_t buses, int32_t frames) : frames(frames) {
    modular.multiParameterCount = 0;
    modular.SetControllerCount(0);
    modular.Features.createParameterLock = false;
    modular.hostSampleRate = 48000.0;
    modular.channelCount = 2;
    modular.BusCount = buses;
    modular.Initialize();
    for (size_t c = 0; c < 4; ++c) {
      input[c].assign(static_cast<size_t>(frames), 0.25f + 0.01f * static_cast<float>(c));
      inputs[c] = input[c].data();
    }
    for (size_t c = 0; c < 2; ++c) {
      output[c].assign(static_cast<size_t>(frames), 0.0f);
      outputs[c] = output[c].data();
    }
  }
  YAudioPluginModular::Slot& Place(int32_t bus, int32_t row, int32_t inputCount, std::vector<int32_t> index = {},
                                   std::vector<uint8_t> steal = {}, int32_t outputCount = 1) {
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(RoutingEntry(inputCount, outputCount)));
    YAudioPluginModular::Slot& slot = modular.CreateModuleAt(bus, row, *entries.back(), false);
    for (size_t i = 0; i < index.size(); ++i) slot.InputIndex[static_cast<int32_t>(i)] = index[i];
    for (size_t i = 0; i < steal.size(); ++i) slot.InputSteal[static_cast<int32_t>(i)] = steal[i];
    return slot;
  }
  // Set-up (which runs the first pass) with a main input and a side chain, C = 2.
  void Finish() {
    modular.SetInputBusCount(2);
    modular.Setup();
    modular.processedChannelsPerBus = 2;
    modular.RebuildRouting(true);
  }
  void Run() { modular.ProcessBasicPlugin(inputs.data(), outputs.data(), frames); }

  bench_model::SystemRunning system;
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
  YAudioPluginModular modular;
  int32_t frames;
  std::array<std::vector<float>, 4> input;
  std::array<std::vector<float>, 2> output;
  std::array<float*, 4> inputs{};
  std::array<float*, 2> outputs{};
};

// The product's grid: the side chain's analysis feeding three parallel lanes that a mixer joins.
void PlaceProductTopology(RoutedGrid& grid) {
  grid.Place(2, 0, 2, {0, -1});
  grid.Place(3, 2, 2, {2, -1}, {1, 1});
  for (int32_t row = 6; row <= 8; ++row) grid.Place(3, row, 1);
  for (int32_t bus = 0; bus <= 2; ++bus) grid.Place(bus, 9, 1, {3});
  for (int32_t row = 10; row <= 11; ++row) {
    for (int32_t bus = 0; bus <= 2; ++bus) grid.Place(bus, row, 1);
  }
  YAudioPluginModular::Slot& mixer = grid.Place(2, 12, -1);
  mixer.MaskIn = 7;
  mixer.MaskInSteal = 7;
  grid.Place(2, 13, 2, {3, 2}, {1, 0});
  grid.Place(2, 15, 1);
}

// A seeded 16 x 16 grid: about a third of the cells filled, one in five modules with two
// outputs, inputs from the own column, its left neighbour or anywhere, some with steal.
void PlaceRandom16x16(RoutedGrid& grid) {
  std::mt19937 random(16016u);
  const auto chance = [&](uint32_t percent) { return random() % 100 < percent; };
  for (int32_t row = 0; row < 16; ++row) {
    for (int32_t bus = 0; bus < 16; ++bus) {
      if (!chance(33)) continue;
      const uint32_t kind = random() % 10;
      const int32_t inputs = kind < 3 ? 2 : kind < 8 ? 1 : -1;
      std::vector<int32_t> index;
      std::vector<uint8_t> steal;
      for (int32_t i = 0; i < std::max(inputs, 0); ++i) {
        index.push_back(chance(50) ? -1 : chance(50) ? std::max(bus - 1, 0) : static_cast<int32_t>(random() % 16));
        steal.push_back(chance(15) ? 1 : 0);
      }
      YAudioPluginModular::Slot& slot = grid.Place(bus, row, inputs, index, steal, chance(20) ? 2 : 1);
      if (inputs < 0) {
        slot.MaskIn = (uint64_t{1} << bus) | (uint64_t{1} << (random() % 16));
        slot.MaskInSteal = chance(30) ? slot.MaskIn : 0;
      }
    }
  }
}

template <class Place>
void BM_RebuildRouting(benchmark::State& state, Place place, int32_t buses) {
  RoutedGrid grid(buses, 512);
  place(grid);
  grid.Finish();
  for (auto _ : state) {
    grid.modular.RebuildRouting(false);
    benchmark::ClobberMemory();
  }
  state.counters["processors"] = static_cast<double>(grid.modular.Processors.size());
}
BENCHMARK_CAPTURE(BM_RebuildRouting, ProductTopology, PlaceProductTopology, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RebuildRouting, Random16x16, PlaceRandom16x16, 16)->Unit(benchmark::kMicrosecond);

void BM_RoutedProductBlock(benchmark::State& state) {
  RoutedGrid grid(6, 512);
  PlaceProductTopology(grid);
  grid.Finish();
  for (auto _ : state) {
    grid.Run();
    benchmark::ClobberMemory();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(grid.frames),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["processors"] = static_cast<double>(grid.modular.Processors.size());
}
BENCHMARK(BM_RoutedProductBlock);

}  // namespace
