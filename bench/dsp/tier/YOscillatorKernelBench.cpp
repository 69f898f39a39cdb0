// Oscillator kernels of slots 0-33 per processor tier, in samples per ns:
//   BM_OscSlot/<slot>/<tier>/<count>/shift<0|30>/interp<0|1>
// The reads and ramps (slots 0-4) take neither a shift nor a flag and run as shift0/interp0 only. The
// phases are one period of a ramp, the amounts noise in [0, 1], the table one sine cycle.
// BM_OscTierTable/<slot>/<count>/shift<0|30>/interp<0|1> times the three tiers side by side (see the
// tier table of YVectorPrimitivesBench.cpp): per-call medians and the ratios AVX2/SSE, AVX512/AVX2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWavetable.h"

namespace {

using bench_dsp::TierScope;

// Times each oscillator kernel in two ways, both registered by a static initializer before main
// runs. OscSlot pins one tier for a whole benchmark and reports throughput, while OscTierTable
// switches tiers inside one benchmark and hands per-call times to RunTierTable. Both read the same
// sine table and choose the kernel by slot number: slots 0-4 are called by name, the rest through
// Mode. A tier is passed around as an index from 0 to 2, which selects both its level and its
// name, so the two arrays below must keep the same order.
constexpr int32_t kLevels[] = {7, kLevelAvx2, kLevelAvx512};
const char* const kTierNames[] = {"SSE", "AVX2", "AVX512"};

// Built on first use and kept for the life of the program, so the raw pointer placed in each
// YWavetableHolder stays valid while kernels read through it.
const std::vector<float>& SineTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kWavetableSize);
    // The angle is worked out in double and narrowed once, so rounding does not build up along the
    // table. The last entry is one step short of the full cycle, whose end equals entry 0.
    for (int32_t k = 0; k < kWavetableSize; ++k) t[k] = static_cast<float>(std::sin(2.0 * M_PI * k / kWavetableSize));
    return t;
  }();
  return table;
}

// Position in this list is the slot number minus 5, so inserting or reordering an entry changes
// which kernel a benchmark name refers to. All entries share one signature, which lets one call
// site serve them all.
YKernel_MidpointShiftMode* Mode(int32_t slot) {
  static YKernel_MidpointShiftMode* const kModes[] = {
      &YVectorKernelTable::MidpointShiftMode, &YVectorKernelTable::PowerBendMode,
      &YVectorKernelTable::SqueezeMode,       &YVectorKernelTable::HardSyncMode,
      &YVectorKernelTable::HardSyncFadeMode,  &YVectorKernelTable::HardSyncHannMode,
      &YVectorKernelTable::RingMode,          &YVectorKernelTable::ChirpMode,
      &YVectorKernelTable::ChirpFadeMode,     &YVectorKernelTable::ChirpHannMode,
      &YVectorKernelTable::SCurveMode,        &YVectorKernelTable::PhaseOffsetMode,
      &YVectorKernelTable::SplitCycleMode,    &YVectorKernelTable::FoldedMidpointShiftMode,
      &YVectorKernelTable::FoldedPowerBendMode, &YVectorKernelTable::MirrorSplitMode,
      &YVectorKernelTable::MirrorCrossfadeMode, &YVectorKernelTable::PolaritySplitMode,
      &YVectorKernelTable::TopMirrorMode,     &YVectorKernelTable::FloorClipMode,
      &YVectorKernelTable::GateMode,          &YVectorKernelTable::PowerMode,
      &YVectorKernelTable::PhaseStepsMode,    &YVectorKernelTable::PhaseOffsetProductMode,
      &YVectorKernelTable::MirrorProductMode, &YVectorKernelTable::SelfIndexCrossfadeMode,
      &YVectorKernelTable::DoubleSelfIndexCrossfadeMode, &YVectorKernelTable::SelfIndexDriveMode,
      &YVectorKernelTable::DoubleSelfIndexDriveMode};
  // Slot 5 gives index 0 and slot 33 gives index 28, the last of the 29 entries. There is no range
  // check, so callers must handle slots 0-4 themselves.
  return kModes[slot - 5];
}

