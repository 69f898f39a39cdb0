/*
 * Builds a list of the sizes in which one picture exists and picks the entry to draw at a
 * requested width. LoadSkinImage adds the named picture and then its numbered variants through
 * AddNamedImage, which puts each one at the front, so the highest number ends up at index 0.
 * SelectImageVariant walks from the front and takes the first entry wide enough, so it depends on
 * higher numbers being narrower. Until an entry is chosen only its known size is read, and
 * GetBitmap then decodes it.
 */
#include "core/image/YImageVariantList.h"

#include <cstring>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/containers/YSortedBucket.h"
#include "core/files/YFile.h"
#include "core/image/YImageEntry.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "core/system/YSystem.h"
#include "core/text/YNumberText.h"

namespace {

constexpr int32_t kLastVariantNumber = 63;
constexpr int32_t kMinVariantWidth = 8;
// A variant this much narrower than the size asked for still fits.
constexpr int32_t kWidthSlack = 2;

// Whether applying the adjustment changes any pixel (YBitmap::ApplyColorAdjustment does nothing
// otherwise): only then is a copy worth making.
bool ChangesPixels(const YColorAdjustment& adjustment) noexcept {
  return adjustment.ColorizeEnable && ((adjustment.Colorize >> 24) != 0 || adjustment.AdjustsAnything());
}

// The given registry is searched first, so its entry hides one of the same name in the system's
// registry.
YImageEntry* FindInRegistries(const YString& name, YImageRegistry* registry) noexcept {
  YImageEntry* entry = registry != nullptr ? registry->Find(name) : nullptr;
  return entry != nullptr ? entry : GetSystem().GetImageRegistry().Find(name);
}

template <class Array>
void GrowForOneMore(Array& array) {
  const int32_t capacity = yarray_detail::GrownCapacity(array.Count(), array.Capacity(), ysortedbucket::kInlineEntries);
  if (capacity != array.Capacity()) array.SetCapacity(capacity);
}

}  // namespace

YImageVariantList::~YImageVariantList() {
  for (int32_t i = 0; i < owned_.Count(); ++i) delete owned_[i];
}

// Deletes just the entries inserted as owned; borrowed ones merely drop out of the list.
void YImageVariantList::Clear() noexcept {
  for (int32_t i = 0; i < owned_.Count(); ++i) delete owned_[i];
  owned_.SetCount(0);
  entries_.SetCount(0);
}

void YImageVariantList::Insert(int32_t index, YImageEntry* entry, bool owned) {
  // Until released below, the guard deletes an owned entry if growing either array throws, so the
  // caller must not delete it after a failure.
  std::unique_ptr<YImageEntry> guard(owned ? entry : nullptr);
  // Room in both arrays first, so a failed allocation changes nothing.
  GrowForOneMore(entries_);
  if (owned) GrowForOneMore(owned_);
  const int32_t count = entries_.Count();
  if (index < 0) index = 0;
  if (index > count) index = count;
  YImageEntry** items = entries_.Items();
  std::memmove(items + index + 1, items + index, static_cast<size_t>(count - index) * sizeof(YImageEntry*));
  items[index] = entry;
  entries_.SetCount(count + 1);
  if (owned) {
    owned_[owned_.Count()] = guard.release();
    owned_.SetCount(owned_.Count() + 1);
  }
}

