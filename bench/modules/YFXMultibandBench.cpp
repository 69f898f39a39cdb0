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

void BM_MB_Compressor4(benchmark::State& state) {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(info);
  form->Initialize();
  form->SetBandCount(4);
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

}  // namespace
