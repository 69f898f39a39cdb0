// The sample views: a 1000-pixel waveform of a 10-minute stereo sample, and a 1000-line sonogram with
// one task and with one task per hardware thread but one (compare the two for the speed-up).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <thread>

#include "gui/audiofile/YFrameAnalyzer.h"
#include "gui/audiofile/YWaveformRenderer.h"
#include "core/image/YBitmap.h"
#include "model/audiofile/YSampleBuffer.h"
#include "platform/YPlatformThread.h"

namespace {

void FillTone(YSampleBuffer& b, int32_t channels, int32_t length) {
  b.Setup(channels, 44100.0, length, YClearSamples::No);
  for (int32_t c = 0; c < channels; ++c) {
    float* x = b.Channel(c);
    for (int32_t i = 0; i < length; ++i) x[i] = static_cast<float>(0.7 * std::sin(0.001 * i + 1e-9 * i * double(i)) * std::sin(3e-5 * i + c));
  }
}

void BM_RenderWaveform10Minutes(benchmark::State& state) {
  static YSampleBuffer sample;
  if (sample.Length() == 0) FillTone(sample, 2, 44100 * 600);
  YBitmap bitmap;
  bitmap.SetSize(1000, 200);
  for (auto _ : state) {
    bitmap.Fill(0);
    RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 0, sample.Length() - 1, -1.0, 1.0, 0xFF40A0FFu,
                   0xFFFF8040u, 0);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{sample.Length()} * 2);  // samples read
}
BENCHMARK(BM_RenderWaveform10Minutes)->Unit(benchmark::kMillisecond);

// Argument: tasks (0 = one per hardware thread but one).
void BM_Sonogram1000Lines(benchmark::State& state) {
  static YSampleBuffer sample;
  if (sample.Length() == 0) FillTone(sample, 1, 44100 * 60);
  const auto tasks = static_cast<uint32_t>(state.range(0));
  YPlatformSetHardwareConcurrencyForTest(tasks == 0 ? 0 : tasks + 1);
  YFrameAnalyzer sonogram;
  YBitmap bitmap;
  bitmap.SetSize(1000, 256);
  sonogram.Render(sample, bitmap);  // makes the tasks and their transforms
  YPlatformSetHardwareConcurrencyForTest(0);
  for (auto _ : state) {
    sonogram.Render(sample, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.counters["tasks"] = sonogram.GetTaskCount();
  state.SetItemsProcessed(state.iterations() * 1000);  // lines
}
BENCHMARK(BM_Sonogram1000Lines)->Arg(1)->Arg(0)->ArgName("tasks")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
