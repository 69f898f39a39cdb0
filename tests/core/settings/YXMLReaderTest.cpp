#include "core/settings/YXMLReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YXMLEntityTable.h"
#include "core/settings/YXMLItem.h"
#include "core/settings/YXMLTreeBuilder.h"

using namespace settings_test;

namespace {

void Parse(const std::string& text) {
  YXMLItem item;
  ParseInto(item, text);
}

std::string AttributeText(const YXMLItem& item, const char* name) {
  return Utf8(item.GetAttributeText(YHashedName(YString(name)), YString("<missing>")));
}

std::string ValueText(const YXMLItem& item) { return Utf8(item.GetValue().ToString()); }

// Records the parser's events as text.
class RecordingHandler final : public YXMLHandler {
 public:
  bool OnElement(YString name, YXMLAttributeList& pending, bool closing) override {
    // Appended piece by piece: g++ 12 at -O3 raises a false -Wrestrict on literal + temporary string.
    std::string event = closing ? "/" : "+";
    event += Utf8(name);
    for (YXMLAttribute* a = pending.GetFirst(); a != nullptr; a = a->GetNext()) {
      event.append(" ").append(Utf8(YString(a->GetName().GetName())));
      event.append("=").append(Utf8(a->GetValue().ToString()));
    }
    events.push_back(event);
    return false;
  }
  bool OnText(YString text) override {
    events.push_back(std::string("'").append(Utf8(text)).append("'"));
    return false;
  }
  std::vector<std::string> events;
};

}  // namespace

// ---- the tree read from text ----

TEST(YXMLReaderTest, ReadsElementsAttributesAndValues) {
  YXMLItem item;
  ParseInto(item, 
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<settings a=\"1\" b=\"two words\">\n"
      "\t<x>\n\t\thello\n\t</x>\n"
      "\t<y k=\"v\"/>\n"
      "\t<x></x>\n"
      "</settings>\n");
  EXPECT_EQ(Utf8(item.GetName()), "settings");
  EXPECT_EQ(AttributeText(item, "a"), "1");
  EXPECT_EQ(AttributeText(item, "b"), "two words");
  EXPECT_TRUE(item.GetValue().IsString());
  EXPECT_EQ(ValueText(item), "");  // indentation between elements is no value
  ASSERT_EQ(item.GetSubitemCount(), 3);
  const YXMLItem* x = item.GetFirstSubitem();
  EXPECT_EQ(Utf8(x->GetName()), "x");
  EXPECT_EQ(ValueText(*x), "hello");
  EXPECT_EQ(AttributeText(*x->GetNext(), "k"), "v");
  // An empty-element tag and an opening tag followed by its closing tag give the same item.
  const YXMLItem* empty = x->GetNext()->GetNext();
  EXPECT_EQ(ValueText(*empty), "");
  EXPECT_EQ(empty->GetSubitemCount(), 0);
  EXPECT_TRUE(empty->GetValue().IsString());
}

