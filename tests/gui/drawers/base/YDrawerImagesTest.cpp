// Fitted mask and bitmap painting, and the aligned text with its shadow, through a recording drawer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "support/YRobotoTestFont.h"

using drawer_test::Text;

namespace {

// Also records the mask and text operations; an origin and a shadow alpha can be set.
class ImageDrawer : public drawer_test::YRecordingDrawer {
 public:
  // Only the origin of the source is recorded, as this call does not scale: its size is that of
  // the destination.
  void AlphaMask(const YRect& d, const YAlphaMask*, YPoint from, const YColor& colour, YDrawMode mode) override {
    calls.push_back("AlphaMask " + Text(d) + " <- " + Text(from) + drawer_test::Tail(colour, mode));
  }
  // The static YDrawer::AlignedTextOut under test ends in this virtual one, so the rectangle seen
  // here has already been moved by the origin, and for a shadow by one pixel more.
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    calls.push_back("Text " + Text(r) + " '" + text.ToUTF8() + "' f" + std::to_string(flags) +
                    drawer_test::Tail(colour, mode));
  }
  void SetShadowAlpha(uint8_t alpha) { textShadowAlpha_ = alpha; }
  void SetOrigin(YPoint origin) { origin_ = origin; }
};

// Shared by the mask test and the bitmap test; in both, the mask field is the size of the source
// image. When nothing is drawn, placed is the empty rectangle 0,0,-1,-1.
struct ImageCase {
  const char* name;
  YSize mask;
  YRect target;
  uint8_t flags;
  YRect placed;
  const char* call;  // the recorded drawing, empty for none
};

}  // namespace

// An image is shrunk to fit with its proportions kept, and is centred unless flags 1, 2, 8 or 16
// push it left, right, up or down. For 32 x 16 in 16 x 16 the size is halved to 16 x 8, and (16 -
// 8) / 2 = 4 gives rows 4 to 11. Flag 4 widens to the target but keeps the height of 8. Only an
// unscaled mask goes through AlphaMask; a scaled one is stretched as a coloured bitmap.
TEST(YDrawerTest, PaintImageAlignedFitsPlacesAndChoosesTheBlit) {
  const ImageCase cases[] = {
      {"unscaled centred", {16, 16}, {0, 0, 39, 19}, 0, {12, 2, 27, 17}, "AlphaMask 12,2,27,17 <- 0,0 FF102030 m1"},
      {"shrunk to the target", {16, 16}, {0, 0, 9, 9}, 0, {0, 0, 9, 9}, "StretchBlt 0,0,9,9 <- 0,0,15,15 a255 m1"},
      {"width-limited", {32, 16}, {0, 0, 15, 15}, 0, {0, 4, 15, 11}, "StretchBlt 0,4,15,11 <- 0,0,31,15 a255 m1"},
      {"fill width", {8, 8}, {0, 0, 39, 19}, 4, {0, 6, 39, 13}, "StretchBlt 0,6,39,13 <- 0,0,7,7 a255 m1"},
      {"right and bottom", {8, 8}, {0, 0, 39, 19}, 2 | 16, {32, 12, 39, 19}, "AlphaMask 32,12,39,19 <- 0,0 FF102030 m1"},
      {"left and top", {8, 8}, {5, 5, 39, 19}, 1 | 8, {5, 5, 12, 12}, "AlphaMask 5,5,12,12 <- 0,0 FF102030 m1"},
      {"one column target", {8, 8}, {3, 0, 3, 19}, 0, {0, 0, -1, -1}, ""},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    YAlphaMask mask;
    mask.Create(c.mask);
    mask.Fill(200);
    ImageDrawer drawer;
    const YRect source{0, 0, c.mask.width - 1, c.mask.height - 1};
    EXPECT_EQ(drawer.PaintImageAligned(c.target, &mask, source, c.flags, 0xFF102030u, kDrawAlphaBlend, kNoImageSize),
              c.placed);
    // An empty text must become an empty list, since a list holding one empty string would not
    // equal a recorder that drew nothing.
    EXPECT_EQ(drawer.Drawn(), std::string(c.call).empty() ? drawer_test::Calls{} : drawer_test::Calls{c.call});
  }
}

