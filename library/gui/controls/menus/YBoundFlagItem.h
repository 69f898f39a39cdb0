// YBoundFlagItem: a menu row named by a plain text whose flags are mirrored into a byte, so that
// an owner (a folder of the presets window's tree) reads "open" or "shown" straight from its own
// record. Without a byte of the owner's the row mirrors into a byte of its own.
//
//   uint8_t expanded = 0;
//   auto* folder = new YBoundFlagItem(YString("Drums"), &expanded);
//   folder->SetFlags(4);                 // expanded == 1, the row marked changed
//   folder->SetObject(new YTaggedNumber(7), YObjectKind::Owned);   // deleted with the row
//
// The row shows a new caption of its text on each request (single line, vertically centred), sorts
// by its text ignoring case and accents (CompareWithItem, SortListItems) and compares with a bare
// text the same way. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YTaggedEntries.h"
#include "core/text/YString.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/menus/YMenuItem.h"

class YListBox;

class YBoundFlagItem : public YMenuItem {
 public:
  // The caption alignment of the row: single line, vertically centred.
  static constexpr uint8_t kCaptionAlignment = kTextAlignVCenter | kTextAlignSingleLine;

  // bound: the byte the flags are mirrored into (not owned; it must outlive the row), or null for
  // the row's own byte.
  explicit YBoundFlagItem(const YString& text, uint8_t* bound = nullptr) noexcept;
  // An owned object goes first (its kind set back to borrowed), then the text.
  ~YBoundFlagItem() override;

  // Stores flags, marks the row changed and writes 1 or 0 (flags non-zero) into the bound byte
  // when it holds the other; the result: flags non-zero.
  bool SetFlags(uint32_t flags) noexcept;
  uint32_t GetFlags() const noexcept { return flags_; }
  uint8_t* GetBound() const noexcept { return bound_; }
  bool WasChanged() const noexcept { return changed_; }
  void ClearChanged() noexcept { changed_ = false; }

  // An object of the owner's; one held as owned is deleted with the row or when replaced.
  void SetObject(YTaggedObject* object, YObjectKind kind) noexcept;
  YTaggedObject* GetObject() const noexcept { return object_; }
  YObjectKind GetObjectKind() const noexcept { return objectKind_; }

  void SetText(const YString& text) { text_ = text; }
  YString GetText() const override { return text_; }
  // A new caption of the text; throws std::bad_alloc.
  YCaptionRef GetCaption(YListBox& list, uint32_t state) override;
  // The caption's natural height, measured like the base row's own caption.
  int32_t Measure(YListBox& list, int32_t width, uint32_t state) override;
  // The texts over the longer of the two lengths, case and accents folded.
  int32_t CompareWithItem(const YMenuItem& other) const noexcept override;
  int32_t CompareWithText(const YString& text) const noexcept;

 private:
  void ReleaseObject() noexcept;

  YString text_;
  uint8_t ownByte_ = 0;
  uint8_t* bound_;
  uint32_t flags_ = 0;
  bool changed_ = false;
  YObjectKind objectKind_ = YObjectKind::Borrowed;
  YTaggedObject* object_ = nullptr;
};
