// The help mark-up on its way into the manual's HTML: the tag table, the icon marks (a mark without
// its ">" included), the name element and the escaping of plain texts.
#include "editor/manual/YHelpMarkup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf8(const YString& text) { return text.ToUTF8(); }

// Tag names match in either case, and a mismatched pair such as <NAME>a</Name> still converts.
// Tags outside the table, like <center>, and line breaks pass through unchanged.
TEST(YHelpMarkup, ConvertsEveryTagOfTheTableAndLeavesOthers) {
  struct Case {
    const char* help;
    const char* html;
  };
  // Heading levels don't follow the numbers in the tags: l1 and header1 become h3, while l2, l3
  // and header2 become h2. A <P> becomes a line break and its closing tag vanishes.
  const Case cases[] = {
      {"<P>", "<br />"},
      {"a</P>b", "ab"},
      {"<l3>Title</l3>", "<h2>Title</h2>"},
      {"<name>A</name>", "<span class=\"name\">A</span>"},
      {"<center>x</center>", "<center>x</center>"},
      {"<NAME>a</Name> <shortcut>b</shortcut> <shortcutnop>c</shortcutnop>",
       "<span class=\"name\">a</span> <span class=\"shortcut\">b</span> <span class=\"shortcutnop\">c</span>"},
      {"<control>a</control><value>b</value><range>c</range><reference>d</reference>",
       "<span class=\"control\">a</span><span class=\"value\">b</span><span class=\"range\">c</span>"
       "<span class=\"reference\">d</span>"},
      {"<symbol>a</symbol><example>b</example><cred>c</cred><cblue>d</cblue><cgreen>e</cgreen><module>f</module>",
       "<span class=\"symbol\">a</span><span class=\"example\">b</span><span class=\"cred\">c</span>"
       "<span class=\"cblue\">d</span><span class=\"cgreen\">e</span><span class=\"module\">f</span>"},
      {"<l1>a</l1><l2>b</l2><header1>c</header1><header2>d</header2>", "<h3>a</h3><h2>b</h2><h3>c</h3><h2>d</h2>"},
      {"<p><p>\nline", "<br /><br />\nline"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(ConvertHelpMarkupToHtml(YString::FromUTF8(c.help))), c.html) << c.help;
}

TEST(YHelpMarkup, StripsIconMarksAndEndsWithoutTheirClosingBracket) {
  struct Case {
    const char* text;
    const char* stripped;
  };
  // A mark turns into "This" before a lower-case word, a full stop, another mark or the end.
  // Before a space and a capital or a digit it leaves nothing, and the space stays: " 3 bands".
  const Case cases[] = {
      {"<img icon=x>", "This"},
      {"<img icon=x> 3 bands", " 3 bands"},
      {"<IMG ICON=x>.", "This."},
      {"<img icon=x> button opens the editor.", "This button opens the editor."},
      {"<img icon=x> Opens it.", " Opens it."},
      {"a <img icon=1><img icon=2> b", "a ThisThis b"},
      {"Open <img icon=x", "Open This"},  // no ">": the mark runs to the end
      {"<img icon", "This"},
  };
  for (const Case& c : cases) {
    YString text = YString::FromUTF8(c.text);
    // Works in place, hence the fresh string for each case.
    StripIconImages(text);
    EXPECT_EQ(Utf8(text), c.stripped) << c.text;
  }
}

// The callback's text lands between "<img" and "/>", so its own spaces matter: " src="p" " gives
// <img src="p" />.
TEST(YHelpMarkup, ReplacesTitleIconsOncePerMark) {
  struct Case {
    const char* title;
    const char* replaced;
    int calls;
  };
  const Case cases[] = {
      {"Gain", "Gain", 0},
      {"<img icon=x> Gain", "<img src=\"p\" /> Gain", 1},
      {"<IMG ICON=1>a<img icon=2>", "<img src=\"p\" />a<img src=\"p\" />", 2},
      {"Gain <img icon=x", "Gain <img src=\"p\" />", 1},  // no ">": through the end
  };
  for (const Case& c : cases) {
    YString title = YString::FromUTF8(c.title);
    int calls = 0;
    // Counts its calls: two marks in a title must ask twice, and a title without marks never. The
    // result says whether anything was replaced.
    const bool replaced = ReplaceTitleIcons(title, [&] {
      ++calls;
      return YString(" src=\"p\" ");
    });
    EXPECT_EQ(Utf8(title), c.replaced);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(replaced, c.calls > 0);
  }
}

TEST(YHelpMarkup, NameElementAndEscaping) {
  // The first element wins, whatever the case of its tags.
  EXPECT_EQ(Utf8(ExtractNameElement(YString("x <NAME>Gain</name> <name>B</name>"))), "Gain");
  // A closing tag ahead of the opening one doesn't count, and an element left open yields nothing
  // either.
  EXPECT_EQ(Utf8(ExtractNameElement(YString("</name>a<name>"))), "");
  EXPECT_EQ(Utf8(ExtractNameElement(YString("<name>open"))), "");
  // The ampersands that escaping itself adds are not escaped again: "<" ends as &lt;, not
  // &amp;lt;.
  EXPECT_EQ(Utf8(EscapeHtml(YString("a<b&\"c>"))), "a&lt;b&amp;&quot;c&gt;");
}

}  // namespace
