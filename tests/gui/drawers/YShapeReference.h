// The shape primitives' test kit: a reference for one painted pixel (RefPaint), reference geometry as
// a list of visits in paint order, the expected picture folded from them, and CheckPrimitive, which
// runs a primitive in every mode over two backgrounds and three clips and compares byte for byte.
// Geometry comes from the shape's definition (or a worked table), never from the drawer's code.
//
//   CheckPrimitive({
//       .call = [](YDrawerToYBitmap& d, YColor c, YDrawMode m) { d.FillRectangle({2, 2, 9, 5}, c, m); },
//       .visitsFor = [](const YRect&) { return RectVisits({2, 2, 9, 5}); },
//       .cuttingClip = {5, 0, 20, 3},
//       .missingClip = {12, 8, 20, 14},
//   });
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/YBlitReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YImageTestSupport.h"

namespace shape_test {

// The new pixel when colour meets dest at coverage in mode: w = ((colour alpha + 1) x coverage) >> 8;
// Copy gives the colour with alpha w; 1 to 26 the blit reference; any other mode keeps the pixel.
inline uint32_t RefPaint(int mode, uint32_t colour, uint32_t dest, int coverage) {
  const int w = static_cast<int>((((colour >> 24) + 1) * static_cast<uint32_t>(coverage & 255)) >> 8);
  if (mode == 12) return (colour & 0xFFFFFFu) | (static_cast<uint32_t>(w) << 24);
  if (mode < 1 || mode > 26) return dest;
  return blit_test::RefBlend(mode, colour, dest, w);
}

// A primitive's rule for one pixel: RefPaint, or a primitive's own variant of it.
using PaintRule = uint32_t (*)(int mode, uint32_t colour, uint32_t dest, int coverage);

// The rectangle fill's rule: an opaque AlphaBlend stores the whole colour (destination alpha
// becomes 255) as Copy does; everything else as RefPaint.
inline uint32_t RefFill(int mode, uint32_t colour, uint32_t dest, int coverage) {
  if (mode == 1 && colour >> 24 == 255 && (coverage & 255) == 255) return colour;
  return RefPaint(mode, colour, dest, coverage);
}

// One pixel a primitive paints, at its coverage.
struct Visit {
  int32_t x, y;
  int coverage;
};
using Visits = std::vector<Visit>;

// Every pixel of a rectangle (corners as given, inclusive) at full coverage, rows top to bottom.
inline Visits RectVisits(YRect r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  Visits visits;
  for (int32_t y = r.top; y <= r.bottom; ++y) {
    for (int32_t x = r.left; x <= r.right; ++x) visits.push_back({x, y, 255});
  }
  return visits;
}

// A rectangle's one-pixel outline (corners as given) at full coverage, in paint order: the top row,
// then the bottom row, each left to right; then the left column, then the right one, each over the
// rows strictly between top and bottom. Coinciding sides are listed twice. Only pixels inside window
// are listed, so bounds anywhere in int32 stay cheap; the walk is in 64 bits.
inline Visits OutlineVisits(YRect r, const YRect& window) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  const auto in = [&](int64_t x, int64_t y) {
    return x >= window.left && x <= window.right && y >= window.top && y <= window.bottom;
  };
  Visits visits;
  const auto add = [&](int64_t x, int64_t y) {
    if (in(x, y)) visits.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), 255});
  };
  const int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  for (const int64_t y : {top, bottom}) {
    for (int64_t x = std::max<int64_t>(left, window.left); x <= std::min<int64_t>(right, window.right); ++x) add(x, y);
  }
  for (const int64_t x : {left, right}) {
    for (int64_t y = std::max<int64_t>(top + 1, window.top); y <= std::min<int64_t>(bottom - 1, window.bottom); ++y) {
      add(x, y);
    }
  }
  return visits;
}

inline bool Inside(const YRect& clip, int32_t x, int32_t y) {
  return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
}

// The visits inside clip folded into picture through RefPaint, in order (a pixel visited twice
// folds twice). A clip reaching past the picture is cut to it, as a drawer's is.
inline void Fold(YBitmap& picture, const Visits& visits, uint32_t colour, int mode, const YRect& clip,
                 PaintRule rule = RefPaint) {
  const YRect seen = Intersect(clip, YRect{0, 0, picture.Width() - 1, picture.Height() - 1});
  for (const Visit& v : visits) {
    if (!Inside(seen, v.x, v.y)) continue;
    uint32_t& p = picture.Pixels()[int64_t{v.y} * picture.Width() + v.x];
    p = rule(mode, colour, p, v.coverage);
  }
}

inline YBitmap ExpectedImage(const YBitmap& background, const Visits& visits, uint32_t colour, int mode,
                             const YRect& clip, PaintRule rule = RefPaint) {
  YBitmap expected(background);
  Fold(expected, visits, colour, mode, clip, rule);
  return expected;
}

// The seeded background: a third of the alphas 0, a third 255, a third random.
inline YBitmap SeededBackground(int32_t width, int32_t height, uint32_t seed) {
  YBitmap b(YSize{width, height});
  std::mt19937 random(seed);
  blit_test::FillRandom(b, random);
  return b;
}

// The values where the operators' branches turn.
inline constexpr int kGridValues[6] = {0, 1, 127, 128, 254, 255};

// Pixel i of the channel grid: each of its four bytes one of kGridValues, picked by the digits of
// i in base 6, so 1296 consecutive pixels hold every combination.
inline uint32_t GridPixel(int64_t i) {
  const auto digit = [&](int n) {
    int64_t v = i;
    for (int k = 0; k < n; ++k) v /= 6;
    return static_cast<uint32_t>(kGridValues[v % 6]);
  };
  return (digit(3) << 24) | (digit(2) << 16) | (digit(1) << 8) | digit(0);
}

