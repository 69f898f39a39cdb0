#include "gui/skinned/YTextStyle.h"

#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YKeywordSet.h"
#include "core/text/YNumberText.h"
#include "core/streams/YMemoryStream.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/style/YStyle.h"
#include "gui/drawers/base/YDrawer.h"

namespace {

constexpr const char* kAlignmentKeys[3] = {"Left", "Center", "Right"};
constinit YKeywordSet<3> gAlignmentKeywords(kAlignmentKeys);

const char* const kFallbackFamily = "Roboto";

// Nearest integer with ties to even, kept in 32 bits. Every paint rounds three values, so the
// rounding is the addition's own (the default mode every thread runs in): past 1.5 x 2^52 a double
// has no fraction bits, so adding and taking away that constant leaves the rounded value, without
// the library call that std::nearbyint is. Beyond the 32-bit range (and NaN) Clamp32 saturates.
int32_t RoundEven(double value) noexcept {
  if (!(std::fabs(value) < 2147483647.0)) return Clamp32(value);
  constexpr double kRoundingShift = 6755399441055744.0;
  return static_cast<int32_t>((value + kRoundingShift) - kRoundingShift);
}

const YXMLAttribute* FindKey(const YXMLItem* item, const char* key) noexcept {
  return item != nullptr ? item->FindAttribute(YHashedName(YString(key))) : nullptr;
}

// One attribute looked for on the element first, then on its template. The element's value is
// converted by the variant; the template's is read as text, as the template's author wrote it.
class YAttributeSource {
 public:
  YAttributeSource(const YXMLItem& element, const YXMLItem* templateItem) noexcept
      : element_(element), template_(templateItem) {}

  int32_t Int(const char* key, int32_t fallback) const {
    if (const YXMLAttribute* own = FindKey(&element_, key)) return own->GetValue().ToInt32();
    if (const YXMLAttribute* shared = FindKey(template_, key))
      return static_cast<int32_t>(ParseIntegerPrefix(shared->GetValue().ToString(), INT32_MAX));
    return fallback;
  }
  uint8_t Flag(const char* key, uint8_t fallback) const { return static_cast<uint8_t>(Int(key, fallback)); }
  double Double(const char* key, double fallback) const {
    if (const YXMLAttribute* own = FindKey(&element_, key)) return own->GetValue().ToDouble();
    if (const YXMLAttribute* shared = FindKey(template_, key)) return shared->GetValue().ToString().ToDouble();
    return fallback;
  }
  YString Text(const char* key, const YString& fallback) const {
    if (const YXMLAttribute* own = FindKey(&element_, key)) return own->GetValue().ToString();
    if (const YXMLAttribute* shared = FindKey(template_, key)) return shared->GetValue().ToString();
    return fallback;
  }

 private:
  const YXMLItem& element_;
  const YXMLItem* template_;
};

const YXMLItem* FindFontTemplate(const YXMLItem& element) {
  const YXMLAttribute* name = FindKey(&element, "fonttemplate");
  if (name == nullptr || element.GetParent() == nullptr) return nullptr;
  return element.GetParent()->FindSubitem(YString("font") + name->GetValue().ToString());
}

uint8_t AlignmentOf(const YString& text) noexcept {
  if (text.IsEmpty()) return YTextStyle::kAlignCenter;
  switch (gAlignmentKeywords.Find(text)) {
    case 0: return YTextStyle::kAlignLeft;
    case 2: return YTextStyle::kAlignRight;
    default: return YTextStyle::kAlignCenter;
  }
}

}  // namespace

uint8_t ReadDisabledAlpha(const YXMLItem& item) noexcept {
  uint8_t alpha = YTextStyle::kDefaultDisabledAlpha;
  if (const YXMLAttribute* inherited = FindKey(item.GetParent(), "disabledalpha"))
    alpha = static_cast<uint8_t>(inherited->GetValue().ToInt32());
  if (const YXMLAttribute* own = FindKey(&item, "disabledalpha")) alpha = static_cast<uint8_t>(own->GetValue().ToInt32());
  return alpha;
}

YTextStyle::YTextStyle() {
  spaceChars = YString(" ");
  face = YString(kFallbackFamily);
}

