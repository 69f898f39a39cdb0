// YPathFileSelector: the file selector (presentation kind 2) that a YPathParameter makes for the
// editor: the dialogs' file selector rooted at the parameter's base folder with its filters, its
// tree and list asking for the parameter's ListRows, a "Custom path" check box bound to the
// parameter's custom-path mark and a "Favourites" button opening the tree's favourite folders, both
// in a row along the bottom that takes its room before the selector's other layouts.
//
//   auto* selector = new YPathFileSelector(panel, YString("ir"), response);
//   selector->Changed.AddCallback(&response, &YPathParameter::OnFileSelected);
//
// The parameter (and its filters) must outlive the control. GUI thread only.
#pragma once

#include <cstdint>

#include "gui/dialogs/YFileSelector.h"

class YButton;
class YCheckBox;
class YPathParameter;

class YPathFileSelector : public YFileSelector {
 public:
  // Decorated tree, icons unless the filter has one pattern.
  static constexpr uint16_t kSelectorOptions = 56;
  static constexpr int32_t kDefaultWidth = 400;
  static constexpr int32_t kFavouritesIcon = 109;

  YPathFileSelector(YControl* parent, const YString& name, YPathParameter& parameter);

  YPathParameter& GetParameter() const noexcept { return parameter_; }
  YCheckBox& GetCustomPathBox() const noexcept { return *customBox_; }
  YButton& GetFavouritesButton() const noexcept { return *favourites_; }

 private:
  // The box changed: the mark follows it, the selector repaints and its Changed runs at once.
  void OnCustomPathChanged(const YControlArgs& args);

  YPathParameter& parameter_;
  int8_t customPath_ = 0;  // what the box shows and sets
  YCheckBox* customBox_ = nullptr;
  YButton* favourites_ = nullptr;
};
