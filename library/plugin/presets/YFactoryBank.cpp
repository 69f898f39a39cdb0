// The factory bank: reading it, its look-ups and the checked copy of one preset.
#include "plugin/presets/YFactoryBank.h"

#include <cstdint>
#include <memory>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"

namespace {

const YString& PresetElementName() {
  static const YString name("preset");
  return name;
}

const YString& NameKey() {
  static const YString key("name");
  return key;
}

// Empty text counts as no number, and so does anything with a sign, point or letter: "12" passes,
// "-1" and "1.5" do not. CopyPreset uses this to tell position attributes from the rest.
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
  // Counts the matching children only, so other elements between presets do not shift the index:
  // with the children preset, note, preset, index 1 gives the third child.
  int32_t n = 0;
  for (const YXMLItem* item = bank->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (CompareStringsFolded(item->GetName(), PresetElementName()) != 0) continue;
    if (n++ == index) return item;
  }
  return nullptr;
}

// CopyPreset calls this before it assigns to the caller's item, which is what makes the message's
// last sentence true.
[[noreturn]] void ThrowDamaged(const YString& name, const YString& reason) {
  YFormat message("The factory preset \"{0}\" is damaged: {1} The settings stay as they were.");
  message.AddString(name);
  message.AddString(reason);
  throw YException::FromFormat(YString(), message, kErrorInvalidData);
}

}  // namespace

YFactoryBank::YFactoryBank() noexcept = default;
YFactoryBank::~YFactoryBank() = default;

const YString& YFactoryBank::FolderName() {
  static const YString folder("Factory");
  return folder;
}

bool YFactoryBank::IsFolder(const YString& folder) noexcept { return CompareStringsFolded(folder, FolderName()) == 0; }

void YFactoryBank::Load(const void* data, int64_t size) {
  // The old bank goes first, so after a failed read GetCount gives 0 and Find gives -1 instead of
  // answering from the previous data.
  bank_.reset();
  error_ = YString();
  try {
    auto bank = std::make_unique<YXMLItem>();
    YMemoryStream stream;
    stream.AttachMemory(const_cast<void*>(data), size);
    const YLoadResult loaded = bank->LoadFromStream(stream);
    // A bank cut short would quietly lose the presets behind the cut: none is better than some.
    if (!loaded || !loaded.IsComplete()) {
      error_ = YString("The factory presets could not be read: the module's bank is damaged.");
      return;
    }
    // Only a bank that was read to its end becomes visible to the look-ups.
    bank_ = std::move(bank);
  } catch (const YException& error) {
    error_ = YString("The factory presets could not be read: ") + error.GetMessage();
  }
}

// Counts by the same folded element name as FactoryEntry, so each index from 0 to the count less
// one finds an entry. Both must change together.
int32_t YFactoryBank::GetCount() const noexcept {
  if (bank_ == nullptr) return 0;
  int32_t n = 0;
  for (const YXMLItem* item = bank_->GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (CompareStringsFolded(item->GetName(), PresetElementName()) == 0) ++n;
  }
  return n;
}

YString YFactoryBank::GetName(int32_t index) const {
  const YXMLItem* entry = FactoryEntry(bank_.get(), index);
  return entry != nullptr ? entry->GetAttributeText(YHashedName(NameKey()), YString()) : YString();
}

YString YFactoryBank::GetInfo(int32_t index) const {
  const YXMLItem* entry = FactoryEntry(bank_.get(), index);
  return entry != nullptr ? entry->GetAttributeText(YHashedName(YString("info")), YString()) : YString();
}

int32_t YFactoryBank::Find(const YString& name) const {
  // An entry without a "name" reads as empty text, so an empty search would otherwise match it.
  if (name.IsEmpty()) return -1;
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    // The first match wins, so a later preset whose name differs only in case cannot be reached by
    // name.
    if (CompareStringsFolded(GetName(i), name) == 0) return i;
  }
  return -1;
}

void YFactoryBank::CopyPreset(const YString& name, YXMLItem& item, int32_t multiParameterCount) const {
  // Find gives -1 for an unknown name or when no bank is held, and FactoryEntry turns that into
  // null, so both cases end in the same error.
  const YXMLItem* entry = FactoryEntry(bank_.get(), Find(name));
  if (entry == nullptr) {
    YFormat message("There is no factory preset \"{0}\".");
    message.AddString(name);
    throw YException::FromFormat(YString(), message, kErrorOpenFailed);
  }
  // Checked whole before anything is applied: a preset that would set a MultiParameter the product
  // does not have, or a position no knob can take, is refused rather than half applied.
  const int32_t count = multiParameterCount;
  for (const YXMLAttribute* attribute = entry->GetAttributes().GetFirst(); attribute != nullptr;
       attribute = attribute->GetNext()) {
    const YString key = attribute->GetName().GetName().ToString();
    // Attributes such as "name" and "info" are no positions; they skip the checks and are copied
    // along.
    if (!IsDigits(key)) continue;
    YFormat where("MultiParameter {0}");
    where.AddString(key);
    int64_t number = 0;
    // Stops as soon as the number passes count, so a long row of digits cannot overflow: with
    // count 20, "12345" stops at 123 and is refused. Leading zeros do no harm, "007" is 7.
    for (int32_t i = 0; i < key.Length() && number <= count; ++i) number = number * 10 + (key.At(i) - u'0');
    if (number < 1 || number > count) ThrowDamaged(name, where.GetResult() + YString(" does not exist."));
    double position = 0.0;
    // Both ends are allowed: 0 and 1 pass, 1.01 is refused, and so is text that gives no finite
    // number.
    if (!attribute->GetValue().ToFiniteDouble(position) || position < 0.0 || position > 1.0) {
      ThrowDamaged(name, where.GetResult() + YString(" has no position between 0 and 1."));
    }
  }
  item.Assign(*entry);
}
