// The sample graph: rendering one minute of stereo 48 kHz audio into a 1000 x 200 waveform beside
// RenderWaveform alone on the same samples and bitmap size (the goal: within 1.1 times of it), and a
// repaint without a view change, which only stretches the kept picture into the graph area (beside
// that stretch alone).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/audiofile/YWaveformRenderer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YSampleGraph.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/graph/YGraphSurface.h"

namespace {

constexpr YRect kSamplePlot{0, 0, 999, 199};
constexpr int32_t kSampleBenchRate = 48000;
constexpr int32_t kSampleBenchFrames = kSampleBenchRate * 60;

// A graph editor of a fixed plot and the whole view.
class YSamplePlotSurface final : public YGraphSurface {
 public:
  YGraphView GetView() const override { return {kSamplePlot}; }
  YRect GetGraphRect() const override { return kSamplePlot; }
  YRect GetHitRect() const override { return kSamplePlot; }
  YPoint GetPosition() const override { return {0, 0}; }
  void SetReadout(const YString&, double) override {}
  YString FormatReadout(double, double) const override { return YString(); }
  void Invalidate() override {}
  int32_t ScaleLength(int32_t length) const override { return length; }
  int32_t GetGrabDistance() const override { return 4; }
  YPoint SetCursorPos(YPoint, YPoint current, bool) override { return current; }
};

const YSampleBuffer& OneMinuteStereo() {
  static YSampleBuffer sample;
  if (sample.Length() == 0) {
    sample.Setup(2, kSampleBenchRate, kSampleBenchFrames, YClearSamples::No);
    for (int32_t c = 0; c < 2; ++c) {
      float* x = sample.Channel(c);
      for (int32_t i = 0; i < kSampleBenchFrames; ++i)
        x[i] = static_cast<float>(0.7 * std::sin(0.001 * i + 1e-9 * i * double(i)) * std::sin(3e-5 * i + c));
    }
  }
  return sample;
}

// The reference: what a render costs at least (clear to transparent, then the waveform).
void BM_RenderWaveformOneMinuteStereo(benchmark::State& state) {
  const YSampleBuffer& sample = OneMinuteStereo();
  YBitmap bitmap;
  bitmap.SetSize(kSamplePlot.right + 1, kSamplePlot.bottom + 1);
  for (auto _ : state) {
    bitmap.Fill(0x00FFFFFFu);
    RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 0, sample.Length() - 1, -1.0, 1.0, 0xFFFF0000u,
                   0xFF00FF40u, 0);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSampleBenchFrames} * 2);
}
BENCHMARK(BM_RenderWaveformOneMinuteStereo)->Unit(benchmark::kMillisecond);

void BM_SampleGraphRenderOneMinuteStereo(benchmark::State& state) {
  YSampleGraph graph;
  graph.Sample = const_cast<YSampleBuffer*>(&OneMinuteStereo());
  YSamplePlotSurface surface;
  YBitmap target;
  target.SetSize(kSamplePlot.right + 1, kSamplePlot.bottom + 1);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    graph.Invalidate();
    graph.Render(surface, drawer);
    benchmark::DoNotOptimize(graph.GetImage().Pixels());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kSampleBenchFrames} * 2);
}
BENCHMARK(BM_SampleGraphRenderOneMinuteStereo)->Unit(benchmark::kMillisecond);

// The repaint's reference: the stretch of a picture of the plot's size into the target, alone.
void BM_StretchPlotPicture(benchmark::State& state) {
  YBitmap picture;
  picture.SetSize(kSamplePlot.right + 1, kSamplePlot.bottom + 1);
  picture.Fill(0x80FF0000u);
  YBitmap target;
  target.SetSize(kSamplePlot.right + 1, kSamplePlot.bottom + 1);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.StretchBlt(kSamplePlot, &picture, {0, 0, kSamplePlot.right, kSamplePlot.bottom}, 191, kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_StretchPlotPicture)->Unit(benchmark::kMicrosecond);

// A paint of an unchanged view: the kept picture stretched 1 : 1 into the target, no render.
void BM_SampleGraphRepaint(benchmark::State& state) {
  YSampleGraph graph;
  graph.Sample = const_cast<YSampleBuffer*>(&OneMinuteStereo());
  graph.DisplayFlags |= YSampleGraph::kShowLength;
  YSamplePlotSurface surface;
  YBitmap target;
  target.SetSize(kSamplePlot.right + 1, kSamplePlot.bottom + 1);
  YDrawerToYBitmap drawer(target);
  graph.Paint(surface, drawer);
  for (auto _ : state) {
    graph.Paint(surface, drawer);
    benchmark::DoNotOptimize(target.Pixels());
  }
}
BENCHMARK(BM_SampleGraphRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
