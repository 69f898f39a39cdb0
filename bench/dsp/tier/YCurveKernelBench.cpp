// Curve-segment ramps of 1024 samples per processor tier, float and double twins, for the linear,
// quartic, power and sines forms, reported in seconds per sample ("per_sample"). The wide tiers are
// meant to beat the SSE tier by 3x on the power and sines forms (run-time powf/sinf per element there)
// and by 1.5x on the linear and quartic ramps. Tiers the processor lacks are reported as skipped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dsp/synthesis/YCurveBlocks.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YTierKernels.h"

namespace {

using RampF = void (*)(const void*, float*, double, double, int32_t);
using RampD = void (*)(const void*, double*, double, double, int32_t);

struct CurveTier {
  const char* name;
  int32_t level;
  RampF linear, quartic, power, sines;
  RampD linearD, quarticD, powerD, sinesD;
};

#define Y_TIER_ROW(ns, label, level)                                                                      \
  {label,                  level,                    ns::RenderLinearRamp,       ns::RenderQuarticRamp,       \
   ns::RenderPowerRamp,    ns::RenderSinesRamp,      ns::RenderLinearRampDouble, ns::RenderQuarticRampDouble, \
   ns::RenderPowerRampDouble, ns::RenderSinesRampDouble}
const CurveTier kCurveTiers[] = {
    Y_TIER_ROW(tier_sse, "SSE", 2),
    Y_TIER_ROW(tier_avx2, "AVX2", 8),
    Y_TIER_ROW(tier_avx512, "AVX512", 9),
};
#undef Y_TIER_ROW

constexpr int32_t kSamples = 1024;

struct Blocks {
  YLinearBlock linear = BuildLinearBlock(0.0, 0.0, 1.0, 1.0);
  YQuarticBlock quartic = BuildQuarticBlock(0.0, 0.0, 1.0, 1.0, 0.6);
  YPowerBlock power = BuildPowerBlock(0.0, 0.0, 1.0, 1.0, 0.6);
  YPatternBlock sines{};
  Blocks() { (void)BuildPatternBlock(sines, YPatternForm::Sines, 0.0, 0.0, 1.0, 1.0, 0.5, YPatternCount::Integral); }
};
const Blocks& TheBlocks() {
  static const Blocks blocks;
  return blocks;
}

template <typename T, typename Kernel>
void RunRamp(benchmark::State& state, const CurveTier& tier, Kernel kernel, const void* block) {
  if (GetInstructionSetLevel() < tier.level) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  std::vector<T> out(kSamples);
  // A segment from 0 to 1 rendered over its width.
  const double step = 1.0 / kSamples;
  for (auto _ : state) {
    kernel(block, out.data(), 0.5 * step, step, kSamples);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_sample"] =
      benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RegisterCurveRamps() {
  const Blocks& b = TheBlocks();
  struct Form {
    const char* name;
    const void* block;
    RampF CurveTier::*rampF;
    RampD CurveTier::*rampD;
  } const forms[] = {
      {"Linear", &b.linear, &CurveTier::linear, &CurveTier::linearD},
      {"Quartic", &b.quartic, &CurveTier::quartic, &CurveTier::quarticD},
      {"Power", &b.power, &CurveTier::power, &CurveTier::powerD},
      {"Sines", &b.sines, &CurveTier::sines, &CurveTier::sinesD},
  };
  for (const Form& form : forms) {
    for (const CurveTier& tier : kCurveTiers) {
      std::string name("CurveRamp/");
      name.append(form.name).append("/float/").append(tier.name);
      benchmark::RegisterBenchmark(name.c_str(), [form, &tier](benchmark::State& state) {
        RunRamp<float>(state, tier, tier.*form.rampF, form.block);
      });
      std::string nameD("CurveRamp/");
      nameD.append(form.name).append("/double/").append(tier.name);
      benchmark::RegisterBenchmark(nameD.c_str(), [form, &tier](benchmark::State& state) {
        RunRamp<double>(state, tier, tier.*form.rampD, form.block);
      });
    }
  }
}

const bool kCurveRampsRegistered = (RegisterCurveRamps(), true);

}  // namespace
