// YButtonPanel: a control that paints a value-range bar over its area (the range as a faint
// background, then the range bar items it is given over it), optionally with one frameless button
// along its right or bottom edge whose click is the panel's own event.
//
//   YRangeBarItem level;
//   level.BindEnd(&meterValue);
//   auto* panel = new YButtonPanel(strip, YString("Level"), true, true, 1, 40, 0);
//   panel->AddItem(&level);                        // not owned: outlives the panel
//   panel->PanelClicked.AddCallback(owner, &YOwner::OnLevelClicked);
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"

class YButton;
class YGraphObject;
class YRangeBarItem;
class YRangeBarItem3;
class YRangeBarSource;

class YButtonPanel : public YControl {
 public:
  static constexpr int32_t kControlType = 1;
  // The style metric that scales the background's alpha (0 or less: an eighth of it).
  static constexpr int32_t kMetricBackgroundAlpha = 31;

  // Without a tab stop, control type 1, no items, range 0 to 1, the style's pitch, automatic
  // orientation. withButton adds the button "text" (caption " ", no frame, control type
  // buttonType): at the right, minimumWidth wide, when horizontal; else at the bottom,
  // minimumHeight high.
  YButtonPanel(YControl* parent, const YString& name, bool withButton, bool horizontal, int32_t buttonType,
               int32_t minimumWidth, int32_t minimumHeight);
  ~YButtonPanel() override;

  // The button, or null for a panel built without one.
  YButton* GetTextButton() const noexcept { return textButton_; }

  // Items are drawn in the order they were added; the panel never owns them.
  void AddItem(YRangeBarItem* item);
  void AddItem(YRangeBarItem3* item);
  void ClearItems() noexcept { items_.clear(); }
  int32_t GetItemCount() const noexcept { return static_cast<int32_t>(items_.size()); }

  double GetMinimum() const noexcept { return minimum_; }
  double GetMaximum() const noexcept { return maximum_; }
  // Throws YException "Invalid value range." (kErrorInvalidArgument) unless both are finite.
  void SetRange(double minimum, double maximum);
  // 0 or less: the style's segment pitch.
  int32_t GetPitch() const noexcept { return pitch_; }
  void SetPitch(int32_t pitch) noexcept { pitch_ = pitch; }
  // 0 automatic, 1 horizontal, any other value vertical.
  int32_t GetOrientation() const noexcept { return orientation_; }
  void SetOrientation(int32_t orientation) noexcept { orientation_ = orientation; }

  // ---- graph objects (the layout's meter panels) ----
  // Painted over the items in list order, each prepared, then painted, with the line size; the
  // panel never owns them. Throws YException "Invalid graph object." (kErrorInvalidArgument) for null.
  void AddGraphObject(YGraphObject* object);
  const std::vector<YGraphObject*>& GetGraphObjects() const noexcept { return graphObjects_; }
  // The thickness of a meter's closing line (0: none).
  int32_t GetLineSize() const noexcept { return lineSize_; }
  void SetLineSize(int32_t size) noexcept { lineSize_ = size; }

  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  void PaintContent(YDrawer& drawer) override;

  // Fired when the button is clicked, with the button's click record.
  YEvent<YControlClickArgs> PanelClicked;

 private:
  struct Item {
    YRangeBarSource* source;
    YRangeBarItem* two;
    YRangeBarItem3* three;
  };

  void PaintGraphObjects(YDrawer& drawer);

  YButton* textButton_ = nullptr;
  std::vector<Item> items_;
  double minimum_ = 0.0;
  double maximum_ = 1.0;
  int32_t pitch_ = 0;
  int32_t orientation_ = 0;
  std::vector<YGraphObject*> graphObjects_;
  int32_t lineSize_ = 0;
};
