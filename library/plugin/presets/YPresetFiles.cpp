// The preset groups' ".preset" files: where each group's folder lies and how it is first filled,
// loading, saving and stepping through the files, choosing one (a factory preset as well).
#include "plugin/presets/YPresetFiles.h"

#include <cstdint>

#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/files/YFileReplace.h"
#include "core/files/YPathGuard.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "model/presets/YPresetManager.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"
#include "plugin/presets/YFactoryBank.h"
#include "plugin/presets/YPresetGroupKey.h"
#include "plugin/presets/YPresetGroups.h"
#include "plugin/presets/YPresetPathCompare.h"

namespace {

const YString& PresetExtension() {
  static const YString extension(".preset");
  return extension;
}

[[noreturn]] void ThrowInvalidPresetName(const YString& text) {
  YFormat message("Invalid preset name \"{0}\".");
  message.AddString(text);
  throw YException::FromFormat(YString(), message, kErrorInvalidData);
}

// The description's "company" without units of code 32 or below: a folder name without blanks.
YString FirmFolderName(const YString& company) {
  YString firm;
  for (int32_t i = 0; i < company.Length(); ++i) {
    if (company.At(i) > 32) firm.AppendChar(company.At(i));
  }
  return firm;
}

// Whether inner is outer or lies inside it (both absolute, framework form). Linux paths compare
// exactly: names that differ in case are different folders.
bool IsSameOrInside(const YString& inner, const YString& outer) {
  if (inner == outer) return true;
  if (outer.IsEmpty()) return true;  // the top level holds everything
  return inner.Length() > outer.Length() && inner.At(outer.Length()) == u'/' &&
         inner.Substring(0, outer.Length()) == outer;
}

bool ContainsAt(const YString& path) noexcept {
  for (int32_t i = 0; i < path.Length(); ++i) {
    if (path.At(i) == u'@') return true;
  }
  return false;
}

}  // namespace

YString YPresetFiles::CheckedPresetRelativePath(const YString& folder, const YString& name) {
  YString relative = folder;
  if (!relative.IsEmpty()) relative += YString("/");
  relative += name;
  relative += PresetExtension();
  // The name alone must be one part: "a/b" would move the file into a folder the caller did not
  // name, and "." or ".." would leave the group folder once ".preset" is cut off again.
  if (!IsSafePathPart(name) || (!folder.IsEmpty() && !IsSafeRelativePath(folder)) || !IsSafeRelativePath(relative))
    ThrowInvalidPresetName(relative);
  return relative;
}

YString YPresetFiles::GetPresetFolderPath(const YString& id, bool shared) {
  const int32_t g = plugin_.PresetGroups().GetIndex(id);
  const YSettingsBlock& block = *plugin_.GetSettingsBlock();

  const YXMLAttribute* company = block.FindAttribute(YHashedName(YString("company")));
  const YString firm = company != nullptr ? FirmFolderName(company->GetValue().ToString()) : YString(kVendorFolderName);
  const YXMLAttribute* product = block.FindAttribute(YHashedName(YString("name")));
  const YString productName = product != nullptr ? product->GetValue().ToString()
                                                  : plugin_.GetPluginText(YAudioPlugin::YPluginText::PluginName);
  // The description is the product's own, but a firm or product text that is no single folder name
  // would place the presets anywhere.
  if (!IsSafePathPart(firm)) ThrowInvalidPresetName(firm);
  if (!IsSafePathPart(productName)) ThrowInvalidPresetName(productName);
  YString relative = YFile::CombinePath(firm, productName);
  if (g >= 1) {
    const YString groupFolder = YString("@") + block.GroupIds[g];
    if (!IsSafeRelativePath(groupFolder)) ThrowInvalidPresetName(groupFolder);
    relative = YFile::CombinePath(relative, groupFolder);
  }

  YString base = YFile::GetSpecialFolder(shared ? YFile::kFolderCommonDocuments : YFile::kFolderDocuments);
  if (base.IsEmpty()) base = YFile::GetSpecialFolder(YFile::kFolderDocuments);
  return YFile::CombinePath(base, relative);
}

