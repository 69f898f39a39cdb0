#include "model/presets/YPresetMerge.h"

#include "core/containers/YStringMap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "model/presets/YPresetTreeNames.h"

namespace {

using preset_tree::NameKey;
using preset_tree::FolderNameKey;
using preset_tree::CompressedKey;
using preset_tree::ExchangeIndexKey;
using preset_tree::kPresetTag;
using preset_tree::IsPreset;
using preset_tree::IsFolder;

struct CategoryKeyword {
  const char* keyword;
  const char* category;
};
// Tried in this order; the first keyword found anywhere in the name wins ("Bass Drums" is "Drums").
constexpr CategoryKeyword kCategories[] = {
    {"drum", "Drums"},     {"arp", "Arp"},        {"bass", "Bass"},         {"fx", "FX"},
    {"effect", "FX"},      {"pad", "Pad"},        {"lead", "Lead"},         {"key", "Keyboards"},
    {"organ", "Organ"},    {"bell", "Bells"},     {"perc", "Percussive"},   {"pluck", "Pluck"},
    {"syn", "Synth"},      {"brass", "Brass"},    {"gato", "Gator"},        {"seq", "Sequences"},
    {"dron", "Drones"},    {"string", "Strings"},
};

// Key to element. Inserting a key that is there already re-points it, so a replacement hits the
// last of several equal presets (or folders).
class ElementIndex {
 public:
  void Put(const YString& key, YXMLItem* element) {
    if (YXMLItem* const* found = map_.FindValue(key)) {
      *const_cast<YXMLItem**>(found) = element;
    } else {
      map_.Insert(key, element);
    }
  }
  YXMLItem* Find(const YString& key) const noexcept { return map_.Find(key); }

 private:
  YStringMap<YXMLItem*> map_;
};

YXMLItem& AppendCopy(YXMLItem& destination, const YXMLItem& source) {
  YXMLItem& added = destination.AppendSubitem(source.GetName());
  try {
    added.Assign(source);
  } catch (...) {
    added.Remove();
    throw;
  }
  return added;
}

}  // namespace

YString GetPresetCategoryName(const YString& folderName) {
  for (const CategoryKeyword& entry : kCategories) {
    if (folderName.FindNoCase(YString(entry.keyword)) >= 0) return YString(entry.category);
  }
  return folderName;
}

YString GetPresetContentKey(const YXMLItem& preset) {
  if (preset.GetSubitemCount() > 0) throw YException(YString("Cannot merge presets without names."));
  const YXMLAttribute* compressed = preset.FindAttribute(CompressedKey());
  if (!preset.GetValue().IsEmpty() && compressed != nullptr && compressed->GetValue().ToInt32() != 0) {
    return preset.GetValue().ToString();
  }
  YString key;
  for (const YXMLAttribute* a = preset.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
    if (YHashedName::Compare(a->GetName(), ExchangeIndexKey()) == 0) continue;
    key += YString(a->GetName().GetName());
    key += u'=';
    key += a->GetValue().ToString();
    key += u';';
  }
  return key;
}

YString GetPresetMergeKey(const YXMLItem& preset) {
  if (const YXMLAttribute* name = preset.FindAttribute(NameKey())) return name->GetValue().ToString();
  return GetPresetContentKey(preset);
}

int32_t SetPresetExchangeIndex(YXMLItem& folder, const YString& indexText) {
  int32_t marked = 0;
  for (YXMLItem* item = folder.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (IsPreset(*item)) {
      item->SetAttribute(ExchangeIndexKey(), YVariant(indexText));
      ++marked;
    } else if (IsFolder(*item)) {
      marked += SetPresetExchangeIndex(*item, indexText);
    }
  }
  return marked;
}

int32_t MergePresetFolders(YXMLItem& destination, YXMLItem& source, int32_t exchangeIndex, YPresetMergeMode mode,
                           bool categorize) {
  // The destination is indexed before anything changes, so an unnamed unpacked preset there fails
  // the merge with both trees untouched. Presets appended below are not indexed: two equal source
  // presets the destination lacks are both added.
  ElementIndex presets;
  for (YXMLItem* item = destination.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (IsPreset(*item)) presets.Put(GetPresetMergeKey(*item), item);
  }
  int32_t count = 0;
  for (YXMLItem* item = source.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (!IsPreset(*item)) continue;
    YXMLItem* target = presets.Find(GetPresetMergeKey(*item));
    if (mode == YPresetMergeMode::ReplaceMatching && target != nullptr) {
      if (item->FindAttribute(CompressedKey()) != nullptr) {
        // A packed preset brings only its content; the destination keeps its name, information
        // and favourite mark.
        YVariant value;
        value.Assign(item->GetValue());
        target->RemoveAllSubitems();
        target->SetAttribute(CompressedKey(), YVariant(true));
        target->GetValue() = std::move(value);
      } else {
        target->Assign(*item);
      }
    } else {
      target = &AppendCopy(destination, *item);
    }
    if (exchangeIndex >= 0) target->SetAttribute(ExchangeIndexKey(), YVariant(exchangeIndex));
    ++count;
  }

  ElementIndex folders;
  for (YXMLItem* item = destination.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (IsFolder(*item)) folders.Put(item->GetRequiredAttribute(FolderNameKey()).ToString(), item);
  }
  for (YXMLItem* item = source.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (!IsFolder(*item)) continue;
    YString name = item->GetRequiredAttribute(FolderNameKey()).ToString();
    if (categorize) {
      name = GetPresetCategoryName(name);
      item->SetAttribute(FolderNameKey(), YVariant(name));
    }
    if (YXMLItem* match = folders.Find(name)) {
      count += MergePresetFolders(*match, *item, exchangeIndex, mode, categorize);
    } else {
      YXMLItem& added = AppendCopy(destination, *item);
      count += exchangeIndex < 0 ? added.CountSubitemsRecursive(kPresetTag)
                                 : SetPresetExchangeIndex(added, IntegerToString(exchangeIndex));
    }
  }
  return count;
}
