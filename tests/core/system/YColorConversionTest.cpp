// Colour texts: the RRGGBBAA form written into settings and style files and every form read back.
#include "core/system/YColorConversion.h"

#include <gtest/gtest.h>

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
