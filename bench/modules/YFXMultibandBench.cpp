// The settings store of a six-band multiband compressor-gate: one save and one load of its whole
// state, in µs. Then the multiband compressor-gate with four bands at 24 dB/oct "Analog" on stereo
// 512-frame blocks at 48 kHz, in ns per frame, beside four single compressor-gates run one after the
// other on the same blocks (what the bands cost without the layer): the difference is the layer's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXMultiband.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"

namespace {

std::unique_ptr<YFXMultiband> MakeStoreBenchForm() {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(info);
  form->Initialize();
  form->SetBandCount(6);
  return form;
}

void BM_MB_Store(benchmark::State& state) {
  std::unique_ptr<YFXMultiband> form = MakeStoreBenchForm();
  const bool saving = state.range(0) == 0;
  YXMLItem saved(YString("plugin"));
  form->Store(YStoreContext{YStoreContext::kSaving, &saved});
  for (auto _ : state) {
    if (saving) {
      YXMLItem item(YString("plugin"));
      form->Store(YStoreContext{YStoreContext::kSaving, &item});
      benchmark::DoNotOptimize(item.GetAttributeCount());
    } else {
      form->Store(YStoreContext{0, &saved});
    }
  }
  state.SetLabel(saving ? "save" : "load");
}
BENCHMARK(BM_MB_Store)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr int kCompressorFrames = 512;

struct MBCompressorBlock {
  MBCompressorBlock() : left(kCompressorFrames), right(kCompressorFrames), outLeft(kCompressorFrames), outRight(kCompressorFrames) {
    for (int i = 0; i < kCompressorFrames; ++i) {
      left[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(i * 0.03));
      right[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.05));
    }
  }
  std::vector<float> left, right, outLeft, outRight;
  float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
};

void SetMBNsPerFrame(benchmark::State& state) {
  const double frames = static_cast<double>(state.iterations()) * kCompressorFrames;
  state.counters["ns/frame"] = benchmark::Counter(frames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A form with bands analog crossovers (24 dB/oct), warmed up, then its blocks; ns per frame.
template <class Form>
void RunBands(benchmark::State& state, std::unique_ptr<Form> form, int32_t bands) {
  form->Initialize();
  form->SetBandCount(bands);
  form->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverAnalog);
  form->CrossoverMode.GetSetting()->SetIndex(3);
  form->hostSampleRate = 48000.0;
  form->hostChannels = 2;
  form->channelCount = 2;
  form->blockSizes[0] = kCompressorFrames;
  form->Setup();
  MBCompressorBlock block;
  for (int i = 0; i < 4; ++i) form->ProcessBasicPlugin(block.inputs, block.outputs, kCompressorFrames);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    form->ProcessBasicPlugin(block.inputs, block.outputs, kCompressorFrames);
    benchmark::DoNotOptimize(block.outLeft.data());
  }
  ReportAllocations(state, before);
  SetMBNsPerFrame(state);
}

void BM_MB_Compressor4(benchmark::State& state) {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  RunBands(state, YFXMultiband::CreateCompressorGate(info), 4);
}
BENCHMARK(BM_MB_Compressor4);

void BM_MB_Compressor4BandsAlone(benchmark::State& state) {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::vector<std::unique_ptr<YFXCompressorGate>> gates;
  for (int i = 0; i < 4; ++i) {
    gates.push_back(YFXCompressorGate::CreateModule(info));
    gates.back()->Initialize();
    gates.back()->hostSampleRate = 48000.0;
    gates.back()->hostChannels = 2;
    gates.back()->blockSizes[0] = kCompressorFrames;
    gates.back()->Setup();
    gates.back()->UpdateProcessing();
  }
  MBCompressorBlock block;
  for (auto& gate : gates) gate->ProcessBasicPlugin(block.inputs, block.outputs, kCompressorFrames);
  for (auto _ : state) {
    for (auto& gate : gates) gate->ProcessBasicPlugin(block.inputs, block.outputs, kCompressorFrames);
    benchmark::DoNotOptimize(block.outLeft.data());
  }
  SetMBNsPerFrame(state);
}
BENCHMARK(BM_MB_Compressor4BandsAlone);

void SetBenchValue(YRangeParameter& parameter, double value) {
  const double position = parameter.GetSetting()->PositionOf(value);
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
}

// Six bands at 24 dB/oct "Analog" on the same blocks. The compressor bands run as
// BM_CompressorGate/Proc1Linked does (4:1 from 0.4), the saturator bands at their defaults; the goal
// is 6 x the module alone plus BM_MB_Process's layer with unity bands, within 10 %.
void BM_MultibandCompressorGate(benchmark::State& state) {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(info);
  form->Initialize();
  for (auto& plugin : form->BandPlugins) {
    auto& gate = static_cast<YFXCompressorGate&>(*plugin);
    SetBenchValue(gate.processors[0].ratio, 4.0);
    SetBenchValue(gate.processors[0].threshold, 0.4);
    gate.SetProcessingUpdatePending(true);
  }
  RunBands(state, std::move(form), 6);
}
BENCHMARK(BM_MultibandCompressorGate)->Name("BM_MultibandCompressorGate/6Bands");

void BM_MultibandSaturator(benchmark::State& state) {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  RunBands(state, YFXMultiband::CreateSaturator(info), 6);
}
BENCHMARK(BM_MultibandSaturator)->Name("BM_MultibandSaturator/6Bands");

// The saturator-limiter alone at its defaults, for the sum above.
void BM_MultibandSaturatorOneModule(benchmark::State& state) {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(info);
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  module->blockSizes[0] = kCompressorFrames;
  module->Setup();
  module->UpdateProcessing();
  MBCompressorBlock block;
  module->ProcessBasicPlugin(block.inputs, block.outputs, kCompressorFrames);
  for (auto _ : state) {
    module->ProcessBasicPlugin(block.inputs, block.outputs, kCompressorFrames);
    benchmark::DoNotOptimize(block.outLeft.data());
  }
  SetMBNsPerFrame(state);
}
BENCHMARK(BM_MultibandSaturatorOneModule)->Name("BM_MultibandSaturator/OneModule");

}  // namespace
