// A host batch of eight stereo instances at 48 kHz, 512 frames each, through YAAXProcessCallback,
// next to the same eight instances' direct ProcessAudio: the difference is what the AAX layer costs
// per instance block (context record, transport read, channel array, MIDI steps). Reports ns per
// frame per instance, ns per instance block and operator new calls per batch.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "aax/AAXInterface.h"
#include "aax/YAAXEntry.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "core/system/YModule.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YRoadBenchSupport.h"

namespace {

// Frames per block, shared by the buffers, the length in the record, the direct call and the
// transport's step.
constexpr int32_t kBlock = 512;
constexpr int32_t kInstances = 8;

// Answers with fixed values, 48 kHz and stereo on both sides, and accepts a reported latency
// without storing it.
class BenchController final : public aax::Controller {
 public:
  aax::Result GetSampleRate(float* rate) override {
    *rate = 48000.0f;
    return aax::kSuccess;
  }
  aax::Result GetInputStemFormat(aax::StemFormat* format) override {
    *format = aax::kStemFormatStereo;
    return aax::kSuccess;
  }
  aax::Result GetOutputStemFormat(aax::StemFormat* format) override {
    *format = aax::kStemFormatStereo;
    return aax::kSuccess;
  }
  aax::Result SetSignalLatency(int32_t) override { return aax::kSuccess; }
};

// A playing transport at 120 bpm in 4/4 that moves one block per call of its position.
class BenchTransport final : public aax::Transport {
 public:
  aax::Result GetSampleLocation(int64_t* samples) override {
    *samples = samples_;
    return aax::kSuccess;
  }
  aax::Result GetTempo(double* beatsPerMinute) override {
    *beatsPerMinute = 120.0;
    return aax::kSuccess;
  }
  aax::Result GetTickPosition(int64_t* ticks) override {
    // The step comes before the answer, so the first call already stands at sample 512.
    // GetSampleLocation reads the same position without moving it.
    samples_ += kBlock;
    *ticks = samples_ * 20000;  // 120 bpm at 48 kHz: 960000 ticks per 24000 samples
    return aax::kSuccess;
  }
  aax::Result GetTimeSignature(int32_t* numerator, int32_t* denominator) override {
    *numerator = 4;
    *denominator = 4;
    return aax::kSuccess;
  }
  aax::Result GetLoop(bool* looping, int64_t* start, int64_t* end) override {
    *looping = false;
    *start = 0;
    *end = 0;
    return aax::kSuccess;
  }
  aax::Result IsPlaying(bool* playing) override {
    *playing = true;
    return aax::kSuccess;
  }

