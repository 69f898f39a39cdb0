/*
 * Loads one picture of a style with its settings and colour changes, and copies and clears the
 * arrays that own such pictures. LoadStyleImageEntry drives the load: the settings come first,
 * inherited from the state, then the bitmap by its id, then ApplyStyleImageAdjustments, which
 * needs the colorization amounts just stored in the entry. Array copies are deep, so source and
 * copy own separate objects.
 */
#include "gui/style/YStyleImageEntry.h"

#include <cmath>
#include <memory>

#include "core/image/YColorAdjustment.h"
#include "core/settings/YResourceEntry.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YString.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleState.h"
#include "gui/style/YStyleAttributes.h"

namespace {




uint8_t FillModeOr(const YXMLItem& element, const char* key, uint8_t fallback) {
  const YXMLAttribute* attribute = FindStyleAttribute(element, key);
  if (attribute == nullptr) return fallback;
  YString text;
  text.AssignVariantText(attribute->GetValue());
  // A missing or empty attribute inherits, but a name that is not a known keyword means stretch,
  // not the parent's mode.
  if (text.Length() == 0) return fallback;
  const int32_t found = gStyleFillKeywords.Find(text);
  return static_cast<uint8_t>(found >= 0 ? found : kStyleFillStretch);
}

// A number's integer part toward zero, saturated to int32 (NaN 0): the attribute is a count.
int32_t TruncatedInteger(double value) noexcept {
  // The limits are tested before the cast because converting NaN or an out-of-range double to
  // int32 is undefined. Within range -2.9 becomes -2.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The alpha plane stored beside the colours: the resource id + "alpha", deflated, its frames after
// the first as deltas against the first.
void ReadAlphaPlane(YBitmap& bitmap, YStyle& style, const YString& id) {
  YResourceLibrary& resources = style.GetResources();
  YString name(id);
  name.Append(YString("alpha"));
  YResourceEntry* entry = resources.GetResource(name);
  YZLIBStream inflater;
  inflater.Open(entry->OpenStream(), false, 100);
  // The bitmap's width is passed as the frame height, as for the colour deltas: the frames are
  // square and stacked in one strip.
  bitmap.ReadAlphaFrameDeltas(bitmap.Width(), inflater);
  inflater.Close();
}

}  // namespace

YStyleImageVariantArray::YStyleImageVariantArray(const YStyleImageVariantArray& source) : YPointerArray() {
  SetCapacity(yarray_detail::ShrunkCapacity(source.Count()));
  for (int32_t i = 0; i < source.Count(); ++i) {
    const YStyleImageVariant* from = source[i];
    // Null slots are copied as null, so every index means the same in the copy as in the source.
    auto copy = from != nullptr ? std::make_unique<YStyleImageVariant>(*from) : nullptr;
    Add(copy.get());
    // Ownership is given up only after Add has returned; if Add throws, the unique_ptr still frees
    // the copy.
    copy.release();
  }
}

void YStyleImageArray::Assign(const YStyleImageArray& source) {
  // Without this test a self-assignment would destroy the entries it is about to copy.
  if (&source == this) return;
  // The old entries go before the new ones are made, so an exception during the copying leaves the
  // array with just those added so far.
  Clear(YKeep::Destroy, YFreeStorage::No);
  SetCapacity(yarray_detail::ShrunkCapacity(source.Count()));
  for (int32_t i = 0; i < source.Count(); ++i) {
    const YStyleImageEntry* from = source[i];
    auto copy = from != nullptr ? std::make_unique<YStyleImageEntry>(*from) : nullptr;
    Add(copy.get());
    copy.release();
  }
}

void ClearStyleImageArray(YStyleImageArray& array, bool forgetOnly, bool freeStorage) noexcept {
  array.Clear(forgetOnly ? YKeep::Keep : YKeep::Destroy, freeStorage ? YFreeStorage::Yes : YFreeStorage::No);
}

void LoadStyleImageSettings(YStyleImageSettings& settings, const YXMLItem& element, const YStyleImageSettings& parent) {
  // Everything is read into a local copy, so an exception leaves settings untouched, and settings
  // may be the very object passed as parent.
  YStyleImageSettings read = parent;
  read.minw = ReadStyleInteger(element, "minw", parent.minw);
  read.minh = ReadStyleInteger(element, "minh", parent.minh);
  read.hcorner = ReadStyleInteger(element, "hcorner", parent.hcorner);
  read.vcorner = ReadStyleInteger(element, "vcorner", parent.vcorner);
  // Each picture is drawn at its own factor: a state's factor says nothing about its images.
  read.oversampling = ReadStyleInteger(element, "Oversampling", 1);
  read.vfill = FillModeOr(element, "vfill", parent.vfill);
  read.hfill = FillModeOr(element, "hfill", parent.hfill);
  read.fill = FillModeOr(element, "fill", parent.fill);
  LoadStyleColorization(read.colorization, element, parent.colorization, YString());
  settings = read;
}

void ApplyStyleImageAdjustments(YStyleImageEntry& entry, const YXMLItem& element, YStyle& style, const YString& id) {
  YBitmap& bitmap = entry.bitmap;
  // Frame deltas have to be resolved before any colour step, since the steps below work on
  // finished pixels and would distort stored differences.
  switch (ReadStyleInteger(element, "knobcompression", 0)) {
    case 1:
      // Frames are as high as the strip is wide.
      bitmap.DecodeFrameDeltas(bitmap.Width());
      break;
    case 2:
      ReadAlphaPlane(bitmap, style, id);
      break;
    default:
      break;
  }
  if (style.GetInvertColors()) bitmap.InvertBrightness();
  bool changed = false;
  const double contrast = ReadStyleNumber(element, "changecontrast", 1.0);
  const double brightness = ReadStyleNumber(element, "changebrightness", 0.0);
  // Neutral values are skipped within a small tolerance, so a picture without these attributes is
  // not processed at all.
  if (std::fabs(contrast - 1.0) >= 1e-10 || std::fabs(brightness) >= 1e-10) {
    bitmap.AdjustBrightnessContrastInClip(contrast, brightness);
    changed = true;  // a paletted bitmap is left alone but still counts
  }
  const double offset = ReadStyleNumber(element, "changesaturation", 0.0);
  const double factor = ReadStyleNumber(element, "multiplysaturation", 1.0);
  if (std::fabs(offset) >= 1e-10 || std::fabs(factor - 1.0) >= 1e-10) {
    // The offset loses its fraction here: 12.7 shifts the saturation by 12. The factor keeps its
    // fraction.
    bitmap.ChangeSaturation(TruncatedInteger(offset), static_cast<float>(factor));
  }
  const YStyleColorization& colorization = entry.settings.colorization;
  for (int32_t i = 0; i < YStyleColorization::kMainColorCount; ++i) {
    const uint32_t amount = colorization.mainAmounts[i];
    if (amount == 0) continue;
    const YColor main = style.GetMainColor(i);
    YColorAdjustment adjustment;
    adjustment.ColorizeEnable = true;
    // The main colour's alpha is weighted by the amount: alpha 255 with amount 128 gives 256 x 128
    // / 256 = 128. The largest result is 255, so the shifted value fits the alpha byte.
    adjustment.Colorize = (main & 0x00FFFFFFu) | ((((main >> 24) + 1) * amount) / 256) << 24;
    adjustment.ColorizeSaturation = colorization.mainSaturation != 0;
    adjustment.ColorizeBrightness = colorization.brightness != 0;
    adjustment.ColorizeAlgorithm = colorization.algorithm;
    // Each main colour is applied to the result of the one before, so the order of the indexes
    // affects the final pixels.
    bitmap.ApplyColorAdjustment(adjustment);
    changed = true;
  }
  if (changed) bitmap.SetChanged(true);
}

namespace {

// 2 x corner + 1 as the least size, saturated: corner counts come from the definition unchecked.
int32_t LeastSizeForCorner(int32_t size, int32_t corner) noexcept {
  // Computed in 64 bits because doubling a large corner count would overflow int32. A corner of 10
  // needs 10 + 1 + 10 = 21, so size 16 is raised to 21 and size 30 stays.
  const int64_t least = 2 * int64_t{corner} + 1;
  if (size > least) return size;
  return static_cast<int32_t>(least > INT32_MAX ? INT32_MAX : least < INT32_MIN ? INT32_MIN : least);
}

}  // namespace

void LoadStyleImageEntry(YStyleImageEntry& entry, const YXMLItem& element, YStyle& style, const YStyleState& state) {
  // The state serves as the parent settings, so whatever the image leaves out comes from its
  // state, except the oversampling factor.
  LoadStyleImageSettings(entry.settings, element, state);
  // An image is never meant for a size that leaves no centre.
  entry.settings.minw = LeastSizeForCorner(entry.settings.minw, entry.settings.hcorner);
  entry.settings.minh = LeastSizeForCorner(entry.settings.minh, entry.settings.vcorner);
  const YXMLAttribute* name = FindStyleAttribute(element, "id");
  if (name == nullptr) {
    // By this point the entry already holds the new settings, while its bitmap has not been
    // touched.
    throw YException::FromFormat(YString(), YFormat("Could not find required attribute ({0}).").AddString(YString("id")));
  }
  YString id;
  id.AssignVariantText(name->GetValue());
  style.LoadStyleBitmap(entry.bitmap, id, false);
  // The id is passed on because a separately stored alpha plane is looked up under a name built
  // from it.
  ApplyStyleImageAdjustments(entry, element, style, id);
}
