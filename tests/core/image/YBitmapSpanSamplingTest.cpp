// The row samplers of the stretched blits against the per-position samplers they stand in for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/image/YBilinearRuns.h"
#include "core/image/YBitmap.h"
#include "core/image/YNearestRuns.h"
#include "core/image/YPixelLerp.h"
#include "core/image/YStretchMapping.h"

namespace {

// The count is formed in 64 bits, so a large width times height can't overflow. All 32 bits of a
// pixel are random, alpha included. The generator is passed by reference and moves on, so the
// order in which the pictures are made decides what each holds.
YBitmap RandomPicture(YSize size, std::mt19937& random) {
  YBitmap b(size);
  for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i) b.Pixels()[i] = random();
  return b;
}

// Gives a bitmap with palette and indices instead of colours. Every palette entry is filled, and
// an index is the low byte of a random number, so the samplers have to look the colour up before
// they compare equal.
YBitmap RandomPaletted(YSize size, std::mt19937& random) {
  YBitmap b;
  b.SetSizePaletted(size);
  for (int32_t i = 0; i < YBitmap::kPaletteSize; ++i) b.Palette()[i] = random();
  for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i) b.Indices()[i] = static_cast<uint8_t>(random());
  return b;
}

}  // namespace

TEST(YBitmapTest, SpanSamplersGiveThePerPositionSamples) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // With a fixed seed the pictures are the same on each run, which makes a failing position
  // repeatable.
  std::mt19937 random(9);
  // The pictures of width 1 and height 1 have no neighbour along one axis, which is where a filter
  // that reads beside its position needs its edge handling.
  const YBitmap sources[] = {RandomPicture({13, 9}, random), RandomPicture({2, 2}, random),
                             RandomPicture({1, 6}, random), RandomPicture({7, 1}, random),
                             RandomPaletted({11, 5}, random)};
  // {first column, step, start, row}: inside, reducing, reaching outside on both sides, whole rows,
  // a step of 0, and positions that are huge or not a number.
  const struct {
    // Column i of the span lies at (first + i) * step + start. For {-7, 1e30f, 1.0f, 1.0f} that is
    // hugely negative at i = 0, exactly 1 at i = 7 where the column is 0, and hugely positive from
    // i = 8 on.
    int32_t first;
    float step, start, y;
  } rows[] = {
      {0, 0.37f, 0.0f, 2.25f}, {5, 2.7f, 0.4f, 3.0f}, {0, 0.61f, -3.2f, -1.5f}, {3, 1.0f, 0.0f, 40.0f},
      {0, 0.0f, 4.5f, 0.5f},   {-7, 1e30f, 1.0f, 1.0f}, {0, 0.5f, kNaN, kNaN},  {2, -0.75f, 9.0f, 4.75f},
  };
  // Long enough for the smallest positive step to leave the widest picture: 39 * 0.37 = 14.43,
  // past the last column 12.
  constexpr int32_t kCount = 40;
  for (const YBitmap& source : sources) {
    const int32_t width = source.Width(), height = source.Height();
    for (const auto& r : rows) {
      uint32_t nearest[kCount], bicubic[kCount];
      source.SampleNearestSpan(nearest, kCount, r.first, r.step, r.start, r.y);
      source.SampleBicubicSpan(bicubic, kCount, r.first, r.step, r.start, r.y);
      for (int32_t i = 0; i < kCount; ++i) {
        // Computed afresh from the column for each i. Adding step again and again would gather
        // rounding errors, and the comparisons below are exact, without a tolerance.
        const float u = static_cast<float>(r.first + i) * r.step + r.start;
        YColor want;
        source.SampleBicubic(&want, u, r.y);
        ASSERT_EQ(bicubic[i], want) << width << " x " << height << " at " << u << ", " << r.y;
        // The nearest sample is rebuilt from two separate index lookups, one per axis, and Pixel
        // turns it into a colour for the paletted picture too.
        const uint32_t pixel =
            source.Pixel(YStretchMapping::NearestIndex(u, width), YStretchMapping::NearestIndex(r.y, height));
        ASSERT_EQ(nearest[i], pixel) << width << " x " << height << " at " << u << ", " << r.y;
      }
    }
  }
  // A bitmap without pixels gives 0.
  const YBitmap empty;
  // Filled with 1 beforehand, so a 0 found afterwards must have been written by the call.
  uint32_t out[3] = {1, 1, 1};
  empty.SampleNearestSpan(out, 3, 0, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(out[2], 0u);
  EXPECT_EQ(out[0], 0u);
}