 private:
  int64_t samples_ = 0;
};

// The record holds addresses of this object's own members, so an Instance must not be moved or
// copied once wired. Holding it by unique_ptr lets the vector of instances grow without moving it.
struct Instance {
  std::unique_ptr<YAudioPluginAAXAdapter> adapter;
  // The braces select the count-and-value constructor: two channels of kBlock samples.
  std::vector<std::vector<float>> in{2, std::vector<float>(kBlock, 0.25f)};
  std::vector<std::vector<float>> out{2, std::vector<float>(kBlock, 0.0f)};
  std::array<float*, 2> inputs{};
  std::array<float*, 2> outputs{};
  int32_t frames = kBlock;
  int32_t inputCount = 2;
  alignas(8) uint8_t privateData[aax::kPrivateDataSize] = {};
  aax::ContextRecord record{};
};

// state.range(0): 0 direct ProcessAudio of each instance, 1 the batch through YAAXProcessCallback.
void AaxProcessBatch(benchmark::State& state) {
  const bool viaCallback = state.range(0) == 1;
  YModule module;
  // This reference is held until the instances are gone; YModuleDecRef at the end pairs with it.
  YModuleIncRef(&module);
  BenchController controller;
  BenchTransport transport;
  std::vector<std::unique_ptr<Instance>> instances;
  std::array<aax::ContextRecord*, kInstances> batch{};
  for (int32_t k = 0; k < kInstances; ++k) {
    auto instance = std::make_unique<Instance>();
    auto* plugin = new bench_plugin::PassThroughPlugin(YPluginCreateInfo{&module, YString("Bench"), YString()});
    plugin->PluginSwitches.SleepOnSilence = false;
    instance->adapter = std::make_unique<YAudioPluginAAXAdapter>(plugin);
    instance->adapter->StopInterfaceTick();
    aax::HostLink link;
    link.controller = &controller;
    link.transport = &transport;
    // Attached before EffectInit, so that the controller's rate and stem formats can be asked for
    // while it runs. The link points to locals that outlive the adapters.
    instance->adapter->AttachHost(link);
    instance->adapter->EffectInit();
    for (int32_t c = 0; c < 2; ++c) {
      // These point into the vectors' storage, so the channel buffers must not be resized from
      // here on.
      instance->inputs[static_cast<size_t>(c)] = instance->in[static_cast<size_t>(c)].data();
      instance->outputs[static_cast<size_t>(c)] = instance->out[static_cast<size_t>(c)].data();
    }
    aax::ContextRecord& record = instance->record;
    // The fields carry addresses, for the two counts as well, so the record sees the instance's
    // current values without being refilled.
    record.fields[aax::kFieldAudioInputs] = instance->inputs.data();
    record.fields[aax::kFieldAudioOutputs] = instance->outputs.data();
    record.fields[aax::kFieldBufferLength] = &instance->frames;
    record.fields[aax::kFieldPrivateData] = instance->privateData;
    record.fields[aax::kFieldInputCount] = &instance->inputCount;
    // Gets the same block that the record's private data field points to, before the first
    // callback can use it.
    instance->adapter->ResetFieldData(aax::kFieldPrivateData, instance->privateData, sizeof(instance->privateData));
    batch[static_cast<size_t>(k)] = &record;
    instances.push_back(std::move(instance));
  }
  // The direct road gets the same arrays the adapter builds: two entries per bus, then completed.
  std::array<std::array<float*, 2>, kInstances> directInputs{};
  // Both roads drive the same prepared instances, so the two runs differ just in how the blocks
  // are handed over.
  const auto run = [&] {
    if (viaCallback) {
      // The end pointer is one past the last record, as for an iterator range.
      YAAXProcessCallback(batch.data(), batch.data() + batch.size());
      return;
    }
    for (int32_t k = 0; k < kInstances; ++k) {
      Instance& instance = *instances[static_cast<size_t>(k)];
      // Copied again on each pass, so ProcessAudio starts from the instance's own channel pointers
      // whatever an earlier call left in the array. The copy is part of the timed work.
      directInputs[static_cast<size_t>(k)] = instance.inputs;
      instance.adapter->ProcessAudio(directInputs[static_cast<size_t>(k)].data(), instance.outputs.data(), kBlock);
    }
  };
  // Eight untimed passes let first-use work, such as buffers allocated on demand, happen before
  // the count is read.
  for (int32_t warm = 0; warm < 8; ++warm) run();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(instances[0]->out[0][0]);
  }
  // The counter is program-wide, so the difference covers the whole batch: 16 calls over 8
  // iterations report 2.
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  // A rate divides by the elapsed time, and kInvert turns that into time per unit. One batch is
  // 512 * 8 = 4096 frames, so a batch of 40.96 µs reports 10 ns.
  state.counters["ns_per_frame_per_instance"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock * kInstances,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The same batch of 40.96 µs divided by 8 instances gives 5.12 µs per block.
  state.counters["ns_per_instance_block"] = benchmark::Counter(static_cast<double>(state.iterations()) * kInstances,
                                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Destroys the adapters while the module reference, the controller and the transport still
  // exist. Releasing the module first would leave plug-ins that were created with its address.
  instances.clear();
  YModuleDecRef(&module);
}
// Argument 0 is the direct baseline and 1 the callback road; subtract the first from the second to
// get the layer's cost.
BENCHMARK(AaxProcessBatch)->ArgName("callback")->Arg(0)->Arg(1);

}  // namespace
