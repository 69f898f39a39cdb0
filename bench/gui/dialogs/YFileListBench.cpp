// Filling a file list with icons from a folder of 5,000 files next to YFile::GetFileList of the same
// folder, the reference of the ratio (goal: within 2x), and without icons; and SortFileListEntries of
// 25,600 entries.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/font/YFont.h"
#include "gui/controls/base/YControl.h"
#include "gui/dialogs/YFileList.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

// Divisible by the four extensions, which gives 1,250 files of each kind. The fill benchmarks and
// the reference all check against this count.
constexpr int kFiles = 5000;
constexpr int kSortedEntries = 25600;

// The first call creates the files and later calls return the same path, so the three listing
// benchmarks work on one folder.
const std::string& FileListFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-filelist-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    static const char* const kExtensions[] = {".wav", ".txt", ".png", ".preset"};
    // Each temporary stream creates an empty file and closes it at the end of the statement. The
    // extensions take turns: "Take 0.wav", "Take 1.txt", "Take 4.wav".
    for (int f = 0; f < kFiles; ++f) std::ofstream(pattern + "/Take " + std::to_string(f) + kExtensions[f % 4]);
    return pattern;
  }();
  // The handler is registered after folder is constructed and therefore runs before its
  // destruction. The error_code overload reports a failed removal without throwing during exit.
  static const bool cleanUp = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(FileListFolder(), ignored);
  }) == 0;
  (void)cleanUp;
  return folder;
}

// Answers every font number with the one font it was given. It keeps a reference only, so the font
// has to outlive it.
class FileListBenchStyle final : public YStyle {
 public:
  explicit FileListBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

class FileListBenchWorld {
 public:
  // The style is set before any control is built, and the layout is run once here, so Fill later
  // works on a list that already has its size.
  explicit FileListBenchWorld(bool icons) : style_(roboto_.font) {
    module_.SetGlobalStyle(&style_);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({640, 480});
    list_ = new YFileList(window_.get(), YString("Files"), false, icons);
    list_->SetSize({640, 480});
    window_->RecalculateWindowLayout();
  }
  ~FileListBenchWorld() {
    // The controls go while the style they draw their font from is still set; only then is the
    // module detached from it.
    window_.reset();
    module_.SetGlobalStyle(nullptr);
  }
  YFileList& List() noexcept { return *list_; }

 private:
  // Members are constructed in this order and destroyed in reverse: style_ refers to the font in
  // roboto_, so roboto_ has to stay ahead of it.
  YRobotoTestFont roboto_{-13.0};
  FileListBenchStyle style_;
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
  YFileList* list_ = nullptr;
};

void BM_FileListFillWithIcons(benchmark::State& state) {
  const YString path = YString::FromUTF8(FileListFolder());
  // One list serves all passes, so from the second pass on the time includes replacing the 5,000
  // entries of the pass before. The exact count would fail if Fill appended to them.
  FileListBenchWorld world(true);
  for (auto _ : state) {
    world.List().Fill(path, nullptr);
    if (world.List().GetCount() != kFiles) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FileListFillWithIcons)->Unit(benchmark::kMillisecond);

// The same without icons: what the icons add.
void BM_FileListFillWithoutIcons(benchmark::State& state) {
  const YString path = YString::FromUTF8(FileListFolder());
  FileListBenchWorld world(false);
  for (auto _ : state) {
    world.List().Fill(path, nullptr);
    if (world.List().GetCount() != kFiles) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FileListFillWithoutIcons)->Unit(benchmark::kMillisecond);

void BM_FileListGetFileListReference(benchmark::State& state) {
  const YString path = YString::FromUTF8(FileListFolder());
  for (auto _ : state) {
    YStringArray names;
    // The first two flags are the reverse of those in the directory node benchmark: here files are
    // listed, not directories.
    YFile::GetFileList(false, true, path, path, false, names);
    if (names.Count() != kFiles) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(names.Count());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FileListGetFileListReference)->Unit(benchmark::kMillisecond);

void BM_SortFileListEntries25600(benchmark::State& state) {
  // Files and directories mixed, in an order far from the sorted one.
  std::vector<std::unique_ptr<YFileListEntry>> entries;
  for (int i = 0; i < kSortedEntries; ++i) {
    // The product wraps at 32 bits before the remainder is taken: i = 1 gives 22961 and i = 2
    // gives 16226. Because of the wrap the keys are not guaranteed to be distinct.
    const int key = static_cast<int>((static_cast<uint32_t>(i) * 2654435761u) % kSortedEntries);
    const std::string text = "Take " + std::to_string(key);
    // Every eighth entry is a directory, 3,200 of the 25,600.
    entries.push_back(std::make_unique<YFileListEntry>(YString::FromUTF8(text), YString::FromUTF8(text), i % 8 == 0, nullptr));
  }
  // entries owns the objects; original and work hold plain pointers to them, so sorting moves
  // pointers only and entries has to outlive both.
  std::vector<YListItem*> original;
  for (const auto& entry : entries) original.push_back(entry.get());
  std::vector<YListItem*> work(original.size());
  for (auto _ : state) {
    state.PauseTiming();
    // Brings back the unsorted order with the clock stopped; otherwise every pass after the first
    // would sort a sorted array.
    work = original;
    state.ResumeTiming();
    SortFileListEntries(work.data(), static_cast<int32_t>(work.size()));
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kSortedEntries);
}
BENCHMARK(BM_SortFileListEntries25600)->Unit(benchmark::kMicrosecond);

}  // namespace
