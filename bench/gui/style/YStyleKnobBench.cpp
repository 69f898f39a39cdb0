// The knob and slider looks painting into a software drawer, in microseconds: a 120 x 40 knob of
// 32-pixel frames with its arc, orbiting pointer, name and value text; a 200 x 20 slider with its
// value button and pointer. Each beside the reference of its own pictures drawn alone with the
// state painter: the look's time over its reference's shows what its geometry, clips and texts add.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YTracker.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleKnob.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YStyleTracker.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YSetting.h"
#include "support/YRobotoTestFont.h"
#include "support/YTempDataFolders.h"

namespace {

// Returns width * height pixels in row order with a fixed pattern, so each run paints the same
// pictures.
std::vector<uint32_t> LookBenchPixels(int32_t width, int32_t height) {
  std::vector<uint32_t> out;
  // The unsigned product wraps modulo 2^32 and the shift by 8 clears its top byte, so the alpha is
  // 0xC0 for every pixel and only the colour varies. For i = 1 the product is 0x9E3779B1 and the
  // pixel 0xC09E3779.
  for (int32_t i = 0; i < width * height; ++i) out.push_back(0xC0000000u | static_cast<uint32_t>(i * 2654435761u >> 8));
  return out;
}

std::unique_ptr<YXMLItem> LookBenchElement(const std::string& xml) {
  auto item = std::make_unique<YXMLItem>();
  YMemoryStream stream;
  // The stream is attached to the characters of xml, which the caller's string keeps alive past
  // this local stream.
  stream.AttachMemory(const_cast<char*>(xml.data()), static_cast<int64_t>(xml.size()));
  if (!item->ParseText(stream)) item.reset();  // a bench whose look does not parse fails at once
  return item;
}

// A base style over the pictures, with Roboto for every font.
class KnobBenchStyle : public YStyle {
 public:
  // The index and the control are ignored, so name and value texts are drawn with one font
  // whatever the look asks for. The font belongs to the style and lives as long as it does.
  YFont* GetFont(int32_t, const YControl*) override { return &roboto_.font; }

 private:
  YRobotoTestFont roboto_{-13.0};
};

// What both looks and both references paint with: one style, one target and one window, so a look
// and its reference differ only in the calls they time.
class LookBenchWorld {
 public:
  LookBenchWorld() : target_(YSize{200, 60}), drawer_(target_) {
    // The ids here are the ones kKnob and kTracker name in their image elements, so a renamed
    // picture must change in both places. The strip is 32 x 2048 pixels, 64 square frames of 32.
    style_.AdoptResources(style_look_test::Library({{"strip", style_look_test::TGA(32, 32 * 64, LookBenchPixels(32, 32 * 64))},
                                                    {"sel", style_look_test::TGA(6, 6, LookBenchPixels(6, 6))},
                                                    {"track", style_look_test::TGA(20, 8, LookBenchPixels(20, 8))},
                                                    {"button", style_look_test::TGA(40, 20, LookBenchPixels(40, 20))},
                                                    {"pointer", style_look_test::TGA(10, 20, LookBenchPixels(10, 20))}}));
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({200, 60});
  }
  // The window is a child of the module's root control, so it has to go while module_ still
  // exists.
  ~LookBenchWorld() { window_.reset(); }

  YStyle& Style() { return style_; }
  YDrawer& Drawer() { return drawer_; }
  YControl& Window() { return *window_; }
  const YBitmap& Target() const { return target_; }

