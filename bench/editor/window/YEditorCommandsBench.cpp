// The editor commands' costs. A GUI switch of a 70-control layout (the configuration stored, the
// controls released and destroyed, the layout built again) beside the first build of the same
// layout into a new window ("ratio": the switch's time over the first build's, both timed in the
// same iterations). And a settings file of 70 MultiParameters saved and loaded again beside the
// clipboard text of the same settings ("Copy settings") alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "editor/builder/YBuilderBenchSupport.h"
#include "editor/window/YPluginWindow.h"
#include "gui/system/YWindowsModule.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"
#include "support/YTempDataFolders.h"

// Named: the editor benchmarks share the unity batch.
namespace editor_commands_bench {

using builder_bench::Clock;

constexpr int32_t kControls = 70;

class CommandsBenchPlugin : public YAudioPlugin {
 public:
  explicit CommandsBenchPlugin(YModule& module) : YAudioPlugin(YPluginCreateInfo{&module, YString("Bench"), YString()}) {
    multiParameterCount = 0;
    SetControllerCount(0);
    for (int32_t i = 0; i < kControls; ++i) {
      YMultiParameter* m = AddMultiParameter();
      m->name = YString::FromUTF8("Value " + std::to_string(i + 1));
      if (i % 7 == 3) m->mode = YMultiParameterMode::Switch;
      m->Refresh();
    }
  }
};

// Knobs, switches, sliders and value texts, one a MultiParameter, on the builder benches' grid.
std::string Element(int32_t i) {
  const std::string target = std::to_string(i + 1);
  const std::string pos = " pos=\"" + builder_bench::GridPosition(i) + "\"";
  switch (i % 4) {
    case 0: return "<control target=\"" + target + "\"" + pos + " image=\"knob\" count=\"64\"/>";
    case 1: return "<control type=\"switch\" target=\"" + target + "\"" + pos + " image=\"switch\"/>";
    case 2: return "<control type=\"slider\" target=\"" + target + "\"" + pos + " image=\"fader\" height=\"120\"/>";
    default: return "<control type=\"units\" target=\"" + target + "\"" + pos + " size=\"60,16\"/>";
  }
}

// The plug-in of a module whose data lie in a temporary folder, its description holding the
// layout (the switch builds from it), and its editor window.
class CommandsBenchWorld {
 public:
  CommandsBenchWorld() {
    YModuleIncRef(&module_);
    module_.SetModuleName(YString("Bench"));
    plugin_ = std::make_unique<CommandsBenchPlugin>(module_);
    for (const builder_bench::YBenchImage& image :
         {builder_bench::YBenchImage{"plugin", 1948, 1250}, {"knob", 48, 48 * 64}, {"switch", 32, 64}, {"fader", 20, 40}}) {
      builder_bench::AddImage(*plugin_, image);
    }
    plugin_->GetSettingsBlock()->SetAttribute(YHashedName(YString("publicmulti")), YVariant(kControls));
    plugin_->ReadPluginOptions();
    YXMLItem layout;
    std::string xml = "<plugin>";
    for (int32_t i = 0; i < kControls; ++i) xml += Element(i);
    builder_bench::ParseLayout(layout, xml + "</plugin>");
    plugin_->GetSettingsBlock()->Merge(layout);
  }
  ~CommandsBenchWorld() {
    window_.reset();
    plugin_.reset();
  }
  CommandsBenchWorld(const CommandsBenchWorld&) = delete;
  CommandsBenchWorld& operator=(const CommandsBenchWorld&) = delete;

  // A new editor window, built from the description; false with the bench stopped on an error.
  bool Open(benchmark::State& state) {
    window_.reset();
    window_ = std::make_unique<YPluginWindow>(&windows_.GetRootControl(), YString("Editor"), plugin_.get(), false);
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetScale({0.5, 0.5});
    try {
      window_->YPluginGUIBuilder(nullptr);
    } catch (const YException& error) {
      state.SkipWithError(error.GetMessage().ToUTF8().c_str());
      return false;
    }
    if (window_->GetPlacementCount() != kControls) {
      state.SkipWithError("the build placed fewer controls than elements");
      return false;
    }
    return true;
  }

  test_support::YTempDataFolders folders_;
  YModule module_;
  YWindowsModule windows_;
  std::unique_ptr<CommandsBenchPlugin> plugin_;
  std::unique_ptr<YPluginWindow> window_;
};

void BM_SwitchGUI70ControlsBesideFirstBuild(benchmark::State& state) {
  CommandsBenchWorld world;
  double switchSeconds = 0.0, buildSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    world.window_.reset();
    state.ResumeTiming();
    const Clock::time_point buildStart = Clock::now();
    if (!world.Open(state)) break;
    buildSeconds += std::chrono::duration<double>(Clock::now() - buildStart).count();
    const Clock::time_point switchStart = Clock::now();
    try {
      YPluginWindow::SwitchGUI(*world.window_);
    } catch (const YException& error) {
      state.SkipWithError(error.GetMessage().ToUTF8().c_str());
      break;
    }
    switchSeconds += std::chrono::duration<double>(Clock::now() - switchStart).count();
    if (world.window_->GetPlacementCount() != kControls) {
      state.SkipWithError("the switch placed fewer controls than elements");
      break;
    }
  }
  builder_bench::ReportPair(state, "switch_ms", switchSeconds, "first_build_ms", buildSeconds, 1e3);
}
BENCHMARK(BM_SwitchGUI70ControlsBesideFirstBuild)->Unit(benchmark::kMillisecond);

void BM_SettingsFileSaveAndLoadBesideCopySettings(benchmark::State& state) {
  CommandsBenchWorld world;
  const YString path = YFile::CombinePath(YString::FromUTF8(world.folders_.dir), YString("bench.settings"));
  double fileSeconds = 0.0, copySeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point fileStart = Clock::now();
    try {
      YPluginWindow::WriteSettingsFile(*world.plugin_, path);
      YPluginWindow::ReadSettingsFile(*world.plugin_, path);
    } catch (const YException& error) {
      state.SkipWithError(error.GetMessage().ToUTF8().c_str());
      break;
    }
    fileSeconds += std::chrono::duration<double>(Clock::now() - fileStart).count();
    const Clock::time_point copyStart = Clock::now();
    YXMLItem tree(YString("settings"));
    world.plugin_->CapturePreset(tree, YString());
    benchmark::DoNotOptimize(tree.SaveToEncodedText());
    copySeconds += std::chrono::duration<double>(Clock::now() - copyStart).count();
  }
  builder_bench::ReportPair(state, "save_load_ms", fileSeconds, "copy_settings_ms", copySeconds, 1e3);
}
BENCHMARK(BM_SettingsFileSaveAndLoadBesideCopySettings)->Unit(benchmark::kMillisecond);

}  // namespace editor_commands_bench
