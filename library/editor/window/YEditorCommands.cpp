// The layout's command buttons' actions (A/B, copy, undo and redo, help and mail, randomize, preset
// steps, panic, oversampling, section switches) and the event forms the builder connects them by.
#include <cstdint>

#include "core/containers/YTaggedEntries.h"
#include "core/files/YFile.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YProductIdentity.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

YAudioPlugin& CommandPluginOf(YPluginWindow& window) {
  YAudioPlugin* plugin = window.GetAudioPlugin();
  if (plugin == nullptr) throw YException(YString("The editor window has no plug-in."));
  return *plugin;
}

// The description root ("plugin"), or null before the plug-in has a settings block.
const YXMLItem* CommandDescriptionOf(YPluginWindow& window) {
  YAudioPlugin* plugin = window.GetAudioPlugin();
  return plugin != nullptr ? plugin->GetSettingsBlock() : nullptr;
}

bool IsSchemeLetter(char16_t unit) noexcept { return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z'); }

// Whether text begins with a dotted host name (letters, digits, '-' and inner dots, at least one
// dot) ending at the text's end or at '/', '?' or '#'.
bool StartsWithHostName(const YString& text) noexcept {
  int32_t dots = 0;
  int32_t i = 0;
  for (; i < text.Length(); ++i) {
    const char16_t unit = text[i];
    if (unit == '/' || unit == '?' || unit == '#') break;
    if (unit == '.') {
      if (i == 0 || text[i - 1] == '.') return false;
      ++dots;
      continue;
    }
    const bool hostUnit = IsSchemeLetter(unit) || (unit >= '0' && unit <= '9') || unit == '-';
    if (!hostUnit) return false;
  }
  return dots > 0 && i > 0 && text[i - 1] != '.';
}

// The length of the scheme text starts with ("https" in "https://x"), 0 when it has none.
int32_t WebSchemeLength(const YString& text) noexcept {
  if (text.IsEmpty() || !IsSchemeLetter(text[0])) return 0;
  for (int32_t i = 1; i < text.Length(); ++i) {
    const char16_t unit = text[i];
    if (unit == ':') return i;
    const bool schemeUnit = IsSchemeLetter(unit) || (unit >= '0' && unit <= '9') || unit == '+' || unit == '-' || unit == '.';
    if (!schemeUnit) return 0;
  }
  return 0;
}

uint8_t CommandModifiersOf(YPluginWindow& window) { return window.GetKeyModifiers(); }

}  // namespace

YString YPluginWindow::ToWebAddress(const YString& text) {
  YString address = text;
  address.TrimLeft();
  address.TrimRight();
  if (address.IsEmpty()) return address;
  const int32_t scheme = WebSchemeLength(address);
  if (scheme == 0) {
    // A host written without its scheme ("www.example.org/help"), as descriptions give their pages;
    // anything else (a path, a relative name) is no web page.
    if (!StartsWithHostName(address)) return YString();
    YString secure("https://");
    secure.Append(address);
    return secure;
  }
  // Only web pages: no local files, no script addresses.
  if (scheme == 5 && address.CompareRangeNoCase(0, YString("https"), 0, 5) == 0) return address;
  if (scheme == 4 && address.CompareRangeNoCase(0, YString("http"), 0, 4) == 0) return address;
  return YString();
}

void YPluginWindow::OnSwitchAB(YPluginWindow& window) { CommandPluginOf(window).ToggleCompareSlot(); }

void YPluginWindow::OnCopyAB(YPluginWindow& window) {
  try {
    const uint8_t modifiers = CommandModifiersOf(window);
    if ((modifiers & kKeyModifierControl) != 0) {
      SaveSettingsFile(window);
    } else if ((modifiers & kKeyModifierAlt) != 0) {
      LoadSettingsFile(window);
    } else {
      CommandPluginOf(window).CopyCompareSlot();
    }
  } catch (const YException& error) {
    ShowErrorMessage(&window, error.GetMessage());
  }
}

// The plug-in's undo and redo pass an empty history by quietly: the buttons say why nothing moved.
void YPluginWindow::OnUndo(YPluginWindow& window) {
  YAudioPlugin& plugin = CommandPluginOf(window);
  if (!plugin.CanUndo()) throw YException(YString("Undo is not available."));
  plugin.Undo();
}

void YPluginWindow::OnRedo(YPluginWindow& window) {
  YAudioPlugin& plugin = CommandPluginOf(window);
  if (!plugin.CanRedo()) throw YException(YString("Redo is not available."));
  plugin.Redo();
}

void YPluginWindow::OpenHelpPage(YPluginWindow& window) {
  const YXMLItem* root = CommandDescriptionOf(window);
  if (root == nullptr) return;
  const YString www = ReadTextAttribute(*root, "www");
  const YXMLAttribute* help = FindSkinAttribute(*root, "wwwhelp");
  YFile::ExecuteWWW(ToWebAddress(help != nullptr ? ReadTextAttribute(*root, "wwwhelp") : www));
}

