// StretchBltH and StretchBltV of the software drawer. Every case is written for StretchBltH and run
// through StretchBltV as well with source, rectangles and target transposed: the two must give
// mirrored results of mirrored inputs. The sweep compares both against a plain double-precision
// rendering of the mapping with its own bilinear sampler and the operator table's reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/YBlitReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YAllocationCounter.h"

namespace {
namespace axis_stretch_test {

using blit_test::FillRandom;
using blit_test::RefBlend;
using blit_test::Snapshot;

enum class Axis { H, V };

const char* Name(Axis axis) { return axis == Axis::H ? "StretchBltH" : "StretchBltV"; }

YRect Transposed(const YRect& r) { return YRect{r.top, r.left, r.bottom, r.right}; }

// A bitmap of width x height whose pixel (x, y) is pixel(x, y); for V the transposed picture.
void Make(YBitmap& b, Axis axis, int32_t width, int32_t height, const std::function<uint32_t(int, int)>& pixel) {
  const int32_t w = axis == Axis::H ? width : height, h = axis == Axis::H ? height : width;
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.Pixels()[int64_t{y} * w + x] = axis == Axis::H ? pixel(x, y) : pixel(y, x);
  }
}

// The picture as StretchBltH sees it: pixel (x, y) of a V drawing is (y, x).
uint32_t At(const YBitmap& b, Axis axis, int x, int y) {
  return axis == Axis::H ? b.Pixels()[int64_t{y} * b.Width() + x] : b.Pixels()[int64_t{x} * b.Width() + y];
}

void Draw(Axis axis, YDrawerToYBitmap& drawer, const YRect& dest, const YBitmap* source, const YRect& sourceRect,
          uint8_t alpha, YDrawMode mode) {
  if (axis == Axis::H) {
    drawer.StretchBltH(dest, source, sourceRect, alpha, mode);
  } else {
    drawer.StretchBltV(Transposed(dest), source, Transposed(sourceRect), alpha, mode);
  }
}

void SetClip(Axis axis, YDrawerToYBitmap& drawer, const YRect& clip) {
  drawer.SetClipRect(axis == Axis::H ? clip : Transposed(clip));
}

constexpr uint32_t kFill = 0x80102030u;
constexpr uint32_t kKeep = 0x01000000u;  // the pixel keeps kFill
constexpr uint32_t kAny = 0x02000000u;   // painted, value not checked

uint32_t Red(int r) { return 0xFF000000u | (static_cast<uint32_t>(r) << 16); }
uint32_t BlendedRed(int r) { return 0x80000000u | (static_cast<uint32_t>(r) << 16); }  // AlphaBlend over kFill
uint32_t Grey(uint32_t alpha, uint32_t v) { return (alpha << 24) | (v * 0x010101u); }
uint32_t BlackWhite(int x, int) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; }
uint32_t RedByColumn(int x, int) { return Red(10 * x); }
uint32_t RedByRow(int, int y) { return Red(10 * (y + 1)); }

struct Case {
  const char* name;
  int32_t sourceWidth, sourceHeight;
  uint32_t (*pixel)(int, int);
  YRect sourceRect;
  int32_t targetWidth, targetHeight;  // one of them 1: expected lists the pixels in order
  YRect dest, clip;
  YDrawMode mode;
  uint8_t alpha;
  std::vector<uint32_t> expected;
};

