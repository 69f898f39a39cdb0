// Per-parameter modulation on the audio path: RenderValueBlock of 512 samples with drift only, with
// one steady source, and with a 4 x 4 matrix of rendered sources with slot and output
// transformations; GetModulatedValue for a constant block. "per_sample" is the time per sample (for
// GetModulatedValue, per 512-sample block divided by 512); "allocations" the operator new calls per
// iteration (0 expected after the warm-up block).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YModulationSource.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YProcessContext.h"

namespace {

constexpr int32_t kBlock = 512;

// GetValue and Render give the same 0.4, so the single-value path and the buffer path of the
// modulation see one level. It keeps no state.
class SteadySource : public YModulationSource {
 public:
  bool IsSteady(YProcessContext&, void*, int32_t) override { return true; }
  double GetValue(YProcessContext&, void*, YParameter*, int32_t, bool) override { return 0.4; }
  void Render(YProcessContext&, void*, YParameter*, float* buffer, int32_t n) override {
    for (int32_t i = 0; i < n; ++i) buffer[i] = 0.4f;
  }
};

// A ramp whose phase carries over from one Render call to the next, so the samples vary within a
// block. Its IsSteady answers false.
class SawSource : public YModulationSource {
 public:
  explicit SawSource(int32_t period) : period_(period) {}
  bool IsSteady(YProcessContext&, void*, int32_t) override { return false; }
  // Passes 0 to read the ramp without moving it; Render passes 1 per sample.
  double GetValue(YProcessContext&, void*, YParameter*, int32_t, bool) override { return Next(0); }
  void Render(YProcessContext&, void*, YParameter*, float* buffer, int32_t n) override {
    for (int32_t i = 0; i < n; ++i) buffer[i] = Next(1);
  }

 private:
  // Returns the value before stepping, so a period of 97 runs 0/97, 1/97 up to 96/97 and wraps to
  // 0 without reaching 1. The period must be above zero, for the division and the modulo.
  float Next(int32_t advance) {
    const float v = static_cast<float>(position_) / static_cast<float>(period_);
    position_ = (position_ + advance) % period_;
    return v;
  }
  int32_t period_;
  int32_t position_ = 0;
};

// Constant builds the same one-slot matrix as OneSteadySource; the benchmarks differ in what they
// call on it.
enum class Setup { DriftOnly, OneSteadySource, Matrix4x4, Constant };

struct Bench {
  explicit Bench(Setup setup) {
    plugin.SetSharedProcessSettings(&settings);
    plugin.SetSampleRate(48000.0);
    gain.GetSetting()->SetRange(0.0, 100.0);
    gain.GetSetting()->SetDefault(50.0);
    DefineRangeParameter(gain, &plugin, YString("Gain"), YString("Gain"), YTinyString());
    sources.Add(&steady, YString("Steady"));
    for (int32_t i = 0; i < 4; ++i) {
      // Periods 97, 128, 159 and 190. The slots below select sources by the order they were added:
      // 0 is the steady one, 1 to 4 the saws.
      saws.push_back(std::make_unique<SawSource>(97 + 31 * i));
      sources.Add(saws.back().get(), YString("Saw"));
    }
    // Sized from the source count, so it comes after the last Add.
    context.SourceCache.Prepare(sources.GetCount(), kBlock, 4);
    for (int32_t i = 0; i < sources.GetCount(); ++i) context.SourceCache.SetActive(i, true);
    YParameterModulation& m = *gain.CreateModulation(sources);
    m.GetMatrix().Depth.WriteLoaded(0.5);
    switch (setup) {
      case Setup::DriftOnly:
        // Drift is switched on in the shared settings and also given an amount in this parameter's
        // matrix.
        settings.AnalogDriftEnabled = true;
        m.GetMatrix().AnalogDrift.WriteLoaded(0.3);
        break;
      case Setup::OneSteadySource:
      case Setup::Constant:
        m.SetRowCount(1);
        m.SetSourceCount(0, 1);
        m.GetSlot(0, 0).SetSource(0);
        break;
      case Setup::Matrix4x4:
        m.SetRowCount(4);
        for (int32_t r = 0; r < 4; ++r) {
          m.SetSourceCount(r, 4);
          for (int32_t k = 0; k < 4; ++k) {
            YModulationSourceSlot& slot = m.GetSlot(r, k);
            // Rotates the saws so that each row uses all four: row 2 takes 3, 4, 1, 2. The
            // operator index runs over 0 to 4, and r = k = 3 wraps to 1.
            slot.SetSource(1 + (r + k) % 4);
            slot.SetOperatorIndex((r + k) % 5);
            slot.Amount.WriteLoaded(0.5);
            // Has to precede GetTransformation, whose result is dereferenced on the next line.
            slot.EnsureTransformation();
            slot.GetTransformation()->ClearToPoint(0.1, 0.9);
            slot.SetTransformationEnabled(true);
          }
        }
        m.SetTransformationEnabled(true);
        break;
    }
    gain.CommitValue();
    Run();  // warm-up: buffers, drift record, segment tables
  }

  void Run() {
    context.SourceCache.BeginBlock();
    gain.PrepareModulationBlock();
    gain.RenderValueBlock(context, kBlock, values.data());
  }

  // Members are destroyed in reverse order, so gain goes before the source list and the plug-in it
  // was set up with.
  YAudioPluginBase plugin;
  YSharedProcessSettings settings;
  YModulationSourceList sources{&plugin};
  SteadySource steady;
  std::vector<std::unique_ptr<SawSource>> saws;
  YRangeParameterOf<YValueSetting> gain;
  YProcessContext context;
  // Written as a copy of a sized vector because braces around kBlock would make a single element
  // of 512.
  std::vector<float> values = std::vector<float>(kBlock);
};

void Report(benchmark::State& state, int64_t before) {
  // Inverted rate: elapsed time / (512 * iterations). 1000 iterations in 5.12 ms give 10 ns per
  // sample.
  state.counters["per_sample"] = benchmark::Counter(static_cast<double>(kBlock),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}

void BM_RenderValueBlock(benchmark::State& state, Setup setup) {
  Bench bench(setup);
  // Read after the constructor, so allocations of the setup and its warm-up block are not counted.
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    bench.Run();
    benchmark::DoNotOptimize(bench.values.data());
  }
  Report(state, before);
}
BENCHMARK_CAPTURE(BM_RenderValueBlock, drift_only_512, Setup::DriftOnly);
BENCHMARK_CAPTURE(BM_RenderValueBlock, one_steady_source_512, Setup::OneSteadySource);
BENCHMARK_CAPTURE(BM_RenderValueBlock, matrix_4x4_transformed_512, Setup::Matrix4x4);

void BM_GetModulatedValue_constant_block(benchmark::State& state) {
  Bench bench(Setup::Constant);
  bench.steady.SetIdle(true);
  // Prepares once more after SetIdle, so the first block in the idle state falls outside the
  // count.
  bench.gain.PrepareModulationBlock();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    bench.context.SourceCache.BeginBlock();
    bench.gain.PrepareModulationBlock();
    benchmark::DoNotOptimize(bench.gain.GetModulatedValue(bench.context, kBlock));
  }
  Report(state, before);
}
BENCHMARK(BM_GetModulatedValue_constant_block);

}  // namespace
