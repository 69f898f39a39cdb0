// Streaming array primitives per processor tier at 64, 512, 1024 and 1M floats (copy-like forms,
// multiply-adds, accumulation), next to a plain memcpy of the same size as the bandwidth reference;
// and the strided gather at the oversampling factors. Tiers the processor lacks are reported as
// skipped. The tier rule (no tier slower than the one below it beyond 5% at 64, 512 and 1M floats)
// is read from the tier table at the end (TierTable/...), which times the tiers side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/tier/YLimitKernels.h"
#include "dsp/tier/YTierKernels.h"

namespace {

struct PrimitiveTier {
  const char* name;
  int32_t level;
  decltype(&tier_sse::OffsetAndScale) offsetAndScale;
  decltype(&tier_sse::AddScaledArray) addScaled;
  decltype(&tier_sse::MixTwo) mixTwo;
  decltype(&tier_sse::NegateArray) negate;
  decltype(&tier_sse::ScaleToTwo) scaleToTwo;
  decltype(&tier_sse::AccumulateStrided) accumulateStrided;
  decltype(&tier_sse::DeinterleavePair) deinterleave;
  decltype(&tier_sse::GatherStrided) gatherStrided;
};

#define Y_TIER_ROW(ns, label, level) \
  {label, level, ns::OffsetAndScale, ns::AddScaledArray, ns::MixTwo, ns::NegateArray, ns::ScaleToTwo, \
   ns::AccumulateStrided, ns::DeinterleavePair, ns::GatherStrided}
const PrimitiveTier kPrimitiveTiers[] = {
    Y_TIER_ROW(tier_sse, "SSE", 2),
    Y_TIER_ROW(tier_avx2, "AVX2", 8),
    Y_TIER_ROW(tier_avx512, "AVX512", 9),
};
#undef Y_TIER_ROW

// Three arrays of n floats (dst of 2n, for the two-output and interleaved forms) in one 64-byte-
// aligned block. The array starts differ by 1408 bytes modulo 4 KiB, so that a load never waits on an
// unrelated store whose address matches in the low 12 bits (a penalty of the layout, not of the
// kernel).
struct Arrays {
  explicit Arrays(int32_t n) {
    const int64_t stride = (2 * static_cast<int64_t>(n) + 1023) / 1024 * 1024 + 352;  // floats
    block = YSignalKit::AllocateArray<float>(static_cast<int32_t>(3 * stride));
    a = block;
    b = block + stride;
    dst = block + 2 * stride;
    for (int32_t i = 0; i < n; ++i) {
      a[i] = 0.001f * static_cast<float>(i % 1000);
      b[i] = 1.0f - a[i];
      dst[i] = 0.5f;
      dst[n + i] = 0.25f;
    }
  }
  ~Arrays() { YSignalKit::Free(block); }
  Arrays(const Arrays&) = delete;
  Arrays& operator=(const Arrays&) = delete;
  float* block;
  float* a;
  float* b;
  float* dst;
};

bool Runs(benchmark::State& state, const PrimitiveTier& tier) {
  if (GetInstructionSetLevel() < tier.level) {
    state.SkipWithError("tier not supported by this processor");
    return false;
  }
  return true;
}

// bytes: bytes read and written per element.
void Finish(benchmark::State& state, int32_t n, int64_t bytesPerElement) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * bytesPerElement);
}

// "Operation/Tier/n" (built with append: GCC 12 misreports operator+ on strings at -O3).
std::string Name(const char* operation, const char* tier, int32_t n) {
  std::string name(operation);
  if (tier != nullptr) name.append("/").append(tier);
  name.append("/").append(std::to_string(n));
  return name;
}

// The oversampler's decimation: 1024 outputs read at the oversampling factor as stride. Source and
// destination sit in one block at fixed places (the destination 1408 bytes past a 4 KiB boundary from
// the source, as in Arrays): separately allocated vectors land wherever the heap's history puts them,
// and where the low 12 bits of a store's address meet those of a later load the load waits, which
// moved single tiers by a fifth from one run to the next.
void RegisterStrided() {
  constexpr int32_t kOutputs = 1024;
  for (int32_t stride : {2, 3, 4, 8, 16}) {
    for (const PrimitiveTier& tier : kPrimitiveTiers) {
      const std::string name = "GatherStrided/" + std::to_string(stride) + "/" + tier.name;
      benchmark::RegisterBenchmark(name.c_str(), [stride, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        const int32_t sourceFloats = kOutputs * stride;
        const int32_t dstOffset = (sourceFloats + 1023) / 1024 * 1024 + 352;  // floats
        float* block = YSignalKit::AllocateArray<float>(dstOffset + kOutputs);
        float* src = block;
        float* dst = block + dstOffset;
        for (int32_t i = 0; i < sourceFloats; ++i) src[i] = 0.25f;
        for (int32_t i = 0; i < kOutputs; ++i) dst[i] = 0.0f;
        for (auto _ : state) {
          tier.gatherStrided(dst, src, kOutputs, stride);
          benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kOutputs);
        YSignalKit::Free(block);
      });
    }
  }
}