std::vector<Case> Cases() {
  const uint32_t K = kKeep, A = kAny;
  auto reds = [](int from, int to, int step = 10) {
    std::vector<uint32_t> v;
    for (int r = from; r <= to; r += step) v.push_back(BlendedRed(r));
    return v;
  };
  auto join = [](std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const YRect all{0, 0, 99, 99};
  return {
      // Two opaque pixels mixed at a weight strictly between 0 and 255 give alpha 254.
      {"enlarge bilinear", 2, 2, BlackWhite, {0, 0, 1, 1}, 5, 1, {0, 0, 4, 0}, all, kDrawCopy, 255,
       {Grey(255, 0), Grey(254, 63), Grey(254, 127), Grey(254, 190), Grey(255, 255)}},
      // Positions 0.5 and 0.75 round to 0 and 1.
      {"nearest for one row", 2, 1, BlackWhite, {0, 0, 1, 0}, 5, 1, {0, 0, 4, 0}, all, kDrawCopy, 255,
       {Grey(255, 0), Grey(255, 0), Grey(255, 0), Grey(255, 255), Grey(255, 255)}},
      {"reduce without averaging", 10, 2, RedByColumn, {0, 0, 9, 0}, 4, 1, {0, 0, 3, 0}, all, kDrawAlphaBlend, 255,
       reds(0, 90, 30)},
      {"start left of column 0", 10, 2, RedByColumn, {-4, 0, 5, 0}, 10, 1, {0, 0, 9, 0}, all, kDrawAlphaBlend, 255,
       join({K, K, K, K}, reds(0, 50))},
      // k = 9/19: the first painted column is 0 - trunc(-3 x 19/9) = 6, and it samples 0 exactly.
      {"fractional start left of column 0", 10, 2, RedByColumn, {-3, 0, 6, 0}, 20, 1, {0, 0, 19, 0}, all,
       kDrawAlphaBlend, 255, {K, K, K, K, K, K, BlendedRed(0), A, A, A, A, A, A, A, A, A, A, A, A, A}},
      {"end past the last column", 10, 2, RedByColumn, {0, 0, 15, 0}, 16, 1, {0, 0, 15, 0}, all, kDrawAlphaBlend, 255,
       join(reds(0, 90), {K, K, K, K, K, K})},
      {"one-column destination takes the first column", 10, 2, RedByColumn, {2, 0, 7, 0}, 5, 1, {3, 0, 3, 0}, all,
       kDrawAlphaBlend, 255, {K, K, K, BlendedRed(20), K}},
      {"one-column source fills", 10, 2, RedByColumn, {4, 0, 4, 0}, 4, 1, {0, 0, 3, 0}, all, kDrawAlphaBlend, 255,
       {BlendedRed(40), BlendedRed(40), BlendedRed(40), BlendedRed(40)}},
      {"copy at alpha 128 is unmixed", 10, 2, RedByColumn, {0, 0, 2, 0}, 3, 1, {0, 0, 2, 0}, all, kDrawCopy, 128,
       {BlendedRed(0), BlendedRed(10), BlendedRed(20)}},
      {"clip cuts left and right", 10, 2, RedByColumn, {0, 0, 9, 0}, 10, 1, {0, 0, 9, 0}, {2, 0, 6, 0},
       kDrawAlphaBlend, 255, join(join({K, K}, reds(20, 60)), {K, K, K})},
      // The band repeats from the unclipped top: row 10 would have shown its first row.
      {"band repeats from the unclipped top", 2, 3, RedByRow, {0, 0, 0, 2}, 1, 20, {0, 10, 0, 17}, {0, 13, 0, 99},
       kDrawAlphaBlend, 255,
       join(std::vector<uint32_t>(13, K), join({BlendedRed(10), BlendedRed(20), BlendedRed(30), BlendedRed(10),
                                                BlendedRed(20)},
                                               std::vector<uint32_t>(2, K)))},
      {"band phase when the clip cuts one row into it", 2, 3, RedByRow, {0, 0, 0, 2}, 1, 20, {0, 10, 0, 17},
       {0, 14, 0, 99}, kDrawAlphaBlend, 255,
       join(std::vector<uint32_t>(14, K), join({BlendedRed(20), BlendedRed(30), BlendedRed(10), BlendedRed(20)},
                                               std::vector<uint32_t>(2, K)))},
      {"band below the bitmap ends at its last row", 2, 3, RedByRow, {0, 1, 0, 7}, 1, 5, {0, 0, 0, 4}, all,
       kDrawAlphaBlend, 255, {BlendedRed(20), BlendedRed(30), BlendedRed(20), BlendedRed(30), BlendedRed(20)}},
      {"band above row 0 starts at row 0", 2, 3, RedByRow, {0, -2, 0, 1}, 1, 5, {0, 0, 0, 4}, all, kDrawAlphaBlend,
       255, {BlendedRed(10), BlendedRed(20), BlendedRed(10), BlendedRed(20), BlendedRed(10)}},
      {"band with no row draws nothing", 2, 3, RedByRow, {0, 3, 0, 5}, 1, 3, {0, 0, 0, 2}, all, kDrawCopy, 255,
       {K, K, K}},
      {"inverted source draws nothing", 10, 2, RedByColumn, {5, 0, 4, 0}, 3, 1, {0, 0, 2, 0}, all, kDrawCopy, 255,
       {K, K, K}},
      {"mode 0 draws nothing", 10, 2, RedByColumn, {0, 0, 2, 0}, 3, 1, {0, 0, 2, 0}, all, kDrawNone, 255, {K, K, K}},
      {"mode 27 draws nothing", 10, 2, RedByColumn, {0, 0, 2, 0}, 3, 1, {0, 0, 2, 0}, all, 27, 255, {K, K, K}},
      {"source of width 0 draws nothing", 0, 2, RedByColumn, {0, 0, 2, 0}, 3, 1, {0, 0, 2, 0}, all, kDrawCopy, 255,
       {K, K, K}},
  };
}

TEST(YDrawerToYBitmapTest, AxisStretchCases) {
  for (Axis axis : {Axis::H, Axis::V}) {
    for (const Case& c : Cases()) {
      YBitmap source, target;
      Make(source, axis, c.sourceWidth, c.sourceHeight, c.pixel);
      Make(target, axis, c.targetWidth, c.targetHeight, [](int, int) { return kFill; });
      target.SetChanged(false);
      YDrawerToYBitmap drawer(target);
      SetClip(axis, drawer, c.clip);
      Draw(axis, drawer, c.dest, &source, c.sourceRect, c.alpha, c.mode);
      ASSERT_EQ(int64_t{target.Width()} * target.Height(), static_cast<int64_t>(c.expected.size())) << c.name;
      for (size_t i = 0; i < c.expected.size(); ++i) {
        const uint32_t got = target.Pixels()[i];
        if (c.expected[i] == kAny) {
          EXPECT_NE(got, kFill) << Name(axis) << ": " << c.name << " at " << i;
        } else {
          EXPECT_EQ(got, c.expected[i] == kKeep ? kFill : c.expected[i]) << Name(axis) << ": " << c.name << " at " << i;
        }
      }
      EXPECT_FALSE(target.IsChanged()) << Name(axis) << ": " << c.name;
    }
  }
}

// Alpha 0 leaves every pixel alone except in Copy (the sample's colour with alpha 0) and in Overlay
// and Average on transparent pixels.
TEST(YDrawerToYBitmapTest, AxisStretchAtAlphaZero) {
  for (Axis axis : {Axis::H, Axis::V}) {
    YBitmap source, target;
    Make(source, axis, 2, 2, [](int x, int) { return x == 0 ? 0xFF123456u : 0xFF654321u; });
    Make(target, axis, 2, 1, [](int x, int) { return x == 0 ? 0x00AABBCCu : 0x80AABBCCu; });
    YDrawerToYBitmap drawer(target);
    for (YDrawMode mode = 1; mode <= 26; ++mode) {
      target.Pixels()[0] = 0x00AABBCCu;
      target.Pixels()[1] = 0x80AABBCCu;
      Draw(axis, drawer, {0, 0, 1, 0}, &source, {0, 0, 1, 1}, 0, mode);
      uint32_t first = 0x00AABBCCu, second = 0x80AABBCCu;
      if (mode == kDrawCopy) first = 0x00123456u, second = 0x00654321u;
      if (mode == kDrawOverlay || mode == kDrawAverage) first = 0x00123456u;
      EXPECT_EQ(target.Pixels()[0], first) << Name(axis) << " mode " << mode;
      EXPECT_EQ(target.Pixels()[1], second) << Name(axis) << " mode " << mode;
    }
  }
}

bool WithinOne(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 1) return false;
  }
  return true;
}

