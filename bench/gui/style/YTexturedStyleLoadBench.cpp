// The textured style's Load of the default definition (the build's test style, fonts embedded only)
// at size factors 1.0 and 1.5, in milliseconds; and PaintFrame's dispatch by style kind over a
// window of 100 standard controls beside calling each control's look painter directly, in
// microseconds per control (the dispatch should stay within 1.1 times the direct calls).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/font/YFontEngine.h"
#include "core/image/YBitmap.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YVariant.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyleFrame.h"
#include "gui/style/YTexturedStyle.h"

namespace textured_load_bench {

void StartFonts() {
  static const bool engine = (YFontEngineStart(), true);
  (void)engine;
}

std::shared_ptr<YResourceLibrary> Definition(double resize) {
  auto library = std::make_shared<YResourceLibrary>();
  library->LoadFromFile(YString::FromUTF8(std::string(CORVANE_STYLE_DATA_DIR) + "/test.ystyle"));
  library->SetAttribute(YHashedName(YString("Resize")), YVariant(resize));
  return library;
}

void BM_TexturedStyleLoad(benchmark::State& state) {
  StartFonts();
  const double resize = static_cast<double>(state.range(0)) / 100.0;
  YTexturedStyle style;
  style.AdoptResources(Definition(resize));
  for (auto _ : state) {
    style.Load(nullptr);
    benchmark::DoNotOptimize(style.GetKindRecord(kStyleKindButton).borderX);
  }
  state.SetLabel(resize == 1.0 ? "size factor 1.0" : "size factor 1.5");
}
BENCHMARK(BM_TexturedStyleLoad)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

// 100 controls of the kinds a plug-in window shows most: panels, controls, displays, edits,
// buttons, values, selectors, switchers, tab sets and menus.
class Window {
 public:
  Window() : target_(YSize{64, 24}), drawer_(target_) {
    StartFonts();
    style_.AdoptResources(Definition(1.0));
    style_.Load(nullptr);
    static const int32_t kinds[] = {kStyleKindPanel,  kStyleKindControl, kStyleKindDisplay,  kStyleKindEdit,
                                    kStyleKindButton, kStyleKindValue,   kStyleKindSelector, kStyleKindSwitcher,
                                    kStyleKindTabSet, kStyleKindMenu};
    root_ = std::make_unique<YControl>(nullptr, YString("window"));
    for (int32_t i = 0; i < 100; ++i) {
      auto* c = new YControl(root_.get(), YString("c"));
      c->SetControlType(kinds[i % 10]);
      c->SetSize({64, 24});
      controls_.push_back(c);
    }
  }
  YTexturedStyle& Style() noexcept { return style_; }
  const std::vector<YControl*>& Controls() const noexcept { return controls_; }
  YDrawer& Drawer() noexcept { return drawer_; }

  // The painter the dispatch reaches for control's kind, chosen once.
  std::function<void(YControl&, YDrawer&)> DirectPainter(int32_t kind) {
    YTexturedStyle& s = style_;
    const YRect rect{0, 0, 63, 23};
    auto set = [rect](YStyleStateSet& states) {
      return [&states, rect](YControl& c, YDrawer& d) {
        states.Paint(c, d, rect, c.GetPaintState(), YStyleImageFit::kResizable);
      };
    };
    switch (kind) {
      case kStyleKindButton: return set(s.GetItemLooks().button.image);
      case kStyleKindValue:
      case kStyleKindSwitcher: return set(s.GetValueSetInUse());
      case kStyleKindSelector: return set(s.GetSelectorSetInUse());
      case kStyleKindTabSet: return set(s.GetItemLooks().tabSet.image);
      default: {
        YStyleFrame* frame = s.GetStyleFrame(kind);
        return [frame, &s, rect](YControl& c, YDrawer& d) {
          PaintStyleFrame(*frame, c, d, s, rect, c.GetPaintState());
        };
      }
    }
  }

 private:
  YBitmap target_;
  YDrawerToYBitmap drawer_;
  YTexturedStyle style_;
  std::unique_ptr<YControl> root_;
  std::vector<YControl*> controls_;
};

Window& SharedWindow() {
  static Window window;
  return window;
}

void BM_TexturedPaintFrameDispatch(benchmark::State& state) {
  Window& window = SharedWindow();
  for (auto _ : state) {
    for (YControl* c : window.Controls()) {
      YOffsetDrawer drawer(&window.Drawer(), {0, 0}, {64, 24}, c, c->GetPaintState(), &window.Style());
      benchmark::DoNotOptimize(window.Style().PaintFrame(*c, drawer));
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
  state.counters["us_per_control"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TexturedPaintFrameDispatch)->Unit(benchmark::kMicrosecond);

// The reference: each control's look painter called directly.
void BM_TexturedPaintFrameDirect(benchmark::State& state) {
  Window& window = SharedWindow();
  std::vector<std::function<void(YControl&, YDrawer&)>> painters;
  for (YControl* c : window.Controls()) painters.push_back(window.DirectPainter(c->GetControlType()));
  for (auto _ : state) {
    for (size_t i = 0; i < painters.size(); ++i) {
      YControl& c = *window.Controls()[i];
      YOffsetDrawer drawer(&window.Drawer(), {0, 0}, {64, 24}, &c, c.GetPaintState(), &window.Style());
      painters[i](c, drawer);
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
  state.counters["us_per_control"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TexturedPaintFrameDirect)->Unit(benchmark::kMicrosecond);

}  // namespace textured_load_bench
