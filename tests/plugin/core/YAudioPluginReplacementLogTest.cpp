// The parameter replacement log: one log per engine settings, flushed by LogParameterReplacement,
// shown only where the user can see it and emptied either way.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/windows/YPluginWindowBase.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YPromptRecorder.h"

namespace {


class YAudioPluginReplacementLogTest : public ::testing::Test {
 protected:
  void TearDown() override { YAudioPlugin::SetReplacementLogEcho(false); }

  void OpenEditor() {
    plugin.SetPluginWindow(&window, &operations);
    plugin.GetEngineSettings().EditorShown = 1;
  }

  QuietWindowOperations operations;
  YPluginWindowBase window{nullptr};
  YAudioPlugin plugin;
  YPromptRecorder prompts;
};

TEST_F(YAudioPluginReplacementLogTest, AFlushShowsTheLogOnlyWhenEveryConditionHoldsAndAlwaysEmptiesIt) {
  struct Case {
    const char* name;
    YLogReport report;
    bool displaySwitch;
    bool editorWindow;
    bool editorShown;
    bool flagBit1;
    bool expectShown;
  };
  const Case cases[] = {
      {"all four, forced", YLogReport::Report, false, true, true, true, true},
      {"all four, by the display switch", YLogReport::Collect, true, true, true, true, true},
      {"neither forced nor switched", YLogReport::Collect, false, true, true, true, false},
      {"no editor window", YLogReport::Report, false, false, true, true, false},
      {"editor closed", YLogReport::Report, false, true, false, true, false},
      {"flag bit 1 clear", YLogReport::Report, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuietWindowOperations ops;
    YPluginWindowBase editor(nullptr);
    YAudioPlugin host;
    YPromptRecorder recorder;
    YAudioPlugin::SetReplacementLogEcho(c.displaySwitch);
    if (c.editorWindow) host.SetPluginWindow(&editor, &ops);
    host.GetEngineSettings().EditorShown = c.editorShown ? 1 : 0;
    if (!c.flagBit1) host.SleepSetup.showReplacementLog = false;

    host.AppendParameterReplacementLog(YString("Drive   >>>>   Gain\n"));
    const YString last("Mix   >>>>   Blend\n");
    host.LogParameterReplacement(c.report, &last);

    EXPECT_TRUE(host.GetParameterReplacementLog().IsEmpty());
    if (c.expectShown) {
      ASSERT_EQ(recorder.shown().size(), 1u);
      EXPECT_EQ(recorder.shown()[0].kind, "text");
      EXPECT_EQ(recorder.shown()[0].owner, &editor);
      EXPECT_EQ(recorder.shown()[0].title, "Parameter replacement log");
      EXPECT_EQ(recorder.shown()[0].text, "Drive   >>>>   Gain\nMix   >>>>   Blend\n");
    } else {
      EXPECT_TRUE(recorder.shown().empty());
    }
  }
}

TEST_F(YAudioPluginReplacementLogTest, AnEmptyLogIsNeverShown) {
  OpenEditor();
  plugin.LogParameterReplacement(YLogReport::Report, nullptr);
  const YString nothing;
  plugin.LogParameterReplacement(YLogReport::Report, &nothing);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(YAudioPluginReplacementLogTest, TheLogLivesInTheEngineSettingsAndClearingEmptiesIt) {
  plugin.AppendParameterReplacementLog(YString("a\n"));
  EXPECT_EQ(plugin.GetEngineSettings().Texts[YAudioPluginBase::kReplacementLogText].ToUTF8(), "a\n");
  plugin.ClearParameterReplacementLog();
  EXPECT_TRUE(plugin.GetParameterReplacementLog().IsEmpty());
}

}  // namespace
