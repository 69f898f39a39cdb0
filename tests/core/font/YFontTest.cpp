/*
 * Selects Roboto into fonts and checks what comes out at each stage: the face, its cached glyphs,
 * the measured widths, and the text painted into coverage masks. Select looks the font up in the
 * test's own folders and shares faces through the engine's list, while SelectFromStream opens a
 * face that stays out of that list. Painted text is compared with stored pictures within a
 * tolerance, or with other paintings byte for byte. The size refusal hooks keep their state in
 * globals, which a test sets before it selects.
 */
#include "core/font/YFont.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/font/YFontEngine.h"
#include "core/font/YFontTestSupport.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "support/YImageTestSupport.h"

namespace {

YFontDescription Roboto(double height, bool bold = false, bool italic = false) {
  return YFontDescription{YString("Roboto"), bold, italic, true, height, 0.0};
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The hooks are installed as plain function pointers and cannot capture, so their state is global.
// SetUp resets the count, and the test that uses gRefusedHeight sets it.
int32_t gSizeAttempts = 0;
double gRefusedHeight = 0.0;
bool RefuseOnce(double height, double) {
  ++gSizeAttempts;
  // True refuses the size. The exact comparison lets the next, smaller attempt through.
  return height == gRefusedHeight;
}
bool RefuseAll(double, double) {
  ++gSizeAttempts;
  return true;
}

// Regular and Bold in the global font folder; Italic and the others are imitated.
class YFontTest : public core_test::YFontFolderTest {
 protected:
  void SetUp() override {
    YFontFolderTest::SetUp();
    CopyRoboto("Regular", "common/Fonts/Roboto-Regular.ttf");
    CopyRoboto("Bold", "common/Fonts/Roboto-Bold.ttf");
    gSizeAttempts = 0;
  }
  static int32_t FaceCount() { return YFontEngineFaces().Count(); }
};

TEST_F(YFontTest, RobotoAt12HasItsMetrics) {
  YFont font;
  font.Select(Roboto(12.0));
  ASSERT_NE(font.GetFace(), nullptr);
  EXPECT_EQ(font.GetFace()->ascent, 12);
  EXPECT_EQ(font.GetFace()->descent, 3);
  EXPECT_EQ(font.GetFace()->lineHeight, 15);
  EXPECT_EQ(font.GetFace()->face.ToUTF8(), "Roboto");
}

TEST_F(YFontTest, FontsOfOneDescriptionShareOneFace) {
  // Held by pointer so that the test can destroy this font while the other still uses the face.
  auto first = std::make_unique<YFont>();
  YFont second;
  first->Select(Roboto(12.0));
  second.Select(Roboto(12.0));
  EXPECT_EQ(first->GetFace(), second.GetFace());
  EXPECT_EQ(first->GetFace()->references.load(), 2);
  EXPECT_EQ(FaceCount(), 1);
  first.reset();  // clears
  EXPECT_EQ(FaceCount(), 1);
  EXPECT_EQ(second.GetFace()->references.load(), 1);
  second.Clear();
  EXPECT_EQ(second.GetFace(), nullptr);
  EXPECT_EQ(FaceCount(), 0);
}

TEST_F(YFontTest, ImitatedStylesWidenAndReportThemselves) {
  YFont regular;
  YFont both;
  regular.Select(Roboto(24.0));
  both.Select(Roboto(24.0, true, true));  // no bold italic file: the regular one, transformed
  ASSERT_NE(both.GetFace(), regular.GetFace());
  EXPECT_TRUE(both.GetFace()->bold);
  EXPECT_TRUE(both.GetFace()->italic);
  // The same path shows that the style was imitated from the regular file, even though a real bold
  // file is installed. The face still reports the style that was asked for.
  EXPECT_EQ(both.GetFace()->path, regular.GetFace()->path);
  EXPECT_GT(both.GetTextWidth(YString("m")), regular.GetTextWidth(YString("m")));
}

TEST_F(YFontTest, ReselectsOnlyBeyondTheHeightTolerance) {
  YFont font;
  font.Select(Roboto(12.0));
  // The tolerance lies between 5e-11 and 1e-9. The recorded height tells whether a new selection
  // took place, since it changes only with one.
  font.Select(Roboto(12.0 + 5e-11));
  EXPECT_EQ(font.GetDescription().height, 12.0);  // nothing recorded: not reselected
  font.Select(Roboto(12.0 + 1e-9));
  EXPECT_EQ(font.GetDescription().height, 12.0 + 1e-9);
}

TEST_F(YFontTest, ARefusedHeightShrinksAndIsNotSharedUnderTheAskedOne) {
  gRefusedHeight = 10.0;
  SetFontSizeRefusalHook(&RefuseOnce);
  YFont shrunk;
  shrunk.Select(Roboto(10.0));
  EXPECT_EQ(gSizeAttempts, 2);
  // The second attempt asks for 10 times the single-precision 0.9, which is 0.8999999761581421, so
  // the height is not exactly 9. Computing the factor in double precision would change this value.
  EXPECT_EQ(shrunk.GetFace()->Height(), 8.999999761581421);
  SetFontSizeRefusalHook(nullptr);
  YFont asked;
  asked.Select(Roboto(10.0));
  // shrunk is still alive, so its face could be found. It must not be, because it is kept under
  // the height it really has and not under the 10.0 that was asked for.
  EXPECT_NE(asked.GetFace(), shrunk.GetFace());
  EXPECT_EQ(asked.GetFace()->Height(), 10.0);
}

TEST_F(YFontTest, RefusedSizesThrowAndLeaveNoFace) {
  // The fixture's TearDown removes the hook, also when an assertion ends the test early.
  SetFontSizeRefusalHook(&RefuseAll);
  struct Case {
    double height;
    int32_t attempts;
  };
  // 12 * 0.9^k stays above 1.0 for k up to 23; a pixel size gets one attempt.
  for (const Case c : {Case{12.0, 24}, Case{-12.0, 1}}) {
    // Reset for each case, or the second would count on from 24. For 12.0 the last height tried is
    // 12 * 0.9^23, about 1.06; the next would be about 0.96 and is not tried.
    gSizeAttempts = 0;
    YFont font;
    try {
      font.Select(Roboto(c.height));
      ADD_FAILURE() << "accepted " << c.height;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "Unable to accept required font size.");
    }
    EXPECT_EQ(gSizeAttempts, c.attempts) << c.height;
    EXPECT_EQ(font.GetFace(), nullptr);
    EXPECT_EQ(FaceCount(), 0);
  }
}

TEST_F(YFontTest, SelectFromStreamOfBadBytesKeepsAnEmptyFace) {
  YFont unselected;
  EXPECT_EQ(unselected.GetTextWidth(YString("abc")), 0);
  struct Case {
    std::string bytes;
    const char* message;
  };
  // FreeType names a long run of junk unknown, and a text too short for any header unreadable.
  const Case cases[] = {{std::string(4096, 'x'), "Invalid file contents. Unknown font file format."},
                        {std::string("not a font"), "Invalid file contents. Invalid font file format."}};
  for (const Case& c : cases) {
    const std::string& bytes = c.bytes;
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing left the position at the end; the font has to be read from the start.
    stream.Seek(0, 0);
    YFont font;
    try {
      font.SelectFromStream(stream, false, false, 12.0, 0.0);
      ADD_FAILURE() << "opened";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetCode(), kErrorInvalidData);
      EXPECT_EQ(e.GetMessage().ToUTF8(), c.message);
    }
    // Unlike a refused size, unreadable bytes leave the font with a face, but one without a
    // FreeType face behind it. Measuring with it has to give 0 and not fail.
    ASSERT_NE(font.GetFace(), nullptr);
    EXPECT_FALSE(font.GetFace()->HasFreeTypeFace());
    EXPECT_EQ(font.GetTextWidth(YString("abc")), 0);
    EXPECT_EQ(font.GetFace()->lineHeight, 0);
  }
}

