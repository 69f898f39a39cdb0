// Circle and FillCircle against the worked coverage tables, the shapes' stated edge cases and the
// reference geometry, through the shape kit in every mode and clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YCircleReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YShapeReference.h"
#include "support/YImageTestSupport.h"

namespace {

using shape_test::CheckPrimitive;
using shape_test::PrimitiveCase;
using shape_test::Visit;
using shape_test::Visits;

enum class CircleShape { kOutline, kDisc };

constexpr YRect kKitBitmap{0, 0, shape_test::kKitWidth - 1, shape_test::kKitHeight - 1};

void DrawCircleShape(CircleShape shape, YDrawerToYBitmap& d, YPoint c, int32_t r, YColor colour, YDrawMode mode) {
  if (shape == CircleShape::kOutline) {
    d.Circle(c, r, colour, mode);
  } else {
    d.FillCircle(c, r, colour, mode);
  }
}

// The reference for the clip as the drawer sees it (cut to the bitmap).
Visits CircleReference(CircleShape shape, YPoint c, int32_t r, const YRect& clip) {
  return shape == CircleShape::kOutline ? circle_test::CircleVisits(c, r, clip) : circle_test::DiscVisits(c, r, clip);
}

PrimitiveCase CircleCase(CircleShape shape, YPoint c, int32_t r, YRect cutting, YRect missing) {
  return {
      .call = [=](YDrawerToYBitmap& d, YColor colour, YDrawMode m) { DrawCircleShape(shape, d, c, r, colour, m); },
      // The kit's clips may reach past its bitmap; the rejection sees the clip the drawer has.
      .visitsFor = [=](const YRect& clip) { return CircleReference(shape, c, r, Intersect(clip, kKitBitmap)); },
      .cuttingClip = cutting,
      .missingClip = missing,
  };
}

// Offsets (dx, dy >= 0) with coverages, put around c with every sign, each pixel once.
Visits QuadrantVisits(YPoint c, const std::vector<Visit>& offsets) {
  std::set<std::pair<int32_t, int32_t>> seen;
  Visits visits;
  for (const Visit& o : offsets) {
    for (int32_t sx : {1, -1}) {
      for (int32_t sy : {1, -1}) {
        const int32_t x = c.x + sx * o.x, y = c.y + sy * o.y;
        if (seen.insert({x, y}).second) visits.push_back({x, y, o.coverage});
      }
    }
  }
  return visits;
}

// One clip of the kit's per-clip check for a circle or a disc.
void CheckCircleInClip(YSize size, const YRect& clip, CircleShape shape, YPoint c, int32_t r, const Visits& visits) {
  shape_test::CheckInClip(size, clip, 43, visits, [&](YDrawerToYBitmap& drawer, YColor colour, YDrawMode mode) {
    DrawCircleShape(shape, drawer, c, r, colour, mode);
  });
}

}  // namespace

TEST(YDrawerToYBitmapTest, CircleMatchesTheWorkedOffsets) {
  const YPoint c{11, 7};
  const struct {
    int32_t r;
    Visits expected;
  } cases[] = {
      {0, {{11, 7, 255}, {11, 7, 255}, {11, 7, 255}, {11, 7, 255}}},  // the centre four times
      {1, QuadrantVisits(c, {{0, 1, 255}, {1, 0, 255}, {1, 1, 0}})},
      {2, QuadrantVisits(c, {{0, 2, 255}, {2, 0, 255}, {1, 2, 186}, {2, 1, 186}, {1, 1, 69}})},
      {5, QuadrantVisits(c, {{0, 5, 255}, {5, 0, 255}, {1, 5, 229}, {5, 1, 229}, {1, 4, 26}, {4, 1, 26},
                             {2, 5, 148}, {5, 2, 148}, {2, 4, 107}, {4, 2, 107}, {3, 5, 0}, {5, 3, 0},
                             {3, 4, 255}, {4, 3, 255}, {4, 4, 0}})},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << "r " << k.r);
    EXPECT_TRUE(shape_test::SameVisits(circle_test::CircleVisits(c, k.r, kKitBitmap), k.expected));
    CheckPrimitive(CircleCase(CircleShape::kOutline, c, k.r, {11, 0, 23, 7}, {0, 13, 23, 15}));
    if (HasFailure()) return;
  }
  // Radius 0 applies the rule four times: an opaque Invert gives the centre back.
  YBitmap target(YSize{3, 3});
  target.Fill(0x80123456u);
  YDrawerToYBitmap drawer(target);
  drawer.Circle({1, 1}, 0, 0xFF000000u, kDrawInvert);
  EXPECT_EQ(target.Pixels()[4], 0x80123456u);
}

