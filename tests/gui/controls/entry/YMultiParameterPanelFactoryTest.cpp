// What the GUI makes for a MultiParameter: a rich caption's plain text, and panels only into an
// entry that a value control is opening.
#include "gui/controls/entry/YMultiParameterPanelFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/controls/values/YDragControl.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/parameters/YSetting.h"

namespace {

TEST(YMultiParameterPanelFactory, ARichCaptionReadsAsTheTextOfItsParagraphs) {
  // Tags vanish and their text stays, even where a tag such as cred is never closed. Two
  // paragraphs join with a single space, and none goes in front of the first.
  const struct {
    const char* markup;
    const char* text;
  } cases[] = {{"<b>Loud</b>", "Loud"},
               {"Soft <i>and</i> <cred>warm", "Soft and warm"},
               {"<p>One<p>Two", "One Two"},
               {"", ""}};
  YMultiParameterPanelFactory factory;
  for (const auto& c : cases) {
    const auto content = factory.MakeRichTextCaption(YString(c.markup));
    // Empty markup still gives an object, one with an empty text; null would stop the test here,
    // before the next line reads through it.
    ASSERT_NE(content, nullptr) << c.markup;
    EXPECT_EQ(content->GetText().ToUTF8(), c.text) << c.markup;
  }
}

TEST(YMultiParameterPanelFactory, PanelsGoOnlyIntoAnEntryBeingOpened) {
  gui_kit::YControlTestWindow window({200, 100});
  double stored = 0.5;
  YValueSetting value(&stored, 0.0, 1.0);
  auto* knob = new YKnob(&window.Root(), YString("Time"), &value, false);
  YMultiParameterPanelFactory factory;
  // The knob has no value entry open, so the search gives null and both calls below must leave it
  // without a dialog.
  EXPECT_EQ(YMultiParameterPanelFactory::FindOpeningEntry(*knob), nullptr);
  factory.AddTempoSyncPanel(*knob);
  factory.AddPianoPanel(*knob, 20.0, 20000.0);
  EXPECT_EQ(knob->GetValueEntryDialog(), nullptr);

  // Not a GUI control at all.
  struct Bare : YParameterControlBase {
    void SetEnabled(bool) override {}
    bool SetVisible(bool) override { return false; }
    void SetChecked(bool) override {}
    void SetHelp(const YString&) override {}
  } bare;
  // Bare comes from the model's base alone, so the search has to accept an object with no GUI
  // control behind it.
  EXPECT_EQ(YMultiParameterPanelFactory::FindOpeningEntry(bare), nullptr);
  factory.AddTempoSyncPanel(bare);
}

TEST(YMultiParameterPanelFactory, InstallingMakesItTheMultiParametersFactory) {
  // The factory is global: the earlier one is kept and put back, or later tests would run with
  // this one.
  YMultiParameterEditorFactory* before = GetMultiParameterEditorFactory();
  InstallMultiParameterPanels();
  EXPECT_NE(dynamic_cast<YMultiParameterPanelFactory*>(GetMultiParameterEditorFactory()), nullptr);
  SetMultiParameterEditorFactory(before);
}

}  // namespace
