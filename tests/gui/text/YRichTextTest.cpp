// Reading mark-up into paragraphs.
#include <gtest/gtest.h>

#include "core/system/YException.h"
#include "gui/text/YRichText.h"

namespace {

YString Paragraphs(const YRichText& document) {
  YString text;
  for (int32_t i = 0; i < document.GetBlockCount(); ++i) {
    if (i > 0) text.Append(YString("|"));
    text.Append(static_cast<const YRichTextParagraph&>(document.GetBlock(i)).GetText());
  }
  return text;
}

TEST(YRichTextTest, ParagraphTagsOpenParagraphsWithoutClosing) {
  struct Case {
    const char* markup;
    const char* paragraphs;
    int32_t count;
  };
  const Case cases[] = {
      {"Input <b>gain</b>", "Input gain", 1},
      {"<b>Locked</b><p>Stops editing", "Locked|Stops editing", 2},
      {"<p>one</p><p>two", "one|two", 2},
      {"a<p><p>b", "a||b", 3},
  };
  for (const Case& c : cases) {
    YRichText document(false);
    document.SetMarkup(YString(c.markup));
    EXPECT_EQ(document.GetBlockCount(), c.count) << c.markup;
    EXPECT_EQ(Paragraphs(document), YString(c.paragraphs)) << c.markup;
  }
}

TEST(YRichTextTest, RefusedMarkupKeepsTheParagraphsReadBefore) {
  YRichText document(false);
  EXPECT_THROW(document.SetMarkup(YString("fine<p><i>open")), YException);
  EXPECT_EQ(Paragraphs(document), YString("fine"));
}

}  // namespace
