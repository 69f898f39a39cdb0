#include <benchmark/benchmark.h>

#include <string>

#include "core/text/YString.h"

// Copying a heap string shares its block: one reference up, one down, whatever the length.
static void BM_YStringCopyShared1000(benchmark::State& state) {
  const YString source = YString::FromUnits(std::u16string(1000, u'a'));
  for (auto _ : state) {
    YString copy(source);
    benchmark::DoNotOptimize(copy);
  }
  if (source.BlockReferences() != 1) state.SkipWithError("the copies were not released");
}
BENCHMARK(BM_YStringCopyShared1000);
