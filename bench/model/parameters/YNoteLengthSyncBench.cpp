// A modulator's tempo sync per block: ApplyTransport alone (playing, so both the increment and the
// phase are written), and Update followed by ApplyTransport as the modulator calls them. Both count
// the allocations made while running (expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "model/parameters/YNoteLengthSync.h"

namespace {

struct TempoSyncBench {
  TempoSyncBench() {
    sync.Options |= YNoteLengthSync::kCount110300 | YNoteLengthSync::kModify;
    sync.CreateParameters(nullptr);
    sync.Enabled.SetValue(true);
    sync.Type.GetSetting()->SetIndex(1);
    sync.Count.GetSetting()->SetValue(3);
    sync.Update();
    info.Tempo = 128.0;
    info.SongPosition = 0.0;
    info.Flags = YPlaybackInfo::kPlaying;
  }
  // The host's song position moves on by one block of 256 samples at 48 kHz.
  void Advance() noexcept {
    info.SongPosition += 256.0 / 48000.0 * info.Tempo / 60.0;
    if (info.SongPosition > 1e6) info.SongPosition = 0.0;
  }

  YNoteLengthSync sync;
  YPlaybackInfo info;
  double phase = 0.0;
  double increment = 0.0;
};

void BM_NoteLengthSync_ApplyTransport(benchmark::State& state) {
  TempoSyncBench bench;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    bench.Advance();
    bench.sync.ApplyTransport(bench.info, bench.phase, bench.increment, 48000.0);
    benchmark::DoNotOptimize(bench.phase);
    benchmark::DoNotOptimize(bench.increment);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_NoteLengthSync_ApplyTransport);

void BM_NoteLengthSync_UpdateAndApplyTransport(benchmark::State& state) {
  TempoSyncBench bench;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    bench.Advance();
    bench.sync.Update();
    bench.sync.ApplyTransport(bench.info, bench.phase, bench.increment, 48000.0);
    benchmark::DoNotOptimize(bench.phase);
    benchmark::DoNotOptimize(bench.increment);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_NoteLengthSync_UpdateAndApplyTransport);

}  // namespace
