// The waveform renderer: the uninitialised bitmap, lines for sparse samples, joined columns for
// dense ones, the crossing spans of the magnitude modes, the blend rule, the scales, the vertical
// layout, the clip rectangle and the degenerate value range.
#include "gui/audiofile/YWaveformRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"
#include "model/audiofile/YSampleBuffer.h"

namespace {

using core_test::ExpectThrows;

constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kRed = 0xFFFF0000u;

YBitmap& Blank(YBitmap& bitmap, int32_t width, int32_t height) {
  bitmap.SetSize(width, height);
  bitmap.Fill(0);
  return bitmap;
}

template <typename Value>
void FillSample(YSampleBuffer& sample, int32_t channels, int32_t length, Value value) {
  sample.Setup(channels, 48000.0, length, YClearSamples::No);
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < length; ++i) sample.Channel(c)[i] = static_cast<float>(value(c, i));
  }
}

bool Drawn(const YBitmap& b, int32_t x, int32_t y) { return (b.Pixel(x, y) >> 24) != 0; }

// The rows of column x that carry any alpha, as first and last (-1, -1 when none).
std::pair<int32_t, int32_t> DrawnRows(const YBitmap& b, int32_t x) {
  int32_t first = -1, last = -1;
  for (int32_t y = 0; y < b.Height(); ++y) {
    if (!Drawn(b, x, y)) continue;
    if (first < 0) first = y;
    last = y;
  }
  return {first, last};
}

}  // namespace

TEST(YWaveformRendererTest, ABitmapOfNoPixelsThrowsAndAnEmptySampleDrawsNothing) {
  YSampleBuffer sample;
  FillSample(sample, 1, 10, [](int32_t, int32_t) { return 0.5; });
  YBitmap none;
  ExpectThrows([&] { RenderWaveform(sample, none, YWaveformLayout::Horizontal, 0, 9, -1, 1, kBlue, kRed, 0); },
               "Bitmap is not initialized.", 0);
  YBitmap bitmap;
  Blank(bitmap, 20, 10);
  YSampleBuffer empty;
  RenderWaveform(empty, bitmap, YWaveformLayout::Horizontal, 0, 9, -1, 1, kBlue, kRed, 0);
  // Equal top and bottom leave no value axis.
  RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 0, 9, 0.5, 0.5, kBlue, kRed, 0);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(bitmap.Pixel(x, y), 0u);
  }
}

TEST(YWaveformRendererTest, FewSamplesAreJoinedByLinesFromTheMiddleOfTheLeftEdge) {
  // Samples 0 .. 10 alternate +-0.5: rows 12 and 37 of 50, at x = 0, 10, ..., 100.
  YSampleBuffer sample;
  FillSample(sample, 1, 11, [](int32_t, int32_t i) { return i % 2 == 0 ? 0.5 : -0.5; });
  YBitmap bitmap;
  Blank(bitmap, 100, 50);
  RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 0, 10, -1.0, 1.0, kBlue, kRed, 0);
  // The pen's first line runs from (0, 25) up to (0, 12).
  for (int32_t y = 12; y <= 25; ++y) EXPECT_TRUE(Drawn(bitmap, 0, y)) << y;
  EXPECT_FALSE(Drawn(bitmap, 0, 26));
  for (int32_t k = 0; k < 10; ++k) {
    const int32_t row = k % 2 == 0 ? 12 : 37;
    EXPECT_EQ(bitmap.Pixel(10 * k, row), kBlue | 0xFF000000u) << "vertex " << k;
  }
  // The last segment heads for (100, 12) and is cut at the edge: column 99 is drawn near row 15.
  const auto [top, bottom] = DrawnRows(bitmap, 99);
  EXPECT_GE(top, 12);
  EXPECT_LE(bottom, 16);
  // Between the vertices the line passes the middle row.
  EXPECT_TRUE(Drawn(bitmap, 5, 24) || Drawn(bitmap, 5, 25));
  EXPECT_FALSE(Drawn(bitmap, 50, 5));
}

TEST(YWaveformRendererTest, OneSampleIsALineAcrossTheWidth) {
  YSampleBuffer sample;
  FillSample(sample, 1, 40, [](int32_t, int32_t i) { return i == 7 ? 0.5 : 0.0; });
  YBitmap bitmap;
  Blank(bitmap, 30, 20);
  RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 7, 7, -1.0, 1.0, kBlue, kRed, 0);
  for (int32_t x = 0; x < 30; ++x) {
    EXPECT_EQ(DrawnRows(bitmap, x), std::make_pair(5, 5)) << x;
  }
}

TEST(YWaveformRendererTest, DenseSamplesFillJoinedColumnsPerChannel) {
  // 1000 samples in 100 columns; channel 0 holds 0.5, channel 1 holds -0.5.
  YSampleBuffer sample;
  FillSample(sample, 2, 1000, [](int32_t c, int32_t) { return c == 0 ? 0.5 : -0.5; });
  YBitmap bitmap;
  Blank(bitmap, 100, 50);
  RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 0, 999, -1.0, 1.0, kBlue, kRed, 0);
  // The first column of each channel is joined to the zero before it.
  for (int32_t y = 12; y <= 37; ++y) EXPECT_TRUE(Drawn(bitmap, 0, y)) << y;
  EXPECT_EQ(bitmap.Pixel(0, 12), kBlue);
  EXPECT_EQ(bitmap.Pixel(0, 37), kRed);
  // Later columns hold their single row: 12 in blue, 37 in red.
  for (int32_t x = 1; x < 100; ++x) {
    for (int32_t y = 0; y < 50; ++y) {
      const uint32_t expected = y == 12 ? kBlue : y == 37 ? kRed : 0u;
      ASSERT_EQ(bitmap.Pixel(x, y), expected) << x << ", " << y;
    }
  }
}

