// What a host's state save and load cost through the VST3 component: getState into a memory stream
// and setState from one, on the CorvaneTest module (through the fake host, set up, active and
// processing at 48 kHz, one block run); the load reads the bytes of the last save, so every call is a
// whole, valid state. Reports µs per call and the state's size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "vst3/VST3Interface.h"
#include "vst3/YVst3BenchSupport.h"

namespace {

using bench_vst3::RunningComponent;

void Vst3GetState(benchmark::State& state) {
  RunningComponent running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  Vst3TestHost::MemoryStream stream;
  vst3::tresult answer = vst3::kResultOk;
  for (auto _ : state) {
    stream.position = 0;
    const vst3::tresult saved = running.host.component->getState(&stream);
    if (saved != vst3::kResultOk) answer = saved;
  }
  if (answer != vst3::kResultOk || stream.bytes.empty()) state.SkipWithError("a save failed");
  state.counters["state_bytes"] = static_cast<double>(stream.bytes.size());
}
BENCHMARK(Vst3GetState)->Unit(benchmark::kMicrosecond);

void Vst3SetState(benchmark::State& state) {
  RunningComponent running;
  if (!running.problem.empty()) {
    state.SkipWithError(running.problem.c_str());
    return;
  }
  Vst3TestHost::MemoryStream stream;
  if (running.host.component->getState(&stream) != vst3::kResultOk || stream.bytes.empty()) {
    state.SkipWithError("no state");
    return;
  }
  vst3::tresult answer = vst3::kResultOk;
  for (auto _ : state) {
    stream.position = 0;
    const vst3::tresult loaded = running.host.component->setState(&stream);
    if (loaded != vst3::kResultOk) answer = loaded;
  }
  if (answer != vst3::kResultOk) state.SkipWithError("a load failed");
  state.counters["state_bytes"] = static_cast<double>(stream.bytes.size());
}
BENCHMARK(Vst3SetState)->Unit(benchmark::kMicrosecond);

}  // namespace
