#include "core/font/YTextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/font/YFontTestSupport.h"
#include "core/font/YTextSource.h"
#include "core/streams/YMemoryStream.h"

namespace {

// Objects in the test texts: a private-use code stands for an object of a given size.
constexpr char16_t kSmallObject = u'\uE000';  // 30 x 40
constexpr char16_t kWideObject = u'\uE001';   // 500 x 10
// A character whose source gives no font at all.
constexpr char16_t kNoFont = u'\uE002';

YSize ObjectSize(char16_t code) { return code == kSmallObject ? YSize{30, 40} : YSize{500, 10}; }
bool IsObject(char16_t code) { return code == kSmallObject || code == kWideObject; }

// Characters in one font, mixed with objects.
class MixedSource final : public YTextSource {
 public:
  MixedSource(std::u16string text, const YFont* font) : text_(std::move(text)), font_(font) {}
  bool AtEnd() override { return position_ >= static_cast<int32_t>(text_.size()); }
  bool IsCharacter() override { return !IsObject(text_[position_]); }
  const YFont* NextChar(char16_t& code) override {
    code = text_[position_++];
    return code == kNoFont ? nullptr : font_;
  }
  void NextObject(int32_t& width, int32_t& height) override {
    const YSize size = ObjectSize(text_[position_++]);
    width = size.width;
    height = size.height;
  }
  void SetPosition(int32_t index) override { position_ = index; }