void RegisterPrimitives() {
  RegisterStrided();
  const int32_t sizes[] = {64, 512, 1024, 1 << 20};
  for (int32_t n : sizes) {
    benchmark::RegisterBenchmark(Name("Memcpy", nullptr, n).c_str(), [n](benchmark::State& state) {
      Arrays arrays(n);
      for (auto _ : state) {
        std::memcpy(arrays.dst, arrays.a, static_cast<size_t>(n) * sizeof(float));
        benchmark::ClobberMemory();
      }
      Finish(state, n, 8);
    });
    for (const PrimitiveTier& tier : kPrimitiveTiers) {
      benchmark::RegisterBenchmark(Name("OffsetAndScale", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.offsetAndScale(arrays.dst, arrays.a, n, 0.25f, 0.5f);
          benchmark::ClobberMemory();
        }
        Finish(state, n, 8);
      });
      benchmark::RegisterBenchmark(Name("NegateArray", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.negate(arrays.dst, n);
          benchmark::ClobberMemory();
        }
        Finish(state, n, 8);
      });
      benchmark::RegisterBenchmark(Name("AddScaledArray", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.addScaled(arrays.dst, arrays.a, n, 1e-6f);
          benchmark::ClobberMemory();
        }
        Finish(state, n, 12);
      });
      benchmark::RegisterBenchmark(Name("ScaleToTwo", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.scaleToTwo(arrays.dst, arrays.dst + n, arrays.a, n, 0.5f);
          benchmark::ClobberMemory();
        }
        Finish(state, n, 12);
      });
      benchmark::RegisterBenchmark(Name("DeinterleavePair", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.deinterleave(arrays.a, arrays.b, arrays.dst, n);
          benchmark::ClobberMemory();
        }
        Finish(state, n, 8);
      });
      benchmark::RegisterBenchmark(Name("AccumulateStrided1", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.accumulateStrided(arrays.dst, arrays.a, n, 1);
          benchmark::ClobberMemory();
        }
        Finish(state, n, 12);
      });
      benchmark::RegisterBenchmark(Name("MixTwo", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.mixTwo(arrays.dst, arrays.a, arrays.b, n, 0.7f, 0.3f);
          benchmark::ClobberMemory();
        }
        Finish(state, n, 12);
      });
    }
  }
}

const bool gPrimitivesRegistered = (RegisterPrimitives(), true);

}  // namespace

