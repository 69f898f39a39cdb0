// The piano keyboard: the content paint of 128 keys with their octave labels into a software bitmap
// at octave zoom 1 (the whole keyboard in view) and 4 (a quarter of it, the rest clipped); a pointer
// move that changes the hovered key, routed through a shown native window of the headless system,
// beside the hit test alone that the move ends in.
#include <benchmark/benchmark.h>

#include "gui/controls/YControlInputBenchSupport.h"
#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/controls/values/YPiano.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "support/YRobotoTestFont.h"

namespace {

// Roboto for every font, an opaque text colour (the keys' alpha) and a blue for the marked key.
class PianoBenchStyle final : public YStyle {
 public:
  explicit PianoBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }
  YColor GetColor(int32_t number, const YControl*, uint8_t) override {
    return number == 1 ? 0xFF202020u : number == 2 ? 0xFF3060C0u : 0xFFE0E0E0u;
  }

 private:
  YFont& font_;
};

constexpr YSize kPianoSize{1200, 80};

// A piano with scroll buttons filling a shown window, one key selected and one hovered, painted once.
struct YPianoBench {
  explicit YPianoBench(int32_t zoom) : bitmap(kPianoSize), drawer(bitmap) {
    bench.module.SetGlobalStyle(&style);
    piano = new YPiano(bench.window.get(), YString("Piano"), 1);
    piano->ZoomLink().Set(zoom);
    piano->SelectKey(60);
    piano->SetPosition({0, 0});
    piano->SetSize(kPianoSize);
    bench.Show();
    piano->ScrollTo(112 * 4);
    drawer.SetStyle(&style);
    drawer.SetPaintedControl(piano);
    piano->PaintContent(drawer);
  }
  ~YPianoBench() {
    bench.Close();
    bench.module.SetGlobalStyle(nullptr);
  }
  // The centre of key's lower part (its upper part for a black key), in window coordinates.
  YPoint Centre(int32_t key) const {
    const YRect r = piano->GetLowerRect(key).IsEmpty() ? piano->GetUpperRect(key) : piano->GetLowerRect(key);
    const YPoint o = piano->GetWindowOrigin();
    return {o.x + (r.left + r.right) / 2, o.y + (r.top + r.bottom) / 2};
  }

  YRobotoTestFont roboto{-13.0};
  PianoBenchStyle style{roboto.font};
  bench_gui::YShownBenchWindow bench{"Piano", kPianoSize};
  YPiano* piano = nullptr;
  YBitmap bitmap;
  YDrawerToYBitmap drawer;
};

void BM_PianoPaintContent128Keys(benchmark::State& state) {
  YPianoBench b(static_cast<int32_t>(state.range(0)));
  if (b.piano->GetOctaveZoom() != state.range(0) || b.piano->GetUpperRect(127).IsEmpty())
    state.SkipWithError("the piano is not zoomed or not laid out");
  for (auto _ : state) {
    b.piano->PaintContent(b.drawer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(BM_PianoPaintContent128Keys)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Between two keys in turn, so every move changes the hovered key and asks for a repaint.
void BM_PianoHoverMove(benchmark::State& state) {
  YPianoBench b(1);
  const YPoint at[2] = {b.Centre(64), b.Centre(97)};
  int32_t turn = 0;
  int64_t changed = 0;
  for (auto _ : state) {
    b.bench.Send(YInputEvent::kMove, at[turn]);
    changed += b.piano->GetHoveredKey() == (turn == 0 ? 64 : 97) ? 1 : 0;
    turn ^= 1;
    b.bench.PumpNowAndThen();
  }
  if (changed != state.iterations()) state.SkipWithError("not every move hovered its key");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PianoHoverMove)->Unit(benchmark::kMicrosecond);

void BM_PianoKeyAtAlone(benchmark::State& state) {
  YPianoBench b(1);
  const YPoint o = b.piano->GetWindowOrigin();
  const YPoint at[2] = {{b.Centre(64).x - o.x, b.Centre(64).y - o.y}, {b.Centre(97).x - o.x, b.Centre(97).y - o.y}};
  int32_t turn = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.piano->KeyAt(at[turn]));
    turn ^= 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PianoKeyAtAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