TEST_F(YFontTest, SelectFromStreamOpensAPrivateFace) {
  const std::string bytes = FileBytes(core_test::RobotoFile("Regular"));
  YMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, 0);
  YFont font;
  font.SelectFromStream(stream, true, false, 12.0, 0.0);
  EXPECT_FALSE(font.GetFace()->shared);
  EXPECT_TRUE(font.GetFace()->bold);
  EXPECT_TRUE(font.GetFace()->path.IsEmpty());
  EXPECT_EQ(font.GetFace()->ascent, 12);
  EXPECT_EQ(FaceCount(), 0);
}

TEST_F(YFontTest, GlyphsAreCachedOnce) {
  YFont font;
  font.Select(Roboto(12.0));
  YFontFace& face = *font.GetFace();
  const YGlyph* m = face.GetGlyph(u'm');
  EXPECT_EQ(face.GetGlyph(u'm'), m);
  ASSERT_NE(m->mask, nullptr);
  EXPECT_GT(m->advance, 0);

  const YGlyph* high = face.GetGlyph(u'\u0100');
  // U+0100 cut to its low eight bits is 0, so a lookup that lost the high byte would return the
  // entry of code 0.
  EXPECT_NE(high, face.GetGlyph(0));
  EXPECT_EQ(face.GetGlyph(u'\u0100'), high);
  EXPECT_NE(high->mask, nullptr);

  const YGlyph* space = face.GetGlyph(u' ');
  EXPECT_GT(space->advance, 0);
  EXPECT_EQ(space->mask, nullptr);

  const YGlyph* missing = face.GetGlyph(u'\u4E00');  // no CJK in Roboto
  // A code that the font lacks gets an entry as well, marked loaded with index 0 and no advance,
  // and the second lookup returns that same entry.
  EXPECT_TRUE(missing->loaded);
  EXPECT_EQ(missing->index, 0u);
  EXPECT_EQ(missing->advance, 0);
  EXPECT_EQ(missing->mask, nullptr);
  EXPECT_EQ(face.GetGlyph(u'\u4E00'), missing);

  // An 8-bit text's byte 0xE9 is U+00E9.
  const YString narrow("\xE9");
  ASSERT_TRUE(narrow.Is8Bit());
  // Advances count in 64ths of a pixel. A byte widened with its sign would look up U+FFE9 here and
  // not U+00E9.
  EXPECT_EQ(font.GetTextWidth(narrow), face.GetGlyph(u'\u00E9')->advance / 64);
  EXPECT_GT(font.GetTextWidth(narrow), 0);
}

