// The caption strip's update on every layout of a framed window: the four standard buttons and
// three title-bar entries (the second ending a group), after the first update made the buttons.
// The "allocations" counter is the operator new calls of one update: it must be 0, since buttons,
// separator, icon captions and the row are reused.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/text/YString.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleFrame.h"
#include "gui/system/YWindowsModule.h"

namespace {

// A caption record with the strip's font, height and content borders (top, bottom, left, right).
YStyleCaption BenchCaption(int32_t font, int32_t height, int32_t top, int32_t bottom, int32_t left, int32_t right) {
  return YStyleCaption{.captionFont = font,
                       .captionHeight = height,
                       .contentTopBorder = top,
                       .contentBottomBorder = bottom,
                       .contentLeftBorder = left,
                       .contentRightBorder = right};
}

class FramedBenchStyle final : public YStyle {
 public:
  const YStyleCaption* GetCaptionRecord(int32_t, int32_t captionType) const override {
    return captionType == 1 ? &frame_ : nullptr;
  }

 private:
  YStyleCaption frame_ = BenchCaption(0, 22, 2, 2, 4, 4);
};

void BM_CaptionPanelUpdate(benchmark::State& state) {
  YWindowsModule module;
  FramedBenchStyle style;
  std::vector<std::unique_ptr<YBarButton>> entries;
  const char* const names[] = {"Presets", "Compare", "Help"};
  for (int32_t i = 0; i < 3; ++i) {
    entries.push_back(std::make_unique<YBarButton>(YString::FromUTF8(names[i]),
                                                   YCaptionRef(YString::FromUTF8(names[i]), 24), i == 1));
    entries.back()->SetOrder(static_cast<uint8_t>(10 - i));
    entries.back()->SetEndsGroup(i == 1);
  }
  std::unique_ptr<YControl> window(new YControl(&module.GetRootControl(), YString("Editor")));
  window->SetCaptionType(1);
  window->SetSize({600, 400});
  window->SetFlag(YControlFlag::Collapsable, true);
  window->SetFlag(YControlFlag::ResizableX, true);
  window->SetTitleButtons(0x17);
  for (auto& entry : entries) window->AddAppearanceListener(*entry);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  if (record == nullptr || record->GetCount() != 7) {
    state.SkipWithError("the strip did not place seven buttons");
    return;
  }
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = BenchAllocationCount();
    benchmark::DoNotOptimize(record->Update(style));
    allocations += BenchAllocationCount() - before;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  window.reset();
}
BENCHMARK(BM_CaptionPanelUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
