// The stretched blit into a full-HD target, enlarging from 960 x 540 and reducing from 3840 x 2160,
// beside a plain bilinear stretch (a float position per pixel, four reads, integer interpolation) as
// the yardstick; nearest and bicubic sampling of the same loop for comparison. Figures are
// destination megapixels per second; "allocations" is per iteration and must stay 0.
//
// Then a 256 x 256 picture enlarged to 1024 x 768: the nearest copy, which must take no longer than
// the bilinear copy of the same call and at most 1.5 times a plain 16.16 fixed-point loop written
// here (one step per pixel, no clamping, no clipping), and both copies' AlphaBlend forms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "YBenchAllocations.h"
#include "core/image/YBitmap.h"
#include "gui/drawers/software/YBitmapStretchBlit.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

using bench_gui::FillRandom;
using bench_gui::kHeight;
using bench_gui::kPixels;
using bench_gui::kWidth;

// range 0: enlarging from half size, 1: reducing from twice the size.
YSize SourceSize(int64_t which) { return which == 0 ? YSize{960, 540} : YSize{3840, 2160}; }

// The rate, and the allocations of one more call made after the timed loop (the benchmark's own loop
// bookkeeping allocates, so the count is taken around the call alone).
template <typename Call>
void Report(benchmark::State& state, Call&& call) {
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
  const int64_t before = BenchAllocationCount();
  call();
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
}

// Args: mode, source size.
void BM_StretchBlt(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const YSize size = SourceSize(state.range(1));
  YBitmap target(YSize{kWidth, kHeight}), source(size);
  FillRandom(target, 1);
  FillRandom(source, 2);
  YDrawerToYBitmap drawer(target);
  auto call = [&] {
    drawer.StretchBlt({0, 0, kWidth - 1, kHeight - 1}, &source, {0, 0, size.width - 1, size.height - 1}, 200, mode);
  };
  for (auto _ : state) {
    call();
    benchmark::ClobberMemory();
  }
  Report(state, call);
}
BENCHMARK(BM_StretchBlt)->ArgsProduct({{kDrawCopy, kDrawAlphaBlend}, {0, 1}})->Unit(benchmark::kMillisecond);

// Args: sampling, source size; the AlphaBlend loop.
void BM_PaintStretchedSampling(benchmark::State& state) {
  const auto sampling = static_cast<int32_t>(state.range(0));
  const YSize size = SourceSize(state.range(1));
  YBitmap target(YSize{kWidth, kHeight}), source(size);
  FillRandom(target, 3);
  FillRandom(source, 4);
  auto call = [&] {
    YRect dest{0, 0, kWidth - 1, kHeight - 1};
    PaintStretched<kDrawAlphaBlend>(target, dest, source, 0.0f, 0.0f, static_cast<float>(size.width - 1),
                                    static_cast<float>(size.height - 1), 0xC8FFFFFFu, sampling);
  };
  for (auto _ : state) {
    call();
    benchmark::ClobberMemory();
  }
  Report(state, call);
}
BENCHMARK(BM_PaintStretchedSampling)
    ->ArgsProduct({{YBitmap::kQualityNearest, YBitmap::kQualityBicubic}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The yardstick: a straightforward bilinear copy with its own mapping and no clipping.
void BM_PlainBilinearReference(benchmark::State& state) {
  const YSize size = SourceSize(state.range(0));
  YBitmap target(YSize{kWidth, kHeight}), source(size);
  FillRandom(source, 5);
  const float kx = static_cast<float>(size.width - 1) / (kWidth - 1);
  const float ky = static_cast<float>(size.height - 1) / (kHeight - 1);
  const uint32_t* const s = source.Pixels();
  uint32_t* const d = target.Pixels();
  auto call = [&] {
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const float u = static_cast<float>(x) * kx, v = static_cast<float>(y) * ky;
        const int32_t i = std::min(static_cast<int32_t>(u), size.width - 2);
        const int32_t j = std::min(static_cast<int32_t>(v), size.height - 2);
        const uint32_t fx = static_cast<uint32_t>((u - static_cast<float>(i)) * 255.0f + 0.5f);
        const uint32_t fy = static_cast<uint32_t>((v - static_cast<float>(j)) * 255.0f + 0.5f);
        const uint32_t* p = s + int64_t{j} * size.width + i;
        const uint32_t a = p[0], b = p[1], c = p[size.width], e = p[size.width + 1];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const uint32_t top = (((a >> shift) & 255) * (255 - fx) + ((b >> shift) & 255) * fx) >> 8;
          const uint32_t bottom = (((c >> shift) & 255) * (255 - fx) + ((e >> shift) & 255) * fx) >> 8;
          out |= ((top * (255 - fy) + bottom * fy) >> 8) << shift;
        }
        d[int64_t{y} * kWidth + x] = out;
      }
    }
  };
  for (auto _ : state) {
    call();
    benchmark::ClobberMemory();
  }
  Report(state, call);
}
BENCHMARK(BM_PlainBilinearReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr YSize kSmallSource{256, 256};
constexpr YSize kLargeTarget{1024, 768};
constexpr int64_t kLargeTargetPixels = int64_t{kLargeTarget.width} * kLargeTarget.height;

void ReportLarge(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLargeTargetPixels / 1e6,
                                              benchmark::Counter::kIsRate);
}

