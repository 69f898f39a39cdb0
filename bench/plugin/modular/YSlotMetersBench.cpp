// The slot meters and the modules' gain report, per frame of a stereo 512-sample block at 48 kHz.
// BM_SlotMeters runs MeterInput and MeterOutput (a peak scan per channel and the four falling
// meter updates); BM_SlotMeters_BareScans is the same four MaximumAbsolute scans of the kit alone,
// the floor the meters are measured against. BM_GainReport is one module's gain signal of two
// channels reaching its slot's gain-reduction meter. "frames" is time per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/kit/YSignalKit.h"
#include "model/YModelBenchSupport.h"
#include "plugin/modular/YAudioPluginWithFX.h"

namespace {

constexpr int32_t kFrames = 512;

std::unique_ptr<YAudioPlugin> MakeBenchModule(const YPluginCreateInfo&) {
  auto module = std::make_unique<YAudioPlugin>();
  module->multiParameterCount = 0;
  module->SetControllerCount(0);
  module->Features.createParameterLock = false;
  module->ReportsGainReduction = true;
  return module;
}

struct MeteredHost {
  MeteredHost() {
    host.multiParameterCount = 0;
    host.SetControllerCount(0);
    host.Features.createParameterLock = false;
    host.hostSampleRate = 48000.0;
    host.channelCount = 2;
    host.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
    slot = &host.AddSlot(std::make_unique<YAudioPluginWithFX::FXSlot>(host, YString("Bench"), YString("Bench 1"),
                                                                      YString("Bench"), &MakeBenchModule));
    host.Setup();
    for (int32_t c = 0; c < 2; ++c) {
      data[static_cast<size_t>(c)].resize(kFrames);
      for (int32_t i = 0; i < kFrames; ++i) {
        data[static_cast<size_t>(c)][static_cast<size_t>(i)] = 0.5f - 0.001f * static_cast<float>((i * 7 + c) % 997);
      }
      pointers[static_cast<size_t>(c)] = data[static_cast<size_t>(c)].data();
    }
  }
  bench_model::SystemRunning system;
  YAudioPluginWithFX host;
  YAudioPluginWithFX::FXSlot* slot = nullptr;
  std::array<std::vector<float>, 2> data;
  std::array<const float*, 2> pointers{};
};

void SetFrameCounter(benchmark::State& state) {
  state.counters["frames"] = benchmark::Counter(static_cast<double>(kFrames),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SlotMeters(benchmark::State& state) {
  MeteredHost bench;
  for (auto _ : state) {
    bench.slot->MeterInput(bench.pointers.data(), kFrames, 2);
    bench.slot->MeterOutput(bench.pointers.data(), kFrames, 2);
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state);
}
BENCHMARK(BM_SlotMeters);

void BM_SlotMeters_BareScans(benchmark::State& state) {
  MeteredHost bench;
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      float peak = 0.0f;
      for (const float* channel : bench.pointers) peak = std::max(peak, YSignalKit::MaximumAbsolute(channel, kFrames));
      benchmark::DoNotOptimize(peak);
    }
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state);
}
BENCHMARK(BM_SlotMeters_BareScans);

void BM_GainReport(benchmark::State& state) {
  MeteredHost bench;
  YAudioPlugin& module = *bench.slot->Module;
  for (auto _ : state) {
    module.CaptureInputBlock(bench.pointers.data(), kFrames);
    benchmark::ClobberMemory();
  }
  SetFrameCounter(state);
}
BENCHMARK(BM_GainReport);

}  // namespace