TEST(YDrawerTest, PaintImageAlignedStretchesTheMasksCachedColourImage) {
  YAlphaMask mask;
  mask.Create({16, 16});
  mask.Fill(255);
  ImageDrawer drawer;
  // A size override of 8 x 8 makes the spans differ from the source's: stretched.
  EXPECT_EQ(drawer.PaintImageAligned({0, 0, 39, 19}, &mask, {0, 0, 15, 15}, 0, 0xFF00FF00u, kDrawAlphaBlend,
                                     PackImageSize(8, 8)),
            (YRect{16, 6, 23, 13}));
  // The coloured image belongs with the mask and not with the drawer, and the stretched path above
  // is what builds it. The pointer is kept to compare after the second paint.
  const YBitmap* cached = mask.GetColoredBitmap();
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(mask.GetColoredBitmapColor(), 0xFF00FF00u);
  drawer.PaintImageAligned({0, 0, 39, 19}, &mask, {0, 0, 15, 15}, 0, 0xFF00FF00u, kDrawAlphaBlend, PackImageSize(8, 8));
  EXPECT_EQ(mask.GetColoredBitmap(), cached);  // the same colour reuses the image
}

// The same fitting for a bitmap, which keeps its own colours and takes an alpha of 200 instead.
// 100 x 50 in 50 x 50 becomes 50 x 25, and the spare 25 rows put its top at 13, the half rounded
// up. Flag 0x20 stretches the height alone: the 4 columns stay 4, centred at (50 - 4) / 2 = 23.
TEST(YDrawerTest, FitImageInRectBlitsUnscaledOrStretched) {
  const ImageCase cases[] = {
      {"unscaled", {16, 16}, {0, 0, 39, 19}, 0, {12, 2, 27, 17}, "BitBlt 12,2,27,17 <- 0,0 a200 m1"},
      {"wide image halved", {100, 50}, {0, 0, 49, 49}, 0, {0, 13, 49, 37}, "StretchBlt 0,13,49,37 <- 0,0,99,49 a200 m1"},
      {"never enlarged", {4, 4}, {0, 0, 49, 49}, 0, {23, 23, 26, 26}, "BitBlt 23,23,26,26 <- 0,0 a200 m1"},
      {"fill height", {4, 4}, {0, 0, 49, 49}, 0x20, {23, 0, 26, 49}, "StretchBlt 23,0,26,49 <- 0,0,3,3 a200 m1"},
      {"empty target", {4, 4}, {10, 10, 9, 20}, 0, {0, 0, -1, -1}, ""},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap image(c.mask);
    ImageDrawer drawer;
    const YRect source{0, 0, c.mask.width - 1, c.mask.height - 1};
    EXPECT_EQ(FitImageInRect(drawer, c.target, &image, source, c.flags, 200, kDrawAlphaBlend, YSize{-1, 0}), c.placed);
    EXPECT_EQ(drawer.Drawn(), std::string(c.call).empty() ? drawer_test::Calls{} : drawer_test::Calls{c.call});
  }
}

namespace {


// The smallest Roboto pixel size whose line height is at least lines.
double PixelsForLineHeight(int32_t lines) {
  // Whole sizes from 4 to 39 are tried. A result of 0 means that none was tall enough, which the
  // caller has to check before using it.
  for (double pixels = 4.0; pixels < 40.0; pixels += 1.0) {
    YRobotoTestFont probe(-pixels);
    if (probe.LineHeight() >= lines) return pixels;
  }
  return 0.0;
}

}  // namespace

