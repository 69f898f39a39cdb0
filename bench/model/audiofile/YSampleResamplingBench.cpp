// Sample resampling and rendering: the sinc resampler (a 10-second stereo sample shortened by 3/4)
// and RenderSampleSegment (stereo, a fractional step, with and without placement), in samples per
// second; and AnalyzeSample of a one-second note.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "model/audiofile/YSampleBuffer.h"
#include "model/audiofile/YSampleResampling.h"
#include "model/generator/YSignalGenerator.h"

namespace {

// Times sinc resampling, segment rendering and note analysis on synthetic tones prepared outside
// the measured work. FillTone supplies the first two with two summed sines, whose first component
// is shifted by one radian per channel so that the channels differ. It skips clearing because it
// writes every sample itself, and the sum stays within 0.7 of zero. The analysis benchmark fills
// its generator directly.
void FillTone(YSampleBuffer& b, int32_t channels, int32_t length) {
  b.Setup(channels, 48000.0, length, YClearSamples::No);
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < length; ++i) {
      b.Channel(c)[i] = static_cast<float>(0.5 * std::sin(0.0577 * i + c) + 0.2 * std::sin(0.31 * i));
    }
  }
}

void BM_ResampleSinc(benchmark::State& state) {
  constexpr int32_t kLength = 480000;
  YSampleBuffer source;
  FillTone(source, 2, kLength);
  for (auto _ : state) {
    // Resampling changes the buffer in place, so every pass needs a fresh full-length one; the
    // pause keeps allocation and filling out of the time.
    state.PauseTiming();
    YSampleBuffer b;
    FillTone(b, 2, kLength);
    state.ResumeTiming();
    // The target is 480000 * 3 / 4 = 360000 frames, which gives 720000 output samples per pass
    // over both channels.
    ResampleSampleBuffer(b, kLength * 3 / 4, YResampleFilter::Sinc, YResampleGain::Keep);
    benchmark::DoNotOptimize(b.Channel(0));
  }
  // Output samples (both channels) per second.
  state.SetItemsProcessed(state.iterations() * 2 * (kLength * 3 / 4));
}
BENCHMARK(BM_ResampleSinc)->Unit(benchmark::kMillisecond);

void BM_RenderSampleSegment(benchmark::State& state) {
  YSampleBuffer source;
  FillTone(source, 2, 200000);
  YSampleBuffer voice;
  // Cleared first because rendering in Add mode builds on what the buffer already holds.
  voice.Setup(2, 48000.0, 4096, YClearSamples::Yes);
  const float pan = state.range(0) != 0 ? 0.3f : 0.0f;
  double position = 0.0;
  for (auto _ : state) {
    position = RenderSampleSegment(voice, 0, 4096, source, position, 1.37, 0.8f, pan, 1.0f, nullptr, YRenderMix::Add);
    // One call covers 4096 * 1.37, or about 5612 source samples. Starting from at most 190000 it
    // ends near 195612, still inside the 200000 available.
    if (position > 190000.0) position = 0.0;
    benchmark::DoNotOptimize(voice.Channel(1));
  }
  state.SetItemsProcessed(state.iterations() * 4096);  // stereo output frames
}
BENCHMARK(BM_RenderSampleSegment)->Arg(0)->Arg(1)->ArgName("pan");

void BM_AnalyzeSample(benchmark::State& state) {
  YSignalGenerator generator;
  generator.SamplePosition = 0.0;
  generator.SampleAveraging = 4.0;
  generator.SourceSample.Setup(1, 48000.0, 48000, YClearSamples::No);
  for (int32_t i = 0; i < 48000; ++i) {
    const double x = 2.0 * 3.141592653589793 * 220.0 * i / 48000.0;
    generator.SourceSample.Channel(0)[i] = static_cast<float>(0.6 * std::sin(x) + 0.2 * std::sin(3.0 * x));
  }
  for (auto _ : state) {
    generator.AnalyzeSample();
    benchmark::DoNotOptimize(generator.SampleMagnitudes[0]);
  }
  // Checked once after the loop, so a run that produced no analysis is reported as an error
  // instead of a misleading time.
  if (generator.SampleAvailable == 0) state.SkipWithError("the note was not analysed");
}
BENCHMARK(BM_AnalyzeSample)->Unit(benchmark::kMillisecond);

}  // namespace
