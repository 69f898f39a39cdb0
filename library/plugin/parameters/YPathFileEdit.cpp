/*
 * Shows a path parameter's text in a path edit, at construction and again before each appearance
 * update, shortened against the edit's base path when there is one.
 */
#include "plugin/parameters/YPathFileEdit.h"

#include "core/files/YFile.h"
#include "gui/controls/text/YEdit.h"
#include "plugin/parameters/YPathParameter.h"

YPathFileEdit::YPathFileEdit(YControl* parent, const YString& name, YPathParameter& parameter)
    : YPathEdit(parent, name, YString(), parameter.GetFileFilters()), parameter_(parameter) {
  ShowPath();
}

void YPathFileEdit::ShowPath() {
  const YString path = parameter_.GetPathText();
  const YString& base = GetBasePath();
  const YString shown = base.IsEmpty() ? path : YFile::GetRelativePath(path, base);
  if (!shown.Equals(GetField().GetText())) GetField().SetText(shown);
}

void YPathFileEdit::UpdateAppearance() {
  // Sets the text first, so the base update finds the current path.
  ShowPath();
  YPathEdit::UpdateAppearance();
}