TEST_F(YFontTest, GlyphMapKeepsManyCodesApart) {
  YFont font;
  font.Select(Roboto(12.0));
  YFontFace& face = *font.GetFace();
  // Codes sharing one bucket (equal low five bits), inserted out of order.
  std::vector<const YGlyph*> glyphs;
  // Runs from 0x07E0 down to 0x0400 in steps of 32, which gives 32 codes with low five bits of
  // zero.
  for (char16_t code = 0x0400 + 31 * 32; code >= 0x0400; code -= 32) glyphs.push_back(face.GetGlyph(code));
  int32_t i = 0;
  // The pointers from the first pass must still hold, so an entry may not move when others are
  // added to its bucket.
  for (char16_t code = 0x0400 + 31 * 32; code >= 0x0400; code -= 32) EXPECT_EQ(face.GetGlyph(code), glyphs[i++]);
}

TEST_F(YFontTest, MeasuresByWholePixelAdvances) {
  YFont font;
  font.Select(Roboto(12.0));
  font.letterSpacing = 37;
  YFontFace& face = *font.GetFace();
  const YString text = YString::FromUTF8("Wave é\u0100");
  int32_t sum = 0;
  // Letter spacing is in 64ths too, and each character is cut to whole pixels before adding. With
  // an advance of 520, (520 + 37) / 64 gives 8, so two such characters take 16 pixels; dividing
  // their sum of 1114 would give 17.
  for (int32_t i = 0; i < text.Length(); ++i) sum += (face.GetGlyph(text.At(i))->advance + 37) / 64;
  EXPECT_EQ(font.GetTextWidth(text), sum);
  font.letterSpacing = 0;

  // Starts at -1 so that the check sees the empty text write a 0.
  int32_t width = -1;
  EXPECT_EQ(font.GetTextWidth(YString()), 0);
  EXPECT_EQ(font.FitLine(YString(), 100, width), 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(font.FitCharacters(YString(), 100, width), 0);
  EXPECT_EQ(width, 0);

  const auto w = [&](const char* s) { return font.GetTextWidth(YString::FromUTF8(s)); };
  struct Case {
    const char* text;
    int32_t maxWidth;
    int32_t count;
    int32_t width;
  };
  // The count includes the character the line breaks at, the width does not. "ab cd" has room for
  // "ab c" but breaks after the space: 3 characters, as wide as "ab". "abcdef" has no space and is
  // cut where the room ends. The newline in "ab\ncd" is counted as the space is. When not even the
  // first character fits, the count is 0, so a caller that loops over lines has to handle a step
  // of nothing.
  const Case cases[] = {
      {"ab cd", w("ab c"), 3, w("ab")},
      {"abcdef", w("abc"), 3, w("abc")},
      {"ab\ncd", 1000, 3, w("ab")},
      {"Wab", w("W") - 1, 0, 0},
      {"abc", 1000, 3, w("abc")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font.FitLine(YString::FromUTF8(c.text), c.maxWidth, width), c.count) << c.text;
    EXPECT_EQ(width, c.width) << c.text;
  }
  EXPECT_EQ(font.FitCharacters(YString::FromUTF8("abcdef"), w("abc"), width), 3);
  EXPECT_EQ(width, w("abc"));
  // FitCharacters stops before the newline and does not count it, where FitLine gives 3 for the
  // same text.
  EXPECT_EQ(font.FitCharacters(YString::FromUTF8("ab\ncd"), 1000, width), 2);
  EXPECT_EQ(width, w("ab"));
}

TEST_F(YFontTest, UpperCaseMeasuresLettersAsCapitals) {
  YFont font;
  font.Select(Roboto(12.0));
  const int32_t accented = font.GetTextWidth(YString::FromUTF8("é"));
  const int32_t capitals = font.GetTextWidth(YString("ABC"));
  font.upperCase = true;
  EXPECT_EQ(font.GetTextWidth(YString("abc")), capitals);
  // The é measures the same with upperCase on, while "abc" above takes the width of "ABC".
  EXPECT_EQ(font.GetTextWidth(YString::FromUTF8("é")), accented);
}

// ---- text in masks ----

// Roboto Regular at 12 from the file's bytes, with imitated styles.
void SelectRegular(YFont& font, bool bold, bool italic) {
  // Going through the stream leaves nothing to look up, so bold cannot pick the real bold file
  // that SetUp installs.
  const std::string bytes = FileBytes(core_test::RobotoFile("Regular"));
  YMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, 0);
  font.SelectFromStream(stream, bold, italic, 12.0, 0.0);
}

