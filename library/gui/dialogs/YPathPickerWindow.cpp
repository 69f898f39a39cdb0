/*
 * Builds a directory chooser window and saves and restores its state. The constructor puts the
 * tree above a bottom row with the custom panel, then sizes the window around them. Restoring
 * hinges on the tree's EnableSaveState flag: LoadState applies the stored tree data only while it
 * is set, then clears it and records that in treeStateTaken_. SaveState raises the flag again just
 * for the base's write.
 */
#include "gui/dialogs/YPathPickerWindow.h"

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Runs in the constructor's initialiser list, so an unsuitable parent throws before the base or
// any child exists.
YControl* PickerModuleRootOf(YControl* parent) {
  if (parent == nullptr || parent->GetModule() == nullptr || !parent->GetModule()->HasRootControl())
    throw YException(YString("The path picker needs a windows module."), kErrorInvalidArgument);
  return &parent->GetModule()->GetRootControl();
}

YString PickerWindowName(const YString& name) {
  YString full("Directory_");
  full.Append(name);
  return full;
}

// The key is built on the first call and then shared, so it does not depend on static
// initialisation order.
const YHashedName& RootKey() {
  static const YHashedName key(YString::FromStaticText("Root"));
  return key;
}

const YHashedName& PathKey() {
  static const YHashedName key(YString::FromStaticText("Path"));
  return key;
}

}  // namespace

YPathPickerWindow::YPathPickerWindow(YControl* parent, const YString& name, const YString& title,
                                     const YString& rootPath, bool withButtons)
    : YControl(PickerModuleRootOf(parent), PickerWindowName(name)) {
  YControl* root = PickerModuleRootOf(parent);
  InitWindow(parent == root ? nullptr : parent->GetWindow(), title, true, {}, {}, false);
  SetFlag(YControlFlag::ResizableX, true);
  SetFlag(YControlFlag::ResizableY, true);

  tree_ = new YDirectoryTree(this, YString("tree"), rootPath, false, true);
  tree_->SetMinimumClientSize({kTreeMinimumSize, kTreeMinimumSize});
  tree_->AddCommandButtons(nullptr, false);
  custom_ = new YPanel(this, YString("custom"), false);
  auto* panelRow = new YSideLayout(*this, YSideLayout::kBottom);
  panelRow->AddControlNoSpace(*custom_);
  tree_->SizeFromContent(YControl::YContentFit::FillPlace);
  custom_->SizeFromContent(YControl::YContentFit::FillPlace);
  if (withButtons) {
    YButton* ok = nullptr;
    YButton* cancel = AddOkCancelButtons(0, &ok, YCaptionRef(), YCaptionRef());
    ok->SizeFromContent(YControl::YContentFit::FillPlace);
    cancel->SizeFromContent(YControl::YContentFit::FillPlace);
  }
  SetClientControl(tree_);
  tree_->SetFocus();
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
  SizeFromContent();
}

YPathPickerWindow::~YPathPickerWindow() = default;

// With no current node the null pointer makes GetFullPath return the root, the same call SaveState
// uses for "Root".
YString YPathPickerWindow::GetChosenPath() const { return tree_->GetFullPath(tree_->GetCurrentNode()); }

bool YPathPickerWindow::SaveState(YXMLItem& item) {
  // A tree restored from this state keeps its branches the next time too.
  const bool restoreMark = treeStateTaken_ && !tree_->HasFlag(YControlFlag::EnableSaveState);
  if (restoreMark) tree_->SetFlag(YControlFlag::EnableSaveState, true);
  YControl::SaveState(item);
  // Cleared again so that a later LoadState does not restore the stored tree over the current one.
  if (restoreMark) tree_->SetFlag(YControlFlag::EnableSaveState, false);
  // Both attributes are written whatever the flag says; it is LoadState that ignores them when the
  // flag is clear.
  item.SetAttribute(RootKey(), YVariant(tree_->GetFullPath(nullptr)));
  item.SetAttribute(PathKey(), YVariant(GetChosenPath()));
  return true;
}

void YPathPickerWindow::LoadState(YXMLItem& item) {
  const bool takesTree = tree_->HasFlag(YControlFlag::EnableSaveState);
  // The stored root first: the tree's own state names its branches below that root.
  if (takesTree) {
    if (const YXMLAttribute* root = item.FindAttribute(RootKey())) {
      const YString path = root->GetValue().ToString();
      // An unchanged root is left alone, so the tree is not given the same path twice.
      if (!(path == tree_->GetFullPath(nullptr))) tree_->SetRootPath(path, false, false);
    }
  }
  YControl::LoadState(item);
  // A caller that cleared the flag still gets the base's state, but keeps its own root and
  // selection.
  if (!takesTree) return;
  // Selected last, because the directory has to be looked up under the restored root.
  if (const YXMLAttribute* path = item.FindAttribute(PathKey())) tree_->SelectPath(path->GetValue().ToString(), false);
  tree_->SetFlag(YControlFlag::EnableSaveState, false);
  treeStateTaken_ = true;
}
