// YMenuEntryArray: the entries of a context menu as plain records, before any menu control exists.
// The plug-in core fills one with a parameter's entries ("Default value", "Help"); the editor turns
// them into popup rows, a host adapter into the host's own menu items.
//
//   YMenuEntryArray entries;
//   entries.Add(YString("Default value"), YString("Resets the parameter to its default value."), 116, 1);
//   entries.AddSeparator();
//   for (int32_t i = 0; i < entries.Count(); ++i) Show(*entries[i]);
//
// The array owns its entries. One thread at a time (the GUI thread).
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/text/YString.h"

struct YMenuEntry {
  YString text;
  YString helpText;
  int32_t icon = 0;     // index into the standard icon set
  int32_t command = 0;  // the id the menu answers when the entry is chosen; negative: a separator

  bool IsSeparator() const noexcept { return command < 0; }
};

class YMenuEntryArray {
 public:
  YMenuEntryArray() noexcept = default;
  YMenuEntryArray(const YMenuEntryArray&) = delete;
  YMenuEntryArray& operator=(const YMenuEntryArray&) = delete;
  ~YMenuEntryArray() { Free(); }

  int32_t Count() const noexcept { return entries_.Count(); }
  int32_t Capacity() const noexcept { return entries_.Capacity(); }
  const YMenuEntry* operator[](int32_t index) const noexcept { return entries_[index]; }

  // Appends an entry. Throws std::bad_alloc, the array unchanged.
  YMenuEntry& Add(const YString& text, const YString& helpText, int32_t icon, int32_t command);
  YMenuEntry& AddSeparator() { return Add(YString(), YString(), 0, -1); }

  // Count 0. With YKeep::Keep the entries are only forgotten (the caller took them over, by their
  // pointers); with YFreeStorage::Yes the pointer storage goes too.
  void Clear(YKeep keep, YFreeStorage freeStorage) noexcept { entries_.Clear(keep, freeStorage); }
  // Deletes every entry and frees the storage.
  void Free() noexcept { Clear(YKeep::Destroy, YFreeStorage::Yes); }

 private:
  YPointerArray<YMenuEntry> entries_;
};
