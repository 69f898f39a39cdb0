// Preset names tidied (trim, capital first, shouting lowered, mixed case kept) and HTML info texts
// made plain (line-break tags, tags, stray ">", entities, then "&nbsp;").
#include "plugin/presets/YPresetText.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/YString.h"

namespace {

TEST(YPresetTextTest, NormalizePresetName) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  volume", "Volume"}, {"VOLUME", "Volume"}, {"Fat Bass", "Fat Bass"}, {"HPF 2", "Hpf 2"},
      {"3D", "3d"},           {"a", "A"},           {"", ""},                 {"   ", ""},
      {"\t\n name \r", "Name"}, {"äbc", "äbc"},     {"ÄBC", "Äbc"},           {"x-RAY", "X-ray"},
      {"bass Drum", "Bass Drum"}, {"!!", "!!"},     {"Pad  ", "Pad"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizePresetName(YString::FromUTF8(c.in)).ToUTF8(), c.out) << c.in;
  }
}

TEST(YPresetTextTest, HtmlToPlainText) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Line<BR>two", "Line\ntwo"},
      {"a<br />b<Br/>c<br>d", "a\nb\nc\nd"},
      {"a < b", "a < b"},                       // no ">" follows: the "<" stays
      {"x <b>y</b> < z", "x y < z"},
      {"&lt;b&gt;", "<b>"},                     // decoded after the tags went
      {"&amp;nbsp;", " "},                      // decoded before the blank replacement
      {"a&nbsp;b", "a b"},
      {"<p>x</p>>", "x"},
      {"1 > 0", "1  0"},
      {"<a<b>c", "c"},
      {"&quot;Ünïcode&quot;", "\"Ünïcode\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    YString text = YString::FromUTF8(c.in);
    HtmlToPlainText(text);
    EXPECT_EQ(text.ToUTF8(), c.out) << c.in;
  }
}

}  // namespace
