// The sonogram's picture: tiles of 64 rows, the oldest row at the top, a new height that empties
// it, a changed tilt that colours the stored rows again, and plots without room.
#include <gtest/gtest.h>

#include "analysis/spectrum/YAnalyzerSource.h"
#include "analysis/spectrum/YSonogram.h"
#include "analysis/spectrum/YSpectralProcessor.h"
#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YSonogramPicture.h"

namespace sonogram_picture_test {

constexpr YColor kBackground = 0xFF000000;
constexpr YColor kWhite = 0xFFFFFFFF;

// Frame n lights display point n (at 0 dB) and leaves the rest silent, so a row names its frame.
class FrameNumberProcessor final : public YSpectralProcessor {
 public:
  // The audio source is ignored; the output depends only on how many frames have been asked for.
  void ComputeDisplaySpectrum(YAnalyzerSource&, float* out, int32_t, double, YDisplayScratch&) noexcept override {
    // Counting comes first, so the first frame is number 1 and lights column 1. The number is
    // never reset, and so goes on across height changes and repaints.
    ++frames;
    for (int32_t k = 0; k < YAnalyzerGraph::kPoints; ++k) out[k] = k == frames % YAnalyzerGraph::kPoints ? 1.0f : 0.0f;
  }
  int32_t frames = 0;
};

// Every style colour is the same opaque grey, which is neither the background nor the white of a
// lit point, so nothing drawn in it can pass for a frame.
class YOpaqueStyleDrawer : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  YColor& GetColor(YColor& out, int32_t) override {
    out = 0xFF808080;
    return out;
  }
};

class YSonogramPictureTest : public ::testing::Test {
 protected:
  YSonogramPictureTest() {
    target.SetSize(kWidth, 256);
    target.Fill(kBackground);
    processor.displayFloor = -80.0;
    sonogram.BindSource(&processor, &source, 0);
    sonogram.SetAlphaFactor(1.0f);
  }
  // The bitmap is wiped first, so whatever FrameAt finds was drawn by this call. The view's edges
  // are inclusive, hence height - 1. Painting also sizes the sonogram's row store to the height,
  // which is why the tests paint once before receiving frames.
  void Paint(int32_t height) {
    target.Fill(kBackground);
    YSonogramPicture::Paint(sonogram, YGraphView{{0, 0, kWidth - 1, height - 1}, 0.0, 1.0, 0.0, 1.0}, drawer);
  }
  void Receive(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) sonogram.ReceiveFrame(source);
  }
  // The frame whose lit column row y shows (-1: none).
  int32_t FrameAt(int32_t y) const {
    // The search stops before the last column, which the picture leaves undrawn.
    for (int32_t x = 0; x < kWidth - 1; ++x)
      if (target.Pixel(x, y) == kWhite) return x;
    return -1;
  }

  static constexpr int32_t kWidth = 1024;  // one display point per column
  FrameNumberProcessor processor;
  YAnalyzerSource source;
  Sonogram sonogram;
  YBitmap target;
  YOpaqueStyleDrawer drawer{target};
};

