// The directory tree's favourites: building the favourites menu from a file of 500 paths (ms), next
// to loading that file alone, the reference of the ratio (goal: within 2x).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int kFavourites = 500;

// A user data folder of its own holding "FavouritePaths.xml" with 500 paths, removed at exit.
class FavouritesBenchFolder {
 public:
  // The folder override must come before GetFavouritesPath is called, or the 500 paths would be
  // written to the user's own favourites file.
  FavouritesBenchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-favourites-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    // Starting from the folders in use keeps the other entries of the table as they are.
    YFile::SpecialFolderTable table = YFile::ReadSpecialFolders();
    table.entries[YFile::kFolderUserData] = YString::FromUTF8(dir_ + "/user");
    table.entries[YFile::kFolderPrivateTemp] = YString::FromUTF8(dir_ + "/user/!temp");
    YFile::OverrideSpecialFolders(&table);
    std::filesystem::create_directories(dir_ + "/user");
    YXMLItem tree(YString("FavouritePaths"));
    // 7919 and 500 share no factor, so each number from 0 to 499 comes up exactly once, in
    // scattered order: 0, 419, 338 and so on. The directories named are not created.
    for (int i = 0; i < kFavourites; ++i)
      tree.AppendSubitem(YString("Path"))
          .SetValue(YVariant(YString::FromUTF8(dir_ + "/Samples/Library " + std::to_string((i * 7919) % kFavourites))));
    tree.SaveToTextFile(YDirectoryTree::GetFavouritesPath(), false);
  }
  ~FavouritesBenchFolder() {
    // Lifted before the directory goes, so the special folders do not point into a deleted one.
    YFile::OverrideSpecialFolders(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::string dir_;
};

void BM_FavouritesMenu(benchmark::State& state) {
  // Declared first and so destroyed last: the override outlives the module and the window.
  FavouritesBenchFolder folder;
  YWindowsModule module;
  auto window = std::make_unique<YControl>(&module.GetRootControl(), YString("Window"));
  window->SetFlag(YControlFlag::AutoSaveState, false);
  window->SetSize({260, 640});
  auto* tree = new YDirectoryTree(window.get(), YString("Tree"), YString(), false, false);
  for (auto _ : state) {
    // The handler leaves the menu it built on the tree, where GetPopupMenu finds it.
    tree->OnFavouritesMenu({nullptr, tree, 0, 0, 0, 0});
    benchmark::DoNotOptimize(tree->GetPopupMenu());
  }
  // Checked once after the loop, outside the measured time: 500 paths and three further items make
  // 503.
  if (tree->GetPopupMenu() == nullptr || tree->GetPopupMenu()->GetItemCount() != kFavourites + 3)
    state.SkipWithError("the menu does not hold the favourites");
  // The menu is taken off while the tree exists, then the window goes, and the deferred calls
  // still queued run while the module is alive.
  tree->SetPopupMenu(nullptr);
  window.reset();
  GetDeferredCallQueue().Flush();
}
BENCHMARK(BM_FavouritesMenu)->Unit(benchmark::kMillisecond);

void BM_FavouritesFileLoad(benchmark::State& state) {
  FavouritesBenchFolder folder;
  // Asked for after folder is set up, since the override decides where the path leads.
  const YString path = YDirectoryTree::GetFavouritesPath();
  for (auto _ : state) {
    // A new item in each pass, so every load starts from an empty tree.
    YXMLItem tree;
    benchmark::DoNotOptimize(tree.LoadFromFile(path).IsComplete());
  }
}
BENCHMARK(BM_FavouritesFileLoad)->Unit(benchmark::kMillisecond);

}  // namespace
