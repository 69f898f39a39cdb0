// The colour rule of graph objects: own colour while its alpha is not 0, the alpha factor, the
// style colour.
#include <gtest/gtest.h>

#include <limits>

#include "model/graph/YGraphObject.h"

namespace {

TEST(YGraphObjectTest, ColourRule) {
  const struct {
    YColor own;
    float factor;
    YColor style;
    YColor expected;
  } cases[] = {
      {0x00FFFFFFu, 1.0f, 0xC0102030u, 0xC0102030u},  // alpha 0: the style colour
      {0x00FFFFFFu, 0.5f, 0xC0102030u, 0x60102030u},  // times the factor, truncated
      {0x00FFFFFFu, 2.0f, 0xC0102030u, 0xFF102030u},  // clamped to 255
      {0x00FFFFFFu, 0.0f, 0xC0102030u, 0x01102030u},  // never below 1
      {0x00FFFFFFu, std::numeric_limits<float>::quiet_NaN(), 0xC0102030u, 0x01102030u},
      {0x80AABBCCu, 1.0f, 0xFF102030u, 0x80AABBCCu},  // own colour: (128 + 1) x 255 >> 8 = 128
      {0x80AABBCCu, 1.0f, 0x80102030u, 0x40AABBCCu},  // (128 + 1) x 128 >> 8 = 64
      {0x80AABBCCu, 4.0f, 0xFF102030u, 0xFFAABBCCu},  // (255 + 1) x 255 >> 8
      {0x80AABBCCu, 1.0f, 0x00102030u, 0x01AABBCCu},
      {0x00FFFFFFu, 0.9f, 0x80102030u, 0x73102030u},  // a marker's 0.9: 128 x 0.9 = 115.2
      {0xC8AABBCCu, 0.9f, 0x80102030u, 0x5AAABBCCu},  // (trunc(200 x 0.9) + 1) x 128 >> 8 = 90
      {0x00FFFFFFu, 1.0f, 0x01102030u, 0x01102030u},  // 1 stays 1
  };
  for (const auto& c : cases) {
    YGraphObject object;
    object.SetColor(c.own);
    object.SetAlphaFactor(c.factor);
    EXPECT_EQ(ResolveGraphObjectColor(object, c.style), c.expected) << std::hex << c.own << " " << c.style;
  }
}

TEST(YGraphObjectTest, DefaultsAreFullyOpaqueAndShownWithLabels) {
  YGraphObject object;
  EXPECT_EQ(object.GetFlags(), 0x73);
  EXPECT_FLOAT_EQ(object.GetAlphaFactor(), 1.0f);
  EXPECT_EQ(object.GetColorIndex(), 1);
  EXPECT_EQ(object.GetColor(), 0x00FFFFFFu);
  EXPECT_EQ(object.GetAttached(), nullptr);
}

}  // namespace
