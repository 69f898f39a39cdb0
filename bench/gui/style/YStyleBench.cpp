// The style base: Load of the default style's definition (its fonts and message bitmaps with it)
// beside the resource library reading the same file alone, in microseconds; and the colour
// look-ups painters make for every control, GetColor and AdjustColor with a control, in
// nanoseconds. The "allocations" counters of the look-ups must read 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "YBenchAllocations.h"
#include "core/font/YFontEngine.h"
#include "core/settings/YResourceLibrary.h"
#include "core/streams/YMemoryStream.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"

namespace {

const std::vector<uint8_t>& StyleFile() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(CORVANE_STYLE_FILE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

std::shared_ptr<YResourceLibrary> ReadLibrary() {
  // The style's fonts are faces of the font engine, which stays started for the program's life.
  static const bool engine = (YFontEngineStart(), true);
  (void)engine;
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(StyleFile().data()), static_cast<int64_t>(StyleFile().size()));
  auto library = std::make_shared<YResourceLibrary>();
  library->LoadFromStream(stream);
  return library;
}

void BM_ResourceLibraryRead(benchmark::State& state) {
  if (StyleFile().empty()) {
    state.SkipWithError("no ystyle.yrf");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ReadLibrary());
  state.SetLabel(std::to_string(StyleFile().size()) + " bytes");
}
BENCHMARK(BM_ResourceLibraryRead)->Unit(benchmark::kMicrosecond);

void BM_StyleLoad(benchmark::State& state) {
  if (StyleFile().empty()) {
    state.SkipWithError("no ystyle.yrf");
    return;
  }
  YStyle style;
  style.AdoptResources(ReadLibrary());
  for (auto _ : state) {
    style.Load(nullptr);
    benchmark::DoNotOptimize(style.GetMetric(0));
  }
}
BENCHMARK(BM_StyleLoad)->Unit(benchmark::kMicrosecond);

struct LoadedStyle {
  LoadedStyle() {
    style.AdoptResources(ReadLibrary());
    style.Load(nullptr);
  }
  YStyle style;
  YControl control;
};

void BM_StyleGetColor(benchmark::State& state) {
  if (StyleFile().empty()) {
    state.SkipWithError("no ystyle.yrf");
    return;
  }
  LoadedStyle loaded;
  uint8_t paintState = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(loaded.style.GetColor(static_cast<int32_t>(paintState % 5), &loaded.control, paintState));
    paintState = static_cast<uint8_t>((paintState + 1) & 15);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_StyleGetColor);

void BM_StyleAdjustColor(benchmark::State& state) {
  if (StyleFile().empty()) {
    state.SkipWithError("no ystyle.yrf");
    return;
  }
  LoadedStyle loaded;
  YColor colour = 0xFF282828u;
  uint8_t paintState = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(loaded.style.AdjustColor(colour, &loaded.control, paintState));
    colour += 0x00030507u;  // near and far from the reference in turn
    paintState = static_cast<uint8_t>((paintState + 1) & 15);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_StyleAdjustColor);

}  // namespace