// Args: sampling, mode (kDrawCopy or kDrawAlphaBlend).
void BM_Stretch256To1024x768(benchmark::State& state) {
  const auto sampling = static_cast<int32_t>(state.range(0));
  const auto mode = static_cast<YDrawMode>(state.range(1));
  YBitmap target(kLargeTarget), source(kSmallSource);
  FillRandom(target, 6);
  FillRandom(source, 7);
  const float right = static_cast<float>(kSmallSource.width - 1), bottom = static_cast<float>(kSmallSource.height - 1);
  for (auto _ : state) {
    YRect dest{0, 0, kLargeTarget.width - 1, kLargeTarget.height - 1};
    PaintStretchedInMode(mode, target, dest, source, 0.0f, 0.0f, right, bottom, 0xFFFFFFFFu, sampling);
    benchmark::ClobberMemory();
  }
  ReportLarge(state);
}
BENCHMARK(BM_Stretch256To1024x768)
    ->ArgsProduct({{YBitmap::kQualityNearest, YBitmap::kQualityBilinear}, {kDrawCopy, kDrawAlphaBlend}})
    ->ArgNames({"sampling", "mode"})
    ->Unit(benchmark::kMicrosecond);

// The yardstick of the nearest copy: 16.16 positions stepped per pixel and per row, the pixel at the
// truncated position copied.
void BM_PlainNearestReference256To1024x768(benchmark::State& state) {
  YBitmap target(kLargeTarget), source(kSmallSource);
  FillRandom(source, 8);
  const uint32_t stepX = (static_cast<uint32_t>(kSmallSource.width) << 16) / kLargeTarget.width;
  const uint32_t stepY = (static_cast<uint32_t>(kSmallSource.height) << 16) / kLargeTarget.height;
  const uint32_t* const s = source.Pixels();
  uint32_t* const d = target.Pixels();
  for (auto _ : state) {
    uint32_t v = 0;
    for (int32_t y = 0; y < kLargeTarget.height; ++y, v += stepY) {
      const uint32_t* row = s + int64_t{v >> 16} * kSmallSource.width;
      uint32_t* out = d + int64_t{y} * kLargeTarget.width;
      uint32_t u = 0;
      for (int32_t x = 0; x < kLargeTarget.width; ++x, u += stepX) out[x] = row[u >> 16];
    }
    benchmark::ClobberMemory();
  }
  ReportLarge(state);
}
BENCHMARK(BM_PlainNearestReference256To1024x768)->Unit(benchmark::kMicrosecond);

}  // namespace
