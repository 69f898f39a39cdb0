// Random preset names: which line a drawn byte position gives, trimming, the joined name's case, and
// the failures of missing and empty word lists.
#include <gtest/gtest.h>

#include <string>

#include "core/YCoreTestSupport.h"
#include "model/presets/YPresetTestSupport.h"
#include "model/presets/YRandomPresetName.h"

namespace preset_test {
namespace {

using core_test::ExpectThrows;

class YRandomPresetNameTest : public YPresetManagerTest {
 protected:
  void WriteList(int32_t list, const std::string& content) {
    MakeFile("user/WORDLIST" + std::to_string(list) + ".txt", content);
  }
};

TEST_F(YRandomPresetNameTest, TheDrawnPositionPicksTheLineAfterItsOwn) {
  WriteList(1, "a\nbb\nc\n");  // 7 bytes
  struct Case {
    uint32_t draw;
    const char* word;
  };
  const Case cases[] = {
      {0, "bb"}, {1, "bb"}, {2, "c"}, {3, "c"}, {4, "c"},
      {5, "a"}, {6, "a"},                                   // the last line wraps to the first
      {7, "bb"}, {11, "c"}, {13, "a"},                      // beyond the size: modulo the size
      {4294967295u, "c"},                                   // 4294967295 mod 7 = 3
  };
  for (const Case& c : cases) {
    SeedNextDraw(c.draw);
    EXPECT_EQ(PickRandomWord(1).ToUTF8(), c.word) << c.draw;
  }
}

TEST_F(YRandomPresetNameTest, WordsAreTrimmedOfBlanksAndLineEnds) {
  WriteList(2, "x\r\n \t Deep blue \r\n");
  for (uint32_t draw : {0u, 1u, 2u}) {
    SeedNextDraw(draw);
    EXPECT_EQ(PickRandomWord(2).ToUTF8(), "Deep blue") << draw;
  }
  WriteList(1, "last line without an end");  // only line: every position wraps to it
  SeedNextDraw(3);
  EXPECT_EQ(PickRandomWord(1).ToUTF8(), "last line without an end");
}

TEST_F(YRandomPresetNameTest, TheNameJoinsListOneAndListTwoInSentenceCase) {
  struct Case {
    const char* first;
    const char* second;
    const char* name;
  };
  const Case cases[] = {
      {"DEEP\n", "Ocean\n", "Deep ocean"},
      {"1st\n", "PLACE\n", "1st place"},        // a non-letter first character stays
      {"\xC4PFEL\n", "Tree\n", "\xC3\x84pfel tree"},  // only A to Z change case (byte C4 is U+00C4)
  };
  for (const Case& c : cases) {
    WriteList(1, c.first);
    WriteList(2, c.second);
    EXPECT_EQ(RandomPresetName().ToUTF8(), c.name) << c.first;
  }
}

TEST_F(YRandomPresetNameTest, ListTwoIsDrawnFirst) {
  WriteList(1, "Word\n");
  WriteList(2, "a\nbb\nc\n");
  SeedNextDraw(0);
  EXPECT_EQ(RandomPresetName().ToUTF8(), "Word bb");
  SeedNextDraw(2);
  EXPECT_EQ(RandomPresetName().ToUTF8(), "Word c");
}

TEST_F(YRandomPresetNameTest, MissingAndEmptyListsThrow) {
  WriteList(1, "Word\n");
  try {
    RandomPresetName();  // list 2 is missing
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), kErrorOpenFailed);
    const std::string expected = "File \"" + Path("user/WORDLIST2.txt") + "\" could not be opened.";
    EXPECT_EQ(e.GetMessage().ToUTF8().substr(0, expected.size()), expected);
  }
  WriteList(2, "");
  ExpectThrows([] { RandomPresetName(); }, "Word list WORDLIST2.txt is empty.", kErrorInvalidData);
  WriteList(2, "Ocean\n");
  WriteList(1, "");
  ExpectThrows([] { PickRandomWord(1); }, "Word list WORDLIST1.txt is empty.", kErrorInvalidData);
}

}  // namespace
}  // namespace preset_test