TEST(YBilinearRunsTest, EverySampleIsSampleBilinearAtItsPosition) {
  std::mt19937 random(4);
  const YBitmap sources[] = {RandomPicture({13, 9}, random), RandomPicture({2, 2}, random),
                             RandomPaletted({11, 5}, random)};
  // Destination, clip and source rectangle: enlarging (rows shared), reducing (rows skipped), wider
  // than one run of columns, reaching outside the source, and a zero step on each axis.
  const struct {
    // The edges are inclusive: a clip of 0 to 39 holds 40 columns, and a dest with equal left and
    // right is one column wide.
    YRect dest, clip;
    float x0, y0, x1, y1;
  } mappings[] = {
      {{0, 0, 40, 30}, {0, 0, 39, 29}, 0.0f, 0.0f, 12.0f, 8.0f},
      {{-3, 2, 5, 6}, {0, 0, 39, 29}, 0.5f, 0.25f, 12.0f, 8.0f},
      {{0, 0, 600, 3}, {0, 0, 599, 29}, 0.0f, 0.0f, 10.0f, 1.0f},
      {{1, 1, 30, 20}, {2, 3, 25, 18}, -2.5f, -1.0f, 15.0f, 11.0f},
      {{4, 0, 4, 20}, {0, 0, 39, 29}, 1.0f, 0.0f, 9.0f, 8.0f},
      {{0, 7, 20, 7}, {0, 0, 39, 29}, 0.0f, 2.6f, 12.0f, 7.0f},
  };
  for (const YBitmap& source : sources) {
    for (const auto& m : mappings) {
      // A copy, since the table entry is const and Map takes the rectangle together with the clip.
      // Size, U and V are taken from it only after Map has run.
      YRect dest = m.dest;
      YStretchMapping map;
      if (!map.Map(dest, m.clip, source.Size(), m.x0, m.y0, m.x1, m.y1)) continue;  // beyond a small source
      const int64_t w = dest.Width(), h = dest.Height();
      // One counter per destination pixel, row by row, relative to the corner of dest. With left
      // 2, top 3 and width 24, pixel (4, 5) is counted in slot 2 * 24 + 2 = 50. A gap between runs
      // leaves a 0 and an overlap gives a 2.
      std::vector<int> seen(static_cast<size_t>(w * h), 0);
      ForEachBilinearRun(source, map, dest, [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples) {
        for (int32_t i = 0; i < count; ++i) {
          YColor want;
          source.SampleBilinear(&want, map.U(x + i, dest), map.V(y, dest));
          EXPECT_EQ(samples[i], want) << source.Width() << " x " << source.Height() << " at " << x + i << ", " << y;
          ++seen[static_cast<size_t>((y - dest.top) * w + (x + i - dest.left))];
        }
      });
      for (int n : seen) ASSERT_EQ(n, 1);  // every destination pixel exactly once
    }
  }
}

TEST(YNearestRunsTest, EverySampleIsTheNearestSpanSample) {
  std::mt19937 random(6);
  const YBitmap sources[] = {RandomPicture({13, 9}, random), RandomPicture({1, 6}, random),
                             RandomPaletted({11, 5}, random)};
  // Enlarging (rows repeated), reducing, wider than one run of columns, reaching outside the source.
  const struct {
    YRect dest, clip;
    float x0, y0, x1, y1;
  } mappings[] = {
      {{0, 0, 40, 30}, {0, 0, 39, 29}, 0.0f, 0.0f, 12.0f, 8.0f},
      {{-3, 2, 5, 6}, {0, 0, 39, 29}, 0.5f, 0.25f, 12.0f, 8.0f},
      {{0, 0, 2500, 3}, {0, 0, 2499, 29}, 0.0f, 0.0f, 10.0f, 1.0f},
      {{1, 1, 30, 20}, {2, 3, 25, 18}, -2.5f, -1.0f, 15.0f, 11.0f},
  };
  for (const YBitmap& source : sources) {
    for (const auto& m : mappings) {
      YRect dest = m.dest;
      YStretchMapping map;
      if (!map.Map(dest, m.clip, source.Size(), m.x0, m.y0, m.x1, m.y1)) continue;
      const int64_t w = dest.Width(), h = dest.Height();
      std::vector<int> seen(static_cast<size_t>(w * h), 0);
      std::vector<uint32_t> previous;
      ForEachNearestRun(source, map, dest, [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples, bool repeated) {
        std::vector<uint32_t> want(static_cast<size_t>(count));
        // Columns are counted from dest.left, because the mapping's start x0 belongs to the first
        // column of dest and kx is the step from there. The reference sampler is itself checked
        // per position in SpanSamplersGiveThePerPositionSamples.
        source.SampleNearestSpan(want.data(), count, x - dest.left, map.kx, map.x0, map.V(y, dest));
        // A failed assertion in the lambda leaves only this call. The run then stays uncounted, so
        // the check of seen after the loop fails as well and ends the test.
        ASSERT_EQ(std::vector<uint32_t>(samples, samples + count), want) << "row " << y << " from " << x;
        // A run marked as repeated must equal the run of the call directly before it, in length as
        // well as content. The very first run can't be marked, as previous is still empty then.
        if (repeated) {
          EXPECT_EQ(want, previous);
        }
        previous = want;
        for (int32_t i = 0; i < count; ++i) ++seen[static_cast<size_t>((y - dest.top) * w + (x + i - dest.left))];
      });
      for (int n : seen) ASSERT_EQ(n, 1);  // every destination pixel exactly once
    }
  }
}

