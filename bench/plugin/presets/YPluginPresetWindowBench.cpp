// The plug-in preset window listing a folder of 2,000 ".preset" files (RefreshPresets: the folder
// listed and sorted, the names cut, the list's rows rebuilt, the current name looked up), next to
// YFile::GetFileList of the same folder alone, its reference (goal: within 1.5x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/settings/YVariant.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPluginPresetWindow.h"
#include "support/YRobotoTestFont.h"

namespace plugin_preset_window_bench {

// Compares a full refresh of the preset window with a bare listing of the same files, so the
// difference is what the window adds. Each benchmark builds its own WindowBenchWorld, which
// redirects Documents to a fresh temporary root, fills the preset folder and sets up a headless
// window system with one control for the window to belong to. The redirection is set through a
// static call and lasts until the world's destructor lifts it. Both benchmarks compare the last
// count with kFiles after timing, because a short list would make the time look too good.
constexpr int32_t kFiles = 2000;

// Answers every font request with the same font, whatever the index or control. The font is held
// by reference and must outlive the style.
class WindowBenchStyle final : public YStyle {
 public:
  explicit WindowBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

// A headless window system and a plug-in whose whole-plug-in folder (Documents in a temporary
// root) holds kFiles presets.
class WindowBenchWorld {
 public:
  WindowBenchWorld() : style_(roboto_.font) {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR counts only as an absolute path; unset, empty or relative, it gives way to /tmp.
    std::string pattern(base != nullptr && base[0] == '/' ? base : "/tmp");
    pattern += "/corvane-preset-window-bench-XXXXXX";
    // mkdtemp replaces the six X's in place, so the pattern has to be a mutable string.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderDocuments] = YString::FromUTF8(root_.c_str());
    YFile::OverrideSpecialFolders(&table);
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);

    YSettingsBlock& block = *plugin.GetSettingsBlock();
    block.SetAttribute(YHashedName(YString("company")), YVariant("Bench Firm"));
    block.SetAttribute(YHashedName(YString("name")), YVariant("Lister"));
    // Only the presets list: the folder itself is what is listed.
    block.SetAttribute(YHashedName(YString("presetfolders")), YVariant(0));
    // Asked for once the redirection, company and name are in place. The streams below create
    // files but no directories, so the folder must exist when this call returns.
    folder = plugin.GetPresetFolder(YString(), YPresetScope::User);
    for (int32_t n = 0; n < kFiles; ++n) {
      std::ofstream(folder.ToUTF8() + "/Preset " + std::to_string(n + 1) + ".preset")
          << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset 1=\"0.25\"/>\n";
    }
    asker_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Asker"));
    asker_->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
  }
  ~WindowBenchWorld() {
    // The control goes first, while the module and its style still exist; the flush then leaves no
    // earlier deferred call waiting when the members are destroyed.
    asker_.reset();
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
    YFile::OverrideSpecialFolders(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  YControl& Asker() noexcept { return *asker_; }

  YAudioPlugin plugin;
  YString folder;

 private:
  // Declaration order matters from here: style_ binds to roboto_.font and system_ to backEnd_, so
  // each is built after what it refers to and destroyed before it.
  YRobotoTestFont roboto_{-13.0};
  WindowBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
  std::unique_ptr<YControl> asker_;
  std::string root_;
};

void BM_PluginPresetWindowRefreshPresets(benchmark::State& state) {
  WindowBenchWorld world;
  // Declared after world, so the window is destroyed before the asker and the plug-in it was
  // given.
  YPluginPresetWindow window(world.Asker(), world.plugin, YString());
  int32_t rows = 0;
  for (auto _ : state) {
    window.RefreshPresets();
    rows = window.GetPresetsList().GetCount();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != kFiles) state.SkipWithError("the window did not list every preset");
  // One refresh counts as kFiles items: at 4 ms each, 2000 / 0.004 reads as 500000 items per
  // second.
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_PluginPresetWindowRefreshPresets)->Unit(benchmark::kMillisecond);

// The reference: the folder's ".preset" files listed and sorted, nothing else.
void BM_PresetFolderFileListAlone(benchmark::State& state) {
  WindowBenchWorld world;
  YFileFilterList filter(YListedFiles::kRegularOnly);
  filter.Add(YString("Presets"), YString("preset"));
  int32_t files = 0;
  for (auto _ : state) {
    // A new array each round keeps names from piling up across iterations, so Count() is that of
    // one listing.
    YStringArray names;
    YFile::GetFileList(false, true, world.folder, world.folder, false, names, &filter);
    files = names.Count();
    benchmark::DoNotOptimize(files);
  }
  state.counters["files"] = files;
  if (files != kFiles) state.SkipWithError("the listing missed presets");
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_PresetFolderFileListAlone)->Unit(benchmark::kMillisecond);

}  // namespace plugin_preset_window_bench
