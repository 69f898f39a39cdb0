// The utility and the volume-and-panorama modules on stereo 512-frame blocks at 48 kHz, in ns per
// stereo frame. BM_Utility: everything at its default, beside one plain copy of the block (what
// the defaults may cost at most); the six-stage DC blocker; Exp and Log at full mix; the expression
// "0.5*x + 0.5*x1 - 0.25*y1". BM_VolumeAndPan: the defaults; a settled pan with its law and a
// widening; gain, pan and widening moving every block. The "allocs" counters must read 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "dsp/kit/YSignalKit.h"
#include "model/YModelBenchSupport.h"
#include "modules/utility/YFXUtility.h"
#include "modules/utility/YFXVolumeAndPan.h"

namespace {

constexpr int32_t kUtilityFrames = 512;

void SetUtilityValue(YParameterInterface& parameter, double position) {
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
}
void SetUtilityRange(YRangeParameter& parameter, double value) {
  SetUtilityValue(parameter, parameter.GetSetting()->PositionOf(value));
}

template <class Module>
std::unique_ptr<Module> MakeBenchModule() {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<Module> module = Module::CreateModule(info);
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  module->blockSizes[0] = kUtilityFrames;
  module->Setup();
  return module;
}

// The vectors are filled by their member initialisers before the constructor body runs, so the
// pointers taken there are valid. They point into this object; a copy would keep pointing into its
// source.
struct StereoBlock {
  // The parenthesised size matters: braces around kUtilityFrames would make a vector with the
  // single element 512.
  std::vector<float> left = std::vector<float>(kUtilityFrames);
  std::vector<float> right = std::vector<float>(kUtilityFrames);
  std::vector<float> outLeft = std::vector<float>(kUtilityFrames);
  std::vector<float> outRight = std::vector<float>(kUtilityFrames);
  float* inputs[2];
  float* outputs[2];
  StereoBlock() {
    for (int32_t i = 0; i < kUtilityFrames; ++i) {
      // The offsets 0.1 and 0.2 leave a constant part in each channel, so the DC blocker run has
      // something to remove.
      left[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(i * 0.03) + 0.1);
      right[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.05) + 0.2);
    }
    inputs[0] = left.data();
    inputs[1] = right.data();
    outputs[0] = outLeft.data();
    outputs[1] = outRight.data();
  }
};

// allocationsBefore has to be read before the measured loop. "allocs" is the total over all
// iterations, not an average, so a single allocation anywhere in the loop shows as 1.
void ReportPerFrame(benchmark::State& state, int64_t allocationsBefore) {
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - allocationsBefore);
  const double frames = static_cast<double>(state.iterations()) * kUtilityFrames;
  state.counters["ns/frame"] = benchmark::Counter(frames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// prepare sets the parameters once on a module that is already set up; eachBlock runs inside the
// timed loop with a block index from 0. Whatever eachBlock costs is therefore part of the reported
// time, which counts for the ramp benchmark.
template <class Module, class Prepare, class EachBlock>
void RunModule(benchmark::State& state, Prepare prepare, EachBlock eachBlock) {
  bench_model::SystemRunning system;
  std::unique_ptr<Module> module = MakeBenchModule<Module>();
  prepare(*module);
  StereoBlock block;
  // Two untimed blocks let the settings from prepare take effect before the allocation count is
  // read.
  for (int32_t warm = 0; warm < 2; ++warm) {
    module->ApplyPendingUpdate();
    module->ProcessBasicPlugin(block.inputs, block.outputs, kUtilityFrames);
  }
  int64_t k = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    eachBlock(*module, k++);
    module->ApplyPendingUpdate();
    module->ProcessBasicPlugin(block.inputs, block.outputs, kUtilityFrames);
    benchmark::DoNotOptimize(block.outLeft.data());
  }
  ReportPerFrame(state, before);
}

// Takes the base class, so this one function serves both module types without a template.
void NothingEachBlock(YAudioPlugin&, int64_t) {}

