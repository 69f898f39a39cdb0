// The whole plug-in's factory bank: presets carried inside the module, listed and loaded beside the
// user's ".preset" files and never written.
#include <cstdint>
#include <memory>

#include "core/containers/YStringArray.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "model/presets/YPresetManager.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// Keeps the bank as one parsed XML tree and answers every question by walking it. A preset's index
// is its place among the children named "preset", so counting, naming and finding share one
// numbering. LoadFactoryBank must run first: without a bank the count is 0 and searches give -1.
// LoadFactoryPreset resolves a name and makes it the whole plug-in's current preset through
// ChooseGroupPreset, while CopyFactoryPreset hands out an entry once its values are checked.
const YString& PresetElementName() {
  static const YString name("preset");
  return name;
}

const YString& NameKey() {
  static const YString key("name");
  return key;
}

// Tells attributes keyed by a MultiParameter number from ones such as "name" and "info". A sign, a
// point or an empty text makes it false, so CopyFactoryPreset passes over "-1" or "1.5" unchecked.
bool IsDigits(const YString& text) noexcept {
  if (text.IsEmpty()) return false;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (text.At(i) < u'0' || text.At(i) > u'9') return false;
  }
  return true;
}

// The bank's index-th "preset" child, or null.
const YXMLItem* FactoryEntry(const YXMLItem* bank, int32_t index) noexcept {
  if (bank == nullptr || index < 0) return nullptr;
  int32_t n = 0;
  for (const YXMLItem* item = bank->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    // Children of another name do not use up an index: with "preset", "other", "preset", index 1
    // is the third child.
    if (CompareStringsFolded(item->GetName(), PresetElementName()) != 0) continue;
    if (n++ == index) return item;
  }
  return nullptr;
}

// The reason must be a whole sentence, as another follows it. That closing promise holds because
// CopyFactoryPreset calls this before it writes to its target item.
[[noreturn]] void ThrowDamaged(const YString& name, const YString& reason) {
  YFormat message("The factory preset \"{0}\" is damaged: {1} The settings stay as they were.");
  message.AddString(name);
  message.AddString(reason);
  throw YException::FromFormat(YString(), message, kErrorInvalidData);
}

}  // namespace

const YString& YAudioPlugin::FactoryFolderName() {
  static const YString folder("Factory");
  return folder;
}

// Ignores case, so a folder spelled "FACTORY" also means the bank.
bool YAudioPlugin::IsFactoryFolder(const YString& folder) noexcept {
  return CompareStringsFolded(folder, FactoryFolderName()) == 0;
}

void YAudioPlugin::LoadFactoryBank(const void* data, int64_t size) {
  // The old bank goes first: after a failed read there is no bank, not the previous one, and
  // factoryBankError_ says why.
  factoryBank_.reset();
  factoryBankError_ = YString();
  try {
    auto bank = std::make_unique<YXMLItem>();
    YMemoryStream stream;
    stream.AttachMemory(const_cast<void*>(data), size);
    const YLoadResult loaded = bank->LoadFromStream(stream);
    // A bank cut short would quietly lose the presets behind the cut: none is better than some.
    if (!loaded || !loaded.IsComplete()) {
      factoryBankError_ = YString("The factory presets could not be read: the module's bank is damaged.");
      return;
    }
    // Handed over only when read completely; on the failing paths the local pointer frees the
    // partial tree.
    factoryBank_ = std::move(bank);
  } catch (const YException& error) {
    factoryBankError_ = YString("The factory presets could not be read: ") + error.GetMessage();
  }
}

int32_t YAudioPlugin::GetFactoryPresetCount() const noexcept {
  if (factoryBank_ == nullptr) return 0;
  int32_t n = 0;
  for (const YXMLItem* item = factoryBank_->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    // The same test as in FactoryEntry, so the valid indexes run from 0 to the count minus one.
    if (CompareStringsFolded(item->GetName(), PresetElementName()) == 0) ++n;
  }
  return n;
}

// An index out of range and an entry without a name both give an empty text.
YString YAudioPlugin::GetFactoryPresetName(int32_t index) const {
  const YXMLItem* entry = FactoryEntry(factoryBank_.get(), index);
  return entry != nullptr ? entry->GetAttributeText(YHashedName(NameKey()), YString()) : YString();
}

YString YAudioPlugin::GetFactoryPresetInfo(int32_t index) const {
  const YXMLItem* entry = FactoryEntry(factoryBank_.get(), index);
  return entry != nullptr ? entry->GetAttributeText(YHashedName(YString("info")), YString()) : YString();
}

int32_t YAudioPlugin::FindFactoryPreset(const YString& name) const {
  // An entry without a name reads as empty, so an empty search would otherwise match it.
  if (name.IsEmpty()) return -1;
  const int32_t count = GetFactoryPresetCount();
  for (int32_t i = 0; i < count; ++i) {
    // The first match wins: of two names that differ only in case, the later one cannot be found
    // by name.
    if (CompareStringsFolded(GetFactoryPresetName(i), name) == 0) return i;
  }
  return -1;
}

