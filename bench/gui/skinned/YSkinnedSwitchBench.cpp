// Skinned switch: HandleEvent of a left press that selects through eight items (the pressed point in
// the last one, so every item is tested), and the rectangle paint of a five-state switch (rounded
// cells, the off ones filled and outlined) into a software drawer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YImageRegistry.h"
#include "core/system/YInputEvent.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YSetting.h"

namespace {

// Holds what a switch needs to live and be painted: a window of 200 x 60, a target bitmap of the
// same size and one value from 0 to 1. A benchmark builds its own world, so no value carries over
// from another.
class SkinnedSwitchBenchWorld {
 public:
  SkinnedSwitchBenchWorld() : target_(YSize{200, 60}), drawer_(target_) {
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({200, 60});
  }
  // Makes a switch from attribute rows and a number of item subelements. count must equal the rows
  // in the array: a smaller one silently drops the last rows, a larger one reads past the end.
  // With items at 0 the element gets no subelements, and the look rests on the attributes alone.
  YSkinnedSwitch* Make(const char* const (*attributes)[2], int32_t count, int32_t items) {
    YXMLItem element(YString("control"));
    for (int32_t i = 0; i < count; ++i)
      element.SetAttribute(YHashedName(YString(attributes[i][0])), YVariant(YString(attributes[i][1])));
    // The items stand side by side, 20 pixels wide: item 0 starts at x 0 and item 7 at 7 x 20 =
    // 140, so eight of them fill the 160 of the "size" attribute exactly.
    for (int32_t i = 0; i < items; ++i) {
      YXMLItem& item = element.AppendSubitem(YString("item"));
      item.SetAttribute(YHashedName(YString("value")), YVariant(YString(std::to_string(i).c_str())));
      item.SetAttribute(YHashedName(YString("pos")), YVariant(YString((std::to_string(i * 20) + ",0").c_str())));
      item.SetAttribute(YHashedName(YString("size")), YVariant(YString("20,20")));
    }
    auto* control = new YSkinnedSwitch(window_.get(), YString("Switch"), &value_);
    control->ReadLook(element, &registry_);
    return control;
  }

  YImageRegistry registry_;
  YWindowsModule module_;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
  std::unique_ptr<YControl> window_;
  YValueSetting value_{nullptr, 0.0, 1.0};
};

void BM_SkinnedSwitchItemPress(benchmark::State& state) {
  SkinnedSwitchBenchWorld world;
  const char* const attributes[][2] = {{"rectenable", "1"}, {"count", "8"}, {"size", "160,20"}};
  YSkinnedSwitch* control = world.Make(attributes, 3, 8);
  // 150 / 20 falls in item 7, which covers 140 to 159, and 130 / 20 in item 6, which covers 120 to
  // 139. A change to the item width in Make must be followed here.
  int32_t x = 150;
  for (auto _ : state) {
    // A new event for each press, so nothing the handler might write into it reaches the next one.
    YInputEvent press;
    press.kind = YInputEvent::kLeftPress;
    press.x = x;
    press.y = 10;
    benchmark::DoNotOptimize(control->HandleEvent(press));
    x = x == 150 ? 130 : 150;  // the last two items in turn: every press changes the value
  }
  // Checked once after the loop, outside the timing. The presses alternate between the two highest
  // of eight items, so a value in the lower half means they did not take effect.
  if (world.value_.GetNormalized() < 0.5) state.SkipWithError("the items did not select");
}
BENCHMARK(BM_SkinnedSwitchItemPress);

void BM_SkinnedSwitchRectanglePaint(benchmark::State& state) {
  SkinnedSwitchBenchWorld world;
  const char* const attributes[][2] = {{"rectenable", "1"}, {"count", "5"}, {"size", "180,24"}, {"spacing", "2"},
                                       {"rectround", "4"}, {"rectcolor0", "4060A0FF"}, {"rectcolor1", "F0A020FF"},
                                       {"rectfilled0", "96"}};
  // The 8 is the number of attribute rows above, not of cells; the five cells come from "count",
  // as no items are passed.
  YSkinnedSwitch* control = world.Make(attributes, 8, 0);
  world.value_.SetNormalized(0.5);
  // One paint before the loop keeps any work done just the first time out of the measurement.
  control->Paint(world.drawer_);
  for (auto _ : state) benchmark::DoNotOptimize(control->Paint(world.drawer_));
}
BENCHMARK(BM_SkinnedSwitchRectanglePaint)->Unit(benchmark::kMicrosecond);

}  // namespace
