// Caption costs: the natural size and the paint of a 20-character text with an icon, painted into
// the whole rectangle (box 5) and centred (box 0, which measures twice first), next to one aligned
// text of the same string. Measuring copies the text into a fresh text source each time; that copy is
// the only allocation a steady loop may make (the string fits in its inline storage: none).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "YBenchAllocations.h"
#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

// A bitmap drawer answering the style look-ups: one Roboto font, fixed colours and metrics, one icon.
class CaptionBenchDrawer final : public YDrawerToYBitmap {
 public:
  CaptionBenchDrawer(YBitmap& bitmap, YFont& font) : YDrawerToYBitmap(bitmap), font_(font) {
    icon_.Create({16, 16});
    icon_.Fill(200);
    icon_.SetFollowsInterfaceScale(false);
  }
  YFont* GetFont(int32_t) override { return &font_; }
  YColor& GetColor(YColor& out, int32_t) override {
    out = 0xFFE0E0E0u;
    return out;
  }
  int32_t GetMetric(int32_t number) override { return number < 2 ? 3 : 2; }
  int32_t Scale(int32_t length) override { return length; }
  int32_t Scale2(int32_t length) override { return length; }
  const YAlphaMask* GetStyleIcon(int32_t) override { return &icon_; }

 private:
  YFont& font_;
  YAlphaMask icon_;
};

class CaptionBenchWorld {
 public:
  CaptionBenchWorld() : bitmap_(YSize{200, 40}), drawer_(bitmap_, font_) {
    YFontEngineStart();
    std::ifstream in(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.Seek(0, kSeekStart);
    font_.SelectFromStream(stream, false, false, 13.0, 0.0);
    bitmap_.Fill(0xFF202020u);
    handle_ = YCaptionRef(YString(kText), kTextAlignVCenter);
    handle_.Edit().SetIcon(12);
  }
  ~CaptionBenchWorld() {
    font_.Clear();
    YFontEngineRelease();
  }
  static constexpr const char* kText = "Output gain (dB) 12x";  // 20 characters

  YBitmap bitmap_;
  YFont font_;
  CaptionBenchDrawer drawer_;
  YCaptionRef handle_;
};

void BM_CaptionGetSize(benchmark::State& state) {
  CaptionBenchWorld world;
  int32_t w = 0, h = 0;
  world.handle_.Get().GetSize(world.handle_, world.drawer_, w, h);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    world.handle_.Get().GetSize(world.handle_, world.drawer_, w, h);
    benchmark::DoNotOptimize(w);
    benchmark::DoNotOptimize(h);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_CaptionGetSize)->Unit(benchmark::kMicrosecond);

void BM_CaptionPaint(benchmark::State& state) {
  CaptionBenchWorld world;
  const uint8_t box = static_cast<uint8_t>(state.range(0));
  const YRect rect{0, 0, 199, 39};
  world.handle_.Get().Paint(world.handle_, world.drawer_, rect, &box, 255);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) world.handle_.Get().Paint(world.handle_, world.drawer_, rect, &box, 255);
  ReportAllocations(state, before);
}
BENCHMARK(BM_CaptionPaint)->Arg(kCaptionBoxWhole)->Arg(kCaptionBoxCenter)->Unit(benchmark::kMicrosecond);

void BM_CaptionAlignedTextOut(benchmark::State& state) {
  CaptionBenchWorld world;
  const YString text(CaptionBenchWorld::kText);
  YRect rect{21, 2, 197, 37};
  YDrawer::AlignedTextOut(world.drawer_, &world.font_, rect, text, kTextAlignVCenter, 0xFFE0E0E0u, kDrawAlphaBlend);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    rect = YRect{21, 2, 197, 37};
    YDrawer::AlignedTextOut(world.drawer_, &world.font_, rect, text, kTextAlignVCenter, 0xFFE0E0E0u, kDrawAlphaBlend);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_CaptionAlignedTextOut)->Unit(benchmark::kMicrosecond);

}  // namespace
