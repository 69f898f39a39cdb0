// The element and attribute names of the preset store's tree: "preset" elements in "Directory"
// folders and the attributes the store, its editors and its listings read, and the tests of an
// element's kind. One place, so a stored name cannot drift between the code that writes it and the
// code that reads it.
#pragma once

#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace preset_tree {

inline const YString kPresetTag("preset");
inline const YString kDirectoryTag("Directory");
// FolderNameKey as a text, for the look-ups by attribute value.
inline const YString kFolderNameAttribute("Name");

inline bool IsPreset(const YXMLItem& item) noexcept { return YXMLItem::NamesMatch(item.GetName(), kPresetTag); }
inline bool IsFolder(const YXMLItem& item) noexcept { return YXMLItem::NamesMatch(item.GetName(), kDirectoryTag); }

// A preset's name; folders write the same attribute as "Name" (attribute names ignore ASCII case).
inline const YHashedName& NameKey() {
  static const YHashedName key(YString("name"));
  return key;
}
inline const YHashedName& FolderNameKey() {
  static const YHashedName key(YString("Name"));
  return key;
}
inline const YHashedName& InfoKey() {
  static const YHashedName key(YString("info"));
  return key;
}
inline const YHashedName& FavouriteKey() {
  static const YHashedName key(YString("Favourite"));
  return key;
}
inline const YHashedName& CompressedKey() {
  static const YHashedName key(YString("compressed"));
  return key;
}
inline const YHashedName& ExchangeIndexKey() {
  static const YHashedName key(YString("ExchangeIndex"));
  return key;
}

}  // namespace preset_tree