TEST(YXMLReaderTest, EdgeCasesOfTheTextRules) {
  struct Case {
    const char* text;
    const char* attribute;  // null: check the root's value
    const char* expected;
  };
  const Case cases[] = {
      // A byte-order mark reads as if it were not there.
      {"\xEF\xBB\xBF<r v=\"1\"/>", "v", "1"},
      // Blanks and line ends between words collapse to one space; the ends are trimmed.
      {"<r>  alpha   \n\n  beta\t</r>", nullptr, "alpha beta"},
      // CR is dropped with the line end.
      {"<r>alpha\r\nbeta</r>", nullptr, "alpha beta"},
      // A quoted value over two lines: the lines are joined directly; blanks inside stay.
      {"<r v=\"ab \ncd\"/>", "v", "ab cd"},
      {"<r v=\"ab\ncd\"/>", "v", "abcd"},
      // The line-feed entity.
      {"<r v=\"a&#10;b\"/>", "v", "a\nb"},
      // Single quotes are name characters: they stay in the value.
      {"<r v='x'/>", "v", "'x'"},
      // Unquoted values; another delimiter before a value is dropped.
      {"<r v=abc/>", "v", "abc"},
      {"<r v=   abc >", "v", "abc"},
      {"<r v==abc/>", "v", "abc"},
      // Entities in attributes and text, any case; an escaped reference decodes once.
      {"<r v=\"&AMP;\"/>", "v", "&"},
      {"<r v=\"&amp;lt;\"/>", "v", "&lt;"},
      {"<r>&lt;tag&gt; &quot;q&quot; &apos;</r>", nullptr, "<tag> \"q\" '"},
      // The unit after a known name is dropped whatever it is; at the end only what is there.
      {"<r v=\"&ampx&amp\"/>", "v", "&&"},
      {"<r v=\"a&lt\"/>", "v", "a<"},
      // Other references stay as written.
      {"<r v=\"&#13;&foo;&\"/>", "v", "&#13;&foo;&"},
      // A closing tag that differs only in case (folded comparison).
      {"<Preset>on</preset>", nullptr, "on"},
      // Comments and a DOCTYPE before the root are skipped; the comment may hold markup.
      {"<!-- a <comment> --><!DOCTYPE r SYSTEM \"r.dtd\">\n<r>x</r>", nullptr, "x"},
      // Text around subitems, comments and CDATA joins with single spaces.
      {"<r>one<a/>two<!-- c -->three<![CDATA[  <four> & ]]></r>", nullptr, "one two three <four> &"},
      // Content after the root is not read, a second root and broken markup included.
      {"<r>x</r><second/></broken", nullptr, "x"},
      {"<r>x</r> trailing words", nullptr, "x"},
      // An input that ends while elements are open keeps what was built.
      {"<r>partial", nullptr, "partial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      YXMLItem item;
      ParseInto(item, c.text);
      EXPECT_EQ(c.attribute != nullptr ? AttributeText(item, c.attribute) : ValueText(item), c.expected);
    } catch (const YException& e) {
      ADD_FAILURE() << MessageOf(e);
    }
  }
}

TEST(YXMLReaderTest, KeepsRepeatedAttributesInOrder) {
  YXMLItem item;
  ParseInto(item, "<r a=\"1\" b=\"2\" a=\"3\"/>");
  ASSERT_EQ(item.GetAttributeCount(), 3);
  std::string order;
  for (const YXMLAttribute* a = item.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
    order += Utf8(YString(a->GetName().GetName())) + Utf8(a->GetValue().ToString());
  }
  EXPECT_EQ(order, "a1b2a3");
  EXPECT_EQ(AttributeText(item, "A"), "1");  // look-ups see the first
}

TEST(YXMLReaderTest, EncodingDeclarationSwitchesTheCodecFromTheNextLine) {
  // The byte E9 is "é" in windows-1252 and starts a broken sequence in UTF-8 (which takes the
  // following byte with it).
  YXMLItem item;
  try {
    ParseInto(item,
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?><first v=\"\xE9x\">\n"
              "<second v=\"\xE9\"/></first>");
  } catch (const YException& e) {
    FAIL() << MessageOf(e);
  }
  EXPECT_NE(AttributeText(item, "v"), "\xC3\xA9");  // the declaration's own line is still UTF-8
  ASSERT_NE(item.GetFirstSubitem(), nullptr);
  EXPECT_EQ(AttributeText(*item.GetFirstSubitem(), "v"), "\xC3\xA9");

  const YException e = CatchYException([] { Parse("<?xml version=\"1.0\" encoding=\"no-such-code\"?>\n<r/>"); });
  EXPECT_EQ(MessageOf(e), "No codec found for encoding no-such-code.");
}

