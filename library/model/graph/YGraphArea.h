// YGraphArea and YGraphAreaSet: labelled frequency ranges drawn as coloured rows behind a graph's
// curve (the equalizer's named areas), with their stored form.
//
//   YGraphAreaSet& areas = equalizer.areaGraph;
//   auto* bass = new YGraphArea;
//   bass->Name = YString("Bass");
//   bass->Max.SetValue(2.3);                    // up to 200 Hz (log10 of Hz)
//   areas.Add(bass);                            // the set owns it
//   areas.Store(YStoreContext{YStoreContext::kSaving, &item});
//
// Stored form: one child "Item" per area holding "Min" and "Max" (each the setting's "value" when
// not at 440 Hz) and the attributes "Color" (RRGGBBAA), "Enabled", "Row", "Height", "Name"; then
// on the set's item "RowHeight" (unless 20), "FromTop", "InvertRows", "MaximizeRows" (each only
// when on), "Alpha" (unless 0.5) and "BorderAlpha" (unless 1). Missing values load as those
// defaults, so a saved set without "MaximizeRows" loads with it off.
//
// Threads: the areas are edited and stored on the GUI or state thread; Store holds Lock, which the
// painting also takes.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "model/graph/YListItemState.h"
#include "model/parameters/YSetting.h"
#include "model/graph/YGraphObject.h"

class YGraphArea : public YListItemState {
 public:
  static constexpr double kMinimumX = 1.3010299956639813;  // 20 Hz
  static constexpr double kMaximumX = 4.301029995663981;   // 20 kHz
  static constexpr double kDefaultX = 2.6434526764861874;  // 440 Hz
  static constexpr uint32_t kDefaultColor = 0x64FF0000;    // red, alpha 100

  // "Undefined", both edges at 440 Hz, red, row 0, height 1, enabled.
  YGraphArea();

  YString GetText() const override { return Name; }

  // The area into or from the item (see the head of this file).
  void Store(const YStoreContext& context);

  YString Name{"Undefined"};
  YValueSetting Min{nullptr, kMinimumX, kMaximumX};  // lower edge, log10 of Hz
  YValueSetting Max{nullptr, kMinimumX, kMaximumX};  // upper edge
  uint32_t Color = kDefaultColor;  // 0xAARRGGBB
  int32_t Row = 0;
  int32_t Height = 1;  // rows spanned
};

class YGraphAreaSet : public YGraphObject {
 public:
  YGraphAreaSet() = default;

  int32_t Count() const noexcept { return Items.Count(); }
  YGraphArea& operator[](int32_t i) const noexcept { return *Items[i]; }
  // Takes the area over (deleted when the append fails).
  void Add(YGraphArea* area);

  // The areas and the set's own values, holding Lock throughout.
  void Store(const YStoreContext& context);
  // Saving appends one child name per area (existing children stay). Loading deletes every area
  // first when clear is set, then creates one area per child name, in order.
  void StoreItems(const YStoreContext& context, const char* name, bool clear);

  YPointerArray<YGraphArea> Items;
  YLock Lock;
  int32_t RowHeight = 20;
  bool FromTop = false;
  bool InvertRows = false;
  bool MaximizeRows = true;
  double Alpha = 0.5;
  double BorderAlpha = 1.0;
};
