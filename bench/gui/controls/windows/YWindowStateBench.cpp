// The window state: saving and loading the state file of a window with 200 named controls (in a
// temporary data folder), and the border hit test with its cursor answer per pointer move.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YWindowsModule.h"
#include "support/YTempDataFolders.h"

namespace {

// A control storing one value of its own, as knobs do.
class YStateBenchControl : public YControl {
 public:
  YStateBenchControl(YControl* parent, const YString& name) : YControl(parent, name) {}
  bool SaveState(YXMLItem& item) override {
    item.SetAttribute(YHashedName(YString("value")), YVariant(value));
    return true;
  }
  void LoadState(YXMLItem& item) override {
    if (const YXMLAttribute* a = item.FindAttribute(YHashedName(YString("value")))) value = a->GetValue().ToInt32();
  }
  int32_t value = 42;
};

std::unique_ptr<YControl> MakeStateWindow(YWindowsModule& module) {
  auto window = std::make_unique<YControl>(&module.GetRootControl(), YString("Bench"));
  window->SetFlag(YControlFlag::SizesDetected, true);
  window->SetSize({800, 600});
  for (int32_t i = 0; i < 200; ++i)
    new YStateBenchControl(window.get(), YString::FromUTF8("Control" + std::to_string(i)));
  return window;
}

void BM_SaveWindowStateFile(benchmark::State& state) {
  test_support::YTempDataFolders folders;
  YWindowsModule module;
  auto window = MakeStateWindow(module);
  for (auto _ : state) benchmark::DoNotOptimize(window->SaveWindowStateFile());
}
BENCHMARK(BM_SaveWindowStateFile)->Unit(benchmark::kMicrosecond);

void BM_LoadWindowStateFile(benchmark::State& state) {
  test_support::YTempDataFolders folders;
  YWindowsModule module;
  auto window = MakeStateWindow(module);
  if (window->SaveWindowStateFile()) state.SkipWithError("the state file could not be written");
  for (auto _ : state) benchmark::DoNotOptimize(window->LoadWindowStateFile());
}
BENCHMARK(BM_LoadWindowStateFile)->Unit(benchmark::kMicrosecond);

// One pointer move over a 300 x 200 window: the border test and the cursor kind, walking the
// points of a diagonal so that corners, edges and the inside all take their turn.
void BM_WindowBorderCursorPerMove(benchmark::State& state) {
  YWindowsModule module;
  YControl window(&module.GetRootControl(), YString("Bench"));
  window.SetFlag(YControlFlag::ResizableFromContent, false);
  window.SetSize({300, 200});
  int32_t step = 0;
  for (auto _ : state) {
    const YPoint at{step % 300, (step * 7) % 200};
    YStyleCursor* cursor = nullptr;
    benchmark::DoNotOptimize(window.HitTestWindowBorder(at));
    benchmark::DoNotOptimize(window.GetCursorKind(at, cursor));
    ++step;
  }
}
BENCHMARK(BM_WindowBorderCursorPerMove)->Unit(benchmark::kNanosecond);

}  // namespace
