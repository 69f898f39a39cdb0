// The envelope editor control on the headless window system: building and destroying it over an
// envelope (graph editor, scales, preset bar), and AttachEnvelope between two envelopes back and
// forth; beside them the control-kind look-up of the 25-name keyword set next to a linear folded
// search of the same table, its reference. GUI thread only.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "core/text/YAccentFolding.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YString.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/editors/EnvelopeEditorGraph.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/envelope/YEnvelope.h"

namespace {

class EnvelopeEditorBenchStyle final : public YStyle {};

class EnvelopeEditorBenchWorld {
 public:
  EnvelopeEditorBenchWorld() {
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
    first_.ClearToPoint(0.0, 1.0);
    second_.SetXRange(-1.0, 1.0);
    second_.ClearToPoint(1.0, 0.0);
  }
  ~EnvelopeEditorBenchWorld() {
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
  }
  std::unique_ptr<EnvelopeEditorGraph> Make() {
    return std::make_unique<EnvelopeEditorGraph>(&module_.GetRootControl(), YString("Shape"), &first_,
                                                 YString("Shape"), 220, 0);
  }
  YEnvelope& First() noexcept { return first_; }
  YEnvelope& Second() noexcept { return second_; }

 private:
  EnvelopeEditorBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
  YEnvelope first_;
  YEnvelope second_;
};

void BM_EnvelopeEditorGraphBuild(benchmark::State& state) {
  EnvelopeEditorBenchWorld world;
  for (auto _ : state) benchmark::DoNotOptimize(world.Make());
  GetDeferredCallQueue().Flush();
}
BENCHMARK(BM_EnvelopeEditorGraphBuild)->Unit(benchmark::kMicrosecond);

// Two swaps per iteration: to the second envelope and back.
void BM_EnvelopeEditorGraphAttachBackAndForth(benchmark::State& state) {
  EnvelopeEditorBenchWorld world;
  const auto control = world.Make();
  for (auto _ : state) {
    control->AttachEnvelope(&world.Second());
    control->AttachEnvelope(&world.First());
  }
  GetDeferredCallQueue().Flush();
}
BENCHMARK(BM_EnvelopeEditorGraphAttachBackAndForth)->Unit(benchmark::kMicrosecond);

// All 25 control kinds, each once per iteration, in mixed case as descriptions write them.
const YString* ControlKindTexts() {
  static const YString texts[25] = {
      YString("Empty"),    YString("NoBackground"), YString("Window"),      YString("Panel"),    YString("Control"),
      YString("Display"),  YString("Editor"),       YString("Static"),      YString("Button"),   YString("CaptionButton"),
      YString("CheckBox"), YString("Tracker"),      YString("VTracker"),    YString("Rotator"),  YString("Knob"),
      YString("HScrollBar"), YString("VScrollBar"), YString("Edit"),        YString("Switcher"), YString("Value"),
      YString("Selector"), YString("ProgressBar"),  YString("TabSet"),      YString("Menu"),     YString("MenuBar")};
  return texts;
}

void BM_ControlKindKeywordSetFind(benchmark::State& state) {
  const YString* texts = ControlKindTexts();
  for (auto _ : state) {
    int32_t sum = 0;
    for (int32_t i = 0; i < 25; ++i) sum += gControlTypeKeywords.Find(texts[i]);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ControlKindKeywordSetFind);

// The reference: each name compared in table order with the same folded comparison.
int32_t LinearFind(const YString& text) {
  for (int32_t i = 0; i < 25; ++i) {
    const char* key = gControlTypeKeywords.Key(i);
    const int32_t length = static_cast<int32_t>(std::strlen(key));
    if (text.Length() == length && CompareTextFoldedAA(text.Data8(), key, length) == 0) return i;
  }
  return -1;
}

void BM_ControlKindLinearFoldedSearch(benchmark::State& state) {
  const YString* texts = ControlKindTexts();
  for (auto _ : state) {
    int32_t sum = 0;
    for (int32_t i = 0; i < 25; ++i) sum += LinearFind(texts[i]);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ControlKindLinearFoldedSearch);

}  // namespace
