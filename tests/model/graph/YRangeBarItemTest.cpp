// The range bar items' data: the interval from its sources, the zones by split, own colours.
#include "model/graph/YRangeBarItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Zone {
  double begin, end;
  int32_t slot;
};

// N cannot be deduced from the item, so the caller names it: 2 for YRangeBarItem, 3 for
// YRangeBarItem3. Only the first n zones are copied, since the array entries after them are not
// part of the answer.
template <size_t N, class Item>
std::vector<Zone> ZonesOf(const Item& item) {
  YRangeBarZone zones[N];
  const int32_t n = item.GetZones(zones);
  std::vector<Zone> out;
  for (int32_t k = 0; k < n; ++k) out.push_back({zones[k].begin, zones[k].end, zones[k].slot});
  return out;
}

void ExpectZones(const std::vector<Zone>& actual, const std::vector<Zone>& expected) {
  // A size mismatch leaves this helper at once, so the loop cannot index past the shorter list.
  // The calling test still goes on with its next case.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_DOUBLE_EQ(actual[k].begin, expected[k].begin) << k;
    EXPECT_DOUBLE_EQ(actual[k].end, expected[k].end) << k;
    EXPECT_EQ(actual[k].slot, expected[k].slot) << k;
  }
}

TEST(YRangeBarItemTest, ZonesSplitAtHalfAndAtThirds) {
  // A zone starts at the larger of begin and its lower split, and ends at the smaller of end and
  // its upper split. An end exactly on a split opens no further zone (0.5 gives one of two). Zones
  // wholly below begin are still reported, with their end before their begin: 0.6 to 0.9 gives
  // {0.6, 0.5} for slot 0, so a reader must expect inverted zones.
  const struct {
    double begin, end;
    std::vector<Zone> two, three;
  } cases[] = {
      {0.0, 0.4, {{0.0, 0.4, 0}}, {{0.0, 1.0 / 3, 0}, {1.0 / 3, 0.4, 1}}},
      {0.0, 0.5, {{0.0, 0.5, 0}}, {{0.0, 1.0 / 3, 0}, {1.0 / 3, 0.5, 1}}},
      {0.2, 0.9, {{0.2, 0.5, 0}, {0.5, 0.9, 1}}, {{0.2, 1.0 / 3, 0}, {1.0 / 3, 2.0 / 3, 1}, {2.0 / 3, 0.9, 2}}},
      {0.6, 0.9, {{0.6, 0.5, 0}, {0.6, 0.9, 1}}, {{0.6, 1.0 / 3, 0}, {0.6, 2.0 / 3, 1}, {2.0 / 3, 0.9, 2}}},
      {0.0, 0.2, {{0.0, 0.2, 0}}, {{0.0, 0.2, 0}}},
  };
  for (const auto& c : cases) {
    YRangeBarItem two;
    YRangeBarItem3 three;
    two.SetOwnBegin(c.begin);
    two.SetOwnEnd(c.end);
    // The setters only store the own values; Update carries them into begin and end, from which
    // the zones are built, so it has to come before GetZones.
    two.Update();
    three.SetOwnBegin(c.begin);
    three.SetOwnEnd(c.end);
    three.Update();
    SCOPED_TRACE(c.end);
    ExpectZones(ZonesOf<2>(two), c.two);
    ExpectZones(ZonesOf<3>(three), c.three);
  }
}

TEST(YRangeBarItemTest, DefaultsSourcesAndCopies) {
  YRangeBarItem item;
  EXPECT_EQ(item.enabled, 1);
  EXPECT_EQ(item.colorIndex[0], 1);
  EXPECT_EQ(item.colorIndex[1], 2);
  EXPECT_EQ(item.ownColor[0], 0x00FFFFFFu);
  EXPECT_EQ(item.split, 0.5);
  EXPECT_TRUE(item.BeginIsOwn());
  EXPECT_TRUE(item.EndIsOwn());
  // The three-zone item has its own defaults: the first two zones share colour index 1 and only
  // the last one takes 2.
  const YRangeBarItem3 three;
  EXPECT_EQ(three.colorIndex[0], 1);
  EXPECT_EQ(three.colorIndex[1], 1);
  EXPECT_EQ(three.colorIndex[2], 2);

  double level = 0.75;
  item.BindEnd(&level);
  item.SetOwnBegin(0.125);
  item.Update();
  EXPECT_EQ(item.begin, 0.125);
  EXPECT_EQ(item.end, 0.75);
  level = 0.5;
  EXPECT_EQ(item.end, 0.75);  // copied only by Update
  item.Update();
  EXPECT_EQ(item.end, 0.5);

  // A copy reads its own storage, and the bound source stays shared.
  YRangeBarItem copy = item;
  // The two own begins are set apart after the copy. A copy still pointing into the storage of
  // item would read 0.9 instead of 0.25, while the new level of 0.3 has to reach it through the
  // shared source.
  item.SetOwnBegin(0.9);
  copy.SetOwnBegin(0.25);
  level = 0.3;
  copy.Update();
  EXPECT_EQ(copy.begin, 0.25);
  EXPECT_EQ(copy.end, 0.3);
  // Binding null is the way back to the item's own end value.
  item.BindEnd(nullptr);
  EXPECT_TRUE(item.EndIsOwn());
}

TEST(YRangeBarItemTest, OwnColoursApplyOnlyWithAnAlpha) {
  const struct {
    YColor style, own, expected;
  } cases[] = {
      {0xFF102030u, 0x00FFFFFFu, 0xFF102030u},  // alpha 0: the style's
      {0xFF102030u, 0xFFAABBCCu, 0xFFAABBCCu},  // 255 x 256 >> 8
      {0x80102030u, 0x80AABBCCu, 0x40AABBCCu},  // 128 x 129 >> 8 = 64
      {0x00102030u, 0xFFAABBCCu, 0x00AABBCCu},
  };
  // The colour channels come from the own colour, the alpha from style alpha x (own alpha + 1) >>
  // 8. The added 1 lets an own alpha of 255 keep the style's alpha exactly. A style alpha of 0
  // stays 0 here, whereas ResolveGraphObjectColor raises it to 1.
  for (const auto& c : cases) EXPECT_EQ(ApplyRangeBarOwnColor(c.style, c.own), c.expected) << std::hex << c.own;
}

}  // namespace
