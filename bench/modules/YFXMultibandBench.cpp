// The settings store of a six-band multiband compressor-gate: one save and one load of its whole
// state, in µs.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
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

}  // namespace
