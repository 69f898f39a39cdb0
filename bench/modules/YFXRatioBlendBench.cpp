// The ratio blend, the automatic gain control and the automatic level on stereo 512-frame blocks
// at 48 kHz, in ns per stereo frame. BM_RatioBlend: a still Ratio (one gain pair) and a Ratio moving
// every block (the law over the block). BM_RatioBlendMulti over 3 inputs: a still Ratio and a
// moving one (per-sample input selection). BM_AGC: plain and K-weighted detectors. BM_AutoLevel:
// one peak scan and one multiply. The "allocs" counters must read 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "modules/utility/YFXAutomaticGainControl.h"
#include "modules/utility/YFXAutomaticLevel.h"
#include "modules/utility/YFXRatioBlend.h"

namespace {

// Buffer length, blockSizes[0] and the per-frame divisor all use this one value, so they cannot
// drift apart. A frame covers both channels: a block counts as 512, not 1024.
constexpr int32_t kBlendFrames = 512;

// Takes a normalized position, not a value in the parameter's own unit. Both the set and the
// current position are written, so the two agree before the first block.
void SetBlendValue(YParameterInterface& parameter, double position) {
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
}

// Module needs a static Create(info) that returns a unique_ptr to itself. Initialize comes first,
// and the host rate, channel count and block size are in place before Setup.
template <class Module>
std::unique_ptr<Module> MakeBlendBenchModule() {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<Module> module = Module::Create(info);
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  module->blockSizes[0] = kBlendFrames;
  module->Setup();
  return module;
}

// Stereo buses one after the other, and a stereo output.
struct BlendBlock {
  // Bus b owns channels 2b and 2b+1. Each channel gets its own frequency, so no two carry the same
  // signal: with 3 buses the steps run from 0.02 to 0.07 radians per sample. The raw pointers
  // refer to this object's own vectors, so a copied block would still point into the one it came
  // from.
  explicit BlendBlock(int32_t buses) : data(static_cast<size_t>(2 * buses), std::vector<float>(kBlendFrames)) {
    for (size_t c = 0; c < data.size(); ++c) {
      for (int32_t i = 0; i < kBlendFrames; ++i) {
        data[c][static_cast<size_t>(i)] = static_cast<float>(0.6 * std::sin(i * (0.02 + 0.01 * c)) + 0.05);
      }
      inputs.push_back(data[c].data());
    }
    outputs[0] = out[0].data();
    outputs[1] = out[1].data();
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> inputs;
  std::vector<float> out[2] = {std::vector<float>(kBlendFrames), std::vector<float>(kBlendFrames)};
  float* outputs[2];
};

// The bus count given to the module and to BlendBlock must be the same, as the module receives
// only a bare pointer array of 2 * buses channels. The system object is declared before the module
// and therefore outlives it. prepare runs once, ahead of the warm-up.
template <class Module, class Prepare, class EachBlock>
void RunBlendModule(benchmark::State& state, int32_t buses, Prepare prepare, EachBlock eachBlock) {
  bench_model::SystemRunning system;
  std::unique_ptr<Module> module = MakeBlendBenchModule<Module>();
  module->SetInputBusCount(buses);
  prepare(*module);
  BlendBlock block(buses);
  for (int32_t warm = 0; warm < 2; ++warm) {
    module->ApplyPendingUpdate();
    module->ProcessBasicPlugin(block.inputs.data(), block.outputs, kBlendFrames);
  }
  int64_t k = 0;
  // Taken after two warm-up blocks, so what the first blocks allocate is not counted.
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    // The change comes before ApplyPendingUpdate, so an update it leaves pending is applied ahead
    // of the same block. Both calls are inside the timed loop and belong to the figure.
    eachBlock(*module, k++);
    module->ApplyPendingUpdate();
    module->ProcessBasicPlugin(block.inputs.data(), block.outputs, kBlendFrames);
    benchmark::DoNotOptimize(block.out[0].data());
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  const double frames = static_cast<double>(state.iterations()) * kBlendFrames;
  // The rate divides by the elapsed seconds and the inversion turns it over, giving seconds * 1e9
  // / frames. With 1000 blocks in 1.024 ms, 0.000512 / 0.001024 = 0.5, which inverts to 2 ns per
  // frame.
  state.counters["ns/frame"] = benchmark::Counter(frames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Module>
void StillBlock(Module&, int64_t) {}
template <class Module>
void MovingRatio(Module& m, int64_t k) {
  // k starts at 0, so the blocks see 0.8, 0.2, 0.8 and so on; each differs from the one before.
  // Only the current position is written, the set one stays at its default.
  m.ratio.SetCurrentNormalized((k & 1) != 0 ? 0.2 : 0.8);
}

void RatioBlendConstant(benchmark::State& state) {
  RunBlendModule<YFXRatioBlend>(state, 2, [](YFXRatioBlend&) {}, &StillBlock<YFXRatioBlend>);
}
void RatioBlendRamp(benchmark::State& state) {
  RunBlendModule<YFXRatioBlend>(state, 2, [](YFXRatioBlend&) {}, &MovingRatio<YFXRatioBlend>);
}
void RatioBlendMultiConstant(benchmark::State& state) {
  RunBlendModule<YFXRatioBlendMulti>(state, 3, [](YFXRatioBlendMulti& m) { SetBlendValue(m.ratio, 0.7); },
                                     &StillBlock<YFXRatioBlendMulti>);
}
void RatioBlendMultiPerSample(benchmark::State& state) {
  RunBlendModule<YFXRatioBlendMulti>(state, 3, [](YFXRatioBlendMulti&) {}, &MovingRatio<YFXRatioBlendMulti>);
}
void AGCPlain(benchmark::State& state) {
  RunBlendModule<YFXAutomaticGainControl>(state, 2, [](YFXAutomaticGainControl&) {},
                                          &StillBlock<YFXAutomaticGainControl>);
}
void AGCKWeighted(benchmark::State& state) {
  RunBlendModule<YFXAutomaticGainControl>(
      state, 2, [](YFXAutomaticGainControl& m) { SetBlendValue(m.prefiltering, 1.0); },
      &StillBlock<YFXAutomaticGainControl>);
}
void AutoLevel(benchmark::State& state) {
  RunBlendModule<YFXAutomaticLevel>(state, 1, [](YFXAutomaticLevel&) {}, &StillBlock<YFXAutomaticLevel>);
}

}  // namespace

BENCHMARK(RatioBlendConstant)->Name("BM_RatioBlend/Constant");
BENCHMARK(RatioBlendRamp)->Name("BM_RatioBlend/Ramp");
// The trailing 3 is plain text in the name, not a benchmark argument. The bus count is fixed in
// the function, so a change there needs a change here too.
BENCHMARK(RatioBlendMultiConstant)->Name("BM_RatioBlendMulti/Constant/3");
BENCHMARK(RatioBlendMultiPerSample)->Name("BM_RatioBlendMulti/PerSample/3");
BENCHMARK(AGCPlain)->Name("BM_AGC/Plain");
BENCHMARK(AGCKWeighted)->Name("BM_AGC/KWeighted");
BENCHMARK(AutoLevel)->Name("BM_AutoLevel");
