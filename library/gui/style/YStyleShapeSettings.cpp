/*
 * Reads the shape values of one style definition element. LoadStyleShape starts from the parent's
 * shape and replaces what the element states, so values are inherited level by level, while the
 * small readers decide what a missing, empty or unknown value means. Colours are inverted after
 * reading when the style asks for it.
 */
#include "gui/style/YStyleShapeSettings.h"

#include <algorithm>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YString.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleAttributes.h"

namespace {



// A missing attribute reads as empty text, which callers treat as "keep".
YString ShapeText(const YXMLAttribute* attribute) {
  YString text;
  if (attribute != nullptr) text.AssignVariantText(attribute->GetValue());
  return text;
}

// A missing attribute keeps the fallback, while empty text or a word outside the table gives
// unknown. The missing case is tested first because ShapeText would turn it into empty text.
template <int N>
int32_t ReadEnumeration(const YXMLItem& element, const YString& key, int32_t fallback, const YKeywordSet<N>& names,
                        int32_t unknown) {
  const YXMLAttribute* attribute = element.FindAttribute(YHashedName(key));
  if (attribute == nullptr) return fallback;
  const YString text = ShapeText(attribute);
  if (text.Length() == 0) return unknown;
  const int32_t found = names.Find(text);
  return found >= 0 ? found : unknown;
}

// Missing and empty both keep the fallback here, unlike in ReadEnumeration.
YColor ColorOr(const YXMLItem& element, const char* key, YColor fallback) {
  const YString text = ShapeText(FindStyleAttribute(element, key));
  return text.Length() == 0 ? fallback : ParseColorHex(text);
}

}  // namespace

YColor InvertStyleColorBrightness(YColor colour) noexcept {
  // l is the brightest channel. Scaling by (255 - l) / l turns it into 255 - l and keeps the
  // proportions of the others, so no channel spills into its neighbour: 0xFF804020 has l = 128 and
  // becomes 0xFF7F3F1F. The division rounds down, so inverting twice need not return the first
  // colour.
  const uint32_t l = std::max({(colour >> 16) & 255u, (colour >> 8) & 255u, colour & 255u});
  // Black has no proportions to scale and would divide by zero, so it becomes white; the top byte
  // stays.
  if (l == 0) return colour | 0x00FFFFFFu;
  YColor inverted = colour & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) inverted |= (((colour >> shift) & 255u) * (255u - l) / l) << shift;
  return inverted;
}

int32_t ReadGradientType(const YXMLItem& element, const YString& key, int32_t fallback) {
  return ReadEnumeration(element, key, fallback, gGradientTypeKeywords, kStyleGradientVerticalDouble);
}

int32_t ReadCornerType(const YXMLItem& element, const YString& key, int32_t fallback) {
  return ReadEnumeration(element, key, fallback, gCornerTypeKeywords, kStyleCornerRound);
}

int32_t ReadInversion(const YXMLItem& element, const YString& key, int32_t fallback) {
  return ReadEnumeration(element, key, fallback, gInversionKeywords, kStyleInvertedAutomatic);
}

void LoadStyleShape(YStyleShapeSettings& shape, const YXMLItem& element, const YStyle& style,
                    const YStyleShapeSettings& parent) {
  // Read into a copy: shape may be parent, and a throwing read leaves shape as it was.
  YStyleShapeSettings read = parent;
  // The defaults come from parent, not from what shape held before: a missing attribute replaces
  // shape's earlier value with the parent's.
  read.width = ReadStyleInteger(element, "width", parent.width);
  read.height = ReadStyleInteger(element, "height", parent.height);
  read.minimalSizeByCorners = static_cast<uint8_t>(ReadStyleInteger(element, "minimalsizebycorners", parent.minimalSizeByCorners));
  read.cornerSize = ReadStyleInteger(element, "cornersize", parent.cornerSize);
  read.lineWidth = ReadStyleInteger(element, "linewidth", parent.lineWidth);
  const YString op = ShapeText(FindStyleAttribute(element, "op"));
  // A missing or empty name keeps the parent's mode, and an unknown name gives 1.
  if (op.Length() != 0) {
    const int32_t mode = DrawModeNames().Find(op);
    read.op = mode >= 0 ? mode : 1;
  }
  read.alpha = static_cast<uint8_t>(ReadStyleInteger(element, "alpha", parent.alpha));
  read.color = ColorOr(element, "color", parent.color);
  read.rectangleColor = ColorOr(element, "rectanglecolor", parent.rectangleColor);
  // An inherited colour was already inverted at its own level; it is inverted again, as the
  // definitions written for this rule expect.
  if (style.GetInvertColors()) {
    // Without a colour of its own, a child of a shape that ended up black gets white, and its own
    // child black again.
    read.color = InvertStyleColorBrightness(read.color);
    read.rectangleColor = InvertStyleColorBrightness(read.rectangleColor);
  }
  read.rectangleBorderX = ReadStyleInteger(element, "rectangleborderx", parent.rectangleBorderX);
  read.rectangleBorderY = ReadStyleInteger(element, "rectanglebordery", parent.rectangleBorderY);
  read.rectangleOffsetX = ReadStyleInteger(element, "rectangleofsx", parent.rectangleOffsetX);
  read.rectangleOffsetY = ReadStyleInteger(element, "rectangleofsy", parent.rectangleOffsetY);
  read.gradient = ReadStyleInteger(element, "gradient", parent.gradient);
  read.gradientType = ReadGradientType(element, YString("gradienttype"), parent.gradientType);
  read.cornerType = ReadCornerType(element, YString("cornertype"), parent.cornerType);
  read.inversion = ReadInversion(element, YString("inversion"), parent.inversion);
  shape = read;
}