 private:
  // Members are built in this order and destroyed in reverse: the folders are there before the
  // module starts and outlast it, and target_ must precede drawer_, which is constructed on it.
  test_support::YTempDataFolders folders_;
  YWindowsModule module_;
  KnobBenchStyle style_;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
  std::unique_ptr<YControl> window_;
};

// The frame and the arc share one strip; the pointer uses the 6 x 6 picture.
const char kKnob[] =
    "<knob hasarc=\"1\" enablepointer=\"1\" selectorratio=\"0.6\"><image><normal><image id=\"strip\"/></normal></image>"
    "<imagearc><normal><image id=\"strip\"/></normal></imagearc><selector><normal><image id=\"sel\"/></normal></selector></knob>";
// Track and selector share a 20 x 8 picture, and the pointer picture is 20 pixels high, the height
// of the slider being painted.
const char kTracker[] =
    "<tracker enablevaluebutton=\"1\" enablepointer=\"1\" resizepointery=\"0\"><image><normal><image id=\"track\" "
    "hcorner=\"4\"/></normal></image><selector><normal><image id=\"track\" hcorner=\"4\"/></normal></selector>"
    "<valuebutton><normal><image id=\"button\" hcorner=\"5\" vcorner=\"5\"/></normal></valuebutton>"
    "<pointer><normal><image id=\"pointer\"/></normal></pointer></tracker>";

void BM_PaintStyleKnob(benchmark::State& state) {
  LookBenchWorld world;
  YStyleKnob look;
  std::unique_ptr<YXMLItem> element = LookBenchElement(kKnob);
  LoadStyleKnob(look, *element, world.Style(), false);
  double number = 0.3;
  // The setting is given the address of number, so number has to stay alive while the knob is
  // painted.
  YValueSetting value(&number, 0.0, 1.0);
  auto* knob = new YKnob(&world.Window(), YString("Gain"), &value, false);
  knob->SetSize({120, 40});
  knob->SetLabel(YCaptionRef(YString("Gain"), 0));
  // Comes after the size and the label are set and before the loop, so this call is not timed.
  knob->UpdateGeometry();
  // The target is not cleared between rounds: each paint lands on the pixels of the one before.
  for (auto _ : state) {
    PaintStyleKnob(look, world.Style(), world.Drawer(), *knob, YStyleStateSet::kPaintEnabled);
    benchmark::DoNotOptimize(world.Target().Pixels());
  }
}
BENCHMARK(BM_PaintStyleKnob)->Unit(benchmark::kMicrosecond);

// The reference: the frame and the arc of the same look painted alone.
void BM_PaintStyleKnobPicturesAlone(benchmark::State& state) {
  LookBenchWorld world;
  YStyleKnob look;
  std::unique_ptr<YXMLItem> element = LookBenchElement(kKnob);
  LoadStyleKnob(look, *element, world.Style(), false);
  // No knob supplies a value here, so the look is given the 0.3 that the knob's setting holds in
  // BM_PaintStyleKnob.
  look.value = 0.3;
  YControl& control = world.Window();
  // Corners are inclusive: 44 to 75 and 4 to 35 make one 32 x 32 frame, centred in 120 x 40 since
  // (120 - 32) / 2 = 44 and (40 - 32) / 2 = 4.
  const YRect box{44, 4, 75, 35};
  for (auto _ : state) {
    look.image.Paint(control, world.Drawer(), box, YStyleStateSet::kPaintEnabled, YStyleImageFit::kResizable);
    // The selector is left out, so the cost of the orbiting pointer counts as part of what the
    // look adds.
    look.arc.Paint(control, world.Drawer(), box, YStyleStateSet::kPaintEnabled, YStyleImageFit::kResizable);
    benchmark::DoNotOptimize(world.Target().Pixels());
  }
}
BENCHMARK(BM_PaintStyleKnobPicturesAlone)->Unit(benchmark::kMicrosecond);

void BM_PaintStyleTracker(benchmark::State& state) {
  LookBenchWorld world;
  YStyleTracker look;
  std::unique_ptr<YXMLItem> element = LookBenchElement(kTracker);
  LoadStyleTracker(look, *element, world.Style());
  double number = 0.4;
  YValueSetting value(&number, 0.0, 1.0);
  auto* tracker = new YTracker(&world.Window(), YString("Width"), &value, false);
  tracker->SetSize({200, 20});
  for (auto _ : state) {
    // The value is passed in directly as well as through the setting, both from number, and the
    // rectangle is the whole 200 x 20 control.
    benchmark::DoNotOptimize(PaintStyleTracker(look, *tracker, world.Drawer(), kStyleTrackerNone, number,
                                               {0, 0, 199, 19}, YStyleStateSet::kPaintEnabled, true));
    benchmark::DoNotOptimize(world.Target().Pixels());
  }
}
BENCHMARK(BM_PaintStyleTracker)->Unit(benchmark::kMicrosecond);

// The reference: the track, the selector, the button and the pointer painted alone, unclipped.
void BM_PaintStyleTrackerPicturesAlone(benchmark::State& state) {
  LookBenchWorld world;
  YStyleTracker look;
  std::unique_ptr<YXMLItem> element = LookBenchElement(kTracker);
  LoadStyleTracker(look, *element, world.Style());
  YControl& control = world.Window();
  constexpr uint8_t kFlags = YStyleStateSet::kPaintEnabled;
  for (auto _ : state) {
    // The button's 61 columns and the track's 139 fill the 200 without overlap. The track's rows 6
    // to 13 are its picture's 8 pixels centred in 20.
    look.valueButton.Paint(control, world.Drawer(), {139, 0, 199, 19}, kFlags, YStyleImageFit::kResizable);
    look.image.Paint(control, world.Drawer(), {0, 6, 138, 13}, kFlags, YStyleImageFit::kResizable);
    look.selector.Paint(control, world.Drawer(), {0, 6, 138, 13}, kFlags, YStyleImageFit::kResizable);
    // Painted last, over track and selector, at its picture's own 10 x 20 size; its middle lies
    // near 0.4 of the track, 0.4 * 139 = 55.6.
    look.pointer.Paint(control, world.Drawer(), {50, 0, 59, 19}, kFlags, YStyleImageFit::kResizable);
    benchmark::DoNotOptimize(world.Target().Pixels());
  }
}
BENCHMARK(BM_PaintStyleTrackerPicturesAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
