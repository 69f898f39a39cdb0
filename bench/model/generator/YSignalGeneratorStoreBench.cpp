// The generator's settings store, paid once per modulator whenever a state or preset is saved or
// loaded: saving and loading a Normal-mode generator with every section in use, a Harmonics-mode
// generator with 256 harmonics, and an envelope with its tremolo generator. A load includes the
// render it ends with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/settings/YXMLItem.h"
#include "model/YModelBenchSupport.h"
#include "model/parameters/YSetting.h"
#include "model/envelope/YADSR.h"
#include "model/generator/YSignalGenerator.h"

namespace {

// Writes the settings straight into the edit copy and calls neither CommitSettings nor Update, so
// whatever rendering a benchmark includes comes from Store itself.
std::unique_ptr<YSignalGenerator> EditedNormal() {
  auto g = std::make_unique<YSignalGenerator>();
  g->EditSettings.Shape = 7.5;
  g->EditSettings.Smoothness = 0.25;
  g->EditSettings.EnvelopeDepth = 0.5;
  g->CustomShape.AddPoint(0.5, 0.25);
  g->CustomShape.Changed();
  g->StepItemCount = 16;
  // Gives all sixteen steps a different value and type: the values rise in sixteenths from 0 to
  // 0.9375 (step 4 holds 0.25), and the types run from 0 to 15.
  for (int32_t k = 0; k < 16; ++k) {
    g->EditSettings.StepValues[k] = 0.0625 * k;
    g->StepTypes[k] = k;
  }
  g->EditSettings.Phase = 0.25;
  g->EditSettings.PostEnable = 1;
  for (double& amount : g->EditSettings.HarmonicAmount) amount = 0.25;
  g->TransformEnable = 1;
  g->Transform.AddPoint(0.5, 0.75);
  g->Transform.Changed();
  return g;
}

std::unique_ptr<YSignalGenerator> EditedHarmonics() {
  auto g = std::make_unique<YSignalGenerator>();
  g->Mode = YGeneratorMode::Harmonics;
  g->HarmonicCount = 256;
  g->SampleAvailable = 1;
  // Magnitudes fall as 1/(k+1), from 1 at k = 0 to 1/256 at k = 255, and phases rise to 0.255, so
  // both arrays hold 256 different numbers; the sample magnitudes are all 0.5.
  for (int32_t k = 0; k < 256; ++k) {
    g->EditHarmonics.Magnitudes[k] = 1.0f / static_cast<float>(k + 1);
    g->EditHarmonics.Phases[k] = 0.001f * static_cast<float>(k);
    g->SampleMagnitudes[k] = 0.5f;
  }
  return g;
}

void RunSave(benchmark::State& state, YSignalGenerator& generator) {
  for (auto _ : state) {
    // A new root for each pass keeps the items of earlier saves from piling up; building and
    // destroying the tree is therefore part of the measured time.
    YXMLItem root(YString("G"));
    generator.Store(YStoreContext{YStoreContext::kSaving, &root});
    benchmark::DoNotOptimize(root.GetSubitemCount());
  }
}

// Saves once before the timed loop, then loads that same tree again and again into a second
// generator. The target is reused, so from the second pass on a load overwrites values that an
// earlier load put there.
void RunLoad(benchmark::State& state, YSignalGenerator& generator) {
  YXMLItem root(YString("G"));
  generator.Store(YStoreContext{YStoreContext::kSaving, &root});
  auto target = std::make_unique<YSignalGenerator>();
  for (auto _ : state) {
    // Flags without kSaving make Store read from the tree instead of writing to it.
    target->Store(YStoreContext{0, &root});
    benchmark::DoNotOptimize(target->Wavetable[100]);
  }
}

void BM_GeneratorStore_SaveNormal(benchmark::State& state) {
  bench_model::SystemRunning system;
  // The temporary generator lives until the end of this full expression, so the reference stays
  // valid throughout RunSave.
  RunSave(state, *EditedNormal());
}
BENCHMARK(BM_GeneratorStore_SaveNormal)->Unit(benchmark::kMicrosecond);

void BM_GeneratorStore_LoadNormal(benchmark::State& state) {
  bench_model::SystemRunning system;
  RunLoad(state, *EditedNormal());
}
BENCHMARK(BM_GeneratorStore_LoadNormal)->Unit(benchmark::kMicrosecond);

void BM_GeneratorStore_SaveHarmonics(benchmark::State& state) {
  bench_model::SystemRunning system;
  RunSave(state, *EditedHarmonics());
}
BENCHMARK(BM_GeneratorStore_SaveHarmonics)->Unit(benchmark::kMicrosecond);

void BM_GeneratorStore_LoadHarmonics(benchmark::State& state) {
  bench_model::SystemRunning system;
  RunLoad(state, *EditedHarmonics());
}
BENCHMARK(BM_GeneratorStore_LoadHarmonics)->Unit(benchmark::kMicrosecond);

void BM_ADSRStore_SaveAndLoad(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto adsr = std::make_unique<YADSR>();
  adsr->SampleRate = 48000.0;
  adsr->EditSettings[YADSRParameter::Attack] = 0.25;
  adsr->TempoSync = 16;
  // One pass times the save and the load together, and the load goes back into the envelope that
  // was just saved.
  for (auto _ : state) {
    YXMLItem root(YString("A"));
    adsr->Store(YStoreContext{YStoreContext::kSaving, &root});
    adsr->Store(YStoreContext{0, &root});
    benchmark::DoNotOptimize(adsr->DefaultState.AttackEnd);
  }
}
BENCHMARK(BM_ADSRStore_SaveAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
