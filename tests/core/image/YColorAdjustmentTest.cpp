/*
 * Checks how a colour adjustment is saved to XML attributes, loaded back and turned into a text
 * key. Save and Load go through the same Store method and differ only in the flag they put in the
 * context. Everything() gives each of the nine fields a value other than its default, so a field
 * that is skipped on the way shows up in a comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/image/YColorAdjustment.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"

namespace {

YHashedName Key(const char* name) { return YHashedName(YString(name)); }

// An absent attribute comes back as a marker text, so it cannot pass for one stored empty.
std::string Text(const YXMLItem& item, const char* key) {
  return item.GetAttributeText(Key(key), YString("<missing>")).ToUTF8();
}

void Save(YColorAdjustment& adjustment, YXMLItem& item) { adjustment.Store(YStoreContext{YStoreContext::kSaving, &item}); }
void Load(YColorAdjustment& adjustment, YXMLItem& item) { adjustment.Store(YStoreContext{0, &item}); }

std::string KeyOf(const YColorAdjustment& adjustment) {
  // GetKey must replace what the string already holds; if it appended, the keys compared below
  // would begin with this word.
  YString out("stale");
  return adjustment.GetKey(out).ToUTF8();
}

YColorAdjustment Everything() {
  YColorAdjustment a;
  a.ColorizeEnable = true;
  a.Colorize = 0x80FF8000u;
  a.AdjustBrightness = 0.25;
  a.AdjustContrast = 1.5;
  a.AdjustSaturation = -0.5;
  a.AdjustHue = 0.125;
  a.ColorizeSaturation = true;
  a.ColorizeBrightness = true;
  a.ColorizeAlgorithm = kColorizeBrightnessOnlySaturated;
  return a;
}

}  // namespace

TEST(YColorAdjustmentTest, DefaultsStoreNothingAndLoadFromAnEmptyItem) {
  YColorAdjustment defaults;
  YXMLItem saved;
  Save(defaults, saved);
  EXPECT_EQ(saved.GetAttributeCount(), 0);

  // Starting from non-default values shows that a load resets a field whose attribute is absent
  // instead of leaving it alone.
  YColorAdjustment loaded = Everything();
  YXMLItem empty;
  Load(loaded, empty);
  EXPECT_FALSE(loaded.ColorizeEnable);
  EXPECT_EQ(loaded.Colorize, 0xFF800000u);
  EXPECT_EQ(loaded.AdjustContrast, 1.0);
  EXPECT_EQ(loaded.AdjustBrightness, 0.0);
  EXPECT_EQ(loaded.AdjustSaturation, 0.0);
  EXPECT_EQ(loaded.AdjustHue, 0.0);
  EXPECT_FALSE(loaded.ColorizeSaturation);
  EXPECT_FALSE(loaded.ColorizeBrightness);
  EXPECT_EQ(loaded.ColorizeAlgorithm, 0);
}

TEST(YColorAdjustmentTest, EveryValueRoundTrips) {
  YColorAdjustment original = Everything();
  YXMLItem item;
  Save(original, item);
  EXPECT_EQ(item.GetAttributeCount(), 9);
  // The text puts alpha last: 0x80FF8000 has alpha 80 and colour FF8000, which gives FF800080.
  EXPECT_EQ(Text(item, "Colorize"), "FF800080");
  EXPECT_EQ(Text(item, "ColorizeAlgorithm"), "Brightness only saturated");
  YColorAdjustment loaded;
  Load(loaded, item);
  EXPECT_TRUE(loaded.ColorizeEnable);
  EXPECT_EQ(loaded.Colorize, 0x80FF8000u);
  EXPECT_EQ(loaded.AdjustBrightness, 0.25);
  EXPECT_EQ(loaded.AdjustContrast, 1.5);
  EXPECT_EQ(loaded.AdjustSaturation, -0.5);
  EXPECT_EQ(loaded.AdjustHue, 0.125);
  EXPECT_TRUE(loaded.ColorizeSaturation);
  EXPECT_TRUE(loaded.ColorizeBrightness);
  EXPECT_EQ(loaded.ColorizeAlgorithm, 2);

  YXMLItem sixDigits;
  // Six digits carry no alpha, so it becomes FF. Lower-case digits are accepted.
  sixDigits.SetAttribute(Key("Colorize"), YVariant("00ff80"));
  Load(loaded, sixDigits);
  EXPECT_EQ(loaded.Colorize, 0xFF00FF80u);
}

TEST(YColorAdjustmentTest, AlgorithmLoadsByName) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  const Case cases[] = {{"Linear brightness", 1}, {"BRIGHTNESS ONLY SATURATED", 2}, {"Full brightness", 0},
                        {"", 0}, {"xyz", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    YXMLItem item;
    item.SetAttribute(Key("ColorizeAlgorithm"), YVariant(c.text));
    YColorAdjustment a;
    // Begins at 1, so a 0 after loading empty or unknown text comes from the load and not from the
    // default.
    a.ColorizeAlgorithm = 1;
    Load(a, item);
    EXPECT_EQ(a.ColorizeAlgorithm, c.expected);
    YXMLItem saved;
    Save(a, saved);
    // Algorithm 0 is the default and adds no attribute.
    EXPECT_EQ(saved.GetAttributeCount(), c.expected == 0 ? 0 : 1);
  }
}

TEST(YColorAdjustmentTest, GetKey) {
  YColorAdjustment disabled = Everything();
  // While colouring is disabled the key is the colour alone, whatever the other fields hold.
  disabled.ColorizeEnable = false;
  EXPECT_EQ(KeyOf(disabled), "FF800080");
  EXPECT_EQ(KeyOf(YColorAdjustment()), "800000FF");

  // The parts follow each other without separators: colour, brightness 0.2500, contrast 1.5000,
  // saturation -0.5000, hue 0.1250, then the saturation switch 1, the brightness switch 1 and
  // algorithm 2.
  EXPECT_EQ(KeyOf(Everything()), "FF8000800.25001.5000-0.50000.1250112");
  YColorAdjustment contrastOnly;
  contrastOnly.ColorizeEnable = true;
  contrastOnly.AdjustContrast = 1.5;
  // One changed number brings in all four, while switches and algorithm at their defaults are left
  // out.
  EXPECT_EQ(KeyOf(contrastOnly), "800000FF0.00001.50000.00000.0000");
  YColorAdjustment switchOnly;
  switchOnly.ColorizeEnable = true;
  switchOnly.ColorizeBrightness = true;
  // The numbers are all at their defaults and drop out. The switches come as a pair, saturation 0
  // then brightness 1; algorithm 0 adds nothing, and 1 adds one more digit.
  EXPECT_EQ(KeyOf(switchOnly), "800000FF01");
  switchOnly.ColorizeAlgorithm = 1;
  EXPECT_EQ(KeyOf(switchOnly), "800000FF011");
}
