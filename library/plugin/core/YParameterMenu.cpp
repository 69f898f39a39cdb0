/*
 * Builds the context menu of a parameter row, lets an installed hook show it and carries out the
 * command that comes back. Show runs the whole path: Fill appends the entries, the hook answers a
 * command number and Execute acts on it. Fill and Execute also work alone, since each looks the
 * row up in the plug-in by its index. The hook pointer is the one piece of state kept between
 * calls.
 */
#include "plugin/core/YParameterMenu.h"

#include <atomic>

#include "core/system/YPrompts.h"
#include "gui/controls/menus/YMenuEntryArray.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"

YString YParameterMenu::GetHelpPrelude() {
  return YString(
    "<tagset name=\"name\"><l1><cred></tagset>"
    "<tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset>"
    "<tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset>"
    "<tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset>"
    "<tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset>"
    "<tagset name=\"module\"><b><cred></tagset>");
}

namespace {

std::atomic<YParameterMenu::Hook> gParameterMenuHook{nullptr};

// The icons of the standard set.
constexpr int32_t kDefaultValueIcon = 116;
constexpr int32_t kHelpIcon = 30;

void ResetParameterToDefault(YParameterInterface& parameter) {
  const double position = parameter.GetNormalizedDefault();
  // The current value is set only when SetNormalized answers true; the notice goes out either way.
  if (parameter.SetNormalized(position)) parameter.SetCurrentNormalized(position);
  parameter.NotifyValueChanged(YValueNotice::ChangeEvent);
}

}  // namespace

YParameterMenu::Hook YParameterMenu::SetHook(Hook hook) noexcept {
  return gParameterMenuHook.exchange(hook, std::memory_order_acq_rel);
}

void YParameterMenu::Fill(const YAudioPlugin& plugin, int32_t index, YMenuEntryArray& entries) {
  entries.Add(YString("Default value"), YString("Resets the parameter to its default value."), kDefaultValueIcon,
              kCommandDefaultValue);
  // Help is left out only for an existing parameter with an empty text. A row without a parameter
  // keeps the entry, and Execute then shows "0".
  if (const YParameterInterface* parameter = plugin.GetHostParameter(index);
      parameter != nullptr && parameter->GetHelp().IsEmpty()) {
    return;
  }
  entries.Add(YString("Help"), YString("Displays information about the parameter."), kHelpIcon, kCommandHelp);
}

void YParameterMenu::Show(YAudioPlugin& plugin, int32_t index, YControl* control) {
  YMenuEntryArray entries;
  Fill(plugin, index, entries);
  int32_t command = 0;
  // Without a hook the command stays 0, which Execute ignores.
  if (Hook hook = gParameterMenuHook.load(std::memory_order_acquire)) command = hook(plugin, control, entries);
  Execute(plugin, index, command);
}

void YParameterMenu::Execute(YAudioPlugin& plugin, int32_t index, int32_t command) {
  YParameterInterface* parameter = plugin.GetHostParameter(index);
  if (command == kCommandHelp) {
    YString text = GetHelpPrelude();
    text += parameter != nullptr ? parameter->GetHelp() : YString("0");
    ShowInformationMessage(plugin.GetPluginWindow(), text, YString("Help"));
    return;
  }
  if (command != kCommandDefaultValue || parameter == nullptr) return;
  ResetParameterToDefault(*parameter);
  // The parameters linked with this one follow it; the walk ends back at the start (or at a break).
  for (YParameterInterface* linked = parameter->GetNextLinked(); linked != nullptr && linked != parameter;
       linked = linked->GetNextLinked()) {
    // A linked parameter without a row in the host table is not reset, but the walk goes on
    // through it.
    if (plugin.FindParameterIndexFast(linked) >= 0) ResetParameterToDefault(*linked);
  }
}