// Slots 61-86: the channel power sum, array addition, the per-sample multiply combine, the ramped pan
// and the width matrix per tier, and the centred average (one kernel for every tier) at a narrow and
// a wide window, whose cost must not depend on the width.
namespace {

struct ArrayTier {
  const char* name;
  int32_t level;
  decltype(&tier_sse::SumChannelSquares) sumChannelSquares;
  decltype(&tier_sse::AddArray) addArray;
  decltype(&tier_sse::CombineMultiply) combineMultiply;
  decltype(&tier_sse::PanStereoRamped) panStereoRamped;
  decltype(&tier_sse::WidenStereo) widenStereo;
};

#define Y_ARRAY_TIER_ROW(ns, label, level) \
  {label, level, ns::SumChannelSquares, ns::AddArray, ns::CombineMultiply, ns::PanStereoRamped, ns::WidenStereo}
const ArrayTier kArrayTiers[] = {
    Y_ARRAY_TIER_ROW(tier_sse, "SSE", 2),
    Y_ARRAY_TIER_ROW(tier_avx2, "AVX2", 8),
    Y_ARRAY_TIER_ROW(tier_avx512, "AVX512", 9),
};
#undef Y_ARRAY_TIER_ROW

// One kernel of one tier's table at n elements, skipped on a processor below the tier.
template <typename Tier, typename Body>
void RegisterTierKernel(const char* operation, const Tier& tier, int32_t n, int64_t bytesPerElement, Body body) {
  benchmark::RegisterBenchmark(Name(operation, tier.name, n).c_str(), [=, &tier](benchmark::State& state) {
    if (GetInstructionSetLevel() < tier.level) {
      state.SkipWithError("tier not supported by this processor");
      return;
    }
    Arrays arrays(n);
    for (auto _ : state) {
      body(tier, arrays);
      benchmark::ClobberMemory();
    }
    Finish(state, n, bytesPerElement);
  });
}

void RegisterArrayPrimitives() {
  for (int32_t n : {64, 512, 1024, 1 << 20}) {
    for (const ArrayTier& tier : kArrayTiers) {
      RegisterTierKernel("SumChannelSquares2", tier, n, 12, [n](const ArrayTier& t, Arrays& x) {
        const float* channels[2] = {x.a, x.b};
        t.sumChannelSquares(x.dst, channels, 2, n);
      });
      RegisterTierKernel("AddArray", tier, n, 12, [n](const ArrayTier& t, Arrays& x) { t.addArray(x.dst, x.a, n); });
      RegisterTierKernel("CombineMultiply", tier, n, 12,
                          [n](const ArrayTier& t, Arrays& x) { t.combineMultiply(x.dst, x.a, n, 1e-6f); });
      RegisterTierKernel("PanStereoRamped", tier, n, 16, [n](const ArrayTier& t, Arrays& x) {
        t.panStereoRamped(x.dst, x.dst + n, x.a, x.b, n, 0.9f, 1e-7f, -0.2f, 1e-7f, 0, nullptr);
      });
      RegisterTierKernel("WidenStereo", tier, n, 16, [n](const ArrayTier& t, Arrays& x) {
        t.widenStereo(x.dst, x.dst + n, x.a, x.b, n, 1.4f, 1);
      });
    }
    for (int32_t width : {3, 1001}) {
      const std::string name = "SmoothCentered/" + std::to_string(width) + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(name.c_str(), [n, width](benchmark::State& state) {
        Arrays arrays(n);
        for (auto _ : state) {
          tier_sse::SmoothCentered(arrays.dst, arrays.a, n, width, 1);
          benchmark::ClobberMemory();
        }
        Finish(state, n, 8);
      });
    }
  }
}

const bool gArrayPrimitivesRegistered = (RegisterArrayPrimitives(), true);

}  // namespace

// The silence scan a sleeping plug-in runs on every input channel of every block: a silent 512-sample
// block (the whole block is read) and one whose first sample is loud (the scan leaves at once).
namespace {

struct ScanTier {
  const char* name;
  int32_t level;
  decltype(&tier_sse::AnyMagnitudeAtLeast) anyMagnitudeAtLeast;
};

const ScanTier kScanTiers[] = {
    {"SSE", 2, tier_sse::AnyMagnitudeAtLeast},
    {"AVX2", 8, tier_avx2::AnyMagnitudeAtLeast},
    {"AVX512", 9, tier_avx512::AnyMagnitudeAtLeast},
};

void RegisterSilenceScan() {
  constexpr int32_t kBlock = 512;
  for (const bool loud : {false, true}) {
    for (const ScanTier& tier : kScanTiers) {
      const char* operation = loud ? "AnyMagnitudeAtLeast/LoudFirst" : "AnyMagnitudeAtLeast/Silent";
      benchmark::RegisterBenchmark(Name(operation, tier.name, kBlock).c_str(), [loud, &tier](benchmark::State& state) {
        if (GetInstructionSetLevel() < tier.level) {
          state.SkipWithError("tier not supported by this processor");
          return;
        }
        Arrays arrays(kBlock);
        for (int32_t i = 0; i < kBlock; ++i) arrays.a[i] = 0.0f;
        if (loud) arrays.a[0] = 0.5f;
        for (auto _ : state) {
          benchmark::DoNotOptimize(arrays.a);
          benchmark::DoNotOptimize(tier.anyMagnitudeAtLeast(arrays.a, kBlock, 1e-8f));
        }
        Finish(state, kBlock, 4);
      });
    }
  }
}

const bool gSilenceScanRegistered = (RegisterSilenceScan(), true);

}  // namespace