inline YBitmap GridBackground(int32_t width, int32_t height) {
  YBitmap b(YSize{width, height});
  for (int64_t i = 0; i < int64_t{width} * height; ++i) b.Pixels()[i] = GridPixel(i * 7);
  return b;
}

// What CheckPrimitive runs. visitsFor gets the clip, for shapes whose geometry the clip changes;
// flagSet says whether the call marks the bitmap changed (given mode, colour and whether any visit
// lies inside the clip).
struct PrimitiveCase {
  std::function<void(YDrawerToYBitmap&, YColor, YDrawMode)> call;
  std::function<Visits(const YRect& clip)> visitsFor;
  std::function<bool(YDrawMode, YColor, bool painted)> flagSet = [](YDrawMode, YColor, bool) { return false; };
  PaintRule rule = RefPaint;
  YRect cuttingClip;
  YRect missingClip;
};

inline constexpr int32_t kKitWidth = 24;
inline constexpr int32_t kKitHeight = 16;

// Every mode 1 to 26 and 0, 27, -1, four colours (opaque, half, alpha 0, odd), both backgrounds and
// the three clips: the picture byte for byte (nothing outside the clip touched), no exception, the
// change flag as the case says. Stops at the first failing combination.
inline void CheckPrimitive(const PrimitiveCase& shape) {
  const YBitmap backgrounds[2] = {SeededBackground(kKitWidth, kKitHeight, 17), GridBackground(kKitWidth, kKitHeight)};
  const YRect clips[3] = {{0, 0, kKitWidth - 1, kKitHeight - 1}, shape.cuttingClip, shape.missingClip};
  const YColor colours[4] = {0xFF3C9AD2u, 0x80F01E64u, 0x00C85A14u, 0xC9087FFEu};
  std::vector<YDrawMode> modes = {0, 27, -1};
  for (YDrawMode m = 1; m <= 26; ++m) modes.push_back(m);
  for (const YBitmap& background : backgrounds) {
    for (const YRect& clip : clips) {
      const Visits visits = shape.visitsFor(clip);
      bool painted = false;
      for (const Visit& v : visits) painted = painted || Inside(clip, v.x, v.y);
      for (YColor colour : colours) {
        for (YDrawMode mode : modes) {
          SCOPED_TRACE(::testing::Message() << "mode " << mode << " colour " << std::hex << colour << std::dec
                                            << " clip " << clip.left << "," << clip.top << "," << clip.right << ","
                                            << clip.bottom);
          YBitmap actual(background);
          YDrawerToYBitmap drawer(actual);
          drawer.SetClipRect(clip);
          actual.SetChanged(false);
          EXPECT_NO_THROW(shape.call(drawer, colour, mode));
          ExpectSameImage(actual, ExpectedImage(background, visits, colour, mode, clip, shape.rule), 0);
          const bool flag = IsDrawingMode(mode) && shape.flagSet(mode, colour, painted);
          EXPECT_EQ(actual.IsChanged(), flag);
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// The same pixels with the same coverages, whatever the order; a pixel visited twice counts twice.
inline ::testing::AssertionResult SameVisits(Visits a, Visits b) {
  const auto key = [](const Visit& v) { return std::tuple(v.y, v.x, v.coverage); };
  const auto less = [&](const Visit& p, const Visit& q) { return key(p) < key(q); };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " visits against " << b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    if (key(a[i]) != key(b[i])) {
      return ::testing::AssertionFailure() << "(" << a[i].x << ", " << a[i].y << ") at " << a[i].coverage << " against ("
                                           << b[i].x << ", " << b[i].y << ") at " << b[i].coverage;
    }
  }
  return ::testing::AssertionSuccess();
}

// A paletted and an empty target under `paint` (given the drawer and a mode, for every mode 0 to 27):
// the paletted indices stay as they were and the empty bitmap stays empty.
template <class Paint>
void ExpectTargetsWithoutPixelsLeftAlone(Paint paint) {
  YBitmap paletted;
  paletted.SetSizePaletted(YSize{4, 4});
  for (int i = 0; i < 16; ++i) paletted.Indices()[i] = static_cast<uint8_t>(i);
  const YBitmap before(paletted);
  YBitmap empty;
  for (YBitmap* target : {&paletted, &empty}) {
    YDrawerToYBitmap drawer(*target);
    for (YDrawMode mode = 0; mode <= 27; ++mode) EXPECT_NO_THROW(paint(drawer, mode));
  }
  ExpectSameImage(paletted, before, 0);
  EXPECT_EQ(empty.Width(), 0);
}

// Every mode 0 to 27 and two colours over one seeded background and clip, for shapes whose visits
// are worked out per clip: the picture byte for byte and the change flag left clear.
template <class Draw>
void CheckInClip(YSize size, const YRect& clip, uint32_t seed, const Visits& visits, Draw draw) {
  const YBitmap background = SeededBackground(size.width, size.height, seed);
  for (YColor colour : {0xFF3C9AD2u, 0x80F01E64u}) {
    for (YDrawMode mode = 0; mode <= 27; ++mode) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " colour " << std::hex << colour);
      YBitmap actual(background);
      YDrawerToYBitmap drawer(actual);
      drawer.SetClipRect(clip);
      actual.SetChanged(false);
      draw(drawer, colour, mode);
      ExpectSameImage(actual, ExpectedImage(background, visits, colour, mode, clip), 0);
      EXPECT_FALSE(actual.IsChanged());
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace shape_test
