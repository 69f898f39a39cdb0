#include <benchmark/benchmark.h>

#include "core/text/YFormat.h"

// A typical message: a name, an integer and a double into one format.
static void BM_YFormatThreeArguments(benchmark::State& state) {
  const YString format("Parameter \"{0}\" of slot {1} set to {2.2} dB");
  const YString name("Output Gain");
  int64_t slot = 0;
  for (auto _ : state) {
    YFormat f(format);
    f.AddString(name).AddInteger(slot).AddDouble(-3.25 + static_cast<double>(slot & 63) * 0.5);
    YString text(f.GetResult());
    benchmark::DoNotOptimize(text);
    ++slot;
  }
}
BENCHMARK(BM_YFormatThreeArguments);
