// The row layout of the equalizer's named areas: positions, rows, contrast colours and names.
#include <gtest/gtest.h>

#include <cmath>

#include "model/graph/YGraphAreaLayout.h"

namespace {

// Ten pixels per character.
int32_t TenPerUnit(const YString& text, const void*) { return 10 * text.Length(); }

class YGraphAreaLayoutTest : public ::testing::Test {
 protected:
  // Edges are stored as log10 of the frequency. The reference is to the area in the set, not a
  // copy, so a test can still set its colour, name or state before calling Layout.
  YGraphArea& AddArea(double lowHz, double highHz, int32_t row, int32_t height) {
    auto* area = new YGraphArea;
    area->Min.SetValue(std::log10(lowHz));
    area->Max.SetValue(std::log10(highHz));
    area->Row = row;
    area->Height = height;
    areas.Add(area);
    return *area;
  }
  // The cast drops the fraction, and the edges are compared exactly, so the layout has to truncate
  // in the same way.
  static int32_t PixelOf(double hz) {
    return static_cast<int32_t>(999.0 * (std::log10(hz) - YGraphArea::kMinimumX) /
                                (YGraphArea::kMaximumX - YGraphArea::kMinimumX));
  }
  // The last argument is the capacity of placed and must not exceed its size. Call this again
  // after each change to the areas; the result is the number of entries filled.
  int32_t Layout() { return LayoutGraphAreas(areas, view, kStyle, 1.0, {&TenPerUnit, nullptr}, placed, 8); }

  static constexpr YColor kStyle = 0xC0123456u;
  YGraphAreaSet areas;
  const YGraphView view{{0, 0, 999, 299}};
  YGraphAreaPlacement placed[8];
};

TEST_F(YGraphAreaLayoutTest, MaximizedRowFillsTheHeightBetweenItsFrequencies) {
  AddArea(100.0, 1000.0, 0, 1);
  ASSERT_EQ(Layout(), 1);
  EXPECT_EQ(placed[0].rect.left, PixelOf(100.0));
  EXPECT_EQ(placed[0].rect.right, PixelOf(1000.0));
  EXPECT_EQ(placed[0].rect.top, 0);
  EXPECT_EQ(placed[0].rect.bottom, 299);
}

TEST_F(YGraphAreaLayoutTest, RowsInvertAndDisabledAreasAreLeftOut) {
  AddArea(100.0, 200.0, 0, 1);
  AddArea(300.0, 400.0, 2, 1);
  // Were this disabled area counted, row 7 would make eight rows of about 37 pixels instead of
  // three of about 100.
  AddArea(500.0, 600.0, 7, 1).SetEnabledState(0);
  ASSERT_EQ(Layout(), 2);  // rows 0 to 2: three rows of 299 / 3
  // The index is the area's place in the set, not its row, which is 2 here.
  EXPECT_EQ(placed[1].index, 1);
  EXPECT_EQ(placed[0].rect.bottom, 299);
  EXPECT_EQ(placed[1].rect.top, 0);
  EXPECT_NEAR(placed[1].rect.bottom - placed[1].rect.top, 299.0 / 3.0, 1.0);
  areas.InvertRows = true;
  ASSERT_EQ(Layout(), 2);
  EXPECT_EQ(placed[1].rect.bottom, 299);  // the second area in the bottom row
  EXPECT_EQ(placed[0].rect.top, 0);
}

TEST_F(YGraphAreaLayoutTest, ContrastFollowsTheFillDensity) {
  AddArea(100.0, 200.0, 0, 1).Color = 0xFFFFFF00u;  // yellow
  AddArea(300.0, 400.0, 0, 1).Color = 0xFF000080u;  // navy
  areas.Alpha = 1.0;
  ASSERT_EQ(Layout(), 2);
  EXPECT_EQ(placed[0].contrast, 0xFF000000u);
  EXPECT_EQ(placed[1].contrast, 0xFFFFFFFFu);
  EXPECT_EQ(placed[0].fill, 0xFFFFFF00u);
  // Black or white is chosen by the fill only when it is dense; at half alpha both areas fall back
  // to the style colour passed to the layout.
  areas.Alpha = 0.5;
  ASSERT_EQ(Layout(), 2);
  EXPECT_EQ(placed[0].contrast, kStyle);
  EXPECT_EQ(placed[1].contrast, kStyle);
}

TEST_F(YGraphAreaLayoutTest, NamesSplitWhenTheirFirstWordDoesNotFit) {
  AddArea(100.0, 110.0, 0, 1).Name = YString("Bass Guitar");   // narrower than "Bass"
  AddArea(100.0, 10000.0, 1, 1).Name = YString("Bass Guitar");
  ASSERT_EQ(Layout(), 2);
  const YRect& narrow = placed[0].rect;
  // Makes sure the case is a real one: "Bass" measures 4 x 10 = 40 pixels, so the space inside the
  // borders has to be smaller.
  ASSERT_LT(narrow.right - narrow.left - 1, 40);
  EXPECT_TRUE(placed[0].split);
  EXPECT_EQ(placed[0].text, YString("Bass\nGuitar"));
  // The box of a split name reaches 999 pixels past both sides, so it keeps the narrow area's
  // centre while its words may stick out.
  EXPECT_EQ(placed[0].textRect.left, narrow.left - 999);
  EXPECT_EQ(placed[0].textRect.top, narrow.top + 1);
  EXPECT_EQ(placed[0].textRect.right, narrow.right + 999);
  EXPECT_EQ(placed[0].textRect.bottom, narrow.bottom - 1);
  EXPECT_FALSE(placed[1].split);
  EXPECT_EQ(placed[1].text, YString("Bass Guitar"));
  EXPECT_EQ(placed[1].textRect.left, placed[1].rect.left + 1);
}

}  // namespace
