// The CorvaneTest module's VST3 processor called the way a host calls it: once per audio cycle of
// 256 or 512 frames at 48 kHz, sleeping between cycles, with 16 MB written before each call
// (YPacedHostBenchSupport.h), with a playing transport that advances by one block per cycle and no
// parameter changes or events. Each cycle is followed by one of the in-program pass-through
// (PacedPassThrough in bench/vst2) and one of the PassThrough module's process, reached through the
// same host code as the CorvaneTest module: ratio and module_ratio compare the block with each under
// the same load, and the goal is a block within 1.5x of the module.
#include <benchmark/benchmark.h>

#include <string>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/Vst3TestHostProcess.h"
#include "hosts/YModuleTestSupport.h"
#include "plugin/YPacedHostBenchSupport.h"
#include "vst3/VST3Interface.h"

namespace {

// The context of a playing transport in 4/4 at 120 beats per minute.
vst3::ProcessContext PlayingContext() {
  vst3::ProcessContext context =
      Vst3Context(vst3::kPlaying | vst3::kTempoValid | vst3::kProjectTimeMusicValid | vst3::kTimeSigValid);
  context.tempo = 120.0;
  context.timeSigNumerator = 4;
  context.timeSigDenominator = 4;
  return context;
}

// Set up, active and processing: the state a host keeps its plug-ins in while it plays.
void StartProcessing(Vst3TestHost& host, int32_t frames) {
  vst3::ProcessSetup setup = Vst3TestHost::Setup(bench_plugin::kPacedRate, vst3::kRealtime, vst3::kSample32, frames);
  host.processor->setupProcessing(setup);
  host.component->setActive(1);
  host.processor->setProcessing(1);
}

void StopProcessing(Vst3TestHost& host) {
  host.processor->setProcessing(0);
  host.component->setActive(0);
  host.Close();
  host.Unload();
}

void Vst3PacedHost(benchmark::State& state) {
  const int32_t frames = static_cast<int32_t>(state.range(0));
  const module_test::TemporaryFolder folder("corvane-bench-");
  Vst3TestHost host;
  const CorvaneTestHookTable* hooks = nullptr;
  std::string problem = corvane_test::LoadModuleWithHooks(host, folder.Path(), hooks);
  if (problem.empty() && !host.Create()) problem = "no instance";
  Vst3TestHost passHost;
  if (problem.empty() && !(passHost.Load(CORVANE_PASS_THROUGH_MODULE, Vst3TestHost::LoadMode::Lazy) && passHost.Create())) {
    problem = "the pass-through module did not load";
  }
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  StartProcessing(host, frames);
  StartProcessing(passHost, frames);

  bench_plugin::PacedBuffers buffers(frames);
  vst3::ProcessContext context = PlayingContext();
  Vst3StereoBlock block;
  vst3::ProcessData& data = block.Reset(buffers.inputs, buffers.outputs, frames);
  data.processContext = &context;
  bench_plugin::PacedBuffers passBuffers(frames);
  vst3::ProcessContext passContext = PlayingContext();
  Vst3StereoBlock passBlock;
  vst3::ProcessData& passData = passBlock.Reset(passBuffers.inputs, passBuffers.outputs, frames);
  passData.processContext = &passContext;
  const double beatsPerBlock = frames * context.tempo / (60.0 * bench_plugin::kPacedRate);
  bench_plugin::RunPacedHost(state, frames, [&] {
    host.processor->process(data);
    context.projectTimeSamples += frames;
    context.projectTimeMusic += beatsPerBlock;
  }, true, [&] {
    passHost.processor->process(passData);
    passContext.projectTimeSamples += frames;
    passContext.projectTimeMusic += beatsPerBlock;
  });
  StopProcessing(host);
  StopProcessing(passHost);
}
BENCHMARK(Vst3PacedHost)
    ->ArgName("frames")
    ->Arg(256)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(bench_plugin::kPacedCycles);

}  // namespace
