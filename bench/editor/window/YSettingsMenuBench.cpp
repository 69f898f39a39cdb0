// The settings menu's two costs a user waits for: building its rows without showing them (a
// description with the oversampling item and two switches, 52 MultiParameters) beside making the
// same number of plain rows with fixed texts ("ratio": the menu over the plain rows), and "Copy
// settings" of that plug-in beside capturing its preset tree alone ("ratio": the copy, which also
// compresses, encodes and puts the text on the clipboard, over the capture).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "editor/builder/YBuilderBenchSupport.h"
#include "editor/window/YSettingsMenu.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "model/multiparameters/YMultiParameter.h"
#include "platform/YPlatformClipboard.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

using Clock = std::chrono::steady_clock;
// The number goes both into the "publicmulti" attribute and into the loop that adds the
// parameters, so changing it here keeps the two in step.
constexpr int32_t kMultiParameters = 52;

// The plug-in and window come from the base. The constructor fills the description first, then
// adds the MultiParameters, and calls ReadPluginOptions last, when both are complete.
class SettingsMenuBenchWorld : public builder_bench::YBuilderBenchWorld<builder_bench::YBuilderBenchPlugin> {
 public:
  SettingsMenuBenchWorld() : YBuilderBenchWorld({{"plugin", 1600, 900}}) {
    YSettingsBlock& block = *plugin_->GetSettingsBlock();
    block.SetAttribute(YHashedName(YString("publicmulti")), YVariant(kMultiParameters));
    block.SetAttribute(YHashedName(YString("maxoversampling")), YVariant(16));
    // The two switches are named by number but stored as text, like "oversampling", so one loop
    // writes all three targets as strings.
    for (const char* target : {"oversampling", "3", "7"}) {
      block.AppendSubitem(YString("menu")).SetAttribute(YHashedName(YString("target")), YVariant(YString(target)));
    }
    for (int32_t i = 0; i < kMultiParameters; ++i) {
      YMultiParameter* each = plugin_->AddMultiParameter();
      each->name = YString::FromUTF8("Parameter " + std::to_string(i + 1));
      each->Refresh();
    }
    plugin_->ReadPluginOptions();
  }
};

// Each iteration times both menus with its own clock readings, so the two totals come from the
// same conditions. The end time is read before each block closes, which leaves the destruction of
// the menu and its rows out of both totals, though not out of the benchmark's own time.
void BM_SettingsMenuRowsBesidePlainRows(benchmark::State& state) {
  SettingsMenuBenchWorld world;
  double menuSeconds = 0.0;
  double plainSeconds = 0.0;
  int32_t rows = 0;
  for (auto _ : state) {
    {
      const Clock::time_point start = Clock::now();
      YPopupMenu menu(*world.window_, YString("menu"));
      std::vector<YMultiParameter*> switches;
      FillSettingsMenu(*world.window_, menu, switches);
      // Carried into the second block, so the plain menu gets exactly as many rows as the menu
      // just built.
      rows = menu.GetItemCount();
      benchmark::DoNotOptimize(menu.GetItemCount());
      menuSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    {
      const Clock::time_point start = Clock::now();
      YPopupMenu menu(*world.window_, YString("menu"));
      for (int32_t i = 0; i < rows; ++i) new YMenuItem(menu, YString("Row"), YString(), 93, i);
      benchmark::DoNotOptimize(menu.GetItemCount());
      plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  // Total seconds to microseconds per iteration: 0.5 s over 1000 iterations gives 500.
  state.counters["menu_us"] = menuSeconds * 1e6 / static_cast<double>(state.iterations());
  state.counters["plain_us"] = plainSeconds * 1e6 / static_cast<double>(state.iterations());
  // The iteration count cancels out, so the totals are divided directly; a zero total gives 0
  // instead of a division by zero.
  state.counters["ratio"] = plainSeconds > 0.0 ? menuSeconds / plainSeconds : 0.0;
  state.counters["rows"] = rows;
}
BENCHMARK(BM_SettingsMenuRowsBesidePlainRows)->Unit(benchmark::kMicrosecond);

void BM_CopySettingsBesideCapture(benchmark::State& state) {
  SettingsMenuBenchWorld world;
  yplatform::YInProcessClipboard clipboard;
  // The copy writes to a clipboard inside the process, leaving the one installed before untouched.
  // That one is kept so it can be put back.
  yplatform::YPlatformClipboard* previous = yplatform::SetClipboard(&clipboard);
  // No menu is filled here, so there are no switches to hand over with the command.
  const std::vector<YMultiParameter*> none;
  double copySeconds = 0.0;
  double captureSeconds = 0.0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    RunSettingsMenuCommand(*world.window_, kSettingsMenuCopySettings, none);
    copySeconds += std::chrono::duration<double>(Clock::now() - start).count();
    // Restarted so that the capture's time leaves out the copy. The tree is made anew in each
    // iteration, so every capture starts from an empty one, and making it is part of the measured
    // time.
    start = Clock::now();
    YXMLItem tree(YString("settings"));
    world.plugin_->CapturePreset(tree, YString());
    benchmark::DoNotOptimize(tree.GetAttributeCount());
    captureSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  // Must come before the function returns: the installed pointer refers to a local object.
  yplatform::SetClipboard(previous);
  state.counters["copy_us"] = copySeconds * 1e6 / static_cast<double>(state.iterations());
  state.counters["capture_us"] = captureSeconds * 1e6 / static_cast<double>(state.iterations());
  state.counters["ratio"] = captureSeconds > 0.0 ? copySeconds / captureSeconds : 0.0;
}
BENCHMARK(BM_CopySettingsBesideCapture)->Unit(benchmark::kMicrosecond);

}  // namespace
