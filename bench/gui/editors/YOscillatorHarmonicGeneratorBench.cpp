// The harmonics generator window on the headless window system: building and destroying it for an
// oscillator editor (three panels, eleven knobs and a switch, two graph editors, the preset bar),
// and one knob change through Apply (the transform, the commit and the render a generator without
// an owner gets, the log and the repaints) next to TransformHarmonics alone, which every change
// includes. GUI thread only.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/editors/YOscillatorHarmonicGenerator.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/generator/YSignalGenerator.h"
#include "gui/editors/YOscillatorBenchWorld.h"

namespace harmonic_generator_bench {

// The oscillator editor on the harmonics page, owner of the generator window.
class HarmonicBenchWorld : public oscillator_bench::YOscillatorBenchWorld {
 public:
  HarmonicBenchWorld() : YOscillatorBenchWorld(true, [](YSignalGenerator& g) { g.Mode = YGeneratorMode::Harmonics; }) {}
  std::unique_ptr<YOscillatorHarmonicGenerator> Make() {
    return std::make_unique<YOscillatorHarmonicGenerator>(Generator(), Editor());
  }
};

void BM_HarmonicGeneratorBuild(benchmark::State& state) {
  HarmonicBenchWorld world;
  for (auto _ : state) benchmark::DoNotOptimize(world.Make());
  state.SetLabel("build and destroy, no analysis sample");
}
BENCHMARK(BM_HarmonicGeneratorBuild)->Unit(benchmark::kMillisecond);

void BM_HarmonicGeneratorKnobApply(benchmark::State& state) {
  HarmonicBenchWorld world;
  const auto window = world.Make();
  YKnob* knob = window->GetKnob(YGeneratorSetting::Fullness);
  double position = 0.25;
  for (auto _ : state) {
    position = position < 0.5 ? 0.75 : 0.25;
    knob->GetValueObject()->SetNormalized(position);
    ExecuteOnChange(*knob);
    benchmark::DoNotOptimize(world.Generator().Wavetable[0]);
  }
  GetDeferredCallQueue().Flush();
  state.SetLabel("one knob change: Apply with commit and render");
}
BENCHMARK(BM_HarmonicGeneratorKnobApply)->Unit(benchmark::kMicrosecond);

void BM_HarmonicGeneratorTransformReference(benchmark::State& state) {
  HarmonicBenchWorld world;
  YSignalGenerator& generator = world.Generator();
  double fullness = 0.25;
  for (auto _ : state) {
    fullness = fullness < 0.5 ? 0.75 : 0.25;
    generator.EditHarmonics.Fullness = fullness;
    generator.TransformHarmonics(generator.EditHarmonics);
    benchmark::DoNotOptimize(generator.EditHarmonics.Magnitudes[0]);
  }
  state.SetLabel("reference: TransformHarmonics alone");
}
BENCHMARK(BM_HarmonicGeneratorTransformReference)->Unit(benchmark::kMicrosecond);

}  // namespace harmonic_generator_bench
