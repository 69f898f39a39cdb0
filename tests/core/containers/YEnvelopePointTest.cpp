#include "core/containers/YEnvelopePoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TieCase {
  bool reversed;      // the near-equal pair given in the opposite order
  bool firstLeading;  // the first-given of the pair has both low flag bits
  bool secondLeading;
};

std::vector<YEnvelopePoint> Input(const TieCase& c) {
  YEnvelopePoint a{0.2, 1.0};
  YEnvelopePoint b{0.2 + 5e-11, 2.0};
  if (c.reversed) std::swap(a, b);
  if (c.firstLeading) a.Flags |= YEnvelopePoint::kLeadingPair;
  if (c.secondLeading) b.Flags |= YEnvelopePoint::kLeadingPair;
  return {YEnvelopePoint{0.5, 0.0}, a, b};
}

// The near-equal pair keeps its given order unless only its second point has the leading pair.
std::vector<double> Expected(const TieCase& c) {
  const std::vector<YEnvelopePoint> in = Input(c);
  const bool swap = c.secondLeading && !c.firstLeading;
  return swap ? std::vector<double>{in[2].Y, in[1].Y, 0.0} : std::vector<double>{in[1].Y, in[2].Y, 0.0};
}

const TieCase kTieCases[] = {
    {false, false, false}, {false, true, true}, {false, true, false}, {false, false, true},
    {true, false, false},  {true, true, true},  {true, true, false},  {true, false, true},
};

TEST(YEnvelopePointTest, NewPointHasFlagByte140WithoutTheLeadingPair) {
  YEnvelopePoint point;
  EXPECT_EQ(point.FlagByte(), 140);
  EXPECT_FALSE(point.HasLeadingPair());
  point.Flags = 0x1FF;  // only the low byte is the flag byte
  EXPECT_EQ(point.FlagByte(), 0xFF);
}

TEST(YEnvelopePointListTest, NearEqualPointsKeepOrderUnlessOnlyTheSecondLeads) {
  for (const TieCase& c : kTieCases) {
    YEnvelopePointList list;
    for (const YEnvelopePoint& p : Input(c)) list.Add(new YEnvelopePoint(p));
    list.Sort();
    std::vector<double> order;
    for (int32_t i = 0; i < list.Count(); ++i) order.push_back(list[i]->Y);
    EXPECT_EQ(order, Expected(c)) << c.reversed << c.firstLeading << c.secondLeading;
  }
}

TEST(YEnvelopePointCopiesTest, NearEqualPointsKeepOrderUnlessOnlyTheSecondLeads) {
  for (const TieCase& c : kTieCases) {
    YEnvelopePointCopies copies;
    const std::vector<YEnvelopePoint> in = Input(c);
    copies.SetCapacity(3);
    for (int32_t i = 0; i < 3; ++i) copies[i] = in[static_cast<size_t>(i)];
    copies.SetCount(3);
    copies.Sort();
    std::vector<double> order;
    for (int32_t i = 0; i < copies.Count(); ++i) order.push_back(copies[i].Y);
    EXPECT_EQ(order, Expected(c)) << c.reversed << c.firstLeading << c.secondLeading;
  }
}

TEST(YEnvelopePointTest, PositionsApartByMoreThanTheToleranceOrderByPosition) {
  YEnvelopePoint low{0.2, 0.0};
  YEnvelopePoint high{0.2 + 2e-10, 0.0};
  high.Flags |= YEnvelopePoint::kLeadingPair;
  EXPECT_TRUE(IsControlPointBefore(low, high));
  EXPECT_FALSE(IsControlPointBefore(high, low));  // the leading pair does not beat a real distance
}

}  // namespace