// A clip that cuts a side leaves the visible pixels as the unclipped call drew them: exactly along
// the repeated axis, within 1 per channel along the stretched one (the start moves in single
// precision).
TEST(YDrawerToYBitmapTest, AxisStretchClipping) {
  const struct {
    const char* name;
    YRect clip;
    bool exact;
  } cases[] = {
      {"left", {7, 0, 29, 19}, false},   {"right", {0, 0, 13, 19}, false}, {"top", {0, 6, 29, 19}, true},
      {"bottom", {0, 0, 29, 11}, true},  {"every side", {5, 5, 20, 12}, false},
  };
  std::mt19937 random(11);
  for (Axis axis : {Axis::H, Axis::V}) {
    YBitmap source, target;
    Make(source, axis, 7, 5, [&](int, int) { return static_cast<uint32_t>(random()); });
    Make(target, axis, 30, 20, [](int, int) { return kFill; });
    YDrawerToYBitmap drawer(target);
    const YRect dest{3, 2, 25, 16}, sourceRect{1, 1, 5, 3};
    Draw(axis, drawer, dest, &source, sourceRect, 255, kDrawCopy);
    const std::vector<uint32_t> unclipped = Snapshot(target);
    for (const auto& c : cases) {
      target.Fill(kFill);
      SetClip(axis, drawer, c.clip);
      Draw(axis, drawer, dest, &source, sourceRect, 255, kDrawCopy);
      SetClip(axis, drawer, {0, 0, 29, 19});
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
          const uint32_t got = At(target, axis, x, y);
          const YPoint p{x, y};
          if (!c.clip.Contains(p)) {
            EXPECT_EQ(got, kFill) << Name(axis) << " " << c.name << " at " << x << ", " << y;
            continue;
          }
          const uint32_t want = axis == Axis::H ? unclipped[y * 30 + x] : unclipped[x * 20 + y];
          if (c.exact) {
            EXPECT_EQ(got, want) << Name(axis) << " " << c.name << " at " << x << ", " << y;
          } else {
            EXPECT_TRUE(WithinOne(got, want)) << Name(axis) << " " << c.name << " at " << x << ", " << y;
          }
        }
      }
    }
  }
}

