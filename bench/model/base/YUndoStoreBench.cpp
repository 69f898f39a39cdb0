// YAudioPluginBase::UndoStore per change over a table of 64 rows: a change that joins the open step
// (within 200 ms), a change that opens a new step (carrying the previous step's parameters, the
// history full at 32 steps), and the audio thread's ring append with a drain every 128 changes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/system/YModule.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"

namespace {

constexpr int kUndoRows = 64;
uint32_t gNow = 1000;
uint32_t BenchClock() noexcept { return gNow; }

class UndoPlugin : public YAudioPluginBase {
 public:
  UndoPlugin() : parameters_(std::make_unique<YRangeParameterOf<>[]>(kUndoRows)) {
    for (int i = 0; i < kUndoRows; ++i) {
      std::string name = "Gain ";
      name += std::to_string(i);
      parameters_[static_cast<size_t>(i)].Register(this, YString::FromUTF8(name), YString(), YTinyString());
      parameters_[static_cast<size_t>(i)].SetFlag(YParameterFlag::Automatable, true);
    }
    RebuildParameterTable();
  }
  bool HasHostInterface() const override { return true; }

 private:
  std::unique_ptr<YRangeParameterOf<>[]> parameters_;
};

// Runs body with the clock advancing step ms per change.
template <typename Body>
void RunUndoStore(benchmark::State& state, uint32_t step, Body body) {
  const YMillisecondTimer previous = SetMillisecondTimerOverride(&BenchClock);
  UndoPlugin plugin;
  int32_t i = 0;
  for (auto _ : state) {
    gNow += step;
    body(plugin, i);
    ++i;
  }
  SetMillisecondTimerOverride(previous);
  state.SetItemsProcessed(state.iterations());
}

void BM_UndoStoreJoinsOpenStep(benchmark::State& state) {
  RunUndoStore(state, 0, [](UndoPlugin& plugin, int32_t i) { plugin.UndoStore(i % kUndoRows, 0.25); });
}

void BM_UndoStoreOpensNewStep(benchmark::State& state) {
  RunUndoStore(state, 3000, [](UndoPlugin& plugin, int32_t i) { plugin.UndoStore(i % kUndoRows, 0.25); });
}

void BM_UndoStoreAudioThreadRing(benchmark::State& state) {
  RunUndoStore(state, 0, [](UndoPlugin& plugin, int32_t i) {
    {
      YAudioPluginBase::AudioThreadScope audio;
      plugin.UndoStore(i % kUndoRows, 0.25);
    }
    if (i % 128 == 127) plugin.DrainUndoRing();
  });
}

}  // namespace

BENCHMARK(BM_UndoStoreJoinsOpenStep);
BENCHMARK(BM_UndoStoreOpensNewStep);
BENCHMARK(BM_UndoStoreAudioThreadRing);
