/*
 * Saves YXMLItem trees into a memory stream and compares the text with exact strings, in the
 * indented and in the compact form. Where the text has to survive a round trip, it goes back
 * through ParseInto and the result is compared with the tree or value it came from. Names the
 * reader could not take back are expected to end in a YException instead. Each test builds its own
 * tree, so the tests do not depend on their order.
 */
#include "core/settings/YXMLWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YXMLItem.h"

using namespace settings_test;

namespace {

// The golden test spells this line out instead of using the constant, so a change to the
// declaration has to be made in both places.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The false passed to SaveAsText turns compression off, so the stream holds plain text that can be
// compared directly.
std::string SaveText(const YXMLItem& item, bool compact) {
  YMemoryStream stream;
  item.SaveAsText(stream, false, compact);
  return ToText(Contents(stream));
}

// Expects a freshly made item: the name is set here, but the attribute and the subitem are added
// to whatever the item already holds.
void BuildGoldenTree(YXMLItem& root) {
  root.SetName(YString("settings"));
  root.SetAttribute(YHashedName(YString("a")), YVariant(int32_t{1}));
  root.AppendSubitem(YString("x")).SetValue(YVariant(YString("hello")));
}

// A line end at the very end of the text gives no extra empty entry: "a\nb\n" becomes two lines.
// The wrapping test counts on this when it leaves out the closing tag by its index.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// For an empty line or one of tabs alone this is npos, and a compare starting there would throw
// std::out_of_range. Callers need text in each line.
size_t LeadingTabs(const std::string& line) { return line.find_first_not_of('\t'); }

}  // namespace

TEST(YXMLWriterTest, GoldenIndentedAndCompactForms) {
  YXMLItem root;
  BuildGoldenTree(root);
  EXPECT_EQ(SaveText(root, false),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings a=\"1\">\n\t<x>\n\t\thello\n\t</x>\n</settings>\n");
  EXPECT_EQ(SaveText(root, true),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings a=\"1\"><x>hello</x>\n</settings>\n");
}

TEST(YXMLWriterTest, EmptyRootIsOneSelfClosingTag) {
  const YXMLItem root(YString("settings"));
  EXPECT_EQ(SaveText(root, false), kDeclaration + "<settings/>\n");
  EXPECT_EQ(SaveText(root, true), kDeclaration + "<settings/>\n");
}

TEST(YXMLWriterTest, CompactFormBreaksLinesOnlyBelowTheFirstTwoLevels) {
  YXMLItem root(YString("r"));
  YXMLItem& a = root.AppendSubitem(YString("a"));
  a.AppendSubitem(YString("b")).SetValue(YVariant(YString("1")));
  a.AppendSubitem(YString("c"));
  root.AppendSubitem(YString("d"));
  // A line break follows the root and each of its direct children. b and c lie one level lower and
  // share the line of a.
  EXPECT_EQ(SaveText(root, true), kDeclaration + "<r><a><b>1</b><c/></a>\n<d/>\n</r>\n");
}

TEST(YXMLWriterTest, EscapesValuesAndKeepsThemOnTheirLines) {
  YXMLItem root(YString("r"));
  root.SetAttribute(YHashedName(YString("v")), YVariant(YString("<>&'\"")));
  // The line feed has to be written as an entity, because the reader turns a raw line end inside
  // text into a single space.
  root.SetValue(YVariant(YString("line one\nline two")));
  // The bytes 01 02 03 are AQID in Base64, and the saved value carries a $ in front of them.
  const uint8_t bytes[3] = {1, 2, 3};
  root.AppendSubitem(YString("b")).SetBinaryValue(bytes, 3, false);
  EXPECT_EQ(SaveText(root, false), kDeclaration +
                                       "<r v=\"&lt;&gt;&amp;&apos;&quot;\">\n"
                                       "\tline one&#10;line two\n"
                                       "\t<b>\n\t\t$AQID\n\t</b>\n"
                                       "</r>\n");
  YXMLItem back;
  ParseInto(back, SaveText(root, false));
  EXPECT_EQ(Utf8(back.GetAttributeText(YHashedName(YString("v")), YString())), "<>&'\"");
  EXPECT_EQ(Utf8(back.GetValue().ToString()), "line one\nline two");
}

