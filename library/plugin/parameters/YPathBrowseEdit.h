// YPathBrowseEdit: the path edit with a browse button (presentation kind 1) that a YPathParameter
// makes for the editor: the path control of the dialogs, showing the parameter's path relative to
// the control's base folder (empty at construction, so the path as it is).
//
//   auto* browse = new YPathBrowseEdit(panel, YString("ir"), response);
//   browse->Changed.AddCallback(&response, &YPathParameter::OnBrowseEditChanged);
//
// The parameter must outlive the control. GUI thread only.
#pragma once

#include "gui/dialogs/YPathControl.h"

class YPathParameter;

class YPathBrowseEdit : public YPathControl {
 public:
  YPathBrowseEdit(YControl* parent, const YString& name, YPathParameter& parameter);

  YPathParameter& GetParameter() const noexcept { return parameter_; }
  // The field shows the parameter's path relative to the base folder.
  void ShowPath();

 private:
  YPathParameter& parameter_;
};