YString YPresetFiles::GetPresetFolder(const YString& id, YPresetScope scope) {
  const bool shared = scope == YPresetScope::Shared;
  const YString folder = GetPresetFolderPath(id, shared);
  if (!shared && !YFile::IsDirectory(folder)) {
    try {
      const YString sharedFolder = GetPresetFolder(id, YPresetScope::Shared);
      YFile::CreatePath(folder);
      // Where the two folders coincide (Linux has no common Documents) or one holds the other, a
      // copy would copy a folder into itself.
      const YString from = YFile::GetAbsolutePath(sharedFolder);
      const YString to = YFile::GetAbsolutePath(folder);
      if (!IsSameOrInside(from, to) && !IsSameOrInside(to, from)) YFile::CopyRecursive(sharedFolder, folder);
    } catch (const YException& e) {
      ShowErrorMessage(plugin_.GetPluginWindow(), e.GetMessage());
    }
  }
  YFile::CreatePath(folder);
  return folder;
}

YString YPresetFiles::GetPresetFilePath(const YString& folder, const YString& name, const YString& id) {
  // Checked first: a refused name creates no folder.
  const YString relative = CheckedPresetRelativePath(folder, name);
  return YFile::CombinePath(GetPresetFolder(id, YPresetScope::User), relative);
}

void YPresetFiles::LoadGroupPresetFile(const YString& id) {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const int32_t g = plugin_.PresetGroups().GetIndex(id);
  const int32_t slot = block.CurrentSlot();
  YStringArray& folders = block.CurrentFolders[static_cast<size_t>(slot)];
  YStringArray& names = block.CurrentNames[static_cast<size_t>(slot)];
  if (g >= folders.Count() || g >= names.Count()) throw YException(YString(), YString("Internal preset system failure."));

  YXMLItem item;
  // Only a name the bank holds comes from it: the other files of a user's own folder that happens
  // to be called "Factory" still load from the disk.
  if (g == 0 && YFactoryBank::IsFolder(folders[g]) && plugin_.FactoryBank().Find(names[g]) >= 0) {
    plugin_.FactoryBank().CopyPreset(names[g], item, plugin_.GetMultiParameterCount());
  } else {
    const YString relative = CheckedPresetRelativePath(folders[g], names[g]);
    const YString base = GetPresetFolder(id, YPresetScope::User);
    YBeneathFileStream input;
    input.OpenBeneath(base, relative, YFileStream::kOpenRead, false);
    const YLoadResult loaded = item.LoadFromStream(input);
    // A cut file holds only the front of the preset: applying it would reset everything behind the
    // cut, so it is refused like data of no form.
    if (!loaded) throw YException(YString("Invalid file contents. The file holds no settings."), kErrorInvalidData);
    if (!loaded.IsComplete()) throw YException(YString("Invalid file contents. The file is cut short."), kErrorInvalidData);
  }
  item.SetFlags(static_cast<uint8_t>(item.GetFlags() | YPresetManager::PresetFlag));
  plugin_.PresetGroups().Apply(item, id);
  if (g != 0) return;

  // The whole plug-in's file names the named groups' presets; their values came with it. The texts
  // are taken as they are: they are checked where they are used as a path.
  YXMLItem& presets = item.GetSubitem(YString("Presets"));
  const int32_t count = block.GetGroupCount();
  for (int32_t i = 1; i < count && i < folders.Count() && i < names.Count(); ++i) {
    YXMLItem& group = presets.GetSubitem(PresetsKeyOf(block.GroupIds[i]));
    folders.Items()[i] = group.GetValue().ToString();
    YString name = group.GetAttributeText(YHashedName(YString("name")), YString());
    if (name.IsEmpty()) name = YString("INIT");
    names.Items()[i] = name;
  }
}

