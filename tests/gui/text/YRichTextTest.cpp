// Reading mark-up into paragraphs.
#include <gtest/gtest.h>

#include <string>

#include "core/font/YTextLayout.h"
#include "core/system/YColorConversion.h"
#include "core/system/YException.h"
#include "gui/text/YRichText.h"

namespace {

// Reads short mark-up strings into a document and compares its blocks, as joined text or as styled
// runs, with what is expected. Paragraphs and Runs both walk the blocks in order and cast each to
// a paragraph unchecked, so the mark-up used with them must produce paragraphs only. The tests go
// from splitting into paragraphs, through the stacks behind font, colour and alpha tags, to tag
// sets and alignment, each on a document of its own.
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
  // The number of blocks matters beside the joined text: in the last case the middle paragraph is
  // empty and shows only as two bars side by side.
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
  // The attribute without a value makes the i tag fail. What was read before stays in the
  // document, so a caller that catches the exception still has a partial result.
  EXPECT_THROW(document.SetMarkup(YString("fine<p><i x>open")), YException);
  EXPECT_EQ(Paragraphs(document), YString("fine|"));  // the paragraph "<p>" started stays too
}

// Each paragraph as "text/font" runs joined by ' ', paragraphs by '|'.
std::string Runs(const YRichText& document) {
  std::string text;
  for (int32_t i = 0; i < document.GetBlockCount(); ++i) {
    if (i > 0) text += "|";
    const auto& runs = static_cast<const YRichTextParagraph&>(document.GetBlock(i)).GetRuns();
    // A blank separates runs, yet runs may contain or end in blanks themselves: "Input " with font
    // -1 followed by "gain" with font 1 reads "Input /-1 gain/1".
    for (size_t r = 0; r < runs.size(); ++r)
      text += (r > 0 ? " " : "") + runs[r].text.ToUTF8() + "/" + std::to_string(runs[r].font);
  }
  return text;
}

TEST(YRichTextTest, FontTagsSplitParagraphsIntoRuns) {
  struct Case {
    const char* markup;
    const char* runs;
  };
  // A header end tag closes the paragraph and leaves an empty one before the text that follows,
  // hence three parts for "Title" and "text". The second header puts its empty paragraph in front,
  // after "before".
  const Case cases[] = {
      {"plain", "plain/-1"},
      {"Input <b>gain</b>", "Input /-1 gain/1 /-1"},
      {"<b>Locked</b><p>Stops editing", "Locked/1 /-1|Stops editing/-1"},
      {"  a <i>b</i>", "a /-1 b/2 /-1"},                 // blanks leave the start of a paragraph only
      {"<s><l1>x</s>y", "x/4 y/3"},                        // an end tag pops what is on top
      {"<b>x</b></b></b>y", "x/1 y/-1"},                   // never below the bottom entry
      {"<normal>n<l4>L", "n/0 L/7"},
      {"<p>", "/-1"},
      {"a<spacer/>b", "a  b/-1"},
      {"<header1>Title</header1>text", "Title/4 /-1|/-1|text/-1"},
      {"before<header2>T", "before/-1|/-1|T/5"},
  };
  for (const Case& c : cases) {
    YRichText document(false);
    document.SetMarkup(YString::FromUTF8(c.markup));
    EXPECT_EQ(Runs(document), c.runs) << c.markup;
  }
}

TEST(YRichTextTest, ColourAlphaAndInverseTagsStyleTheirRuns) {
  YRichText document(false);
  document.SetMarkup(YString("<cred>r</cred>d<c color=00FF0080>e</c>f<alpha value=384><ci>g</ci>h"));
  const auto& runs = static_cast<const YRichTextParagraph&>(document.GetBlock(0)).GetRuns();
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].colourKind, 2);
  EXPECT_EQ(runs[1].colourKind, -1);  // "</cred>" leaves the bottom entries
  EXPECT_EQ(runs[1].colour, 0u);
  EXPECT_EQ(runs[2].colourKind, 0);
  // Kind 0 goes with an explicit colour; the named colour of the first run has kind 2 instead.
  EXPECT_EQ(runs[2].colour, ParseColorHex(YString("00FF0080")));
  EXPECT_EQ(runs[2].text, YString("ef"));  // "</c>" changes nothing, so no new run either
  EXPECT_EQ(runs[3].text, YString("g"));
  // 384 is 256 + 128, so 128 remains.
  EXPECT_EQ(runs[3].alpha, 128);  // the low 8 bits of 384
  EXPECT_EQ(runs[3].inverse, 1);
  EXPECT_EQ(runs[4].inverse, 0);
  EXPECT_EQ(runs[4].alpha, 128);
  EXPECT_EQ(runs[4].colour, runs[2].colour);
}

TEST(YRichTextTest, TagSetsReplayTheirTagsAndTheirEndTagsUndoThem) {
  YRichText document(false);
  // Calling the first set pushes font 4 and colour kind 2 together, and its single end tag takes
  // both back before "rest". The second set calls itself before its bold tag, so reading must cut
  // the replay short and still apply the bold.
  document.SetMarkup(YString("<tagset name=\"name\"><l1><cred></tagset><tagset name=loop><loop><b></tagset>"
                             "<NAME>Gain</name>rest<loop>x"));
  const auto& runs = static_cast<const YRichTextParagraph&>(document.GetBlock(0)).GetRuns();
  ASSERT_EQ(document.GetBlockCount(), 1);  // the definitions themselves add nothing
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, YString("Gain"));
  EXPECT_EQ(runs[0].font, 4);
  EXPECT_EQ(runs[0].colourKind, 2);
  EXPECT_EQ(runs[1].text, YString("rest"));  // every stack back at its bottom entry
  EXPECT_EQ(runs[1].font, -1);
  EXPECT_EQ(runs[1].colourKind, -1);
  EXPECT_EQ(runs.back().text, YString("x"));  // a set naming itself ends, bold
  EXPECT_EQ(runs.back().font, 1);
}

TEST(YRichTextTest, AlignmentStaysUntilTheNextAlignmentTag) {
  YRichText document(true);
  // Four paragraphs come from one start tag each for "a", "c" and "d", and from the centre end tag
  // for "b". The alignment carries over to "c" although its p tag names none.
  document.SetMarkup(YString("<center>a</center>b<p singleline=0>c<right>d"));
  ASSERT_EQ(document.GetBlockCount(), 4);
  const auto flags = [&](int32_t i) { return static_cast<const YRichTextParagraph&>(document.GetBlock(i)).GetFlags(); };
  EXPECT_EQ(flags(0), kTextCentered | kTextSingleLine);
  EXPECT_EQ(flags(1), kTextCentered | kTextSingleLine);
  EXPECT_EQ(flags(2), kTextCentered);
  EXPECT_EQ(flags(3), kTextRight | kTextSingleLine);
}

}  // namespace
