#include "gui/dialogs/YPathControl.h"

#include "core/files/YFile.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YPathPickerWindow.h"

YPathControl::YPathControl(YControl* parent, const YString& name, const YString& rootPath)
    : YPathFieldPanel(parent, name, rootPath) {}

void YPathControl::OnSelect(const YControlClickArgs&) {
  const YString& root = GetRootPath();
  YPathPickerWindow picker(this, GetName(), YString("Select path"), root, true);
  YDirectoryTree& tree = picker.GetTree();
  // The field's directory, not the stored one, is where the picker opens.
  tree.SetFlag(YControlFlag::EnableSaveState, false);
  const YString text = GetField().GetText();
  if (!text.IsEmpty()) {
    const bool relative = text.At(0) != u'/' && !root.IsEmpty();
    tree.SelectPath(relative ? YFile::GetAbsolutePath(YFile::CombinePath(root, text)) : text, false);
  }
  tree.SetFlag(YControlFlag::EnableSaveState, false);
  if (picker.ShowModal() != 1) return;
  TakeChosenPath(picker.GetChosenPath());
}

void YPathControl::LoadState(YXMLItem& item) {
  YPathFieldPanel::LoadState(item);
  Restored.ExecuteImmediately({nullptr, this, 0});
}
