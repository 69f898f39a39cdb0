// Skinned needle and list rows: the needle's Paint at look scale 1.5 into a software drawer beside
// one bare LineToF of the same segment and pen ("ratio" is the paint's time over the line's, both
// timed in the same iterations: the needle's own arithmetic should vanish beside the line), and
// constructing 1,000 plain list rows, each with its own caption ("us_per_row").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/lists/YListItem.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/skinned/YSkinnedNeedle.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YSetting.h"

namespace {

using NeedleClock = std::chrono::steady_clock;

void BM_SkinnedNeedlePaintBesideLineToF(benchmark::State& state) {
  YWindowsModule module;
  auto window = std::make_unique<YControl>(&module.GetRootControl(), YString("Window"));
  window->SetFlag(YControlFlag::AutoSaveState, false);
  window->SetSize({300, 200});
  YValueSetting value{nullptr, 0.0, 1.0};
  value.SetNormalized(0.3);
  YXMLItem element(YString("control"));
  const char* attributes[][2] = {{"size", "200,120"}, {"center", "100,100"}, {"min", "30,100"},
                                 {"max", "170,100"}, {"color", "202020FF"}, {"linewidth", "3"}};
  for (const auto& a : attributes) element.SetAttribute(YHashedName(YString(a[0])), YVariant(YString(a[1])));
  auto* needle = new YSkinnedNeedle(window.get(), YString("Needle"), &value);
  needle->ReadLook(element);
  needle->SetLookScale({1.5, 1.5});
  YBitmap target(YSize{300, 200});
  YDrawerToYBitmap drawer(target);
  const YPointF from{150.0, 150.0};
  const YPointF to = needle->GetEndPoint(0.3);
  const YLineStyle pen{0xFF202020u, 4, kDrawAlphaBlend};  // round(3 x 1.5) = 4, ties to even
  needle->Paint(drawer);
  double paintSeconds = 0.0, lineSeconds = 0.0;
  for (auto _ : state) {
    const NeedleClock::time_point start = NeedleClock::now();
    benchmark::DoNotOptimize(needle->Paint(drawer));
    const NeedleClock::time_point middle = NeedleClock::now();
    drawer.LineToF(from, to, pen);
    const NeedleClock::time_point end = NeedleClock::now();
    paintSeconds += std::chrono::duration<double>(middle - start).count();
    lineSeconds += std::chrono::duration<double>(end - middle).count();
    benchmark::ClobberMemory();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["paint_us"] = paintSeconds / iterations * 1e6;
  state.counters["line_us"] = lineSeconds / iterations * 1e6;
  state.counters["ratio"] = paintSeconds / lineSeconds;
  window.reset();
}
BENCHMARK(BM_SkinnedNeedlePaintBesideLineToF);

void BM_PlainListRowsConstruct1000(benchmark::State& state) {
  std::vector<std::unique_ptr<YPlainListItem>> rows;
  rows.reserve(1000);
  double seconds = 0.0;
  for (auto _ : state) {
    const NeedleClock::time_point start = NeedleClock::now();
    for (int32_t i = 0; i < 1000; ++i) rows.push_back(std::make_unique<YPlainListItem>());
    benchmark::DoNotOptimize(rows.data());
    seconds += std::chrono::duration<double>(NeedleClock::now() - start).count();
    rows.clear();
  }
  state.counters["us_per_row"] = seconds / (static_cast<double>(state.iterations()) * 1000.0) * 1e6;
}
BENCHMARK(BM_PlainListRowsConstruct1000);

}  // namespace
