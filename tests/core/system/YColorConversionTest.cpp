// Colour texts: the RRGGBBAA form written into settings and style files and every form read back;
// the byte HSV model and the colorize step of the style images.
#include "core/system/YColorConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ios>

#include "core/text/YString.h"

namespace {

struct FormatCase {
  uint32_t color;  // 0xAARRGGBB
  const char* text;
};

struct ParseCase {
  const char* text;
  uint32_t color;
};

struct HSVColor {
  int h, s, v;
};

HSVColor ToHSV(uint32_t color) {
  uint8_t h = 0, s = 0, v = 0;
  ConvertRGBToHSV(color, h, s, v);
  return {h, s, v};
}

TEST(YColorConversionTest, ConvertHSVToRGBFloatRoundsTheSectorValuesAndKeepsAlpha) {
  struct Case {
    float hue, saturation, value;
    uint32_t expected;
  } cases[] = {
      {0.0f, 1.0f, 1.0f, 0x80FF0000},    // red
      {1.0f / 6.0f, 1.0f, 1.0f, 0x80FFFF00},  // yellow, whichever side of the sector edge
      {0.999f, 1.0f, 1.0f, 0x80FF0002},  // Q = (1 - 0.994) * 255 = 1.53, rounded
      {0.5f, 0.5f, 0.5f, 0x80408080},    // sector 3, f 0: P = 63.75 -> 64, Q = V = 127.5 -> 128
      {0.3f, std::nanf(""), 0.5f, 0x807F7F7F},  // grey, truncated
      {0.3f, 0.0f, 1.0f, 0x80FFFFFF},
  };
  for (const Case& c : cases) {
    uint32_t color = 0x80123456;
    ConvertHSVToRGBFloat(color, c.hue, c.saturation, c.value);
    EXPECT_EQ(color, c.expected) << c.hue << " " << c.saturation << " " << c.value;
  }
}

}  // namespace

TEST(YColorConversionTest, FormatWritesRedGreenBlueAlphaAsUpperCaseDigits) {
  const FormatCase cases[] = {
      {0xFFFF8000, "FF8000FF"},  // opaque orange
      {0x80FF0000, "FF000080"},  // half-transparent red
      {0x00000000, "00000000"},
      {0x0A0B0C0D, "0B0C0D0A"},  // every byte keeps its leading zero
      {0xFFFFFFFF, "FFFFFFFF"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatColorHex(c.color).ToUTF8(), c.text) << std::hex << c.color;
}

TEST(YColorConversionTest, ParseReadsEightCharactersAsRGBAAndAnyOtherLengthAsOpaqueRGB) {
  const ParseCase cases[] = {
      {"FF8000FF", 0xFFFF8000},
      {"FF000080", 0x80FF0000},
      {"00ff0080", 0x8000FF00},  // lower-case digits
      {"00FF00", 0xFF00FF00},    // six digits: opaque
      {"8000", 0xFF008000},      // short: the low bytes are blue and green
      {"", 0xFF000000},
      {"xyz", 0xFF000000},       // no digits at all: opaque black
      {"#00FF00", 0xFF000000},   // seven characters, none read before the '#'
      {"FF00GG80", 0x000000FF},  // eight characters, digits up to the 'G': 0xFF00 read as RRGGBBAA
      {"12 34", 0xFF000012},     // reading stops at the blank
      {"1234567890ABCDEF1", 0xFFBCDEF1},  // overlong: the digits wrap, the low bytes count
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ParseColorHex(YString::FromUTF8(c.text)), c.color) << c.text;
  }
}

TEST(YColorConversionTest, EveryColourSurvivesItsText) {
  for (uint32_t color : {0xFFFF8000u, 0x00000000u, 0x12345678u, 0xFEDCBA98u, 0x01808080u}) {
    EXPECT_EQ(ParseColorHex(FormatColorHex(color)), color) << std::hex << color;
  }
}

TEST(YColorConversionTest, ConvertRGBToHSV) {
  struct Case {
    uint32_t color;
    HSVColor expected;
  };
  const Case cases[] = {
      {0xFFFF0000u, {0, 255, 255}},    // pure red
      {0x000A00FFu, {171, 255, 255}},  // blue with some red: 170 + 10 x 255 / 1530
      {0xFFFF0064u, {240, 255, 255}},  // red over blue wraps: -16
      {0xFF00FF00u, {85, 255, 255}},
      {0xFF505050u, {0, 0, 0x50}},     // grey
      {0xFF000000u, {0, 0, 0}},
      {0x12804020u, {14, 191, 128}},   // (64 - 32) x 255 / 576; alpha not read
      {0xFFFFFF00u, {42, 255, 255}},   // a red and green tie goes to red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.color);
    const HSVColor got = ToHSV(c.color);
    EXPECT_EQ(got.h, c.expected.h);
    EXPECT_EQ(got.s, c.expected.s);
    EXPECT_EQ(got.v, c.expected.v);
  }
}

TEST(YColorConversionTest, ColorizePixelBrightnessAlgorithms) {
  // Pixel: value 128, saturation 191. Colour: blue 80 (hue 170, saturation 255, value 80). With the
  // colour's saturation the result is blue of the new value (green 0 below value 85).
  struct Case {
    bool changeValue;
    int32_t algorithm;
    uint32_t expected;
  };
  const Case cases[] = {
      {false, kColorizeFullBrightness, 0xFF000180u},           // value kept (q of sector 3 is 1)
      {true, kColorizeFullBrightness, 0xFF000051u},            // (161 x 129) >> 8
      {true, kColorizeLinearBrightness, 0xFF000050u},          // 128 + 80 - 128
      {true, kColorizeBrightnessOnlySaturated, 0xFF00004Bu},   // 128 + 191^2 x -48 / 32768
      {true, 7, 0xFF000180u},                                  // an unknown rule keeps the value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.changeValue << " " << c.algorithm);
    uint32_t pixel = 0xFF804020u;
    uint32_t colour = 0xFF000050u;
    ColorizePixel(pixel, colour, true, c.changeValue, c.algorithm);
    EXPECT_EQ(pixel, c.expected);
    EXPECT_EQ(colour, c.expected);  // the colour argument receives the recoloured pixel
  }
}

TEST(YColorConversionTest, ColorizePixelMixesByTheColoursAlpha) {
  uint32_t pixel = 0x80804020u;
  uint32_t transparent = 0x000000FFu;
  ColorizePixel(pixel, transparent, true, false, 0);
  EXPECT_EQ(pixel, 0x80804020u);
  EXPECT_EQ(transparent, 0x00000180u);  // recoloured all the same, its alpha kept

  // Without the saturation switch the pixel's saturation scales the colour's: (192 x 255) >> 8 = 191.
  // The recoloured pixel is then (170, 191, 128) = (32, 33, 128), mixed half in: (p x 127 + n x 128) >> 8.
  uint32_t half = 0x800000FFu;
  pixel = 0x11804020u;
  ColorizePixel(pixel, half, false, false, 0);
  EXPECT_EQ(half, 0x80202180u);
  EXPECT_EQ(pixel, 0x114F304Fu);
}
