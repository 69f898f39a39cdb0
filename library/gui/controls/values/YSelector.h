// YSelector: a set of cells side by side (or a grid of them) of which the user picks one. Bound to
// an enumerated setting it shows one cell per name, and picking a cell sets the setting. Here the
// model: the items, the selection and the grid's columns.
//
//   YSelector* sync = new YSelector(panel, YString("Sync"), &noteValue, false, true);
//   sync->SetVerticalMode(true);          // a grid ...
//   sync->SetColumns(3);                  // ... of three cells per row
//   sync->SetSelected(16, true);          // noteValue's index 16; Changed posted
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/base/YControl.h"

class YEnumSetting;

class YSelector : public YControl {
 public:
  static constexpr int32_t kControlType = 20;  // "selector"
  // Option bits.
  static constexpr uint8_t kVerticalMode = 0x01;
  static constexpr uint8_t kNoClamping = 0x02;

  // setting (may be null) is deleted with the selector when owned; with load its names become the
  // items and its index the selection.
  YSelector(YControl* parent, const YString& name, YEnumSetting* setting, bool owned, bool load);
  ~YSelector() override;

  YEnumSetting* GetSetting() const noexcept { return setting_; }
  // One item per name of the setting; the selection follows the setting's index (0 without items).
  void LoadItems();
  void AddItem(const YString& caption) { items_.push_back(caption); }
  const std::vector<YString>& GetItems() const noexcept { return items_; }
  int32_t GetSelected() const noexcept { return selected_; }
  // Nothing when index is the selection. Otherwise the index (clamped to the items unless
  // kNoClamping) is selected, written to the setting and the selector repainted; with notify
  // Changed is posted.
  void SetSelected(int32_t index, bool notify);
  // count cells per row, for the grid of vertical mode; below 1 counts as 1. The mode stays as it
  // is: a selector in one row keeps its row, and keeps the count for when the mode is switched on.
  void SetColumns(int32_t count);
  // On: the cells form a grid of GetColumns() per row; off: they sit side by side in one row.
  void SetVerticalMode(bool on);
  bool IsVerticalMode() const noexcept { return (options_ & kVerticalMode) != 0; }
  int32_t GetColumns() const noexcept { return columns_; }
  uint8_t GetOptions() const noexcept { return options_; }

 private:
  YEnumSetting* setting_;
  bool owned_;
  std::vector<YString> items_;
  int32_t selected_ = 0;
  int32_t columns_ = 1;
  uint8_t options_ = 0;
};
