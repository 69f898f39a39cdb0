// The directory tree's command buttons: create, rename and delete below the tree, and for a tree over
// the whole machine the strip of shortcuts to well-known folders and the drives menu.
#include <cerrno>
#include <memory>

#include "core/files/YFile.h"
#include "core/files/YPathGuard.h"
#include "core/settings/YXMLEntityTable.h"
#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "core/text/YFormat.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/layout/YSideLayout.h"
#include "platform/YPlatformError.h"

namespace {

// The same value as kEntryButtonTextAlignment in the edit dialog: a single line of text, centred
// vertically.
constexpr uint8_t kButtonCaptionAlignment = 24;
// Not an id for GetSpecialFolder: AddCommandButtons tests for folder > 21 and stores an empty path
// instead, so this value must stay above 21.
constexpr int32_t kWholeMachineFolder = 22;

struct YShortcutRow {
  const char* text;
  int32_t folder;
};
// A row is known by its position: the button for row i carries i, and OnShortcut uses it as the
// index into shortcutPaths_. Rows can be reordered freely, but their number has to agree with
// kShortcutCount, or the missing ones would have a null text.
constexpr YShortcutRow kShortcuts[YDirectoryTree::kShortcutCount] = {
    {"Root", kWholeMachineFolder}, {"Home", YFile::kFolderHome}, {"Desktop", YFile::kFolderDesktop},
    {"Documents", YFile::kFolderDocuments}, {"Downloads", YFile::kFolderDownloads}};

// Makes a control name out of a caption by dropping each character up to and including the space,
// so control characters go too: "My Files" would give "MyFiles".
YString WithoutWhitespace(const YString& text) {
  YString result;
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.At(i) > u' ') result.Append(text.Substring(i, 1));
  return result;
}

// The tree goes in twice, as the parent of the button and as the object that click is called on.
YButton* NewCommandButton(YDirectoryTree& tree, const YString& name, const YCaptionRef& caption, bool plain,
                          void (YDirectoryTree::*click)(const YControlClickArgs&)) {
  auto* button = new YButton(&tree, name, caption, &tree, click);
  button->SetControlType(plain ? YButton::kFlatControlType : YButton::kControlType);
  button->SetFlag(YControlFlag::TabStop, false);
  // Built in code, so no description sizes it: it takes its caption's size at every layout.
  button->SizeFromContent();
  return button;
}

YString Trimmed(YString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

// A folder whose deletion would take the machine's top level, a well-known folder or the home with
// it: refused as the system refuses '/'.
bool IsProtectedFolder(const YString& path) {
  if (path.IsEmpty() || path == YString("/")) return true;
  YStringArray drives;
  YFile::GetDrives(drives);
  for (int32_t i = 0; i < drives.Count(); ++i)
    if (path == drives[i]) return true;
  for (int32_t folder : {int32_t{YFile::kFolderHome}, int32_t{YFile::kFolderDesktop}, int32_t{YFile::kFolderDocuments},
                         int32_t{YFile::kFolderDownloads}}) {
    // With the home at "/home/user", the path "/home" is refused: its 5 characters start the
    // longer path and character 5 is '/'. The path "/ho" passes this test, since character 3 is
    // 'm'.
    const YString special = YFile::GetSpecialFolder(folder);
    if (special.IsEmpty()) continue;
    if (path == special) return true;
    // An ancestor of a special folder (of the home above all) holds it.
    if (special.Length() > path.Length() && special.Substring(0, path.Length()) == path &&
        special.At(path.Length()) == u'/')
      return true;
  }
  return false;
}

// A name typed for a new directory: safe parts joined by '/' (or nothing: the parent itself).
bool IsSafeNewPath(const YString& name) { return name.IsEmpty() || IsSafeRelativePath(name); }

// Returns the exception instead of throwing it: OnCreateDirectory needs just its message, while
// OnRenameDirectory throws it.
YException InvalidPath(const YString& name) {
  return YException(YFormat("Invalid path \"{0}\".").AddString(name).GetResult(), kErrorOpenFailed);
}

}  // namespace

// ---- the buttons ----

