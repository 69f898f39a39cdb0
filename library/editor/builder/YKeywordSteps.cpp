#include "editor/builder/YKeywordSteps.h"

#include <memory>

#include "core/containers/YTaggedEntries.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "editor/builder/YSkinnedPresetSelector.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/values/YParameterAttachment.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "model/parameters/YByteSetting.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

// The tags of what the step leaves with a button (owned by its tagged values). The preset group
// index lies under tag 0, where the window's preset step reads it.
constexpr int32_t kPresetGroupTag = 0;
constexpr int32_t kBypassGuardTag = YTag("BYPG");

using YClickCommand = void (YPluginWindow::*)(const YControlClickArgs&);

struct YKeywordCommand {
  const char* keyword;
  YClickCommand command;
};

// The keywords whose button only runs a window command when clicked.
const YKeywordCommand kClickCommands[] = {
    {"copyab", &YPluginWindow::OnCopyAB},         {"undo", &YPluginWindow::OnUndo},
    {"redo", &YPluginWindow::OnRedo},             {"www", &YPluginWindow::OpenWebPage},
    {"help", &YPluginWindow::OpenHelpPage},       {"email", &YPluginWindow::MailSupport},
    {"random", &YPluginWindow::OnRandomize},      {"panic", &YPluginWindow::OnPanic},
    {"menu", &YPluginWindow::ShowSettingsMenu},   {"gui", &YPluginWindow::RequestGUISwitch},
    {"a", &YPluginWindow::OnSwitchAB},            {"b", &YPluginWindow::OnSwitchAB},
    {"presetprev", &YPluginWindow::OnPresetPrevious}, {"presetnext", &YPluginWindow::OnPresetNext},
};

bool Is(const YString& keyword, const char* name) { return YXMLItem::NamesMatch(keyword, YString(name)); }

// The bypass parameter shows its enabled and visible states on the button while the button lives:
// the parameter lets go of it when the button goes (with the window, before the plug-in).
class YBypassControlGuard final : public YTaggedObject {
 public:
  YBypassControlGuard(YParameter& bypass, YParameterControlBase& button) noexcept : bypass_(bypass), button_(button) {}
  ~YBypassControlGuard() override {
    if (bypass_.GetControl() == &button_) bypass_.DetachControl();
  }

 private:
  YParameter& bypass_;
  YParameterControlBase& button_;
};

void ConnectBypass(YSkinnedSwitch& button, YAudioPlugin& plugin) {
  YBoolParameter& bypass = plugin.GetBypassParameter();
  // The switch edits the parameter's own value byte (a bool holds 0 or 1).
  auto* byte = reinterpret_cast<uint8_t*>(const_cast<bool*>(bypass.GetBound()));
  button.SetValueObject(new YByteSwitchSetting(byte, 0, 1), true);
  button.Changed.AddCallback(static_cast<YAudioPlugin*>(&plugin), &YAudioPlugin::SendBypassToHost);
  AttachParameterToControl(bypass, button);
  auto guard = std::make_unique<YBypassControlGuard>(bypass, button);
  button.SetTaggedValue(kBypassGuardTag, guard.get(), YObjectKind::Owned);
  guard.release();
  bypass.SetControl(&button);
  bypass.UpdateControl();
}

}  // namespace

void YPluginWindow::OpenWebPage(const YControlClickArgs&) { OpenWebPage(); }

void MakeKeywordControl(YGUIBuildElement& element, YGUIBuildSession&) {
  // An embedded editor has no command buttons (the builder does not even come here for one).
  if (element.window->IsEmbedded()) return;
  YPluginWindow& window = *element.window;
  YAudioPlugin& plugin = *element.plugin;
  const YString& keyword = element.target;

  if (Is(keyword, "presets")) {
    auto* box = new YSkinnedPresetSelector(&window, keyword, plugin);
    box->ReadLook(*element.item, &plugin.GetImageRegistry());
    element.currentControl = element.placedControl = box;
    element.lookScale = box->GetLookScaleSlot();
    element.size = box->GetSize();
    return;
  }

  auto* button = new YSkinnedSwitch(&window, keyword, nullptr);
  button->ReadLook(*element.item, &plugin.GetImageRegistry());
  element.currentControl = element.placedControl = button;
  element.lookScale = button->GetLookScaleSlot();
  element.size = button->GetSize();

  if (plugin.GetSettingsBlock() == nullptr) plugin.ReplaceSettingsBlock(nullptr);
  YSettingsBlock& block = *plugin.GetSettingsBlock();
  if (Is(keyword, "presetprev") || Is(keyword, "presetnext")) {
    const int32_t group = plugin.GetPresetGroupIndex(ReadTextAttribute(*element.item, "presetid"));
    auto index = std::make_unique<YTaggedNumber>(group);
    button->SetTaggedValueFrom(0, kPresetGroupTag, index.get(), YObjectKind::Owned);
    index.release();
  } else if (Is(keyword, "bypass")) {
    ConnectBypass(*button, plugin);
    return;
  } else if (Is(keyword, "oversampling")) {
    button->Changed.AddCallback(&window, &YPluginWindow::OnOversamplingButton);
    button->SetValueObject(&block.Oversampling, false);
    return;
  }
  for (const YKeywordCommand& each : kClickCommands) {
    if (!Is(keyword, each.keyword)) continue;
    button->Clicked.AddCallback(&window, each.command);
    if (Is(keyword, "a")) button->SetValueObject(&block.CompareSwitchA, false);
    if (Is(keyword, "b")) button->SetValueObject(&block.CompareSwitchB, false);
    return;
  }
  // Any other keyword: a button without an action, placed and drawn all the same.
}
