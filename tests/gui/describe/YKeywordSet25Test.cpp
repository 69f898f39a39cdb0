// The two sets of 25 names: every name at its index in any case, the answers of the edge cases,
// "controltype" as the control attribute reader takes it, and the table the build made against the
// two placement passes it must follow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"

namespace {

constexpr const char* kControlKinds[25] = {
    "empty", "nobackground", "window", "panel", "control", "display", "editor", "static", "button",
    "captionbutton", "checkbox", "tracker", "vtracker", "rotator", "knob", "hscrollbar", "vscrollbar",
    "edit", "switcher", "value", "selector", "progressbar", "tabset", "menu", "menubar"};
constexpr const char* kTempoNames[25] = {
    "Off", "32", "32 T", "16", "16 T", "8", "8 T", "4", "4 T", "2", "2 T", "1", "1 T", "1/2", "1/2 T", "1/4",
    "1/4 T", "1/8", "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"};

TEST(YKeywordSetTest, TwentyFiveNameSetsAnswerByTheirTables) {
  for (int32_t i = 0; i < 25; ++i) {
    EXPECT_EQ(gControlTypeKeywords.Find(YString(kControlKinds[i])), i) << kControlKinds[i];
    EXPECT_EQ(gTremoloSyncKeywords.Find(YString(kTempoNames[i])), i) << kTempoNames[i];
  }
  const std::string longest(40, 'x');
  const struct {
    const YKeywordSet<25>* set;
    const char* text;
    int32_t index;
  } cases[] = {
      {&gControlTypeKeywords, "knob", 14},   {&gControlTypeKeywords, "KNOB", 14},
      {&gControlTypeKeywords, "Knob", 14},   {&gControlTypeKeywords, "knobs", -1},
      {&gControlTypeKeywords, "Button", 8},  {&gControlTypeKeywords, "buton", -1},
      {&gControlTypeKeywords, "", -1},       {&gControlTypeKeywords, longest.c_str(), -1},
      {&gControlTypeKeywords, "MenuBar", 24}, {&gTremoloSyncKeywords, "1/16 t", 20},
      {&gTremoloSyncKeywords, "1/16 T", 20}, {&gTremoloSyncKeywords, "off", 0},
      {&gTremoloSyncKeywords, "1/3", -1},    {&gTremoloSyncKeywords, "", -1},
      {&gTremoloSyncKeywords, "1/64 TT", -1}, {&gTremoloSyncKeywords, longest.c_str(), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.set->Find(YString::FromUTF8(c.text)), c.index) << c.text;

  // The attribute reader: a known kind, else "window".
  for (const auto& [text, type] : {std::pair{"Button", 8}, std::pair{"Buttn", 2}, std::pair{"", 2}}) {
    YControl control;
    YXMLItem element(YString("control"));
    element.SetAttribute(YHashedName(YString("controltype")), YVariant(YString(text)));
    control.ReadProperties(element);
    EXPECT_EQ(control.GetControlType(), type) << text;
  }
}

// Pass 1 seats every name whose home slot is free, in name order; pass 2 gives each other name the
// lowest free slot, searched upwards, linked right behind its home slot.
void ExpectTwoPassTable(const YKeywordSet<25>& set) {
  const int32_t p = set.PrefixLength();
  int32_t slots[25];
  int32_t next[25];
  int32_t home[25];
  bool placed[25] = {};
  for (int32_t s = 0; s < 25; ++s) {
    slots[s] = -1;
    next[s] = 25;
  }
  for (int32_t k = 0; k < 25; ++k) {
    const char* key = set.Key(k);
    home[k] = static_cast<int32_t>(KeywordHash(key, static_cast<int32_t>(std::strlen(key)), p) % 25u);
    if (slots[home[k]] < 0) {
      slots[home[k]] = k;
      placed[k] = true;
    }
  }
  int32_t free = 0;
  for (int32_t k = 0; k < 25; ++k) {
    if (placed[k]) continue;
    while (slots[free] >= 0) ++free;
    slots[free] = k;
    next[free] = next[home[k]];
    next[home[k]] = free;
  }
  for (int32_t s = 0; s < 25; ++s) {
    EXPECT_EQ(set.SlotKeys()[s], slots[s]) << "slot " << s;
    EXPECT_EQ(set.NextSlots()[s], next[s]) << "slot " << s;
  }
}

TEST(YKeywordSetTest, TwentyFiveNameTablesFollowTheTwoPasses) {
  ExpectTwoPassTable(gControlTypeKeywords);
  ExpectTwoPassTable(gTremoloSyncKeywords);
  EXPECT_EQ(gControlTypeKeywords.BuildCount(), 1);
}

}  // namespace
