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

// A literal is borrowed: no copy and no length scan at run time, whatever its length.
static void BM_YStringFromLiteral(benchmark::State& state) {
  for (auto _ : state) {
    YString text("a literal long enough that copying it would need a heap block of its own, 80 units");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_YStringFromLiteral);

// Run-time text is copied: widened into the inline room up to 59 bytes, into a heap block beyond.
static void BM_YStringFromRunTimeText(benchmark::State& state) {
  const std::string source(static_cast<size_t>(state.range(0)), 'a');
  const char* text = source.c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    YString copy(text);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_YStringFromRunTimeText)->Arg(8)->Arg(59)->Arg(200);
