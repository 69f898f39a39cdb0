/*
 * Gives rows ids in bands, then maps the chosen id back to an action. FillSettingsMenu reads the
 * plug-in's settings block and the GUI options for texts and checks, and collects the
 * multiparameters behind the switch rows in a list. RunSettingsMenuCommand decodes the id by the
 * same bands and indexes that list, so both must get the same one. ShowSettingsMenu joins the two
 * around the modal popup and turns a YException from either into a message box.
 */
#include "editor/window/YSettingsMenu.h"

#include <algorithm>
#include <cmath>

#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YClipboard.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "editor/window/YPluginWindow.h"
#include "editor/window/YWindowCapture.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/dialogs/YSystemFileDialog.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YProductIdentity.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

// Standard icons of the rows.
constexpr int32_t kIconHelp = 30;
constexpr int32_t kIconSave = 36;
constexpr int32_t kIconDirectory = 42;
constexpr int32_t kIconCopy = 63;
constexpr int32_t kIconPaste = 64;
constexpr int32_t kIconZoomIn = 82;
constexpr int32_t kIconZoomOut = 83;
constexpr int32_t kIconZoomDefault = 84;
constexpr int32_t kIconWWW = 95;
constexpr int32_t kIconMail = 96;
constexpr int32_t kIconSignal = 134;
// Runs parallel to kSettingsMenuZoomPercents by index: 50 and 75 get the zoom-out icon, 100 the
// default one, 150 and 200 the zoom-in one. A percentage added there needs an icon here, because
// the fill loop counts the percentages and would read past this array.
constexpr int32_t kZoomIcons[] = {kIconZoomOut, kIconZoomOut, kIconZoomDefault, kIconZoomIn, kIconZoomIn};
constexpr int32_t kZoomCount = static_cast<int32_t>(sizeof(kSettingsMenuZoomPercents) / sizeof(kSettingsMenuZoomPercents[0]));
// The body alignment of the error box (centred, as the box shows every message).
constexpr uint8_t kErrorBodyAlignment = 8;

YAudioPlugin& PluginOf(YPluginWindow& window) {
  YAudioPlugin* plugin = window.GetAudioPlugin();
  if (plugin == nullptr) throw YException(YString("The editor window has no plug-in."));
  return *plugin;
}

// Creates the block on first use, so merely filling the menu can give the plug-in one. The second
// GetSettingsBlock relies on ReplaceSettingsBlock(nullptr) leaving a block in place.
YSettingsBlock& BlockOf(YAudioPlugin& plugin) {
  if (plugin.GetSettingsBlock() == nullptr) plugin.ReplaceSettingsBlock(nullptr);
  return *plugin.GetSettingsBlock();
}

int32_t CheckIcon(bool on) noexcept { return on ? kSettingsMenuCheckedIcon : kSettingsMenuUncheckedIcon; }

void AddRow(YPopupMenu& menu, const YString& text, int32_t icon, int32_t id) {
  new YMenuItem(menu, text, YString(), icon, id);
}
void AddRow(YPopupMenu& menu, const char* text, int32_t icon, int32_t id) { AddRow(menu, YString(text), icon, id); }

// A "menu" item's switch target: an optional '-', then the digits up to the first other unit.
int64_t ParseMenuNumber(const YString& text) noexcept {
  // Text without a leading number gives 0 and "12abc" gives 12. FillSettingsMenu turns down
  // anything below 1, so unreadable text ends there as an invalid number.
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    // Stops growing once past INT32_MAX, so a long run of digits cannot overflow: the largest
    // result is 2147483647 * 10 + 9 = 21474836479, which still fits 64 bits.
    if (value <= INT32_MAX) value = value * 10 + (text.At(i) - u'0');
  }
  return negative ? -value : value;
}

// The plug-in sleeps on silence at this moment: its own switch on, in its sleeping state, able to
// sleep, and not a nested plug-in that leaves the sleeping to its host.
// The entry shows the drawer in use: under the automatic choice on a software rasterizer that is
// the software one, and choosing the entry then asks for OpenGL.
bool DrawsWithOpenGL() { return GUIOptions::Enable.load() != 0 && !PrefersSoftwareDrawer(); }

bool IsAsleep(const YAudioPlugin& plugin) {
  return plugin.PluginSwitches.SleepOnSilence && plugin.sleeping.load(std::memory_order_relaxed) && plugin.CanSleep() &&
         (plugin.SleepSetup.resetSleepEverySetup || plugin.GetParent() == nullptr);
}

