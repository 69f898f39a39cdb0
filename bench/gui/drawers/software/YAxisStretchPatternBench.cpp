// The one-axis stretched blits and the pattern blit of the software drawer, each filling a full-HD
// target: StretchBltH (StretchBltV) from a band 64 columns wide (rows high), PatBlt with a 64 x 64
// tile, and beside them BitBlt of the same area from a full-HD source, which PatBlt should stay
// close to. Modes 1 (AlphaBlend) and 12 (Copy), plus a dear and a cheap mixing mode (4 Screen, 15
// Add) for PatBlt, at global alpha 200 and 255 (BitBlt's Copy ignores the alpha; PatBlt's applies
// it, and at 255 copies whole runs).
#include <benchmark/benchmark.h>


#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

using bench_gui::FillRandom;
using bench_gui::kHeight;
using bench_gui::kPixels;
using bench_gui::kWidth;

constexpr YRect kWhole{0, 0, kWidth - 1, kHeight - 1};

void BM_StretchBltH(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{kWidth, kHeight}), band(YSize{64, 16});
  FillRandom(target, 1);
  FillRandom(band, 2);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.StretchBltH(kWhole, &band, {0, 0, 63, 15}, 200, mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_StretchBltH)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_StretchBltV(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{kWidth, kHeight}), band(YSize{16, 64});
  FillRandom(target, 3);
  FillRandom(band, 4);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.StretchBltV(kWhole, &band, {0, 0, 15, 63}, 200, mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_StretchBltV)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_PatBlt(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{kWidth, kHeight}), tile(YSize{64, 64});
  FillRandom(target, 5);
  FillRandom(tile, 6);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.PatBlt(kWhole, &tile, {0, 0, 63, 63}, static_cast<uint8_t>(state.range(1)), mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PatBlt)->ArgsProduct({{1, 4, 12, 15}, {200, 255}})->Unit(benchmark::kMillisecond);

// The yardstick for PatBlt: the same area and modes, one source pixel per target pixel.
void BM_BitBltSameArea(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{kWidth, kHeight}), source(YSize{kWidth, kHeight});
  FillRandom(target, 5);
  FillRandom(source, 6);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.BitBlt(kWhole, &source, {0, 0}, static_cast<uint8_t>(state.range(1)), mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_BitBltSameArea)->ArgsProduct({{1, 4, 12, 15}, {200, 255}})->Unit(benchmark::kMillisecond);

}  // namespace
