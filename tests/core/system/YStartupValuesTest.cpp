#include "core/system/YStartupValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/system/YColorConversion.h"

namespace {

TEST(YStartupValuesTest, FrequencyLimitsAreTheLogsOf20HzAnd20kHz) {
  EXPECT_EQ(kLowerFrequencyLimit, std::log10(20.0));
  EXPECT_EQ(kUpperFrequencyLimit, std::log10(20000.0));
  EXPECT_EQ(kLowerFrequencyLimit, 1.3010299956639813);
  EXPECT_EQ(kUpperFrequencyLimit, 4.301029995663981);
}

TEST(YStartupValuesTest, BandColoursAreTheFixedTable) {
  const uint32_t expected[kBandColorCount] = {0xFF3C0078, 0xFF000F3C, 0xFF007878, 0xFF003C0F, 0xFF3C7800,
                                               0xFF3C2D00, 0xFF780002, 0xFF3C002D, 0xFF3C0078, 0xFF000F3C};
  for (int32_t i = 0; i < kBandColorCount; ++i) EXPECT_EQ(kBandColors[i], expected[i]) << "band " << i;
  static_assert(kBandColors[0] == 0xFF3C0078u, "made at compile time");
}

uint32_t HSV(uint32_t color, uint8_t h, uint8_t s, uint8_t v) {
  ConvertHSVToRGB(color, h, s, v);
  return color;
}

TEST(YColorConversionTest, HSVToRGBCases) {
  struct Case {
    uint8_t h, s, v;
    uint32_t rgb;
  };
  const Case cases[] = {
      {0, 255, 255, 0xFF0000},    // red, sector 0 with f = 0
      {85, 255, 255, 0x01FF00},   // green: sector 1, f = 254, so red q = 1
      {170, 255, 255, 0x0003FF},  // blue: sector 3, f = 252, so green q = 3
      {43, 255, 255, 0xFDFF00},   // yellow: sector 1, f = 2, red q = (256 * 253) >> 8
      {128, 255, 120, 0x007878},  // sector 3 start: f = 0, q = v
      {255, 255, 120, 0x780002},  // sector 5 end: f = 250, blue q = (121 * 5) >> 8
      {17, 0, 200, 0xC8C8C8},     // no saturation: grey of the value, whatever the hue
      {200, 128, 0, 0x000000},    // no value: black
      {0, 128, 200, 0xC86363},    // half saturation: p = t = (201 * 127) >> 8 = 99
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HSV(0xFF000000u, c.h, c.s, c.v), 0xFF000000u | c.rgb)
        << "h " << int(c.h) << " s " << int(c.s) << " v " << int(c.v) << std::hex << " got " << HSV(0, c.h, c.s, c.v);
  }
}

TEST(YColorConversionTest, AlphaIsKeptAndValueIsTheBrightestChannel) {
  EXPECT_EQ(HSV(0x12345678u, 192, 255, 120), 0x123C0078u);
  EXPECT_EQ(HSV(0x00FFFFFFu, 0, 0, 0), 0x00000000u);
  // For every input the brightest channel is the value and the darkest is ((v + 1) * (255 - s)) >> 8.
  for (uint32_t h = 0; h < 256; h += 1) {
    for (uint32_t s = 0; s < 256; s += 5) {
      for (uint32_t v = 0; v < 256; v += 3) {
        const uint32_t c = HSV(0, uint8_t(h), uint8_t(s), uint8_t(v));
        const uint32_t r = c >> 16, g = (c >> 8) & 255, b = c & 255;
        ASSERT_EQ(std::max({r, g, b}), v) << h << " " << s << " " << v;
        ASSERT_EQ(std::min({r, g, b}), s == 0 ? v : ((v + 1) * (255 - s)) >> 8) << h << " " << s << " " << v;
      }
    }
  }
}

}  // namespace
