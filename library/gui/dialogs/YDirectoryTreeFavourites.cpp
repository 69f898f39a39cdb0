// The directory tree's favourites: one file per user, read afresh for every menu and rewritten whole
// on every change, so that every tree and plug-in instance sees the others' changes.
#include <memory>

#include "core/files/YFile.h"
#include "core/files/YFileReplace.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/text/YFormat.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YMessageBox.h"

namespace {

constexpr uint8_t kMessageAlignment = 8;
constexpr int32_t kAddIcon = 12;
constexpr int32_t kRemoveIcon = 13;

const YString& RootName() {
  static const YString name("FavouritePaths");
  return name;
}
const YString& PathName() {
  static const YString name("Path");
  return name;
}

// The favourites file into tree. Only a missing file counts as no favourites: one that does not load
// throws, so that a rewrite never loses the entries it holds.
void LoadFavourites(YXMLItem& tree) {
  const YString path = YDirectoryTree::GetFavouritesPath();
  if (!YFile::Exists(path)) return;
  const YLoadResult loaded = tree.LoadFromFile(path);
  if (!loaded.IsComplete())
    throw YException(YFormat("The favourites file \"{0}\" is damaged.").AddString(path).GetResult(), kErrorInvalidData);
  if (tree.GetName().IsEmpty()) tree.SetName(RootName());
}

void SaveFavourites(const YXMLItem& tree) {
  YMemoryStream data;
  tree.SaveAsText(data, false, false);
  WriteFileReplacing(YDirectoryTree::GetFavouritesPath(), data);
}

// The first "Path" child holding path exactly (Linux names differ by case), or null.
YXMLItem* FindFavourite(const YXMLItem& tree, const YString& path) {
  for (YXMLItem* item = tree.GetFirstSubitem(); item != nullptr; item = item->GetNext())
    if (item->GetName() == PathName() && item->GetValue().ToString() == path) return item;
  return nullptr;
}

void Inform(YControl& owner, const char* format, const YString& path) {
  ShowInformationMessage(owner, YCaptionRef(YFormat(format).AddString(path).GetResult(), kMessageAlignment));
}

void ShowFailure(YControl& owner, const YException& e) {
  ShowErrorMessage(owner, YCaptionRef(e.GetMessage(), kMessageAlignment));
}

// Takes path out of the file; false when it is not there. Failures are shown.
bool RemoveFavourite(YControl& owner, const YString& path) {
  YXMLItem tree(RootName());
  try {
    LoadFavourites(tree);
  } catch (const YException& e) {
    ShowFailure(owner, e);
    return true;
  }
  try {
    YXMLItem* item = FindFavourite(tree, path);
    if (item == nullptr) return false;
    item->Remove();
    SaveFavourites(tree);
  } catch (const YException& e) {
    ShowFailure(owner, e);
  }
  return true;
}

}  // namespace

YString YDirectoryTree::GetFavouritesPath() {
  return YModule::GetDataPath_File_User(YString("FavouritePaths.xml"), false);
}

YString YDirectoryTree::GetSelectedPath() const { return GetFullPath(current_); }

void YDirectoryTree::OnFavouritesMenu(const YControlClickArgs&) {
  YXMLItem tree(RootName());
  try {
    LoadFavourites(tree);
  } catch (const YException&) {
    // A damaged file shows as no favourites here; adding or removing reports it.
    tree.RemoveAllSubitems();
  }
  auto menu = std::make_unique<YPopupMenu>(*this, YString("FavouritesMenu"));
  menuPaths_.Clear();
  for (YXMLItem* item = tree.GetFirstSubitem(); item != nullptr; item = item->GetNext())
    if (item->GetName() == PathName()) menuPaths_.Add(item->GetValue().ToString());
  menuPaths_.Sort();
  auto append = [&menu](const YString& text, int32_t icon, int64_t value) {
    auto row = std::make_unique<YMenuItem>();
    row->InitFromText(text, icon, value, false);
    menu->AppendItem(row.get());
    row.release();
  };
  for (int32_t i = 0; i < menuPaths_.Count(); ++i) append(menuPaths_[i], kFavouriteIcon, i);
  if (menuPaths_.Count() > 0) menu->AddSeparator();
  append(YString("Add selected directory to favourites"), kAddIcon, kAddFavourite);
  append(YString("Remove selected directory from favourites"), kRemoveIcon, kRemoveFavourite);
  menu->Closed.AddCallback(this, &YDirectoryTree::OnFavouritesMenuClosed);
  YPopupMenu& shown = *menu;
  SetPopupMenu(std::move(menu));
  shown.Open();
}

void YDirectoryTree::OnFavouritesMenuClosed(const YControlArgs&) {
  if (popupMenu_ != nullptr) OnFavouriteChosen(popupMenu_->GetChosenValue());
}

void YDirectoryTree::OnFavouriteChosen(int64_t value) {
  if (value < 0) return;
  const YString selected = GetSelectedPath();
  if (value == kAddFavourite) {
    for (int32_t i = 0; i < menuPaths_.Count(); ++i) {
      if (menuPaths_[i] == selected) {
        Inform(*this, "Directory '{0}' already is in the Favourites.", selected);
        return;
      }
    }
    try {
      YXMLItem tree(RootName());
      LoadFavourites(tree);
      tree.AppendSubitem(PathName()).SetValue(YVariant(selected));
      SaveFavourites(tree);
    } catch (const YException& e) {
      ShowFailure(*this, e);
    }
    return;
  }
  if (value == kRemoveFavourite) {
    if (!RemoveFavourite(*this, selected)) Inform(*this, "Directory '{0}' is not present in the Favourites.", selected);
    return;
  }
  if (value >= menuPaths_.Count()) return;
  const YString path = menuPaths_[static_cast<int32_t>(value)];
  if (YFile::IsDirectory(path)) {
    SetRootPath(YString(), true, true);
    SelectPath(path, true);
    return;
  }
  const YString question =
      YFormat("Directory '{0}' doesn't exist. Do you want to remove it from the favourites?").AddString(path).GetResult();
  if (AskQuestion(*this, YCaptionRef(question, kMessageAlignment), true)) RemoveFavourite(*this, path);
}
