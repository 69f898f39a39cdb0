// The words of a name (YString::SplitWords with numbers joined or not) and the count of words two
// word lists share (YStringArray::CountCommon).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/containers/YStringArray.h"
#include "core/text/YString.h"

namespace {

std::vector<std::string> Words(const YString& text, YString::YWordNumbers numbers) {
  YStringArray words;
  text.SplitWords(words, numbers);
  std::vector<std::string> out;
  for (int32_t i = 0; i < words.Count(); ++i) out.push_back(words[i].ToUTF8());
  return out;
}

YStringArray WordArray(const char* text) {
  YStringArray words;
  YString::FromStaticText(text).SplitWords(words, YString::YWordNumbers::Join);
  return words;
}

}  // namespace

TEST(YStringTest, SplitWordsJoinsTrailingNumbersOnly) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V joined;
    V separate;
  };
  const Case cases[] = {
      {"Band 1 - Gain", {"Band 1", "Gain"}, {"Band", "1", "Gain"}},
      {"Band 1st Gain", {"Band", "1st", "Gain"}, {"Band", "1st", "Gain"}},
      {"Modulators - Mod 12 - Parameter 1 Range", {"Modulators", "Mod 12", "Parameter 1", "Range"},
       {"Modulators", "Mod", "12", "Parameter", "1", "Range"}},
      {"EQ 1 2", {"EQ 1 2"}, {"EQ", "1", "2"}},
      {"5 Gain", {"5", "Gain"}, {"5", "Gain"}},
      {"  Gain\xE9Left ", {"Gain", "Left"}, {"Gain", "Left"}},  // non-ASCII letters separate
      {" - ", {""}, {""}},
      {"", {""}, {""}},
  };
  for (const Case& c : cases) {
    for (bool wide : {false, true}) {
      const YString text = wide ? YString::FromBytes(c.text, static_cast<int32_t>(std::string(c.text).size()))
                                : YString::FromStaticText(c.text);
      EXPECT_EQ(Words(text, YString::YWordNumbers::Join), c.joined) << c.text << " wide " << wide;
      EXPECT_EQ(Words(text, YString::YWordNumbers::Separate), c.separate) << c.text << " wide " << wide;
    }
  }
}

TEST(YStringArrayTest, CountCommonCountsEachWordOnceFoldingAccentsNotCase) {
  struct Case {
    const char* a;
    const char* b;
    int32_t common;
  };
  const Case cases[] = {
      {"Band 1 - Gain", "Gain (Band 1)", 2},
      {"Gain Gain", "Gain", 2},  // each word of the first list that the second holds
      {"Gain", "Gain Gain", 1},
      {"gain", "Gain", 0},  // case counts
      {"Band 2 - Gain", "Band 1 - Gain", 1},
      {"Tempo Sync", "Level", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordArray(c.a).CountCommon(WordArray(c.b)), c.common) << c.a << " / " << c.b;
  }
  // Accented units compare by their base letter.
  YStringArray accented;
  accented.Add(YString::FromBytes("Caf\xE9", 4));
  YStringArray plain;
  plain.Add(YString("Cafe"));
  EXPECT_EQ(accented.CountCommon(plain), 1);
}