// The wide-tier check at 64, 512, 1024 and 1M floats: the kernels where a wider tier once lost to the one
// below it (the constant and per-sample combines, the array swap, the stride-2 gather), each tier
// beside the others. A tier must not run slower than the tier below it beyond measurement noise.
namespace {

struct CombineTier {
  const char* name;
  int32_t level;
  decltype(&tier_sse::CombineMaxConstant) combineMaxConstant;
  decltype(&tier_sse::CombineMinConstant) combineMinConstant;
  decltype(&tier_sse::CombineMultiply) combineMultiply;
  decltype(&tier_sse::CombineMax) combineMax;
  decltype(&tier_sse::SwapArrays) swapArrays;
  decltype(&tier_sse::GatherStrided) gatherStrided;
};

#define Y_COMBINE_TIER_ROW(ns, label, level)                                                              \
  {label, level, ns::CombineMaxConstant, ns::CombineMinConstant, ns::CombineMultiply, ns::CombineMax, \
   ns::SwapArrays, ns::GatherStrided}
const CombineTier kCombineTiers[] = {
    Y_COMBINE_TIER_ROW(tier_sse, "SSE", 2),
    Y_COMBINE_TIER_ROW(tier_avx2, "AVX2", 8),
    Y_COMBINE_TIER_ROW(tier_avx512, "AVX512", 9),
};
#undef Y_COMBINE_TIER_ROW

void RegisterCombines() {
  for (int32_t n : {64, 512, 1024, 1 << 20}) {
    for (const CombineTier& tier : kCombineTiers) {
      // The values stay where they are from one pass to the next: a maximum with 0.3 at depth 1 is
      // idempotent, so no pass meets denormals or drifts.
      RegisterTierKernel("CombineMaxConstant", tier, n, 8,
                            [n](const CombineTier& t, Arrays& x) { t.combineMaxConstant(x.a, n, 0.3f, 1.0f); });
      RegisterTierKernel("CombineMinConstant", tier, n, 8,
                            [n](const CombineTier& t, Arrays& x) { t.combineMinConstant(x.a, n, 0.7f, 1.0f); });
      RegisterTierKernel("CombineMultiplyInPlace", tier, n, 12,
                            [n](const CombineTier& t, Arrays& x) { t.combineMultiply(x.a, x.b, n, 0.0f); });
      RegisterTierKernel("CombineMax", tier, n, 12,
                            [n](const CombineTier& t, Arrays& x) { t.combineMax(x.a, x.b, n, 0.0f); });
      RegisterTierKernel("SwapArrays", tier, n, 16, [n](const CombineTier& t, Arrays& x) { t.swapArrays(x.a, x.b, n); });
      // n outputs from 2n interleaved floats (the destination's 2n floats hold the source).
      RegisterTierKernel("GatherStrided2", tier, n, 12,
                            [n](const CombineTier& t, Arrays& x) { t.gatherStrided(x.a, x.dst, n, 2); });
    }
  }
}

const bool gCombinesRegistered = (RegisterCombines(), true);

}  // namespace

