// Painting a framed window: an 800 x 600 window frame with a normal caption band and its title
// (PaintStyleFrame), in microseconds, next to the body set's paint alone, the bulk of the work;
// the band and the text should add a fraction of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleFrame.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Right and bottom are the last pixels inside, so 0 to 799 is 800 wide and 0 to 599 is 600 high,
// the size of both the window and the target bitmap.
constexpr YRect kWindow{0, 0, 799, 599};

// A style answering one font and the window's normal caption.
class FrameBenchStyle final : public YStyle {
 public:
  // Answers for one pair of numbers, the same two the window is given below by SetControlType(2)
  // and SetCaption(..., 2). Any other pair gets null. captions[1] is the record the world's
  // constructor fills, so these places must change together.
  const YStyleCaption* GetCaptionRecord(int32_t kind, int32_t captionType) const override {
    return kind == 2 && captionType == 2 ? &frame.captions[1] : nullptr;
  }
  // The arguments are ignored, so every request gets the same font. It is null until the world
  // sets it, and the style does not own it.
  YFont* GetFont(int32_t, const YControl*) override { return font; }
  YStyleFrame frame;
  YFont* font = nullptr;
};

// Gives a state one generated picture with equal corners on both axes. The entry is handed to the
// state's image list by raw pointer and is not deleted here.
void AddPicture(YStyleState& state, int32_t width, int32_t height, int32_t corner) {
  auto* entry = new YStyleImageEntry;
  state.images.Add(entry);
  entry->bitmap = YBitmap(YSize{width, height});
  // The unsigned product wraps at 32 bits and its upper 24 bits become the colour, under a full
  // alpha. Pixel 0 is 0xFF000000; for pixel 1 the product is 0x9E3779B1, which gives 0xFF9E3779.
  // Neighbours differ strongly, yet each run gets the same picture.
  for (int32_t i = 0; i < width * height; ++i)
    entry->bitmap.Pixels()[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFFu);
  entry->settings.hcorner = corner;
  entry->settings.vcorner = corner;
  state.loaded = 1;
  state.shape.color = 0;
  state.shape.rectangleColor = 0;
}

class FrameBenchWorld {
 public:
  FrameBenchWorld() : target_(YSize{800, 600}), drawer_(target_) {
    YFontEngineStart();
    std::ifstream in(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", std::ios::binary);
    // The empty braces are the end-of-stream iterator, so the whole file is read. A file that
    // could not be opened gives an empty string, not an exception.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end; without the seek the font would be read from there
    // and find no bytes.
    stream.Seek(0, kSeekStart);
    font_.SelectFromStream(stream, false, false, 15.0, 0.0);
    style_.font = &font_;

    // Corners of 12 leave 64 - 2 x 12 = 40 pixels each way in the middle, the part that stretches
    // when the picture is fitted to the window.
    AddPicture(style_.frame.body.states[YStyleStateSet::kNormal], 64, 64, 12);
    YStyleCaption& caption = style_.frame.captions[1];
    AddPicture(caption.band.states[YStyleStateSet::kNormal], 64, 32, 8);
    // Set for every state, so the opacity is full whichever entry the window's paint state picks.
    for (uint8_t& opacity : style_.frame.body.opacities) opacity = 255;
    for (uint8_t& opacity : caption.band.opacities) opacity = 255;
    // The height of 28 less the top and bottom borders of 3 leaves 22, which is the height given
    // to the title area below.
    caption.captionHeight = 28;
    caption.captionImageHeight = 28;
    caption.contentLeftBorder = 6;
    caption.contentRightBorder = 6;
    caption.contentTopBorder = 3;
    caption.contentBottomBorder = 3;
    caption.captionTextColorBw = 1;
    caption.paintHighCaption = 1;
    caption.centerText = 1;

    window_.reset(new YControl(&module_.GetRootControl(), YString("Editor")));
    window_->SetControlType(2);
    window_->SetCaption(YString("Corvane channel strip"), 2);
    window_->SetSize({800, 600});
    // Comes after the caption record is filled and the window has its type, caption and size, as
    // both style and window are passed in.
    YCaptionPanelRecord* record = AttachCaptionPanel(style_, *window_);
    // The area runs from x 300 to 499, which leaves 300 pixels free on either side of the 800 wide
    // window.
    record->GetPanel().GetTitleArea().SetPosition({300, 0});
    record->GetPanel().GetTitleArea().SetSize({200, 22});
  }
  // The order matters: the window goes while style and font still exist, then the font is cleared
  // while the engine still runs, and the engine is released last. Without Clear(), font_ would be
  // destroyed only after the release.
  ~FrameBenchWorld() {
    window_.reset();
    font_.Clear();
    YFontEngineRelease();
  }

  // Declared before window_, so the root control that the window hangs under is still there when
  // the window is destroyed.
  YWindowsModule module_;
  FrameBenchStyle style_;
  YFont font_;
  std::unique_ptr<YControl> window_;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
};

void BM_StyleFramePaintWindowWithCaption(benchmark::State& state) {
  FrameBenchWorld world;
  YControl& window = *world.window_;
  // An untimed paint first, so that any work done once does not count.
  PaintStyleFrame(world.style_.frame, window, world.drawer_, world.style_, kWindow, window.GetPaintState());
  for (auto _ : state) {
    PaintStyleFrame(world.style_.frame, window, world.drawer_, world.style_, kWindow, window.GetPaintState());
    benchmark::DoNotOptimize(world.target_.Pixels());
  }
}
BENCHMARK(BM_StyleFramePaintWindowWithCaption)->Unit(benchmark::kMicrosecond);

// The reference: the body set alone into the same window.
void BM_StyleFramePaintBodyAlone(benchmark::State& state) {
  // The same world, rectangle and paint state as in the benchmark above, so the difference between
  // the two times is what the caption band and title add.
  FrameBenchWorld world;
  YControl& window = *world.window_;
  world.style_.frame.body.Paint(window, world.drawer_, kWindow, window.GetPaintState(), YStyleImageFit::kResizable);
  for (auto _ : state) {
    world.style_.frame.body.Paint(window, world.drawer_, kWindow, window.GetPaintState(), YStyleImageFit::kResizable);
    benchmark::DoNotOptimize(world.target_.Pixels());
  }
}
BENCHMARK(BM_StyleFramePaintBodyAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
