#include "gui/style/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Settings with a resize factor and one subitem of its own.
struct Settings {
  Settings(double resize, const char* colour) {
    item.SetAttribute(YHashedName(YString("Resize")), YVariant(resize));
    item.GetSubitem(YString("Colors")).SetAttribute(YHashedName(YString("Back")), YVariant(YString(colour)));
  }
  YXMLItem item{YString("StyleConfiguration")};
};

TEST(YTexturedStyleTest, KeepsItsSettingsAndMatchesOnlyEqualOnes) {
  YTexturedStyle style;
  const Settings mine(1.5, "202020FF");
  style.LoadSettings(mine.item);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.5);
  EXPECT_EQ(style.ScaleX(10), 15);
  EXPECT_TRUE(style.MatchesSettings(Settings(1.5, "202020FF").item));
  EXPECT_FALSE(style.MatchesSettings(Settings(1.5, "303030FF").item));  // a subitem differs
  EXPECT_FALSE(style.MatchesSettings(Settings(1.0, "202020FF").item));

  YXMLItem stored(YString("Other"));
  style.StoreSettings(stored);
  EXPECT_EQ(stored.GetName().ToUTF8(), "Other");
  YTexturedStyle again;
  again.LoadSettings(stored);
  stored.SetName(YString("StyleConfiguration"));
  EXPECT_TRUE(style.MatchesSettings(stored));
  EXPECT_DOUBLE_EQ(again.GetResizeFactor(), 1.5);
}

TEST(YTexturedStyleTest, AMissingOrBadResizeLeavesTheFactorAtOne) {
  YTexturedStyle style;
  style.LoadSettings(Settings(2.0, "x").item);
  YXMLItem none(YString("StyleConfiguration"));
  style.LoadSettings(none);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.0);
  style.LoadSettings(Settings(-3.0, "x").item);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.0);
}

TEST(YTexturedStyleTest, ClonesAreFreshTexturedStyles) {
  YTexturedStyle style;
  style.LoadSettings(Settings(1.25, "x").item);
  std::unique_ptr<YStyle> copy(style.Clone());
  ASSERT_NE(dynamic_cast<YTexturedStyle*>(copy.get()), nullptr);
  EXPECT_DOUBLE_EQ(copy->GetResizeFactor(), 1.0);
  EXPECT_EQ(copy->GetReferenceCount(), 0);
}

}  // namespace
