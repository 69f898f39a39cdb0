// The editor block of a MultiParameter's stored form: the editor mode in its three forms, the
// same-row default from the plug-in, the colour texts, the tab of a tabbed group, the panel type and
// the Value's steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterStore.h"

using model_test::CompactText;
using model_test::Parse;

namespace {

class YMultiParameterEditorSettingsTest : public ::testing::Test {
 protected:
  // The editor block alone, loaded from an item's text into a fresh MultiParameter.
  std::unique_ptr<YMultiParameter> Loaded(const std::string& xml, const char* group = "") {
    // A new MultiParameter for each load, so no option carries over from an earlier case. It is
    // made with the fixture's plug-in, whose flags therefore have to be set before this call.
    auto mp = std::make_unique<YMultiParameter>(&plugin);
    // Set before the load, because the group's name decides whether the stored tab is read.
    mp->group = YString::FromUTF8(group);
    std::unique_ptr<YXMLItem> item = Parse(xml);
    EXPECT_NE(item, nullptr) << xml;
    if (item != nullptr) StoreMultiParameterEditorSettings(*mp, YStoreContext{0, item.get()});
    return mp;
  }
  // Loading and saving share one function, and the context's first field picks the direction. The
  // parameter is not const because saving can change the options: transparent colours are reset by
  // it.
  static std::string Saved(YMultiParameter& mp) {
    YXMLItem item(YString("E"));
    StoreMultiParameterEditorSettings(mp, YStoreContext{YStoreContext::kSaving, &item});
    return CompactText(item, "E");
  }

