/*
 * Checks the lookup between icon names and numbers both ways: a whole name matches without regard
 * to case, an unknown or empty one gives -1, and a number outside 0 to 137 gives an empty name.
 */
#include "gui/controls/captions/YStandardIcons.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/YString.h"

TEST(YStandardIconsTest, NamesFindTheirNumbersInAnyCase) {
  const std::pair<const char*, int32_t> cases[] = {
      {"left", 0},          {"Help", 30},       {"HELP", 30},  {"help", 30},
      {"rotate-left", 18},  {"rotateleft", -1}, {"", -1},      {"helpme", -1},
      {"stepsequencer", 137}, {"controlitem", -1},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(FindStandardIcon(YString(name)), number) << name;
  // The way back must reach the same number, so two entries may not share a name.
  for (int32_t n = 0; n < kStandardIconCount; ++n) {
    EXPECT_EQ(FindStandardIcon(YString(GetStandardIconName(n))), n) << n;
  }
}

TEST(YStandardIconsTest, NumbersGiveTheirNamesAndNumbersOutsideTheTableNone) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "left"}, {63, "clipboardcopy"}, {113, "process"}, {137, "stepsequencer"}, {-1, ""}, {138, ""}, {139, ""}, {1000, ""},
  };
  for (const auto& [number, name] : cases) EXPECT_EQ(std::string(GetStandardIconName(number)), name) << number;
}
