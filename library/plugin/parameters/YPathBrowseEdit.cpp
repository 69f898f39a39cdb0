/*
 * Fills the edit field from the parameter's path, made relative when the control has a base
 * folder.
 */
#include "plugin/parameters/YPathBrowseEdit.h"

#include "core/files/YFile.h"
#include "gui/controls/text/YEdit.h"
#include "plugin/parameters/YPathParameter.h"

YPathBrowseEdit::YPathBrowseEdit(YControl* parent, const YString& name, YPathParameter& parameter)
    : YPathControl(parent, name, YString()), parameter_(parameter) {
  ShowPath();
}

void YPathBrowseEdit::ShowPath() {
  const YString path = parameter_.GetPathText();
  const YString& base = GetRootPath();
  const YString shown = base.IsEmpty() ? path : YFile::GetRelativePath(path, base);
  // An equal text is not set again, so a refresh without a change leaves the field alone.
  if (!shown.Equals(GetField().GetText())) GetField().SetText(shown);
}
