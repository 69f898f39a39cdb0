// The ADSR envelope on the audio path: GetValue in the sustain with a running tremolo (one call per
// block), Trigger without and with a voice context (the per-voice build), and Update (the rebuild
// after a settings change). "allocations" reports operator new calls per iteration (0 expected for
// GetValue and both Triggers).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/envelope/YADSR.h"
#include "model/parameters/YProcessContext.h"

namespace {

std::unique_ptr<YADSR> MakeADSR() {
  auto adsr = std::make_unique<YADSR>();
  adsr->SampleRate = 48000.0;
  adsr->ActiveSettings[YADSRParameter::Tremolo] = 0.3;
  adsr->ActiveSettings[YADSRParameter::AttackShape] = 0.4;
  adsr->Update();
  return adsr;
}

void BM_ADSR_GetValue_sustain_tremolo(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto adsr = MakeADSR();
  YADSRState voice;
  adsr->PrepareState(voice);
  adsr->Trigger(voice, 0.0, nullptr);
  adsr->GetValue(voice, 2000.0);  // into the sustain
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(adsr->GetValue(voice, 64.0));
  ReportAllocations(state, before);
}
BENCHMARK(BM_ADSR_GetValue_sustain_tremolo);

void BM_ADSR_Trigger(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto adsr = MakeADSR();
  YADSRState voice;
  adsr->PrepareState(voice);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    adsr->Trigger(voice, 0.0, nullptr);
    benchmark::DoNotOptimize(adsr->GetValue(voice, 1200.0));  // a restart from the decay each time
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ADSR_Trigger);

void BM_ADSR_Trigger_context(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto adsr = MakeADSR();
  bench_model::ADSRParameterSet parameters(*adsr);
  YProcessContext context;
  YADSRState voice;
  adsr->PrepareState(voice);
  adsr->Trigger(voice, 0.0, &context);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    adsr->Trigger(voice, 0.0, &context);
    benchmark::DoNotOptimize(adsr->GetValue(voice, 1200.0));
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ADSR_Trigger_context);

void BM_ADSR_Update(benchmark::State& state) {
  bench_model::SystemRunning system;
  auto adsr = MakeADSR();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    adsr->Update();
    benchmark::DoNotOptimize(adsr->DefaultState.ReleaseEnd);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ADSR_Update);

}  // namespace
