// The parameter context menu of the plug-in core.
#include <atomic>

#include "core/system/YPrompts.h"
#include "gui/controls/menus/YMenuEntryArray.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"

// Builds the parameter context menu, has an installed hook show it, and carries out the command
// the hook returns. ShowParameterMenu drives the sequence: fill the entries, call the hook,
// execute its answer. The hook is a single atomic shared by all plug-in instances, while the
// commands act on the host table row given by the index. Help text is put behind a prelude that
// defines its tag sets.
YString YAudioPlugin::GetHelpPrelude() {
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

std::atomic<YAudioPlugin::ParameterMenuHook> gParameterMenuHook{nullptr};

// The icons of the standard set.
constexpr int32_t kDefaultValueIcon = 116;
constexpr int32_t kHelpIcon = 30;

void ResetToDefault(YParameterInterface& parameter) {
  const double position = parameter.GetNormalizedDefault();
  // The current value follows only when SetNormalized returns true, but the change notice below
  // goes out either way.
  if (parameter.SetNormalized(position)) parameter.SetCurrentNormalized(position);
  parameter.NotifyValueChanged(YValueNotice::ChangeEvent);
}

}  // namespace

YAudioPlugin::ParameterMenuHook YAudioPlugin::SetParameterMenuHook(ParameterMenuHook hook) noexcept {
  // Returns the previous hook, so a caller can put it back later; the release half pairs with the
  // acquire load in ShowParameterMenu.
  return gParameterMenuHook.exchange(hook, std::memory_order_acq_rel);
}

void YAudioPlugin::FillParameterMenu(int32_t index, YMenuEntryArray& entries) const {
  entries.Add(YString("Default value"), YString("Resets the parameter to its default value."), kDefaultValueIcon,
              kMenuCommandDefaultValue);
  // Only an existing parameter with empty help drops the Help entry; an index without a parameter
  // keeps it.
  if (const YParameterInterface* parameter = GetHostParameter(index); parameter != nullptr && parameter->GetHelp().IsEmpty()) {
    return;
  }
  entries.Add(YString("Help"), YString("Displays information about the parameter."), kHelpIcon, kMenuCommandHelp);
}

bool YAudioPlugin::ShowParameterMenu(int32_t index, YControl* control) {
  YMenuEntryArray entries;
  FillParameterMenu(index, entries);
  int32_t command = 0;
  // With no hook installed nothing is shown and command stays 0.
  if (ParameterMenuHook hook = gParameterMenuHook.load(std::memory_order_acquire)) command = hook(*this, control, entries);
  ExecuteParameterMenuCommand(index, command, 0);
  return true;
}

void YAudioPlugin::ExecuteParameterMenuCommand(int32_t index, int32_t command, intptr_t unused) {
  (void)unused;
  YParameterInterface* parameter = GetHostParameter(index);
  // Tested before the null check below, because help also answers for an index without a
  // parameter, with the text "0".
  if (command == kMenuCommandHelp) {
    YString text = GetHelpPrelude();
    text += parameter != nullptr ? parameter->GetHelp() : YString("0");
    ShowInformationMessage(GetPluginWindow(), text, YString("Help"));
    return;
  }
  if (command != kMenuCommandDefaultValue || parameter == nullptr) return;
  ResetToDefault(*parameter);
  // The parameters linked with this one follow it; the walk ends back at the start (or at a break).
  for (YParameterInterface* linked = parameter->GetNextLinked(); linked != nullptr && linked != parameter;
       linked = linked->GetNextLinked()) {
    // A linked parameter outside the host table is skipped, but the walk goes on through it. In a
    // ring A, B, C started at A with B not in the table, A and C are reset.
    if (FindParameterIndexFast(linked) >= 0) ResetToDefault(*linked);
  }
}
