// The manual driver's export of a whole editor (a shown 400 x 300 window of 12 skinned knobs, each
// documented with its picture, the page written whole) next to painting that window once (goal:
// within 20 times; every section captures the window and encodes its pictures), and the repaint of
// a knob followed by two more ("followprevctrl" chain) next to InvalidateSelf on three knobs that
// follow nothing (goal: within 1.2 times). "ratio" is the first time over the second, both timed
// in the same iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "editor/manual/YManualExport.h"
#include "gui/controls/base/YControl.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "editor/manual/YManualBenchSupport.h"

namespace {

using ExportClock = std::chrono::steady_clock;

using manual_bench::PlaceFixed;

// A shown editor window of 12 knobs on the headless window system, and an output folder.
struct ExportBench : manual_bench::YManualBenchWindow {
  ExportBench() : YManualBenchWindow("/tmp/corvane-export-bench-XXXXXX") {
    for (int32_t i = 0; i < 12; ++i) {
      knobs[i] = new YSkinnedKnob(window.get(), YString::FromUTF8("Knob" + std::to_string(i)), nullptr);
      knobs[i]->SetHelp(YString::FromUTF8("<name>Knob " + std::to_string(i) + "</name> Sets <value>the level</value>."));
      PlaceFixed(*knobs[i], {20 + (i % 4) * 90, 20 + (i / 4) * 90}, {60, 60});
    }
    MarkEditorForManual(*window);
    Show();
  }
  // An empty output folder for the next run.
  YString FreshOutput() {
    std::error_code ignored;
    std::filesystem::remove_all(folder + "/out", ignored);
    return YString::FromUTF8(folder + "/out");
  }

  YSkinnedKnob* knobs[12] = {};
};

void BM_ManualExportEditorVersusOnePaint(benchmark::State& state) {
  ExportBench bench;
  double exportSeconds = 0.0, paintSeconds = 0.0;
  for (auto _ : state) {
    const YString output = bench.FreshOutput();
    const ExportClock::time_point start = ExportClock::now();
    ExportManual(*bench.window, output, YString("Bench"));
    const ExportClock::time_point middle = ExportClock::now();
    // The whole window painted at once, as a capture paints it.
    bench.window->PaintAtOnce(bench.system);
    const ExportClock::time_point end = ExportClock::now();
    exportSeconds += std::chrono::duration<double>(middle - start).count();
    paintSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["export_ms"] = exportSeconds / iterations * 1e3;
  state.counters["paint_ms"] = paintSeconds / iterations * 1e3;
  state.counters["ratio"] = exportSeconds / paintSeconds;
}
BENCHMARK(BM_ManualExportEditorVersusOnePaint)->Unit(benchmark::kMillisecond);

void BM_FollowerChainRepaintVersusThreeSingle(benchmark::State& state) {
  ExportBench bench;
  YSkinnedKnob** k = bench.knobs;
  k[1]->Follow(k[0]);
  k[2]->Follow(k[1]);
  constexpr int32_t kRounds = 1000;
  double chainSeconds = 0.0, singleSeconds = 0.0;
  for (auto _ : state) {
    const ExportClock::time_point start = ExportClock::now();
    for (int32_t i = 0; i < kRounds; ++i) k[0]->InvalidateSelf();
    const ExportClock::time_point middle = ExportClock::now();
    for (int32_t i = 0; i < kRounds; ++i) {
      k[3]->InvalidateSelf();
      k[4]->InvalidateSelf();
      k[5]->InvalidateSelf();
    }
    const ExportClock::time_point end = ExportClock::now();
    chainSeconds += std::chrono::duration<double>(middle - start).count();
    singleSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const double calls = static_cast<double>(state.iterations()) * kRounds;
  state.counters["chain_ns"] = chainSeconds / calls * 1e9;
  state.counters["three_single_ns"] = singleSeconds / calls * 1e9;
  state.counters["ratio"] = chainSeconds / singleSeconds;
}
BENCHMARK(BM_FollowerChainRepaintVersusThreeSingle);

}  // namespace
