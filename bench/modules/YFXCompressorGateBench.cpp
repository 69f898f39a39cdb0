// The compressor-gate module on stereo 512-frame blocks at 48 kHz, in ns per stereo frame: bypassed
// (nothing on), processor 1 linked and unlinked, the gate with both processors, and processor 1
// with 5 ms of look-ahead; BM_DynamicsDetector_Process (bench/model) is the detector alone. Then
// one update (both processors and the gate) in µs, which runs on the audio thread. The "allocs"
// counters must read 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "modules/dynamics/YFXCompressorGate.h"

namespace {

// Serves as the module's block size, the buffer length and the frame count of each call, so the
// three stay equal.
constexpr int32_t kFrames = 512;

enum class GateCase : int32_t { Bypassed, Proc1Linked, Proc1Unlinked, GateProc2, LookAhead };

// Converts a plain value to its normalized position and sets both the stored and the current
// position, so neither keeps an older value. Callers follow up with UpdateProcessing.
void SetValue(YRangeParameter& parameter, double value) {
  const double position = parameter.GetSetting()->PositionOf(value);
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
}

// Rate, channels and block size are set before Setup, and the closing UpdateProcessing comes after
// the parameter changes. Each case alters a common base: processors[0] at ratio 4 and threshold
// 0.4.
std::unique_ptr<YFXCompressorGate> MakeBenchGate(GateCase which) {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<YFXCompressorGate> module = YFXCompressorGate::CreateModule(info);
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  module->blockSizes[0] = kFrames;
  module->Setup();
  SetValue(module->processors[0].ratio, 4.0);
  SetValue(module->processors[0].threshold, 0.4);
  switch (which) {
    case GateCase::Bypassed: module->processors[0].panel.SetValue(false); break;
    // Changes nothing, so this case relies on the module's defaults for the panel and the channel
    // link.
    case GateCase::Proc1Linked: break;
    case GateCase::Proc1Unlinked: SetValue(module->linkChannels, 0.0); break;
    case GateCase::GateProc2:
      module->gatePanel.SetValue(true);
      module->processors[1].panel.SetValue(true);
      SetValue(module->processors[1].ratio, 2.0);
      break;
    // In seconds: 0.005 at 48 kHz is 240 frames, less than one block.
    case GateCase::LookAhead: SetValue(module->lookAhead, 0.005); break;
  }
  module->UpdateProcessing();
  return module;
}

void CompressorGate(benchmark::State& state, GateCase which) {
  bench_model::SystemRunning system;
  std::unique_ptr<YFXCompressorGate> module = MakeBenchGate(which);
  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  for (int32_t i = 0; i < kFrames; ++i) {
    // The channels differ in level and frequency, so linked and unlinked detection get different
    // material to work on.
    left[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(i * 0.03));
    right[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.05));
  }
  // Inputs 3 and 4 repeat the stereo pair. The outputs have their own buffers.
  float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  module->ProcessBasicPlugin(inputs, outputs, kFrames);  // warm-up
  // Taken after the warm-up call, so allocations made by the first block do not count.
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    module->ProcessBasicPlugin(inputs, outputs, kFrames);
    benchmark::DoNotOptimize(outLeft.data());
  }
  // A total, not an average per iteration, so even a single allocation in a long run shows.
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  // The rate is frames / 1e9 per second, and inverting it gives nanoseconds per frame: 512,000
  // frames in 2.56 ms give 0.2, inverted 5.
  state.counters["ns/frame"] = benchmark::Counter(frames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void CompressorGateUpdate(benchmark::State& state) {
  bench_model::SystemRunning system;
  std::unique_ptr<YFXCompressorGate> module = MakeBenchGate(GateCase::GateProc2);
  module->UpdateProcessing();
  // Even counts select 0.45 and odd ones 0.4. The module starts at 0.4, so every iteration, the
  // first included, really moves the threshold.
  int64_t flip = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    // A moving threshold, as automation moves it.
    SetValue(module->processors[0].threshold, (flip++ & 1) != 0 ? 0.4 : 0.45);
    module->UpdateProcessing();
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
}

}  // namespace

BENCHMARK_CAPTURE(CompressorGate, Bypassed, GateCase::Bypassed)->Name("BM_CompressorGate/Bypassed");
BENCHMARK_CAPTURE(CompressorGate, Proc1Linked, GateCase::Proc1Linked)->Name("BM_CompressorGate/Proc1Linked");
BENCHMARK_CAPTURE(CompressorGate, Proc1Unlinked, GateCase::Proc1Unlinked)->Name("BM_CompressorGate/Proc1Unlinked");
BENCHMARK_CAPTURE(CompressorGate, GateProc2, GateCase::GateProc2)->Name("BM_CompressorGate/GateProc2");
BENCHMARK_CAPTURE(CompressorGate, LookAhead, GateCase::LookAhead)->Name("BM_CompressorGate/LookAhead");
BENCHMARK(CompressorGateUpdate)->Name("BM_CompressorGate_Update")->Unit(benchmark::kMicrosecond);