void YPresetFiles::SaveGroupPresetFile(const YString& folder, const YString& name, const YString& id) {
  const int32_t g = plugin_.PresetGroups().GetIndex(id);
  if (g == 0 && YFactoryBank::IsFolder(folder)) {
    YFormat message("The factory presets cannot be changed. Save \"{0}\" under a folder of your own.");
    message.AddString(name);
    throw YException::FromFormat(YString(), message, kErrorInvalidData);
  }
  const YString relative = CheckedPresetRelativePath(folder, name);
  const YString base = GetPresetFolder(id, YPresetScope::User);

  YXMLItem item(YString("preset"));
  item.SetFlags(static_cast<uint8_t>(item.GetFlags() | YPresetManager::PresetFlag));
  plugin_.PresetGroups().Capture(item, id);
  // Staged whole in memory, so a failing capture or encoding never touches the file on disk, and
  // replaced in one step, so a failing write (a full disk) leaves the previous preset whole.
  YMemoryStream staged;
  item.SaveAsText(staged, false, false);
  WriteFileReplacingBeneath(base, relative, staged, YMissingFolders::Refuse);

  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const size_t slot = static_cast<size_t>(block.CurrentSlot());
  if (g < block.CurrentFolders[slot].Count()) block.CurrentFolders[slot].Items()[g] = folder;
  if (g < block.CurrentNames[slot].Count()) block.CurrentNames[slot].Items()[g] = name;
}

void YPresetFiles::ListGroupPresetFiles(const YString& id, YStringArray& out) {
  const int32_t g = plugin_.PresetGroups().GetIndex(id);
  out.Clear();
  const int32_t factoryCount = g == 0 ? plugin_.FactoryBank().GetCount() : 0;
  for (int32_t i = 0; i < factoryCount; ++i) {
    out.Add(YFactoryBank::FolderName() + YString("/") + plugin_.FactoryBank().GetName(i) + PresetExtension());
  }
  YString base;
  try {
    base = GetPresetFolder(id, YPresetScope::User);
  } catch (const YException&) {
    // A user folder that cannot be made (a read-only home) must not hide the presets the module
    // carries; saving there still reports the failure.
    if (factoryCount > 0) return;
    throw;
  }
  YFileFilterList filter(YListedFiles::kRegularOnly);
  filter.Add(YString("Preset files"), YString("preset"));
  // A directory link may lead anywhere, into a loop as well: the listing stays out of all of them.
  const YLinkFreeDirectoryFilter directories(YFile::GetAbsolutePath(base), YString());
  YStringArray files;
  YFile::GetFileList(false, true, base, base, true, files, &filter, &directories);
  YStringArray own;
  own.Reserve(files.Count());
  for (int32_t i = 0; i < files.Count(); ++i) {
    if (g == 0 && ContainsAt(files[i])) continue;
    // A file of a user's own "Factory" folder under a factory preset's name is shadowed by it (the
    // bank wins when it loads): listing it would show the same row twice.
    if (factoryCount > 0 && YFactoryBank::IsFolder(YFile::GetParentPath(files[i])) &&
        plugin_.FactoryBank().Find(YFile::GetNameWithoutExtension(files[i])) >= 0) {
      continue;
    }
    own.Add(files[i]);
  }
  own.SortWith(ComparePresetPaths);
  for (int32_t i = 0; i < own.Count(); ++i) out.Add(own[i]);
}

