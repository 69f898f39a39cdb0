#include "gui/dialogs/YPathEdit.h"

#include "core/files/YFile.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"

YPathEdit::YPathEdit(YControl* parent, const YString& name, const YString& basePath, const YFileFilterList* filters)
    : YPathFieldPanel(parent, name, basePath), filters_(filters) {}

YString YPathEdit::GetAbsolutePath() const {
  const YString text = GetField().GetText();
  const bool absolute = !text.IsEmpty() && text.At(0) == u'/';
  const YString& base = GetBasePath();
  return YFile::GetAbsolutePath(absolute || base.IsEmpty() ? text : YFile::CombinePath(base, text));
}

void YPathEdit::OnSelect(const YControlClickArgs&) {
  YFileSelectionWindow window(this, GetName(), false, YString("Select file"), filters_, GetBasePath(), 0);
  // The field's file, not the stored state, is where the window opens.
  window.GetSelector().SetFlag(YControlFlag::EnableSaveState, false);
  if (!GetField().GetText().IsEmpty()) window.GetSelector().GoToAbsolutePath(GetAbsolutePath());
  if (window.ShowModal() != 1) return;
  const YString chosen = window.GetFilePath();
  if (chosen.IsEmpty()) return;
  TakeChosenPath(chosen);
}
