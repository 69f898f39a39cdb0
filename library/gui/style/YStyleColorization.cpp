/*
 * Reads how strongly a look takes on the style's main colours and a background colour, and applies
 * those amounts to single colours or whole bitmaps. Loading starts from a parent's record and
 * overlays the attributes found under a prefix. When applied, an amount scales the alpha of the
 * recolouring colour, and that alpha carries the strength into the pixel or bitmap operation. Main
 * colours and background are applied by separate calls, so the caller decides their order.
 */
#include "gui/style/YStyleColorization.h"

#include <algorithm>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YString.h"
#include "gui/style/YStyle.h"

namespace {

// The prefix lets one element hold several records: "text" with "colorizewithbrightness" looks for
// "textcolorizewithbrightness".
const YXMLAttribute* ColorizationAttribute(const YXMLItem& element, const YString& prefix, const YString& key) {
  YString name(prefix);
  name.Append(key);
  return element.FindAttribute(YHashedName(name));
}

const YXMLAttribute* ColorizationAttribute(const YXMLItem& element, const YString& prefix, const char* key) {
  return ColorizationAttribute(element, prefix, YString::FromStaticText(key));
}

int32_t ColorizationInteger(const YXMLAttribute* attribute, int32_t fallback) noexcept {
  return attribute != nullptr ? attribute->GetValue().ToInt32() : fallback;
}

int32_t LargestOfFirstFour(const uint8_t (&amounts)[YStyleColorization::kMainColorCount]) noexcept {
  // Reads entries 0 to 3, so kMainColorCount must be at least four, and entries beyond that would
  // not count.
  return std::max({amounts[0], amounts[1], amounts[2], amounts[3]});
}

void ColorizeWith(YColor& colour, YColor recolouring, bool takeSaturation, const YStyleColorization& record) noexcept {
  ColorizePixel(colour, recolouring, takeSaturation, record.brightness != 0, record.algorithm);
}

}  // namespace

void YStyleColorization::ApplyMainColors(YColor& colour, bool rectangle, const YStyle& style) const noexcept {
  const uint8_t* amounts = rectangle ? rectangleMainAmounts : mainAmounts;
  // Each main colour recolours the result of the one before, so the order of the entries matters.
  for (int32_t k = 0; k < kMainColorCount; ++k) {
    const uint32_t a = amounts[k];
    if (a == 0) continue;
    const YColor main = style.GetMainColor(k);
    // Adding 1 lets an opaque main colour pass the amount on unchanged: 256 * 128 >> 8 is 128. The
    // result never exceeds 255, so it fits the alpha byte.
    const YColor recolouring = (main & 0x00FFFFFFu) | ((((main >> 24) + 1) * a) >> 8) << 24;
    ColorizeWith(colour, recolouring, mainSaturation != 0, *this);
  }
}

int32_t ReadColorizationAlgorithm(const YXMLItem& element, const YString& key, int32_t fallback) {
  const YXMLAttribute* attribute = element.FindAttribute(YHashedName(key));
  if (attribute == nullptr) return fallback;
  YString text;
  text.AssignVariantText(attribute->GetValue());
  // A negative result from Find becomes algorithm 0; the fallback serves only a missing attribute.
  return std::max(gColorizeAlgorithmKeywords.Find(text), 0);
}