// 200 rows need 200 / 64 = 3.125, so 4 tiles. Of 250 frames the store keeps the latest 200,
// numbers 51 to 250, and line y shows frame 51 + y.
TEST_F(YSonogramPictureTest, TwoHundredRowsInFourTilesTheOldestFrameOnTop) {
  Paint(200);
  ASSERT_NE(YSonogramPicture::Find(sonogram), nullptr);
  EXPECT_EQ(YSonogramPicture::Find(sonogram)->TileCount(), 4);
  Receive(250);
  Paint(200);
  const YSonogramPicture& picture = *YSonogramPicture::Find(sonogram);
  EXPECT_EQ(picture.RowsColored(), 200) << "each arrived row is coloured once, the 50 overwritten ones too";
  EXPECT_EQ(picture.Tile(3).Width(), kWidth);
  // Tiles always have their full height here: the fourth is 64 rows high though only 200 - 192 = 8
  // of them are needed.
  EXPECT_EQ(picture.Tile(3).Height(), YSonogramPicture::kTileRows);
  EXPECT_EQ(FrameAt(0), 51);
  EXPECT_EQ(FrameAt(1), 52);
  EXPECT_EQ(FrameAt(63), 114) << "the last line of a tile run";
  EXPECT_EQ(FrameAt(64), 115);
  EXPECT_EQ(FrameAt(199), 250) << "the newest row at the bottom";
  EXPECT_EQ(target.Pixel(50, 0), kBackground);
  EXPECT_EQ(target.Pixel(kWidth - 1, 0), kBackground) << "the last column stays undrawn";

  Receive(3);
  Paint(200);
  // The count belongs to the latest Paint alone: three new rows replace the three oldest, and the
  // other 197 keep their colours.
  EXPECT_EQ(YSonogramPicture::Find(sonogram)->RowsColored(), 3);
  EXPECT_EQ(FrameAt(0), 54);
  EXPECT_EQ(FrameAt(199), 253);
}

TEST_F(YSonogramPictureTest, ANewHeightEmptiesTheStoredRowsAChangedSlopeColoursThemAgain) {
  double slope = 0.0;
  // The slope is bound by address, so assigning the variable is enough for the next Paint to
  // notice the change.
  sonogram.bindings.slope = &slope;
  Paint(200);
  Receive(250);
  Paint(200);
  Paint(200);
  EXPECT_EQ(YSonogramPicture::Find(sonogram)->RowsColored(), 0) << "nothing changed";
  slope = 3.0;
  Paint(200);
  EXPECT_EQ(YSonogramPicture::Find(sonogram)->RowsColored(), 200);
  EXPECT_EQ(FrameAt(0), 51) << "the history survives";
  EXPECT_EQ(FrameAt(199), 250);

  // A height of 100 needs two tiles. The old rows are dropped instead of being cut down, so every
  // line is blank until a frame arrives, and that one enters at the bottom.
  Paint(100);
  EXPECT_EQ(sonogram.RowCount(), 100);
  EXPECT_EQ(YSonogramPicture::Find(sonogram)->TileCount(), 2);
  for (int32_t y = 0; y < 100; ++y) ASSERT_EQ(FrameAt(y), -1) << y;
  Receive(1);
  Paint(100);
  EXPECT_EQ(FrameAt(99), 251);

  // Release discards only the coloured picture. The rows belong to the sonogram, so the next Paint
  // can build the picture anew.
  YSonogramPicture::Release(sonogram);
  EXPECT_EQ(YSonogramPicture::Find(sonogram), nullptr);
  Paint(100);
  EXPECT_EQ(FrameAt(99), 251) << "a released picture is coloured again from the stored rows";
}

TEST_F(YSonogramPictureTest, PlotsWithoutRoomDrawNothing) {
  Paint(64);
  // The ten stored frames give each case something to draw by mistake; with an empty store the
  // checks would pass regardless.
  Receive(10);
  struct Case {
    const char* what;
    YGraphView view;
  };
  const Case cases[] = {
      {"one column (right = left)", {{10, 0, 10, 63}, 0.0, 1.0, 0.0, 1.0}},
      {"an X range without extent", {{0, 0, kWidth - 1, 63}, 0.5, 0.5, 0.0, 1.0}},
      {"no rows (bottom above top)", {{0, 64, kWidth - 1, 63}, 0.0, 1.0, 0.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target.Fill(kBackground);
    YSonogramPicture::Paint(sonogram, c.view, drawer);
    for (int32_t y = 0; y < 64; ++y) ASSERT_EQ(FrameAt(y), -1) << y;
    // Column 10 is the only column of the first view, and comparing with the background catches a
    // pixel of any colour, not just a white one.
    EXPECT_EQ(target.Pixel(10, 5), kBackground);
  }
}

}  // namespace sonogram_picture_test
