// The vector pad's arithmetic and painting: the weights of eight points with their positions (the
// pad's call) beside the banks' blend call without them; one paint of an eight-point pad into a
// software bitmap; the permutation's encoding and decoding of twelve items.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/controls/values/YXYPad.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "model/multiparameters/YPermutation.h"
#include "model/multiparameters/YVectorWeights.h"
#include "model/parameters/YSetting.h"

namespace {

void BM_VectorWeightsWithPoints(benchmark::State& state) {
  double weights[kVectorWeightCount];
  YVectorPoint points[kVectorWeightCount];
  double x = 0.3;
  for (auto _ : state) {
    ComputeVectorWeights(8, {x, 0.6}, weights, &points, 3.0);
    benchmark::DoNotOptimize(weights);
    benchmark::DoNotOptimize(points);
    x = x > 0.9 ? 0.1 : x + 0.001;
  }
}
BENCHMARK(BM_VectorWeightsWithPoints);

void BM_VectorWeightsBankBlend(benchmark::State& state) {
  double weights[kVectorWeightCount];
  double x = 0.3;
  for (auto _ : state) {
    ComputeVectorWeights(8, {x, 0.6}, weights, nullptr, 3.0);
    benchmark::DoNotOptimize(weights);
    x = x > 0.9 ? 0.1 : x + 0.001;
  }
}
BENCHMARK(BM_VectorWeightsBankBlend);

// A pad of 256 x 256 pixels without a window: its pad rectangle is fixed.
class YBenchPad : public YXYPad {
 public:
  YBenchPad(YControl* parent, YValueSettingBase* x, YValueSettingBase* y)
      : YXYPad(parent, YString("Pad"), YString(), x, YString(), y, false, false, 4) {}
  YRect GetPadRect() override { return {4, 4, 259, 259}; }
  int32_t ScaleLength(int32_t n) override { return n; }
};

void BM_PaintPadEightPoints(benchmark::State& state) {
  YControl window(nullptr, YString("Main"));
  double xv = 0.3, yv = 0.7;
  YValueSetting x{&xv, 0.0, 1.0};
  YValueSetting y{&yv, 0.0, 1.0};
  auto* pad = new YBenchPad(&window, &x, &y);
  pad->SetVectorMode(8);
  YBitmap bitmap(YSize{264, 264});
  YDrawerToYBitmap drawer(bitmap);
  for (auto _ : state) {
    bitmap.Fill(0xFF202020);
    benchmark::DoNotOptimize(pad->PaintPad(drawer, 0xFFE0E0E0, true, true));
  }
}
BENCHMARK(BM_PaintPadEightPoints)->Unit(benchmark::kMicrosecond);

void BM_PermutationEncode12(benchmark::State& state) {
  YPermutation p;
  p.SetCount(12);
  p.SetIndex(YPermutation::kScale);
  p.Decode();
  for (auto _ : state) {
    p.Encode();
    benchmark::DoNotOptimize(p.GetIndex());
  }
}
BENCHMARK(BM_PermutationEncode12);

void BM_PermutationDecode12(benchmark::State& state) {
  YPermutation p;
  p.SetCount(12);
  uint64_t index = 0;
  for (auto _ : state) {
    p.SetIndex(index);
    p.Decode();
    benchmark::DoNotOptimize(p.GetItem(0));
    index = (index + 7919) % (YPermutation::kScale + 1);
  }
}
BENCHMARK(BM_PermutationDecode12);

}  // namespace
