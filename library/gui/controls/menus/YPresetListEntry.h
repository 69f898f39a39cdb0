// YPresetListEntry: a row of the preset lists (and of a style element that lists presets): a
// shared caption it shows, a text it sorts and compares by, and two objects of the owner's, each
// owned or only remembered.
//
//   auto* entry = new YPresetListEntry(YCaptionRef(YString("Warm Pad"), 24), YString("Warm Pad"));
//   entry->SetObject(0, new YPresetPath(path), YObjectKind::Owned);   // deleted with the row
//   list.Add(entry);
//
// Destruction lets go of the text, then the second and the first object (an owned one deleted,
// its kind set back to borrowed), then the caption (the menu row's own). GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YTaggedEntries.h"
#include "core/text/YString.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/menus/YMenuItem.h"

class YPresetListEntry : public YMenuItem {
 public:
  static constexpr int32_t kObjectCount = 2;

  // caption is shared with the caller (null: a row without a picture); value 0.
  YPresetListEntry(const YCaptionRef& caption, const YString& text);
  ~YPresetListEntry() override;

  YString GetText() const override { return text_; }
  void SetText(const YString& text) { text_ = text; }

  // Object index (0 or 1; others are ignored and read null); an owned one is deleted with the row
  // or when replaced by another.
  void SetObject(int32_t index, YTaggedObject* object, YObjectKind kind) noexcept;
  YTaggedObject* GetObject(int32_t index) const noexcept;
  YObjectKind GetObjectKind(int32_t index) const noexcept;

 private:
  struct Held {
    YObjectKind kind = YObjectKind::Borrowed;
    YTaggedObject* object = nullptr;
  };
  static void Release(Held& held) noexcept;

  Held objects_[kObjectCount];
  YString text_;
};
