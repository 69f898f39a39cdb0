// What a host's state save and load cost through the VST2 entry: effGetChunk and effSetChunk on the
// CorvaneTest module (loaded through the fake host, switched on at 48 kHz, one block run), the load
// given back the bytes of the last save, so every call is a whole, valid state. The "Changed" forms
// move "Gain" before each save (a state never saved before), and load two other states in turn (never
// the block of the last save). Reports µs per call and the chunk's size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vst2/VST2Interface.h"
#include "vst2/YVst2BenchSupport.h"

namespace {

using bench_vst2::RunningEffect;

void Vst2GetChunk(benchmark::State& state) {
  RunningEffect running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  intptr_t size = 0;
  for (auto _ : state) {
    void* data = nullptr;
    size = running.host.Dispatch(vst2::kEffectGetChunk, 0, 0, &data);
    benchmark::DoNotOptimize(data);
  }
  if (size <= 0) state.SkipWithError("no chunk");
  state.counters["chunk_bytes"] = static_cast<double>(size);
}
BENCHMARK(Vst2GetChunk)->Unit(benchmark::kMicrosecond);

void Vst2SetChunk(benchmark::State& state) {
  RunningEffect running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  std::vector<uint8_t> chunk = running.Save();
  if (chunk.empty()) {
    state.SkipWithError("no chunk");
    return;
  }
  intptr_t answer = 1;
  for (auto _ : state) {
    answer &= running.host.Dispatch(vst2::kEffectSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
  }
  if (answer != 1) state.SkipWithError("a load failed");
  state.counters["chunk_bytes"] = static_cast<double>(chunk.size());
}
BENCHMARK(Vst2SetChunk)->Unit(benchmark::kMicrosecond);

void Vst2GetChunkChanged(benchmark::State& state) {
  RunningEffect running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  vst2::Effect* effect = running.host.effect();
  intptr_t size = 0;
  float value = 0.25f;
  for (auto _ : state) {
    effect->setParameter(effect, 0, value);
    value = value < 0.5f ? value + 1e-6f : 0.25f;
    void* data = nullptr;
    size = running.host.Dispatch(vst2::kEffectGetChunk, 0, 0, &data);
    benchmark::DoNotOptimize(data);
  }
  if (size <= 0) state.SkipWithError("no chunk");
  // A set that waited for a block would leave every save the same.
  const std::vector<uint8_t> before = running.Save();
  effect->setParameter(effect, 0, 0.9f);
  if (running.Save() == before) state.SkipWithError("the sets did not change the state");
  state.counters["chunk_bytes"] = static_cast<double>(size);
}
BENCHMARK(Vst2GetChunkChanged)->Unit(benchmark::kMicrosecond);

void Vst2SetChunkChanged(benchmark::State& state) {
  RunningEffect running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  vst2::Effect* effect = running.host.effect();
  std::vector<uint8_t> chunks[2];
  for (int i = 0; i < 2; ++i) {
    effect->setParameter(effect, 0, i == 0 ? 0.25f : 0.75f);
    chunks[i] = running.Save();
  }
  effect->setParameter(effect, 0, 0.5f);
  if (chunks[0].empty() || chunks[0] == chunks[1] || running.Save().empty()) {
    state.SkipWithError("no chunk");
    return;
  }
  intptr_t answer = 1;
  int turn = 0;
  for (auto _ : state) {
    std::vector<uint8_t>& chunk = chunks[turn];
    turn ^= 1;
    answer &= running.host.Dispatch(vst2::kEffectSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
  }
  if (answer != 1) state.SkipWithError("a load failed");
  state.counters["chunk_bytes"] = static_cast<double>(chunks[0].size());
}
BENCHMARK(Vst2SetChunkChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