TEST(YWaveformRendererTest, ACrossingSpanInAMagnitudeModeFillsToTheBottom) {
  struct Case {
    int32_t mode;
    double bottom, top;
    int32_t firstRow, lastRow;
  };
  const Case cases[] = {
      {1, 0.0, 1.0, 20, 39},    // |v|: from the row of 0.5 down
      {2, 0.0, 1.0, 30, 39},    // v * v: 0.25
      {0, -1.0, 1.0, 13, 30},   // plain values: 0.3 (a float just above, row 13.99...) down to -0.5
  };
  for (const Case& c : cases) {
    YSampleBuffer sample;
    FillSample(sample, 1, 2, [](int32_t, int32_t i) { return i == 0 ? -0.5 : 0.3; });
    YBitmap bitmap;
    Blank(bitmap, 1, 40);
    RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 0, 1, c.bottom, c.top, kBlue, kRed, c.mode);
    EXPECT_EQ(DrawnRows(bitmap, 0), std::make_pair(c.firstRow, c.lastRow)) << "mode " << c.mode;
  }
}

TEST(YWaveformRendererTest, TheBlendRule) {
  struct Case {
    uint32_t pixel, color, expected;
  };
  const Case cases[] = {
      {0x00000000u, 0x80204060u, 0xF0204060u},  // fresh: the colour, alpha (128*255+255)/256 = 128 raised to 240
      {0x00FFFFFFu, 0xFF204060u, 0xFF204060u},  // alpha 0 counts as fresh whatever its colour
      {0xFF000000u, 0xFF204060u, 0xFF102030u},  // a = 255: halfway
      {0x80102030u, 0x00FFFFFFu, 0xF0102030u},  // a = 0: colour kept, alpha raised
      {0xF5FF0000u, 0x80000000u, 0xF5BE0000u},  // a = 128: ((0 + 255) / 2 * 128 + 255 * 127) / 256 = 190
      {0xFA000000u, 0xFFFFFFFFu, 0xFA7F7F7Fu},  // alpha above 240 stays
  };
  for (const Case& c : cases) {
    uint32_t p = c.pixel;
    BlendWaveformPixel(p, c.color, 240);
    EXPECT_EQ(p, c.expected) << std::hex << c.pixel << " + " << c.color;
  }
}

TEST(YWaveformRendererTest, TheScaleModes) {
  struct Case {
    int32_t mode;
    double v, expected;
  };
  const Case cases[] = {
      {0, -0.5, -0.5},  {7, -0.5, -0.5},  {-1, 0.25, 0.25}, {1, -0.5, 0.5},    {2, -0.5, 0.25},
      {3, 1.0, 1.0},    {3, -0.1, 0.75},  {3, 1e-4, 0.0},   {3, 0.5e-4, 0.0},  {3, 0.0, 0.0},
      {4, -1.0, 1.0},   {4, 0.001, 0.5},  {4, 1.1e-6, 1.0 - 119.17 / 120.0},   {4, 0.9e-6, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(WaveformScale(c.mode, c.v), c.expected, 1e-3) << "mode " << c.mode << " v " << c.v;
  }
  // The thresholds are single-precision values: just below 1e-4 still counts.
  EXPECT_GT(WaveformScale(3, 0.99999999e-4), -0.001);
  EXPECT_EQ(WaveformScale(3, 0.9999e-4), 0.0);
}

TEST(YWaveformRendererTest, TheVerticalLayoutIsTheHorizontalOneTurnedLeft) {
  YSampleBuffer sample;
  FillSample(sample, 2, 1500, [](int32_t c, int32_t i) { return std::sin(0.01 * i + c) * (c == 0 ? 0.9 : 0.4); });
  for (int32_t last : {1499, 40}) {  // columns and lines
    YBitmap horizontal, vertical;
    Blank(horizontal, 120, 60);
    Blank(vertical, 60, 120);
    RenderWaveform(sample, horizontal, YWaveformLayout::Horizontal, 0, last, -1.0, 1.0, kBlue, 0x80FF0000u, 1);
    RenderWaveform(sample, vertical, YWaveformLayout::Vertical, 0, last, -1.0, 1.0, kBlue, 0x80FF0000u, 1);
    for (int32_t y = 0; y < 120; ++y) {
      for (int32_t x = 0; x < 60; ++x) {
        ASSERT_EQ(vertical.Pixel(x, y), horizontal.Pixel(119 - y, x)) << "last " << last << " at " << x << ", " << y;
      }
    }
  }
}

TEST(YWaveformRendererTest, NothingIsDrawnOutsideTheClipRectangle) {
  YSampleBuffer sample;
  FillSample(sample, 1, 2000, [](int32_t, int32_t i) { return std::sin(0.05 * i); });
  for (int32_t last : {1999, 20}) {
    YBitmap bitmap;
    Blank(bitmap, 80, 40);
    bitmap.SetClipRect(YRect{10, 5, 59, 30});
    RenderWaveform(sample, bitmap, YWaveformLayout::Horizontal, 0, last, -1.0, 1.0, kBlue, kRed, 0);
    int32_t inside = 0;
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < 80; ++x) {
        const bool clipped = x >= 10 && x <= 59 && y >= 5 && y <= 30;
        if (!clipped) {
          ASSERT_FALSE(Drawn(bitmap, x, y)) << x << ", " << y;
        }
        inside += Drawn(bitmap, x, y) ? 1 : 0;
      }
    }
    EXPECT_GT(inside, 0);
  }
}
