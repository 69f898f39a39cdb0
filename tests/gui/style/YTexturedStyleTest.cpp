#include "gui/style/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/settings/YResourceLibrary.h"
#include "gui/controls/base/YControl.h"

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
  style.ApplySettings(mine.item);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.5);
  EXPECT_EQ(style.ScaleX(10), 15);
  EXPECT_TRUE(style.MatchesSettings(Settings(1.5, "202020FF").item));
  EXPECT_FALSE(style.MatchesSettings(Settings(1.5, "303030FF").item));  // a subitem differs
  EXPECT_FALSE(style.MatchesSettings(Settings(1.0, "202020FF").item));

  YXMLItem stored(YString("Other"));
  style.SaveSettings(stored);
  EXPECT_EQ(stored.GetName().ToUTF8(), "Other");
  YTexturedStyle again;
  again.ApplySettings(stored);
  stored.SetName(YString("StyleConfiguration"));
  EXPECT_TRUE(style.MatchesSettings(stored));
  EXPECT_DOUBLE_EQ(again.GetResizeFactor(), 1.5);
}

TEST(YTexturedStyleTest, AMissingOrBadResizeLeavesTheFactorAtOne) {
  YTexturedStyle style;
  style.ApplySettings(Settings(2.0, "x").item);
  YXMLItem none(YString("StyleConfiguration"));
  style.ApplySettings(none);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.0);
  style.ApplySettings(Settings(-3.0, "x").item);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.0);
}

TEST(YTexturedStyleTest, ClonesAreFreshTexturedStyles) {
  YTexturedStyle style;
  style.ApplySettings(Settings(1.25, "x").item);
  std::unique_ptr<YStyle> copy(style.CloneStyle());
  ASSERT_NE(dynamic_cast<YTexturedStyle*>(copy.get()), nullptr);
  EXPECT_DOUBLE_EQ(copy->GetResizeFactor(), 1.0);
  EXPECT_EQ(copy->GetReferenceCount(), 0);
  EXPECT_EQ(dynamic_cast<YTexturedStyle&>(*copy).GetDefinition(), nullptr);

  // A style given a definition passes it on: the clone's first Initialise takes it, as the
  // original's did, and it outlives the one who handed it in.
  auto definition = std::make_shared<YResourceLibrary>();
  definition->SetAttribute(YHashedName(YString("Resize")), YVariant(1.75));
  YTexturedStyle embedded;
  embedded.AdoptResources(definition);
  embedded.Load(nullptr);
  std::unique_ptr<YStyle> embeddedCopy(embedded.CloneStyle());
  definition.reset();
  auto& texturedCopy = dynamic_cast<YTexturedStyle&>(*embeddedCopy);
  ASSERT_NE(texturedCopy.GetDefinition(), nullptr);
  EXPECT_EQ(texturedCopy.GetDefinition(), embedded.GetDefinition());
  EXPECT_DOUBLE_EQ(texturedCopy.GetResizeFactor(), 1.0);  // nothing loaded yet
  texturedCopy.Load(nullptr);
  EXPECT_DOUBLE_EQ(texturedCopy.GetResizeFactor(), 1.75);
  EXPECT_TRUE(texturedCopy.MatchesSettings(embedded.GetSettings()));
}

// The block hangs in the control's own table: found in any of its entries, the later ones first,
// entry 0 last.
TEST(YTexturedStyleTest, AStyleBlockIsFoundAnywhereInTheControlsTableEntryZeroLast) {
  YTexturedStyle style;
  YControl control;
  YTaggedObject first, second, upper;
  auto& tags = control.GetTaggedEntries();
  EXPECT_EQ(style.FindStyleBlock(0, tags), nullptr);
  EXPECT_EQ(YTexturedStyle::kStyleBlockTag, 0x43425343);
  tags[12] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &upper};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &upper);  // beyond the first eight entries
  tags[12] = {};
  tags[15] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &upper};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &upper);  // the last entry
  tags[15] = {};
  tags[0] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &first};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &first);  // only in entry 0: still found
  tags[5] = {YTag("xxxx"), YObjectKind::Borrowed, &second};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &first);
  tags[9] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &upper};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &upper);  // the later entries come before entry 0
  tags[3] = {YTexturedStyle::kStyleBlockTag, YObjectKind::Borrowed, &second};
  EXPECT_EQ(style.FindStyleBlock(0, tags), &second);  // and in their order
  tags.ReleaseAll();  // borrowed: only forgotten
}

}  // namespace