// A cleared mask of the text's size with the text painted at full weight.
void PaintMeasured(const YFont& font, const YString& text, YAlphaMask& mask) {
  const YSize size = font.MeasureText(text);
  mask.Create(size);
  mask.Fill(0);
  // The rectangle's right and bottom edges are inclusive, hence the - 1. The mask is cleared first
  // because painting adds to what is there.
  font.PaintText(mask, YRect{0, 0, size.width - 1, size.height - 1}, text, 0, 255);
}

YBitmap GreyBitmap(int32_t width, int32_t height, const uint8_t* bytes) {
  YBitmap bitmap(YSize{width, height});
  // The multiplication copies the byte into all three colours: 0x80 becomes 0x808080, and with
  // full alpha 0xFF808080.
  for (int32_t i = 0; i < width * height; ++i) bitmap.Pixels()[i] = 0xFF000000u | bytes[i] * 0x010101u;
  return bitmap;
}

// Glyph pixels differ between FreeType versions: the mask size must match exactly, every coverage
// byte within 24 and at most 2% of them off by more than 8. CORVANE_UPDATE_GOLDENS=1 rewrites the file.
void ExpectGolden(const YAlphaMask& mask, const std::string& leaf) {
  const std::string path = std::string(CORVANE_GOLDEN_DIR) + "/" + leaf;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  const char* update = std::getenv("CORVANE_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    image.width = static_cast<png_uint_32>(mask.Width());
    image.height = static_cast<png_uint_32>(mask.Height());
    image.format = PNG_FORMAT_GRAY;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, mask.Mask(), 0, nullptr), 0) << path;
    return;
  }
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
  // The format is set after the header is read and before PNG_IMAGE_SIZE, which computes the
  // buffer from it. The finishing call then converts the file's pixels to one grey byte each.
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> expected(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr), 0) << path;
  // Both sizes must match before the loop, which indexes the expected bytes by the mask's count. A
  // failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(mask.Width(), static_cast<int32_t>(image.width)) << leaf;
  ASSERT_EQ(mask.Height(), static_cast<int32_t>(image.height)) << leaf;
  const int32_t count = mask.Width() * mask.Height();
  int32_t worst = 0;
  int32_t offByMoreThan8 = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t d = std::abs(int32_t{mask.Mask()[i]} - expected[static_cast<size_t>(i)]);
    worst = std::max(worst, d);
    offByMoreThan8 += d > 8 ? 1 : 0;
  }
  // Multiplying by 50 tests the 2% without fractions: of 1000 bytes, 20 may be off by more than 8,
  // and 21 fail.
  if (worst > 24 || offByMoreThan8 * 50 > count) {
    ADD_FAILURE() << leaf << ": largest difference " << worst << ", " << offByMoreThan8 << " of " << count
                  << " bytes off by more than 8";
    // Writes actual, expected and difference pictures.
    ExpectSameImage(GreyBitmap(mask.Width(), mask.Height(), mask.Mask()),
                    GreyBitmap(mask.Width(), mask.Height(), expected.data()), 8);
  }
}

