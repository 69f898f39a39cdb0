// Block copy and rectangle fill of the bitmaps next to plain memcpy / memset of the same rows (the
// bandwidth they should reach on large rectangles), and the colour adjustment of a 1024 x 1024
// image. Items are pixels: the rate reads as pixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/YCoreBenchSupport.h"
#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"

namespace {

using bench_core::Picture;

// The target keeps this size for every block, so a 64-pixel block still steps through rows 1920
// pixels apart.
constexpr int32_t kTargetWidth = 1920;
constexpr int32_t kTargetHeight = 1080;

// Argument: the side of the copied block (1920 x 1080 when 0).
YSize BlockSize(const benchmark::State& state) {
  // Zero stands for the whole target, so BlockSize gives 1920 x 1080 for Arg(0) and 64 x 64 for
  // Arg(64). A larger side than 1080 would run past the vectors of the memcpy and memset loops.
  const auto side = static_cast<int32_t>(state.range(0));
  return side == 0 ? YSize{kTargetWidth, kTargetHeight} : YSize{side, side};
}

void BM_CopyPixels(benchmark::State& state) {
  const YSize block = BlockSize(state);
  YBitmap target(YSize{kTargetWidth, kTargetHeight});
  const YBitmap source = Picture(block.width, block.height);
  for (auto _ : state) {
    // Right and bottom are inclusive, hence the minus one: side 64 gives 0..63. The rectangle is
    // rebuilt in each pass, so nothing the call may do to it carries over.
    YRect dest{0, 0, block.width - 1, block.height - 1};
    target.CopyPixels(dest, source, YPoint{0, 0});
    benchmark::DoNotOptimize(target.Pixels());
  }
  // The count is 64-bit throughout; a full-size pass adds 2,073,600 items and a 64-pixel one
  // 4,096.
  state.SetItemsProcessed(state.iterations() * int64_t{block.width} * block.height);
}
BENCHMARK(BM_CopyPixels)->Arg(0)->Arg(64)->ArgName("side");

void BM_MemcpyRows(benchmark::State& state) {
  const YSize block = BlockSize(state);
  std::vector<uint32_t> target(size_t{kTargetWidth} * kTargetHeight);
  std::vector<uint32_t> source(size_t(block.width) * size_t(block.height), 0xFF102030u);
  for (auto _ : state) {
    for (int32_t y = 0; y < block.height; ++y) {
      // The two strides differ: the source is packed at the block's width, the target is not. For
      // side 64, row 1 is read from pixel 64 and written at pixel 1920.
      std::memcpy(target.data() + size_t(y) * kTargetWidth, source.data() + size_t(y) * size_t(block.width),
                  size_t(block.width) * 4);
    }
    benchmark::DoNotOptimize(target.data());
    // Makes the compiler treat the written memory as observed, so the row copies can't be dropped
    // as dead stores.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{block.width} * block.height);
}
BENCHMARK(BM_MemcpyRows)->Arg(0)->Arg(64)->ArgName("side");

void BM_FillRect(benchmark::State& state) {
  const YSize block = BlockSize(state);
  YBitmap target(YSize{kTargetWidth, kTargetHeight});
  for (auto _ : state) {
    YRect rect{0, 0, block.width - 1, block.height - 1};
    target.FillRect(rect, 0xFF405060u);
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{block.width} * block.height);
}
BENCHMARK(BM_FillRect)->Arg(0)->Arg(64)->ArgName("side");

void BM_MemsetRows(benchmark::State& state) {
  const YSize block = BlockSize(state);
  std::vector<uint32_t> target(size_t{kTargetWidth} * kTargetHeight);
  for (auto _ : state) {
    // memset repeats one byte, so each pixel becomes 0x40404040 rather than the colour of
    // BM_FillRect; the number of bytes written per row is what has to match.
    for (int32_t y = 0; y < block.height; ++y) std::memset(target.data() + size_t(y) * kTargetWidth, 0x40, size_t(block.width) * 4);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{block.width} * block.height);
}
BENCHMARK(BM_MemsetRows)->Arg(0)->Arg(64)->ArgName("side");

void BM_ApplyColorAdjustment(benchmark::State& state) {
  const YBitmap picture = Picture(1024, 1024);
  YColorAdjustment adjustment;
  adjustment.ColorizeEnable = true;
  adjustment.Colorize = 0xC04080C0u;
  adjustment.ColorizeBrightness = true;
  adjustment.ColorizeAlgorithm = kColorizeLinearBrightness;
  adjustment.AdjustBrightness = 0.1;
  adjustment.AdjustContrast = 1.2;
  adjustment.AdjustSaturation = -0.2;
  adjustment.AdjustHue = 0.3;
  YBitmap bitmap;
  for (auto _ : state) {
    // The adjustment changes the bitmap in place, so each pass needs the original picture again or
    // the effects would pile up. The reload is kept out of the measured time.
    state.PauseTiming();
    bitmap.Assign(picture);
    state.ResumeTiming();
    bitmap.ApplyColorAdjustment(adjustment);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_ApplyColorAdjustment)->Unit(benchmark::kMillisecond);

void BM_AdjustBrightnessContrast(benchmark::State& state) {
  // Not reloaded between passes: each one works on the result of the one before.
  YBitmap bitmap = Picture(1024, 1024);
  for (auto _ : state) {
    // Contrast and its inverse alternate, so the picture stays varied.
    bitmap.AdjustBrightnessContrast(1.2, 0.05);
    bitmap.AdjustBrightnessContrast(0.8, -0.05);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  // The factor 2 counts both calls of a pass.
  state.SetItemsProcessed(state.iterations() * 2 * 1024 * 1024);
}
BENCHMARK(BM_AdjustBrightnessContrast)->Unit(benchmark::kMillisecond);

}  // namespace
