// Sampling, stretching, rotating and halving of bitmaps, and the colour bleed. Items are destination
// pixels (samples for the sampler), so the rate reads as pixels per second. The loops that must not
// allocate report the operator new calls of their whole timed run as "allocations" (expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "YBenchAllocations.h"
#include "core/YCoreBenchSupport.h"
#include "core/image/YBitmap.h"

namespace {

using bench_core::Picture;

void ReportTotalAllocations(benchmark::State& state, int64_t before) {
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
}

// Argument: the quality (0 nearest, 1 bilinear, 2 bicubic).
void BM_StretchCopy960x540To1920x1080(benchmark::State& state) {
  const auto quality = static_cast<int32_t>(state.range(0));
  const YBitmap source = Picture(960, 540);
  YBitmap target(YSize{1920, 1080});
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YRect dest{0, 0, 1919, 1079};
    target.StretchCopy(dest, source, 0.0f, 0.0f, 959.0f, 539.0f, 0xFFFFFFFFu, quality);
    benchmark::DoNotOptimize(target.Pixels());
  }
  ReportTotalAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_StretchCopy960x540To1920x1080)->Arg(0)->Arg(1)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond);

void BM_RotatedCopy512(benchmark::State& state) {
  const YBitmap source = Picture(512, 512);
  YBitmap target(YSize{512, 512});
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YRect dest{0, 0, 511, 511};
    target.RotatedCopy(dest, source, 0.0f, 0.0f, 511.0f, 511.0f, 0.3f, 0xFFFFFFFFu);
    benchmark::DoNotOptimize(target.Pixels());
  }
  ReportTotalAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_RotatedCopy512)->Unit(benchmark::kMillisecond);

// Items are destination pixels (a quarter of the source's).
void BM_HalveFrom4096(benchmark::State& state) {
  const YBitmap source = Picture(4096, 4096);
  YBitmap target;
  for (auto _ : state) {
    target.HalveFrom(source);
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 2048 * 2048);
  state.SetBytesProcessed(state.iterations() * 4096 * 4096 * 4);
}
BENCHMARK(BM_HalveFrom4096)->Unit(benchmark::kMillisecond);

// The bandwidth floor of the halving: one copy of the source's bytes.
void BM_MemcpyOf4096Source(benchmark::State& state) {
  const std::vector<uint32_t> source(size_t{4096} * 4096, 0xFF102030u);
  std::vector<uint32_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size() * 4);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(state.iterations() * 4096 * 4096 * 4);
}
BENCHMARK(BM_MemcpyOf4096Source)->Unit(benchmark::kMillisecond);

void BM_SampleBilinear(benchmark::State& state) {
  const YBitmap source = Picture(256, 256);
  float x = 0.0f, y = 0.0f;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YColor out;
    source.SampleBilinear(&out, x, y);
    benchmark::DoNotOptimize(out);
    x += 0.37f;
    y += 0.11f;
    if (x > 255.0f) x -= 255.0f;
    if (y > 255.0f) y -= 255.0f;
  }
  ReportTotalAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SampleBilinear);

// Every other 16-pixel block of each row transparent; the bleed runs on a fresh copy each time.
void BM_BleedIntoTransparent1024(benchmark::State& state) {
  YBitmap pattern = Picture(1024, 1024);
  uint32_t* pixels = pattern.Pixels();
  for (int64_t i = 0; i < 1024 * 1024; ++i)
    if ((i / 16) % 2 == 1) pixels[i] &= 0x00FFFFFFu;
  YBitmap work;
  for (auto _ : state) {
    state.PauseTiming();
    work.CopyFrom(pattern);
    state.ResumeTiming();
    work.BleedIntoTransparent();
    benchmark::DoNotOptimize(work.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_BleedIntoTransparent1024)->Unit(benchmark::kMillisecond);

}  // namespace
