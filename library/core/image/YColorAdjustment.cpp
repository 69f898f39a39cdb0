/*
 * Reads and writes the recolouring settings as attributes of a settings item, and builds the text
 * key that tells one adjustment from another. One routine serves both directions: the context says
 * whether it saves or loads, and the small helpers branch on that for each field. A save writes
 * only values that differ from their defaults, so a load has to put the default back wherever an
 * attribute is missing. The same closeness test decides what is saved and whether the numeric
 * adjustments enter the key.
 */
#include "core/image/YColorAdjustment.h"

#include <cmath>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSet.h"
#include "core/text/YNumberText.h"
#include "core/text/YString.h"

namespace {

constexpr double kStoreTolerance = 1e-10;

// The position in this table is the algorithm's number, while settings hold the name, so
// reordering the entries would change what a stored name means.
constexpr const char* kAlgorithmNames[3] = {"Full brightness", "Linear brightness", "Brightness only saturated"};
constinit YKeywordSet<3> gAlgorithmNames(kAlgorithmNames);

YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }

bool IsDefault(double value, double byDefault) noexcept { return std::fabs(value - byDefault) < kStoreTolerance; }

// Null means the attribute is missing, which keeps that case apart from a stored false or zero.
// The result points into the item and is not the caller's to free.
const YVariant* Stored(const YXMLItem& item, const char* key) {
  const YXMLAttribute* attribute = item.FindAttribute(Key(key));
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

void StoreFlag(const YStoreContext& context, const char* key, bool& field) {
  if (context.IsSaving()) {
    if (field) context.item->SetAttribute(Key(key), YVariant(true));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  field = stored != nullptr && stored->ToBool();
}

void StoreDouble(const YStoreContext& context, const char* key, double& field, double byDefault) {
  if (context.IsSaving()) {
    if (!IsDefault(field, byDefault)) context.item->SetAttribute(Key(key), YVariant(field));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  field = stored != nullptr ? stored->ToDouble() : byDefault;
}

}  // namespace

bool YColorAdjustment::AdjustsAnything() const noexcept {
  return !IsDefault(AdjustBrightness, 0.0) || !IsDefault(AdjustContrast, 1.0) || !IsDefault(AdjustSaturation, 0.0) ||
         !IsDefault(AdjustHue, 0.0);
}

void YColorAdjustment::Store(const YStoreContext& context) {
  // Without an item the fields keep their present values; they are not reset as they are for a
  // missing attribute.
  if (context.item == nullptr) return;
  StoreFlag(context, "ColorizeEnable", ColorizeEnable);
  if (context.IsSaving()) {
    if (Colorize != kDefaultColorize) context.item->SetAttribute(Key("Colorize"), YVariant(FormatColorHex(Colorize)));
  } else {
    const YVariant* stored = Stored(*context.item, "Colorize");
    Colorize = stored != nullptr ? ParseColorHex(stored->ToString()) : kDefaultColorize;
  }
  StoreFlag(context, "ColorizeSaturation", ColorizeSaturation);
  StoreFlag(context, "ColorizeBrightness", ColorizeBrightness);
  StoreDouble(context, "AdjustBrightness", AdjustBrightness, 0.0);
  StoreDouble(context, "AdjustContrast", AdjustContrast, 1.0);
  StoreDouble(context, "AdjustSaturation", AdjustSaturation, 0.0);
  StoreDouble(context, "AdjustHue", AdjustHue, 0.0);
  if (context.IsSaving()) {
    // A number outside the table has no name; leaving the key out loads the default.
    if (ColorizeAlgorithm > 0 && ColorizeAlgorithm < gAlgorithmNames.Count()) {
      context.item->SetAttribute(Key("ColorizeAlgorithm"),
                                 YVariant(YString::FromStaticText(gAlgorithmNames.Key(ColorizeAlgorithm))));
    }
    return;
  }
  const YVariant* stored = Stored(*context.item, "ColorizeAlgorithm");
  const int32_t found = stored != nullptr ? gAlgorithmNames.Find(stored->ToString()) : -1;
  // Index 0 is the default anyway, so a missing attribute, an unknown name and the first name all
  // end here with the same value.
  ColorizeAlgorithm = found > 0 ? found : kColorizeFullBrightness;
}

YString& YColorAdjustment::GetKey(YString& out) const {
  out = FormatColorHex(Colorize);
  if (!ColorizeEnable) return out;
  // The four numbers go in together, so each keeps its place: a changed hue alone still follows
  // the three defaults.
  if (AdjustsAnything()) {
    for (double value : {AdjustBrightness, AdjustContrast, AdjustSaturation, AdjustHue}) out += DoubleToString(value, 4);
  }
  if (ColorizeSaturation || ColorizeBrightness) {
    out += ColorizeSaturation ? u'1' : u'0';
    out += ColorizeBrightness ? u'1' : u'0';
  }
  if (ColorizeAlgorithm != 0) out += IntegerToString(ColorizeAlgorithm);
  return out;
}
