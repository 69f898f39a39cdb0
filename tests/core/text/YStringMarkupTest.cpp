// The mark-up operations of YString: stripping tags to plain text and escaping names for mark-up.
#include <gtest/gtest.h>

#include <string>

#include "core/YCoreTestSupport.h"
#include "core/text/YString.h"

namespace {

using core_test::Text;

TEST(YStringTest, StripMarkupTurnsMarkupIntoPlainText) {
  struct Case {
    std::string markup;
    std::string plain;
  };
  const Case cases[] = {
      {"a<br />b<br/>c<br>d", "a\nb\nc\nd"},                 // the three line-break forms
      {"x<BR>y", "x\ny"},                                     // tags ignore case
      {"<cred>Warm</cred> pad", "Warm pad"},                  // every other tag goes
      {"<p singleline=1>A <i>B", "A B"},
      {"a > b", "a  b"},                                      // a stray '>' goes
      {"&lt;cred&gt; &amp; co", "<cred> & co"},               // entities are decoded after the tags
      {"1 < 2", "1 < 2"},                                     // a '<' without '>' is text
      {"plain", "plain"},
      {"", ""},
      {"<br", "<br"},
      {"<><>x", "x"},
  };
  for (const Case& c : cases) {
    YString text = Text(c.markup);
    text.StripMarkup();
    EXPECT_EQ(text.ToUTF8(), c.plain) << c.markup;
  }
}

TEST(YStringTest, EscapeMarkupShowsNamesLiterallyAndStripMarkupGivesThemBack) {
  const std::string names[] = {"<cred>x", "a & b", "x > y", "Plain", "", "&amp;", "Überschall <br>"};
  for (const std::string& name : names) {
    const YString escaped = YString::EscapeMarkup(Text(name));
    const std::string utf8 = escaped.ToUTF8();
    EXPECT_EQ(utf8.find('<'), std::string::npos) << name;
    EXPECT_EQ(utf8.find('>'), std::string::npos) << name;
    YString back = escaped;
    back.StripMarkup();
    EXPECT_EQ(back.ToUTF8(), name);
  }
  EXPECT_EQ(YString::EscapeMarkup(Text("<cred>a&b")).ToUTF8(), "&lt;cred&gt;a&amp;b");
}

}  // namespace