void YPluginWindow::MailSupport(YPluginWindow& window) {
  YAudioPlugin* plugin = window.GetAudioPlugin();
  if (plugin == nullptr) return;
  YString address;
  const YXMLItem* root = plugin->GetSettingsBlock();
  if (root != nullptr && FindSkinAttribute(*root, "email") != nullptr) {
    address = ReadTextAttribute(*root, "email");
  } else if (plugin->GetProductIdentity() != nullptr && plugin->GetProductIdentity()->mail != nullptr) {
    address = YString::FromUTF8(plugin->GetProductIdentity()->mail);
  }
  address.TrimLeft();
  address.TrimRight();
  // "mailto:" alone would open an empty mail to no one.
  if (address.IsEmpty()) return;
  YFile::ExecuteMail(address, plugin->GetPluginText(YPluginComponentHost::YPluginText::PluginName));
}

void YPluginWindow::OnRandomize(YPluginWindow& window) {
  const bool vary = (CommandModifiersOf(window) & kKeyModifierControl) != 0;
  CommandPluginOf(window).RandomizePresetGroup(YString(), vary);
}

void YPluginWindow::OnPresetStep(YPluginWindow& window, YControl& button, int32_t direction) {
  // The builder files the group's index under tag 0; a button without one names no group, which
  // the plug-in refuses with "Unknown preset ID.".
  int64_t group = -1;
  const auto& entries = button.GetTaggedEntries();
  const int32_t entry = entries.Find(0);
  if (entry >= 0) {
    const YTaggedEntry& tagged = entries[entry];
    if (tagged.kind == YObjectKind::Value) {
      group = tagged.value;
    } else if (const auto* number = dynamic_cast<const YTaggedNumber*>(tagged.object)) {
      group = number->GetValue();
    }
  }
  if (group < INT32_MIN || group > INT32_MAX) group = -1;
  CommandPluginOf(window).OnPresetStepButton(direction < 0 ? -1 : 1, static_cast<int32_t>(group));
}

void YPluginWindow::OnPanic(YPluginWindow& window) { CommandPluginOf(window).ResetProcessing(); }

void YPluginWindow::OnOversamplingButton(YPluginWindow& window) { CommandPluginOf(window).ApplyOversampling(true); }

void YPluginWindow::OnSectionSwitchChanged(YPluginWindow& window) {
  YAudioPlugin& plugin = CommandPluginOf(window);
  const int32_t count = plugin.GetMultiParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    if (YMultiParameter* multiParameter = plugin.GetMultiParameter(i)) multiParameter->UpdateControls();
  }
  plugin.InvalidateEditor();
}

// ---- the event forms ----
// The event queue ends a callback's YException without a word; a button's command shows it to the
// user instead ("Undo is not available.").

namespace {

template <typename Command>
void RunButtonCommand(YPluginWindow& window, Command&& command) {
  try {
    command();
  } catch (const YException& error) {
    ShowErrorMessage(&window, error.GetMessage());
  }
}

}  // namespace

void YPluginWindow::OnSwitchAB(const YControlClickArgs&) {
  RunButtonCommand(*this, [this] { OnSwitchAB(*this); });
}
void YPluginWindow::OnCopyAB(const YControlClickArgs&) { OnCopyAB(*this); }
void YPluginWindow::OnUndo(const YControlClickArgs&) {
  RunButtonCommand(*this, [this] { OnUndo(*this); });
}
void YPluginWindow::OnRedo(const YControlClickArgs&) {
  RunButtonCommand(*this, [this] { OnRedo(*this); });
}
void YPluginWindow::OpenHelpPage(const YControlClickArgs&) { OpenHelpPage(*this); }
void YPluginWindow::MailSupport(const YControlClickArgs&) { MailSupport(*this); }
void YPluginWindow::OnRandomize(const YControlClickArgs&) {
  RunButtonCommand(*this, [this] { OnRandomize(*this); });
}
void YPluginWindow::OnPresetPrevious(const YControlClickArgs& args) {
  if (args.control != nullptr) RunButtonCommand(*this, [&] { OnPresetStep(*this, *args.control, -1); });
}
void YPluginWindow::OnPresetNext(const YControlClickArgs& args) {
  if (args.control != nullptr) RunButtonCommand(*this, [&] { OnPresetStep(*this, *args.control, 1); });
}
void YPluginWindow::OnPanic(const YControlClickArgs&) {
  RunButtonCommand(*this, [this] { OnPanic(*this); });
}
void YPluginWindow::RequestGUISwitch(const YControlClickArgs&) {
  RunButtonCommand(*this, [this] { RequestGUISwitch(*this); });
}
// No guard: a failing switch reaches the event queue's executor.
void YPluginWindow::SwitchGUI(const YControlArgs&) { SwitchGUI(*this); }
void YPluginWindow::OnOversamplingButton(const YControlArgs&) {
  RunButtonCommand(*this, [this] { OnOversamplingButton(*this); });
}
void YPluginWindow::OnSectionSwitchChanged(const YParameterEventArgs&) {
  RunButtonCommand(*this, [this] { OnSectionSwitchChanged(*this); });
}