// Without a YWindows instance nothing is written, and a changed option then holds in memory only.
void SaveGUIOptions() {
  if (YWindows* windows = YWindows::Get()) windows->SaveGUIOptions();
}

// The product's build values (the vendor web host, its version text); a plug-in made outside a
// product module has none, and its texts stay empty.
YString WebHost(const YAudioPlugin& plugin) {
  const YProductIdentity* identity = plugin.GetProductIdentity();
  return identity != nullptr && identity->web != nullptr ? YString::FromUTF8(identity->web) : YString();
}
YString VersionText(const YAudioPlugin& plugin) {
  const YProductIdentity* identity = plugin.GetProductIdentity();
  return identity != nullptr && identity->version != nullptr ? YString::FromUTF8(identity->version) : YString();
}

YString PluginName(const YAudioPlugin& plugin) {
  return plugin.GetPluginText(YPluginComponentHost::YPluginText::PluginName);
}

// Computes from the window's background size and not from its present size, so successive zooms do
// not multiply. Without a window system the scale factor counts as 1.
void Zoom(YPluginWindow& window, int32_t percent) {
  double factor = 1.0;
  if (YWindowSystem* system = window.GetWindowSystem()) factor = system->GetScaleFactor(window);
  window.SetSize(GetSettingsMenuZoomSize(window.GetBackgroundSize(), percent, factor));
}

void SetOversamplingExponent(YAudioPlugin& plugin, int32_t exponent) {
  YPowerOfTwoSetting& setting = BlockOf(plugin).Oversampling;
  // The setting is written only when it differs, but the factor and the latency are brought up to
  // date on each call.
  if (setting.GetValue() != exponent) setting.SetValue(exponent);
  // Exponent 3 gives factor 8. The clamp keeps the shift within a positive int, and the latency is
  // updated afterwards so that the new factor is already in place.
  plugin.SetOversamplingFactor(1 << std::clamp(exponent, 0, 30));
  plugin.UpdateLatency();
}

void ToggleSwitch(YMultiParameter& multiParameter) {
  YMultiParameterValue& value = multiParameter.GetValueParameter();
  const YValueSetting& setting = *value.GetSetting();
  // Flips on the same 0.5 threshold the menu uses for the check, then bounds the result to the
  // setting's own range: with a maximum of 0.8, switching on writes 0.8.
  double v = setting.GetValue() < 0.5 ? 1.0 : 0.0;
  v = std::max(std::min(v, setting.GetMaximum()), setting.GetMinimum());
  // The value is written before anyone is notified, so a listener reading it back finds the new
  // state.
  value.WriteLoaded(v);
  multiParameter.Refresh();
  value.NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  multiParameter.PropagateValue(YMultiParameter::Propagate::Notify);
}

void SaveScreenshot(YPluginWindow& window) {
  // The picture first: the dialog that follows must not be in it.
  YBitmap picture;
  CaptureWindowToBitmap(window, picture);
  YFileFilterList filters;
  filters.Add(YString("PNG files"), YString("png"));
  const YString path = ShowSystemFileDialog(&window, true, YString("Save screenshot"), &filters);
  if (path.IsEmpty()) return;
  SaveSettingsMenuScreenshot(picture, path);
}

void CopySettings(YAudioPlugin& plugin) {
  YXMLItem tree(YString("settings"));
  plugin.CapturePreset(tree, YString());
  CopyXMLToClipboard(tree, YClipboardTreeForm::kEncoded);
}

void PasteSettings(YAudioPlugin& plugin) {
  // Loads into a local tree first, so a refused clipboard leaves the plug-in's settings as they
  // were.
  YXMLItem tree;
  const YLoadResult loaded = PasteXMLFromClipboard(tree);
  // Any program may have filled the clipboard: what is no whole settings tree (plain text, nothing,
  // a line cut short) would move every value of the group to what a missing key gives.
  if (!loaded.IsComplete() || (tree.GetAttributeCount() == 0 && tree.GetSubitemCount() == 0)) {
    throw YException(YString("Invalid file contents."));
  }
  plugin.ApplyPreset(tree, YString());
}

void OpenPresetsFolder(YAudioPlugin& plugin) {
  const YString folder = plugin.GetPresetFolder(YString(), YPresetScope::User);
  YFile::Execute(folder, nullptr, YString(), false, true);
}

}  // namespace

YString SaveSettingsMenuScreenshot(const YBitmap& picture, const YString& chosen) {
  YString path = chosen;
  if (YFile::GetExtension(path).IsEmpty()) path += YString(".png");
  picture.SavePNGFile(path);
  return path;
}

