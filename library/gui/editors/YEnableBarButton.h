// YEnableBarButton: the "Enable" toggle of a caption bar that switches the control it governs on
// and off (mode 0: YControl::SetEnabled) or switches that control's sub-controls (any other mode:
// the ChildrenEnabled flag, "EnabledSubControls" in descriptions, the control itself staying
// enabled). The toggle's state is the bound boolean; the switch applies it when made and after
// every click.
//
//   bool panelOn = settings.enabled;
//   YEnableBarButton enable(YBoolRef::Bind(panelOn), panel, 1, YCaptionRef(YString("Enable"), 24));
//   panel->AddAppearanceListener(enable);      // on the panel's caption bar, before the presets
//
// The governed control is not owned and may be null (the switch then only toggles its boolean); it
// must outlive the switch or be let go with SetGoverned(nullptr). GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YBoolRef.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaptionRef.h"

class YControl;

class YEnableBarButton : public YBarButton {
 public:
  static constexpr uint8_t kOrder = 10;  // before the preset buttons (156 and up)
  static constexpr uint8_t kCaptionOpacity = 255;
  static constexpr uint8_t kModeEnable = 0;
  static constexpr uint8_t kModeSubControls = 1;

  YEnableBarButton(const YBoolRef& value, YControl* governed, uint8_t mode, const YCaptionRef& caption);
  ~YEnableBarButton() override;

  // The boolean onto the governed control, without a repaint.
  void Apply();
  // Apply, then the governed control's repaint: what a click runs.
  void OnChanged(const YBarButtonArgs& args);

  [[nodiscard]] YControl* GetGoverned() const noexcept { return governed_; }
  void SetGoverned(YControl* governed) noexcept { governed_ = governed; }
  [[nodiscard]] uint8_t GetMode() const noexcept { return mode_; }

 private:
  YControl* governed_;
  uint8_t mode_;
};