// ---- the reference: the mapping worked in double precision, seen as StretchBltH ----

struct Picture {
  const YBitmap& bitmap;
  Axis axis;
  int Width() const { return axis == Axis::H ? bitmap.Width() : bitmap.Height(); }
  int Height() const { return axis == Axis::H ? bitmap.Height() : bitmap.Width(); }
  uint32_t operator()(int x, int y) const { return At(bitmap, axis, x, y); }
};

uint32_t RefLerp(uint32_t a, uint32_t b, int t) {
  if (t == 0) return a;
  if (t == 255) return b;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
    out |= (((cb * t + ca * (255 - t)) >> 8) & 255) << shift;
  }
  return out;
}

// The bilinear sample at (u, row), the row whole, by the sampler's own formula: index trunc(u),
// moved back to width - 2 at the last column, weight round(255 x fraction).
uint32_t RefBilinear(const Picture& p, double u, int row) {
  int i = static_cast<int>(u);
  if (i >= p.Width() - 1) i = p.Width() - 2;
  const int wx = static_cast<int>(std::nearbyint(255.0 * (u - i)));
  int j = row, wy = 0;
  if (j >= p.Height() - 1) j = p.Height() - 2, wy = 255;
  const uint32_t top = RefLerp(p(i, j), p(i + 1, j), wx);
  const uint32_t bottom = RefLerp(p(i, j + 1), p(i + 1, j + 1), wx);
  return RefLerp(top, bottom, wy);
}

