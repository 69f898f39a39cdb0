// The signal generator's Update, which may run on the audio thread: Normal mode with the default
// settings, Normal mode with every stage on, and Harmonics mode with 256 harmonics (transformed each
// time). The budget is one 64-sample block at 48 kHz, 1.33 ms. Also the one-time build of the shape
// tables. "allocations" reports operator new calls per iteration (0 expected for Update).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/generator/YSignalGenerator.h"

namespace {

void RunUpdates(benchmark::State& state, YSignalGenerator& generator, bool transform) {
  generator.CommitSettings();
  generator.HarmonicsDirty = transform;
  generator.Update();  // warm-up: scratch blocks, kernels and FFT set-ups
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    generator.HarmonicsDirty = transform;
    generator.Update();
    benchmark::DoNotOptimize(generator.Wavetable[100]);
  }
  ReportAllocations(state, before);
}

void BM_Update_NormalDefault(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto generator = std::make_unique<YSignalGenerator>();
  RunUpdates(state, *generator, false);
}
BENCHMARK(BM_Update_NormalDefault)->Unit(benchmark::kMicrosecond);

void BM_Update_NormalWorstCase(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto generator = std::make_unique<YSignalGenerator>();
  YSignalGeneratorSettings& s = generator->EditSettings;
  s.Shape = 4.5;
  s.EnvelopeDepth = 0.5;
  s.StepDepth = 0.5;
  s.CustomSampleDepth = 0.5;
  s.Smoothness = 1.0;
  s.Phase = 0.1;
  s.Skew = 0.3;
  s.FullSkew = -0.2;
  s.Halve = 0.25;
  for (int32_t k = 0; k < YSignalGeneratorSettings::kAddedHarmonics; ++k) {
    s.HarmonicAmount[k] = 0.1 * (k + 1);
    s.HarmonicPhase[k] = 0.05 * k;
  }
  s.PostEnable = 1;
  s.PostScale = 0.8;
  s.PostAdd = 0.1;
  for (int32_t k = 0; k < 8; ++k) generator->StepTypes[k] = 3 + k;
  generator->Fundamental = 0.7;
  generator->CustomSampleLoaded = 1;
  for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i) generator->CustomSampleWave[i] = ShapeTable(12).Values[i];
  generator->TransformEnable = 1;
  generator->AmplitudeTransformEnable = 1;
  RunUpdates(state, *generator, false);
}
BENCHMARK(BM_Update_NormalWorstCase)->Unit(benchmark::kMicrosecond);

void BM_Update_Harmonics256(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto generator = std::make_unique<YSignalGenerator>();
  generator->Mode = YGeneratorMode::Harmonics;
  generator->HarmonicCount = 256;
  YHarmonicSettings& h = generator->EditHarmonics;
  h.Fullness = 1.0;
  h.Sharpen = 0.3;
  h.Noise = 0.1;
  h.Clean = 0.05;
  h.Compress = 0.2;
  h.Harmonize = 0.3;
  RunUpdates(state, *generator, true);
}
BENCHMARK(BM_Update_Harmonics256)->Unit(benchmark::kMicrosecond);

void BM_ShapeTableBuild(benchmark::State& state) {
  std::vector<YShapeTable> shapes(kShapeCount);
  std::vector<YStepShapeTable> steps(kStepShapeCount);
  for (auto _ : state) {
    RenderGeneratorShapes(shapes.data(), steps.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShapeTableBuild)->Unit(benchmark::kMillisecond);

}  // namespace
