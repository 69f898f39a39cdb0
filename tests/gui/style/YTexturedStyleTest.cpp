#include "gui/style/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/settings/YResourceLibrary.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyleTestDefinition.h"

namespace {

// Settings with a resize factor and one subitem of its own.
struct Settings {
  Settings(double resize, const char* colour) {
    item.SetAttribute(YHashedName(YString("Resize")), YVariant(resize));
    item.GetSubitem(YString("Colors")).SetAttribute(YHashedName(YString("Back")), YVariant(YString(colour)));
  }
  YXMLItem item{YString("StyleConfiguration")};
};

// Without a definition the style holds its settings: their size at once, the rest for the
// definition a later Load finds. What it compares is what a style reads: size, switches, colours.
TEST(YTexturedStyleTest, WithoutADefinitionItHoldsItsSettingsAndMatchesWhatAStyleReads) {
  YTexturedStyle style;
  const Settings mine(1.5, "202020FF");
  style.ApplySettings(mine.item);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.5);
  EXPECT_EQ(style.ScaleX(10), 15);
  Settings otherSubitem(1.5, "303030FF");
  EXPECT_TRUE(style.MatchesSettings(otherSubitem.item));  // subitems are no style settings
  Settings otherSize(1.0, "202020FF");
  EXPECT_FALSE(style.MatchesSettings(otherSize.item));

  YXMLItem stored(YString("Other"));
  stored.SetAttribute(YHashedName(YString("SetDefaultColors")), YVariant(true));
  style.SaveSettings(stored);
  EXPECT_EQ(stored.GetName().ToUTF8(), "Other");
  EXPECT_EQ(stored.GetSubitem(YString("Colors")).GetAttributeText(YHashedName(YString("Back")), YString()).ToUTF8(),
            "202020FF");  // kept as it came
  EXPECT_EQ(stored.FindAttribute(YHashedName(YString("SetDefaultColors"))), nullptr);  // a request is not kept
  YTexturedStyle again;
  again.ApplySettings(stored);
  EXPECT_TRUE(style.MatchesSettings(stored));
  EXPECT_DOUBLE_EQ(again.GetResizeFactor(), 1.5);
}

// With a definition the settings are the base's: applied onto the definition, saved from what the
// style loaded, with the keys the style does not read kept as they came.
TEST(YTexturedStyleTest, WithADefinitionTheSettingsGoThroughTheBase) {
  const gui_test::YFontEngineHold engine;  // before the style
  const std::shared_ptr<YResourceLibrary> definition = gui_test::TestStyleLibrary();
  definition->SetAttribute(YHashedName(YString("MainColor0")), YVariant(YString("102030FF")));
  YTexturedStyle style;
  style.AdoptResources(definition);
  YXMLItem settings(YString("StyleConfiguration"));
  settings.SetAttribute(YHashedName(YString("Style")), YVariant(YString("Neon")));
  settings.SetAttribute(YHashedName(YString("Resize")), YVariant(YString("1.25")));
  settings.SetAttribute(YHashedName(YString("MainColor1")), YVariant(YString("405060FF")));
  style.ApplySettings(settings);
  EXPECT_EQ(definition->GetAttributeText(YHashedName(YString("MainColor1")), YString()).ToUTF8(), "405060FF");
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.0);  // until the definition is read
  style.Load(nullptr);
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.25);
  EXPECT_EQ(style.GetConfiguredMainColor(0), 0xFF102030u);
  EXPECT_EQ(style.GetConfiguredMainColor(1), 0xFF405060u);
  EXPECT_EQ(style.GetSettings().GetAttributeText(YHashedName(YString("Style")), YString()).ToUTF8(), "Neon");

  YXMLItem stored(YString("StyleConfiguration"));
  style.SaveSettings(stored);
  EXPECT_EQ(stored.GetAttributeText(YHashedName(YString("Style")), YString()).ToUTF8(), "Neon");
  EXPECT_EQ(stored.GetAttributeText(YHashedName(YString("MainColor0")), YString()).ToUTF8(), "102030FF");
  EXPECT_EQ(stored.FindAttribute(YHashedName(YString("Resize")))->GetValue().ToDouble(), 1.25);
  EXPECT_TRUE(style.MatchesSettings(stored));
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
  const gui_test::YFontEngineHold engine;  // the fonts the definition embeds are faces of it
  auto definition = gui_test::StyleDefinition("Resize=\"1.75\"");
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
  YXMLItem embeddedSettings(embedded.GetSettings());
  EXPECT_TRUE(texturedCopy.MatchesSettings(embeddedSettings));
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
