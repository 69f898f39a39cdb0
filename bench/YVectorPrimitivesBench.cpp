// Streaming array primitives per processor tier at 64, 1024 and 1M floats, next to a plain memcpy
// of the same bytes. Tiers the processor lacks are reported as skipped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/YProcessorLevel.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/tier/YTierKernels.h"

namespace {

// The pointer types come from the tier_sse functions, so a tier whose function has another
// signature fails to compile in kTiers.
struct Tier {
  const char* name;
  // Lowest GetInstructionSetLevel() at which the tier's functions may be called.
  int32_t level;
  decltype(&tier_sse::OffsetAndScale) offsetAndScale;
  decltype(&tier_sse::AddScaledArray) addScaled;
  decltype(&tier_sse::MixTwo) mixTwo;
  decltype(&tier_sse::NegateArray) negate;
};

// The registered lambdas keep references to these elements, so the table needs static storage. It
// also has to stay above gRegistered, whose initializer walks it.
const Tier kTiers[] = {
    {"SSE", 2, tier_sse::OffsetAndScale, tier_sse::AddScaledArray, tier_sse::MixTwo, tier_sse::NegateArray},
    {"AVX2", 8, tier_avx2::OffsetAndScale, tier_avx2::AddScaledArray, tier_avx2::MixTwo, tier_avx2::NegateArray},
    {"AVX512", 9, tier_avx512::OffsetAndScale, tier_avx512::AddScaledArray, tier_avx512::MixTwo,
     tier_avx512::NegateArray},
};

// Three arrays of n floats in 64-byte-aligned storage.
struct Arrays {
  explicit Arrays(int32_t n) : a(YSignalKit::AllocateArray<float>(n)), b(YSignalKit::AllocateArray<float>(n)),
                               dst(YSignalKit::AllocateArray<float>(n)) {
    for (int32_t i = 0; i < n; ++i) {
      // A ramp that repeats after 1000 elements, with b as its complement: i = 1500 gives a = 0.5
      // and b = 0.5.
      a[i] = 0.001f * static_cast<float>(i % 1000);
      b[i] = 1.0f - a[i];
      // dst needs defined contents too, because NegateArray gets no other array to work on.
      dst[i] = 0.5f;
    }
  }
  ~Arrays() {
    YSignalKit::Free(a);
    YSignalKit::Free(b);
    YSignalKit::Free(dst);
  }
  float* a;
  float* b;
  float* dst;
};

// Callers must return at once on false: the benchmark is already marked as skipped, and calling
// the tier's function could raise an illegal instruction.
bool Runs(benchmark::State& state, const Tier& tier) {
  if (GetInstructionSetLevel() < tier.level) {
    state.SkipWithError("tier not supported by this processor");
    return false;
  }
  return true;
}

// bytes: bytes read and written per element.
void Finish(benchmark::State& state, int32_t n, int64_t bytesPerElement) {
  // The cast comes first so that the product is formed in 64 bits: 1000 iterations of 1048576
  // elements at 8 bytes are 8388608000, beyond 32 bits.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * bytesPerElement);
}

// "Operation/Tier/n" (built with append: GCC 12 misreports operator+ on strings at -O3).
std::string Name(const char* operation, const char* tier, int32_t n) {
  // A null tier leaves its part out: "Memcpy/64", but "MixTwo/AVX2/1024".
  std::string name(operation);
  if (tier != nullptr) name.append("/").append(tier);
  name.append("/").append(std::to_string(n));
  return name;
}

void RegisterAll() {
  const int32_t sizes[] = {64, 1024, 1 << 20};
  for (int32_t n : sizes) {
    // n is captured by value because the lambda runs long after this loop has ended.
    benchmark::RegisterBenchmark(Name("Memcpy", nullptr, n).c_str(), [n](benchmark::State& state) {
      Arrays arrays(n);
      for (auto _ : state) {
        std::memcpy(arrays.dst, arrays.a, static_cast<size_t>(n) * sizeof(float));
        // Makes the compiler assume that the written memory is read, so it cannot drop the
        // repeated identical copies.
        benchmark::ClobberMemory();
      }
      Finish(state, n, 8);
    });
    for (const Tier& tier : kTiers) {
      // tier refers to the element of kTiers itself, not to a loop copy, so the reference stays
      // valid when the benchmark runs later.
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
        // One float read and the same one written back, 4 + 4 bytes.
        Finish(state, n, 8);
      });
      benchmark::RegisterBenchmark(Name("AddScaledArray", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.addScaled(arrays.dst, arrays.a, n, 1e-6f);
          benchmark::ClobberMemory();
        }
        // dst and a are read and dst is written: three floats, 12 bytes.
        Finish(state, n, 12);
      });
      benchmark::RegisterBenchmark(Name("MixTwo", tier.name, n).c_str(), [n, &tier](benchmark::State& state) {
        if (!Runs(state, tier)) return;
        Arrays arrays(n);
        for (auto _ : state) {
          tier.mixTwo(arrays.dst, arrays.a, arrays.b, n, 0.7f, 0.3f);
          benchmark::ClobberMemory();
        }
        // Also three floats, here a and b read and dst written.
        Finish(state, n, 12);
      });
    }
  }
}

// Initializing this constant registers the benchmarks during static initialization, before main.
// The comma expression only supplies a value for it.
const bool gRegistered = (RegisterAll(), true);

}  // namespace
