// Reading mark-up into paragraphs.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/font/YTextLayout.h"
#include "core/system/YColorConversion.h"
#include "core/system/YException.h"
#include "core/image/YAlphaMask.h"
#include "gui/text/YFormattedText.h"
#include "gui/text/YFormattedTextTestSupport.h"

namespace {

// Feeds short mark-up strings to a document and compares what it built, flattened to text, with
// the text expected. The helpers show rising detail: Paragraphs joins plain text, Runs adds the
// fonts, and Dump from the support header writes the tree with its styles. Paragraphs and Runs
// cast children to paragraphs unchecked, so they suit only mark-up that makes no rows, lines or
// shapes; the other cases go through Dump. Later tests cover what survives an exception, a second
// text or a copy, and lay out and paint deeply nested rows with a recording drawer.
YString Paragraphs(const YFormattedText& document) {
  YString text;
  for (int32_t i = 0; i < document.GetChildCount(); ++i) {
    if (i > 0) text.Append(YString("|"));
    text.Append(static_cast<const YFormattedTextParagraph&>(document.GetChild(i)).GetText());
  }
  return text;
}

TEST(YFormattedTextTest, ParagraphTagsOpenParagraphsWithoutClosing) {
  struct Case {
    const char* markup;
    const char* paragraphs;
    int32_t count;
  };
  // A p tag at the very start adds no empty paragraph before it and the end tag opens none, so the
  // third case counts 2. Two p tags in a row keep the empty paragraph between them: the last case
  // counts 3 and joins as "a||b".
  const Case cases[] = {
      {"Input <b>gain</b>", "Input gain", 1},
      {"<b>Locked</b><p>Stops editing", "Locked|Stops editing", 2},
      {"<p>one</p><p>two", "one|two", 2},
      {"a<p><p>b", "a||b", 3},
  };
  for (const Case& c : cases) {
    YFormattedText document(false);
    document.SetMarkup(YString(c.markup));
    // The count is checked as well because no paragraph and one empty paragraph would both join to
    // an empty text.
    EXPECT_EQ(document.GetChildCount(), c.count) << c.markup;
    EXPECT_EQ(Paragraphs(document), YString(c.paragraphs)) << c.markup;
  }
}

TEST(YFormattedTextTest, RefusedMarkupKeepsTheParagraphsReadBefore) {
  YFormattedText document(false);
  // The i tag carries a bare attribute without a value, which is refused. Reading stops there, so
  // "open" never reaches the paragraph.
  EXPECT_THROW(document.SetMarkup(YString("fine<p><i x>open")), YException);
  EXPECT_EQ(Paragraphs(document), YString("fine|"));  // the paragraph "<p>" started stays too
}

// Each paragraph as "text/font" runs joined by ' ', paragraphs by '|'.
std::string Runs(const YFormattedText& document) {
  std::string text;
  for (int32_t i = 0; i < document.GetChildCount(); ++i) {
    if (i > 0) text += "|";
    // An empty run still shows, as "/-1" alone, so the expected texts can tell a style change at
    // the end of a paragraph from no change.
    const auto& runs = static_cast<const YFormattedTextParagraph&>(document.GetChild(i)).GetRuns();
    for (size_t r = 0; r < runs.size(); ++r)
      text += (r > 0 ? " " : "") + runs[r].text.ToUTF8() + "/" + std::to_string(runs[r].font);
  }
  return text;
}

TEST(YFormattedTextTest, FontTagsSplitParagraphsIntoRuns) {
  struct Case {
    const char* markup;
    const char* runs;
  };
  // An end tag that changes the font starts a new run even if no text follows, hence the trailing
  // "/-1". Two start tags in a row leave no empty run between them. In the fifth case the font
  // stack goes -1, 3, 4; the end tag takes off the 4, whatever its own name, and "y" gets font 3.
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
    YFormattedText document(false);
    document.SetMarkup(YString::FromUTF8(c.markup));
    EXPECT_EQ(Runs(document), c.runs) << c.markup;
  }
}