void YTextStyle::Load(const YXMLItem& element) {
  const YXMLItem* templateItem = FindFontTemplate(element);
  const YAttributeSource source(element, templateItem);
  // The order of the layout format's definition; each field is independent of the others.
  face = source.Text("font", YString(kFallbackFamily));
  fontHeight = source.Double("fontheight", 20.0);
  fontWidth = source.Double("fontwidth", 0.0);
  bold = source.Flag("fontbold", 0);
  italic = source.Flag("fontitalic", 0);
  letterSpacing = source.Double("fontspacebetweenchars", 0.0);
  verticalShift = source.Int("fontverticalshift", 0);
  verticalSpace = source.Int("fontverticalspace", 0);
  shift = ScanIntPair(source.Text("fontshift", YString()));
  upperCase = source.Flag("uppercase", 0);
  removeUnits = source.Flag("removeunits", 0);
  removeDecimals = source.Flag("removedecimals", 0);
  spaceIsNewline = source.Flag("spaceisnewline", 0);
  spaceChars = source.Text("spacechars", YString(" "));
  alignment = AlignmentOf(source.Text("fontlayout", YString()));
  color = ParseColorHex(source.Text("color", YString("000000FF")));
  // A template's opacity (its own, else its parent's) wins over the element's.
  disabledAlpha = ReadDisabledAlpha(templateItem != nullptr ? *templateItem : element);
}

void YTextStyle::SelectFont(const YFontDescription& description) {
  ++selectCount_;
  font.Select(description);
}

void YTextStyle::UpdateFont(YPointF scale, const YFont* fallback) {
  if (font.GetFace() == nullptr || std::fabs(scale.x - lastScale.x) >= kScaleTolerance ||
      std::fabs(scale.y - lastScale.y) >= kScaleTolerance) {
    lastScale = scale;
    YFontDescription description{face, bold != 0, italic != 0, true, fontHeight * scale.y, fontWidth * scale.x};
    try {
      SelectFont(description);
    } catch (const YException&) {
      // A layout may name a family this machine lacks; Roboto is usually installed, and the
      // product's style carries it for a machine where it is not.
      description.family = YString(kFallbackFamily);
      try {
        SelectFont(description);
      } catch (const YException&) {
        YFontFace* carried = fallback != nullptr ? fallback->GetFace() : nullptr;
        if (carried == nullptr || carried->Bytes().Size() == 0) throw;
        ++selectCount_;
        YMemoryStream& bytes = carried->Bytes();
        bytes.Seek(0, kSeekStart);
        font.SelectFromStream(bytes, description.bold, description.italic, description.height, description.width);
      }
    }
  }
  // 26.6 fixed point, the scaled spacing taken in single precision first (times 64 stays exact).
  font.letterSpacing = RoundEven(static_cast<float>(scale.x * letterSpacing) * 64.0f);
  font.verticalShift = RoundEven(verticalShift * scale.y);
  font.lineSpacing = RoundEven(verticalSpace * scale.y);
}

const YString& YTextStyle::TransformText(YString& text) const {
  StripCaptionMarkers(text);
  text.ReplaceCharByText(u'^', YString("\n"));
  if (upperCase != 0) text.ToUpperASCII();
  if (spaceIsNewline != 0) text.ReplaceCharsByText(spaceChars, YString("\n"));
  if (removeUnits != 0) {
    const int32_t blank = text.Find(YString(" "));
    if (blank >= 0) text.Remove(blank, text.Length() - blank);
  }
  if (removeDecimals != 0) {
    const int32_t point = text.Find(YString("."));
    if (point >= 0) {
      const int32_t blank = text.Find(YString(" "), point + 1);
      text.Remove(point, (blank >= 0 ? blank : text.Length()) - point);
    }
  }
  return text;
}

void YTextStyle::PaintText(YDrawer& drawer, const YRect& rectangle, YString& text, YPointF scale, uint8_t opacity,
                           const YFont* fallback) {
  UpdateFont(scale, fallback);
  TransformText(text);
  const int32_t dx = RoundEven(shift.x * scale.x);
  const int32_t dy = RoundEven(shift.y * scale.y);
  YRect area{Clamp32(int64_t{rectangle.left} + dx), Clamp32(int64_t{rectangle.top} + dy),
             Clamp32(int64_t{rectangle.right} + dx), Clamp32(int64_t{rectangle.bottom} + dy)};
  const uint32_t alpha = (((color >> 24) + 1) * opacity) >> 8;
  const YColor weighted = (color & 0x00FFFFFFu) | (alpha << 24);
  YDrawer::AlignedTextOut(drawer, &font, area, text, alignment, weighted, kDrawAlphaBlend);
}

const YFont* StyleFallbackFont(const YControl& control) noexcept {
  YStyle* style = control.GetStyle();
  if (style == nullptr) return nullptr;
  const YFont& font = style->GetBaseFont(0);
  YFontFace* face = font.GetFace();
  return face != nullptr && face->path.IsEmpty() && face->Bytes().Size() > 0 ? &font : nullptr;
}
