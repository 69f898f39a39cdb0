// Which MultiParameters the plug-in's state must hold (HasSettings, IsUsed), and the destructor
// with an editor choice control still attached.
#include "model/multiparameters/YMultiParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YParameterLink.h"

namespace {

struct UseCase {
  const char* what;
  std::function<void(YAudioPluginBase&, YMultiParameter&)> make;
  bool expected;
};

}  // namespace

TEST(YMultiParameterHasSettingsTest, EachReasonAloneMakesAMultiParameterStored) {
  const UseCase cases[] = {
      {"fresh", [](YAudioPluginBase&, YMultiParameter&) {}, false},
      {"named", [](YAudioPluginBase&, YMultiParameter& mp) { mp.name = YString("Drive"); }, true},
      {"spacer", [](YAudioPluginBase&, YMultiParameter& mp) { mp.editor.editorMode = YMultiParameter::kSpacerEditorMode; }, true},
      {"other editor mode", [](YAudioPluginBase&, YMultiParameter& mp) { mp.editor.editorMode = 21; }, false},
      {"meter", [](YAudioPluginBase&, YMultiParameter& mp) { mp.mode = YMultiParameterMode::Meter; }, true},
      {"banks", [](YAudioPluginBase&, YMultiParameter& mp) { mp.mode = YMultiParameterMode::Banks; }, false},
      {"read by another", [](YAudioPluginBase&, YMultiParameter& mp) { mp.AddDependant(1); }, true},
      {"enabled link",
       [](YAudioPluginBase& plugin, YMultiParameter& mp) { mp.GetLinks().Append(new YParameterLink(&plugin)); }, true},
      {"disabled links only",
       [](YAudioPluginBase& plugin, YMultiParameter& mp) {
         for (int i = 0; i < 2; ++i) {
           auto* link = new YParameterLink(&plugin);
           link->SetEnabled(false);
           mp.GetLinks().Append(link);
         }
       },
       false},
      {"lock engaged", [](YAudioPluginBase&, YMultiParameter& mp) { mp.lockEngaged = 1; }, false},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.what);
    YAudioPluginBase plugin;
    YMultiParameter* mp = plugin.AddMultiParameter();
    c.make(plugin, *mp);
    EXPECT_EQ(mp->HasSettings(), c.expected);
    EXPECT_EQ(mp->IsUsed(), c.expected);
  }
}

// A reset takes every reason away again.
TEST(YMultiParameterHasSettingsTest, AResetMultiParameterIsNotStored) {
  YAudioPluginBase plugin;
  YMultiParameter* mp = plugin.AddMultiParameter();
  mp->name = YString("Drive");
  mp->mode = YMultiParameterMode::Meter;
  mp->GetLinks().Append(new YParameterLink(&plugin));
  mp->ResetComponent();
  mp->name = YString();
  EXPECT_FALSE(mp->HasSettings());
}

// The editor's choice setting holds captions of the MultiParameter's banks; the plug-in may go
// while the editor still has it made.
TEST(YMultiParameterHasSettingsTest, DestroyingWithAChoiceSettingMadeFreesEverything) {
  auto plugin = std::make_unique<YAudioPluginBase>();
  YMultiParameter* mp = plugin->AddMultiParameter();
  mp->mode = YMultiParameterMode::Banks;
  mp->GetStepCountParameter().GetSetting()->SetValue(4);
  mp->AfterSetup();
  ASSERT_NE(mp->GetChoiceSetting(mp->choiceCaptions, mp->choiceSetting), nullptr);
  plugin.reset();  // the sanitizer build checks that nothing leaks or is read after its end
}
