#include "gui/style/YStyleSettingsPresets.h"

#include <memory>

#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/style/YStyle.h"

namespace {

YHashedName SchemeKey(const char* name) { return YHashedName(YString(name)); }

int32_t SchemeInteger(const YXMLItem& item, const char* name, int32_t absent) {
  const YXMLAttribute* attribute = item.FindAttribute(SchemeKey(name));
  return attribute != nullptr ? attribute->GetValue().ToInt32() : absent;
}

const char* const kMainColorKeys[YStyle::kMainColorCount] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3",
                                                             "MainColor4"};

}  // namespace

// ---- the target ----

bool YStyleSettingsTarget::MakePreview(const YXMLItem& preset, YCaptionRef& caption) {
  const int32_t w = cellSize_.width, h = cellSize_.height;
  auto bitmap = std::make_shared<YBitmap>(YSize{YStyle::kMainColorCount * w, h});
  YColor colours[YStyle::kMainColorCount];
  YStyle::ReadMainColors(preset, colours);
  for (int32_t i = 0; i < YStyle::kMainColorCount; ++i) {
    YRect cell{i * w, 0, (i + 1) * w - 1, h - 1};
    bitmap->FillRect(cell, colours[i]);
  }
  YCaption& shown = caption.Edit();
  shown.SetBitmap(bitmap.get());
  // The caption holds the bitmap from here on; the one it held before goes with its last holder.
  shown.SetOwnedObject(std::move(bitmap));
  return true;
}

bool YStyleSettingsTarget::SavePreset(YXMLItem& preset, int32_t presetCount, void* parent, bool skipAsking,
                                      const YString& proposedName) {
  if (!YPresetableObject::SavePreset(preset, presetCount, parent, skipAsking, proposedName)) return false;
  for (int32_t i = 0; i < YStyle::kMainColorCount; ++i)
    preset.SetAttribute(SchemeKey(kMainColorKeys[i]), YVariant(FormatColorHex(style_.GetConfiguredMainColor(i))));
  preset.SetAttribute(SchemeKey("InvertColors"), YVariant(style_.GetInvertColors()));
  preset.SetAttribute(SchemeKey("EnableUpperCase"), YVariant(style_.GetEnableUpperCase()));
  return true;
}

// A scheme shows its colours as they are: inverting them is the switch's business at the next Load.
bool YStyleSettingsTarget::LoadPreset(YXMLItem& preset, void*) {
  YColor colours[YStyle::kMainColorCount];
  YStyle::ReadMainColors(preset, colours);
  for (int32_t i = 0; i < YStyle::kMainColorCount; ++i) {
    style_.SetMainColor(i, colours[i]);
    style_.SetConfiguredMainColor(i, colours[i]);
  }
  style_.SetInvertColors((SchemeInteger(preset, "InvertColors", 0) & 0xFF) != 0);
  // Schemes are made for capitals: one that does not say otherwise switches them on.
  style_.SetEnableUpperCase((SchemeInteger(preset, "EnableUpperCase", 1) & 0xFF) != 0);
  return true;
}

// ---- the store ----

YStyleSettingsPresets::YStyleSettingsPresets(YStyle& style) : target_(style) {
  SetTarget(&target_, YString("StyleSettings"), nullptr, YString());
}

void YStyleSettingsPresets::SetStyleName(const YString& name) {
  YString kept = name;
  kept.KeepAlphanumeric();
  SetTarget(&target_, YString("StyleSettings_") + kept, nullptr, YString());
}

// ---- the colour-scheme request ----

// Asked for every registered style while the window manager holds its lock: the keys are hashed once.
bool HasColorSchemeRequest(const YXMLItem& settings) noexcept {
  static const YHashedName request = SchemeKey("SetDefaultColors");
  static const YHashedName scheme = SchemeKey("ColorScheme");
  const YXMLAttribute* asked = settings.FindAttribute(request);
  if (asked == nullptr || asked->GetValue().ToInt32() == 0) return false;
  return settings.FindAttribute(scheme) != nullptr;
}

void ApplyDefaultColors(YStyle& style, YXMLItem& settings) {
  if (!HasColorSchemeRequest(settings)) return;
  const int32_t number = settings.FindAttribute(SchemeKey("ColorScheme"))->GetValue().ToInt32();
  YStyleSettingsPresets schemes(style);
  // The request may come while the window manager holds its lock: a damaged store just means no
  // scheme, never a box to answer.
  schemes.ReportUnreadableFile = false;
  YString name = settings.GetAttributeText(SchemeKey("Style"), YString());
  if (name.IsEmpty()) name = YString("Neon");
  try {
    schemes.SetStyleName(name);
    schemes.ReloadPresets();
    YXMLItem scheme;
    schemes.GetTopLevelPresetContent(number, scheme);
    settings.Merge(scheme);
  } catch (const YException&) {
    settings.RemoveAttribute(SchemeKey("InvertColors"));
    for (const char* key : kMainColorKeys) settings.RemoveAttribute(SchemeKey(key));
  }
}
