// YColorAdjustment: how a skin image is recoloured once after it is loaded: a colorize colour (its
// alpha the strength) with three colorize variants, then brightness, contrast, saturation and hue.
// The field names are the settings keys.
//
//   YColorAdjustment adjustment;
//   adjustment.Store(YStoreContext{0, &styleItem});    // load; missing attributes give the defaults
//   YString key;
//   cache.Find(adjustment.GetKey(key));                // one recoloured copy per distinct adjustment
//   bitmap.ApplyColorAdjustment(adjustment);
//
// A plain value; no state, no locks.
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"

class YString;
struct YStoreContext;

class YColorAdjustment {
 public:
  static constexpr YColor kDefaultColorize = 0xFF800000u;

  // Nothing is applied unless this is set.
  bool ColorizeEnable = false;
  // The colorize colour; its alpha is the strength of the colorize step (0 none, 255 full).
  YColor Colorize = kDefaultColorize;
  // round(255 x value) added to every colour channel.
  double AdjustBrightness = 0.0;
  // Channels scaled about 127 by round(255 x value) / 255.
  double AdjustContrast = 1.0;
  // Saturation multiplied by (256 + round(255 x value)) / 256.
  double AdjustSaturation = 0.0;
  // Hue turned by round(255 x value) steps of 256.
  double AdjustHue = 0.0;
  // Colorize takes the colour's saturation instead of scaling it by the pixel's.
  bool ColorizeSaturation = false;
  // Colorize also moves the pixel's value by the colour's, by ColorizeAlgorithm.
  bool ColorizeBrightness = false;
  // YColorizeAlgorithm: 0 "Full brightness", 1 "Linear brightness", 2 "Brightness only saturated".
  int32_t ColorizeAlgorithm = kColorizeFullBrightness;

  // Whether any of brightness, contrast, saturation and hue differs from its default.
  bool AdjustsAnything() const noexcept;

  // Saves (only what differs from the defaults) or loads, as attributes of the context's item; a
  // load resets every missing value to its default.
  void Store(const YStoreContext& context);
  // The cache key: the colour as RRGGBBAA, then, when enabled, the adjust values (4 decimals each, if
  // any differs), the two switches (if either is set) and the algorithm (if not 0). Returns out.
  YString& GetKey(YString& out) const;
};
