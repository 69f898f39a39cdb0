// The MIDI note setting: its range and steps, the texts of notes and of "Off", and the plain
// number it stores.
#include "model/parameters/YNoteSetting.h"

#include <gtest/gtest.h>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"

namespace {

// The octave is the note number divided by 12, minus 1: 60 / 12 - 1 = 4 gives C4, and note 0 falls
// into octave -1.
TEST(YNoteSettingTest, ShowsTheNumberWithTheNoteOrOff) {
  const struct {
    int32_t note;
    const char* text;
  } cases[] = {{-1, "Off"}, {69, "69 (A4)"}, {60, "60 (C4)"}, {0, "0 (C-1)"}, {127, "127 (G9)"}, {40, "40 (E2)"}};
  for (const auto& c : cases) {
    int32_t note = c.note;
    const YNoteSetting setting(&note);
    EXPECT_EQ(setting.FormatValue().ToUTF8(), c.text);
    EXPECT_EQ(setting.GetIndexText(c.note).ToString().ToUTF8(), c.text);
  }
  int32_t note = 60;
  const YNoteSetting setting(&note);
  // GetIndexText takes the note number itself. Numbers outside 0 to 127 read "Off", not only -1.
  for (const int32_t index : {128, -1, 1000, -2147483647 - 1})
    EXPECT_EQ(setting.GetIndexText(index).ToString().ToUTF8(), "Off") << index;
  EXPECT_EQ(setting.GetValueText().ToUTF8(), "60") << "stored as the number";
}

TEST(YNoteSettingTest, StaysWithinNoNoteAndTheHighestNote) {
  int32_t note = 500;
  // The setting works on the caller's variable through the pointer, so clamping and later changes
  // show up directly in note.
  YNoteSetting setting(&note);
  EXPECT_EQ(note, 127) << "a bound value is clamped at creation";
  EXPECT_EQ(setting.GetMinimum(), -1);
  EXPECT_EQ(setting.GetMaximum(), 127);
  EXPECT_EQ(setting.GetStep(), 1);
  EXPECT_EQ(setting.GetBigStep(), 10);
  // Typed numbers are clamped as well: -40 ends at the minimum -1, which means no note.
  setting.SetValueText(YString("-40"));
  EXPECT_EQ(note, -1);
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "Off");
  setting.SetValueText(YString("64"));
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "64 (E4)");

  YXMLItem item(YString("state"));
  setting.Store(YStoreContext{YStoreContext::kSaving, &item});
  // Starting from -1 shows that the 64 came out of the item.
  int32_t loadedNote = -1;
  YNoteSetting loaded(&loadedNote);
  loaded.Store(YStoreContext{0, &item});
  EXPECT_EQ(loadedNote, 64);
}

}  // namespace
