// The presets window's "Sort" and "Delete" on a folder of 5,000 presets: the window's action (the
// question answered, the core's edit with its file write, the window's listing of the folder
// again) next to the core's edit alone on the same store, its reference (goal: the window's part
// adds at most 50 %).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YPresetFolderTree.h"
#include "gui/presets/YPresetListBox.h"
#include "gui/presets/YPresetsWindowActions.h"
#include "gui/presets/YPresetsWindowControl.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/presets/YPresetEdits.h"
#include "model/presets/YPresetManager.h"
#include "support/YRobotoTestFont.h"

namespace presets_window_actions_bench {

constexpr int32_t kPresets = 5000;

class ActionsBenchStyle final : public YStyle {
 public:
  explicit ActionsBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

bool AnswerYes(void*, const YString&, bool, const YString&) { return true; }

// A headless window system, every question answered "Yes", a store on a temporary file whose one
// folder holds kPresets presets.
class ActionsBenchWorld {
 public:
  ActionsBenchWorld() : style_(roboto_.font) {
    hooks_.askQuestion = &AnswerYes;
    previousHooks_ = SetPromptHooks(&hooks_);
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
    char pattern[] = "/tmp/corvane-actions-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder_ = pattern;
    const std::string path = folder_ + "/Bench.presets";
    {
      std::ofstream file(path);
      file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Benchpresets><Directory Name=\"Folder\">";
      // Names out of order, so that the first sort has work to do.
      for (int32_t p = 0; p < kPresets; ++p) file << "<preset name=\"Preset " << (p * 7919) % kPresets << "\"/>";
      file << "</Directory></Benchpresets>";
    }
    store_.SetTarget(nullptr, YString("Bench"), nullptr, YString::FromUTF8(path));
    store_.LoadPresetFile();
  }
  ~ActionsBenchWorld() {
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
    SetPromptHooks(previousHooks_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  YControl& Root() noexcept { return module_.GetRootControl(); }
  YPresetManager& Store() noexcept { return store_; }
  YXMLItem& Folder() noexcept { return *store_.Tree.GetFirstSubitem(); }
  // A preset at the folder's end for each one a delete took.
  void Refill(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
      Folder().AppendSubitem(YString("preset")).SetAttribute(YHashedName(YString("name")), YVariant(YString("Refill")));
  }

 private:
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
  YRobotoTestFont roboto_{-13.0};
  ActionsBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
  std::string folder_;
  YPresetManager store_;
};

// The window listing the folder (its node current).
std::unique_ptr<YPresetsWindowControl> OpenOnFolder(ActionsBenchWorld& world) {
  auto window = std::make_unique<YPresetsWindowControl>(world.Store(), world.Root());
  window->GetFolderTree().SetCurrentNode(window->GetRootNode()->GetFirstChild());
  window->Refresh();
  return window;
}

void BM_WindowSortPresets(benchmark::State& state) {
  ActionsBenchWorld world;
  const std::unique_ptr<YPresetsWindowControl> window = OpenOnFolder(world);
  for (auto _ : state) SortPresets(*window);
  if (window->GetPresetList().GetCount() != kPresets) state.SkipWithError("the window lost rows");
  state.SetItemsProcessed(state.iterations() * kPresets);
}
BENCHMARK(BM_WindowSortPresets)->Unit(benchmark::kMillisecond);

void BM_CoreSortPresets(benchmark::State& state) {
  ActionsBenchWorld world;
  YPresetEdits edits(world.Store(), nullptr, YPresetNaming::Named);
  for (auto _ : state) {
    const YPresetEditResult result = edits.SortPresets(world.Folder());
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kPresets);
}
BENCHMARK(BM_CoreSortPresets)->Unit(benchmark::kMillisecond);

void BM_WindowDeletePreset(benchmark::State& state) {
  ActionsBenchWorld world;
  const std::unique_ptr<YPresetsWindowControl> window = OpenOnFolder(world);
  YPresetListBox& list = window->GetPresetList();
  for (auto _ : state) {
    list.Select(0, false);
    DeletePreset(*window);
    state.PauseTiming();
    world.Refill(1);
    window->Refresh();
    state.ResumeTiming();
  }
  if (list.GetCount() != kPresets) state.SkipWithError("the window lost rows");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowDeletePreset)->Unit(benchmark::kMillisecond);

void BM_CoreDeletePreset(benchmark::State& state) {
  ActionsBenchWorld world;
  YPresetEdits edits(world.Store(), nullptr, YPresetNaming::Named);
  for (auto _ : state) {
    const YPresetEditResult result = edits.DeletePreset(*world.Folder().GetFirstSubitem());
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    world.Refill(1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoreDeletePreset)->Unit(benchmark::kMillisecond);

}  // namespace presets_window_actions_bench
