// YImageVariantList: the size variants of one skinned control's picture, smallest first. A picture
// may exist under numbered names (Knob, Knob2, Knob3, ...: the higher the number, the smaller the
// variant); LoadSkinImage finds them in the plug-in's image registry, in the process-wide one or in
// an image folder, with a colour adjustment applied through copies shared by every list of the
// plug-in, and SelectImageVariant chooses the one that fits a size, halving the smallest on demand.
//
//   YImageVariantList knob;
//   LoadSkinImage(knob, YString("Knob"), &pluginImages, adjustment, imageFolder);
//   if (knob.Count() > 0) picture = SelectImageVariant(knob, 48, YHalfVariant::Allow);   // decoded now
//
// Entries found in a registry belong to it; the half-size entries SelectImageVariant adds belong to
// the entry they halve (YImageEntry::GetHalf), so every list and instance shares one per picture.
// No locks: lists and registries are used on the GUI thread.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/text/YString.h"

class YBitmap;
class YColorAdjustment;
class YImageEntry;
class YImageRegistry;

class YImageVariantList {
 public:
  YImageVariantList() noexcept = default;
  YImageVariantList(const YImageVariantList&) = delete;
  YImageVariantList& operator=(const YImageVariantList&) = delete;
  // Deletes the owned entries.
  ~YImageVariantList();

  int32_t Count() const noexcept { return entries_.Count(); }
  YImageEntry* operator[](int32_t index) const noexcept { return entries_[index]; }
  int32_t OwnedCount() const noexcept { return owned_.Count(); }

  // Looks name up in registry (when given), then in the process-wide registry; when neither has it
  // and both registry and folder are given, loads it from the folder (YImageEntry::LoadFromFile) and
  // adds it to registry. With an adjustment that changes pixels and a registry, the entry is replaced
  // by the adjusted copy registered as name + "#" + the adjustment's key (made and added to registry
  // when no registry has it yet). The entry goes to the front of the list. False, with nothing
  // changed, when the name is found nowhere or cannot be loaded.
  bool AddNamedImage(const YString& name, YImageRegistry* registry, const YColorAdjustment& adjustment,
                     const YString& folder);
  // Inserts entry at index (clamped to 0 ... Count()); an owned entry is deleted with the list, also
  // when Insert throws std::bad_alloc.
  void Insert(int32_t index, YImageEntry* entry, bool owned);
  // No variant afterwards: the owned entries are deleted, the others stay with their owners.
  void Clear() noexcept;

 private:
  YInlineArray<YImageEntry*, 4, false> entries_;
  YInlineArray<YImageEntry*, 4, false> owned_;
};

// Adds the named picture and its numbered variants to the list: the name, then (a name ending in
// digits N continuing at N + 1, any other at 2) the base name with each number up to 63, until one
// is found nowhere. An empty name, or one found nowhere, adds nothing.
void LoadSkinImage(YImageVariantList& list, const YString& name, YImageRegistry* registry,
                   const YColorAdjustment& adjustment, const YString& folder);

// Whether SelectImageVariant may make and choose a half-size variant of the smallest one.
enum class YHalfVariant : uint8_t { Refuse, Allow };

// The bitmap of the first variant at least size - 2 pixels wide (variants narrower than 8 are
// skipped; the last one when none fits), decoded on first use. With YHalfVariant::Allow, when that
// is the smallest variant, its sides are even and half its width still fits, that variant's shared
// half (YImageEntry::GetHalf) is put at the front of the list and chosen. Null for an empty list.
// Only the returned variant is decoded (a half decodes its source for the moment it halves it,
// which is then released again unless it had been decoded before); without halving nothing is
// allocated. Throws the decoding failures of YImageEntry::GetBitmap.
[[nodiscard]] YBitmap* SelectImageVariant(YImageVariantList& list, int32_t size, YHalfVariant half);
