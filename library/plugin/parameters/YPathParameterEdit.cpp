#include "plugin/parameters/YPathParameterEdit.h"

#include "plugin/parameters/YPathParameter.h"

YPathParameterEdit::YPathParameterEdit(YControl* parent, const YString& name, YPathParameter& parameter)
    : YEdit(parent, name, parameter.GetPathText(), false), parameter_(parameter) {}

void YPathParameterEdit::UpdateAppearance() {
  // Appearance updates come often (every layout, style change); one that finds the path as shown
  // must not disturb the user's cursor or selection.
  const YString path = parameter_.GetPathText();
  if (!path.Equals(GetText())) SetText(path);
  YEdit::UpdateAppearance();
}

bool YPathParameterEdit::ApplyText() {
  const YString text = GetText();
  if (text.Equals(parameter_.GetPathText())) return false;
  parameter_.SetPathText(text);
  return true;
}