void UtilityDefault(benchmark::State& state) {
  RunModule<YFXUtility>(state, [](YFXUtility&) {}, &NothingEachBlock);
}
// Uses neither a module nor the running system, just two copies of 512 floats, 4 KiB per
// iteration.
void UtilityBlockCopy(benchmark::State& state) {
  StereoBlock block;
  for (auto _ : state) {
    YSignalKit::Copy(block.outLeft.data(), block.left.data(), kUtilityFrames);
    YSignalKit::Copy(block.outRight.data(), block.right.data(), kUtilityFrames);
    benchmark::DoNotOptimize(block.outLeft.data());
  }
  ReportPerFrame(state, BenchAllocationCount());
}
void UtilityDCBlocker6(benchmark::State& state) {
  RunModule<YFXUtility>(
      state,
      [](YFXUtility& u) {
        // The panel parameter is set along with the setting inside it, here and in the two cases
        // below, because the run is meant to measure that section at work.
        SetUtilityValue(u.dcBlockerPanel, 1.0);
        SetUtilityValue(u.dcBlockerAttenuation, 1.0);
      },
      &NothingEachBlock);
}
void UtilityExpLog(benchmark::State& state) {
  RunModule<YFXUtility>(
      state,
      [](YFXUtility& u) {
        SetUtilityValue(u.mathPanel, 1.0);
        SetUtilityRange(u.mathExp, 1.0);
        SetUtilityRange(u.mathLog, 1.0);
      },
      &NothingEachBlock);
}
void UtilityExpression(benchmark::State& state) {
  RunModule<YFXUtility>(
      state,
      [](YFXUtility& u) {
        // The text is set in prepare, ahead of the warm-up, so the loop measures blocks with an
        // expression that no longer changes.
        u.expression.SetPathText(YString("0.5*x + 0.5*x1 - 0.25*y1"));
        SetUtilityValue(u.expressionPanel, 1.0);
      },
      &NothingEachBlock);
}

void VolumeAndPanDefault(benchmark::State& state) {
  RunModule<YFXVolumeAndPan>(state, [](YFXVolumeAndPan&) {}, &NothingEachBlock);
}
// The three values are written once and never touched in the loop, so this is the settled
// counterpart to the ramp below.
void VolumeAndPanPanWiden(benchmark::State& state) {
  RunModule<YFXVolumeAndPan>(
      state,
      [](YFXVolumeAndPan& m) {
        SetUtilityRange(m.panorama, 0.3);
        SetUtilityRange(m.panLaw, 3.0);
        SetUtilityRange(m.widening, 0.5);
      },
      &NothingEachBlock);
}
void VolumeAndPanRamp(benchmark::State& state) {
  RunModule<YFXVolumeAndPan>(state, [](YFXVolumeAndPan&) {},
                             [](YFXVolumeAndPan& m, int64_t k) {
                               // Even blocks get gain 0, pan -0.2 and widening 0.2; odd ones get
                               // -3, 0.3 and 0.5. All three thus change at every block, and the
                               // pan also changes sign. The time includes the three conversions
                               // from value to position and their writes.
                               const bool odd = (k & 1) != 0;
                               SetUtilityRange(m.outputGain, odd ? -3.0 : 0.0);
                               SetUtilityRange(m.panorama, odd ? 0.3 : -0.2);
                               SetUtilityRange(m.widening, odd ? 0.5 : 0.2);
                             });
}

}  // namespace

BENCHMARK(UtilityDefault)->Name("BM_Utility/Default");
BENCHMARK(UtilityBlockCopy)->Name("BM_Utility/BlockCopy");
BENCHMARK(UtilityDCBlocker6)->Name("BM_Utility/DCBlocker6");
BENCHMARK(UtilityExpLog)->Name("BM_Utility/ExpLog");
BENCHMARK(UtilityExpression)->Name("BM_Utility/Expression");
BENCHMARK(VolumeAndPanDefault)->Name("BM_VolumeAndPan/Default");
BENCHMARK(VolumeAndPanPanWiden)->Name("BM_VolumeAndPan/PanWiden");
BENCHMARK(VolumeAndPanRamp)->Name("BM_VolumeAndPan/Ramp");
