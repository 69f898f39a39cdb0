// The presets menu of a store's "Presets" button: its rows, and what each choice does to the store,
// its owner, the selection and the bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/presets/YPresetButtons.h"
#include "gui/presets/YPresetsMenu.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

namespace presets_menu_test {

using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

std::string NameOf(const YXMLItem& element) {
  return element.GetAttributeText(YHashedName(YString("name")), YString()).ToUTF8();
}

// An owner that records the presets it is given; the name dialog is the base's.
class YLoadLog : public YPresetableObject {
 public:
  bool LoadPreset(YXMLItem& element, void*) override {
    loads.push_back(NameOf(element));
    return true;
  }
  std::vector<std::string> loads;
};

struct YPresetsMenuTest : ::testing::Test {
  YPresetsMenuTest() { store.SetTarget(&owner, YString("menutest"), nullptr, YString::FromUTF8(path)); }
  ~YPresetsMenuTest() override { std::remove(path.c_str()); }

  // A file of count top-level presets "P0" ... and one folder holding "Deep".
  void Write(int32_t count) {
    std::ofstream file(path);
    file << "<menutestpresets>";
    for (int32_t i = 0; i < count; ++i) file << "<preset name=\"P" << i << "\"/>";
    file << "<Directory Name=\"Folder\"><preset name=\"Deep\"/></Directory></menutestpresets>";
  }
  // Shows the menu; the script notes the rows' values and chooses the row of value (-1: closes it).
  int32_t Choose(int64_t value, bool offerEdit) {
    YModalScript script(window.BackEnd());
    script.When("PresetsMenu").Expect([&](YControl& shown) {
      auto& menu = dynamic_cast<YPopupMenu&>(shown);
      rows.clear();
      int32_t row = -1;
      for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
        rows.push_back(menu.GetMenuItem(i).GetValue());
        if (menu.GetMenuItem(i).GetValue() == value) row = i;
      }
      if (row < 0) {
        menu.Cancel();
        return;
      }
      menu.Select(row);
      menu.ChooseCurrent();
    });
    return ShowPresetsMenu(store, window.Root(), offerEdit);
  }

  YControlTestWindow window{{300, 200}};
  // One file per test: ctest runs the tests of a suite side by side.
  std::string path = ::testing::TempDir() + "presets-menu-test-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".presets";
  YLoadLog owner;
  YPresetManager store;
  std::vector<int64_t> rows;
};

TEST_F(YPresetsMenuTest, ListsTheFirstHundredTopLevelPresetsAndLoadsTheChosenOne) {
  Write(150);
  EXPECT_EQ(Choose(99, true), 0);
  ASSERT_EQ(rows.size(), 103u);
  for (int64_t i = 0; i < 100; ++i) EXPECT_EQ(rows[static_cast<size_t>(i)], i);
  EXPECT_EQ(std::vector<int64_t>(rows.end() - 3, rows.end()),
            (std::vector<int64_t>{YPresetManager::kMenuAdd, YPresetManager::kMenuPresets, YPresetManager::kMenuEdit}));
  EXPECT_EQ(owner.loads, std::vector<std::string>{"P99"});
}

TEST_F(YPresetsMenuTest, AChosenPresetIsAppliedButTheSelectionAndTheBarStay) {
  Write(3);
  YPresetButtons bar;
  YBarButton* presets = bar.Add(store, window.Root(), 1, true, true, true);
  store.ReloadPresets();
  store.MakeCurrentPreset(store.GetTopLevelPreset(1));
  EXPECT_EQ(Choose(2, false), 0);
  EXPECT_EQ(owner.loads, std::vector<std::string>{"P2"});
  EXPECT_EQ(store.CurrentPreset.Name.ToUTF8(), "P1");
  EXPECT_EQ(store.CurrentPreset.ID.ToUTF8(), "P1");
  EXPECT_EQ(presets->GetCaption().GetText().ToUTF8(), "P1");
  // Without "Edit" offered the menu ends with "Presets".
  EXPECT_EQ(rows.back(), YPresetManager::kMenuPresets);
}

TEST_F(YPresetsMenuTest, AddCreatesThroughTheDialogPresetsAndEditOnlyAnswer) {
  Write(2);
  static std::string proposed;
  proposed.clear();
  const YPresetNamePrompt previous =
      YPresetableObject::SetNamePrompt([](const YString&, YString& name, const YString&, YString&) {
        proposed = name.ToUTF8();
        name = YString("Fresh");
        return true;
      });
  EXPECT_EQ(Choose(YPresetManager::kMenuAdd, true), 0);
  YPresetableObject::SetNamePrompt(previous);
  EXPECT_EQ(proposed, "Preset 1");
  EXPECT_EQ(NameOf(store.GetTopLevelPreset(2)), "Fresh");
  std::ifstream written(path);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(written), {}).find("Fresh"), std::string::npos);

  EXPECT_EQ(Choose(YPresetManager::kMenuPresets, true), 1);
  EXPECT_EQ(Choose(YPresetManager::kMenuEdit, true), -1);
  EXPECT_EQ(Choose(-1, true), 0);  // closed without a choice
  EXPECT_TRUE(owner.loads.empty());
}

TEST_F(YPresetsMenuTest, AnEmptyStoreOffersOnlyTheCommandsAndAnUntargetedOneNothing) {
  std::ofstream(path) << "<menutestpresets/>";
  EXPECT_EQ(Choose(-1, true), 0);
  EXPECT_EQ(rows, (std::vector<int64_t>{YPresetManager::kMenuAdd, YPresetManager::kMenuPresets,
                                        YPresetManager::kMenuEdit}));
  EXPECT_EQ(Choose(-1, false), 0);
  EXPECT_EQ(rows, (std::vector<int64_t>{YPresetManager::kMenuAdd, YPresetManager::kMenuPresets}));

  YPresetManager untargeted;
  EXPECT_EQ(ShowPresetsMenu(untargeted, window.Root(), true), 0);  // no menu: the script has no step
}

}  // namespace presets_menu_test
