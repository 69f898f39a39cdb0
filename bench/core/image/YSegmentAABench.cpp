// The additive anti-aliased segment beside the blending anti-aliased line of the same walk: 10,000
// seeded segments of 100 pixels at random angles into one 1024 x 1024 bitmap, each operation in its
// own run on the same bitmap; the ratio of the two times is what is watched (goal: the add within
// 1.2x of the blend). Items are segments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"

namespace segment_aa_bench {

constexpr int32_t kSide = 1024;
constexpr int kSegments = 10000;
constexpr double kLength = 100.0;

std::vector<YPointF> SeededSegments() {
  std::mt19937 random(106);
  std::uniform_real_distribution<double> at(0.0, kSide);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::vector<YPointF> ends(2 * kSegments);
  for (int i = 0; i < kSegments; ++i) {
    const YPointF a{at(random), at(random)};
    const double t = angle(random);
    ends[2 * i] = a;
    ends[2 * i + 1] = {a.x + kLength * std::cos(t), a.y + kLength * std::sin(t)};
  }
  return ends;
}

YBitmap& SharedTarget() {
  static YBitmap target(YSize{kSide, kSide});
  return target;
}

void BM_AddSegmentAA(benchmark::State& state) {
  const std::vector<YPointF> ends = SeededSegments();
  YBitmap& target = SharedTarget();
  target.Fill(0xFF000000u);
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      YPointF b = ends[2 * i + 1];
      target.AddSegmentAA(ends[2 * i], b, 0x40081018u);
    }
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_AddSegmentAA);

void BM_AddSegmentAAReferenceBlendLine(benchmark::State& state) {
  const std::vector<YPointF> ends = SeededSegments();
  YBitmap& target = SharedTarget();
  target.Fill(0xFF000000u);
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      YPointF a = ends[2 * i], b = ends[2 * i + 1];
      target.DrawAntialiasedLine(a, b, 0x40081018u);
    }
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_AddSegmentAAReferenceBlendLine);

}  // namespace segment_aa_bench