YSize GetSettingsMenuZoomSize(YSize background, int32_t percent, double dpiFactor) noexcept {
  // The 0.005 makes 100 percent half the background's size: 1600 x 901 at 100 percent and a
  // dpiFactor of 1 gives 800 x 450, since 450.5 is a tie and goes to the even number.
  const double factor = percent * 0.005 * dpiFactor;
  // nearbyint keeps the default rounding mode: to nearest, ties to even.
  return {static_cast<int32_t>(std::nearbyint(background.width * factor)),
          static_cast<int32_t>(std::nearbyint(background.height * factor))};
}

void FillSettingsMenu(YPluginWindow& window, YPopupMenu& menu, std::vector<YMultiParameter*>& switches) {
  YAudioPlugin& plugin = PluginOf(window);
  YSettingsBlock& block = BlockOf(plugin);
  static const YHashedName kTarget(YString("target"));

  bool menuItems = false;
  for (YXMLItem* item = block.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (!YXMLItem::NamesMatch(item->GetName(), YString("menu"))) continue;
    menuItems = true;
    const YString target = item->GetRequiredAttribute(kTarget).ToString();
    if (YXMLItem::NamesMatch(target, YString("oversampling"))) {
      const int32_t exponent = block.Oversampling.GetValue();
      AddRow(menu, "Oversampling OFF", CheckIcon(exponent == 0), kSettingsMenuOversamplingFirst);
      const int32_t maximum = block.Oversampling.GetMaximum();
      // A maximum of 3 gives the rows 2x, 4x and 8x with ids 2001 to 2003, after the OFF row at
      // 2000. The bound e < 31 agrees with the clamp in SetOversamplingExponent.
      for (int32_t e = 1; e <= maximum && e < 31; ++e) {
        YFormat caption("Oversampling {0}x");
        caption.AddInteger(int64_t{1} << e);
        AddRow(menu, caption.GetResult(), CheckIcon(exponent == e), kSettingsMenuOversamplingFirst + e);
      }
      continue;
    }
    const int64_t number = ParseMenuNumber(target);
    // Targets count from 1 while GetMultiParameter counts from 0: target "3" reads index 2. The
    // range is checked on the 64-bit number, before the cast, so an oversized one cannot wrap into
    // range.
    if (number < 1 || number > plugin.GetMultiParameterCount()) {
      throw YException(YString("Invalid multiparameter number in menu item."));
    }
    YMultiParameter* multiParameter = plugin.GetMultiParameter(static_cast<int32_t>(number - 1));
    if (multiParameter == nullptr) throw YException(YString("Invalid multiparameter number in menu item."));
    const bool on = multiParameter->GetValueParameter().GetSetting()->GetValue() >= 0.5;
    // The id uses the list's size before the push below, so it matches the entry's index: starting
    // from an empty list, the first switch gets 1000 and the second 1001. Pushing first would make
    // a row stand for the entry after its own.
    AddRow(menu, multiParameter->name, CheckIcon(on), kSettingsMenuSwitchFirst + static_cast<int32_t>(switches.size()));
    switches.push_back(multiParameter);
  }
  if (menuItems) menu.AddSeparator();

  for (int32_t i = 0; i < kZoomCount; ++i) {
    YFormat caption("{0}%");
    caption.AddInteger(kSettingsMenuZoomPercents[i]);
    AddRow(menu, caption.GetResult(), kZoomIcons[i], kSettingsMenuZoomFirst + i);
  }

  AddRow(menu, "Copy settings", kIconCopy, kSettingsMenuCopySettings);
  AddRow(menu, "Paste settings", kIconPaste, kSettingsMenuPasteSettings);
  AddRow(menu, "Save screenshot", kIconSave, kSettingsMenuScreenshot);
  menu.AddSeparator();

  AddRow(menu, "WWW", kIconWWW, kSettingsMenuWWW);
  AddRow(menu, "Documentation", kIconHelp, kSettingsMenuDocumentation);
  AddRow(menu, "Contact support", kIconMail, kSettingsMenuSupport);
  AddRow(menu, "Open presets folder", kIconDirectory, kSettingsMenuPresetsFolder);
  AddRow(menu, YString("Version: ") + VersionText(plugin), kIconWWW, kSettingsMenuVersion);

  menu.AddSeparator();
  AddRow(menu, "GPU acceleration", CheckIcon(DrawsWithOpenGL()), kSettingsMenuGPU);
  // A plug-in that cannot sleep gets no sleep rows, and the status row appears only while the
  // option is on.
  if (plugin.CanSleep()) {
    const bool sleepOn = IsPluginSleepOnSilenceOn();
    AddRow(menu, "Intelligent sleep on silence", CheckIcon(sleepOn), kSettingsMenuSleep);
    if (sleepOn) {
      AddRow(menu, YString("Current status: ") + YString(IsAsleep(plugin) ? "Disabled" : "Active"), kIconSignal,
             kSettingsMenuSleepStatus);
    }
  }
  AddRow(menu, "Tablet mode", CheckIcon(GUIOptions::TabletMode.load()), kSettingsMenuTabletMode);
}