TEST(YFormattedTextTest, ColourAlphaAndInverseTagsStyleTheirRuns) {
  YFormattedText document(false);
  document.SetMarkup(YString("<cred>r</cred>d<c color=00FF0080>e</c>f<alpha value=384><ci>g</ci>h"));
  const auto& runs = static_cast<const YFormattedTextParagraph&>(document.GetChild(0)).GetRuns();
  // Five runs: "r", "d", "ef", "g" and "h". The assertion ends the test on any other number,
  // before the indexing below could go out of range.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].colourKind, 2);
  EXPECT_EQ(runs[1].colourKind, -1);  // "</cred>" leaves the bottom entries
  EXPECT_EQ(runs[1].colour, 0u);
  EXPECT_EQ(runs[2].colourKind, 0);
  // The expected colour comes from the same hex parser, so this checks that the attribute reaches
  // the run, not how its digits are ordered.
  EXPECT_EQ(runs[2].colour, ParseColorHex(YString("00FF0080")));
  EXPECT_EQ(runs[2].text, YString("ef"));  // "</c>" changes nothing, so no new run either
  EXPECT_EQ(runs[3].text, YString("g"));
  EXPECT_EQ(runs[3].alpha, 128);  // the low 8 bits of 384
  EXPECT_EQ(runs[3].ci, 1);
  EXPECT_EQ(runs[4].ci, 0);
  // No end tag for alpha was read, so 128 still holds after the inverse tag has closed.
  EXPECT_EQ(runs[4].alpha, 128);
  EXPECT_EQ(runs[4].colour, runs[2].colour);
}

TEST(YFormattedTextTest, TagSetsReplayTheirTagsAndTheirEndTagsUndoThem) {
  YFormattedText document(false);
  // The first set is named in quotes and the second without, and the first is then called in
  // capitals: both spellings of the attribute are read, and tag names match whatever their case.
  document.SetMarkup(YString("<tagset name=\"name\"><l1><cred></tagset><tagset name=loop><loop><b></tagset>"
                             "<NAME>Gain</name>rest<loop>x"));
  const auto& runs = static_cast<const YFormattedTextParagraph&>(document.GetChild(0)).GetRuns();
  ASSERT_EQ(document.GetChildCount(), 1);  // the definitions themselves add nothing
  // Only a lower bound, because the number of runs the self-naming set leaves is not fixed here.
  // Its text is therefore taken from the back.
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

TEST(YFormattedTextTest, AlignmentStaysUntilTheNextAlignmentTag) {
  YFormattedText document(true);
  // The document is single-line by default and the p tag switches that off for its own paragraph
  // only: "c" has just the centred flag, while "d" is single-line again. The centre end tag starts
  // a new paragraph but keeps the alignment, so "b" is centred too.
  document.SetMarkup(YString("<center>a</center>b<p singleline=0>c<right>d"));
  ASSERT_EQ(document.GetChildCount(), 4);
  const auto flags = [&](int32_t i) { return static_cast<const YFormattedTextParagraph&>(document.GetChild(i)).GetFlags(); };
  EXPECT_EQ(flags(0), kTextCentered | kTextSingleLine);
  EXPECT_EQ(flags(1), kTextCentered | kTextSingleLine);
  EXPECT_EQ(flags(2), kTextCentered);
  EXPECT_EQ(flags(3), kTextRight | kTextSingleLine);
}

}  // namespace