TEST(YDrawerToYBitmapTest, CircleEdgeCases) {
  const struct {
    const char* name;
    YPoint c;
    int32_t r;
    YRect cutting, missing;
  } cases[] = {
      {"centre off the bitmap", {-10, 20}, 15, {0, 8, 6, 15}, {0, 0, 23, 4}},
      {"larger than the bitmap", {12, 8}, 14, {0, 0, 11, 7}, {3, 3, 20, 12}},
      {"wholly outside", {40, 8}, 6, {0, 0, 23, 15}, {0, 0, 5, 5}},
      {"touching the edge", {-3, 8}, 3, {0, 0, 23, 15}, {1, 0, 23, 15}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CheckPrimitive(CircleCase(CircleShape::kOutline, k.c, k.r, k.cutting, k.missing));
    if (HasFailure()) return;
  }
  // From radius 1 on no pixel is visited twice, outline or disc, so blending modes act once per
  // pixel.
  for (int32_t r = 1; r <= 60; ++r) {
    for (const Visits& visits : {circle_test::CircleVisits({0, 0}, r, {-100, -100, 100, 100}),
                                 circle_test::DiscVisits({0, 0}, r, {-100, -100, 100, 100}),
                                 circle_test::DiscVisits({0, 0}, r, {-7, 3, 20, 40})}) {
      std::set<std::pair<int32_t, int32_t>> pixels;
      for (const Visit& v : visits) pixels.insert({v.x, v.y});
      EXPECT_EQ(pixels.size(), visits.size()) << "r " << r;
    }
  }
}

TEST(YDrawerToYBitmapTest, FillCircleMatchesTheWorkedRows) {
  // Row offsets 0 to r (the others mirror them), each row's coverages from its left end.
  const YPoint c{11, 7};
  const struct {
    int32_t r;
    std::vector<std::vector<int>> rows;
  } cases[] = {
      {1, {{255, 255, 255}, {149, 255, 149}}},
      {2, {{255, 255, 255, 255, 255}, {195, 255, 255, 255, 195}, {195, 255, 195}}},
      {3, {{255, 255, 255, 255, 255, 255, 255},
           {214, 255, 255, 255, 255, 255, 214},
           {101, 255, 255, 255, 255, 255, 101},
           {101, 214, 255, 214, 101}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << "r " << k.r);
    Visits expected;
    for (int32_t i = 0; i <= k.r; ++i) {
      const auto& row = k.rows[i];
      const int32_t half = static_cast<int32_t>(row.size()) / 2;
      for (int32_t y : i == 0 ? std::vector<int32_t>{c.y} : std::vector<int32_t>{c.y - i, c.y + i}) {
        for (int32_t j = -half; j <= half; ++j) expected.push_back({c.x + j, y, row[j + half]});
      }
    }
    EXPECT_TRUE(shape_test::SameVisits(circle_test::DiscVisits(c, k.r, kKitBitmap), expected));
    CheckPrimitive(CircleCase(CircleShape::kDisc, c, k.r, {0, 0, 11, 7}, {0, 12, 23, 15}));
    if (HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, FillCircleRowsCutByTheClip) {
  const auto at = [](const Visits& visits, int32_t x, int32_t y) {
    for (const Visit& v : visits) {
      if (v.x == x && v.y == y) return v.coverage;
    }
    return -1;
  };
  // Radius 8 around (11, 8) with the clip's top at y - 7: row -7 is the first row above the centre,
  // so each of its pixels gets its own distance; the bitmap's bottom (y + 7) does the same below.
  const YPoint c{11, 8};
  const Visits top = circle_test::DiscVisits(c, 8, {0, 1, 23, 15});
  for (int32_t y : {1, 15}) {
    EXPECT_EQ(at(top, 7, y), 239);
    EXPECT_EQ(at(top, 15, y), 239);
    EXPECT_EQ(at(top, 6, y), 101);
    EXPECT_EQ(at(top, 16, y), 101);
  }
  EXPECT_EQ(at(circle_test::DiscVisits(c, 8, {0, 0, 23, 15}), 7, 1), 255);
  // The clip's top below the centre: row 7 is a span row, row 8 the last row.
  const YPoint low{11, 7};
  const Visits bottom = circle_test::DiscVisits(low, 8, {0, 14, 23, 15});
  EXPECT_EQ(at(bottom, 7, 14), 255);
  EXPECT_EQ(at(bottom, 15, 14), 255);
  const std::vector<int> row8 = {116, 192, 239, 255, 239, 192, 116};
  for (int32_t j = -3; j <= 3; ++j) EXPECT_EQ(at(bottom, 11 + j, 15), row8[j + 3]) << j;

  // The last clip cuts every span at both sides: the cut ends get their distance coverage.
  const struct {
    YPoint c;
    YRect cutting, missing;
  } clips[] = {
      {c, {0, 1, 23, 15}, {0, 0, 5, 15}},
      {low, {0, 14, 23, 15}, {4, 0, 18, 6}},
      {c, {8, 0, 14, 15}, {0, 5, 23, 9}},
  };
  for (const auto& k : clips) {
    CheckPrimitive(CircleCase(CircleShape::kDisc, k.c, 8, k.cutting, k.missing));
    if (HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, CirclesMatchTheReferenceOnRandomCentres) {
  std::mt19937 random(176);
  const auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  for (int i = 0; i < 24; ++i) {
    const YPoint c{pick(-40, 64), pick(-40, 56)};
    const int32_t r = pick(0, 60);
    const int32_t cx = pick(0, 23), cy = pick(0, 15);
    const YRect cutting{cx - pick(0, 12), cy - pick(0, 8), cx + pick(0, 12), cy + pick(0, 8)};
    for (CircleShape shape : {CircleShape::kOutline, CircleShape::kDisc}) {
      SCOPED_TRACE(::testing::Message() << (shape == CircleShape::kDisc ? "disc " : "outline ") << c.x << ", " << c.y
                                        << " r " << r);
      CheckPrimitive(CircleCase(shape, c, r, cutting, {pick(0, 23), pick(0, 15), pick(0, 23), pick(0, 15)}));
      if (HasFailure()) return;
    }
  }
}

TEST(YDrawerToYBitmapTest, CirclesAtTheLimits) {
  const YRect clip{2, 1, 13, 10};
  const auto both = [&](YPoint c, int32_t r, bool drawn) {
    for (CircleShape shape : {CircleShape::kOutline, CircleShape::kDisc}) {
      SCOPED_TRACE(::testing::Message() << (shape == CircleShape::kDisc ? "disc " : "outline ") << c.x << ", " << c.y
                                        << " r " << r);
      const Visits visits = CircleReference(shape, c, r, clip);
      EXPECT_EQ(!visits.empty(), drawn);
      CheckCircleInClip({16, 12}, clip, shape, c, r, visits);
    }
  };
  // The largest radius draws; its right end and the arc beside it cross the clip.
  both({8 - 46340, 6}, 46340, true);
  both({8 - 46341, 6}, 46341, false);
  // Centres whose bounding square leaves int32.
  both({INT32_MAX - 5, 0}, 10, false);
  both({0, INT32_MIN + 5}, 10, false);
  both({INT32_MAX, INT32_MAX}, 0, false);
  // A disc of radius 0 or less draws nothing; so does any radius beyond the largest.
  for (int32_t r : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(r);
    CheckCircleInClip({16, 12}, clip, CircleShape::kDisc, {8, 6}, r, {});
  }
  CheckCircleInClip({16, 12}, clip, CircleShape::kOutline, {8, 6}, INT32_MIN, {});
  CheckCircleInClip({16, 12}, clip, CircleShape::kOutline, {8, 6}, INT32_MAX, {});
  // A disc of radius 40,000 seen through a small clip across its rim.
  const YPoint far{12 - 28284, 12 - 28284};
  CheckCircleInClip({24, 24}, {2, 2, 21, 21}, CircleShape::kDisc, far, 40000,
                    circle_test::DiscVisits(far, 40000, {2, 2, 21, 21}));
}

TEST(YDrawerToYBitmapTest, ANegativeRadiusDrawsNothingOutlineOrDisc) {
  // Bounding squares of the magnitude well inside the clip, and the extremes.
  for (int32_t r : {-1, -4, -46340, INT32_MIN}) {
    for (CircleShape shape : {CircleShape::kOutline, CircleShape::kDisc}) {
      SCOPED_TRACE(::testing::Message() << (shape == CircleShape::kDisc ? "disc " : "outline ") << "r " << r);
      CheckCircleInClip({16, 12}, {0, 0, 15, 11}, shape, {8, 6}, r, {});
      if (HasFailure()) return;
    }
  }
}

TEST(YDrawerToYBitmapTest, CirclesLeaveTargetsWithoutPixelsAlone) {
  shape_test::ExpectTargetsWithoutPixelsLeftAlone([](YDrawerToYBitmap& drawer, YDrawMode mode) {
    drawer.Circle({2, 2}, 3, 0xFF123456u, mode);
    drawer.FillCircle({2, 2}, 3, 0xFF123456u, mode);
  });
}
