// YStatic: a caption (text, icon or picture) and nothing else: no tab stop, no input, the cursor of
// its parent, the caption at opacity 180. It keeps its natural width unless it is made to stretch;
// CreateMultiLineStatic makes the static of wrapped texts, which takes free room both ways.
//
//   new YStatic(panel, YString("Hint"), YCaptionRef(YString("Drop a file here"), 24), false);
//   CreateMultiLineStatic(panel, YString("About"), YCaptionRef(longText, 8));
//
// GUI thread only.
#pragma once

#include "gui/controls/captions/YCaptionControl.h"

class YStatic : public YCaptionControl {
 public:
  static constexpr int32_t kControlType = 7;  // "static"
  static constexpr uint8_t kOpacity = 180;

  // Without stretch the static keeps its natural width ("layoutratiox" 0).
  YStatic(YControl* parent, const YString& name, const YCaptionRef& caption, bool stretch);
};

// The settings every static takes: no tab stop, the parent's cursor, control type "static", the
// caption at opacity 180.
void ApplyStaticSettings(YCaptionControl& control) noexcept;

// The "multilinestatic" control: a caption control with the static settings that takes free room
// both ways ("layoutratiox" and "layoutratioy" 100) and wraps its caption.
YCaptionControl* CreateMultiLineStatic(YControl* parent, const YString& name, const YCaptionRef& caption);
