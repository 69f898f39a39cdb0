// The CorvaneTest module's VST3 processor called the way a host calls it: once per audio cycle of
// 256 or 512 frames at 48 kHz, sleeping between cycles, with 16 MB written before each call
// (YPacedHostBenchSupport.h), with a playing transport that advances by one block per cycle and no
// parameter changes or events. Compare with PacedPassThrough (bench/vst2) of the same frames: the
// goal is a block within 1.5x of it; each cycle is followed by one of the pass-through, whose median
// the ratio counter compares under the same load.
#include <benchmark/benchmark.h>

#include <string>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/Vst3TestHostProcess.h"
#include "hosts/YModuleTestSupport.h"
#include "plugin/YPacedHostBenchSupport.h"
#include "vst3/VST3Interface.h"

namespace {

void Vst3PacedHost(benchmark::State& state) {
  const int32_t frames = static_cast<int32_t>(state.range(0));
  const module_test::TemporaryFolder folder("corvane-bench-");
  Vst3TestHost host;
  const CorvaneTestHookTable* hooks = nullptr;
  std::string problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
  if (problem.empty() && !host.Create()) problem = "no instance";
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  vst3::ProcessSetup setup = Vst3TestHost::Setup(bench_plugin::kPacedRate, vst3::kRealtime, vst3::kSample32, frames);
  host.processor->setupProcessing(setup);
  host.component->setActive(1);
  host.processor->setProcessing(1);

  bench_plugin::PacedBuffers buffers(frames);
  vst3::ProcessContext context =
      Vst3Context(vst3::kPlaying | vst3::kTempoValid | vst3::kProjectTimeMusicValid | vst3::kTimeSigValid);
  context.tempo = 120.0;
  context.timeSigNumerator = 4;
  context.timeSigDenominator = 4;
  Vst3StereoBlock block;
  vst3::ProcessData& data = block.Reset(buffers.inputs, buffers.outputs, frames);
  data.processContext = &context;
  const double beatsPerBlock = frames * context.tempo / (60.0 * bench_plugin::kPacedRate);
  bench_plugin::RunPacedHost(state, frames, [&] {
    host.processor->process(data);
    context.projectTimeSamples += frames;
    context.projectTimeMusic += beatsPerBlock;
  }, true);
  host.processor->setProcessing(0);
  host.component->setActive(0);
  host.Close();
  host.Unload();
}
BENCHMARK(Vst3PacedHost)
    ->ArgName("frames")
    ->Arg(256)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(bench_plugin::kPacedCycles);

}  // namespace
