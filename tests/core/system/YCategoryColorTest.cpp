// Index colours (hue steps of 47 from 255 down, any index) and category colours (whole names first,
// folded and case-blind, then words anywhere, in table order).
#include "core/system/YColorConversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "core/text/YString.h"

namespace {

uint32_t OpaqueFromHSV(uint8_t hue, uint8_t saturation, uint8_t value) {
  uint32_t color = 0xFF000000u;
  ConvertHSVToRGB(color, hue, saturation, value);
  return color;
}

TEST(YColorConversionTest, IndexColorStepsTheHueFromTheTop) {
  // hue 255: sector 5, f 250, p = 127 * 129 >> 8 = 63, q = (255 - 125) * 129 >> 8 = 65.
  static_assert(IndexColor(0) == 0xFF803F41u, "usable at compile time");
  // hue 47 ^ 255 = 208: sector 4, f 224, t = (255 - 15) * 129 >> 8 = 120.
  EXPECT_EQ(IndexColor(1), 0xFF783F80u);
  struct Case {
    int32_t index;
    uint8_t hue;
  };
  const Case cases[] = {
      {0, 255}, {1, 208}, {-3, 255}, {INT32_MIN, 255}, {2, 161}, {6, 0xFF ^ (282 & 0xFF)},
      // 2147483647 * 47 needs 37 bits; only its low byte (0xD1) counts.
      {INT32_MAX, 0xD1 ^ 0xFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexColor(c.index), OpaqueFromHSV(c.hue, 128, 128)) << c.index;
    EXPECT_EQ(IndexColor(c.index) >> 24, 0xFFu) << c.index;
  }
  EXPECT_EQ(IndexColor(1, 255, 255), OpaqueFromHSV(208, 255, 255));
}

TEST(YColorConversionTest, GetCategoryColorNamesThenWords) {
  struct Case {
    const char* text;
    uint32_t color;
  };
  const Case cases[] = {
      {"Dynamics", 0xFF7F5D00u}, {"dynamics", 0xFF7F5D00u}, {"DYNAMICS", 0xFF7F5D00u},
      {"Distortion", 0xFF7F0000u}, {"Modulation", 0xFF00497Fu}, {"Stereo", 0xFF007F7Du},
      {"Spectral", 0xFF7F0032u}, {"Special", 0xFF7F0000u}, {"Synthesis", 0xFF7F2A6Eu},
      {"Instrument", 0xFF7F2A6Eu}, {"Studio", 0xFF00497Fu}, {"Guitar", 0xFF7F0000u},
      // A whole name only: "Stereo width" is no category name, and holds no word either.
      {"Stereo width", 0xFF4F6C7Fu},
      // Words anywhere, ASCII case ignored, the first of the table found wins.
      {"Delay FX", 0xFF727F00u}, {"Big reverb", 0xFF727F00u}, {"Parametric eq", 0xFF007F1Bu},
      {"Tone generator", 0xFF7F2A6Eu}, {"Filters", 0xFF007F1Bu}, {"Tape saturation", 0xFF7F0000u},
      {"Limiter", 0xFF7F0000u}, {"Timeline", 0xFF7F2A6Eu}, {"Pitch shift", 0xFF7F0032u},
      {"Other fx", 0xFF7F0000u}, {"Reverb EQ", 0xFF727F00u}, {"EQ delay", 0xFF727F00u},
      {"xyz", 0xFF4F6C7Fu}, {"", 0xFF4F6C7Fu}, {"FF0000", 0xFF4F6C7Fu},
  };
  for (const Case& c : cases) EXPECT_EQ(GetCategoryColor(YString::FromUTF8(c.text)), c.color) << c.text;
}

TEST(YColorConversionTest, GetCategoryColorFoldsAccentsInNames) {
  EXPECT_EQ(GetCategoryColor(YString::FromUTF8("Dynamiçs")), 0xFF7F5D00u);
  EXPECT_EQ(GetCategoryColor(YString::FromUTF8("STÉREO")), 0xFF007F7Du);
}

// What a category name that matches nothing falls back to: its text read as a hex colour.
TEST(YColorConversionTest, ParseColorHexReadsTheFallbackOfUnmatchedNames) {
  EXPECT_EQ(ParseColorHex(YString("00FF00")), 0xFF00FF00u);
  EXPECT_EQ(ParseColorHex(YString("00ff0080")), 0x8000FF00u);
  EXPECT_EQ(ParseColorHex(YString("#00FF00")), 0xFF000000u);  // 7 characters, no leading digit
}

}  // namespace
