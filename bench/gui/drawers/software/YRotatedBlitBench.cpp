// The knob blits of the software drawer on a 256 x 256 knob picture: the turned picture at 30 degrees
// in AlphaBlend and Copy beside the bilinear stretch of the same size (the rotated copy should stay
// within 1.3 times its time; the stretch is also run onto a slightly larger square, so that its
// samples are real blends as the turned picture's are), and the sector blit with a quarter and a whole turn (its cost is one arc
// tangent per pixel). Items are destination pixels, so the rate reads as pixels per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

constexpr int32_t kSide = 256;
constexpr int64_t kKnobPixels = int64_t{kSide} * kSide;
constexpr YRect kKnobSquare{0, 0, kSide - 1, kSide - 1};

// A knob: an opaque disc with a soft edge on a transparent square, colours varying pixel by pixel.
YBitmap Knob() {
  YBitmap knob(YSize{kSide, kSide});
  const double middle = (kSide - 1) / 2.0;
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      const double dx = x - middle, dy = y - middle;
      const double edge = middle - 2.0 - std::sqrt(dx * dx + dy * dy);
      const auto alpha = static_cast<uint32_t>(edge >= 1.0 ? 255.0 : edge <= 0.0 ? 0.0 : edge * 255.0);
      knob.Pixels()[y * kSide + x] = (alpha << 24) | (static_cast<uint32_t>(x * 2654435761u + y) & 0xFFFFFFu);
    }
  }
  return knob;
}

// Arguments: the draw mode and the angle in degrees. At 0 degrees every position is a whole number,
// so the sampler skips its blends just as it does in the same-size stretch: that pair shows the cost
// of the turn itself.
void BM_RotatedBlt256(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const auto angle = static_cast<float>(static_cast<double>(state.range(1)) * std::numbers::pi / 180.0);
  const YBitmap knob = Knob();
  YBitmap target(YSize{kSide, kSide});
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.RotatedBlt(kKnobSquare, &knob, kKnobSquare, angle, 255, mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kKnobPixels);
}
BENCHMARK(BM_RotatedBlt256)
    ->Args({kDrawAlphaBlend, 30})
    ->Args({kDrawCopy, 30})
    ->Args({kDrawCopy, 0})
    ->ArgNames({"mode", "degrees"})
    ->Unit(benchmark::kMicrosecond);

// The reference: the bilinear stretch's Copy instance over the same pixels (the drawer's own
// StretchBlt is not in this build yet).
// The knob's square stretched onto itself from source corners (inset, inset) to (side - 1 - inset):
// inset 0 lands every position on a pixel, the fractional one between pixels.
void StretchKnobSquare(benchmark::State& state, float inset) {
  const YBitmap knob = Knob();
  YBitmap target(YSize{kSide, kSide});
  for (auto _ : state) {
    YRect dest = kKnobSquare;
    target.StretchCopy(dest, knob, inset, inset, kSide - 1.0f - inset, kSide - 1.0f - inset, 0xFFFFFFFFu,
                       YBitmap::kQualityBilinear);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kKnobPixels);
}

void BM_StretchCopy256(benchmark::State& state) { StretchKnobSquare(state, 0.0f); }
BENCHMARK(BM_StretchCopy256)->Unit(benchmark::kMicrosecond);

// The same pixel count from the knob's middle: every position falls between pixels.
void BM_StretchCopy256Fractional(benchmark::State& state) { StretchKnobSquare(state, 12.3f); }
BENCHMARK(BM_StretchCopy256Fractional)->Unit(benchmark::kMicrosecond);

// Argument: 1 for a quarter sector, 4 for the whole turn.
void BM_StretchBltArc256(benchmark::State& state) {
  const double quarters = static_cast<double>(state.range(0));
  const YBitmap knob = Knob();
  YBitmap target(YSize{kSide, kSide});
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.StretchBltArc(kKnobSquare, &knob, kKnobSquare, 0.0, quarters * std::numbers::pi / 2, 255, kDrawAlphaBlend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kKnobPixels);
}
BENCHMARK(BM_StretchBltArc256)->Arg(1)->Arg(4)->ArgName("quarters")->Unit(benchmark::kMicrosecond);

}  // namespace