  YAudioPluginBase plugin;
};

TEST_F(YMultiParameterEditorSettingsTest, EditorModesLoadFromEachOfTheThreeForms) {
  struct Case {
    // One text below needs the longer raw string delimiter, since "selector (BIG)" followed by a
    // quote would end a plain raw string.
    const char* xml;
    int32_t mode;
  };
  // The newest key present decides alone, even when it is empty: an empty GUIEditorMode beside
  // GUICheckBoxes="1" gives 0, not 9. In the oldest pair, check boxes give 9 whatever the size;
  // without them the size picks 1 or 0.
  const Case cases[] = {
      // The current key: names, letter case ignored; empty and unknown give "Normal".
      {R"(<E GUIEditorMode2="XY-pad 3"/>)", 20},
      {R"~(<E GUIEditorMode2="selector (BIG)"/>)~", 15},
      {R"(<E GUIEditorMode2=""/>)", 0},
      {R"(<E GUIEditorMode2="XY-pad big"/>)", 0},
      {R"(<E GUIEditorMode2="Spacer" GUIEditorMode="Slider" GUICheckBoxes="1"/>)", 22},
      // The older key: XY pads by their first ten characters, anything else by name.
      {R"(<E GUIEditorMode="XY-pad big"/>)", 20},
      {R"(<E GUIEditorMode="XY-pad big and more"/>)", 20},
      {R"(<E GUIEditorMode="XY-PAD BIG"/>)", 20},
      {R"(<E GUIEditorMode="XY-pad small"/>)", 18},
      {R"(<E GUIEditorMode="XY"/>)", 20},
      {R"(<E GUIEditorMode="xy-pad big"/>)", 0},
      {R"(<E GUIEditorMode="Slider"/>)", 5},
      {R"(<E GUIEditorMode="" GUICheckBoxes="1"/>)", 0},
      // The oldest pair.
      {R"(<E GUICheckBoxes="1" GUISize="0"/>)", 9},
      {R"(<E GUICheckBoxes="1" GUISize="1"/>)", 9},
      {R"(<E GUICheckBoxes="0" GUISize="1"/>)", 1},
      {R"(<E GUISize="0"/>)", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Loaded(c.xml)->editor.editorMode, c.mode) << c.xml;
}

TEST_F(YMultiParameterEditorSettingsTest, ThePluginsSameRowFlagDecidesWhatMissingKeysLoad) {
  for (bool sameRow : {false, true}) {
    plugin.SetMultiParametersSameRow(sameRow);
    auto bare = Loaded("<E/>");
    // With no editor mode key at all the flag picks the mode: 0 when parameters share a row, 1
    // when they do not. The GUISameRow key, when present, wins over the flag either way.
    EXPECT_EQ(bare->editor.editorMode, sameRow ? 0 : 1) << sameRow;
    EXPECT_EQ(bare->editor.sameRow, sameRow);
    EXPECT_EQ(Loaded(R"(<E GUISameRow="0"/>)")->editor.sameRow, false);
    EXPECT_EQ(Loaded(R"(<E GUISameRow="1"/>)")->editor.sameRow, true);
    // Any load followed by a save writes the current key only.
    EXPECT_EQ(Saved(*Loaded(R"(<E GUIEditorMode="XY-pad small"/>)")),
              std::string(R"(<E GUIEditorMode2="XY-pad 1" GUISameRow=")") + (sameRow ? "1" : "0") + R"("/>)");
  }
}

TEST_F(YMultiParameterEditorSettingsTest, EveryOptionRoundTripsAndDefaultsAreNotWritten) {
  YMultiParameter mp(&plugin);
  // These two keys are written even at their defaults; the others appear only when an option
  // differs from its default.
  EXPECT_EQ(Saved(mp), R"(<E GUIEditorMode2="Normal" GUISameRow="0"/>)");

  // The tab set below is written only for a tabbed group, which this name makes.
  mp.group = YString("Tab#Group");
  YMultiParameterEditorOptions& e = mp.editor;
  e.editorMode = 31;
  e.sameRow = true;
  e.separateCollapse = e.collapsed = e.resizableY = e.allowSteppedContinous = e.fineControl = e.advanced = true;
  e.resizable = e.showName = e.randomizable = e.machineLearningEnable = e.storable = e.storableInPresets = false;
  e.funcDisabled = e.controlsMPs = true;
  e.generateDoc = false;
  // The field holds alpha first and the text holds it last: 0x80FF0000 is written as FF000080, and
  // 0xFF0000FF as 0000FFFF.
  e.color = 0x80FF0000;
  e.groupColor = 0xFF0000FF;
  e.selectedTab = 3;
  e.panelType = 18;
  // Visibility is a parameter of its own and not an editor option, but it is stored in the same
  // block, as GUIVisible.
  mp.GetVisibleParameter().SetValue(false);
  const std::string golden =
      R"(<E GUIEditorMode2="Order" GUISameRow="1" GUISeparateCollapse="1" GUIVisible="0" GUICollapsed="1")"
      R"( GUIResizable="0" GUIResizableY="1" GUIShowName="0" GUIAllowSteppedContinous="1" GUIFineControl="1")"
      R"( GUIAdvanced="1" GUIRandomizable="0" GUIFuncDisabled="1" MachineLearningEnable="0" Storable="0")"
      R"( StorableInPresets="0" ControlsMPs="1" GenerateDoc="0" GUIColor="FF000080" GUIGroupColor="0000FFFF")"
      R"( GUISelectedTab="3" GUIPanelType="None"/>)";
  EXPECT_EQ(Saved(mp), golden);

  auto loaded = Loaded(golden, "Tab#Group");
  // Saving once more compares all the options at once: one that failed to load would be back at
  // its default and missing from the text.
  EXPECT_EQ(Saved(*loaded), golden);
  EXPECT_FALSE(loaded->GetVisibleParameter().GetValue());
  EXPECT_EQ(loaded->editor.color, 0x80FF0000u);
  EXPECT_EQ(loaded->editor.groupColor, 0xFF0000FFu);
  EXPECT_EQ(loaded->editor.panelType, 18);
}

TEST_F(YMultiParameterEditorSettingsTest, ColoursLoadFromTheirTextsAndTransparentOnesAreNoColour) {
  struct Case {
    const char* xml;
    uint32_t color;
  };
  // Six digits mean full alpha, a text that is no colour loads as opaque black, and a missing key
  // gives 0x808080, whose alpha of 0 marks it as no colour.
  const Case cases[] = {
      {R"(<E GUIColor="FF000080"/>)", 0x80FF0000},
      {R"(<E GUIColor="00FF00"/>)", 0xFF00FF00},
      {R"(<E GUIColor="zz"/>)", 0xFF000000},
      {"<E/>", 0x808080},
  };
  for (const Case& c : cases) EXPECT_EQ(Loaded(c.xml)->editor.color, c.color) << c.xml;

  YMultiParameter mp(&plugin);
  mp.editor.color = 0x00FF0000;       // red, but transparent
  mp.editor.groupColor = 0x00000000;
  // Saving itself resets both fields to 0x808080, so it has to come before the two checks below.
  EXPECT_EQ(Saved(mp), R"(<E GUIEditorMode2="Normal" GUISameRow="0"/>)");
  EXPECT_EQ(mp.editor.color, 0x808080u);
  EXPECT_EQ(mp.editor.groupColor, 0x808080u);
}

TEST_F(YMultiParameterEditorSettingsTest, OnlyATabbedGroupStoresItsTab) {
  struct Case {
    const char* group;
    bool stored;
  };
  // Tabbed means a '#' with at least one character before it: "a#" counts, "#Title" does not.
  const Case cases[] = {{"Tab#Title", true}, {"a#", true}, {"#Title", false}, {"Title", false}, {"", false}};
  for (const Case& c : cases) {
    auto loaded = Loaded(R"(<E GUISelectedTab="2"/>)", c.group);
    EXPECT_EQ(loaded->editor.selectedTab, c.stored ? 2 : 0) << c.group;
    // A group without tabs keeps whatever tab it had, and writes none.
    loaded->editor.selectedTab = 4;
    // The parsed item is a temporary that lives until the end of this statement, long enough for
    // the call. The item has no tab key, so a tabbed group falls back from 4 to 0.
    StoreMultiParameterEditorSettings(*loaded, YStoreContext{0, Parse("<E/>").get()});
    EXPECT_EQ(loaded->editor.selectedTab, c.stored ? 0 : 4) << c.group;
    // Set again, because the load above has just put a tabbed group back to 0.
    loaded->editor.selectedTab = 4;
    EXPECT_EQ(Saved(*loaded).find("GUISelectedTab") != std::string::npos, c.stored) << c.group;
  }
}

TEST_F(YMultiParameterEditorSettingsTest, PanelTypesLoadByNameAndTheFirstIsNotWritten) {
  // Letter case is ignored, and a name that is not in the list falls back to type 0.
  EXPECT_EQ(Loaded(R"(<E GUIPanelType="display 2"/>)")->editor.panelType, 9);
  EXPECT_EQ(Loaded(R"(<E GUIPanelType="Panel 9"/>)")->editor.panelType, 0);
  EXPECT_EQ(Loaded(R"(<E GUIPanelType=""/>)")->editor.panelType, 0);
  YMultiParameter mp(&plugin);
  mp.editor.panelType = 0;
  EXPECT_EQ(Saved(mp).find("GUIPanelType"), std::string::npos);
}

TEST_F(YMultiParameterEditorSettingsTest, FineControlSetsTheValueSteps) {
  struct Case {
    const char* xml;
    double step, bigStep;
  };
  const Case cases[] = {
      {R"(<E GUIFineControl="1"/>)", 2.5e-5, 2.5e-4},
      {R"(<E GUIFineControl="0"/>)", 2.5e-4, 2.5e-3},
      {"<E/>", 2.5e-4, 2.5e-3},
  };
  for (const Case& c : cases) {
    // Loaded is not used here, because the flag has to be flipped between construction and load.
    auto mp = std::make_unique<YMultiParameter>(&plugin);
    mp->editor.fineControl = !mp->editor.fineControl;  // so that the load has to recompute
    // Brings the steps in line with the flipped flag, so a load that left them alone would show
    // the wrong ones in the cases that end with fine control off.
    mp->UpdateValueSteps();
    std::unique_ptr<YXMLItem> item = Parse(c.xml);
    StoreMultiParameterEditorSettings(*mp, YStoreContext{0, item.get()});
    const YValueSetting* value = mp->GetValueParameter().GetSetting();
    // Fine control makes both steps ten times smaller, and the big step is ten times the step in
    // either state. The tolerance is far below the smallest of them.
    EXPECT_NEAR(value->GetStep(), c.step, 1e-15) << c.xml;
    EXPECT_NEAR(value->GetBigStep(), c.bigStep, 1e-15) << c.xml;
  }
  // Stepped values shown continuous: no host steps when the plug-in allows it.
  plugin.SetMultiParametersContinuous(true);
  // The option comes from the stored form and the permission from the plug-in, which is set before
  // the load so that the load already sees it.
  auto stepped = Loaded(R"(<E GUIAllowSteppedContinous="1"/>)");
  EXPECT_EQ(stepped->GetValueParameter().GetSetting()->GetStepCount(), 0);
}

}  // namespace
