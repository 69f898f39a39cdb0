// YStoreContext: the argument of every store routine: saving or loading, which key form, and the
// current settings item. A routine that stores a nested object passes NestedFor(child), which keeps
// both flag bits.
//
//   YStoreContext context{YStoreContext::kSaving, &item};
//   adjustment.Store(context);                 // attributes written into item
#pragma once

#include <cstdint>

class YXMLItem;

struct YStoreContext {
  static constexpr uint8_t kSaving = 1;          // clear: loading
  static constexpr uint8_t kCurrentKeyForm = 2;  // keys of the "#" form, else the older "parameter" form

  uint8_t flags = 0;
  YXMLItem* item = nullptr;

  bool IsSaving() const noexcept { return (flags & kSaving) != 0; }
  bool UsesCurrentKeys() const noexcept { return (flags & kCurrentKeyForm) != 0; }
  YStoreContext NestedFor(YXMLItem* child) const noexcept {
    return YStoreContext{static_cast<uint8_t>(flags & (kSaving | kCurrentKeyForm)), child};
  }
  // The key form of the item: saving writes the attribute "#" = 1; loading sets kCurrentKeyForm
  // from it, or clears it when the item has none (an item of the older form).
  void MarkKeyForm();
};
