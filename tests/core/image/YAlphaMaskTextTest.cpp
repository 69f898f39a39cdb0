// Adding coverage and the quarter turns of YAlphaMask (glyph text is tested with the fonts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"

namespace {

// A w x h mask whose byte at (x, y) is value(x, y).
template <typename F>
void MakeMask(YAlphaMask& mask, int32_t w, int32_t h, F value) {
  mask.Create(YSize{w, h});
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) mask.Mask()[y * w + x] = static_cast<uint8_t>(value(x, y));
  }
}

uint8_t At(const YAlphaMask& mask, int32_t x, int32_t y) { return mask.Mask()[y * mask.Width() + x]; }

// Sparse, with runs that start and end inside the rows, and bright enough to saturate when added twice.
int32_t Source(int32_t x, int32_t y) { return (x + y) % 3 == 0 ? 0 : 90 + 20 * x + 7 * y; }

TEST(YAlphaMaskTest, AddMaskClipsAndAddsByTheWeight) {
  struct Case {
    const char* name;
    YRect rect;
    YPoint offset;
    YRect clip;
    uint8_t alpha;
    YMaskSource mode;
    YRect region;   // destination pixels that receive coverage
    YPoint origin;  // the source pixel added at the region's top-left
  };
  const YRect all{0, 0, 9, 9};
  const std::vector<Case> cases = {
      {"inside", {2, 3, 5, 5}, {1, 2}, all, 255, YMaskSource::kCoverage, {2, 3, 5, 5}, {1, 2}},
      {"left of and above the clip", {0, 0, 5, 5}, {0, 0}, {2, 3, 9, 9}, 255, YMaskSource::kCoverage, {2, 3, 5, 5},
       {2, 3}},
      {"larger than the source", {1, 1, 20, 20}, {0, 0}, all, 255, YMaskSource::kCoverage, {1, 1, 6, 6}, {0, 0}},
      {"larger from an offset", {1, 1, 20, 20}, {4, 5}, all, 255, YMaskSource::kCoverage, {1, 1, 2, 1}, {4, 5}},
      {"negative offset moves the rectangle", {0, 0, 5, 5}, {-2, -1}, all, 255, YMaskSource::kCoverage,
       {2, 1, 5, 5}, {0, 0}},
      {"half weight", {0, 0, 5, 5}, {0, 0}, all, 127, YMaskSource::kCoverage, {0, 0, 5, 5}, {0, 0}},
      {"inverted", {3, 3, 8, 8}, {0, 0}, all, 200, YMaskSource::kInverted, {3, 3, 8, 8}, {0, 0}},
      {"right of the clip", {0, 0, 5, 5}, {0, 0}, {0, 0, 2, 9}, 255, YMaskSource::kCoverage, {0, 0, 2, 5}, {0, 0}},
      {"empty rectangle", {5, 5, 4, 9}, {0, 0}, all, 255, YMaskSource::kCoverage, {0, 0, -1, -1}, {0, 0}},
      {"offset past the source", {0, 0, 5, 5}, {6, 0}, all, 255, YMaskSource::kCoverage, {0, 0, -1, -1}, {0, 0}},
  };
  YAlphaMask src;
  MakeMask(src, 6, 6, Source);
  for (const bool withRuns : {false, true}) {
    if (withRuns) src.BuildRunList();
    int32_t runCount = 0;
    ASSERT_EQ(src.GetRunList(runCount) != nullptr, withRuns);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withRuns ? " with runs" : ""));
      YAlphaMask dest;
      MakeMask(dest, 10, 10, [](int32_t x, int32_t y) { return 100 + x + 10 * y; });
      dest.SetClipRect(c.clip);
      // Twice: the second pass shows the sum saturating at 255.
      for (int pass = 1; pass <= 2; ++pass) {
        dest.AddMask(c.rect, src, c.offset, c.alpha, c.mode);
        for (int32_t y = 0; y < 10; ++y) {
          for (int32_t x = 0; x < 10; ++x) {
            int32_t expected = 100 + x + 10 * y;
            if (c.region.Contains(YPoint{x, y})) {
              int32_t s = Source(c.origin.x + x - c.region.left, c.origin.y + y - c.region.top);
              if (c.mode == YMaskSource::kInverted) s = 255 - s;
              const int32_t add = (s * (c.alpha + 1)) >> 8;
              expected = std::min(255, expected + add);
              if (pass == 2) expected = std::min(255, expected + add);
            }
            ASSERT_EQ(At(dest, x, y), expected) << "pass " << pass << " at " << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(YAlphaMaskTest, AddMaskKeepsTheDerivedState) {
  YAlphaMask src;
  MakeMask(src, 4, 4, Source);
  YAlphaMask dest;
  MakeMask(dest, 8, 8, [](int32_t x, int32_t) { return x == 3 ? 10 : 0; });
  dest.BuildRunList();
  YBitmap* colored = dest.GetColoredBitmap(0xFF336699u);
  ASSERT_NE(colored, nullptr);
  dest.SetChanged(false);
  int32_t before = 0;
  const YMaskRun* runs = dest.GetRunList(before);
  dest.AddMask(YRect{0, 0, 7, 7}, src, YPoint{0, 0}, 255);
  int32_t after = 0;
  EXPECT_FALSE(dest.IsChanged());
  EXPECT_EQ(dest.GetRunList(after), runs);
  EXPECT_EQ(after, before);
  EXPECT_EQ(dest.GetColoredBitmap(), colored);
  EXPECT_EQ(At(dest, 1, 1), Source(1, 1));
}

TEST(YAlphaMaskTest, RunListHoldsTheCoveredRuns) {
  YAlphaMask mask;
  MakeMask(mask, 5, 2, [](int32_t x, int32_t y) { return y == 0 ? (x == 2 ? 0 : 1) : (x == 4 ? 9 : 0); });
  mask.BuildRunList();
  int32_t count = 0;
  const YMaskRun* runs = mask.GetRunList(count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ((std::vector<int32_t>{runs[0].row, runs[0].first, runs[0].last, runs[1].row, runs[1].first, runs[1].last,
                                  runs[2].row, runs[2].first, runs[2].last}),
            (std::vector<int32_t>{0, 0, 1, 0, 3, 4, 1, 4, 4}));
  mask.Fill(0);
  EXPECT_EQ(mask.GetRunList(count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(YAlphaMaskTest, QuarterTurns) {
  for (const YSize size : {YSize{3, 2}, YSize{1, 4}, YSize{5, 5}}) {
    SCOPED_TRACE(size.width * 10 + size.height);
    YAlphaMask src;
    MakeMask(src, size.width, size.height, [](int32_t x, int32_t y) { return 1 + x + 16 * y; });
    YAlphaMask ccw;
    YAlphaMask cw;
    src.RotateCounterclockwise(ccw);
    src.RotateClockwise(cw);
    for (const YAlphaMask* turned : {&ccw, &cw}) {
      ASSERT_EQ(turned->Width(), size.height);
      ASSERT_EQ(turned->Height(), size.width);
      EXPECT_EQ(turned->GetClipRect(), (YRect{0, 0, size.height - 1, size.width - 1}));
      EXPECT_FALSE(turned->IsChanged());
    }
    for (int32_t i = 0; i < size.height; ++i) {
      for (int32_t j = 0; j < size.width; ++j) {
        EXPECT_EQ(At(ccw, i, size.width - 1 - j), At(src, j, i));
        EXPECT_EQ(At(cw, size.height - 1 - i, j), At(src, j, i));
        // The clockwise turn is the counterclockwise one turned by 180 degrees.
        EXPECT_EQ(At(cw, size.height - 1 - i, size.width - 1 - j), At(ccw, i, j));
      }
    }
    // In place.
    YAlphaMask self;
    MakeMask(self, size.width, size.height, [](int32_t x, int32_t y) { return 1 + x + 16 * y; });
    self.RotateClockwise(self);
    ASSERT_EQ(self.Width(), size.height);
    EXPECT_EQ(0, std::memcmp(self.Mask(), cw.Mask(), static_cast<size_t>(size.width * size.height)));
  }
  YAlphaMask empty;
  YAlphaMask target;
  MakeMask(target, 2, 2, [](int32_t, int32_t) { return 7; });
  empty.RotateClockwise(target);
  EXPECT_EQ(target.Width(), 0);
  EXPECT_EQ(target.Mask(), nullptr);
}

}  // namespace
