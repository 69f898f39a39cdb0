// A component's own presets: the header then the links on save; on load the plug-in lock, the
// replacement log emptied before and reported after, and nothing thrown towards the preset manager.
// The links are watched through a component whose link store records what it saw and fails on
// request.
#include "model/base/YPluginComponent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/parameters/YSetting.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YPromptRecorder.h"

namespace {

enum class Fault { None, Quiet, Foreign };

// What StoreLinks found when it was called.
struct LinkCall {
  bool saving = false;
  const YXMLItem* item = nullptr;
  bool headerWritten = false;
  bool pluginLockHeld = false;
  std::string log;
};

class ProbeComponent final : public YPluginComponent {
 public:
  using YPluginComponent::YPluginComponent;

  void StoreLinks(const YStoreContext& context) override {
    LinkCall call;
    call.saving = context.IsSaving();
    call.item = context.item;
    call.headerWritten = context.item->FindAttribute(YHashedName(YString("name"))) != nullptr;
    if (auto* plugin = dynamic_cast<YAudioPlugin*>(GetOwner())) {
      call.pluginLockHeld = plugin->GetPluginLock().IsHeldByCaller();
      call.log = plugin->GetParameterReplacementLog().ToUTF8();
      // A link whose target has gone adds its line, as the real link store does.
      plugin->AppendParameterReplacementLog(YString("Gain replaced by Drive\n"));
    }
    calls.push_back(call);
    if (fault == Fault::Quiet) throw YException(YString("probe"));
    if (fault == Fault::Foreign) throw std::runtime_error("probe");
  }

  std::vector<LinkCall> calls;
  Fault fault = Fault::None;
};

std::vector<std::string> reports;
void Record(const YString& text) { reports.push_back(text.ToUTF8()); }


bool answerPrompt = true;
bool Prompt(const YString&, YString& name, const YString&, YString& info) {
  name = YString("Wide");
  info = YString("for drums");
  return answerPrompt;
}

class YPluginComponentPresetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    answerPrompt = true;
    plugin.SetPluginWindow(&window, &windowOperations);
    plugin.GetEngineSettings().EditorShown = 1;
    previousHook = SetSystemExceptionHook(&Record);
    previousPrompt = YPresetableObject::SetNamePrompt(&Prompt);
  }
  void TearDown() override {
    SetSystemExceptionHook(previousHook);
    YPresetableObject::SetNamePrompt(previousPrompt);
  }

  QuietWindowOperations windowOperations;
  YPluginWindowBase window{nullptr};
  YAudioPlugin plugin;
  ProbeComponent component{&plugin};
  YPromptRecorder prompts;
  YXMLItem preset{YString("preset")};
  YSystemExceptionHook previousHook = nullptr;
  YPresetNamePrompt previousPrompt = nullptr;
};

TEST_F(YPluginComponentPresetTest, SavingWritesTheHeaderThenTheLinks) {
  ASSERT_TRUE(component.SavePreset(preset, 0, nullptr, false, YString()));
  EXPECT_EQ(preset.GetAttributeText(YHashedName(YString("name")), YString()).ToUTF8(), "Wide");
  EXPECT_EQ(preset.GetAttributeText(YHashedName(YString("info")), YString()).ToUTF8(), "for drums");
  ASSERT_EQ(component.calls.size(), 1u);
  EXPECT_TRUE(component.calls[0].saving);
  EXPECT_EQ(component.calls[0].item, &preset);
  EXPECT_TRUE(component.calls[0].headerWritten);
}

TEST_F(YPluginComponentPresetTest, ACancelledNameSavesNothing) {
  answerPrompt = false;
  EXPECT_FALSE(component.SavePreset(preset, 0, nullptr, false, YString()));
  EXPECT_TRUE(component.calls.empty());
  EXPECT_EQ(preset.GetAttributeCount(), 0);
}

TEST_F(YPluginComponentPresetTest, LoadingHoldsThePluginLockAndReportsAFreshLog) {
  const YString stale("left from an earlier load");
  plugin.AppendParameterReplacementLog(stale);

  EXPECT_TRUE(component.LoadPreset(preset, nullptr));
  ASSERT_EQ(component.calls.size(), 1u);
  EXPECT_FALSE(component.calls[0].saving);
  EXPECT_EQ(component.calls[0].item, &preset);
  EXPECT_TRUE(component.calls[0].pluginLockHeld);
  EXPECT_EQ(component.calls[0].log, "") << "emptied before the load";
  EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Gain replaced by Drive\n"}));
  EXPECT_TRUE(plugin.GetParameterReplacementLog().IsEmpty());
  EXPECT_FALSE(plugin.GetPluginLock().IsHeldByCaller());
  EXPECT_TRUE(reports.empty());
}

// Whatever the link store throws, the load answers true, lets the lock go and still reports the
// lines logged before the failure; only a foreign exception is reported.
TEST_F(YPluginComponentPresetTest, LoadingNeverThrows) {
  struct Case {
    Fault fault;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {Fault::Quiet, {}},
      {Fault::Foreign, {"SYSTEM EXCEPTION! LoadPreset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    reports.clear();
    prompts.clear();
    component.fault = c.fault;
    bool result = false;
    EXPECT_NO_THROW(result = component.LoadPreset(preset, nullptr));
    EXPECT_TRUE(result);
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Gain replaced by Drive\n"}));
    EXPECT_FALSE(plugin.GetPluginLock().IsHeldByCaller());
  }
}

TEST_F(YPluginComponentPresetTest, AComponentWithoutPluginStillLoads) {
  ProbeComponent alone(nullptr);
  EXPECT_TRUE(alone.LoadPreset(preset, nullptr));
  ASSERT_EQ(alone.calls.size(), 1u);
  EXPECT_FALSE(alone.calls[0].saving);
  EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