bool NearWhole(double v) { return std::abs(v - std::nearbyint(v)) < 1e-3; }

struct Expectation {
  std::vector<uint32_t> sample;  // per target pixel (H view, row-major): the reference sample
  std::vector<char> state;       // 0 unchanged, 1 painted, 2 not checked
};

// False when the call's first painted column sits too close to a whole-number cut to tell.
bool Reference(const Picture& source, int targetWidth, int targetHeight, const YRect& dest, const YRect& clip,
               const YRect& sourceRect, Expectation& out) {
  out.sample.assign(static_cast<size_t>(targetWidth) * targetHeight, 0);
  out.state.assign(out.sample.size(), 0);
  const int64_t L = dest.left, T = dest.top, R = dest.right, B = dest.bottom;
  const int W = source.Width(), H = source.Height();
  double a0 = sourceRect.left, a1 = sourceRect.right;
  if (R < L || B < T || a0 > a1 || sourceRect.top > sourceRect.bottom) return true;
  const double k = R == L ? 0.0 : (a1 - a0) / static_cast<double>(R - L);
  const double q = k == 0.0 ? 0.0 : 1.0 / k;
  int64_t left = L, right = R;
  if (left < clip.left) {
    a0 += static_cast<double>(clip.left - left) * k;
    left = clip.left;
  }
  if (a0 < 0.0) {
    const double t = -a0 * q;
    if (t > 0.5 && NearWhole(t)) return false;
    left += static_cast<int64_t>(std::floor(t));
    a0 = 0.0;
  }
  if (right > clip.right) {
    a1 -= static_cast<double>(right - clip.right) * k;
    right = clip.right;
  }
  // The far cut, with the columns it might or might not keep left unchecked.
  int64_t sure = right, maybe = right;
  auto cut = [&](double t) { return left + static_cast<int64_t>(t); };
  const bool nearEdge = std::abs(a1 - W) < 1e-3 && a1 != W;
  if (a1 >= W || nearEdge) {
    const double t = (W - 1 - a0) * q;
    int64_t low = cut(t), high = low;
    if (NearWhole(t) && std::nearbyint(t) != 0.0) low = cut(t - 1e-3), high = cut(t + 1e-3);
    // The cut never widens the destination.
    if (!nearEdge) {
      sure = std::min(low, right), maybe = std::min(high, right);
    } else {
      sure = std::min(low, right), maybe = right;
    }
  }
  sure = std::min<int64_t>(sure, clip.right);
  maybe = std::min<int64_t>(maybe, clip.right);
  const int64_t top = std::max<int64_t>(T, clip.top), bottom = std::min<int64_t>(B, clip.bottom);
  const int64_t first = std::max(sourceRect.top, 0);
  const int64_t n = std::min(sourceRect.bottom, H - 1) - first + 1;
  if (n <= 0) return true;
  for (int64_t y = top; y <= bottom; ++y) {
    const int row = static_cast<int>(first + (y - T) % n);
    for (int64_t x = left; x <= maybe; ++x) {
      const size_t at = static_cast<size_t>(y * targetWidth + x);
      const double u = std::clamp(static_cast<double>(x - left) * k + a0, 0.0, static_cast<double>(W - 1));
      if (x > sure) {
        out.state[at] = 2;
      } else if (W < 2 || H < 2) {
        // A position near a half rounds either way; an exact half (a step of whole halves) to even.
        const double off = std::abs(u - std::floor(u) - 0.5);
        out.state[at] = off < 1e-3 && off != 0.0 ? 2 : 1;
        out.sample[at] = source(static_cast<int>(std::nearbyint(u)), row);
      } else {
        out.state[at] = 1;
        out.sample[at] = RefBilinear(source, u, row);
      }
    }
  }
  return true;
}

int Weight(uint32_t sample, uint8_t alpha) { return static_cast<int>((((sample >> 24) + 1) * alpha) >> 8); }