 private:
  std::u16string text_;
  const YFont* font_;
  int32_t position_ = 0;
};

// Roboto Regular at 12, read from the installed file.
class YTextLayoutTest : public core_test::YFontFolderTest {
 protected:
  void SetUp() override {
    YFontFolderTest::SetUp();
    std::ifstream in(core_test::RobotoFile("Regular"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.Seek(0, kSeekStart);
    font_.SelectFromStream(stream, false, false, 12.0, 0.0);
    face_ = font_.GetFace();
    ASSERT_TRUE(face_ != nullptr && face_->HasFreeTypeFace());
  }
  void TearDown() override {
    font_.Clear();
    YFontFolderTest::TearDown();
  }

  int32_t Advance(char16_t c) const {
    if (IsObject(c)) return ObjectSize(c).width;
    if (c == kNoFont) return 0;
    return face_->GetGlyph(c)->advance / 64;
  }
  int32_t Width(const std::u16string& text) const {
    int32_t w = 0;
    for (char16_t c : text) w += Advance(c);
    return w;
  }

  struct Line {
    std::u16string items;  // what is handed out, control characters dropped
    int32_t x;
    int32_t top;
    int32_t height = 15;
    int32_t extra = 0;  // justification pixels after every item
    int32_t gapShare = 0;
    int32_t objectCap = INT32_MAX;  // wrapping gives an object at most the rectangle's width
  };
  // Checks every handed-out item against the lines: cells by the advances, glyph masks by the
  // glyphs' own offsets under the line's ascent.
  void ExpectItems(YTextLayout layout, const std::vector<Line>& lines) const {
    YTextLayout::Item item;
    for (size_t l = 0; l < lines.size(); ++l) {
      const Line& line = lines[l];
      int32_t x = line.x;
      const int32_t ascent = line.height == 10 ? 9 : 12;
      for (char16_t c : line.items) {
        ASSERT_TRUE(layout.NextGlyph(item)) << "line " << l;
        int32_t advance = Advance(c);
        if (c == u' ' || c == u'\t') advance += line.gapShare;
        if (IsObject(c)) advance = std::min(advance, line.objectCap);
        EXPECT_EQ(item.cell, (YRect{x, line.top, x + advance - 1, line.top + line.height - 1}))
            << "line " << l << " item " << static_cast<int>(c);
        EXPECT_EQ(item.object, IsObject(c));
        if (!IsObject(c) && c != kNoFont) {
          const YGlyph* glyph = face_->GetGlyph(c);
          EXPECT_EQ(item.mask, glyph->mask);
          if (glyph->mask != nullptr) {
            EXPECT_EQ(item.maskX, x + glyph->left);
            EXPECT_EQ(item.maskY, line.top + ascent - glyph->top);
          }
        } else {
          EXPECT_EQ(item.mask, nullptr);
        }
        x += advance + line.extra;
      }
    }
    EXPECT_FALSE(layout.NextGlyph(item));
  }

  YFont font_;
  YFontFace* face_ = nullptr;
};

TEST_F(YTextLayoutTest, WrapsAndAlignsByTheRules) {
  struct Case {
    const char* name;
    std::u16string text;
    YRect rect;
    uint32_t flags;
    int32_t lineCount;
    int32_t totalHeight;
    int32_t widest;
    std::vector<Line> lines;
  };
  const int32_t wab = Width(u"ab");
  const int32_t wabc = Width(u"abc");
  ASSERT_LE(Width(u"def"), wabc);
  const int32_t waaa = Width(u"aaa");
  const int32_t wbbb = Width(u"bbb");
  const int32_t wtab = face_->GetGlyph(9)->advance / 64;
  const std::vector<Case> cases = {
      {"empty", u"", {0, 0, 99, 99}, 0, 0, 0, 0, {}},
      {"trailing line feed", u"ab\n", {0, 0, 99, 99}, 0, 1, 15, wab, {{u"ab", 0, 0}}},
      {"empty line", u"a\n\nb", {0, 0, 99, 99}, 0, 3, 45, Width(u"b") > Width(u"a") ? Width(u"b") : Width(u"a"),
       {{u"a", 0, 0}, {u"", 0, 15}, {u"b", 0, 30}}},
      {"break after space", u"aaa bbb", {0, 0, Width(u"aaa bb") - 1, 99}, 0, 2, 30, std::max(waaa, wbbb),
       {{u"aaa", 0, 0}, {u"bbb", 0, 15}}},
      {"cut word", u"abcdef", {0, 0, wabc - 1, 99}, 0, 2, 30, wabc, {{u"abc", 0, 0}, {u"def", 0, 15}}},
      {"first too wide", u"Wa", {0, 0, Width(u"W") - 2, 99}, 0, 0, 0, 0, {}},
      {"wide object", std::u16string(u"a") + kWideObject, {0, 0, 99, 99}, 0, 2, 25, 100,
       {{u"a", 0, 0}, {std::u16string(1, kWideObject), 0, 15, 10, 0, 0, 100}}},
      {"right", u"ab", {5, 0, 104, 99}, kTextRight, 1, 15, wab, {{u"ab", 5 + 100 - wab, 0}}},
      {"centred wider", u"abcdef", {0, 0, 9, 99}, kTextCentered | kTextSingleLine, 1, 15, Width(u"abcdef"),
       {{u"abcdef", (10 - Width(u"abcdef") + 1) >> 1, 0}}},
      {"middle", u"ab", {0, 10, 99, 109}, kTextMiddle, 1, 15, wab, {{u"ab", 0, 10 + 42}}},
      {"bottom", u"ab", {0, 10, 99, 109}, kTextBottom, 1, 15, wab, {{u"ab", 0, 10 + 85}}},
      {"middle wins", u"ab", {0, 10, 99, 109}, kTextBottom | kTextMiddle, 1, 15, wab, {{u"ab", 0, 10 + 42}}},
      {"taller than the rectangle", u"a\nb\nc", {0, 0, 99, 20}, kTextBottom, 3, 45,
       std::max({Width(u"a"), Width(u"b"), Width(u"c")}),
       {{u"a", 0, 0}, {u"b", 0, 15}}},
      {"single line ends at line feed", u"ab\ncd", {0, 0, 99, 99}, kTextSingleLine, 1, 15, wab, {{u"ab", 0, 0}}},
      {"single line trailing space", u"ab ", {0, 0, 99, 99}, kTextSingleLine, 1, 15, Width(u"ab "),
       {{u"ab", 0, 0}}},
      {"object raises height not advance", std::u16string(u"a") + kSmallObject + u" b",
       {0, 0, Width(u"a ") + 30, 99}, 0, 2, 30, Width(u"a") + 30,
       {{std::u16string(u"a") + kSmallObject, 0, 0, 40}, {u"b", 0, 15}}},
      {"tab breaks", u"a\tb", {0, 0, Width(u"a") + wtab + Width(u"b") - 2, 99}, 0, 2, 30,
       std::max(Width(u"a"), Width(u"b")), {{u"a", 0, 0}, {u"b", 0, 15}}},
      {"tab is a glyph wide", u"a\tb", {0, 0, 99, 99}, 0, 1, 15, Width(u"a") + wtab + Width(u"b"),
       {{u"a\tb", 0, 0}}},
      {"control character skipped", u"a\x01" u"b", {0, 0, 99, 99}, 0, 1, 15, Width(u"ab"), {{u"ab", 0, 0}}},
      {"no font is empty", std::u16string(u"a") + kNoFont + u"b", {0, 0, 99, 99}, 0, 1, 15, wab,
       {{std::u16string(u"a") + kNoFont + u"b", 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixedSource source(c.text, &font_);
    YTextLayout layout;
    layout.Start(c.rect, source, c.flags);
    EXPECT_EQ(layout.LineCount(), c.lineCount);
    EXPECT_EQ(layout.TotalHeight(), c.totalHeight);
    EXPECT_EQ(layout.WidestLine(), c.widest);
    ExpectItems(layout, c.lines);
    // The measuring half alone gives the same block.
    MixedSource again(c.text, &font_);
    YTextLayout measured;
    measured.Measure(c.rect, again, c.flags);
    EXPECT_EQ(measured.LineCount(), c.lineCount);
    EXPECT_EQ(measured.TotalHeight(), c.totalHeight);
    EXPECT_EQ(measured.WidestLine(), c.widest);
  }
}

TEST_F(YTextLayoutTest, JustifiedLinesShareTheSpareWidth) {
  const int32_t w = Width(u"aa bb");
  const int32_t right = Width(u"aa bb cc") - 2;  // "aa bb cc" just does not fit
  const int32_t spare = right + 1 - w;
  // Six items consumed ("aa bb" and the breaking space): E after each, the rest to the one gap.
  const int32_t extra = spare / 5;
  MixedSource source(u"aa bb cc\ndd ee", &font_);
  YTextLayout layout;
  layout.Start(YRect{0, 0, right, 99}, source, kTextJustified);
  ExpectItems(layout, {{u"aa bb", 0, 0, 15, extra, spare - 5 * extra}, {u"cc", 0, 15}, {u"dd ee", 0, 30}});
}

TEST_F(YTextLayoutTest, CopiesContinueIndependently) {
  MixedSource source(u"ab", &font_);
  YTextLayout layout;
  layout.Start(YRect{0, 0, 99, 99}, source, 0);
  YTextLayout::Item item;
  ASSERT_TRUE(layout.NextGlyph(item));
  YTextLayout copy = layout;
  ASSERT_TRUE(copy.NextGlyph(item));
  EXPECT_EQ(item.cell.left, Width(u"a"));
  EXPECT_FALSE(copy.NextGlyph(item));
  // The source was moved by the copy: the original goes back to the line's start only on a new line.
  source.SetPosition(1);
  ASSERT_TRUE(layout.NextGlyph(item));
  EXPECT_EQ(item.cell.left, Width(u"a"));
}

// The rectangle reaches the int32 limit from a negative left: W and the pen sums saturate.
TEST_F(YTextLayoutTest, HugeRectangleSaturates) {
  const YRect huge{-10, 0, 2147483646, 2147483646};
  struct Case {
    uint32_t flags;
    int32_t x;
  };
  const int32_t w = Width(u"ab cd");
  for (const Case& c : {Case{0, -10}, Case{kTextRight, -10 + INT32_MAX - w},
                        Case{kTextCentered, -10 + static_cast<int32_t>((int64_t{INT32_MAX} - w + 1) >> 1)},
                        Case{kTextBottom, -10}}) {
    SCOPED_TRACE(c.flags);
    MixedSource source(u"ab cd", &font_);
    YTextLayout layout;
    layout.Start(huge, source, c.flags);
    EXPECT_EQ(layout.LineCount(), 1);
    EXPECT_EQ(layout.WidestLine(), w);
    YTextLayout::Item item;
    ASSERT_TRUE(layout.NextGlyph(item));
    EXPECT_EQ(item.cell.left, c.x);
    if (c.flags == kTextBottom) {
      EXPECT_EQ(item.cell.top, 2147483647 - 15);
    }
  }
  // An object at the right edge: its cell ends at the int32 limit instead of wrapping.
  MixedSource source(std::u16string(1, kWideObject), &font_);
  YTextLayout layout;
  layout.Start(YRect{INT32_MAX - 100, 0, INT32_MAX, 10}, source, kTextSingleLine);
  YTextLayout::Item item;
  ASSERT_TRUE(layout.NextGlyph(item));
  EXPECT_EQ(item.cell.left, INT32_MAX - 100);
  EXPECT_EQ(item.cell.right, INT32_MAX);
}

using YTextSourceTest = YTextLayoutTest;

TEST_F(YTextSourceTest, SizeQueries) {
  MixedSource twoWords(u"aaa bbb", &font_);
  int32_t widest = 0;
  EXPECT_EQ(twoWords.GetHeightForWidth(Width(u"aaa bb"), &widest, 0), 30);
  EXPECT_EQ(widest, std::max(Width(u"aaa"), Width(u"bbb")));
  EXPECT_EQ(twoWords.GetHeightForWidth(Width(u"aaa bbb"), nullptr, 0), 15);
  EXPECT_EQ(twoWords.GetMinimumWidth(0), std::max(Width(u"aaa"), Width(u"bbb")));
  EXPECT_EQ(twoWords.GetLongestWord(), std::max(Width(u"aaa"), Width(u"bbb")));

  MixedSource lines(u"ab\ncdef", &font_);
  EXPECT_EQ(lines.GetMinimumWidth(kTextSingleLine), Width(u"ab"));
  EXPECT_EQ(lines.GetWidthForHeight(0, kTextSingleLine), Width(u"cdef"));

  MixedSource threeWords(u"aaa aaa aaa", &font_);
  EXPECT_EQ(threeWords.GetWidthForHeight(30, 0), Width(u"aaa aaa"));
  EXPECT_EQ(threeWords.GetWidthForHeight(45, 0), Width(u"aaa"));

  MixedSource objects(std::u16string(u"a") + kSmallObject + u" b", &font_);
  EXPECT_EQ(objects.GetLongestWord(), Width(u"a") + 30);
  MixedSource empty(u"", &font_);
  EXPECT_EQ(empty.GetLongestWord(), 0);
  EXPECT_EQ(empty.GetWidthForHeight(10, 0), 0);
}

TEST_F(YTextSourceTest, PlainSourceHandsOutUnits) {
  YPlainTextSource source(YString::FromUTF8("a\xC3\x84"), &font_);
  char16_t code = 0;
  EXPECT_TRUE(source.IsCharacter());
  EXPECT_EQ(source.NextChar(code), &font_);
  EXPECT_EQ(code, u'a');
  source.NextChar(code);
  EXPECT_EQ(code, u'\u00C4');
  EXPECT_TRUE(source.AtEnd());
  source.SetPosition(0);
  EXPECT_FALSE(source.AtEnd());
}

}  // namespace
