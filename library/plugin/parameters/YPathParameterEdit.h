// YPathParameterEdit: the plain edit (kind 0) a YPathParameter shows in the editor: it shows the
// parameter's path, follows it at every appearance update and hands a typed path back.
//
//   auto* edit = new YPathParameterEdit(panel, YString("Expression"), utility.expression);
//   edit->UpdateAppearance();   // shows the current path; an unchanged one keeps cursor and selection
//   edit->ApplyText();          // what was typed becomes the path
//
// The parameter must outlive the edit. GUI thread only (the parameter's path is read under its lock).
#pragma once

#include "gui/controls/text/YEdit.h"

class YPathParameter;

class YPathParameterEdit : public YEdit {
 public:
  YPathParameterEdit(YControl* parent, const YString& name, YPathParameter& parameter);

  YPathParameter& GetParameter() const noexcept { return parameter_; }
  // The parameter's path text when it differs from the shown one (the cursor clamped, a selection
  // dropped), nothing otherwise; then the edit's own update.
  void UpdateAppearance() override;
  // The shown text as the parameter's path, when it differs; true when the path changed.
  bool ApplyText();

 private:
  YPathParameter& parameter_;
};