// got is the mode's operator applied to the reference sample, or to one at most 1 off per channel
// (single and double precision may round a weight differently), within 1 per channel.
bool Matches(uint32_t got, YDrawMode mode, uint32_t sample, uint32_t dest, uint8_t alpha) {
  if (WithinOne(got, RefBlend(mode, sample, dest, Weight(sample, alpha)))) return true;
  for (int step = 0; step < 81; ++step) {
    uint32_t s = 0;
    for (int ch = 0, code = step; ch < 4; ++ch, code /= 3) {
      const int c = std::clamp(static_cast<int>((sample >> (8 * ch)) & 255) + code % 3 - 1, 0, 255);
      s |= static_cast<uint32_t>(c) << (8 * ch);
    }
    if (WithinOne(got, RefBlend(mode, s, dest, Weight(s, alpha)))) return true;
  }
  return false;
}

std::string Text(const YRect& r) {
  return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom);
}

int32_t Between(std::mt19937& random, int32_t low, int32_t high) {
  return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

YRect RandomRect(std::mt19937& random, int32_t low, int32_t high, int32_t reach) {  // some inverted
  const int32_t left = Between(random, low, high), top = Between(random, low, high);
  return YRect{left, top, left + Between(random, -1, reach), top + Between(random, -1, reach)};
}

TEST(YDrawerToYBitmapTest, AxisStretchSweepMatchesTheReference) {
  std::mt19937 random(5);
  constexpr int kTargetWidth = 23, kTargetHeight = 17;
  for (Axis axis : {Axis::H, Axis::V}) {
    for (YDrawMode mode = 1; mode <= 26; ++mode) {
      for (uint8_t alpha : {0, 128, 255}) {
        for (int trial = 0; trial < 12; ++trial) {
          YBitmap source, target;
          const int32_t sw = Between(random, 1, 9), sh = Between(random, 1, 6);
          Make(source, axis, sw, sh, [](int, int) { return 0u; });
          Make(target, axis, kTargetWidth, kTargetHeight, [](int, int) { return 0u; });
          FillRandom(source, random);
          FillRandom(target, random);
          const YRect dest = RandomRect(random, -8, 15, 30);
          const YRect whole{0, 0, kTargetWidth - 1, kTargetHeight - 1};
          const YRect clip = random() % 2 == 0 ? whole : Intersect(RandomRect(random, -3, 10, 25), whole);
          // Mostly inside the source, sometimes reaching out of it on any side.
          const int32_t left = Between(random, -3, sw), top = Between(random, -2, sh - 1);
          const YRect sourceRect{left, top, left + Between(random, -1, 2 * sw), top + Between(random, -1, sh)};
          Expectation expected;
          const Picture picture{source, axis};
          if (!Reference(picture, kTargetWidth, kTargetHeight, dest, clip, sourceRect, expected)) continue;
          YDrawerToYBitmap drawer(target);
          SetClip(axis, drawer, clip);
          std::vector<uint32_t> before(expected.sample.size());
          for (int y = 0; y < kTargetHeight; ++y) {
            for (int x = 0; x < kTargetWidth; ++x) before[y * kTargetWidth + x] = At(target, axis, x, y);
          }
          Draw(axis, drawer, dest, &source, sourceRect, alpha, mode);
          for (int y = 0; y < kTargetHeight; ++y) {
            for (int x = 0; x < kTargetWidth; ++x) {
              const size_t at = static_cast<size_t>(y * kTargetWidth + x);
              const uint32_t got = At(target, axis, x, y);
              if (expected.state[at] == 0) {
                ASSERT_EQ(got, before[at])
                    << Name(axis) << " mode " << mode << " trial " << trial << " at " << x << ", " << y << " dest "
                    << Text(dest) << " clip " << Text(clip) << " source " << Text(sourceRect) << " of " << sw << " x "
                    << sh;
              } else if (expected.state[at] == 1) {
                ASSERT_TRUE(Matches(got, mode, expected.sample[at], before[at], alpha))
                    << Name(axis) << " mode " << mode << " alpha " << int{alpha} << " trial " << trial << " at " << x
                    << ", " << y << ": got " << std::hex << got << " sample " << expected.sample[at];
              }
            }
          }
        }
      }
    }
  }
}

// Source rectangles reaching out of the source and destinations at the int32 limits: nothing outside
// either bitmap is read or written (the sanitizer builds watch the reads), every mode changes only
// pixels Copy paints (with an opaque sample: alpha 254 or 255), and a position past the source
// samples its last column.
TEST(YDrawerToYBitmapTest, AxisStretchOutOfRange) {
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  const YRect none{0, 0, -1, -1};
  const struct {
    const char* name;
    int32_t sourceWidth, sourceHeight;
    YRect sourceRect, dest, painted;
    int32_t column;  // the source column the painted pixels show, or -1
  } cases[] = {
      {"start at the right edge", 5, 4, {5, 0, 8, 3}, {0, 0, 6, 3}, none, -1},
      {"start at the right edge, one column", 5, 4, {5, 0, 8, 3}, {2, 0, 2, 3}, {2, 0, 2, 3}, 4},
      {"start beyond the right edge, one column", 5, 4, {7, 1, 9, 2}, {3, 1, 3, 5}, {3, 1, 3, 5}, 4},
      // The far cut never widens: a zero step past the edge must not reopen a destination the clip
      // emptied.
      {"destination left of the clip, span past the edge", 5, 4, {5, 0, 5, 3}, {-5, 0, -4, 3}, none, -1},
      {"band at the bottom edge", 5, 4, {0, 4, 4, 6}, {0, 0, 6, 3}, none, -1},
      {"band beyond the bottom edge", 5, 4, {0, 9, 4, 9}, {0, 0, 6, 3}, none, -1},
      {"inverted span", 5, 4, {4, 0, 1, 3}, {0, 0, 6, 3}, none, -1},
      {"inverted band", 5, 4, {0, 3, 4, 1}, {0, 0, 6, 3}, none, -1},
      {"wholly negative", 5, 4, {-10, -10, -6, -7}, {0, 0, 8, 3}, none, -1},
      {"reaching out on every side", 5, 4, {-3, -2, 7, 6}, {0, 0, 11, 8}, {3, 0, 7, 8}, -1},
      {"1 x 1 source", 1, 1, {0, 0, 0, 0}, {0, 0, 11, 8}, {0, 0, 11, 8}, 0},
      {"1 x N source", 1, 4, {0, 0, 0, 3}, {0, 0, 11, 8}, {0, 0, 11, 8}, 0},
      {"N x 1 source", 5, 1, {0, 0, 4, 0}, {0, 0, 11, 8}, {0, 0, 11, 8}, -1},
      {"destination at the limits", 5, 4, {0, 0, 4, 3}, {kMin, kMin, kMax, kMax}, {0, 0, 11, 8}, -1},
      {"destination far right", 5, 4, {0, 0, 4, 3}, {kMax - 1, 0, kMax, 3}, none, -1},
      {"destination far left", 5, 4, {0, 0, 4, 3}, {kMin, kMin, kMin + 1, kMin + 1}, none, -1},
      {"source at the limits", 5, 4, {kMin, kMin, kMax, kMax}, {0, 0, 11, 8}, {5, 0, 5, 8}, 0},
      {"source at the maximum", 5, 4, {kMax, kMax, kMax, kMax}, {0, 0, 11, 8}, none, -1},
  };
  std::mt19937 random(3);
  for (Axis axis : {Axis::H, Axis::V}) {
    for (const auto& c : cases) {
      YBitmap source, target;
      Make(source, axis, c.sourceWidth, c.sourceHeight, [](int x, int) { return Red(10 * x + 5); });
      Make(target, axis, 12, 9, [](int, int) { return 0u; });
      YDrawerToYBitmap drawer(target);
      for (YDrawMode mode = 1; mode <= 26; ++mode) {
        FillRandom(target, random);
        const std::vector<uint32_t> before = Snapshot(target);
        Draw(axis, drawer, c.dest, &source, c.sourceRect, 255, mode);
        for (int y = 0; y < 9; ++y) {
          for (int x = 0; x < 12; ++x) {
            const uint32_t was = axis == Axis::H ? before[y * 12 + x] : before[x * 9 + y];
            const uint32_t got = At(target, axis, x, y);
            if (!c.painted.Contains({x, y})) {
              EXPECT_EQ(got, was) << Name(axis) << ": " << c.name << " mode " << mode << " at " << x << ", " << y;
            } else if (mode == kDrawCopy) {
              EXPECT_GE(got >> 24, 254u) << Name(axis) << ": " << c.name << " at " << x << ", " << y;
              if (c.column >= 0) {
                EXPECT_EQ(got, Red(10 * c.column + 5)) << Name(axis) << ": " << c.name;
              }
            }
          }
        }
      }
    }
  }
}

TEST(YDrawerToYBitmapTest, AxisStretchDoesNotAllocate) {
  YBitmap target, source;
  target.SetSize(64, 64);
  source.SetSize(16, 8);
  YDrawerToYBitmap drawer(target);
  const int64_t count = test_support::CountAllocations([&] {
    for (YDrawMode mode = 0; mode <= 27; ++mode) {
      drawer.StretchBltH({-3, -3, 70, 70}, &source, {1, 2, 14, 5}, 200, mode);
      drawer.StretchBltV({-3, -3, 70, 70}, &source, {1, 2, 14, 5}, 200, mode);
    }
  });
  EXPECT_EQ(count, 0);
}

// A paletted source is read through its palette (by the bitmap's own sampler) and gives exactly what
// its 32-bit form gives through the loops' own one-axis mixing; a paletted target is never drawn
// into.
TEST(YDrawerToYBitmapTest, AxisStretchPalettedBitmaps) {
  std::mt19937 random(6);
  for (Axis axis : {Axis::H, Axis::V}) {
    for (YSize size : {YSize{7, 5}, YSize{7, 1}}) {
      YBitmap paletted;
      paletted.SetSizePaletted(size);
      for (int i = 0; i < 256; ++i) paletted.Palette()[i] = static_cast<uint32_t>(random());
      for (int i = 0; i < size.width * size.height; ++i) paletted.Indices()[i] = static_cast<uint8_t>(random());
      YBitmap expanded(paletted);
      expanded.ExpandPalette();
      YBitmap fromPalette, fromPixels;
      // Wide enough that the stretched axis spans several blocks of columns.
      Make(fromPalette, axis, 600, 30, [](int x, int y) { return 0x80000000u | static_cast<uint32_t>(x * 977 + y); });
      Make(fromPixels, axis, 600, 30, [](int x, int y) { return 0x80000000u | static_cast<uint32_t>(x * 977 + y); });
      YDrawerToYBitmap toPalette(fromPalette), toPixels(fromPixels);
      const YRect dest{-3, 2, 590, 27}, sourceRect{0, 1, 6, 3};
      Draw(axis, toPalette, dest, &paletted, sourceRect, 200, kDrawAlphaBlend);
      Draw(axis, toPixels, dest, &expanded, sourceRect, 200, kDrawAlphaBlend);
      EXPECT_EQ(Snapshot(fromPalette), Snapshot(fromPixels)) << Name(axis) << " " << size.height << " rows";
      YDrawerToYBitmap onPalette(paletted);
      const YBitmap before(paletted);
      Draw(axis, onPalette, {0, 0, 3, 3}, &expanded, {0, 0, 3, 3}, 255, kDrawCopy);
      EXPECT_EQ(std::vector<uint8_t>(paletted.Indices(), paletted.Indices() + size.width * size.height),
                std::vector<uint8_t>(before.Indices(), before.Indices() + size.width * size.height));
    }
  }
}

}  // namespace axis_stretch_test
}  // namespace