TEST(YPixelLerpTest, BilinearRunsGiveThePerPositionSamples) {
  std::mt19937 random(8);
  const YBitmap source = RandomPicture({17, 11}, random);
  // Reaches past both ends of the columns 0 to 16. Scaled by 0.6 it gives rows from -1.2 to 11.4,
  // past both ends of 0 to 10.
  std::uniform_real_distribution<float> spread(-2.0f, 19.0f);
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Random positions, whole and half positions (weights 0, 255 and ties), the far edges, -0 and
  // positions outside or not a number.
  std::vector<float> u, v;
  for (int32_t i = 0; i < 200; ++i) {
    u.push_back(spread(random));
    v.push_back(spread(random) * 0.6f);
  }
  // Each p serves once as a column, with half of it as the row, and once as a row at column 4.25.
  // So 16 tests the last column at row 8, and 10 tests the last row.
  for (float p : {0.0f, -0.0f, 1.0f, 2.5f, 15.998f, 16.0f, 10.0f, 3.0f + 1.0f / 510.0f, 1e9f, -7.0f, kNaN}) {
    u.push_back(p);
    v.push_back(p * 0.5f);
    u.push_back(4.25f);
    v.push_back(p);
  }
  const auto count = static_cast<int32_t>(u.size());
  std::vector<uint32_t> out(u.size());
  PixelBilinearRun(source.Pixels(), source.Width(), source.Height(), u.data(), v.data(), out.data(), count);
  for (int32_t i = 0; i < count; ++i) {
    YColor want;
    source.SampleBilinear(&want, u[static_cast<size_t>(i)], v[static_cast<size_t>(i)]);
    ASSERT_EQ(out[static_cast<size_t>(i)], want) << "at " << u[static_cast<size_t>(i)] << ", " << v[static_cast<size_t>(i)];
  }
}

// Positions on the picture, both run samplers against the per-position one: a small picture, one
// with the last column and row reached exactly, and one wider than the lanes' 16-bit offsets allow.
TEST(YPixelLerpTest, BilinearRunsWithinThePictureGiveThePerPositionSamples) {
  std::mt19937 random(9);
  // At width 40000 the last column is 39999, above 32767, the most a signed 16-bit number holds.
  for (const YSize size : {YSize{17, 11}, YSize{3, 2}, YSize{40000, 3}}) {
    const YBitmap source = RandomPicture(size, random);
    const float lastX = static_cast<float>(size.width - 1), lastY = static_cast<float>(size.height - 1);
    // The upper bound is excluded from the range drawn, so the last column and row are put in by
    // hand below.
    std::uniform_real_distribution<float> across(0.0f, lastX), down(0.0f, lastY);
    // Read in pairs, the first four positions are the corners of the picture, two of them with a
    // negative zero.
    std::vector<float> u{0.0f, -0.0f, lastX, lastX, 1.0f, 0.5f}, v{0.0f, lastY, -0.0f, lastY, 0.5f, 1.0f};
    // With the 6 fixed positions this makes 307, an odd count, so a loop taking an even number at
    // a time is left with a remainder to handle.
    for (int32_t i = 0; i < 301; ++i) {
      // Rounding down yields whole columns and stays inside the picture. Every 35th position is
      // whole on both axes.
      u.push_back(i % 5 == 0 ? std::floor(across(random)) : across(random));
      v.push_back(i % 7 == 0 ? std::floor(down(random)) : down(random));
    }
    const auto count = static_cast<int32_t>(u.size());
    std::vector<uint32_t> clamped(u.size()), within(u.size());
    PixelBilinearRun(source.Pixels(), size.width, size.height, u.data(), v.data(), clamped.data(), count);
    // Gets only positions from 0 to the last column and row; those outside or not a number are
    // tried on PixelBilinearRun alone, in the test above.
    PixelBilinearRunWithin(source.Pixels(), size.width, size.height, u.data(), v.data(), within.data(), count);
    for (size_t i = 0; i < u.size(); ++i) {
      YColor want;
      source.SampleBilinear(&want, u[i], v[i]);
      ASSERT_EQ(clamped[i], want) << size.width << " x " << size.height << " at " << u[i] << ", " << v[i];
      ASSERT_EQ(within[i], want) << size.width << " x " << size.height << " at " << u[i] << ", " << v[i];
    }
  }
}