// The tier table: every kernel above and the kit's output limit at 64, 512 and 1M floats, with its
// three tiers timed side by side in one benchmark. Each iteration is one round that times a batch of
// calls of each tier, in a fresh random order; the counters are per-call medians over the rounds and
// their ratios (AVX2/SSE, AVX512/AVX2; below 1 the wider tier is faster). The separate benchmarks
// above run seconds apart, and on a machine shared with other builds one of them may meet a burst of
// memory traffic that the next one misses: between identical code that moved a 1M-float ratio by a
// fifth. A round's batches meet the same load. Run with --benchmark_filter=TierTable.
namespace {

using TableBody = void (*)(int32_t tier, Arrays& x, int32_t n);

// The kit's output limit, which picks its tier itself (no slot of the table).
decltype(&tier_sse::LimitInPlace) const kLimitTiers[] = {tier_sse::LimitInPlace, tier_avx2::LimitInPlace,
                                                         tier_avx512::LimitInPlace};

struct TableKernel {
  const char* name;
  TableBody body;
};

const TableKernel kTableKernels[] = {
    {"OffsetAndScale", [](int32_t t, Arrays& x, int32_t n) { kPrimitiveTiers[t].offsetAndScale(x.dst, x.a, n, 0.25f, 0.5f); }},
    {"NegateArray", [](int32_t t, Arrays& x, int32_t n) { kPrimitiveTiers[t].negate(x.dst, n); }},
    {"AddScaledArray", [](int32_t t, Arrays& x, int32_t n) { kPrimitiveTiers[t].addScaled(x.dst, x.a, n, 1e-6f); }},
    {"ScaleToTwo", [](int32_t t, Arrays& x, int32_t n) { kPrimitiveTiers[t].scaleToTwo(x.dst, x.dst + n, x.a, n, 0.5f); }},
    {"DeinterleavePair", [](int32_t t, Arrays& x, int32_t n) { kPrimitiveTiers[t].deinterleave(x.a, x.b, x.dst, n); }},
    {"AccumulateStrided1", [](int32_t t, Arrays& x, int32_t n) { kPrimitiveTiers[t].accumulateStrided(x.dst, x.a, n, 1); }},
    {"MixTwo", [](int32_t t, Arrays& x, int32_t n) { kPrimitiveTiers[t].mixTwo(x.dst, x.a, x.b, n, 0.7f, 0.3f); }},
    {"SumChannelSquares2",
     [](int32_t t, Arrays& x, int32_t n) {
       const float* channels[2] = {x.a, x.b};
       kArrayTiers[t].sumChannelSquares(x.dst, channels, 2, n);
     }},
    {"AddArray", [](int32_t t, Arrays& x, int32_t n) { kArrayTiers[t].addArray(x.dst, x.a, n); }},
    {"CombineMultiply", [](int32_t t, Arrays& x, int32_t n) { kArrayTiers[t].combineMultiply(x.dst, x.a, n, 1e-6f); }},
    {"PanStereoRamped",
     [](int32_t t, Arrays& x, int32_t n) {
       kArrayTiers[t].panStereoRamped(x.dst, x.dst + n, x.a, x.b, n, 0.9f, 1e-7f, -0.2f, 1e-7f, 0, nullptr);
     }},
    {"WidenStereo", [](int32_t t, Arrays& x, int32_t n) { kArrayTiers[t].widenStereo(x.dst, x.dst + n, x.a, x.b, n, 1.4f, 1); }},
    {"CombineMaxConstant", [](int32_t t, Arrays& x, int32_t n) { kCombineTiers[t].combineMaxConstant(x.a, n, 0.3f, 1.0f); }},
    {"CombineMinConstant", [](int32_t t, Arrays& x, int32_t n) { kCombineTiers[t].combineMinConstant(x.a, n, 0.7f, 1.0f); }},
    {"CombineMultiplyInPlace", [](int32_t t, Arrays& x, int32_t n) { kCombineTiers[t].combineMultiply(x.a, x.b, n, 0.0f); }},
    {"CombineMax", [](int32_t t, Arrays& x, int32_t n) { kCombineTiers[t].combineMax(x.a, x.b, n, 0.0f); }},
    {"SwapArrays", [](int32_t t, Arrays& x, int32_t n) { kCombineTiers[t].swapArrays(x.a, x.b, n); }},
    {"GatherStrided2", [](int32_t t, Arrays& x, int32_t n) { kCombineTiers[t].gatherStrided(x.a, x.dst, n, 2); }},
    {"AnyMagnitudeAtLeast",
     [](int32_t t, Arrays& x, int32_t n) { benchmark::DoNotOptimize(kScanTiers[t].anyMagnitudeAtLeast(x.dst, n, 1e3f)); }},
    // The plug-in core's case: bounds centred on zero, every element within, so the array is only read.
    {"LimitInPlace", [](int32_t t, Arrays& x, int32_t n) { kLimitTiers[t](x.a, -1.0f, 1.0f, n); }},
};

void RegisterTierTable() {
  for (const TableKernel& kernel : kTableKernels) {
    for (int32_t n : {64, 512, 1 << 20}) {
      // A batch long enough for the clock (about 2 microseconds at least); rounds for a stable median.
      const int32_t batch = n <= 64 ? 256 : n <= 512 ? 32 : 1;
      const int64_t rounds = n <= 512 ? 1001 : 151;
      const std::string name = std::string("TierTable/") + kernel.name + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(name.c_str(), [n, batch, &kernel](benchmark::State& state) {
        const int32_t tiers = GetInstructionSetLevel() >= 9 ? 3 : GetInstructionSetLevel() >= 8 ? 2 : 1;
        Arrays arrays(n);
        bench_dsp::RunTierTable(state, tiers, 2463534242u, [&](int32_t tier) {
          const auto start = std::chrono::steady_clock::now();
          for (int32_t j = 0; j < batch; ++j) {
            kernel.body(tier, arrays, n);
            benchmark::ClobberMemory();
          }
          const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
          return took.count() / batch;
        });
      })->Iterations(rounds);
    }
  }
}

const bool gTierTableRegistered = (RegisterTierTable(), true);

}  // namespace
