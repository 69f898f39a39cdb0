// The editor's whole life on the headless window system, as a host opens and closes it: a window
// of 100 controls created, given its native window, embedded into a fake host window, shown,
// closed and destroyed. GUI thread only.
#include <benchmark/benchmark.h>

#include "core/system/YModule.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "plugin/YEditorBenchPlugin.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

constexpr uint64_t kHostWindow = 0x4400001;

class EditorBenchPlugin : public YEditorBenchPlugin {
 public:
  EditorBenchPlugin(YModule* module, YControl* root) : YEditorBenchPlugin(module, root, "EditorBench", {800, 500}) {}

 protected:
  void FillWindow(YPluginWindowBase& window) override {
    for (int32_t i = 0; i < 100; ++i) {
      auto* control = new YControl(&window, YString("Control"));
      control->SetPosition({(i % 10) * 80, (i / 10) * 50});
      control->SetSize({70, 40});
      control->SetFlag(YControlFlag::AcceptsInput, true);
    }
  }
};

void BM_EditorOpenClose(benchmark::State& state) {
  YHeadlessWindowBackEnd backEnd;
  YWindowSystemModel system{backEnd};
  system.RegisterWindowClass(nullptr);
  YWindowsModule module;
  YWindows::Get()->SetWindowSystem(&system);
  {
    EditorBenchPlugin plugin(&module, &module.GetRootControl());
    plugin.Initialize();
    for (auto _ : state) {
      plugin.CreateEditor();
      plugin.CreateEditorWindow(false);
      plugin.GetPluginWindow()->SetHostWindow(kHostWindow);
      plugin.SetEditorOpen(true);
      plugin.ApplyEditorSize(true);
      plugin.SetEditorOpen(false);
      plugin.DestroyPluginWindow();
    }
    plugin.Shutdown();
  }
}
BENCHMARK(BM_EditorOpenClose)->Unit(benchmark::kMillisecond);

}  // namespace
