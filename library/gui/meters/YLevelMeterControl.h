// YLevelMeterControl: the control of one bar meter of a meters panel, what YLevelMeter's data
// record is shown with. A panel named after the meter holds the readout button "Content" (when the
// panel's meters have a readout and it is not one per channel) at the meter's start, the "name"
// label with the meter's name at its end (below a vertical meter, right of a horizontal one, there
// the panel's label width wide), and a "Channel<i>" bar for each channel the meter can show (one
// with bar mode 1, else the panel's channel maximum), each bar painting the meter's level and peak
// records.
//
//   auto* control = new YLevelMeterControl(&metersView, *meter);
//   control->ApplyAppearance();   // shown by the active flag, sized, spare channels hidden
//   control->UpdateDisplay();     // each GUI tick the panel shows the meter: bars and readouts
//
// The meter and its panel outlive the control (the panel is rebuilt with the editor, the meter with
// the processor). A readout click resets the whole panel; with Ctrl (modifier bit 0x10) only this
// meter. GUI thread only.
#pragma once

#include <memory>
#include <cstdint>
#include <vector>

#include "core/text/YString.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/panels/YPanel.h"
#include "model/graph/YRangeBarItem.h"

class YButton;
class YButtonPanel;
class YStatic;
class YLevelMeter;
class YMeterControlView;
class YMeters;

class YLevelMeterControl : public YPanel {
 public:
  // The modifier bit that narrows a readout's reset to its own meter.
  static constexpr uint8_t kResetItemOnly = 0x10;
  // The readout's size along the meter's cross direction (the panel's readout size) and height.
  static constexpr int32_t kReadoutWidth = 40;
  static constexpr int32_t kReadoutHeight = 16;
  // The name label's width beside a horizontal meter without a panel (the panel's label width).
  static constexpr int32_t kLabelWidth = 80;

  // The meter must have its panel (GetOwner) set: the panel's meter flags decide the layout.
  YLevelMeterControl(YControl* parent, YLevelMeter& meter);
  ~YLevelMeterControl() override;

  // The meter's control as a child of container, appearance applied, placed by container's last
  // layout (not placed when it has none) and followed there by an empty spacer control: the editor's
  // half of registering a meter with its panel.
  static YLevelMeterControl* CreateControl(YControl& container, YLevelMeter& meter);
  // CreateControl for every bar meter of panel in list order, each listed with view when given;
  // answers how many were made. The panel's meters must outlive the controls.
  static int32_t CreateControls(YMeters& panel, YControl& container, YMeterControlView* view);

  // The meter's length along the panel's direction: max(100, 50 x min(bar mode, channels)).
  [[nodiscard]] static int32_t MeterExtent(int32_t barMode, int32_t channels) noexcept;

  // Shown by the meter's active flag; MeterExtent becomes the minimum width (horizontal layout) or
  // height (vertical layout); channel bars at or above the meter's channel count are hidden.
  void ApplyAppearance();
  // The meter's bars from its analyser, copied into the bars' items, then the readout texts: the
  // held peak (the maximum with "Maximum value" on) formatted by the meter, with its unit when the
  // panel's second number format is chosen; per channel with per-channel readouts.
  void UpdateDisplay();
  // The same without asking the analyser again: what the panel's Update left in the meter's bars
  // (the view's repaint after YMeters::Update).
  void ShowMeterValues();
  // A readout's click: the whole panel's reset, or with kResetItemOnly the meter's own.
  void OnReadoutClick(uint8_t modifiers);

  [[nodiscard]] YLevelMeter& GetMeter() const noexcept { return meter_; }
  [[nodiscard]] YButton* GetReadout() const noexcept { return readout_; }
  // The "name" label with the meter's name (null for a meter without one).
  [[nodiscard]] YStatic* GetNameLabel() const noexcept { return name_; }
  [[nodiscard]] const YString& GetReadoutText() const noexcept { return readoutText_; }
  [[nodiscard]] int32_t GetChannelControlCount() const noexcept { return static_cast<int32_t>(channels_.size()); }
  [[nodiscard]] YButtonPanel* GetChannelControl(int32_t channel) const noexcept;
  [[nodiscard]] const YString& GetChannelReadoutText(int32_t channel) const noexcept;
  [[nodiscard]] bool IsHorizontal() const noexcept { return horizontal_; }

 private:
  struct YChannelBar {
    YButtonPanel* control = nullptr;
    YRangeBarItem level;
    YRangeBarItem peak;
    YString readoutText;
  };

  void OnReadoutClicked(const YControlClickArgs& args);
  void SetReadout(YControl* control, YString& kept, const YString& text);

  YLevelMeter& meter_;
  bool horizontal_ = false;
  bool channelReadouts_ = false;
  YButton* readout_ = nullptr;
  YStatic* name_ = nullptr;
  YString readoutText_;
  // Stable addresses: the items are handed to the bars, which keep pointers to them.
  std::vector<std::unique_ptr<YChannelBar>> channels_;
};
