// The main preset group's settings kept in a ".settings" file of their own: one "$" line of the
// compressed tree, as "Copy settings" puts it on the clipboard, and any settings tree loaded back.
#include <cstdint>

#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/files/YFileReplace.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "editor/window/YPluginWindow.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

constexpr uint16_t kSettingsFileOptions = 0x3E;

YAudioPlugin& SettingsFilePluginOf(YPluginWindow& window) {
  YAudioPlugin* plugin = window.GetAudioPlugin();
  if (plugin == nullptr) throw YException(YString("The editor window has no plug-in."));
  return *plugin;
}

// The file the user chose in the selection window both operations share ("File_SaveSettings"),
// empty when the window was cancelled or no name was given.
YString ChooseSettingsFile(YPluginWindow& window, bool save) {
  YFileFilterList filters;
  filters.Add(YString("Settings files"), YString("settings"));
  YFileSelectionWindow selection(&window, YString("SaveSettings"), save,
                                 save ? YString("Save settings") : YString("Load settings"), &filters, YString(),
                                 kSettingsFileOptions);
  if (selection.ShowModal() != 1) return YString();
  const YString name = selection.GetFileName();
  if (name.IsEmpty()) return YString();
  return YFile::CombinePath(selection.GetDirectoryPath(), name);
}

}  // namespace

void YPluginWindow::WriteSettingsFile(YAudioPlugin& plugin, const YString& path) {
  YXMLItem tree(YString("settings"));
  plugin.CapturePreset(tree, YString());
  // Staged whole and renamed over the target: a failing write never leaves half a file behind, and
  // an existing file is replaced, never appended to.
  YMemoryStream staged;
  staged.WriteLine(tree.SaveToEncodedText());
  WriteFileReplacing(path, staged);
}

void YPluginWindow::ReadSettingsFile(YAudioPlugin& plugin, const YString& path) {
  YXMLItem tree;
  // A file of no form, cut short (also where its bytes end before the form's do, as an empty file
  // does) or holding an empty tree would move every value of the group to what a missing key
  // gives: it changes nothing instead. A file that cannot be opened keeps the stream's message.
  bool whole = false;
  try {
    const YLoadResult loaded = tree.LoadFromFile(path);
    whole = loaded.IsComplete() && (tree.GetAttributeCount() != 0 || tree.GetSubitemCount() != 0);
  } catch (const YException& error) {
    if (error.GetCode() != kErrorInvalidData) throw;
  }
  if (!whole) throw YException(YString("Invalid file contents."), kErrorInvalidData);
  plugin.ApplyPreset(tree, YString());
}

void YPluginWindow::SaveSettingsFile(YPluginWindow& window) {
  YAudioPlugin& plugin = SettingsFilePluginOf(window);
  const YString path = ChooseSettingsFile(window, true);
  if (!path.IsEmpty()) WriteSettingsFile(plugin, path);
}

void YPluginWindow::LoadSettingsFile(YPluginWindow& window) {
  YAudioPlugin& plugin = SettingsFilePluginOf(window);
  const YString path = ChooseSettingsFile(window, false);
  if (!path.IsEmpty()) ReadSettingsFile(plugin, path);
}