void YDirectoryTree::AddCommandButtons(YLayout* layout, bool plain) {
  if (layout == nullptr) layout = new YSideLayout(*this, YSideLayout::kBottom);
  struct Command {
    const char* name;
    const char* caption;
    void (YDirectoryTree::*click)(const YControlClickArgs&);
  };
  static constexpr Command kCommands[] = {{"create", "Create", &YDirectoryTree::OnCreateDirectory},
                                          {"rename", "Rename", &YDirectoryTree::OnRenameDirectory},
                                          {"delete", "Delete", &YDirectoryTree::OnDeleteDirectory}};
  for (const Command& command : kCommands) {
    YButton* button = NewCommandButton(*this, YString(command.name),
                                       YCaptionRef(YString(command.caption), kButtonCaptionAlignment), plain, command.click);
    layout->AddControlNoSpace(*button);
  }
  // An empty path for no node marks a tree over the whole machine. A tree rooted in some directory
  // stops here with its three buttons.
  if (!GetFullPath(nullptr).IsEmpty()) return;

  shortcutPaths_.Clear();
  auto* strip = new YSideLayout(*this, YSideLayout::kLeft);
  for (int32_t i = 0; i < kShortcutCount; ++i) {
    // Each row adds a path, even an empty one, so that the indexes match the buttons: "Root" has
    // 22 > 21 and puts an empty path at 0, "Home" lands at 1.
    shortcutPaths_.Add(kShortcuts[i].folder > 21 ? YString() : YFile::GetSpecialFolder(kShortcuts[i].folder));
    const YString text(kShortcuts[i].text);
    YButton* button = NewCommandButton(*this, WithoutWhitespace(text), YCaptionRef(text, kButtonCaptionAlignment), plain,
                                       &YDirectoryTree::OnShortcut);
    // OnShortcut reads this number back from slot 0. Owned hands the new object over to the
    // button, so nothing here deletes it.
    button->SetTaggedValueFrom(0, 0, new YTaggedNumber(i), YObjectKind::Owned);
    strip->AddControlNoSpace(*button);
  }
  YButton* drives = NewCommandButton(*this, YString("Drives"), MakeIconCaption(YString("Drives"), kDriveIcon, kPictureAbove),
                                     plain, &YDirectoryTree::OnDrivesMenu);
  drives->SetBackgroundColor(YColor(0xFF007F1B));
  strip->AddControlNoSpace(*drives);
  YButton* favourites = NewCommandButton(*this, YString("Favourites"),
                                         MakeIconCaption(YString("Favourites"), kFavouritesIcon, kPictureAbove), plain,
                                         &YDirectoryTree::OnFavouritesMenu);
  favourites->SetBackgroundColor(YColor(0xFF7F0000));
  strip->AddControlNoSpace(*favourites);
}

// ---- create, rename, delete ----

void YDirectoryTree::OnCreateDirectory(const YControlClickArgs&) {
  YString name;
  if (!ShowEditDialog(*this, YString("Enter new directory name"), name, true)) return;
  name = Trimmed(name);
  if (!IsSafeNewPath(name)) {
    ShowErrorMessage(*this, YCaptionRef(InvalidPath(name).GetMessage(), kButtonCaptionAlignment));
    return;
  }
  // Without a selection the new directory goes under the root node.
  YDirectoryNode* parent = current_ != nullptr ? current_ : root_;
  if (parent == nullptr) return;
  // An empty name stands for the parent itself, so the steps below then just list the parent again
  // and select it.
  const YString path = name.IsEmpty() ? parent->GetFullPath() : YFile::CombinePath(parent->GetFullPath(), name);
  try {
    YFile::CreatePath(path);
  } catch (const YException& e) {
    ShowErrorMessage(*this, YCaptionRef(e.GetMessage(), kButtonCaptionAlignment));
  }
  // Listed and probed again, so the new directory shows.
  rows_.clear();
  // Both pointers must leave the parent's subtree before Discard drops the nodes they may point
  // to.
  if (IsAncestor(parent, current_)) current_ = parent;
  if (IsAncestor(parent, pending_)) pending_ = nullptr;
  YTreeNodeTraits<YDirectoryNode>::Discard(*parent);
  parent->flags |= YDirectoryNode::kOpen;
  Actualise();
  SelectPath(path, true);
  Actualise();
  InvalidateSelf();
}

