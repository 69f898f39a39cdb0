// Building a window of 300 controls from a description in one pass, next to building the same tree
// by code: a column of 20 sections, each a 4-column grid of 8 knobs and 4 buttons, then a left strip
// holding a panel with a row of 2 knobs inside (15 controls a section). The "per_control" counter is
// the build time divided by the 300 controls; tearing the tree down is not timed.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YControlTypeRegistry.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kSections = 20;
constexpr int32_t kGridKnobs = 8;
constexpr int32_t kGridButtons = 4;
constexpr int32_t kPanelKnobs = 2;
constexpr int32_t kControls = kSections * (kGridKnobs + kGridButtons + 1 + kPanelKnobs);

void Attribute(YXMLItem& item, const char* name, int32_t value) {
  item.SetAttribute(YHashedName(YString(name)), YVariant(value));
}

void BuildDescription(YXMLItem& root) {
  YXMLItem& column = root.AppendSubitem(YString("vertical"));
  for (int32_t s = 0; s < kSections; ++s) {
    YXMLItem& grid = column.AppendSubitem(YString("grid"));
    Attribute(grid, "columns", 4);
    for (int32_t k = 0; k < kGridKnobs; ++k) grid.AppendSubitem(YString("knob"));
    for (int32_t b = 0; b < kGridButtons; ++b) Attribute(grid.AppendSubitem(YString("button")), "hspan", 1);
    YXMLItem& panel = column.AppendSubitem(YString("left")).AppendSubitem(YString("panel"));
    YXMLItem& row = panel.AppendSubitem(YString("horizontal"));
    for (int32_t k = 0; k < kPanelKnobs; ++k) row.AppendSubitem(YString("knob"));
  }
}

// What the description builds, by code.
void BuildByCode(YControl& owner) {
  new YLinearLayout(owner, YLinearLayout::kVertical);
  for (int32_t s = 0; s < kSections; ++s) {
    auto* grid = new YGridLayout(owner, 4);
    for (int32_t k = 0; k < kGridKnobs; ++k) grid->AddControlNoSpace(*new YKnob(&owner, YString(), nullptr, 0));
    for (int32_t b = 0; b < kGridButtons; ++b) {
      auto* button = new YButton(&owner, YString(), YCaptionRef(YString(), 8));
      grid->AddControlNoSpace(*button);
      grid->SetSpan(*button, 1, true);
    }
    auto* strip = new YSideLayout(owner, YSideLayout::kLeft);
    auto* panel = new YPanel(&owner, YString(), true);
    strip->AddControlNoSpace(*panel);
    auto* row = new YLinearLayout(*panel, YLinearLayout::kHorizontal);
    for (int32_t k = 0; k < kPanelKnobs; ++k) row->AddControlNoSpace(*new YKnob(panel, YString(), nullptr, 0));
  }
}

void PerControl(benchmark::State& state) {
  state.counters["per_control"] =
      benchmark::Counter(kControls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DescriptionBuildsWindow(benchmark::State& state) {
  YWindowsModule module;
  GetControlTypeRegistry();
  YXMLItem description(YString("window"));
  BuildDescription(description);
  for (auto _ : state) {
    auto owner = std::make_unique<YControl>(&module.GetRootControl(), YString("Owner"));
    owner->ReadProperties(description);
    state.PauseTiming();
    owner.reset();
    state.ResumeTiming();
  }
  PerControl(state);
}
BENCHMARK(BM_DescriptionBuildsWindow)->Unit(benchmark::kMicrosecond);

void BM_CodeBuildsWindow(benchmark::State& state) {
  YWindowsModule module;
  for (auto _ : state) {
    auto owner = std::make_unique<YControl>(&module.GetRootControl(), YString("Owner"));
    BuildByCode(*owner);
    state.PauseTiming();
    owner.reset();
    state.ResumeTiming();
  }
  PerControl(state);
}
BENCHMARK(BM_CodeBuildsWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