void OscSlot(benchmark::State& state, int32_t slot, int32_t tier, int32_t count, int32_t shift, uint8_t interpolate) {
  TierScope scope(state, kLevels[tier]);
  // Leaves before any buffer is built, so no kernel runs under a tier that is not available.
  if (!scope.Available()) return;
  const YWavetableHolder holder{SineTable().data(), nullptr};
  std::vector<float> phases(count);
  for (int32_t i = 0; i < count; ++i) phases[i] = static_cast<float>(i) / static_cast<float>(count);
  std::vector<float> amounts = bench_dsp::Noise(count, 7);
  // Moves the noise up by a half to bring it into the range 0 to 1.
  for (float& a : amounts) a += 0.5f;
  std::vector<float> out(count);
  // One call advances the phase by one whole period. With count 64, a ramp from 0.1 reaches 1 at
  // sample 58 (0.1 + 58/64 = 1.006), so every call crosses the period boundary.
  const double increment = 1.0 / count;
  for (auto _ : state) {
    switch (slot) {
      case 0: YVectorKernelTable::WavetableReadLinear(&holder, out.data(), phases.data(), count); break;
      case 1: YVectorKernelTable::WavetableReadCubic(&holder, out.data(), phases.data(), count); break;
      // The returned value is consumed but not fed into the next pass, so each pass starts again
      // at 0.1 and does identical work.
      case 2: benchmark::DoNotOptimize(YVectorKernelTable::FillPhaseRamp(out.data(), 0.1, increment, count)); break;
      case 3:
        benchmark::DoNotOptimize(YVectorKernelTable::WavetableRampLinear(&holder, out.data(), 0.1, increment, count));
        break;
      case 4:
        benchmark::DoNotOptimize(YVectorKernelTable::WavetableRampCubic(&holder, out.data(), 0.1, increment, count));
        break;
      default: Mode(slot)(&holder, out.data(), phases.data(), amounts.data(), shift, count, interpolate); break;
    }
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the output as observed, so the stores of one pass cannot be dropped
    // because the next pass overwrites them.
    benchmark::ClobberMemory();
  }
  // kIsRate divides by elapsed seconds, and the 1e9 turns that into nanoseconds. For example,
  // 1,000,000 passes of 512 samples in 0.1 s give 0.512 / 0.1 = 5.12 samples per ns.
  state.counters["samples/ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * count / 1e9,
                                                    benchmark::Counter::kIsRate);
}

// One call of the slot through the table of the tier in force.
struct OscInputs {
  explicit OscInputs(int32_t count) : phases(count), amounts(bench_dsp::Noise(count, 7)), out(count) {
    for (int32_t i = 0; i < count; ++i) phases[i] = static_cast<float>(i) / static_cast<float>(count);
    for (float& a : amounts) a += 0.5f;
  }
  std::vector<float> phases;
  std::vector<float> amounts;
  // Overwritten by every call. All tiers of a table benchmark share these three buffers, so they
  // work at the same addresses and differences in memory placement do not enter the ratios.
  std::vector<float> out;
};