namespace {

using formatted_test::Dump;
using formatted_test::DumpChildren;

std::string Parsed(const char* markup, bool singleLine = false) {
  // A fresh document for each call keeps tag sets and open styles of one case out of the next.
  YFormattedText document(singleLine);
  document.SetMarkup(YString(markup));
  return DumpChildren(document);
}

TEST(YFormattedTextTest, MarkupBuildsTheTree) {
  // Some cases to read with care: the inverse tag nests, so after two starts and one end "z" is
  // still inverse. List sizes 1, none and 5 give the values 89, 90 and 91. Text in a row but
  // outside its cells is dropped. A rectangle or indicator lets the paragraph before it go on,
  // giving "tu", while a line ends it. A tag set defined twice keeps the later definition, so "x"
  // gets font 2. Unknown tags are skipped but their text stays.
  const std::pair<const char*, const char*> cases[] = {
      {"plain text", "P('plain text')"},
      {"word <b>bold</b>", "P('word ','bold'f1,'')"},
      {"  \tlead", "P('lead')"},
      {"<p>", "P('')"},
      {"a<p><p>b", "P('a') P('') P('b')"},
      {"<center>a</center>b", "P1('a') P1('b')"},
      {"<header1>Head</header1>more", "P('Head'f4,'') P('') P('more')"},
      {"x<header2>H</header2>", "P('x') P('') P('H'f5,'') P('') P('')"},
      {"<cred>r</cred>n", "P('r'k2,'n')"},
      {"<c color=112233>e</c>f", "P('ef'k0cFF112233)"},
      {"<c color=112233 color=445566>e", "P('e'k0cFF445566)"},
      {"<alpha value=384>x</alpha><alpha>y", "P('x'a128,'y')"},
      {"<ci>x</ci>y<ci><ci></ci>z", "P('x'i,'y','z'i)"},
      {"<li>item</li>", "R(C(Img1:90) C(P('item')))"},
      {"<li size=1>a</li><li size=5>b</li>", "R(C(Img1:89) C(P('a'))) R(C(Img1:91) C(P('b')))"},
      {"<tr><td>a</td>dropped<td>b</td></tr>c", "R(C(P('a')) C(P('b'))) P('c')"},
      {"<tr>lost<tr><li><td>in</td></tr>", "R(C(P('in')))"},
      {"<tr><td><tr><td>in</td></tr>out</td></tr>", "R(C(R(C(P('in'))) P('out')))"},
      {"<td>x</td>y", "P('xy')"},
      {"</tr></td>x", "P('x')"},
      {"a<spacer/>b", "P('a  b')"},
      {"<spacer/>b", "P('b')"},
      {"t<rectangle>u", "P('tu') Rect"},
      {"t<hline>u", "P('t') H P('u')"},
      {"t<indicator value=1>u", "P('tu') Ind"},
      {"<img icon=help>x", "P(' 'Img1:30,'x')"},
      {"<tagset name=rb><cred><b></tagset><rb>x</rb>y", "P('x'f1k2,'y')"},
      {"<tagset name=st><b></tagset><tagset name=st><i></tagset><st>x", "P('x'f2)"},
      {"<unknown>x</unknown>", "P('x')"},
      {"<B>x</B><CRED>y", "P('x'f1,'y'k2)"},
  };
  for (const auto& [markup, tree] : cases) EXPECT_EQ(Parsed(markup), tree) << markup;
  // Needs a single-line document, so it stands outside the table. Dump prints the flags as a
  // number, here 16 for the single-line flag alone.
  EXPECT_EQ(Parsed("a<p singleline=0>b", true), "P16('a') P('b')");
}

TEST(YFormattedTextTest, AttributesOfParagraphsRowsAndCells) {
  YFormattedText document(false);
  // Alpha values and colours are read as hex, paddings, borders and percentages as decimal:
  // fillalpha=50 becomes 0x50, or 80, while height=20% stays 20.
  document.SetMarkup(YString("<p singleline=1 invert=2 fillalpha=50 fill=11223344>x"
                             "<tr height=20% padding=3 borderalpha=80 border=2 cellspaces=4>"
                             "<td width=MaxStdIconSizeX valign=bottom padding=1 border=5 autosize=1 borderalpha=f"
                             " fillalpha=ff fill=abcdef><td valign=bogus></tr>"));
  ASSERT_EQ(document.GetChildCount(), 2);
  const auto& p = static_cast<const YFormattedTextParagraph&>(document.GetChild(0));
  EXPECT_EQ(p.GetFlags(), kTextSingleLine);
  // Stored as 0 or 1: the 2 in the mark-up comes back as 1.
  EXPECT_EQ(p.invert, 1);
  EXPECT_EQ(p.fillAlpha, 0x50);
  // The last two of eight digits are the alpha and move to the top byte: 11223344 becomes
  // 0x44112233. With six digits the alpha is FF, as for the first cell below.
  EXPECT_EQ(p.fill, 0x44112233u);
  const auto& row = static_cast<const YFormattedTextRow&>(document.GetChild(1));
  EXPECT_EQ(row.heightSize.kind, YFormattedTextSize::kPercent);
  EXPECT_EQ(row.heightSize.value, 20);
  EXPECT_EQ(row.padding, 3);
  EXPECT_EQ(row.borderAlpha, 0x80);
  EXPECT_EQ(row.border, 2);
  EXPECT_EQ(row.cellSpaces, 4);
  EXPECT_EQ(row.fill, YFormattedTextItem::kNoFill);
  ASSERT_EQ(row.GetChildCount(), 2);
  const YFormattedTextCell& cell = row.GetCell(0);
  EXPECT_EQ(cell.widthSize.kind, YFormattedTextSize::kMetric);
  // The metric name is kept as its number in the style's name table, not as a length, since
  // parsing has no drawer to ask.
  EXPECT_EQ(cell.widthSize.metric, 18);
  EXPECT_EQ(cell.valign, 2);
  EXPECT_EQ(cell.padding, 1);
  EXPECT_EQ(cell.border, 5);
  EXPECT_EQ(cell.autosize, 1);
  EXPECT_EQ(cell.borderAlpha, 15);
  EXPECT_EQ(cell.fillAlpha, 255);
  EXPECT_EQ(cell.fill, 0xFFABCDEFu);
  // The second cell sets only a bad valign, so the other values here are the defaults of a cell:
  // width 0 percent, padding 2 and opaque border.
  const YFormattedTextCell& plain = row.GetCell(1);
  EXPECT_EQ(plain.widthSize.kind, YFormattedTextSize::kPercent);
  EXPECT_EQ(plain.widthSize.value, 0);
  EXPECT_EQ(plain.padding, 2);
  EXPECT_EQ(plain.borderAlpha, 255);
  EXPECT_EQ(plain.valign, 1);  // unknown: centre
}

TEST(YFormattedTextTest, HelpTagSetsComeBackToTheStackBottoms) {
  YFormattedText document(false);
  document.SetMarkup(YString(kFormattedTextHelpTagSets) + YString("<name>Gain</name>more <module>EQ</module>"));
  EXPECT_EQ(document.GetTagSets().size(), 10u);
  EXPECT_EQ(DumpChildren(document), "P('Gain'f4k2,'more ','EQ'f1k2,'')");
  // The tops alone would not show a leftover entry that equals the bottom one, so the depth is
  // checked too.
  EXPECT_EQ(document.GetStackDepth(), 4);
  EXPECT_EQ(document.GetFontTop(), -1);
  EXPECT_EQ(document.GetColourKindTop(), -1);
  EXPECT_EQ(document.GetColourTop(), 0u);
  EXPECT_EQ(document.GetAlphaTop(), 255);
  // "shortcut" starts a paragraph.
  document.SetMarkup(YString(kFormattedTextHelpTagSets) + YString("a<shortcut>F1</shortcut>"));
  EXPECT_EQ(DumpChildren(document), "P('a') P('F1'k3,'')");
}

TEST(YFormattedTextTest, SelfNamingTagSetsAndDeepRowsAreBounded) {
  // A set naming itself twice would replay 2^depth times: the tags one text replays are bounded
  // too, and the next text has the whole allowance again.
  const char* loops[] = {"<tagset name=a><b><a></tagset><a>x</a>y",
                         "<tagset name=a><b><c></tagset><tagset name=c><i><a></tagset><a>x</a>y",
                         "<tagset name=a><b><a><a></tagset><a>x</a>y",
                         "<tagset name=a><b><a><><b><a></tagset><a>x</a>"};
  // The main point is that SetMarkup returns at all. The same document then reads a second text,
  // which would come out unstyled if the replay allowance were still used up.
  for (const char* markup : loops) {
    YFormattedText document(false);
    document.SetMarkup(YString(markup));
    ASSERT_EQ(document.GetChildCount(), 1) << markup;
    document.SetMarkup(YString("<tagset name=rb><cred><b></tagset><rb>x</rb>y"));
    EXPECT_EQ(DumpChildren(document), "P('x'f1k2,'y')") << markup;
  }
  // 100,000 nested rows: the rows beyond the limit are ignored and their cells join the innermost.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<tr><td>";
  deep += "x";
  YFormattedText document(false);
  document.SetMarkup(YString(deep.c_str()));
  int32_t depth = 0;
  // Follows the last child down and counts each item, stopping at the paragraph, which is not a
  // block. With a limit of 3 that would be 1 + 6 + 1 = 8 items.
  for (const YFormattedTextItem* item = &document; item != nullptr; ++depth) {
    const auto* block = dynamic_cast<const YFormattedTextBlock*>(item);
    item = block != nullptr && block->GetChildCount() > 0 ? &block->GetChild(block->GetChildCount() - 1) : nullptr;
  }
  EXPECT_EQ(depth, 1 + 2 * YFormattedText::kMaxRowDepth + 1);  // root, row and cell pairs, the paragraph
  formatted_test::YStyleDrawer drawer;
  const YFormattedTextPaintContext context{&document, &drawer, 0, 0xFF000000u};
  // Layout and painting must also get through a tree of the greatest depth. The height itself does
  // not matter, only that the calls return.
  EXPECT_GE(document.Layout(context, 400, 300), 0);
  document.Paint(context, {0, 0, 399, 299}, 0);
}

// Autosize cells measure their content once per row operation, so nesting them costs no more than
// nesting plain cells.
TEST(YFormattedTextTest, NestedAutosizeCellsMeasureOnceALevel) {
  std::string deep;
  // No time is measured. If each level measured its content twice, the work would double per
  // level, 1024 times for only 10 levels, and the test would in effect never end.
  for (int i = 0; i < 200; ++i) deep += "<tr><td autosize=1>";
  deep += "x";
  YFormattedText document(false);
  document.SetMarkup(YString(deep.c_str()));
  formatted_test::YStyleDrawer drawer;
  const YFormattedTextPaintContext context{&document, &drawer, 0, 0xFF000000u};
  int32_t widest = 0;
  EXPECT_GT(document.Measure(context, 400, &widest), 0);
  EXPECT_GT(widest, 0);
  EXPECT_GT(document.GetMinimumWidth(context), 0);
  EXPECT_GT(document.Layout(context, 400, 300), 0);
  document.Paint(context, {0, 0, 399, 299}, 0);
}

TEST(YFormattedTextTest, FailuresKeepWhatWasRead) {
  YFormattedText document(false);
  try {
    // The last tag is never closed. The text before it has already gone into its paragraph by
    // then, so "more" is kept.
    document.SetMarkup(YString("ok<p>more<b"));
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), 256);
  }
  EXPECT_EQ(DumpChildren(document), "P('ok') P('more')");
  try {
    // A list end tag with nothing open throws, unlike stray row and cell end tags, which are
    // ignored. The paragraphs of the failed text before are gone, as each call starts a new tree.
    document.SetMarkup(YString("a</li>b"));
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage(), YString("Index out of range."));
  }
  EXPECT_EQ(DumpChildren(document), "P('a')");
}