void YDirectoryTree::OnRenameDirectory(const YControlClickArgs&) {
  YDirectoryNode* node = current_;
  if (node == nullptr) return;
  YString name = node->path;
  if (!ShowEditDialog(*this, YFormat("Rename directory \"{0}\" to").AddString(node->path).GetResult(), name, true))
    return;
  name = Trimmed(name);
  try {
    // Stricter than creating: the new name must be a single path part, not several joined by '/'.
    // Thrown inside the try, a bad name is shown the same way as a failed Rename.
    if (!IsSafePathPart(name)) throw InvalidPath(name);
    const YString oldPath = node->GetFullPath();
    const YString newPath = YFile::CombinePath(YFile::GetParentPath(oldPath), name);
    // The node takes its new name after Rename has returned, so a failure that throws leaves the
    // node as it was.
    YFile::Rename(oldPath, newPath);
    node->path = name;
    node->displayName = name;
  } catch (const YException& e) {
    ShowErrorMessage(*this, YCaptionRef(e.GetMessage(), kButtonCaptionAlignment));
  }
  Actualise();
  InvalidateSelf();
  PostChange();
}

void YDirectoryTree::OnDeleteDirectory(const YControlClickArgs&) {
  YDirectoryNode* node = current_;
  if (node == nullptr) return;
  // The name is put into markup, so it is escaped: a directory called "a<b" would otherwise be
  // read as the start of a tag.
  const YString body = YFormat(
                           "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all "
                           "subdirectories?")
                           .AddString(EscapeXMLText(node->path))
                           .GetResult();
  YCaptionRef question(YString(), 8);
  question.Edit().SetMarkup(body);
  if (!AskQuestion(*this, question, false)) return;
  try {
    const YString path = node->GetFullPath();
    if (IsProtectedFolder(path)) {
      // Sets the error code before SystemFailure is built, so that the refusal is reported as a
      // system error, like one from the deletion itself.
      yplatform::SetLastErrorCode(EPERM);
      throw SystemFailure(YFormat("Could not remove directory \"{0}\".").AddString(path));
    }
    YFile::DeleteRecursive(path);
    // Reached once DeleteRecursive has returned. If it throws, the handler returns early, the node
    // stays in the tree and no change is posted.
    RemoveNode(node, false);
  } catch (const YException& e) {
    ShowErrorMessage(*this, YCaptionRef(e.GetMessage(), kButtonCaptionAlignment));
    return;
  }
  Actualise();
  InvalidateSelf();
  PostChange();
}

// ---- shortcuts and drives ----

void YDirectoryTree::OnShortcut(const YControlClickArgs& args) {
  if (args.control == nullptr) return;
  const auto* number = dynamic_cast<const YTaggedNumber*>(args.control->GetTaggedValue(0));
  // The cast gives null for a missing tag or one of another type. The range test has to come
  // before the value is narrowed to an index.
  if (number == nullptr || number->GetValue() < 0 || number->GetValue() >= shortcutPaths_.Count()) return;
  SetRootPath(shortcutPaths_[static_cast<int32_t>(number->GetValue())], true, true);
}

void YDirectoryTree::OnDrivesMenu(const YControlClickArgs&) {
  // The favourites menu fills the same list, so a chosen value has a meaning just for the menu
  // opened last.
  menuPaths_.Clear();
  YFile::GetDrives(menuPaths_);
  if (menuPaths_.Count() == 0) return;
  auto menu = std::make_unique<YPopupMenu>(*this, YString("DrivesMenu"));
  for (int32_t i = 0; i < menuPaths_.Count(); ++i) {
    auto item = std::make_unique<YMenuItem>();
    item->InitFromText(menuPaths_[i], kDriveIcon, i, false);
    // The pointer is released after AppendItem has returned, so an exception thrown on the way
    // still frees the item.
    menu->AppendItem(item.get());
    item.release();
  }
  menu->Closed.AddCallback(this, &YDirectoryTree::OnDrivesMenuClosed);
  // The reference is taken before the move, because menu is null afterwards while the object
  // itself stays where it is.
  YPopupMenu& shown = *menu;
  SetPopupMenu(std::move(menu));
  shown.Open();
}

void YDirectoryTree::OnDrivesMenuClosed(const YControlArgs&) {
  if (popupMenu_ != nullptr) OnDriveChosen(popupMenu_->GetChosenValue());
}

void YDirectoryTree::OnDriveChosen(int64_t value) {
  // With three drives the values 0 to 2 pass. Others, negative ones included, leave the root
  // unchanged.
  if (value < 0 || value >= menuPaths_.Count()) return;
  SetRootPath(menuPaths_[static_cast<int32_t>(value)], true, true);
}
