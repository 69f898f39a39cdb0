// The modulator's block processing after Setup, per mode, at 32, 64 and 512 samples per block:
//   Normal; Random with each-target-different over 64 links; Envelope triggered by MIDI; Follower in
//   stereo with the band-pass and the transient blend; Pitch at "Detection accuracy" 0.8 and 1.0.
// Every mode but Random drives one link. "time_per_sample" is the cost of one sample at that block
// size; the per-block overhead is what remains of a 32-sample block after 32 x the 512-sample
// figure. BM_LFOLinkWrites moves 1 to 64 targets from a Normal modulator in blocks of 0 samples:
// the slope is the cost of one link write, which sample-accurate automation pays once per sub-block.
// "allocations" reports operator new calls per iteration; all should be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "plugin/YModulatorBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

using YLFO = YAudioPlugin::YLFO;

using bench_model::SetRange;
using bench_plugin::kLoop;
using bench_plugin::kRate;
using bench_plugin::Tone;

enum class Kind { Normal, Random, Envelope, Follower, Pitch80, Pitch100 };

// A plug-in with targets in its host table and one modulator set up for kind.
struct Rig {
  explicit Rig(Kind kind, int32_t links) {
    plugin.SetSampleRate(kRate);
    plugin.SetInputBusCount(1);
    plugin.processedChannels = 2;
    for (int32_t i = 0; i < links; ++i) {
      auto target = std::make_unique<YRangeParameterOf<>>();
      target->GetSetting()->SetRange(0.0, 1.0);
      char text[16];
      std::snprintf(text, sizeof(text), "T%d", i);
      const YString name(text);
      DefineRangeParameter(*target, nullptr, name, name, YTinyString());
      target->SetFlag(YParameterFlag::Automatable, true);
      YString prefix;
      plugin.AddParameter(target.get(), prefix);
      targets.push_back(std::move(target));
    }
    plugin.RebuildParameterTable();
    plugin.CreateModulators(1);
    lfo = plugin.GetModulator(0);
    for (int32_t i = 0; i < links; ++i) {
      auto* link = new YParameterLink(&plugin);
      link->SetParameterName(plugin.GetParameterKey(i));
      link->ResolveTarget();
      lfo->GetLinks().Append(link);
    }
    SetRange(lfo->Frequency, 3.0);
    switch (kind) {
      case Kind::Normal:
        break;
      case Kind::Random:
        lfo->Mode = YLFOMode::Random;
        lfo->Randomizer.EachTargetDifferent = true;
        SetRange(lfo->Randomizer.Smoothness, 0.7);
        SetRange(lfo->Randomizer.Speed, 3.0);
        break;
      case Kind::Envelope:
        lfo->Mode = YLFOMode::Envelope;
        lfo->Envelope.TriggerSource = static_cast<int32_t>(YLFOTriggerSource::MIDI);
        break;
      case Kind::Follower:
        lfo->Mode = YLFOMode::Follower;
        SetRange(lfo->Follower.BandPassMin, 80.0);
        SetRange(lfo->Follower.BandPassMax, 12000.0);
        SetRange(lfo->Follower.BandPassQ, 0.7);
        SetRange(lfo->TransientModulation, 0.5);
        break;
      case Kind::Pitch80:
      case Kind::Pitch100:
        lfo->Mode = YLFOMode::Pitch;
        SetRange(lfo->Pitch.Accuracy, kind == Kind::Pitch80 ? 0.8 : 1.0);
        break;
    }
    lfo->Setup();
    if (kind == Kind::Envelope) {
      lfo->Envelope.ADSR.Trigger(lfo->Envelope.Voice, 0.0, nullptr);
    }
    plugin.playbackInfo.Tempo = 120.0;
    plugin.playbackInfo.Flags = YPlaybackInfo::kPlaying;
  }

  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  std::vector<std::unique_ptr<YRangeParameterOf<>>> targets;
  YLFO* lfo = nullptr;
};

void Run(benchmark::State& state, Kind kind, int32_t links) {
  const auto block = static_cast<int32_t>(state.range(0));
  Rig rig(kind, links);
  const std::vector<float> left = Tone(375.0);
  const std::vector<float> right = Tone(93.75);
  int32_t at = 0;
  double position = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    const float* channels[] = {left.data() + at, right.data() + at};
    rig.plugin.playbackInfo.SongPosition = position;
    rig.lfo->ProcessBlock(channels, block, 2);
    at = (at + block) % kLoop;
    position += block * (2.0 / kRate);
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * block);
  state.counters["time_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * block,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LFOProcessNormal(benchmark::State& state) { Run(state, Kind::Normal, 1); }
void BM_LFOProcessRandom64Targets(benchmark::State& state) { Run(state, Kind::Random, 64); }
void BM_LFOProcessEnvelopeMIDI(benchmark::State& state) { Run(state, Kind::Envelope, 1); }
void BM_LFOProcessFollowerStereo(benchmark::State& state) { Run(state, Kind::Follower, 1); }
void BM_LFOProcessPitch80(benchmark::State& state) { Run(state, Kind::Pitch80, 1); }
void BM_LFOProcessPitch100(benchmark::State& state) { Run(state, Kind::Pitch100, 1); }
BENCHMARK(BM_LFOProcessNormal)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_LFOProcessRandom64Targets)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_LFOProcessEnvelopeMIDI)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_LFOProcessFollowerStereo)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_LFOProcessPitch80)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_LFOProcessPitch100)->Arg(32)->Arg(64)->Arg(512);

// Arg: the link count; blocks of 0 samples, so only the value and the writes count.
void BM_LFOLinkWrites(benchmark::State& state) {
  const auto links = static_cast<int32_t>(state.range(0));
  Rig rig(Kind::Normal, links);
  double phase = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    phase += 0.013;  // a new value every time, so every write changes its target
    rig.lfo->Phase = phase;
    rig.lfo->ProcessBlock(nullptr, 0, 0);
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["time_per_link"] = benchmark::Counter(static_cast<double>(state.iterations()) * links,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LFOLinkWrites)->Arg(1)->Arg(8)->Arg(64);

}  // namespace