// The sizes are searched for instead of fixed, because line height depends on the font. A shadow
// is the same text one pixel right and down, drawn first so that the text covers it. Its alpha is
// t / 256, here 32768 / 256 = 0x80, and its colour has each byte inverted: 102030 gives EFDFCF.
TEST(YDrawerTest, AlignedTextOutShadowsLinesOfElevenPixelsAndMore) {
  const double eleven = PixelsForLineHeight(11);
  ASSERT_GT(eleven, 0.0);
  struct Case {
    const char* name;
    double pixels;
    uint8_t shadowAlpha;
    YColor colour;
    drawer_test::Calls calls;
    int32_t result;
  };
  const YString text("Gain");
  const Case cases[] = {
      // t = (255 + 1) x 128 = 32768: shadow alpha 128 in the inverted colour.
      {"shadowed", eleven, 128, 0xFF102030u,
       {"Text 16,26,56,46 'Gain' f8 80EFDFCF m1", "Text 15,25,55,45 'Gain' f8 FF102030 m1"}, 1},
      {"line too low", eleven - 1.0, 128, 0xFF102030u, {"Text 15,25,55,45 'Gain' f8 FF102030 m1"}, 1},
      {"no shadow alpha", eleven, 0, 0xFF102030u, {"Text 15,25,55,45 'Gain' f8 FF102030 m1"}, 1},
      // t = (1 + 1) x 100 = 200 < 256: too faint for a shadow.
      {"faint colour", eleven, 100, 0x01102030u, {"Text 15,25,55,45 'Gain' f8 01102030 m1"}, 1},
      {"colour of alpha 0", eleven, 128, 0x00102030u, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YRobotoTestFont roboto(-c.pixels);
    if (c.pixels < eleven) {
      // One size below the first match was found too low by the search, except when the match is
      // the first size tried, 4, as 3 was never probed. This check covers that case.
      ASSERT_LT(roboto.LineHeight(), 11);
    }
    ImageDrawer drawer;
    drawer.SetShadowAlpha(c.shadowAlpha);
    drawer.SetOrigin({5, 5});
    // Passed by reference and changed by the call, so each case needs a fresh rectangle.
    YRect area{10, 20, 50, 40};
    EXPECT_EQ(YDrawer::AlignedTextOut(drawer, &roboto.font, area, text, 8, c.colour, kDrawAlphaBlend), c.result);
    EXPECT_EQ(drawer.Drawn(), c.calls);
    // The origin is added to the caller's rectangle only when something is drawn.
    const YRect moved = c.result != 0 ? YRect{15, 25, 55, 45} : YRect{10, 20, 50, 40};
    EXPECT_EQ(area, moved);
  }
  ImageDrawer drawer;
  // A font built without a face ends the call with 0 before anything is drawn, though the colour
  // is opaque.
  YFont faceless;
  YRect area{0, 0, 9, 9};
  EXPECT_EQ(YDrawer::AlignedTextOut(drawer, &faceless, area, text, 0, 0xFF000000u, kDrawAlphaBlend), 0);
  EXPECT_TRUE(drawer.Drawn().empty());
}

namespace {

// The hook is a plain function that receives only the text, so the report has to be left in a
// variable outside the test.
YString gAlignedTextReport;
void RecordAlignedTextReport(const YString& text) { gAlignedTextReport = text; }

// A text operation that fails, with our own error or a foreign one.
class FailingTextDrawer : public ImageDrawer {
 public:
  explicit FailingTextDrawer(bool foreign) : foreign_(foreign) {}
  void AlignedTextOut(const YFont*, const YRect&, const YString&, uint8_t, const YColor&, YDrawMode) override {
    if (foreign_) throw std::runtime_error("glyph cache");
    throw YException(YString("text failed"), 0);
  }

 private:
  bool foreign_;
};

}  // namespace

// Neither kind of failure may leave AlignedTextOut; both come back as result 0. They differ in the
// report: a YException passes silently, while a foreign exception reaches the system exception
// hook with the method's name.
TEST(YDrawerTest, AlignedTextOutEndsFailuresOfTheTextOperation) {
  YRobotoTestFont roboto(-13.0);
  const YSystemExceptionHook old = SetSystemExceptionHook(RecordAlignedTextReport);
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    // Cleared for each round, so that an empty report means the hook was not called in this one.
    gAlignedTextReport = YString();
    FailingTextDrawer drawer(foreign);
    YRect area{0, 0, 39, 19};
    EXPECT_EQ(YDrawer::AlignedTextOut(drawer, &roboto.font, area, YString("Gain"), 0, 0xFF000000u, kDrawAlphaBlend), 0);
    EXPECT_EQ(gAlignedTextReport.ToUTF8(), foreign ? "SYSTEM EXCEPTION! YDrawer::AlignedTextOut" : "");
  }
  // The hook outlives the test, so the former one is put back for those that follow. The checks in
  // the loop are EXPECTs, which do not return early, so a failed one still gets here.
  SetSystemExceptionHook(old);
}