TEST(YFormattedTextTest, CopiesAndSecondParses) {
  YFormattedText document(true);
  YAlphaMask mask;
  ASSERT_TRUE(document.StoreImage(7, nullptr, &mask));
  document.SetMarkup(YString("<tagset name=x><b></tagset><li>a<img id=7></li>"));
  const YFormattedText copy(document);
  EXPECT_EQ(DumpChildren(copy), DumpChildren(document));
  EXPECT_TRUE(copy.IsSingleLine());
  ASSERT_NE(copy.FindImage(7), nullptr);
  // Comparing addresses shows that the copy refers to the same mask object and does not duplicate
  // it.
  EXPECT_EQ(copy.FindImage(7)->mask, &mask);
  EXPECT_TRUE(copy.GetTagSets().empty());  // the parse state starts empty
  const std::unique_ptr<YFormattedTextItem> clone = document.Clone();
  EXPECT_EQ(dynamic_cast<const YFormattedText*>(clone.get()), nullptr);
  // Cloning through the item interface gives a plain block with the same children, which Dump
  // writes as "B(...)".
  EXPECT_EQ(Dump(*clone), "B(" + DumpChildren(document) + ")");
  // A second text replaces the tree and the tag sets; the images stay.
  document.SetMarkup(YString("<x>b"));
  // Had the old tag set survived, "b" would be bold and show "f1".
  EXPECT_EQ(DumpChildren(document), "P16('b')");
  EXPECT_NE(document.FindImage(7), nullptr);
}

