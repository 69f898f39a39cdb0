// YStyleImageEntry: one image of a style state, read from an `image` element of the style
// definition: its settings (shared in form with the state that holds it), the bitmap prepared at
// load time (frame deltas or alpha plane decoded, brightness inverted for an inverted style,
// contrast, saturation and main-colour colourisation applied) and the copies of it the state painter
// makes for particular background colours (YStyleImageVariant).
//
//   YStyleImageEntry* entry = new YStyleImageEntry;
//   state.images.Add(entry);                                    // the state owns it
//   LoadStyleImageEntry(*entry, imageElement, style, state);   // throws on a missing "id"
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/image/YBitmap.h"
#include "gui/style/YStyleColorization.h"

class YString;
class YStyle;
class YStyleState;
class YXMLItem;

// How a part of a resizable image is laid out (YDrawer::DrawResizableBitmap's numbers).
enum YStyleFillMode : uint8_t {
  kStyleFillStretch = 0,
  kStyleFillHPattern = 1,
  kStyleFillVPattern = 2,
  kStyleFillPattern = 3,
  kStyleFillDisabled = 4,  // the part is not drawn
};

// What a state and each of its images share.
class YStyleImageSettings {
 public:
  YStyleColorization colorization;
  int32_t minw = 0;
  int32_t minh = 0;
  int32_t hcorner = 0;
  int32_t vcorner = 0;
  int32_t oversampling = 1;
  uint8_t hfill = kStyleFillStretch;
  uint8_t vfill = kStyleFillStretch;
  uint8_t fill = kStyleFillStretch;
};

// A copy of an image prepared for one background colour (key; -1 unset).
class YStyleImageVariant {
 public:
  int32_t key = -1;
  YBitmap bitmap;
};

// The variants of an entry; copies deep-copy every variant, the capacity the count raised to the
// next power of two above 2.
class YStyleImageVariantArray : public YPointerArray<YStyleImageVariant> {
 public:
  YStyleImageVariantArray() noexcept = default;
  YStyleImageVariantArray(const YStyleImageVariantArray& source);
  YStyleImageVariantArray& operator=(const YStyleImageVariantArray&) = delete;
};

class YStyleImageEntry {
 public:
  YStyleImageEntry() = default;
  // A deep copy: settings, bitmap (the YBitmap copy) and variants.
  YStyleImageEntry(const YStyleImageEntry& source) = default;
  YStyleImageEntry& operator=(const YStyleImageEntry&) = delete;

  YStyleImageSettings settings;
  YBitmap bitmap;
  YStyleImageVariantArray variants;
};

// The entries of a state, in the order of its `image` elements; it owns them.
class YStyleImageArray : public YPointerArray<YStyleImageEntry> {
 public:
  // Frees this array's entries (keeping storage), then holds deep copies of source's: the capacity
  // is the count raised to the next power of two above 2, no storage for none. Throws
  // std::bad_alloc, the copies made so far kept.
  void Assign(const YStyleImageArray& source);
};

// Empties array: with forgetOnly the slots are only let go (someone else owns the entries), else
// each entry is freed; with freeStorage the storage goes too. The count ends at 0.
void ClearStyleImageArray(YStyleImageArray& array, bool forgetOnly, bool freeStorage) noexcept;

// Reads "minw", "minh", "hcorner", "vcorner", "Oversampling" (1 when missing, never inherited),
// "vfill", "hfill", "fill" (names of YStyleFillMode; empty keeps the parent's, unknown 0) and the
// colourisation attributes, every missing one from parent. settings may be parent itself.
void LoadStyleImageSettings(YStyleImageSettings& settings, const YXMLItem& element, const YStyleImageSettings& parent);

// Reads one `image` element into entry under state's settings: the settings (minw at least 2 x
// hcorner + 1, minh at least 2 x vcorner + 1), the bitmap named by the required "id" (unscaled; a
// missing resource gives one transparent pixel) and its adjustments (ApplyStyleImageAdjustments).
// Throws "Could not find required attribute (id)." and the adjustments' failures.
void LoadStyleImageEntry(YStyleImageEntry& entry, const YXMLItem& element, YStyle& style, const YStyleState& state);

// The load-time preparation of entry's bitmap by element's "knobcompression" (1 frame deltas, 2 an
// alpha plane in the resource id + "alpha"), the style's InvertColors, "changecontrast",
// "changebrightness", "changesaturation", "multiplysaturation" and the entry's main amounts. Marks
// the bitmap changed when contrast or a colourisation ran. Throws "Style resources have not been
// loaded.", "Cannot find requested resource ({0})." and the stream's short-read failure (mode 2).
void ApplyStyleImageAdjustments(YStyleImageEntry& entry, const YXMLItem& element, YStyle& style, const YString& id);