void RunSettingsMenuCommand(YPluginWindow& window, int64_t id, const std::vector<YMultiParameter*>& switches) {
  if (id < 0) return;
  YAudioPlugin& plugin = PluginOf(window);
  if (id < kZoomCount) {
    Zoom(window, kSettingsMenuZoomPercents[id]);
    return;
  }
  // The band from 2000 must be tested before the one from 1000, or an oversampling id would be
  // taken for a switch index. Id 2002 means exponent 2; one above the present maximum is ignored.
  if (id >= kSettingsMenuOversamplingFirst) {
    const int64_t exponent = id - kSettingsMenuOversamplingFirst;
    if (exponent <= BlockOf(plugin).Oversampling.GetMaximum()) SetOversamplingExponent(plugin, static_cast<int32_t>(exponent));
    return;
  }
  if (id >= kSettingsMenuSwitchFirst) {
    const int64_t k = id - kSettingsMenuSwitchFirst;
    // Guards against an id with no entry, as can happen when the list is not the one the menu was
    // filled with.
    if (k < static_cast<int64_t>(switches.size()) && switches[static_cast<size_t>(k)] != nullptr) {
      ToggleSwitch(*switches[static_cast<size_t>(k)]);
    }
    return;
  }
  switch (id) {
    case kSettingsMenuWWW: {
      YFormat address("{0}/{1}/");
      address.AddString(WebHost(plugin)).AddString(PluginName(plugin));
      YFile::ExecuteWWW(address.GetResult());
      break;
    }
    case kSettingsMenuDocumentation: YPluginWindow::OpenHelpPage(window); break;
    case kSettingsMenuSupport: YPluginWindow::MailSupport(window); break;
    case kSettingsMenuPresetsFolder: OpenPresetsFolder(plugin); break;
    case kSettingsMenuVersion: {
      YFormat address("{0}/{1}/version-check?v={2}");
      address.AddString(WebHost(plugin)).AddString(PluginName(plugin)).AddString(VersionText(plugin));
      YFile::ExecuteWWW(address.GetResult());
      break;
    }
    case kSettingsMenuScreenshot: SaveScreenshot(window); break;
    case kSettingsMenuCopySettings: CopySettings(plugin); break;
    case kSettingsMenuPasteSettings: PasteSettings(plugin); break;
    // Switches away from the drawer in use, not from the stored number: a stored 1 becomes 0 while
    // OpenGL draws, but 2 while the software drawer does.
    case kSettingsMenuGPU:
      // 2 is the user's own "on"; 1, the automatic default, is never written to the file.
      GUIOptions::Enable.store(DrawsWithOpenGL() ? 0 : 2);
      SaveGUIOptions();
      break;
    case kSettingsMenuSleep:
      SetPluginSleepOnSilence(!IsPluginSleepOnSilenceOn());
      SaveGUIOptions();
      break;
    case kSettingsMenuTabletMode:
      GUIOptions::TabletMode.store(!GUIOptions::TabletMode.load());
      SaveGUIOptions();
      break;
    default: break;  // the status line and ids without a command
  }
}

void YPluginWindow::ShowSettingsMenu(YPluginWindow& window) {
  try {
    YPopupMenu menu(window, YString("menu"));
    std::vector<YMultiParameter*> switches;
    FillSettingsMenu(window, menu, switches);
    // Any result but 1 counts as dismissed and runs nothing. A chosen command runs while the menu
    // object still exists, since that is destroyed only at the end of the try block.
    if (menu.ShowModal() != 1) return;
    RunSettingsMenuCommand(window, menu.GetChosenValue(), switches);
  } catch (const YException& error) {
    ShowErrorMessage(window, YCaptionRef(error.GetMessage(), kErrorBodyAlignment), YString("Error"));
  }
}

void YPluginWindow::ShowSettingsMenu(const YControlClickArgs&) { ShowSettingsMenu(*this); }
