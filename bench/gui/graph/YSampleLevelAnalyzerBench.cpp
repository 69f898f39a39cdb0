// The audio-level analyzer over a 60-second stereo sample at 48 kHz with Detail 1 ms and the marks
// around the whole sample (60000 points written into the envelope each run), beside one
// largest-magnitude pass over the same samples of the first channel (the reference of the ratio);
// BM_SampleLevelMeasure is the measurement alone, the points not written into an envelope.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/threads/YLock.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/controls/base/YControl.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YSampleLevelAnalyzer.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/envelope/YEnvelope.h"

namespace sample_level_analyzer_bench {

constexpr double kRate = 48000.0;
constexpr int32_t kFrames = 60 * 48000;

void FillSample(YSampleBuffer& sample) {
  sample.Setup(2, kRate, kFrames, YClearSamples::No);
  for (int32_t c = 0; c < 2; ++c) {
    float* data = sample.Channel(c);
    for (int32_t i = 0; i < kFrames; ++i)
      data[i] = static_cast<float>(std::sin(i * (0.01 + 0.003 * c)) * (0.5 + 0.5 * std::sin(i * 1e-5)));
  }
}

struct YSetup {
  YSetup() {
    graph.GetEnvelope()->OwnerLock = &lock;
    analyzer = std::make_unique<YSampleLevelAnalyzer>(owner, graph);
    FillSample(analyzer->GetSample());
    analyzer->GetDetailSetting().SetValue(0.001);
    analyzer->GetEndMark().MoveTo(60.0);
  }
  YControl owner{nullptr, YString("Graph")};
  YReadMostlyLock lock;
  YEnvelopeGraph graph;
  std::unique_ptr<YSampleLevelAnalyzer> analyzer;
};

void BM_SampleLevelAnalyse(benchmark::State& state) {
  YSetup setup;
  for (auto _ : state) {
    setup.analyzer->Analyse();
    benchmark::DoNotOptimize(setup.graph.GetEnvelope()->Stamp);
  }
  if (setup.graph.GetEnvelope()->GetPointCount() != 60000) state.SkipWithError("not one point per millisecond");
}
BENCHMARK(BM_SampleLevelAnalyse)->Unit(benchmark::kMillisecond);

// The measurement alone, without the envelope's points: what of the analysis is the kernel calls.
void BM_SampleLevelMeasure(benchmark::State& state) {
  YSampleBuffer sample;
  FillSample(sample);
  for (auto _ : state)
    benchmark::DoNotOptimize(YSampleLevelAnalyzer::MeasureLevels(sample, 0.0, 60.0, 0.001, 0.0, 1.0, 0.0, 1.0));
}
BENCHMARK(BM_SampleLevelMeasure)->Unit(benchmark::kMillisecond);

void BM_SampleLevelMaximumAbsoluteReference(benchmark::State& state) {
  YSampleBuffer sample;
  FillSample(sample);
  for (auto _ : state) benchmark::DoNotOptimize(YSignalKit::MaximumAbsolute(sample.Channel(0), kFrames));
}
BENCHMARK(BM_SampleLevelMaximumAbsoluteReference)->Unit(benchmark::kMillisecond);

}  // namespace sample_level_analyzer_bench
