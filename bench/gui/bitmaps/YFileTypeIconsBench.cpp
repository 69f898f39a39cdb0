// YFileTypeIcons::Get for a type whose picture is cached: the file browsers ask once per node they
// show, so the repeated call must stay cheap and allocate nothing. The counter "allocations" is
// operator new calls per call after the warm-up (0 expected).
#include <benchmark/benchmark.h>

#include "YBenchAllocations.h"
#include "core/files/YFileTypeFilters.h"
#include "core/text/YString.h"
#include "gui/bitmaps/YFileTypeIcons.h"

namespace {

void RunCached(benchmark::State& state, const YString& path) {
  InitializeFileTypeFilters();
  if (YFileTypeIcons::Get(path) == nullptr) state.SkipWithError("no icon");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(YFileTypeIcons::Get(path));
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}

// A file that need not exist, the common case of a listing's rows.
void BM_FileTypeIconCachedAudioFile(benchmark::State& state) {
  RunCached(state, YString::FromUTF8("/home/user/Samples/Drums/Kick 01.wav"));
}
BENCHMARK(BM_FileTypeIconCachedAudioFile);

// An existing folder without a picture above it: the walk up checks every level on each call.
void BM_FileTypeIconCachedFolder(benchmark::State& state) { RunCached(state, YString("/usr/share")); }
BENCHMARK(BM_FileTypeIconCachedFolder);

}  // namespace