TEST_F(YFontTest, MeasureTextTakesEveryLine) {
  YFont font;
  SelectRegular(font, false, false);
  // An empty text has no height either, not that of one line.
  EXPECT_EQ(font.MeasureText(YString("")), (YSize{0, 0}));
  EXPECT_EQ(font.MeasureText(YString("ab\nabcd")), (YSize{font.GetTextWidth(YString("abcd")), 15 + 15}));
  EXPECT_EQ(font.MeasureText(YString("Gain")), (YSize{font.GetTextWidth(YString("Gain")), 15}));
  YFont none;
  EXPECT_EQ(none.MeasureText(YString("ab")), (YSize{0, 0}));
}

TEST_F(YFontTest, PaintTextMatchesTheGoldens) {
  struct Style {
    const char* name;
    bool bold;
    bool italic;
  };
  for (const Style& style : {Style{"regular", false, false}, Style{"bold", true, false}, Style{"italic", false, true}}) {
    YFont font;
    SelectRegular(font, style.bold, style.italic);
    for (const auto& [text, leaf] : {std::pair<const char*, const char*>{"Hg", "Hg"}, {"fly \xC3\x84", "fly"}}) {
      YAlphaMask mask;
      PaintMeasured(font, YString::FromUTF8(text), mask);
      ExpectGolden(mask, std::string("YFont-") + leaf + "-" + style.name + ".png");
    }
  }
  YFont font;
  SelectRegular(font, false, false);
  YAlphaMask turned;
  font.RenderRotatedText(YString("Hg"), turned, YTextRotation::kClockwise);
  ExpectGolden(turned, "YFont-Hg-clockwise.png");
}