void LoadStyleColorization(YStyleColorization& record, const YXMLItem& element, const YStyleColorization& parent,
                           const YString& prefix) {
  // Read into a copy: record may be parent, and a throwing read leaves record as it was.
  YStyleColorization read = parent;
  for (int32_t i = 0; i < YStyleColorization::kMainColorCount; ++i) {
    // The index becomes a single character, which holds for up to ten main colours.
    const char16_t digit = static_cast<char16_t>(u'0' + i);
    YString main("changecolortomain"), rectangle("changerectcolortomain");
    main.AppendChar(digit);
    rectangle.AppendChar(digit);
    read.mainAmounts[i] = static_cast<uint8_t>(ColorizationInteger(ColorizationAttribute(element, prefix, main), parent.mainAmounts[i]));
    read.rectangleMainAmounts[i] =
        static_cast<uint8_t>(ColorizationInteger(ColorizationAttribute(element, prefix, rectangle), parent.rectangleMainAmounts[i]));
  }
  // The background amounts never inherit: a look follows the background as far as it follows the
  // scheme unless it says otherwise.
  read.backgroundAmount = ColorizationInteger(ColorizationAttribute(element, prefix, "changecolorbycolorize"), -1);
  // Any negative value counts as not given. The main amounts must already be read here: 0, 40, 90
  // and 10 give a background amount of 90.
  if (read.backgroundAmount < 0) read.backgroundAmount = LargestOfFirstFour(read.mainAmounts);
  read.rectangleBackgroundAmount = ColorizationInteger(ColorizationAttribute(element, prefix, "changerectcolorbycolorize"), -1);
  if (read.rectangleBackgroundAmount < 0) read.rectangleBackgroundAmount = LargestOfFirstFour(read.rectangleMainAmounts);
  read.mainSaturation = static_cast<uint8_t>(ColorizationInteger(ColorizationAttribute(element, prefix, "colorizewithsaturation"), parent.mainSaturation));
  read.backgroundSaturation = read.mainSaturation;
  // This switch turns the background's saturation setting into the opposite of the main one, and
  // it is not inherited from the parent.
  if (ColorizationInteger(ColorizationAttribute(element, prefix, "colorizewithsaturation2"), 0) != 0) {
    read.backgroundSaturation = read.backgroundSaturation != 0 ? 0 : 1;
  }
  read.brightness = static_cast<uint8_t>(ColorizationInteger(ColorizationAttribute(element, prefix, "colorizewithbrightness"), parent.brightness));
  YString algorithmKey(prefix);
  algorithmKey.Append(YString("colorizationalgorithm"));
  read.algorithm = ReadColorizationAlgorithm(element, algorithmKey, parent.algorithm);
  record = read;
}

bool BackgroundColorizeColor(YColor background, int32_t amount, YColor& recolouring) noexcept {
  // A fully transparent background or an amount of zero or less means no recolouring, and the
  // output is left untouched.
  if ((background >> 24) == 0 || amount <= 0) return false;
  // Scaled like the main colours: a background alpha of 127 and an amount of 200 give 128 * 200 >>
  // 8, which is 100.
  const uint32_t alpha = (((background >> 24) + 1) * (static_cast<uint32_t>(amount) & 255u)) >> 8;
  recolouring = (background & 0x00FFFFFFu) | alpha << 24;
  return true;
}

void ColorizeColorByBackground(const YStyleColorization& record, YColor& colour, bool rectangle,
                               YColor background) noexcept {
  YColor recolouring = 0;
  // The rectangle flag chooses only the amount; saturation, brightness and algorithm are the same
  // for both.
  if (!BackgroundColorizeColor(background, rectangle ? record.rectangleBackgroundAmount : record.backgroundAmount,
                               recolouring)) {
    return;
  }
  ColorizeWith(colour, recolouring, record.backgroundSaturation != 0, record);
}

void ColorizeBitmapByBackground(const YStyleColorization& record, YBitmap& bitmap, YColor background) noexcept {
  YColorAdjustment adjustment;
  // The recolouring goes straight into the adjustment, and when there is none the bitmap is not
  // touched at all. Bitmaps use the plain background amount, never the rectangle one.
  if (!BackgroundColorizeColor(background, record.backgroundAmount, adjustment.Colorize)) return;
  adjustment.ColorizeEnable = true;
  adjustment.ColorizeSaturation = record.backgroundSaturation != 0;
  adjustment.ColorizeBrightness = record.brightness != 0;
  adjustment.ColorizeAlgorithm = record.algorithm;
  bitmap.ApplyColorAdjustment(adjustment);
}
