// Painting one style state: the image chosen for the rectangle, the recoloured variants and their
// cache, the five ways of drawing the picture, and the shape over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyleColorization.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleState.h"
#include "../drawers/YRecordingDrawer.h"

namespace {

using drawer_test::Text;

// The recording drawer with the turned and arc blits written too (angles to five decimals).
class YArcRecordingDrawer : public drawer_test::YRecordingDrawer {
 public:
  void RotatedBlt(const YRect& d, const YBitmap*, const YRect& sr, float angle, uint8_t alpha,
                  YDrawMode mode) override {
    calls.push_back("RotatedBlt " + Text(d) + " <- " + Text(sr) + " " + Angle(angle) + drawer_test::Tail(alpha, mode));
  }
  void StretchBltArc(const YRect& d, const YBitmap*, const YRect& sr, double a, double b, uint8_t alpha,
                     YDrawMode mode) override {
    calls.push_back("StretchBltArc " + Text(d) + " <- " + Text(sr) + " " + Angle(a) + ".." + Angle(b) +
                    drawer_test::Tail(alpha, mode));
  }
  static std::string Angle(double angle) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.5f", angle);
    return buffer;
  }
};

// A picture whose pixels are numbered (alpha 255), so a frame's rows tell which frame was drawn.
YBitmap NumberedPicture(int32_t width, int32_t height) {
  YBitmap bitmap(YSize{width, height});
  for (int32_t i = 0; i < width * height; ++i) bitmap.Pixels()[i] = 0xFF000000u | static_cast<uint32_t>(i);
  return bitmap;
}

class YStyleStatePaintTest : public ::testing::Test {
 protected:
  YStyleImageEntry& AddImage(int32_t width, int32_t height, int32_t minw = 0, int32_t minh = 0) {
    auto* entry = new YStyleImageEntry;
    state_.images.Add(entry);
    entry->bitmap = NumberedPicture(width, height);
    entry->settings.minw = minw;
    entry->settings.minh = minh;
    return *entry;
  }
  std::vector<std::string> Paint(const YRect& rect, uint8_t opacity = 255,
                                 YStyleImageFit fit = YStyleImageFit::kResizable) {
    YArcRecordingDrawer drawer;
    YStyleState::Paint(state_, control_, drawer, rect, opacity, fit);
    return drawer.Drawn();
  }

  YStyleState state_;
  YControl control_;
};

using Calls = std::vector<std::string>;

TEST_F(YStyleStatePaintTest, TheFirstImageMeantForTheRectangleIsDrawnAndALoneOneAlways) {
  state_.shape.color = 0xFF102030;
  state_.shape.cornerType = kStyleCornerNormal;
  state_.shape.gradient = 0;
  AddImage(4, 4, 40, 5);
  AddImage(6, 6, 20, 5);
  EXPECT_EQ(Paint({0, 0, 29, 9}), (Calls{"StretchBlt 0,0,29,9 <- 0,0,5,5 a255 m1", "FillRectangle 0,0,29,9 FF102030 m1"}));
  EXPECT_EQ(Paint({0, 0, 39, 9}), (Calls{"StretchBlt 0,0,39,9 <- 0,0,3,3 a255 m1", "FillRectangle 0,0,39,9 FF102030 m1"}));
  // Too low for both, or too narrow: no picture, the shape still.
  EXPECT_EQ(Paint({0, 0, 39, 3}), (Calls{"FillRectangle 0,0,39,3 FF102030 m1"}));
  EXPECT_EQ(Paint({0, 0, 9, 9}), (Calls{"FillRectangle 0,0,9,9 FF102030 m1"}));
  state_.images.DeleteAt(1, YKeep::Destroy, YShrink::No);
  EXPECT_EQ(Paint({0, 0, 9, 9}), (Calls{"StretchBlt 0,0,9,9 <- 0,0,3,3 a255 m1", "FillRectangle 0,0,9,9 FF102030 m1"}));
}

