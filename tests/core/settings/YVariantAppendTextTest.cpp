// YVariant::AppendText grows the value in place: the joined text must be exact whatever the kinds
// of the pieces (literal, inline, heap, the value's own text), copies taken before must keep the
// text they saw, and the tree builder joins an element's runs with one space. Its speed over many
// pieces is measured in bench/core/settings/YAppendTextBench.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"

using namespace settings_test;

namespace {

std::string TextOf(const YVariant& v) { return Utf8(v.ToString()); }

}  // namespace

TEST(YVariantTest, AppendTextJoinsPiecesOfEveryKindExactly) {
  const YString heap = YString::FromUTF8(std::string(100, 'h'));
  const YString inlineText = YString::FromUTF8("in\xC3\xA9");  // 16-bit, inline
  YVariant v;
  std::string expected;
  for (int32_t round = 0; round < 50; ++round) {
    v.AppendText(YString("lit"));  // borrowed 8-bit literal
    v.AppendText(inlineText);
    v.AppendText(heap);
    expected += "lit" "in\xC3\xA9" + std::string(100, 'h');
  }
  EXPECT_EQ(TextOf(v), expected);
  EXPECT_TRUE(v.IsString());
  // A non-string becomes the piece; an empty piece changes nothing.
  YVariant number(int32_t{7});
  number.AppendText(YString("seven"));
  number.AppendText(YString());
  EXPECT_EQ(TextOf(number), "seven");
}

TEST(YVariantTest, AppendTextOfItsOwnTextAndSharedCopiesStayIntact) {
  YVariant v(YString::FromUTF8(std::string(40, 'a')));
  const YVariant before(v);
  // The value's own text as the piece: it shares the block that is about to grow.
  v.AppendText(v.GetText().ToString());
  v.AppendText(v.GetText().ToString());
  EXPECT_EQ(TextOf(v), std::string(160, 'a'));
  EXPECT_EQ(TextOf(before), std::string(40, 'a'));
  // A copy taken from the grown value does not see later appends.
  const YVariant grown(v);
  v.AppendText(YString("!"));
  EXPECT_EQ(TextOf(grown), std::string(160, 'a'));
  EXPECT_EQ(TextOf(v), std::string(160, 'a') + "!");
}

TEST(YVariantTest, ManyTextRunsOfOneElementJoinWithOneSpace) {
  std::string document = "<r>";
  std::string expected;
  for (int32_t i = 0; i < 3000; ++i) {
    document += "w" + std::to_string(i) + " <b/>\n";
    expected += (i > 0 ? " w" : "w") + std::to_string(i);
  }
  YXMLItem item;
  ParseInto(item, document + "</r>");
  EXPECT_EQ(TextOf(item.GetValue()), expected);
  EXPECT_EQ(item.GetSubitemCount(), 3000);
}
