// The presets window over a file of 5,000 presets in 200 folders: built (tree, captions with their
// counts, the root's listing) and refreshed once with a search every preset matches, next to the
// listing alone over the same tree with the same search and the same caption measuring, its
// reference (goal: within 3x).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/text/YSearchQuery.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/text/YEdit.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/presets/YPresetListBox.h"
#include "gui/presets/YPresetsWindowControl.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/presets/YPresetListing.h"
#include "model/presets/YPresetManager.h"
#include "support/YRobotoTestFont.h"

namespace presets_window_bench {

// Compares opening and searching the whole presets window with running only the listing over an
// equal store. Each benchmark builds its own PresetsBenchWorld, which writes a preset file into a
// fresh temporary folder, loads it, and removes the folder at the end. Both then check that the
// final row count is 200 x 25 = 5,000, so a search that misses presets is reported as an error
// instead of as a fast time.
constexpr int32_t kFolders = 200;
constexpr int32_t kPresetsPerFolder = 25;

class PresetsBenchStyle final : public YStyle {
 public:
  explicit PresetsBenchStyle(YFont& font) : font_(font) {}
  // Every font index and control gets the same font, so captions are measured alike throughout.
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

// A headless window system, a store on a temporary file of kFolders x kPresetsPerFolder presets.
class PresetsBenchWorld {
 public:
  PresetsBenchWorld() : style_(roboto_.font) {
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/corvane-presets-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder_ = pattern;
    const std::string path = folder_ + "/Bench.presets";
    {
      // The enclosing block closes the stream, which flushes the file before LoadPresetFile reads
      // it.
      std::ofstream file(path);
      file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Benchpresets>";
      for (int32_t f = 0; f < kFolders; ++f) {
        file << "<Directory Name=\"Folder " << f << "\">";
        for (int32_t p = 0; p < kPresetsPerFolder; ++p)
          file << "<preset name=\"Preset " << f << "-" << p << "\" info=\"bench\"/>";
        file << "</Directory>";
      }
      file << "</Benchpresets>";
    }
    store_.SetTarget(nullptr, YString("Bench"), nullptr, YString::FromUTF8(path));
    store_.LoadPresetFile();
  }
  ~PresetsBenchWorld() {
    // Pending deferred calls run here, while the module, the style and the store still exist.
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
    // With an error code remove_all reports a failure instead of throwing, which matters inside a
    // destructor; a leftover folder is tolerated.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  YControl& Root() noexcept { return module_.GetRootControl(); }
  YPresetManager& Store() noexcept { return store_; }

 private:
  // Declaration order matters from here on: style_ keeps a reference to this font and system_ is
  // constructed from backEnd_, so each must come after what it uses and is destroyed before it.
  YRobotoTestFont roboto_{-13.0};
  PresetsBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
  std::string folder_;
  YPresetManager store_;
};

void BM_PresetsWindowBuildAndSearch(benchmark::State& state) {
  PresetsBenchWorld world;
  int32_t rows = 0;
  for (auto _ : state) {
    // Constructed inside the loop, so each iteration also pays for destroying the window.
    YPresetsWindowControl window(world.Store(), world.Root());
    // Every generated name, such as "Preset 3-7", contains this word, so no row is filtered out.
    window.GetSearchField()->SetText(YString("Preset"));
    window.Refresh();
    rows = window.GetPresetList().GetCount();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != kFolders * kPresetsPerFolder) state.SkipWithError("the search did not list every preset");
  state.SetItemsProcessed(state.iterations() * kFolders * kPresetsPerFolder);
}
BENCHMARK(BM_PresetsWindowBuildAndSearch)->Unit(benchmark::kMillisecond);

// The reference: the listing alone, its captions measured as the window measures them.
void BM_PresetListingSearchAlone(benchmark::State& state) {
  PresetsBenchWorld world;
  YControl window(&world.Root(), YString("Plain"));
  window.InitWindow(nullptr, YString("Presets"), false, {}, {}, false);
  YMeasuringDrawer measuring(window);
  YSearchQuery query;
  CompilePresetSearch(YString("Preset"), query);
  YPresetListOptions options;
  // The options hold only a pointer, so query has to outlive the ListPresets calls below.
  options.query = &query;
  options.measure = [&](const YString& caption, bool heart) {
    // Uses the list box's own caption builder, so the reference pays for the same kind of caption
    // as the window's rows; only the width is returned and the height is dropped.
    const YCaptionRef row = YPresetListBox::MakeRowCaption(caption, heart);
    int32_t width = 0;
    int32_t height = 0;
    row.Get().GetSize(row, measuring.Get(), width, height);
    return width;
  };
  size_t rows = 0;
  for (auto _ : state) {
    // A new listing per iteration keeps rows from carrying over and includes the cost of growing
    // it from empty.
    YPresetListing listing;
    ListPresets(world.Store().Tree, true, options, listing);
    rows = listing.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != static_cast<size_t>(kFolders * kPresetsPerFolder)) state.SkipWithError("the listing missed presets");
  state.SetItemsProcessed(state.iterations() * kFolders * kPresetsPerFolder);
}
BENCHMARK(BM_PresetListingSearchAlone)->Unit(benchmark::kMillisecond);

}  // namespace presets_window_bench