TEST_F(YStyleStatePaintTest, TheImageIsFittedOrDrawnInNinePartsWithTheStatesAlphaAndMode) {
  YStyleImageEntry& image = AddImage(8, 8);
  state_.shape.alpha = 127;
  state_.shape.op = kDrawCopy;
  // Fitted: centred, never enlarged; shrunk with its aspect kept.
  EXPECT_EQ(Paint({0, 0, 19, 19}, 200, YStyleImageFit::kFitted), (Calls{"BitBlt 6,6,13,13 <- 0,0 a100 m12"}));
  EXPECT_EQ(Paint({0, 0, 19, 3}, 255, YStyleImageFit::kFitted), (Calls{"StretchBlt 8,0,11,3 <- 0,0,7,7 a127 m12"}));
  image.settings.hcorner = 2;
  image.settings.vcorner = 2;
  image.settings.hfill = kStyleFillHPattern;
  const Calls nine = Paint({0, 0, 19, 9}, 255);
  ASSERT_EQ(nine.size(), 9u);
  EXPECT_EQ(nine[0], "StretchBltV 2,0,17,1 <- 2,0,5,1 a127 m12");  // the top edge by its hfill
}

// A value source picks a square frame of a film strip: rint((frames - 1) x value), halves to even.
TEST_F(YStyleStatePaintTest, AValueSourcePicksAFrameOfTheStrip) {
  const struct {
    int32_t width, height;
    double value;
    const char* call;
  } cases[] = {
      {32, 320, 0.5, "StretchBlt 0,0,63,63 <- 0,128,31,159 a255 m1"},
      {32, 320, 0.0, "StretchBlt 0,0,63,63 <- 0,0,31,31 a255 m1"},
      {32, 320, 1.0, "StretchBlt 0,0,63,63 <- 0,288,31,319 a255 m1"},
      {32, 320, 7.0, "StretchBlt 0,0,63,63 <- 0,288,31,319 a255 m1"},   // past the end: the last frame
      {32, 320, NAN, "StretchBlt 0,0,63,63 <- 0,0,31,31 a255 m1"},
      {32, 48, 0.7, "StretchBlt 0,0,63,63 <- 0,0,31,31 a255 m1"},        // one and a half: one frame
      {40, 20, 0.7, "StretchBlt 0,0,63,63 <- 0,0,39,19 a255 m1"},        // wider than tall: the whole picture
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    state_.images.Clear(YKeep::Destroy, YFreeStorage::Yes);
    AddImage(c.width, c.height);
    state_.valueSource = &c.value;
    EXPECT_EQ(Paint({0, 0, 63, 63}), Calls{c.call});
  }
}

