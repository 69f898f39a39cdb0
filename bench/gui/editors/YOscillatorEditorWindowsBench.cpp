// The oscillator editor's auxiliary windows on the headless window system: the step sequencer's
// "Edit" clicked twice (built, shown, closed and destroyed: one cycle), and the harmonics generator's
// analysis change on a 10-second sample (the analysis, the transform, the commit and render, the
// log and the repaints) next to the generator's AnalyzeSample alone. GUI thread only.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/editors/YOscillatorHarmonicGenerator.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/generator/YSignalGenerator.h"
#include "gui/editors/YOscillatorBenchWorld.h"

namespace oscillator_windows_bench {

// The oscillator editor's world with a 220 Hz saw for the analysis.
class WindowsBenchWorld : public oscillator_bench::YOscillatorBenchWorld {
 public:
  WindowsBenchWorld() : YOscillatorBenchWorld(true) {}
  // Ten seconds of a 220 Hz saw at 48 kHz as the analysis sample.
  void LoadSaw() {
    constexpr int32_t kFrames = 480000;
    YSampleBuffer& sample = Generator().SourceSample;
    sample.Setup(1, 48000.0, kFrames, YClearSamples::No);
    float* data = sample.Channel(0);
    for (int32_t i = 0; i < kFrames; ++i) {
      const double phase = std::fmod(220.0 * i / 48000.0, 1.0);
      data[i] = static_cast<float>(0.8 * (2.0 * phase - 1.0));
    }
  }
};

void BM_StepSequencerToggleCycle(benchmark::State& state) {
  WindowsBenchWorld world;
  for (auto _ : state) {
    world.Editor().ToggleStepSequencerWindow();
    world.Editor().ToggleStepSequencerWindow();
    GetDeferredCallQueue().Flush();
  }
  state.SetLabel("open and close the step sequencer window");
}
BENCHMARK(BM_StepSequencerToggleCycle)->Unit(benchmark::kMillisecond);

void BM_AnalysisChange(benchmark::State& state) {
  WindowsBenchWorld world;
  world.LoadSaw();
  auto window = std::make_unique<YOscillatorHarmonicGenerator>(world.Generator(), world.Editor());
  for (auto _ : state) {
    window->OnAnalysisChange();
    GetDeferredCallQueue().Flush();
  }
  state.SetLabel("OnAnalysisChange, 10 s sample");
}
BENCHMARK(BM_AnalysisChange)->Unit(benchmark::kMillisecond);

// The reference of the ratio: the analysis the change starts with.
void BM_AnalyzeSampleAlone(benchmark::State& state) {
  WindowsBenchWorld world;
  world.LoadSaw();
  for (auto _ : state) world.Generator().AnalyzeSample();
  state.SetLabel("AnalyzeSample, 10 s sample");
}
BENCHMARK(BM_AnalyzeSampleAlone)->Unit(benchmark::kMillisecond);

}  // namespace oscillator_windows_bench
