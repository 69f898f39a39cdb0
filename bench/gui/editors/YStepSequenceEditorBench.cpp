// The step sequence editor on the headless window system: building and destroying it bound to a
// signal generator (the 37 type icons and their buttons included) next to the same window without
// a generator and the 37 icons painted alone; and "Random values" over 32 steps next to Apply
// alone, whose generator commit and render both include. GUI thread only.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/image/YBitmap.h"
#include "core/system/YRandom.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/editors/YStepSequenceEditor.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/generator/YSignalGenerator.h"

namespace {

// The base style: its own metrics and fall-back fonts, no pictures.
class StepEditorBenchStyle final : public YStyle {};

// World for the step editor benchmarks: the headless window system, a module with a style, a
// generator, and a plain count and value array for the editor without one. Members are destroyed
// in reverse order, so module_ goes before system_, system_ before the back end it was built on,
// and style_ last. Editors from Make() point into this object, so each must be destroyed before
// it; the benchmarks keep to this by declaring the world first.
class StepEditorBenchWorld {
 public:
  // The window system and the style are in place before Make() can create a control under the
  // module's root. The step count of 32 matches count_, so the bound and the plain editor show the
  // same number of steps.
  StepEditorBenchWorld() {
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
    generator_->StepItemCount = 32;
  }
  // Runs after the editors are gone but before any member is destroyed, so deferred calls are
  // flushed while the module and generator still exist. The style is then detached, because the
  // module was handed a bare pointer to style_.
  ~StepEditorBenchWorld() {
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
  }
  std::unique_ptr<YStepSequenceEditor> Make(bool withGenerator) {
    if (!withGenerator) {
      return std::make_unique<YStepSequenceEditor>(&module_.GetRootControl(), YString("EnvelopeStepSequencerEditor"),
                                                   YString("Step sequencer"), &count_, values_, nullptr, nullptr);
    }
    return std::make_unique<YStepSequenceEditor>(&module_.GetRootControl(), YString("SignalGenerator_StepSequencer"),
                                                 YString("Step sequencer"), &generator_->StepItemCount,
                                                 generator_->EditSettings.StepValues, generator_.get(), nullptr);
  }

 private:
  StepEditorBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
  std::unique_ptr<YSignalGenerator> generator_ = std::make_unique<YSignalGenerator>();
  // Must not exceed the length of values_: the plain editor receives only two pointers and no
  // array size.
  int32_t count_ = 32;
  double values_[32] = {};
};

void BM_StepSequenceEditorBuildWithGenerator(benchmark::State& state) {
  StepEditorBenchWorld world;
  // The returned pointer is a temporary that dies at the end of the statement, so each iteration
  // times the destructor too.
  for (auto _ : state) benchmark::DoNotOptimize(world.Make(true));
  state.SetLabel("build and destroy, 37 icons and type buttons");
}
BENCHMARK(BM_StepSequenceEditorBuildWithGenerator)->Unit(benchmark::kMillisecond);

void BM_StepSequenceEditorBuildPlain(benchmark::State& state) {
  StepEditorBenchWorld world;
  for (auto _ : state) benchmark::DoNotOptimize(world.Make(false));
  state.SetLabel("reference: no generator, no types");
}
BENCHMARK(BM_StepSequenceEditorBuildPlain)->Unit(benchmark::kMillisecond);

void BM_StepSequenceEditorTypeIcons(benchmark::State& state) {
  // One bitmap serves all types and iterations, which keeps its construction and destruction out
  // of the timing.
  YBitmap icon;
  for (auto _ : state) {
    for (int32_t type = 0; type < YStepSequenceEditor::kTypeCount; ++type) {
      YStepSequenceEditor::PaintTypeIcon(icon, type, 0xFF204060);
      benchmark::DoNotOptimize(icon.Pixels());
    }
  }
  state.SetLabel("the 37 icons alone");
}
BENCHMARK(BM_StepSequenceEditorTypeIcons)->Unit(benchmark::kMillisecond);

void BM_StepSequenceEditorRandomValues(benchmark::State& state) {
  StepEditorBenchWorld world;
  const auto editor = world.Make(true);
  // A fixed seed makes the numbers drawn through YRandom repeat from run to run. It is set after
  // the editor is built, so building cannot shift the sequence.
  YRandom::Seed(1);
  for (auto _ : state) editor->OnRandomValues();
  state.SetLabel("32 steps, then Apply");
}
BENCHMARK(BM_StepSequenceEditorRandomValues)->Unit(benchmark::kMicrosecond);

void BM_StepSequenceEditorApply(benchmark::State& state) {
  StepEditorBenchWorld world;
  const auto editor = world.Make(true);
  for (auto _ : state) editor->Apply();
  state.SetLabel("reference: commit, render, 64 step events");
}
BENCHMARK(BM_StepSequenceEditorApply)->Unit(benchmark::kMicrosecond);

}  // namespace
