// The style's lazy pictures and its font step: the first GetStandardIcon of an icon (inflate the
// built-in mask and resize it to the icon size, in microseconds) beside a cached one (nanoseconds);
// and Load of the default style and of the test style (fonts embedded only) made fresh beside a
// second Load of the same style with unchanged fonts, which must not read a face again (both in
// microseconds).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/font/YFontEngine.h"
#include "core/settings/YResourceLibrary.h"
#include "core/streams/YMemoryStream.h"
#include "gui/style/YStyle.h"

namespace {

const std::vector<uint8_t>& StyleFile(const std::string& leaf) {
  static std::vector<uint8_t> files[2];
  std::vector<uint8_t>& bytes = files[leaf == "test.ystyle" ? 1 : 0];
  if (bytes.empty()) {
    std::ifstream in(std::string(CORVANE_STYLE_DATA_DIR) + "/" + leaf, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

std::shared_ptr<YResourceLibrary> ReadLibrary(const std::string& leaf) {
  // The fonts are faces of the font engine, which stays started for the program's life.
  static const bool engine = (YFontEngineStart(), true);
  (void)engine;
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(StyleFile(leaf).data()), static_cast<int64_t>(StyleFile(leaf).size()));
  auto library = std::make_shared<YResourceLibrary>();
  library->LoadFromStream(stream);
  return library;
}

const char* Leaf(const benchmark::State& state) { return state.range(0) == 0 ? "ystyle.yrf" : "test.ystyle"; }

// At 1.5 the icons are 20 pixels: the large set's 26 scaled down.
void BM_StandardIconFirst(benchmark::State& state) {
  if (StyleFile("test.ystyle").empty()) {
    state.SkipWithError("no style file");
    return;
  }
  YStyle style;
  auto library = ReadLibrary("test.ystyle");
  library->SetAttribute(YHashedName(YString("Resize")), YVariant(1.5));
  style.AdoptResources(library);
  style.Load(nullptr);
  for (auto _ : state) {
    style.GetIconTableEntry(93)->Free();
    benchmark::DoNotOptimize(style.GetStandardIcon(93));
  }
  state.SetLabel(std::to_string(style.GetIconSize()) + " pixels");
}
BENCHMARK(BM_StandardIconFirst)->Unit(benchmark::kMicrosecond);

void BM_StandardIconCached(benchmark::State& state) {
  YStyle style;
  style.GetStandardIcon(93);
  for (auto _ : state) benchmark::DoNotOptimize(style.GetStandardIcon(93));
}
BENCHMARK(BM_StandardIconCached);

void BM_StyleFirstLoad(benchmark::State& state) {
  if (StyleFile(Leaf(state)).empty()) {
    state.SkipWithError("no style file");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto style = std::make_unique<YStyle>();
    style->AdoptResources(ReadLibrary(Leaf(state)));
    state.ResumeTiming();
    style->Load(nullptr);
    state.PauseTiming();
    style.reset();
    state.ResumeTiming();
  }
  state.SetLabel(Leaf(state));
}
BENCHMARK(BM_StyleFirstLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StyleReloadUnchangedFonts(benchmark::State& state) {
  if (StyleFile(Leaf(state)).empty()) {
    state.SkipWithError("no style file");
    return;
  }
  YStyle style;
  style.AdoptResources(ReadLibrary(Leaf(state)));
  style.Load(nullptr);
  const YFontFace* face = style.GetBaseFont(0).GetFace();
  for (auto _ : state) style.Load(nullptr);
  if (style.GetBaseFont(0).GetFace() != face) state.SkipWithError("the font step read a face again");
  state.SetLabel(Leaf(state));
}
BENCHMARK(BM_StyleReloadUnchangedFonts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
