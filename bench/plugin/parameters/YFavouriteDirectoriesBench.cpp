// The favourites menu of the path parameter's directory panel, built as a click on "Favourites"
// builds it: the favourites file of 100 entries read, listed against the current path and turned
// into menu rows. The file read alone runs beside it as the reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/YXMLItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "plugin/parameters/YPathDirectoryPanel.h"

namespace {

namespace fs = std::filesystem;

// A temporary favourites file of count entries, every tenth one custom; removed with the object.
class FavouritesFile {
 public:
  explicit FavouritesFile(int count) {
    std::string pattern = (fs::temp_directory_path() / "favouritesbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    std::ofstream out(root_ / "FavoriteDirectories.xml");
    out << "<FavoriteDirectories>";
    for (int i = 0; i < count; ++i) {
      if (i % 10 == 0)
        out << "<Dir Path=\"/home/me/Libraries/Collection " << i << "/Kits\" Global=\"1\"/>";
      else
        out << "<Dir Path=\"Kits/Group " << i << "\" Global=\"0\"/>";
    }
    out << "</FavoriteDirectories>";
  }
  ~FavouritesFile() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  YString Path() const { return YString::FromUTF8((root_ / "FavoriteDirectories.xml").string()); }

 private:
  fs::path root_;
};

constexpr int kFavourites = 100;

void BM_FavouriteDirectories_ReadFile(benchmark::State& state) {
  const FavouritesFile file(kFavourites);
  const YString path = file.Path();
  for (auto _ : state) {
    YXMLItem tree(YString("FavoriteDirectories"));
    benchmark::DoNotOptimize(tree.LoadFromFile(path).IsComplete());
  }
}
BENCHMARK(BM_FavouriteDirectories_ReadFile)->Unit(benchmark::kMicrosecond);

void BM_FavouriteDirectories_BuildMenu(benchmark::State& state) {
  const FavouritesFile file(kFavourites);
  const YString path = file.Path();
  const YString current("Kits/Group 57");
  for (auto _ : state) {
    YXMLItem tree(YString("FavoriteDirectories"));
    (void)tree.LoadFromFile(path);
    YFavouriteDirectories favourites;
    YPathDirectoryPanel::ListFavourites(tree, current, favourites);
    YPopupMenu menu;
    YPathDirectoryPanel::FillFavouritesMenu(menu, favourites);
    benchmark::DoNotOptimize(menu.GetItemCount());
  }
}
BENCHMARK(BM_FavouriteDirectories_BuildMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
