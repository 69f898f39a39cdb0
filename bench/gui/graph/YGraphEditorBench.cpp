// The graph editor: UpdateLayout of a shown 800 x 400 editor with 100 ranged objects (insets,
// rectangles, both zoom bars and every object's ViewChanged), and one ranged object's ViewChanged
// beside the same transform written out inline (the goal: within 1.5 times of it).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/graph/YGraphEditor.h"
#include "model/graph/YRangedGraphObject.h"

namespace {

constexpr YSize kEditorSize{800, 400};

struct YEditorBench {
  explicit YEditorBench(int32_t count) {
    editor = new YGraphEditor(bench.window.get(), YString("Graph"));
    editor->SetPosition({0, 0});
    editor->SetSize(kEditorSize);
    for (int32_t i = 0; i < count; ++i) {
      objects.push_back(std::make_unique<YRangedGraphObject>());
      objects.back()->SetRanges({20.0, 20000.0 + i}, {-24.0, 24.0});
      editor->AddGraphObject(*objects.back(), i == 0 ? YGraphRangeSource::Object : YGraphRangeSource::Editor);
    }
    bench.Show();
    editor->SetViewRange(0.25, 0.75, 0.1, 0.6);
  }
  ~YEditorBench() {
    // The objects outlive the editor here: it lets them go first.
    bench.Close();
  }

  bench_gui::YShownBenchWindow bench{"Graph", kEditorSize};
  YGraphEditor* editor = nullptr;
  std::vector<std::unique_ptr<YRangedGraphObject>> objects;
};

void BM_GraphEditorUpdateLayout100(benchmark::State& state) {
  YEditorBench setup(100);
  for (auto _ : state) {
    setup.editor->UpdateLayout();
    benchmark::DoNotOptimize(setup.objects.back()->mapping.xScale);
  }
}
BENCHMARK(BM_GraphEditorUpdateLayout100)->Unit(benchmark::kMicrosecond);

void BM_RangedObjectViewChanged(benchmark::State& state) {
  YEditorBench setup(1);
  YRangedGraphObject& object = *setup.objects.front();
  YGraphEditor& editor = *setup.editor;
  for (auto _ : state) {
    object.ViewChanged(editor);
    benchmark::DoNotOptimize(object.mapping.xScale);
  }
}
BENCHMARK(BM_RangedObjectViewChanged);

// The reference: the transform of both axes from the same inputs, inline, without the virtual
// calls, the view look-up or the checks.
void BM_RangedObjectViewChangedInlineReference(benchmark::State& state) {
  YEditorBench setup(1);
  YRangedGraphObject& object = *setup.objects.front();
  const YGraphEditor& editor = *setup.editor;
  YGraphMapping m;
  for (auto _ : state) {
    const YRect g = editor.GetGraphArea();
    const YGraphObject::YRange x = object.GetXRange();
    const YGraphObject::YRange y = object.GetYRange();
    benchmark::DoNotOptimize(g);
    const double spanX = x.max - x.min;
    const double spanY = y.max - y.min;
    const double lowX = x.min + editor.GetMinX() * spanX;
    const double lowY = y.min + editor.GetMinY() * spanY;
    const double visibleX = editor.GetMaxX() * spanX + (x.min - lowX);
    const double visibleY = editor.GetMaxY() * spanY + (y.min - lowY);
    m.xView = x;
    m.yView = y;
    m.xOffset = -lowX;
    m.xOrigin = g.left;
    m.xScale = (static_cast<double>(g.right) - g.left) / visibleX;
    m.xInverseScale = visibleX / (static_cast<double>(g.right) - g.left);
    m.yOffset = -lowY;
    m.yOrigin = g.bottom;
    m.yScale = (static_cast<double>(g.top) - g.bottom) / visibleY;
    m.yInverseScale = visibleY / (static_cast<double>(g.top) - g.bottom);
    m.xRangeInverse = 1.0 / spanX;
    m.yRangeInverse = 1.0 / spanY;
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_RangedObjectViewChangedInlineReference);

}  // namespace
