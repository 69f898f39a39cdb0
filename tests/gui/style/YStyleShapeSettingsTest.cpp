// The shape record of style states: attribute reading and inheritance, the draw-mode names, the
// enumerations, the colours and their inversion under an inverted style.
#include "gui/style/YStyleShapeSettings.h"

#include <gtest/gtest.h>

#include "core/text/YString.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleLookTestSupport.h"

namespace {

using style_look_test::Element;

// The shape starts from its built-in defaults, so a result can come from the attribute text, the
// parent or a fallback. Tests tell these apart by giving the parent values that differ from the
// defaults.
YStyleShapeSettings Load(const std::string& xml, const YStyleShapeSettings& parent, bool invert = false) {
  YStyle style;
  // Set before the load, because colours are inverted while the shape is being read and the
  // returned record is compared as it is.
  style.SetInvertColors(invert);
  YStyleShapeSettings shape;
  LoadStyleShape(shape, *Element(xml), style, parent);
  return shape;
}

TEST(YStyleShapeSettingsTest, TheStartValuesAreTheBuiltInDefaults) {
  const YStyleShapeSettings shape;
  EXPECT_EQ(shape.lineWidth, 1);
  EXPECT_EQ(shape.op, 1);
  EXPECT_EQ(shape.alpha, 255);
  EXPECT_EQ(shape.gradient, 16);
  EXPECT_EQ(shape.gradientType, 2);
  EXPECT_EQ(shape.cornerType, 1);
  EXPECT_EQ(shape.inversion, 3);
  // The OR is 0 only when each of the five fields is 0, so one check covers them all.
  EXPECT_EQ(shape.width | shape.height | shape.cornerSize | shape.rectangleBorderX | shape.rectangleOffsetY, 0);
}

TEST(YStyleShapeSettingsTest, TheDrawModeIsReadByName) {
  YStyleShapeSettings parent;
  // 7 differs from the fallback 1, so inheriting and falling back give different results. Empty
  // text inherits here, unlike the enumerations in the next test, where it falls back.
  parent.op = 7;
  const struct {
    const char* xml;
    int32_t op;
  } cases[] = {{"<s op=\"Alphablend\"/>", 1}, {"<s op=\"None\"/>", 0}, {"<s op=\"NoSuchMode\"/>", 1},
               {"<s op=\"\"/>", 7},           {"<s/>", 7},             {"<s op=\"DarkenByContrast\"/>", 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(Load(c.xml, parent).op, c.op);
  }
}

TEST(YStyleShapeSettingsTest, EnumerationsFallBackOnEmptyOrUnknownTextAndInheritWhenMissing) {
  YStyleShapeSettings parent;
  // None of these equals its fallback (2, 1 and 3), and 9 must come through unchanged when the
  // attribute is missing.
  parent.gradientType = 5;
  parent.cornerType = 9;
  parent.inversion = 0;
  const YStyleShapeSettings empty = Load("<s gradienttype=\"\" cornertype=\"\" inversion=\"\"/>", parent);
  EXPECT_EQ(empty.gradientType, 2);
  EXPECT_EQ(empty.cornerType, 1);
  EXPECT_EQ(empty.inversion, 3);
  const YStyleShapeSettings unknown = Load("<s gradienttype=\"x\" cornertype=\"y\" inversion=\"z\"/>", parent);
  EXPECT_EQ(unknown.gradientType, 2);
  EXPECT_EQ(unknown.cornerType, 1);
  EXPECT_EQ(unknown.inversion, 3);
  const YStyleShapeSettings missing = Load("<s/>", parent);
  EXPECT_EQ(missing.gradientType, 5);
  EXPECT_EQ(missing.cornerType, 9);
  EXPECT_EQ(missing.inversion, 0);
  // The expected numbers differ from both the parent's values and the fallbacks, so only a
  // recognised name can produce them. The mixed capitals must be accepted too.
  const YStyleShapeSettings named =
      Load("<s cornertype=\"round EXTERIOR\" gradienttype=\"Vertical inverted\" inversion=\"By the parent\" cornersize=\"2\"/>",
           parent);
  EXPECT_EQ(named.cornerType, 2);
  EXPECT_EQ(named.gradientType, 1);
  EXPECT_EQ(named.inversion, 2);
  EXPECT_EQ(named.cornerSize, 2);
}

TEST(YStyleShapeSettingsTest, NumbersAndColoursAreReadOrInherited) {
  YStyleShapeSettings parent;
  parent.color = 0xFF123456;
  parent.rectangleColor = 0x80ABCDEF;
  const YStyleShapeSettings shape = Load(
      "<s color=\"171D20FF\" rectanglecolor=\"7F0000FF\" linewidth=\"4\" gradient=\"0\" minimalsizebycorners=\"257\""
      " alpha=\"300\" rectangleborderx=\"2\" rectanglebordery=\"3\" rectangleofsx=\"-1\" rectangleofsy=\"5\" width=\"8\" height=\"9\"/>",
      parent);
  // Colour text has alpha last, the stored value has it first: 171D20FF becomes FF171D20.
  EXPECT_EQ(shape.color, 0xFF171D20u);
  EXPECT_EQ(shape.rectangleColor, 0xFF7F0000u);
  EXPECT_EQ(shape.lineWidth, 4);
  // A written 0 is a value of its own and must not be taken for a missing attribute, which would
  // give the parent's 16.
  EXPECT_EQ(shape.gradient, 0);
  EXPECT_EQ(shape.minimalSizeByCorners, 1);  // low 8 bits
  // 300 wraps to 300 - 256 = 44; it is not clamped to 255.
  EXPECT_EQ(shape.alpha, 44);
  EXPECT_EQ(shape.rectangleBorderX, 2);
  EXPECT_EQ(shape.rectangleBorderY, 3);
  EXPECT_EQ(shape.rectangleOffsetX, -1);
  EXPECT_EQ(shape.rectangleOffsetY, 5);
  EXPECT_EQ(shape.width, 8);
  EXPECT_EQ(shape.height, 9);
  EXPECT_EQ(Load("<s color=\"00FF00\"/>", parent).color, 0xFF00FF00u);  // six digits: opaque
  // An empty colour and a missing one both inherit.
  const YStyleShapeSettings kept = Load("<s color=\"\"/>", parent);
  EXPECT_EQ(kept.color, 0xFF123456u);
  EXPECT_EQ(kept.rectangleColor, 0x80ABCDEFu);
}

TEST(YStyleShapeSettingsTest, AnInvertedStyleInvertsBothColoursAsTheyStand) {
  YStyleShapeSettings parent;
  // Black has no brightness to scale by, so the c x new / old rule used below cannot apply to it.
  parent.rectangleColor = 0x40000000;  // inherited black: white, alpha kept
  const YStyleShapeSettings shape = Load("<s color=\"7F0000FF\"/>", parent, true);
  EXPECT_EQ(shape.color, 0xFF800000u);  // 127 x 128 / 127
  EXPECT_EQ(shape.rectangleColor, 0x40FFFFFFu);
  // 0x40 is 64, and 64 x 127 / 128 = 63.5 is cut to 63, or 0x3F; 0x80 becomes 127, or 0x7F.
  EXPECT_EQ(InvertStyleColorBrightness(0xFF408000), 0xFF3F7F00u);  // L 128: c x 127 / 128
}

}  // namespace
