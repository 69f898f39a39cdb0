// The selector: its cells per row and its vertical (grid) mode, two settings apart.
#include "gui/controls/values/YSelector.h"

#include <gtest/gtest.h>

#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YControlTestWindow;

// The count of cells per row never switches the mode, and the mode never changes the count: a
// selector in one row keeps its row whatever count it was given.
TEST(YSelectorTest, TheColumnCountAndTheVerticalModeAreSetApart) {
  static const char* const kNames[] = {"1/8 T", "1/8", "1/8 D", "1/4 T", "1/4", "1/4 D"};
  static const YEnumSetting::NameTable kTable = kNames;
  YControlTestWindow window({200, 60});
  int32_t index = 0;
  YEnumSetting lengths(&index, &kTable, 6);
  auto* selector = new YSelector(&window.Root(), YString("Sync"), &lengths, false, true);
  EXPECT_FALSE(selector->IsVerticalMode());
  EXPECT_EQ(selector->GetColumns(), 1);

  const struct Step {
    bool setsColumns;  // else the mode
    int32_t value;
    int32_t columns;
    bool vertical;
  } steps[] = {
      {true, 3, 3, false},   // a count alone leaves the one row
      {false, 1, 3, true},   // the mode alone keeps the count
      {true, 0, 1, true},    // below 1 counts as 1, the mode stays on
      {true, 2, 2, true},
      {false, 0, 2, false},  // off again; the count is kept for the next time
      {true, -5, 1, false},
  };
  for (const Step& s : steps) {
    if (s.setsColumns)
      selector->SetColumns(s.value);
    else
      selector->SetVerticalMode(s.value != 0);
    EXPECT_EQ(selector->GetColumns(), s.columns) << s.setsColumns << " " << s.value;
    EXPECT_EQ(selector->IsVerticalMode(), s.vertical) << s.setsColumns << " " << s.value;
    EXPECT_EQ((selector->GetOptions() & YSelector::kVerticalMode) != 0, s.vertical);
    EXPECT_EQ(selector->GetOptions() & ~YSelector::kVerticalMode, 0);  // no other option touched
  }
}

}  // namespace