// The clone owns copies of the elements: the source's teardown leaves it whole (run under ASan).
TEST(YFormattedTextTest, AClonedCellOutlivesItsSource) {
  auto cell = std::make_unique<YFormattedTextCell>();
  cell->padding = 5;
  cell->AddChild(std::make_unique<YFormattedTextParagraph>(YString("first")));
  auto box = std::make_unique<YFormattedTextRectangle>();
  box->fillColour = 0xFF00FF00u;
  cell->AddChild(std::move(box));
  auto inner = std::make_unique<YFormattedTextCell>();
  inner->AddChild(std::make_unique<YFormattedTextParagraph>(YString("nested")));
  cell->AddChild(std::move(inner));
  // Taken as text while the source still exists, so the comparison after the reset reads nothing
  // from the source.
  const std::string before = Dump(*cell);
  std::unique_ptr<YFormattedTextItem> clone = cell->Clone();
  cell.reset();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Dump(*clone), before);
  auto* copy = dynamic_cast<YFormattedTextCell*>(clone.get());
  ASSERT_NE(copy, nullptr);
  // Dump writes neither padding nor fill colour, so both are compared on their own.
  EXPECT_EQ(copy->padding, 5);
  ASSERT_EQ(copy->GetChildCount(), 3);
  EXPECT_EQ(dynamic_cast<const YFormattedTextRectangle&>(copy->GetChild(1)).fillColour, 0xFF00FF00u);
  EXPECT_EQ(DumpChildren(dynamic_cast<const YFormattedTextCell&>(copy->GetChild(2))), "P('nested')");
}

}  // namespace