// Adds a borrowed entry, loading and registering it on first use. Without a registry nothing is
// loaded and the adjustment is ignored.
bool YImageVariantList::AddNamedImage(const YString& name, YImageRegistry* registry,
                                      const YColorAdjustment& adjustment, const YString& folder) {
  YImageEntry* entry = FindInRegistries(name, registry);
  if (entry == nullptr) {
    if (registry == nullptr || folder.IsEmpty()) return false;
    auto loaded = std::make_unique<YImageEntry>();
    try {
      loaded->LoadFromFile(YFile::CombinePath(folder, name));
    } catch (const YException&) {
      return false;
    }
    // Registered under the plain name, unadjusted, so copies with different adjustments can share
    // this one source.
    entry = loaded.get();
    registry->Add(name, loaded.release());
  }
  if (registry != nullptr && ChangesPixels(adjustment)) {
    YString key;
    // The adjustment's key is part of the name, so the same picture with the same adjustment is
    // found again instead of being copied twice.
    const YString adjustedName = name + YString("#") + adjustment.GetKey(key);
    YImageEntry* adjusted = FindInRegistries(adjustedName, registry);
    if (adjusted == nullptr) {
      auto copy = std::make_unique<YImageEntry>();
      copy->source = entry;
      copy->adjustment = adjustment;
      // The size is set without decoding because variant selection compares widths before any
      // pixels exist.
      copy->bitmap.SetSizeWithoutPixels(entry->bitmap.Size());
      adjusted = copy.get();
      registry->Add(adjustedName, copy.release());
    }
    entry = adjusted;
  }
  Insert(0, entry, false);
  return true;
}

void LoadSkinImage(YImageVariantList& list, const YString& name, YImageRegistry* registry,
                   const YColorAdjustment& adjustment, const YString& folder) {
  if (name.IsEmpty()) return;
  if (!list.AddNamedImage(name, registry, adjustment, folder)) return;
  // Trailing digits (not the first character) are the name's own number; its variants continue above.
  int32_t digitsStart = name.Length();
  while (digitsStart > 1 && name[digitsStart - 1] >= u'0' && name[digitsStart - 1] <= u'9') --digitsStart;
  // "Knob" continues with Knob2, while "Knob7" has base "Knob" and continues with Knob8.
  YString base = name;
  int32_t first = 2;
  if (digitsStart < name.Length()) {
    int64_t number = 0;
    // Stopping once the number passes 63 keeps a long run of digits from overflowing; the loop
    // below then adds nothing.
    for (int32_t i = digitsStart; i < name.Length() && number <= kLastVariantNumber; ++i) {
      number = number * 10 + (name[i] - u'0');
    }
    base = name.Substring(0, digitsStart);
    first = number > kLastVariantNumber ? kLastVariantNumber + 1 : static_cast<int32_t>(number) + 1;
  }
  for (int32_t number = first; number <= kLastVariantNumber; ++number) {
    // The first number that cannot be added ends the series, so after a missing Knob3 a Knob4 is
    // never tried.
    if (!list.AddNamedImage(base + IntegerToString(number), registry, adjustment, folder)) return;
  }
}

YBitmap* SelectImageVariant(YImageVariantList& list, int32_t size, YHalfVariant half) {
  const bool allowHalf = half == YHalfVariant::Allow;
  const int32_t count = list.Count();
  if (count == 0) return nullptr;
  int32_t chosen = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t width = list[i]->bitmap.Width();
    if (width < kMinVariantWidth) continue;
    // For size 32 a width of 30 passes and 29 is skipped, unless it is the last entry, which is
    // taken as the best there is.
    if (width + kWidthSlack < size && i != count - 1) continue;
    chosen = i;
    break;
  }
  if (allowHalf && chosen == 0) {
    const YBitmap& smallest = list[0]->bitmap;
    const int32_t width = smallest.Width();
    // Both sides must be even so that halving drops no row or column. A 64 wide picture asked for
    // at 34 qualifies, since 32 + 2 >= 34; at 35 it stays whole.
    if (width % 2 == 0 && smallest.Height() % 2 == 0 && width / 2 + kWidthSlack >= size) {
      // The entry's own half, shared by every list that halves it; it decodes below, when chosen.
      list.Insert(0, list[0]->GetHalf(), false);
    }
  }
  // Reached with nothing chosen only when every entry is narrower than 8. After a half was
  // inserted, chosen is still 0 and now means that half.
  if (chosen < 0) chosen = count - 1;
  return list[chosen]->GetBitmap();
}