TEST(YXMLReaderTest, DocumentErrorsHaveTheirMessages) {
  struct Case {
    const char* text;
    const char* message;
    int32_t code;
  };
  const Case cases[] = {
      {"", "Error parsing a XML file.", kErrorGeneral},
      {"  \n\t \n", "Error parsing a XML file.", kErrorGeneral},
      {"<!-- only a comment -->", "The XML does not contain any elements.", kErrorGeneral},
      {"hello  world", "Text outside of any element. 'hello world'", kErrorGeneral},
      {"0123456789 0123456789 0123456789 0123456789 <r/>", "Text outside of any element. '0123456789 0123456789 0123456789'",
       kErrorGeneral},
      {"<a><b></a></b>", "Invalid file contents. Invalid closing element name.", kErrorInvalidData},
      {"</a><a/>", "Invalid file contents. Invalid closing element name.", kErrorInvalidData},
      {"<", "Invalid file contents. No element name found. ' '", kErrorInvalidData},
      {"<r>text<", "Invalid file contents. No element name found. ' '", kErrorInvalidData},
      {"<r v \"x\"/>", "Invalid file contents. Invalid character found where attribute was expected. '\"'",
       kErrorInvalidData},
      {"<r v x=\"1\"/>", "Invalid file contents. Invalid character found where attribute was expected. ' '",
       kErrorInvalidData},
      {"<r =\"1\"/>", "Invalid file contents. Special character found where attribute was expected. '='",
       kErrorInvalidData},
      {"<r/x>", "Invalid file contents. Invalid element finishing sequence. ' '", kErrorInvalidData},
      {"<r/=", "Invalid file contents. Invalid element finishing sequence. '='", kErrorInvalidData},
      {"<r></r x>", "Invalid file contents. Invalid closing element syntax. 'r'", kErrorInvalidData},
      {"<?xml a=\"1\" ? =>", "Invalid file contents. Invalid special element sequence. '='", kErrorInvalidData},
      {"<r v=\"unterminated\n", "Invalid file contents. No ending delimiter found.", kErrorInvalidData},
      {"<!-- unterminated", "Invalid file contents. No ending delimiter found.", kErrorInvalidData},
      {"<![CDATA[ unterminated", "Invalid file contents. No ending delimiter found.", kErrorInvalidData},
      {"<!DOCTYPE unterminated", "Invalid file contents. No ending delimiter found.", kErrorInvalidData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const YException e = CatchYException([&] { Parse(c.text); });
    EXPECT_EQ(MessageOf(e), c.message);
    EXPECT_EQ(e.GetCode(), c.code);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

TEST(YXMLReaderTest, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack) {
  auto nested = [](int32_t depth) {
    std::string text;
    for (int32_t i = 0; i < depth; ++i) text += "<e>";
    for (int32_t i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  // The root and kMaxDepth levels below it are fine.
  YXMLItem deepest;
  ParseInto(deepest, nested(YXMLTreeBuilder::kMaxDepth + 1));
  int32_t levels = 0;
  for (const YXMLItem* i = &deepest; i->GetFirstSubitem() != nullptr; i = i->GetFirstSubitem()) ++levels;
  EXPECT_EQ(levels, YXMLTreeBuilder::kMaxDepth);

  for (int32_t depth : {YXMLTreeBuilder::kMaxDepth + 2, 100000}) {
    const YException e = CatchYException([&] { Parse(nested(depth)); });
    EXPECT_EQ(MessageOf(e), "Invalid file contents. Elements are nested too deeply.");
    EXPECT_EQ(e.GetCode(), kErrorInvalidData);
  }
}

TEST(YXMLReaderTest, ParseTextReplacesThePreviousContent) {
  YXMLItem item(YString("old"));
  item.AppendSubitem(YString("child"));
  item.SetAttribute(YHashedName(YString("k")), YVariant(1));
  ParseInto(item, "<new/>");
  EXPECT_EQ(Utf8(item.GetName()), "new");
  EXPECT_EQ(item.GetSubitemCount(), 0);
  EXPECT_EQ(item.GetAttributeCount(), 0);
  // A failing read leaves no stale name behind.
  EXPECT_THROW(ParseInto(item, "<!-- nothing -->"), YException);
  EXPECT_TRUE(item.GetName().IsEmpty());
}

// ---- the event parser on its own ----

TEST(YXMLReaderTest, ParseXMLReportsEventsAndWhetherMarkupWasRead) {
  {
    RecordingHandler handler;
    YXMLSource source(YString("<?xml version=\"1.0\"?><a x=\"1\"><b/>text<![CDATA[ cd ]]></a>"));
    EXPECT_TRUE(ParseXML(handler, source));
    const std::vector<std::string> expected = {"+a x=1", "+b", "/b", "'text'", "'cd'", "/a"};
    EXPECT_EQ(handler.events, expected);
  }
  {
    RecordingHandler handler;
    YXMLSource source(YString("no markup at all"));
    EXPECT_FALSE(ParseXML(handler, source));
    EXPECT_EQ(handler.events, std::vector<std::string>{"'no markup at all'"});
  }
  {
    // A stray delimiter after "<" counts as a construct and is ignored.
    RecordingHandler handler;
    YXMLSource source(YString("<>"));
    EXPECT_TRUE(ParseXML(handler, source));
    EXPECT_TRUE(handler.events.empty());
  }
}

TEST(YXMLReaderTest, ParseXMLStopsWhenTheHandlerAsks) {
  class StopAtSecond final : public YXMLHandler {
   public:
    bool OnElement(YString, YXMLAttributeList&, bool) override { return ++count == 2; }
    bool OnText(YString) override { return false; }
    int count = 0;
  } handler;
  YXMLSource source(YString("<a><b><c/></b></a>"));
  EXPECT_TRUE(ParseXML(handler, source));
  EXPECT_EQ(handler.count, 2);
}

// ---- the tree builder's callbacks ----

TEST(YXMLTreeBuilderTest, BuildsTheTreeFromEvents) {
  YXMLItem root;
  YXMLTreeBuilder builder(root);
  YXMLAttributeList pending;
  pending.Add(YHashedName(YString("k")), YVariant(YString("v")));
  EXPECT_FALSE(builder.OnText(YString("  \n ")));  // blanks before the root are ignored
  EXPECT_FALSE(builder.OnElement(YString("root"), pending, false));
  EXPECT_TRUE(pending.IsEmpty());
  EXPECT_EQ(root.GetAttributeCount(), 1);
  EXPECT_FALSE(builder.OnText(YString("  one ")));
  EXPECT_FALSE(builder.OnElement(YString("child"), pending, false));
  EXPECT_FALSE(builder.OnElement(YString("CHILD"), pending, true));
  EXPECT_FALSE(builder.OnText(YString("two")));
  EXPECT_TRUE(builder.OnElement(YString("root"), pending, true));
  EXPECT_EQ(builder.GetCurrent(), nullptr);
  EXPECT_EQ(Utf8(root.GetValue().ToString()), "one two");
  ASSERT_EQ(root.GetSubitemCount(), 1);
  EXPECT_TRUE(root.GetFirstSubitem()->GetValue().IsString());
}

TEST(YXMLTreeBuilderTest, TextReplacesANonStringValue) {
  YXMLItem root;
  YXMLTreeBuilder builder(root);
  YXMLAttributeList pending;
  builder.OnElement(YString("r"), pending, false);
  root.GetValue().SetInt32(5);
  builder.OnText(YString("text"));
  EXPECT_TRUE(root.GetValue().IsString());
  EXPECT_EQ(Utf8(root.GetValue().ToString()), "text");
}

// ---- entity table ----

TEST(YXMLEntityTableTest, EscapesTheSixEntitiesWithAndWithoutLookup) {
  const YString text = YString::FromUTF8("a<b>c&d'e\"f\ng\xC3\xA9");
  const std::string expected = "a&lt;b&gt;c&amp;d&apos;e&quot;f&#10;g\xC3\xA9";
  YXMLEntityTable plain;
  YXMLEntityTable fast;
  fast.BuildLookup();
  EXPECT_EQ(Utf8(plain.Escape(text)), expected);
  EXPECT_EQ(Utf8(fast.Escape(text)), expected);
  EXPECT_EQ(Utf8(EscapeXMLText(text)), expected);
  EXPECT_EQ(Utf8(plain.Decode(plain.Escape(text))), Utf8(text));
  // Long texts cross the scratch buffer's size.
  std::string longText(5000, 'x');
  longText[1023] = '&';
  longText[4999] = '<';
  const YString escaped = fast.Escape(YString::FromUTF8(longText));
  EXPECT_EQ(escaped.Length(), 5000 + 4 + 3);
  EXPECT_EQ(Utf8(fast.Decode(escaped)), longText);
}