TEST(YXMLWriterTest, WrapsLongValuesAtSpacesAndReadsThemBack) {
  std::string value;
  // Appended piece by piece: g++ 12 at -O3 raises a false -Wrestrict on literal + temporary string.
  for (int i = 0; value.size() < 400; ++i) value.append(i > 0 ? " word" : "word").append(std::to_string(i * 37));
  value.append(" ").append(90, 'z');  // a last word longer than a line
  YXMLItem root(YString("r"));
  root.SetValue(YVariant(YString::FromUTF8(value)));
  const std::string text = SaveText(root, false);
  const std::vector<std::string> lines = Lines(text);
  // The declaration, the opening tag, the closing tag and at least three pieces of the value.
  ASSERT_GE(lines.size(), 6u);
  std::string joined;
  // Index 2 skips the declaration and the opening tag, and the upper bound leaves out the closing
  // tag, so each line seen here is a piece of the value behind one tab.
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    ASSERT_EQ(lines[i][0], '\t');
    const std::string piece = lines[i].substr(1);
    if (i + 2 < lines.size()) {
      EXPECT_GE(piece.size(), 60u) << piece;  // every line but the last
    }
    // A wrap takes the place of exactly one space, so joining the pieces with one space must give
    // the value again.
    joined += (joined.empty() ? "" : " ") + piece;
  }
  EXPECT_EQ(joined, value);
  YXMLItem back;
  ParseInto(back, text);
  EXPECT_EQ(Utf8(back.GetValue().ToString()), value);
}

TEST(YXMLWriterTest, IndentationStopsGrowingAtThirtyTwoTabs) {
  YXMLItem root(YString("level"));
  YXMLItem* item = &root;
  // Makes 40 nested items at depths 0 to 39, seven levels past the depth at which the indentation
  // stops growing.
  for (int i = 1; i < 40; ++i) item = &item->AppendSubitem(YString("level"));
  item->SetValue(YVariant(YString("deep")));
  const std::string text = SaveText(root, false);
  size_t mostTabs = 0;
  for (const std::string& line : Lines(text)) {
    const size_t tabs = LeadingTabs(line);
    if (line.compare(tabs, 5, "<leve") == 0 || line.compare(tabs, 6, "</leve") == 0) mostTabs = std::max(mostTabs, tabs);
    if (line.compare(tabs, 4, "deep") == 0) {
      EXPECT_EQ(tabs, 33u);  // the value of an element at depth 32
    }
  }
  EXPECT_EQ(mostTabs, 32u);
  YXMLItem back;
  ParseInto(back, text);
  // The levels come from the tags and not from the tabs, so the capped indentation loses nothing
  // of the tree.
  EXPECT_EQ(back.Compare(root), 0);
}

TEST(YXMLWriterTest, RefusesNamesTheReaderCannotReadBack) {
  EXPECT_THROW(
      {
        try {
          SaveText(YXMLItem(), true);
        } catch (const YException& e) {
          // The message is checked here and the exception thrown on, because the EXPECT_THROW
          // around it must still see it.
          EXPECT_EQ(MessageOf(e), "XML entity cannot have empty name.");
          throw;
        }
      },
      YException);
  // The indented form writes an empty element name without complaint.
  EXPECT_EQ(SaveText(YXMLItem(), false), kDeclaration + "</>\n");

  for (const char* name : {"a b", "a\tb", "a!", "a\"", "a/", "a<", "a=", "a>", "?pi"}) {
    SCOPED_TRACE(name);
    // A new root for each name, since the refused child stays in the tree and would make the next
    // save fail as well.
    YXMLItem root(YString("r"));
    root.AppendSubitem(YString(name));
    EXPECT_THROW(SaveText(root, false), YException);
    EXPECT_THROW(SaveText(root, true), YException);
  }
  // An empty attribute name is refused in both forms, unlike an empty element name. A question
  // mark is refused at the start, while "a?" further down is written and read back.
  for (const char* name : {"a b", "", "?", "x=y", "q\"", "s/"}) {
    SCOPED_TRACE(name);
    YXMLItem root(YString("r"));
    root.SetAttribute(YHashedName(YString(name)), YVariant(1));
    EXPECT_THROW(SaveText(root, false), YException);
    EXPECT_THROW(SaveText(root, true), YException);
  }
  // Names with other punctuation and letters beyond ASCII are fine.
  YXMLItem root(YString::FromUTF8("r\xC3\xA9gler-1.x_y:z&?"));
  root.SetAttribute(YHashedName(YString("a?")), YVariant(1));
  YXMLItem back;
  ParseInto(back, SaveText(root, false));
  EXPECT_EQ(back.Compare(root), 0);
}

TEST(YXMLWriterTest, CompressedOutputInflatesToTheCompactForm) {
  YXMLItem root;
  BuildGoldenTree(root);
  for (bool compact : {false, true}) {
    YMemoryStream stream;
    root.SaveAsText(stream, true, compact);
    // With compression on, the compact argument makes no difference: both rounds inflate to the
    // compact text.
    EXPECT_EQ(ToText(Inflate(Contents(stream))), SaveText(root, true));
  }
}

TEST(YXMLWriterTest, WritesTreesOfAnyDepthWithoutRecursion) {
  YXMLItem root(YString("e"));
  YXMLItem* item = &root;
  // The reader refuses nesting this deep, so the result is not read back. The tree is also
  // destroyed at this depth when the test ends.
  for (int i = 0; i < 100000; ++i) item = &item->AppendSubitem(YString("e"));
  YMemoryStream stream;
  root.SaveAsText(stream, false, false);
  root.SaveAsText(stream, false, true);
  EXPECT_GT(stream.Size(), 100000 * 8);
}