TEST_F(YFontTest, PaintTextAddsCoverage) {
  YFont font;
  SelectRegular(font, false, false);
  const YString text("H");
  YAlphaMask once;
  PaintMeasured(font, text, once);
  const int32_t count = once.Width() * once.Height();
  ASSERT_GT(count, 0);
  const YRect rect{0, 0, once.Width() - 1, once.Height() - 1};
  YAlphaMask twice;
  PaintMeasured(font, text, twice);
  font.PaintText(twice, rect, text, 0, 255);
  YAlphaMask half;
  half.Create(YSize{once.Width(), once.Height()});
  half.Fill(0);
  font.PaintText(half, rect, text, 0, 127);
  font.PaintText(half, rect, text, 0, 127);
  int32_t saturated = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t s = once.Mask()[i];
    ASSERT_EQ(twice.Mask()[i], std::min(255, 2 * s)) << i;
    // A weight of 127 scales by 128 / 256 and rounds down on each painting: coverage 255 gives
    // 127, and twice that is 254, so this sum cannot reach the limit. Rounding once at the end
    // would give 255.
    ASSERT_EQ(half.Mask()[i], 2 * ((s * 128) >> 8)) << i;
    saturated += s > 127 ? 1 : 0;
  }
  // Without a pixel above 127 the limit of 255 in the comparison for twice would never have been
  // put to use.
  EXPECT_GT(saturated, 0);
  // A font without a face paints nothing.
  YFont none;
  none.PaintText(half, rect, text, 0, 255);
  EXPECT_EQ(half.Mask()[0], 2 * ((once.Mask()[0] * 128) >> 8));
}

TEST_F(YFontTest, RenderRotatedTextTurnsTheFirstLine) {
  YFont font;
  SelectRegular(font, false, false);
  const YSize size = font.MeasureText(YString("Hg"));
  YAlphaMask ccw;
  YAlphaMask cw;
  font.RenderRotatedText(YString("Hg"), ccw, YTextRotation::kCounterclockwise);
  font.RenderRotatedText(YString("Hg"), cw, YTextRotation::kClockwise);
  for (const YAlphaMask* turned : {&ccw, &cw}) {
    ASSERT_EQ(turned->Width(), size.height);
    ASSERT_EQ(turned->Height(), size.width);
  }
  const auto at = [](const YAlphaMask& m, int32_t x, int32_t y) { return m.Mask()[y * m.Width() + x]; };
  for (int32_t y = 0; y < size.width; ++y) {
    for (int32_t x = 0; x < size.height; ++x) {
      // The two turns differ by half a turn, so both axes are mirrored: with a height of 15,
      // column 0 of row 0 in cw equals column 14 of the last row in ccw.
      ASSERT_EQ(at(cw, x, y), at(ccw, size.height - 1 - x, size.width - 1 - y)) << x << ", " << y;
    }
  }
  // Two lines are measured but only the first is painted, centred in their height: 7 empty columns,
  // the one-line picture, then 8 empty columns.
  YAlphaMask lines;
  font.RenderRotatedText(YString("Hg\nHg"), lines, YTextRotation::kCounterclockwise);
  ASSERT_EQ(lines.Width(), 30);
  ASSERT_EQ(lines.Height(), size.width);
  for (int32_t y = 0; y < size.width; ++y) {
    for (int32_t x = 0; x < 30; ++x) {
      const uint8_t expected = x >= 7 && x < 22 ? at(ccw, x - 7, y) : 0;
      ASSERT_EQ(at(lines, x, y), expected) << x << ", " << y;
    }
  }
  YFont none;
  // lines still holds the picture from above, so this shows that a font without a face empties the
  // mask and does not leave it as it was.
  none.RenderRotatedText(YString("Hg"), lines, YTextRotation::kClockwise);
  EXPECT_EQ(lines.Width(), 0);
  EXPECT_EQ(lines.Mask(), nullptr);
}

}  // namespace
