// The CorvaneTest module's VST2 entry called the way a host calls it: once per audio cycle of 256
// or 512 frames at 48 kHz, sleeping between cycles, with 16 MB written before each call so the block
// starts with cold caches (YPacedHostBenchSupport.h). The host answers the time request from a
// playing transport that advances by one block per cycle. PacedPassThrough is the same loop around
// a function that only copies the inputs to the outputs. Each cycle of Vst2PacedHost is followed by
// one of that pass-through and one of the PassThrough module's processReplacing, entered through the
// same host code as the CorvaneTest module: ratio and module_ratio compare the block with each under
// the same load, and the goal is a block within 1.5x of the module.
#include <benchmark/benchmark.h>

#include <string>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst2TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "plugin/YPacedHostBenchSupport.h"
#include "vst2/VST2Interface.h"

namespace {

vst2::TimeInfo gPacedTime{};

intptr_t PacedHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  switch (opcode) {
    case vst2::kHostVersion:
      return 2400;
    case vst2::kHostGetTime:
      return reinterpret_cast<intptr_t>(&gPacedTime);
    case vst2::kHostGetCurrentProcessLevel:
      return 2;
    default:
      return 0;
  }
}

void PacedPassThrough(benchmark::State& state) {
  const int32_t frames = static_cast<int32_t>(state.range(0));
  bench_plugin::PacedBuffers buffers(frames);
  // Through a volatile pointer, as a host reaches a plug-in: the call cannot be inlined.
  bench_plugin::PacedBlock volatile block = &bench_plugin::PassThroughBlock;
  bench_plugin::RunPacedHost(state, frames, [&] { block(nullptr, buffers.inputs, buffers.outputs, frames); });
}
BENCHMARK(PacedPassThrough)
    ->ArgName("frames")
    ->Arg(256)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(bench_plugin::kPacedCycles);

void Vst2PacedHost(benchmark::State& state) {
  const int32_t frames = static_cast<int32_t>(state.range(0));
  const module_test::TemporaryFolder folder("corvane-bench-");
  using Entry = vst2::Effect* (*)(vst2::HostCallback);
  Vst2TestHost passHost;
  const auto passEntry = passHost.Load(CORVANE_PASS_THROUGH_MODULE, Vst2TestHost::LoadMode::Lazy)
                             ? reinterpret_cast<Entry>(passHost.Symbol("VSTPluginMain"))
                             : nullptr;
  vst2::Effect* passEffect = passEntry != nullptr ? passEntry(&PacedHost) : nullptr;
  if (passEffect == nullptr) {
    state.SkipWithError("the pass-through module did not load");
    return;
  }
  Vst2TestHost host;
  const CorvaneTestHookTable* hooks = nullptr;
  const std::string problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
  const auto entry = reinterpret_cast<Entry>(host.Symbol("VSTPluginMain"));
  vst2::Effect* effect = problem.empty() && entry != nullptr ? entry(&PacedHost) : nullptr;
  if (effect == nullptr) {
    passEffect->dispatcher(passEffect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    state.SkipWithError(problem.empty() ? "no instance" : problem.c_str());
    return;
  }
  effect->dispatcher(effect, vst2::kEffectSetSampleRate, 0, 0, nullptr, static_cast<float>(bench_plugin::kPacedRate));
  effect->dispatcher(effect, vst2::kEffectSetBlockSize, 0, frames, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
  gPacedTime = vst2::TimeInfo{};
  gPacedTime.sampleRate = bench_plugin::kPacedRate;
  gPacedTime.tempo = 120.0;
  gPacedTime.timeSigNumerator = 4;
  gPacedTime.timeSigDenominator = 4;
  gPacedTime.flags = vst2::kTimeTransportPlaying | vst2::kTimeTempoValid | vst2::kTimePpqPosValid |
                     vst2::kTimeBarsValid | vst2::kTimeSigValid;
  bench_plugin::PacedBuffers buffers(frames);
  bench_plugin::PacedBuffers passBuffers(frames);
  const double beatsPerBlock = frames * gPacedTime.tempo / (60.0 * bench_plugin::kPacedRate);
  bench_plugin::RunPacedHost(state, frames, [&] {
    effect->processReplacing(effect, buffers.inputs, buffers.outputs, frames);
    gPacedTime.samplePos += frames;
    gPacedTime.ppqPos += beatsPerBlock;
    gPacedTime.barStartPos = 4.0 * static_cast<double>(static_cast<int64_t>(gPacedTime.ppqPos / 4.0));
  }, true, [&] { passEffect->processReplacing(passEffect, passBuffers.inputs, passBuffers.outputs, frames); });
  effect->dispatcher(effect, vst2::kEffectMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  host.Unload();
  passEffect->dispatcher(passEffect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  passHost.Unload();
}
BENCHMARK(Vst2PacedHost)
    ->ArgName("frames")
    ->Arg(256)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(bench_plugin::kPacedCycles);

}  // namespace