TEST_F(YStyleStatePaintTest, AnArcOrATurnIsDrawnFromTheBaseAngle) {
  AddImage(32, 320);
  double value = 1.0, start = 0.0;
  state_.valueSource = &value;
  state_.arcStartSource = &start;
  state_.hasArc = 1;
  state_.baseAngle = 0.5;
  const double span = 2 * std::numbers::pi - 1.0;
  const struct {
    double start, value;
    std::string call;
  } cases[] = {
      {0.0, 1.0, "StretchBlt 0,0,63,63 <- 0,288,31,319 a255 m1"},  // a full arc is the whole frame
      {0.0, 0.99995, "StretchBlt 0,0,63,63 <- 0,288,31,319 a255 m1"},
      {0.0, 0.5, "StretchBltArc 0,0,63,63 <- 0,128,31,159 0.50000.." + YArcRecordingDrawer::Angle(0.5 + 0.5 * span) +
                     " a255 m1"},
      {0.001, 1.0, "StretchBltArc 0,0,63,63 <- 0,288,31,319 " + YArcRecordingDrawer::Angle(0.5 + 0.001 * span) +
                       ".." + YArcRecordingDrawer::Angle(0.5 + span) + " a255 m1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    start = c.start;
    value = c.value;
    EXPECT_EQ(Paint({0, 0, 63, 63}), Calls{c.call});
  }
  state_.rotation = 1;
  value = 0.25;
  const float angle = static_cast<float>((1.0 - 2 * std::numbers::pi) * 0.25);
  EXPECT_EQ(Paint({0, 0, 63, 63}, 128),
            Calls{"RotatedBlt 0,0,63,63 <- 0,0,31,319 " + YArcRecordingDrawer::Angle(angle) + " a128 m1"});
}

TEST_F(YStyleStatePaintTest, ABackgroundMakesOneRecolouredVariantPerColourAndKeepsTheNewest33) {
  YStyleImageEntry& image = AddImage(4, 4);
  image.bitmap.Fill(0xFF8080C0);
  state_.colorization.backgroundAmount = 0x180;  // the low byte, 128, is the amount
  // No variant for a transparent background or without an amount.
  control_.SetBackgroundColor(0x00FF0000);
  Paint({0, 0, 3, 3});
  EXPECT_EQ(image.variants.Count(), 0);
  state_.colorization.backgroundAmount = 0;
  control_.SetBackgroundColor(0xFFFF0000);
  Paint({0, 0, 3, 3});
  EXPECT_EQ(image.variants.Count(), 0);

  state_.colorization.backgroundAmount = 0x180;
  control_.SetBackgroundColor(0x80FF0000);
  Paint({0, 0, 3, 3});
  ASSERT_EQ(image.variants.Count(), 1);
  YStyleColorization expectedRule;
  expectedRule.backgroundAmount = 128;
  YBitmap expected = image.bitmap;
  ColorizeBitmapByBackground(expectedRule, expected, 0x80FF0000);  // alpha (129 x 128) >> 8
  EXPECT_EQ(image.variants[0]->key, static_cast<int32_t>(0x80FF0000));
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(image.variants[0]->bitmap.Pixels()[i], expected.Pixels()[i]) << i;
  EXPECT_NE(expected.Pixels()[5], image.bitmap.Pixels()[5]);

  for (uint32_t k = 0; k < 40; ++k) {
    control_.SetBackgroundColor(0xFF000000u | k);
    Paint({0, 0, 3, 3});
  }
  ASSERT_EQ(image.variants.Count(), 33);
  for (int32_t i = 0; i < 33; ++i) EXPECT_EQ(image.variants[i]->key, static_cast<int32_t>(0xFF000000u | (39 - i))) << i;

  // A background met again is found, moved to the front and not recoloured again: a mark put into
  // its pixels stays.
  YStyleImageVariant* again = image.variants[20];
  again->bitmap.Pixels()[0] = 0x12345678;
  control_.SetBackgroundColor(again->key);
  Paint({0, 0, 3, 3});
  EXPECT_EQ(image.variants.Count(), 33);
  EXPECT_EQ(image.variants[0], again);
  EXPECT_EQ(again->bitmap.Pixels()[0], 0x12345678u);
  EXPECT_EQ(image.variants[1]->key, static_cast<int32_t>(0xFF000027u));
}

TEST_F(YStyleStatePaintTest, TheShapeIsDrawnInsetWithTheOpacityAndItsGradientColour) {
  state_.shape.cornerType = kStyleCornerNormal;
  state_.shape.gradientType = kStyleGradientVertical;
  state_.shape.rectangleBorderX = 2;
  state_.shape.rectangleBorderY = 3;
  state_.shape.rectangleOffsetX = 1;
  state_.shape.rectangleOffsetY = -1;
  state_.shape.alpha = 10;  // the images', not the shape's
  const struct {
    YColor colour, rectangleColour;
    int32_t gradient;
    uint8_t opacity;
    Calls calls;
  } cases[] = {
      // 128 is bright: 16 darker, 128 x 112 / 128; both ends fade with the opacity.
      {0xFF808040, 0xFF000000, 16, 128, {"Gradient 4,3,97,14 80808040>80707038 d2 m1", "Rectangle 3,2,98,15 80000000 m1"}},
      // Dark: 16 lighter; black becomes grey.
      {0xFF204000, 0, 16, 255, {"Gradient 3,2,98,15 FF204000>FF285000 d2 m1"}},
      {0xFF000000, 0, 300, 255, {"Gradient 3,2,98,15 FF000000>FFFFFFFF d2 m1"}},
      {0xC0F0F0F0, 0, 0, 255, {"FillRectangle 3,2,98,15 C0F0F0F0 m1"}},  // no gradient: one colour
      {0, 0x40FFFFFF, 16, 255, {"Rectangle 3,2,98,15 40FFFFFF m1"}},
      {0x00FFFFFF, 0x00FFFFFF, 16, 255, {}},  // both transparent: nothing, gradient or not
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(drawer_test::Hex(c.colour));
    state_.shape.color = c.colour;
    state_.shape.rectangleColor = c.rectangleColour;
    state_.shape.gradient = c.gradient;
    EXPECT_EQ(Paint({0, 0, 99, 19}, c.opacity), c.calls);
  }
}

// Copy over a picture would cut holes wherever the colour is not opaque: it blends there instead.
TEST_F(YStyleStatePaintTest, CopyWithATranslucentColourOverAnImageBlends) {
  state_.shape.cornerType = kStyleCornerNormal;
  state_.shape.gradient = 0;
  state_.shape.op = kDrawCopy;
  const struct {
    bool image;
    YColor colour, rectangleColour;
    uint8_t opacity;
    const char* fill;
    const char* outline;
  } cases[] = {
      {true, 0x80FF0000, 0xFF00FF00, 255, "FillRectangle 1,1,8,8 80FF0000 m1", "Rectangle 0,0,9,9 FF00FF00 m12"},
      {true, 0xFFFF0000, 0x8000FF00, 255, "FillRectangle 1,1,8,8 FFFF0000 m12", "Rectangle 0,0,9,9 8000FF00 m1"},
      {true, 0xFFFF0000, 0xFF00FF00, 254, "FillRectangle 1,1,8,8 FEFF0000 m1", "Rectangle 0,0,9,9 FE00FF00 m1"},
      {false, 0x80FF0000, 0x8000FF00, 255, "FillRectangle 1,1,8,8 80FF0000 m12", "Rectangle 0,0,9,9 8000FF00 m12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill);
    state_.images.Clear(YKeep::Destroy, YFreeStorage::Yes);
    if (c.image) AddImage(10, 10);
    state_.shape.color = c.colour;
    state_.shape.rectangleColor = c.rectangleColour;
    Calls calls = Paint({0, 0, 9, 9}, c.opacity);
    if (c.image) {
      ASSERT_FALSE(calls.empty());
      calls.erase(calls.begin());  // the picture
    }
    EXPECT_EQ(calls, (Calls{c.fill, c.outline}));
  }
}

// The outline alone, for a mark laid over what a control painted: no picture and no fill, the
// state's insets and opacity, and a copy mode blended.
TEST_F(YStyleStatePaintTest, TheOutlineAloneIsDrawnOverContentWithoutFillOrPicture) {
  AddImage(10, 10);
  state_.shape.cornerType = kStyleCornerNormal;
  state_.shape.color = 0xFFFF0000;
  state_.shape.rectangleBorderX = 1;
  state_.shape.rectangleOffsetY = 2;
  const struct {
    YColor rectangleColour;
    int32_t op, lineWidth;
    uint8_t opacity;
    Calls calls;
  } cases[] = {
      {0xFF00FF00, kDrawAlphaBlend, 1, 255, {"Rectangle 1,2,8,11 FF00FF00 m1"}},
      {0xFF00FF00, kDrawCopy, 1, 128, {"Rectangle 1,2,8,11 8000FF00 m1"}},
      {0x0000FF00, kDrawAlphaBlend, 1, 255, {}},
      {0xFF00FF00, kDrawAlphaBlend, 0, 255, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(drawer_test::Hex(c.rectangleColour));
    state_.shape.rectangleColor = c.rectangleColour;
    state_.shape.op = c.op;
    state_.shape.lineWidth = c.lineWidth;
    YArcRecordingDrawer drawer;
    YStyleState::PaintOutline(state_, control_, drawer, {0, 0, 9, 9}, c.opacity);
    EXPECT_EQ(drawer.Drawn(), c.calls);
  }
}

}  // namespace
