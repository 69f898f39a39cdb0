// YPresetControlView: how a preset store reaches the controls that show its state without knowing
// the GUI: the bar's Presets button and the attached preset buttons (caption, enabled state), and
// the owner control that is laid out again and repainted after a preset was applied. The GUI's bar
// buttons and controls implement it; tests use a fake that records the calls.
//
//   store.PresetsButton = &presetsButton;  // not owned; must outlive its attachment to the store
//   store.UpdateControls();                // presetsButton.SetPresetCaption("Warm", 111, true) ...
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YPresetControlView {
 public:
  virtual ~YPresetControlView() = default;

  // The caption: its text, the standard icon shown beside it and whether it keeps to one line.
  virtual void SetPresetCaption(const YString& text, int32_t icon, bool singleLine) = 0;
  virtual void SetPresetEnabled(bool enabled) = 0;
  // Whether the bar has created the control behind this view yet; only then is it refreshed.
  virtual bool HasControl() const = 0;
  // Hands the caption set last to the existing control and repaints it.
  virtual void RefreshControl() {}
  // The owner control's part: lay out again, then repaint.
  virtual void UpdateLayoutTree() {}
  virtual void Invalidate() {}
};