void YPresetFiles::StepPreset(int32_t step, const YString& id) {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const int32_t g = plugin_.PresetGroups().GetIndex(id);
  YStringArray files;
  ListGroupPresetFiles(id, files);
  // Checked after the named groups' files are left out: a whole-plug-in folder that holds only
  // those has nothing to step to either.
  const int32_t count = files.Count();
  if (count == 0) return;

  const size_t slot = static_cast<size_t>(block.CurrentSlot());
  YStringArray& folders = block.CurrentFolders[slot];
  YStringArray& names = block.CurrentNames[slot];
  if (g >= folders.Count() || g >= names.Count()) throw YException(YString(), YString("Internal preset system failure."));

  YString current = folders[g];
  if (!current.IsEmpty()) current += YString("/");
  current += names[g];
  current += PresetExtension();
  int32_t position = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (CompareStringsFolded(files[i], current) == 0) {
      position = i;
      break;
    }
  }
  int32_t next = 0;
  if (position >= 0) {
    // In 64 bits and reduced twice, so any step (even INT32_MIN) lands inside the list.
    const int64_t moved = (static_cast<int64_t>(position) + step % count + count) % count;
    next = static_cast<int32_t>(moved);
  }

  const YString& entry = files[next];
  // A file that does not load (cut, no settings, refused) must not become current: the next save
  // would overwrite it with settings it never held, and the next step would start from it.
  const YString previousFolder = folders[g];
  const YString previousName = names[g];
  folders.Items()[g] = YFile::GetParentPath(entry);
  names.Items()[g] = YFile::GetNameWithoutExtension(entry);
  try {
    LoadGroupPresetFile(id);
  } catch (...) {
    // Looked up again: the load may have replaced the block's lists.
    YStringArray& folderList = block.CurrentFolders[slot];
    YStringArray& nameList = block.CurrentNames[slot];
    if (g < folderList.Count()) folderList.Items()[g] = previousFolder;
    if (g < nameList.Count()) nameList.Items()[g] = previousName;
    throw;
  }
}

void YPresetFiles::OnPresetStepButton(int32_t step, int32_t groupIndex) {
  const YStringArray& ids = plugin_.GetSettingsBlock()->GroupIds;
  if (groupIndex < 0 || groupIndex >= ids.Count()) throw YException(YString(), YString("Unknown preset ID."));
  StepPreset(step, ids[groupIndex]);
}

void YPresetFiles::ChooseGroupPreset(const YString& folder, const YString& name, const YString& id) {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const int32_t g = plugin_.PresetGroups().GetIndex(id);
  const size_t slot = static_cast<size_t>(block.CurrentSlot());
  if (g >= block.CurrentFolders[slot].Count() || g >= block.CurrentNames[slot].Count()) {
    throw YException(YString(), YString("Internal preset system failure."));
  }
  const YString previousFolder = block.CurrentFolders[slot][g];
  const YString previousName = block.CurrentNames[slot][g];
  block.CurrentFolders[slot].Items()[g] = folder;
  block.CurrentNames[slot].Items()[g] = name;
  try {
    LoadGroupPresetFile(id);
  } catch (...) {
    // A preset that does not load must not become current: the next save would overwrite it with
    // settings it never held. Looked up again: the load may have replaced the lists.
    YSettingsBlock& after = *plugin_.GetSettingsBlock();
    if (g < after.CurrentFolders[slot].Count() && g < after.CurrentNames[slot].Count()) {
      after.CurrentFolders[slot].Items()[g] = previousFolder;
      after.CurrentNames[slot].Items()[g] = previousName;
    }
    throw;
  }
}

void YPresetFiles::LoadFactoryPreset(const YString& name) {
  const int32_t index = plugin_.FactoryBank().Find(name);
  if (index < 0) {
    YFormat message("There is no factory preset \"{0}\".");
    message.AddString(name);
    throw YException::FromFormat(YString(), message, kErrorOpenFailed);
  }
  // The bank's own spelling becomes current, whatever case the caller used.
  ChooseGroupPreset(YFactoryBank::FolderName(), plugin_.FactoryBank().GetName(index), YString());
}

int32_t YPresetFiles::GetCurrentFactoryPreset() const {
  const YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const size_t slot = static_cast<size_t>(block.CurrentSlot());
  if (block.CurrentFolders[slot].Count() < 1 || block.CurrentNames[slot].Count() < 1) return -1;
  if (!YFactoryBank::IsFolder(block.CurrentFolders[slot][0])) return -1;
  return plugin_.FactoryBank().Find(block.CurrentNames[slot][0]);
}
