// The style settings of YStyle: applying them to the definition, saving them and comparing them.
#include <cmath>
#include <cstdint>

#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleSettingsPresets.h"

namespace {

// The keys, hashed once: the window manager compares settings under its lock for every style.
struct SettingKeys {
  YHashedName resize{YString("Resize")};
  YHashedName colorScheme{YString("ColorScheme")};
  YHashedName invertColors{YString("InvertColors")};
  YHashedName enableUpperCase{YString("EnableUpperCase")};
  YHashedName setDefaultColors{YString("SetDefaultColors")};
  YHashedName mainColors[YStyle::kMainColorCount] = {YHashedName(YString("MainColor0")), YHashedName(YString("MainColor1")),
                                                      YHashedName(YString("MainColor2")), YHashedName(YString("MainColor3")),
                                                      YHashedName(YString("MainColor4"))};
};

const SettingKeys& Keys() {
  static const SettingKeys keys;
  return keys;
}

int32_t SettingInteger(const YXMLItem& item, const YHashedName& name, int32_t absent) noexcept {
  const YXMLAttribute* attribute = item.FindAttribute(name);
  return attribute != nullptr ? attribute->GetValue().ToInt32() : absent;
}

// The scheme number as the text reads: an optional '-', then the decimal digits up to the first
// other character; no digits read 0. A number beyond 32 bits saturates: no scheme has such an index.
int32_t ParseColorScheme(const YXMLItem& settings) {
  const YXMLAttribute* attribute = settings.FindAttribute(Keys().colorScheme);
  if (attribute == nullptr) return 0;
  YString text;
  text.AssignVariantText(attribute->GetValue());
  const int32_t length = text.Length();
  int32_t i = 0;
  const bool negative = length > 0 && text[0] == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > INT32_MAX) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

}  // namespace

void YStyle::SetConfiguredMainColor(int32_t index, YColor colour) noexcept {
  if (index >= 0 && index < kMainColorCount) configuredMainColors_[index] = colour;
}

void YStyle::ApplySettings(const YXMLItem& settings) {
  YResourceLibrary& root = GetResources();
  const SettingKeys& keys = Keys();
  if (const YXMLAttribute* resize = settings.FindAttribute(keys.resize)) {
    root.SetAttribute(keys.resize, resize->GetValue());
  } else {
    root.SetAttribute(keys.resize, YVariant(YString("1")));
  }
  colorScheme_ = ParseColorScheme(settings);
  // The caller's element stays as given: a scheme request is resolved on a copy of it.
  YXMLItem resolved;
  const YXMLItem* source = &settings;
  if (HasColorSchemeRequest(settings)) {
    resolved.Assign(settings);
    ApplyDefaultColors(*this, resolved);
    source = &resolved;
  }
  root.SetAttribute(keys.invertColors, YVariant(SettingInteger(*source, keys.invertColors, 0)));
  root.SetAttribute(keys.enableUpperCase, YVariant(SettingInteger(*source, keys.enableUpperCase, 0)));
  for (int32_t i = 0; i < kMainColorCount; ++i) {
    if (const YXMLAttribute* colour = source->FindAttribute(keys.mainColors[i]))
      root.SetAttribute(keys.mainColors[i], colour->GetValue());
  }
}

void YStyle::SaveSettings(YXMLItem& settings) const {
  GetResources();
  const SettingKeys& keys = Keys();
  for (int32_t i = 0; i < kMainColorCount; ++i)
    settings.SetAttribute(keys.mainColors[i], YVariant(FormatColorHex(configuredMainColors_[i])));
  settings.SetAttribute(keys.invertColors, YVariant(invertColors_));
  settings.SetAttribute(keys.enableUpperCase, YVariant(enableUpperCase_));
  settings.SetAttribute(keys.resize, YVariant(resizeFactor_));
  if (colorScheme_ >= 0) {
    settings.SetAttribute(keys.colorScheme, YVariant(colorScheme_));
  } else {
    settings.RemoveAttribute(keys.colorScheme);
  }
  settings.RemoveAttribute(keys.setDefaultColors);
}

bool YStyle::MatchesSettings(YXMLItem& settings) {
  const SettingKeys& keys = Keys();
  double resize = 1.0;
  if (const YXMLAttribute* attribute = settings.FindAttribute(keys.resize)) resize = attribute->GetValue().ToDouble();
  // A NaN difference is no match either.
  if (!(std::fabs(resizeFactor_ - resize) < 1e-10)) return false;
  ApplyDefaultColors(*this, settings);
  if (((SettingInteger(settings, keys.invertColors, 0) & 0xFF) != 0) != invertColors_) return false;
  if (((SettingInteger(settings, keys.enableUpperCase, 0) & 0xFF) != 0) != enableUpperCase_) return false;
  YString text;  // one text for the five: it keeps its storage from one colour to the next
  for (int32_t i = 0; i < kMainColorCount; ++i) {
    const YXMLAttribute* colour = settings.FindAttribute(keys.mainColors[i]);
    if (colour == nullptr) continue;
    if (ParseColorHex(text.AssignVariantText(colour->GetValue())) != configuredMainColors_[i]) return false;
  }
  return true;
}