// Uses the same slot mapping and arguments as OscSlot; the two switches must stay in step for
// their results to be comparable.
void CallSlot(int32_t slot, const YWavetableHolder& holder, OscInputs& in, int32_t count, int32_t shift, uint8_t interpolate) {
  const double increment = 1.0 / count;
  switch (slot) {
    case 0: YVectorKernelTable::WavetableReadLinear(&holder, in.out.data(), in.phases.data(), count); break;
    case 1: YVectorKernelTable::WavetableReadCubic(&holder, in.out.data(), in.phases.data(), count); break;
    case 2: benchmark::DoNotOptimize(YVectorKernelTable::FillPhaseRamp(in.out.data(), 0.1, increment, count)); break;
    case 3:
      benchmark::DoNotOptimize(YVectorKernelTable::WavetableRampLinear(&holder, in.out.data(), 0.1, increment, count));
      break;
    case 4:
      benchmark::DoNotOptimize(YVectorKernelTable::WavetableRampCubic(&holder, in.out.data(), 0.1, increment, count));
      break;
    default:
      Mode(slot)(&holder, in.out.data(), in.phases.data(), in.amounts.data(), shift, count, interpolate);
      break;
  }
  benchmark::DoNotOptimize(in.out.data());
  benchmark::ClobberMemory();
}

void OscTierTable(benchmark::State& state, int32_t slot, int32_t count, int32_t shift, uint8_t interpolate) {
  const YWavetableHolder holder{SineTable().data(), nullptr};
  OscInputs in(count);
  // Counts available tiers from the lowest up and stops at the first one missing, so a processor
  // with AVX2 but not AVX512 gives 2. Each probing scope ends before the next is created.
  int32_t tiers = 0;
  while (tiers < 3 && TierScope(kLevels[tiers]).Available()) ++tiers;
  // Every timed batch covers 4096 samples: 64 calls at count 64, 8 at 512 and 1 at 4096. The lower
  // bound keeps a larger count from giving an empty batch and a division by zero.
  const int32_t batch = std::max(1, 4096 / count);
  bench_dsp::RunTierTable(state, tiers, 88675123u, [&](int32_t tier) {
    // Must outlive both the warming call and the timed loop. It is entered before the clock is
    // read, so the cost of switching tiers is not measured.
    const TierScope scope(kLevels[tier]);
    CallSlot(slot, holder, in, count, shift, interpolate);  // the tier's code and data warm
    const auto start = std::chrono::steady_clock::now();
    for (int32_t j = 0; j < batch; ++j) CallSlot(slot, holder, in, count, shift, interpolate);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / batch;
  });
}

// The value is unused; initializing it performs the registration. It adds 1089 OscSlot benchmarks:
// 5 slots x 9 tier and count pairs, plus 29 slots x 9 x 4 shift and flag pairs.
const bool kRegistered = [] {
  for (int32_t slot = 0; slot <= 33; ++slot) {
    for (int32_t tier = 0; tier < 3; ++tier) {
      for (int32_t count : {64, 512, 4096}) {
        for (int32_t shift : {0, 30}) {
          for (uint8_t interpolate : {0, 1}) {
            // Without this, slots 0-4 would be registered four times under different names for the
            // same work, as they ignore both arguments.
            if (slot < 5 && (shift != 0 || interpolate != 0)) continue;
            const std::string name = "BM_OscSlot/" + std::to_string(slot) + "/" + kTierNames[tier] + "/" +
                                     std::to_string(count) + "/shift" + std::to_string(shift) + "/interp" +
                                     std::to_string(interpolate);
            benchmark::RegisterBenchmark(name.c_str(), OscSlot, slot, tier, count, shift, interpolate);
          }
        }
      }
    }
  }
  for (int32_t slot = 0; slot <= 33; ++slot) {
    for (int32_t count : {64, 512, 4096}) {
      for (int32_t shift : {0, 30}) {
        for (uint8_t interpolate : {0, 1}) {
          if (slot < 5 && (shift != 0 || interpolate != 0)) continue;
          const std::string name = "BM_OscTierTable/" + std::to_string(slot) + "/" + std::to_string(count) + "/shift" +
                                   std::to_string(shift) + "/interp" + std::to_string(interpolate);
          // Fixes the number of rounds at 201 instead of letting the library choose it from the
          // running time, so each median rests on the same number of samples.
          benchmark::RegisterBenchmark(name.c_str(), OscTierTable, slot, count, shift, interpolate)->Iterations(201);
        }
      }
    }
  }
  return true;
}();

}  // namespace