int32_t YAudioPlugin::GetCurrentFactoryPreset() const {
  const YSettingsBlock& block = *settingsBlock_;
  const size_t slot = static_cast<size_t>(block.CurrentSlot());
  // Entry 0 of both lists belongs to the whole plug-in; named groups start at 1. Without an entry
  // in either list there is no current preset.
  if (block.CurrentFolders[slot].Count() < 1 || block.CurrentNames[slot].Count() < 1) return -1;
  if (!IsFactoryFolder(block.CurrentFolders[slot][0])) return -1;
  return FindFactoryPreset(block.CurrentNames[slot][0]);
}

void YAudioPlugin::CopyFactoryPreset(const YString& name, YXMLItem& item) const {
  const YXMLItem* entry = FactoryEntry(factoryBank_.get(), FindFactoryPreset(name));
  if (entry == nullptr) {
    YFormat message("There is no factory preset \"{0}\".");
    message.AddString(name);
    throw YException::FromFormat(YString(), message, kErrorOpenFailed);
  }
  // Checked whole before anything is applied: a preset that would set a MultiParameter the product
  // does not have, or a position no knob can take, is refused rather than half applied.
  const int32_t count = GetMultiParameterCount();
  for (const YXMLAttribute* attribute = entry->GetAttributes().GetFirst(); attribute != nullptr;
       attribute = attribute->GetNext()) {
    const YString key = attribute->GetName().GetName().ToString();
    if (!IsDigits(key)) continue;
    YFormat where("MultiParameter {0}");
    where.AddString(key);
    int64_t number = 0;
    // Stops as soon as the number exceeds count, so a long key cannot overflow: with count 50,
    // "99999999999" ends at 99 and is refused. Leading zeros do no harm ("007" is 7), and "0"
    // fails the lower bound.
    for (int32_t i = 0; i < key.Length() && number <= count; ++i) number = number * 10 + (key.At(i) - u'0');
    if (number < 1 || number > count) ThrowDamaged(name, where.GetResult() + YString(" does not exist."));
    double position = 0.0;
    // Both ends are allowed: exactly 0 and exactly 1 are valid positions.
    if (!attribute->GetValue().ToFiniteDouble(position) || position < 0.0 || position > 1.0) {
      ThrowDamaged(name, where.GetResult() + YString(" has no position between 0 and 1."));
    }
  }
  item.Assign(*entry);
}

// LoadGroupPresetFile gets only the group's id, so the chosen folder and name must be in the
// current slot's lists before it is called. An unknown id throws before anything changes.
void YAudioPlugin::ChooseGroupPreset(const YString& folder, const YString& name, const YString& id) {
  YSettingsBlock& block = *settingsBlock_;
  const int32_t g = GetPresetGroupIndex(id);
  const size_t slot = static_cast<size_t>(block.CurrentSlot());
  if (g >= block.CurrentFolders[slot].Count() || g >= block.CurrentNames[slot].Count()) {
    throw YException(YString(), YString("Internal preset system failure."));
  }
  // Copies, not references: the entries are overwritten just below, and the lists may be gone by
  // the time these are needed.
  const YString previousFolder = block.CurrentFolders[slot][g];
  const YString previousName = block.CurrentNames[slot][g];
  block.CurrentFolders[slot].Items()[g] = folder;
  block.CurrentNames[slot].Items()[g] = name;
  try {
    LoadGroupPresetFile(id);
  } catch (...) {
    // A preset that does not load must not become current: the next save would overwrite it with
    // settings it never held. Looked up again: the load may have replaced the lists.
    YSettingsBlock& after = *settingsBlock_;
    // Uses the slot index taken before the load, so the entries put back are the ones that were
    // changed. If the new lists are too short, there is nothing to restore.
    if (g < after.CurrentFolders[slot].Count() && g < after.CurrentNames[slot].Count()) {
      after.CurrentFolders[slot].Items()[g] = previousFolder;
      after.CurrentNames[slot].Items()[g] = previousName;
    }
    throw;
  }
}

// The name is looked up before the current preset is touched, so an unknown one throws and leaves
// the lists alone.
void YAudioPlugin::LoadFactoryPreset(const YString& name) {
  const int32_t index = FindFactoryPreset(name);
  if (index < 0) {
    YFormat message("There is no factory preset \"{0}\".");
    message.AddString(name);
    throw YException::FromFormat(YString(), message, kErrorOpenFailed);
  }
  // The bank's own spelling becomes current, whatever case the caller used.
  ChooseGroupPreset(FactoryFolderName(), GetFactoryPresetName(index), YString());
}
