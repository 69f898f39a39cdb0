// RoundRectangle and FillRoundRectangle against the worked coverage tables, the shapes' stated edge
// cases and the reference geometry, through the shape kit in every mode and clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <tuple>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/software/YRoundRectReference.h"
#include "gui/drawers/YShapeReference.h"
#include "support/YImageTestSupport.h"

namespace {

using round_test::Ordered;
using shape_test::CheckPrimitive;
using shape_test::PrimitiveCase;
using shape_test::Visit;
using shape_test::Visits;

enum class RoundShape { kOutline, kFill };

// The call through the drawer, checking that the caller's rectangle comes back ordered.
void DrawRound(RoundShape shape, YDrawerToYBitmap& d, const YRect& rect, int32_t radius, YColor colour, YDrawMode mode) {
  YRect callers = rect;
  if (shape == RoundShape::kOutline) {
    d.RoundRectangle(callers, radius, colour, mode);
  } else {
    d.FillRoundRectangle(callers, radius, colour, mode);
  }
  EXPECT_EQ(callers, Ordered(rect));
}

PrimitiveCase RoundCase(RoundShape shape, YRect rect, int32_t radius, Visits visits, YRect cutting, YRect missing) {
  return {
      .call = [=](YDrawerToYBitmap& d, YColor c, YDrawMode m) { DrawRound(shape, d, rect, radius, c, m); },
      .visitsFor = [visits = std::move(visits)](const YRect&) { return visits; },
      .cuttingClip = cutting,
      .missingClip = missing,
  };
}

Visits RoundReference(RoundShape shape, const YRect& rect, int32_t radius) {
  return shape == RoundShape::kOutline ? round_test::OutlineVisits(rect, radius)
                                  : round_test::FillVisits(rect, radius, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
}

// Every pixel of rect at 255 except the given top-left offsets (coverage, or -1 for unpainted),
// which are mirrored into the other three corners.
Visits MirroredCorners(const YRect& rect, const std::vector<Visit>& topLeft) {
  const auto at = [&](int32_t x, int32_t y) {
    for (const Visit& v : topLeft) {
      const int32_t dx = std::min(x - rect.left, rect.right - x), dy = std::min(y - rect.top, rect.bottom - y);
      if (v.x == dx && v.y == dy) return v.coverage;
    }
    return 255;
  };
  Visits visits;
  for (int32_t y = rect.top; y <= rect.bottom; ++y) {
    for (int32_t x = rect.left; x <= rect.right; ++x) {
      if (at(x, y) >= 0) visits.push_back({x, y, at(x, y)});
    }
  }
  return visits;
}

// The plain border, each pixel once.
Visits RoundBorder(const YRect& r) {
  Visits visits;
  for (int32_t y = r.top; y <= r.bottom; ++y) {
    for (int32_t x = r.left; x <= r.right; ++x) {
      if (y == r.top || y == r.bottom || x == r.left || x == r.right) visits.push_back({x, y, 255});
    }
  }
  return visits;
}

// One clip of the kit's per-clip check for a rounded rectangle, outline or fill.
void CheckRoundInClip(YSize size, const YRect& clip, RoundShape shape, const YRect& rect, int32_t radius, const Visits& visits) {
  shape_test::CheckInClip(size, clip, 41, visits, [&](YDrawerToYBitmap& drawer, YColor colour, YDrawMode mode) {
    DrawRound(shape, drawer, rect, radius, colour, mode);
  });
}

}  // namespace

TEST(YDrawerToYBitmapTest, RoundRectangleArcsMatchTheWorkedTable) {
  // The bottom-right arc as offsets from its corner centre; the other arcs are its mirror images.
  const struct {
    int32_t r;
    std::vector<Visit> arc;
  } tables[] = {
      {1, {{0, 1, 255}, {1, 0, 255}, {1, 1, 0}}},
      {2, {{0, 2, 255}, {2, 0, 255}, {1, 2, 186}, {2, 1, 186}, {1, 1, 69}}},
      {3, {{0, 3, 255}, {3, 0, 255}, {1, 3, 211}, {3, 1, 211}, {1, 2, 44}, {2, 1, 44}, {2, 3, 60}, {3, 2, 60},
           {2, 2, 195}}},
      {5, {{0, 5, 255}, {5, 0, 255}, {1, 5, 229}, {5, 1, 229}, {1, 4, 26}, {4, 1, 26}, {2, 5, 148}, {5, 2, 148},
           {2, 4, 107}, {4, 2, 107}, {3, 5, 0}, {5, 3, 0}, {3, 4, 255}, {4, 3, 255}, {4, 4, 0}}},
      {8, {{0, 8, 255}, {8, 0, 255}, {1, 8, 238}, {8, 1, 238}, {1, 7, 17}, {7, 1, 17}, {2, 8, 190}, {8, 2, 190},
           {2, 7, 65}, {7, 2, 65}, {3, 8, 106}, {8, 3, 106}, {3, 7, 149}, {7, 3, 149}, {4, 7, 236}, {7, 4, 236},
           {4, 6, 19}, {6, 4, 19}, {5, 7, 62}, {7, 5, 62}, {5, 6, 193}, {6, 5, 193}, {6, 6, 74}}},
  };
  for (const auto& table : tables) {
    SCOPED_TRACE(::testing::Message() << "r " << table.r);
    // Three columns and two rows of straight side between the corner centres; the top arcs of the
    // largest radius reach above the bitmap.
    const YRect rect{1, 13 - 2 * table.r, 2 * table.r + 4, 15};
    const int32_t xL = rect.left + table.r, xR = rect.right - table.r, yT = rect.top + table.r,
                  yB = rect.bottom - table.r;
    Visits expected;
    for (const Visit& v : table.arc) {
      expected.push_back({xR + v.x, yB + v.y, v.coverage});
      expected.push_back({xR + v.x, yT - v.y, v.coverage});
      expected.push_back({xL - v.x, yB + v.y, v.coverage});
      expected.push_back({xL - v.x, yT - v.y, v.coverage});
    }
    for (int32_t x = xL + 1; x < xR; ++x) {
      expected.push_back({x, rect.top, 255});
      expected.push_back({x, rect.bottom, 255});
    }
    for (int32_t y = yT + 1; y < yB; ++y) {
      expected.push_back({rect.left, y, 255});
      expected.push_back({rect.right, y, 255});
    }
    EXPECT_TRUE(shape_test::SameVisits(round_test::OutlineVisits(rect, table.r), expected));
    CheckPrimitive(RoundCase(RoundShape::kOutline, rect, table.r, expected, {0, 8, 10, 15}, {rect.right + 1, 0, 23, 15}));
    if (HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, FillRoundRectangleMatchesTheWorkedTable) {
  // n = t(r); the first row's columns xL - n to xL - 1 and xR to xR + n; then the rows top + 1 to
  // yT - 1 as (t, rim coverage). The last row mirrors the first, the lower corner rows the upper
  // ones, and row yB has t = r with rims of 255.
  const struct {
    int32_t r, n;
    std::vector<int> left, right;
    std::vector<std::pair<int32_t, int>> rows;
  } tables[] = {
      {1, 1, {149}, {255, 149}, {}},
      {2, 2, {44, 195}, {255, 195, 44}, {{2, 195}}},
      {3, 2, {101, 214}, {255, 214, 101}, {{3, 101}, {3, 214}}},
      {4, 2, {135, 224}, {255, 224, 135}, {{4, 0}, {4, 135}, {4, 224}}},
      {5, 3, {43, 157, 230}, {255, 230, 157, 43}, {{4, 88}, {5, 43}, {5, 157}, {5, 230}}},
  };
  for (const auto& table : tables) {
    SCOPED_TRACE(::testing::Message() << "r " << table.r);
    const int32_t r = table.r;
    const YRect rect{2, 1, 2 * r + 7, 2 * r + 3};  // four band columns, two middle rows
    const int32_t xL = rect.left + r, xR = rect.right - r, yT = rect.top + r, yB = rect.bottom - r;
    Visits expected;
    const auto row = [&](int32_t y, int32_t t, int rim) {
      expected.push_back({xL - t, y, rim});
      for (int32_t x = xL - t + 1; x < xR + t; ++x) expected.push_back({x, y, 255});
      expected.push_back({xR + t, y, rim});
    };
    for (int32_t y : {rect.top, rect.bottom}) {
      for (int a = 0; a < table.n; ++a) expected.push_back({xL - table.n + a, y, table.left[a]});
      for (int32_t x = xL; x < xR; ++x) expected.push_back({x, y, 255});
      for (int a = 0; a <= table.n; ++a) expected.push_back({xR + a, y, table.right[a]});
    }
    for (size_t i = 0; i < table.rows.size(); ++i) {
      const auto [t, rim] = table.rows[i];
      row(rect.top + 1 + static_cast<int32_t>(i), t, rim);
      row(rect.bottom - 1 - static_cast<int32_t>(i), t, rim);
    }
    for (int32_t y = yT; y < yB; ++y) row(y, r, 255);  // the middle rows: rims of 255 at the sides
    row(yB, r, 255);
    EXPECT_TRUE(shape_test::SameVisits(RoundReference(RoundShape::kFill, rect, r), expected));
    CheckPrimitive(RoundCase(RoundShape::kFill, rect, r, expected, {0, 0, xL, 23}, {rect.right + 1, 0, 23, 15}));
    if (HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, RoundRectangleEdgeCases) {
  const auto corners0 = [](const YRect& r) {
    Visits v = RoundBorder(r);
    for (Visit& p : v) {
      if ((p.x == r.left || p.x == r.right) && (p.y == r.top || p.y == r.bottom)) p.coverage = 0;
    }
    return v;
  };
  const struct {
    const char* name;
    YRect rect;
    int32_t radius;
    Visits expected;
    YRect cutting, missing;
  } cases[] = {
      {"radius 0: the plain border", {2, 2, 12, 9}, 0, RoundBorder({2, 2, 12, 9}), {5, 0, 23, 4}, {13, 0, 23, 15}},
      {"negative radius", {2, 2, 12, 9}, -7, RoundBorder({2, 2, 12, 9}), {0, 5, 23, 15}, {0, 10, 23, 15}},
      {"radius 1: corners at coverage 0", {2, 2, 12, 9}, 1, corners0({2, 2, 12, 9}), {2, 2, 5, 5}, {3, 3, 11, 8}},
      {"two columns wide", {4, 2, 5, 10}, 3, shape_test::RectVisits({4, 2, 5, 10}), {5, 0, 9, 9}, {6, 0, 23, 15}},
      {"one column wide", {4, 2, 4, 10}, 3, shape_test::RectVisits({4, 2, 4, 10}), {0, 4, 23, 6}, {5, 0, 23, 15}},
      {"one row high", {3, 6, 15, 6}, 4, shape_test::RectVisits({3, 6, 15, 6}), {9, 0, 23, 15}, {0, 7, 23, 15}},
      {"right one less than left", {5, 0, 4, 9}, 2, shape_test::RectVisits({4, 0, 5, 9}), {5, 0, 5, 15}, {6, 0, 23, 15}},
      {"single pixel", {7, 7, 7, 7}, 2, {{7, 7, 255}}, {7, 7, 9, 9}, {8, 0, 23, 15}},
      {"reversed corners", {15, 12, 2, 1}, 4, round_test::OutlineVisits({2, 1, 15, 12}, 4), {0, 0, 8, 5}, {3, 2, 14, 11}},
      {"radius 5 on 10 x 10: a circle", {0, 0, 10, 10}, 5, round_test::OutlineVisits({0, 0, 10, 10}, 5), {5, 0, 23, 15},
       {11, 0, 23, 15}},
      {"radius 9 on 10 x 10: the same circle", {0, 0, 10, 10}, 9, round_test::OutlineVisits({0, 0, 10, 10}, 5),
       {0, 0, 4, 15}, {11, 0, 23, 15}},
      {"radius 4 on 9 x 9", {0, 0, 9, 9}, 100, round_test::OutlineVisits({0, 0, 9, 9}, 4), {4, 0, 5, 15},
       {10, 0, 23, 15}},
      {"partly outside the bitmap", {-6, 8, 30, 25}, 6, round_test::OutlineVisits({-6, 8, 30, 25}, 6), {0, 0, 5, 13},
       {0, 0, 23, 7}},
      {"wholly outside the bitmap", {30, 2, 40, 9}, 3, round_test::OutlineVisits({30, 2, 40, 9}, 3), {0, 0, 23, 15},
       {0, 0, 5, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckPrimitive(RoundCase(RoundShape::kOutline, c.rect, c.radius, c.expected, c.cutting, c.missing));
    if (HasFailure()) return;
  }
  // The circle's top side is the single pixel (5, 0); on 9 x 9 it runs from (4, 0) to (5, 0). Arc
  // pixels beside them are partly covered.
  const auto fullOnRow0 = [](const Visits& visits) {
    std::vector<int32_t> columns;
    for (const Visit& v : visits) {
      if (v.y == 0 && v.coverage == 255) columns.push_back(v.x);
    }
    std::sort(columns.begin(), columns.end());
    return columns;
  };
  EXPECT_EQ(fullOnRow0(round_test::OutlineVisits({0, 0, 10, 10}, 5)), (std::vector<int32_t>{5}));
  EXPECT_EQ(fullOnRow0(round_test::OutlineVisits({0, 0, 9, 9}, 4)), (std::vector<int32_t>{4, 5}));
}

TEST(YDrawerToYBitmapTest, FillRoundRectangleEdgeCases) {
  const Visits r2 = MirroredCorners({0, 0, 9, 9}, {{0, 0, 44}, {1, 0, 195}, {0, 1, 195}});
  const Visits r3on7 = MirroredCorners({0, 0, 6, 6}, {{0, 0, -1}, {1, 0, 101}, {2, 0, 214}, {0, 1, 101}, {0, 2, 214}});
  const Visits r1on4 = MirroredCorners({0, 0, 3, 3}, {{0, 0, 149}});
  const struct {
    const char* name;
    YRect rect;
    int32_t radius;
    Visits expected;
    YRect cutting, missing;
  } cases[] = {
      {"10 x 10, radius 2", {0, 0, 9, 9}, 2, r2, {3, 0, 9, 9}, {10, 0, 23, 15}},
      {"reversed 10 x 10, radius 2", {9, 9, 0, 0}, 2, r2, {0, 5, 23, 15}, {0, 10, 23, 15}},
      {"8 x 6, radius 1", {0, 0, 7, 5}, 1, MirroredCorners({0, 0, 7, 5}, {{0, 0, 149}}), {6, 0, 23, 4}, {8, 0, 23, 15}},
      {"12 x 10, radius 3", {0, 0, 11, 9}, 3,
       MirroredCorners({0, 0, 11, 9}, {{0, 0, -1}, {1, 0, 101}, {0, 1, 101}, {2, 0, 214}, {0, 2, 214}}), {0, 1, 10, 2},
       {12, 0, 23, 15}},
      {"7 x 7, radius 3", {0, 0, 6, 6}, 3, r3on7, {0, 0, 3, 3}, {7, 7, 23, 15}},
      {"7 x 7, radius 4", {0, 0, 6, 6}, 4, r3on7, {3, 3, 6, 6}, {7, 0, 23, 15}},
      {"7 x 7, radius 1000", {0, 0, 6, 6}, 1000, r3on7, {0, 3, 23, 3}, {0, 7, 23, 15}},
      {"4 x 4, radius 5", {0, 0, 3, 3}, 5, r1on4, {2, 0, 3, 3}, {4, 4, 23, 15}},
      {"radius 0", {2, 3, 12, 9}, 0, shape_test::RectVisits({2, 3, 12, 9}), {6, 0, 30, 5}, {13, 0, 23, 15}},
      {"negative radius", {2, 3, 12, 9}, -1, shape_test::RectVisits({2, 3, 12, 9}), {6, 0, 30, 5}, {0, 10, 23, 15}},
      {"one column wide", {5, 1, 5, 14}, 3, shape_test::RectVisits({5, 1, 5, 14}), {0, 4, 23, 6}, {6, 0, 23, 15}},
      {"two rows high", {1, 5, 20, 6}, 3, shape_test::RectVisits({1, 5, 20, 6}), {10, 0, 23, 15}, {0, 7, 23, 15}},
      {"right one less than left", {5, 0, 4, 9}, 2, shape_test::RectVisits({4, 0, 5, 9}), {5, 0, 5, 15}, {6, 0, 23, 15}},
      {"single pixel", {7, 7, 7, 7}, 3, {{7, 7, 255}}, {7, 7, 9, 9}, {8, 0, 23, 15}},
      {"partly outside the bitmap", {-9, 5, 18, 30}, 7, RoundReference(RoundShape::kFill, {-9, 5, 18, 30}, 7), {0, 0, 4, 11},
       {19, 0, 23, 15}},
      {"wholly outside the bitmap", {-20, -9, -2, 12}, 4, RoundReference(RoundShape::kFill, {-20, -9, -2, 12}, 4), {0, 0, 23, 15},
       {0, 0, 5, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(shape_test::SameVisits(RoundReference(RoundShape::kFill, c.rect, c.radius), c.expected));
    CheckPrimitive(RoundCase(RoundShape::kFill, c.rect, c.radius, c.expected, c.cutting, c.missing));
    if (HasFailure()) return;
  }
  // Radius 4 hands the rim pixels at the sides of the rows top + 1 and bottom - 1 over at coverage 0.
  for (const Visit& v : RoundReference(RoundShape::kFill, {0, 0, 9, 9}, 4)) {
    if ((v.y == 1 || v.y == 8) && (v.x == 0 || v.x == 9)) {
      EXPECT_EQ(v.coverage, 0) << v.x << ", " << v.y;
    }
  }
}

TEST(YDrawerToYBitmapTest, RoundShapesMatchTheReferenceOnRandomRectangles) {
  std::mt19937 random(175);
  const auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  for (int i = 0; i < 24; ++i) {
    const YRect rect{pick(-20, 30), pick(-20, 20), pick(-10, 45), pick(-10, 35)};
    const int32_t radius = pick(0, 40);
    const int32_t cx = pick(0, 23), cy = pick(0, 15);
    const YRect cutting{cx - pick(0, 12), cy - pick(0, 8), cx + pick(0, 12), cy + pick(0, 8)};
    for (RoundShape shape : {RoundShape::kOutline, RoundShape::kFill}) {
      SCOPED_TRACE(::testing::Message() << (shape == RoundShape::kFill ? "fill " : "outline ") << rect.left << ", "
                                        << rect.top << ", " << rect.right << ", " << rect.bottom << " radius " << radius);
      CheckPrimitive(RoundCase(shape, rect, radius, RoundReference(shape, rect, radius), cutting, {30, 20, 40, 30}));
      if (HasFailure()) return;
    }
  }
}

TEST(YDrawerToYBitmapTest, RoundShapesApplyTheOperatorsOnStrips) {
  // One row of channel-grid pixels seen through a large radius: the fill's first row holds its rim
  // at many coverages, the outline's two top rows its arc's outer and inner pixels; a middle row is
  // interior throughout.
  constexpr int32_t kWidth = 256, r = 2000;
  const YRect rect{100 - r, 0, 150 + r, 2 * r + 10};
  const struct {
    RoundShape shape;
    int32_t shift;  // rows the rectangle is moved up, so that row `shift` of it lands on the strip
  } placements[] = {{RoundShape::kFill, 0}, {RoundShape::kFill, 1}, {RoundShape::kFill, r + 3}, {RoundShape::kOutline, 0},
                    {RoundShape::kOutline, 1}};
  YBitmap background(YSize{kWidth, 1});
  for (int32_t x = 0; x < kWidth; ++x) background.Pixels()[x] = shape_test::GridPixel(int64_t{x} * 11);
  std::vector<uint32_t> colours;
  for (int64_t i = 0; i < 36; ++i) colours.push_back(shape_test::GridPixel(i * 37));
  std::mt19937 random(176);
  for (int i = 0; i < 12; ++i) colours.push_back(random());
  for (const auto& p : placements) {
    const YRect moved{rect.left, rect.top - p.shift, rect.right, rect.bottom - p.shift};
    const YRect strip{0, 0, kWidth - 1, 0};
    const Visits visits = p.shape == RoundShape::kFill ? round_test::FillVisits(moved, r, strip)
                                                  : round_test::OutlineVisits(moved, r);
    for (YDrawMode mode = 1; mode <= 26; ++mode) {
      for (uint32_t colour : colours) {
        YBitmap actual(background);
        YDrawerToYBitmap drawer(actual);
        DrawRound(p.shape, drawer, moved, r, colour, mode);
        const YBitmap expected = shape_test::ExpectedImage(background, visits, colour, mode, strip);
        ASSERT_TRUE(std::equal(actual.Pixels(), actual.Pixels() + kWidth, expected.Pixels()))
            << (p.shape == RoundShape::kFill ? "fill" : "outline") << " row " << p.shift << " mode " << mode << " colour "
            << std::hex << colour;
      }
    }
  }
}

TEST(YDrawerToYBitmapTest, RoundShapesAtTheInt32Limits) {
  // The whole int32 plane with the largest radius: the outline lies far outside, the fill covers the
  // clip and nothing beyond it.
  const YRect plane{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const YRect clip{2, 3, 13, 9};
  CheckRoundInClip({16, 12}, clip, RoundShape::kOutline, plane, INT32_MAX, {});
  CheckRoundInClip({16, 12}, clip, RoundShape::kFill, plane, INT32_MAX, shape_test::RectVisits(clip));
  // A 100,000-pixel square asks for more than the largest radius: its corners are those of radius
  // 46,340, here with the top-left arc crossing the bitmap at 45 degrees.
  const int32_t left = 8 + 32768 - 46340;
  const YRect square{left, left, left + 99999, left + 99999};
  for (RoundShape shape : {RoundShape::kOutline, RoundShape::kFill}) {
    CheckRoundInClip({16, 12}, {0, 0, 15, 11}, shape, square, INT32_MAX,
                shape == RoundShape::kOutline ? round_test::OutlineVisits(square, 46340)
                                         : round_test::FillVisits(square, 46340, {0, 0, 15, 11}));
  }
}

TEST(YDrawerToYBitmapTest, FillRoundRectangleSeenThroughASmallClip) {
  // A 90,000-pixel square with radius 40,000 whose top-left arc crosses a 20 x 20 clip.
  const int32_t left = 12 + 28284 - 40000;
  const YRect square{left, left, left + 89999, left + 89999};
  const YRect clip{2, 2, 21, 21};
  CheckRoundInClip({24, 24}, clip, RoundShape::kFill, square, 40000, round_test::FillVisits(square, 40000, clip));
  CheckRoundInClip({24, 24}, clip, RoundShape::kOutline, square, 40000, round_test::OutlineVisits(square, 40000));
}

TEST(YDrawerToYBitmapTest, RoundShapesLeaveTargetsWithoutPixelsAlone) {
  shape_test::ExpectTargetsWithoutPixelsLeftAlone([](YDrawerToYBitmap& drawer, YDrawMode mode) {
    DrawRound(RoundShape::kOutline, drawer, {8, 8, -2, -2}, 3, 0xFF123456u, mode);
    DrawRound(RoundShape::kFill, drawer, {8, 8, -2, -2}, 3, 0xFF123456u, mode);
  });
}
