// Input routing through a tree 5 levels deep with 50 siblings on every level, in a shown native window
// of the headless system: a pointer move, and a left press with its release (capture, focus,
// pressed bits, the release's capture change), each reaching the deepest control; beside them the
// plain hit-test walk down the same tree. At every level the control that leads on comes last, so
// each hit test scans all 50 siblings.
#include <benchmark/benchmark.h>

#include "gui/controls/YControlInputBenchSupport.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"

namespace {

constexpr int kLevels = 5;
constexpr int kSiblings = 50;
constexpr YPoint kTarget{500, 400};

YControl* RoutedChild(YControl* parent, YPoint at, YSize size) {
  auto* control = new YControl(parent, YString("Child"));
  control->SetPosition(at);
  control->SetSize(size);
  return control;
}

struct RoutedTree : bench_gui::YShownBenchWindow {
  RoutedTree() : YShownBenchWindow("Editor", {1000, 800}) {
    YControl* parent = window.get();
    YSize size{1000, 800};
    for (int level = 0; level < kLevels; ++level) {
      // 49 small siblings in the corner, away from the target, then the one that leads on.
      for (int i = 0; i < kSiblings - 1; ++i) RoutedChild(parent, {i % 10, i / 10}, {1, 1});
      size = {size.width - 20, size.height - 20};
      parent = RoutedChild(parent, {10, 10}, size);
    }
    leaf = parent;
    Show();
  }
  YControl* leaf = nullptr;
};

void BM_InputRoutingMove(benchmark::State& state) {
  RoutedTree tree;
  if (tree.window->DeepestChildAt(kTarget, true) != tree.leaf) state.SkipWithError("the target is not the leaf");
  tree.Hover(kTarget);
  int32_t x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.Send(YInputEvent::kMove, {kTarget.x + (x ^= 1), kTarget.y}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InputRoutingMove);

void BM_InputRoutingPressAndRelease(benchmark::State& state) {
  RoutedTree tree;
  tree.Hover(kTarget);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.Send(YInputEvent::kLeftPress, kTarget));
    benchmark::DoNotOptimize(tree.Send(YInputEvent::kLeftRelease, kTarget));
    tree.PumpNowAndThen();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InputRoutingPressAndRelease);

void BM_InputRoutingChildAtWalk(benchmark::State& state) {
  RoutedTree tree;
  for (auto _ : state) benchmark::DoNotOptimize(tree.window->DeepestChildAt(kTarget, true));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InputRoutingChildAtWalk);

}  // namespace
