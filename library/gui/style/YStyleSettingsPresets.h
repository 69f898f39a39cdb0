// YStyleSettingsPresets: the colour schemes of one style, kept as the presets of a preset store
// named "StyleSettings_" + the style's name with only its ASCII letters and digits ("Dark Blue 2":
// "StyleSettings_DarkBlue2"). Its target YStyleSettingsTarget saves a style's five main colours
// and two switches into a preset, loads them from one, and draws a preset's colours as a row of
// cells for the presets list.
//
//   YStyleSettingsPresets schemes(style);
//   schemes.SetStyleName(YString("Neon"));
//   schemes.ReloadPresets();
//   YXMLItem scheme;
//   schemes.GetTopLevelPresetContent(2, scheme);   // "Preset hasn't been found." with fewer
//
// ApplyDefaultColors resolves the request "SetDefaultColors" of a settings element with such a
// store. GUI thread only; a store lives for one request, or as long as the style settings window.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

class YCaptionRef;
class YStyle;
class YXMLItem;

class YStyleSettingsTarget : public YPresetableObject {
 public:
  // The width and height of one colour cell of a preview.
  static constexpr int32_t kPreviewCellSize = 24;

  explicit YStyleSettingsTarget(YStyle& style) noexcept : style_(style) {}

  // The presets list hands over unpacked presets, which the preview reads.
  bool NeedsPresetContent() const override { return true; }
  // The list entry's picture: five cells of kPreviewCellSize side by side, cell i in main colour i
  // of preset as LoadPreset reads them. The caption becomes the entry's own (a new one for a null
  // handle) and keeps the bitmap; the bitmap it kept before is freed. True: the preset is listed.
  virtual bool MakePreview(const YXMLItem& preset, YCaptionRef& caption);
  // Names the preset (YPresetableObject's dialog, unless skipAsking), then writes the style's
  // configured main colours "MainColor0" to "MainColor4" (RRGGBBAA) and its two switches.
  bool SavePreset(YXMLItem& preset, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // The preset's main colours (YStyle::ReadMainColors: missing ones grey, the fifth from the
  // fourth without alpha) become both the effective and the configured main colours, without
  // inversion; "InvertColors" (absent off) and "EnableUpperCase" (absent on) by their low byte
  // the switches. True.
  bool LoadPreset(YXMLItem& preset, void* context) override;
  void PostProcessRandomPreset() override {}

  YStyle& GetStyle() const noexcept { return style_; }
  YSize GetCellSize() const noexcept { return cellSize_; }

 private:
  YStyle& style_;
  YSize cellSize_{kPreviewCellSize, kPreviewCellSize};
};

class YStyleSettingsPresets : public YPresetManager {
 public:
  // Targeted at the store "StyleSettings" in the per-user data folder, with no owner control.
  explicit YStyleSettingsPresets(YStyle& style);

  // The store becomes "StyleSettings_" + name kept alphanumeric (re-targeted: a different name
  // empties the tree until ReloadPresets).
  void SetStyleName(const YString& name);

  // The object the store saves presets from and loads them into; it lives as long as the store.
  YStyleSettingsTarget& GetTarget() noexcept { return target_; }

 private:
  YStyleSettingsTarget target_;
};

// True when settings ask for a colour scheme: "SetDefaultColors" an integer other than 0 and a
// "ColorScheme" present.
bool HasColorSchemeRequest(const YXMLItem& settings) noexcept;

// Resolves a colour-scheme request in settings (nothing without one, HasColorSchemeRequest): scheme
// "ColorScheme" (counted from 0) of the style "Style" ("Neon" when empty or absent) is merged into
// settings, its attributes set and its subitems appended. When the scheme cannot be had (no such
// scheme, no store, a store that cannot be read) "InvertColors" and "MainColor0" to "MainColor4"
// are removed instead, so the definition's colours apply; nobody is told. "SetDefaultColors" stays.
void ApplyDefaultColors(YStyle& style, YXMLItem& settings);
