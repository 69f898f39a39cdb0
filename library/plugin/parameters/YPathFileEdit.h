// YPathFileEdit: the path edit in file mode (presentation kind 1) that a YPathParameter makes for
// the editor: the dialogs' path edit with its "select" button, showing the parameter's path
// relative to the edit's base path (empty at construction, so the path as it is) and following it
// at every appearance update.
//
//   auto* edit = new YPathFileEdit(panel, YString("ir"), response);
//   edit->Changed.AddCallback(&response, &YPathParameter::OnBrowseEditChanged);
//
// The parameter (and its filters) must outlive the control. GUI thread only.
#pragma once

#include "gui/dialogs/YPathEdit.h"

class YPathParameter;

class YPathFileEdit : public YPathEdit {
 public:
  YPathFileEdit(YControl* parent, const YString& name, YPathParameter& parameter);

  YPathParameter& GetParameter() const noexcept { return parameter_; }
  // The field shows the parameter's path relative to the base path; set only when it differs, so
  // that an unchanged path keeps the cursor and the selection.
  void ShowPath();

  // ---- YControl ----
  // ShowPath, then the control's own update.
  void UpdateAppearance() override;

 private:
  YPathParameter& parameter_;
};
