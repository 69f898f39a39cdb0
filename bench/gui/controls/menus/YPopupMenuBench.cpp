// The popup menu: the minimum content size of a 200-row menu (two measuring passes over the rows,
// then the columns); opening a 20-row menu, Enter on a row and the close (a menu without native
// window, so the window system's own work is not in it); and a menu row made from a text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

// One Roboto font for every number, the base's metrics.
class PopupMenuBenchStyle final : public YStyle {
 public:
  explicit PopupMenuBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

class PopupMenuBenchWorld {
 public:
  explicit PopupMenuBenchWorld(int32_t rows) : style_(roboto_.font) {
    module_.SetGlobalStyle(&style_);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    menu_ = std::make_unique<YPopupMenu>(*window_, YString("Menu"));
    for (int32_t i = 0; i < rows; ++i) {
      const std::string text = "Preset " + std::to_string(i);
      new YMenuItem(*menu_, YString(text.c_str()), YString("Loads the preset."), i % 3 == 0 ? 35 : YMenuItem::kNoIcon, i);
    }
  }
  ~PopupMenuBenchWorld() {
    menu_.reset();
    window_.reset();
    module_.SetGlobalStyle(nullptr);
  }
  YPopupMenu& Menu() noexcept { return *menu_; }

 private:
  YRobotoTestFont roboto_{-13.0};
  PopupMenuBenchStyle style_;
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
  std::unique_ptr<YPopupMenu> menu_;
};

void BM_PopupMenuMinimumContentSize200(benchmark::State& state) {
  PopupMenuBenchWorld world(200);
  for (auto _ : state) {
    YSize minimum, preferred;
    world.Menu().GetMinimumContentSize(minimum, preferred);
    benchmark::DoNotOptimize(minimum);
  }
  if (world.Menu().GetItemHeight() <= 1) state.SkipWithError("the rows measured nothing");
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PopupMenuMinimumContentSize200)->Unit(benchmark::kMicrosecond);

void BM_PopupMenuOpenEnterClose20(benchmark::State& state) {
  PopupMenuBenchWorld world(20);
  YInputEvent enter;
  enter.kind = YInputEvent::kKeyDown;
  enter.keyCode = 13;
  for (auto _ : state) {
    world.Menu().Open();
    world.Menu().Select(7);
    YInputEvent key = enter;
    world.Menu().HandleEvent(key);
    world.Menu().OnClose();
    benchmark::DoNotOptimize(world.Menu().GetChosenValue());
  }
  if (world.Menu().GetChosenValue() != 7) state.SkipWithError("the row was not chosen");
  GetDeferredCallQueue().Flush();
}
BENCHMARK(BM_PopupMenuOpenEnterClose20)->Unit(benchmark::kMicrosecond);

void BM_MenuItemFromText(benchmark::State& state) {
  const YString text("Default value");
  for (auto _ : state) {
    YMenuItem row;
    row.InitFromText(text, 30, 1, true);
    benchmark::DoNotOptimize(row.GetOwnCaption().Get().GetRichText());
  }
}
BENCHMARK(BM_MenuItemFromText)->Unit(benchmark::kMicrosecond);

}  // namespace
