// The decibel scale of a graph's level axis: captions, linear positions and tick levels.
#include "model/graph/YValueList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(YValueListTest, DecibelScaleFromMinus90ToTop) {
  YValueList list;
  YValueList::BuildDecibelScale(list, 0);
  // One entry for silence plus the 91 whole levels from -90 to 0, so a level's index is dB + 91.
  ASSERT_EQ(list.Count(), 92);
  EXPECT_EQ(list[0].Caption.ToUTF8(), "silence");
  EXPECT_EQ(list[0].Position, 0.0);
  EXPECT_EQ(list[0].TickLevel, 0);
  struct Case {
    int32_t index;
    const char* caption;
    double position;
    int32_t tick;
  };
  // A position is the linear gain 10^(dB / 20). The tick level counts the full 24 dB steps below
  // the top: 90 / 24 gives 3, 24 and 25 give 1, 23 gives 0.
  const Case cases[] = {
      {1, "-90 dB", std::pow(10.0, -4.5), 3}, {67, "-24 dB", std::pow(10.0, -1.2), 1},
      {68, "-23 dB", std::pow(10.0, -1.15), 0}, {66, "-25 dB", std::pow(10.0, -1.25), 1},
      {91, "0 dB", 1.0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list[c.index].Caption.ToUTF8(), c.caption);
    // The tolerance scales with the position, since the lowest level sits at only about 3e-5.
    EXPECT_NEAR(list[c.index].Position, c.position, 1e-15 * c.position + 1e-300) << c.caption;
    EXPECT_EQ(list[c.index].TickLevel, c.tick) << c.caption;
  }
}

TEST(YValueListTest, TopShiftsPositionsAndReplacesTheItems) {
  YValueList list;
  YValueList::BuildDecibelScale(list, 0);
  YValueList::BuildDecibelScale(list, 6);
  // Silence plus the 97 levels from -90 to 6; appending to the first scale would have given more.
  ASSERT_EQ(list.Count(), 98);
  EXPECT_EQ(list[97].Caption.ToUTF8(), "6 dB");
  EXPECT_DOUBLE_EQ(list[97].Position, 1.0);
  EXPECT_DOUBLE_EQ(list[91].Position, std::pow(10.0, -0.3));  // 0 dB, 6 dB below the top
  EXPECT_EQ(list[1].TickLevel, 4);                              // 96 / 24

  // A top below -90 leaves no level to list, so only the silence entry remains.
  YValueList::BuildDecibelScale(list, -100);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].Caption.ToUTF8(), "silence");
}

}  // namespace
