// Skinned menu and order control paints into a software drawer: the menu's Paint with a resizable
// background, its entry text and both arrows, and the order control's paint of 12 captioned
// rounded cells (its frame paint, then the content paint that draws each cell). The "allocations"
// counter must be 0: after the first paint nothing is allocated.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "YBenchAllocations.h"
#include "core/font/YFontEngine.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YImageRegistry.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/skinned/YSkinnedMenu.h"
#include "gui/skinned/YSkinnedOrderControl.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/parameters/YParameterKinds.h"
#include "support/YTempDataFolders.h"

namespace {

// A window of 400 x 120 under a windows module, a 160 x 24 menu background, a list value of five
// entries, a target bitmap and Roboto in the data folders' font folder.
class SkinnedMenuBenchWorld {
 public:
  // Members are initialised in the order they are declared, so target_ is a finished bitmap before
  // drawer_ is bound to it, and folders_ already has its directory when the body builds the font
  // path.
  SkinnedMenuBenchWorld() : target_(YSize{400, 120}), drawer_(target_) {
    const std::filesystem::path fonts = std::filesystem::path(folders_.dir) / "common" / "Fonts";
    std::filesystem::create_directories(fonts);
    // copy_file throws when the source is missing or the target already exists, so a wrong
    // CORVANE_ROBOTO_DIR ends the run here instead of timing a paint without its font.
    std::filesystem::copy_file(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", fonts / "Roboto-Regular.ttf");
    YFontEngineStart();
    // The entry goes to the registry by raw pointer and this class does not delete it. Its pixels
    // are filled by hand, so loaded is set by hand too.
    auto* box = new YImageEntry();
    box->bitmap.SetSize(160, 24);
    box->bitmap.Fill(0xFF2A3038);
    box->loaded = true;
    registry_.Add(YString("Box"), box);
    // list_ was given the address of captions_ before this body ran, when the array was still
    // empty. The entries must therefore go into this same member, not into a copy.
    for (const char* text : {"Clean", "Leads # Warm", "Crunch", "Lead", "Fuzz"})
      captions_.push_back(YListCaption::MakeText(YString::FromUTF8(text), 24));
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({400, 120});
  }
  // The window goes first, and with it the controls made under it. Left to the implicit member
  // order, list_ and orderParameter_ would be destroyed before window_, although its controls were
  // given pointers to them. Resetting it here also ends the controls while the font engine is
  // still running.
  ~SkinnedMenuBenchWorld() {
    window_.reset();
    YFontEngineRelease();
  }
  // Each row is a name and a value, both passed on as text. The array arrives as a plain pointer,
  // so the caller must give the exact number of rows.
  static void Set(YXMLItem& element, const char* const (*attributes)[2], int32_t count) {
    for (int32_t i = 0; i < count; ++i)
      element.SetAttribute(YHashedName(YString(attributes[i][0])), YVariant(YString(attributes[i][1])));
  }
  // Builds the look in a temporary element and lets a new menu read it. The image name must match
  // the one the constructor registered, "Box". The menu is created with window_ as its parent, and
  // callers get a plain pointer that they do not delete.
  YSkinnedMenu* Menu() {
    YXMLItem element(YString("control"));
    const char* const attributes[][2] = {{"image", "Box"},        {"corner", "4,4"},   {"hidecategory", "1"},
                                         {"color", "F0F0F0"},     {"fontheight", "14"}, {"showarrows", "1"},
                                         {"arrowx", "5"},         {"arroww", "6"},      {"arrowh", "5"},
                                         {"arrowfillcolor", "F0C040"}, {"arrowcolor", "000000"}};
    Set(element, attributes, static_cast<int32_t>(std::size(attributes)));
    auto* menu = new YSkinnedMenu(window_.get(), YString("Menu"), &list_, false);
    menu->ReadLook(element, &registry_);
    return menu;
  }
  // Works like Menu(), but over orderParameter_. The items text holds twelve names parted by
  // semicolons, which is the number the benchmark checks with GetCellCount().
  YSkinnedOrderControl* Order() {
    YXMLItem element(YString("control"));
    const char* const attributes[][2] = {{"size", "396,28"}, {"items", "In;Gate;Comp;EQ;Sat;Lim;Dly;Rev;Mod;Pan;Wid;Out"},
                                         {"round", "5"},     {"color", "FFFFFF"},
                                         {"fontheight", "12"}};
    Set(element, attributes, static_cast<int32_t>(std::size(attributes)));
    auto* order = new YSkinnedOrderControl(window_.get(), YString("Order"), &orderParameter_);
    order->ReadLook(element, &registry_);
    order->UpdateGeometry();
    return order;
  }

  test_support::YTempDataFolders folders_;
  YImageRegistry registry_;
  YWindowsModule module_;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
  std::unique_ptr<YControl> window_;
  YListCaptionArray captions_;
  // Declared after captions_, so the array is already constructed when its address is passed in.
  YCaptionListSetting list_{&captions_, 0, 1};
  YRangeParameterOf<> orderParameter_;
};

void BM_SkinnedMenuPaint(benchmark::State& state) {
  SkinnedMenuBenchWorld world;
  YSkinnedMenu* menu = world.Menu();
  menu->SetSize({160, 24});
  // SkipWithError does not leave the function: the paint below still runs once, but the timed loop
  // then makes no iterations.
  if (!menu->IsShown()) state.SkipWithError("the menu is not shown");
  menu->Paint(world.drawer_);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(menu->Paint(world.drawer_));
  ReportAllocations(state, before);
}
BENCHMARK(BM_SkinnedMenuPaint)->Unit(benchmark::kMicrosecond);

void BM_SkinnedOrderControlPaint12Cells(benchmark::State& state) {
  SkinnedMenuBenchWorld world;
  YSkinnedOrderControl* order = world.Order();
  // With another number of cells the time would not be comparable, so the run is reported as an
  // error instead of a result.
  if (order->GetCellCount() != 12) state.SkipWithError("the order control has not 12 cells");
  (void)world.orderParameter_.SetNormalized(12345678.0 / 479001599.0);
  // The content is painted only when PaintFrame returns true. If it returned false the loop would
  // time the frame alone.
  const auto paint = [&] {
    if (order->PaintFrame(world.drawer_)) order->PaintContent(world.drawer_);
  };
  paint();
  // Cells count from 0, so 11 is the last of the twelve. It is read after the first paint, and an
  // empty rectangle there means the cells have no area to draw in.
  const YRect cell = order->GetCell(11).rectangle;
  if (cell.IsEmpty()) state.SkipWithError("the cells were not laid out");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    paint();
    // The lambda returns nothing, so this makes the compiler treat the pixels written as used and
    // keep the paint.
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_SkinnedOrderControlPaint12Cells)->Unit(benchmark::kMicrosecond);

}  // namespace
