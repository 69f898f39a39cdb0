/*
 * Lets the user choose a parameter's path from a directory tree, a favourites menu or a dropped
 * file. The parameter holds the path and its custom flag; UpdateAppearance copies them into the
 * tree and the check box. Favourites and drops go through SetParameterPath, which updates the
 * parameter, leaves a mark for TakePathSetMark and posts a change event. Favourites live in a user
 * XML file that is read afresh each time the menu opens and is written only when one is added or
 * deleted.
 */
#include "plugin/parameters/YPathDirectoryPanel.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"
#include "plugin/parameters/YPathParameter.h"

namespace {

constexpr uint8_t kCheckBoxAlignment = 24;  // single line, vertically centred
constexpr uint8_t kMessageAlignment = 8;
constexpr int32_t kIconLeft = 1;

const char* const kFavouritesHelp =
    "<name>Favourites</name> button lets you manage your personal favourites. Since you may have several file "
    "libraries installed on your system, it may be clumsy to search for them every time. Instead you can simply "
    "store them in favourites and then quickly go to the particular location without exploring the whole system.";

const YString& FavouritesRoot() {
  static const YString name("FavoriteDirectories");
  return name;
}
const YString& DirName() {
  static const YString name("Dir");
  return name;
}
const YString& PathKey() {
  static const YString name("Path");
  return name;
}
const YString& GlobalKey() {
  static const YString name("Global");
  return name;
}

// Whole texts, without case and accents: units past either end read as 0, so a longer text differs.
bool SamePathText(const YString& a, const YString& b) {
  return a.CompareRangeNoCase(0, b, 0, std::max(a.Length(), b.Length())) == 0;
}

// The global flag records whether the path is a custom one, so that choosing the favourite later
// restores the same mode.
void AppendFavourite(YXMLItem& tree, const YString& path, bool global) {
  YXMLItem& dir = tree.AppendSubitem(DirName());
  dir.SetAttribute(YHashedName(PathKey()), YVariant(path));
  dir.SetAttribute(YHashedName(GlobalKey()), YVariant(static_cast<int8_t>(global ? 1 : 0)));
}

}  // namespace

YPathDirectoryPanel::YPathDirectoryPanel(YControl* parent, const YString& name, YPathParameter& parameter)
    : YFileSelector(parent, name, parameter.GetBaseFolder(), parameter.GetFileFilters(), kSelectorOptions),
      parameter_(parameter),
      customPath_(parameter.IsCustomPath() ? 1 : 0) {
  SetDefaultSize({kDefaultWidth, GetDefaultSize().height});
  SetMinVisibleRows(parameter.GetListRows());

  auto* row = new YSideLayout(*this, YSideLayout::kBottom);
  // The box is bound to customPath_, so the member and the box share one state: the callback reads
  // the member, and code that writes it changes what the box shows.
  customBox_ = new YCheckBox(this, YString("CustomPath"), YCaptionRef(YString("Custom path"), kCheckBoxAlignment),
                             YCheckBox::StateLink::Bind(customPath_));
  customBox_->Changed.AddCallback(this, &YPathDirectoryPanel::OnCustomPathChanged);
  // Built in code, the row's parts measure themselves only when asked, as the selector's own do:
  // without it neither gets the room its caption needs.
  customBox_->SizeFromContent(YContentFit::FillPlace);
  row->AddControlNoSpace(*customBox_);
  favourites_ = new YButton(this, YString("Favourites"), MakeIconCaption(YString("Favourites"), kFavouritesIcon, kIconLeft),
                            this, &YPathDirectoryPanel::ShowFavouritesMenu);
  favourites_->SetHelp(YString(kFavouritesHelp));
  favourites_->SizeFromContent(YContentFit::FillPlace);
  row->AddControlNoSpace(*favourites_);
  MoveLayoutToFront(*row);
}

void YPathDirectoryPanel::OnCustomPathChanged(const YControlArgs& args) {
  (void)args;
  parameter_.SetCustomPath(customPath_ != 0);
  Invalidate();
  ExecuteOnChange(*this);
}

// Reading clears the mark, so a path set through SetParameterPath is reported once, and several
// sets before a read count as one.
bool YPathDirectoryPanel::TakePathSetMark() noexcept {
  const bool set = pathSet_;
  pathSet_ = false;
  return set;
}

void YPathDirectoryPanel::SetParameterPath(const YString& path, bool custom) {
  // The mode is set before the text, so the path arrives when the parameter is already in the mode
  // it belongs to.
  parameter_.SetCustomPath(custom);
  parameter_.SetPathText(path);
  customPath_ = custom ? 1 : 0;
  // Set before the event is posted, so a handler of that event already finds the mark.
  pathSet_ = true;
  PostControlChangeEvent(*this);
  Invalidate();
}

// ---- favourites ----

YString YPathDirectoryPanel::GetFavouritesPath(YControl& control) {
  // The same file name is used with or without a module; a module, when the control has one, is
  // passed on to the lookup of the user data path.
  const YString name("FavoriteDirectories.xml");
  const YWindowsModule* module = control.GetModule();
  return module != nullptr ? YModule::GetDataPath_File_User(*module, name, false)
                           : YModule::GetDataPath_File_User(name, false);
}

void YPathDirectoryPanel::ListFavourites(const YXMLItem& tree, const YString& current, YFavouriteDirectories& out) {
  // The result is emptied first, so the caller may reuse it. paths and global grow together, and
  // one index serves both.
  out.paths.Clear();
  out.global.clear();
  out.match = -1;
  for (const YXMLItem* item = tree.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (item->GetName() != DirName()) continue;
    const YXMLAttribute* path = item->FindAttribute(YHashedName(PathKey()));
    const YXMLAttribute* global = item->FindAttribute(YHashedName(GlobalKey()));
    // A favourite without a "Path" attribute carries its path as element text.
    const YString text = path != nullptr ? path->GetValue().ToString() : item->GetValue().ToString();
    // When several favourites match the current path, the last one wins. A match of -1 means that
    // none did.
    if (SamePathText(text, current)) out.match = out.paths.Count();
    out.paths.Add(text);
    // A missing "Global" attribute reads as not global.
    out.global.push_back(global != nullptr && global->GetValue().ToInt32() != 0 ? 1 : 0);
  }
}

void YPathDirectoryPanel::FillFavouritesMenu(YPopupMenu& menu, const YFavouriteDirectories& favourites) {
  // Plain-text rows: a path is shown as it is, whatever characters it holds.
  auto append = [&menu](const YString& text, int64_t value) {
    auto row = std::make_unique<YTextMenuItem>(text, value);
    // The pointer is given up only after AppendItem has returned, so the row is still freed if
    // appending throws.
    menu.AppendItem(row.get());
    row.release();
  };
  for (int32_t i = 0; i < favourites.paths.Count(); ++i) {
    const YString& path = favourites.paths[i];
    // The row's value is its index in paths, which ShowFavouritesMenu uses to find the chosen
    // favourite. An empty path would leave a blank row, so it is shown as "default".
    append(path.IsEmpty() ? YString("default") : path, i);
  }
  menu.AddSeparator();  // nothing on a menu without rows
  // One command serves both cases: match decides the wording here and the action after the menu
  // closes.
  append(YString(favourites.match < 0 ? "Create new favorite" : "Delete this favorite"), kFavouriteCommand);
}

void YPathDirectoryPanel::ShowFavouritesMenu(const YControlClickArgs& args) {
  (void)args;
  try {
    const YString file = GetFavouritesPath(*this);
    YXMLItem tree(FavouritesRoot());
    // No file, or one that does not read: no favourites (what loaded stays).
    if (YFile::Exists(file)) {
      try {
        (void)tree.LoadFromFile(file);
      } catch (const YException&) {
      } catch (const std::exception&) {
      }
    }
    // The root needs its name for the save further down, and a load may leave it without one.
    if (tree.GetName().IsEmpty()) tree.SetName(FavouritesRoot());

    const YString current = parameter_.GetPathText();
    YFavouriteDirectories favourites;
    ListFavourites(tree, current, favourites);
    // Stays -1 when the menu is closed without a choice, and then nothing is changed or saved.
    int64_t chosen = -1;
    {
      YPopupMenu menu(*this, YString("FavoriteDirectoriesMenu"));
      FillFavouritesMenu(menu, favourites);
      if (menu.ShowModal() == 1) chosen = menu.GetChosenValue();
    }
    if (chosen < 0) return;
    // Values below the count are favourites: with three stored, 0 to 2 pick a path and a larger
    // value is the create or delete command.
    if (chosen < favourites.paths.Count()) {
      const auto index = static_cast<int32_t>(chosen);
      SetParameterPath(favourites.paths[index], favourites.global[static_cast<size_t>(index)] != 0);
      return;
    }
    if (favourites.match < 0) {
      AppendFavourite(tree, current, parameter_.IsCustomPath());
    } else {
      // Rewritten whole: a favourite held as element text comes back with its "Path".
      tree.RemoveSubitems(DirName());
      // With three favourites and match 1, entries 0 and 2 are written back in their old order.
      // The lists were filled before the removal, so they still hold the data.
      for (int32_t i = 0; i < favourites.paths.Count(); ++i)
        if (i != favourites.match) AppendFavourite(tree, favourites.paths[i], favourites.global[static_cast<size_t>(i)] != 0);
    }
    // Staged and renamed into place: a failed save leaves the previous file whole.
    tree.SaveToTextFile(file, false);
  } catch (const YException& e) {
    ShowErrorMessage(*this, YCaptionRef(e.GetMessage(), kMessageAlignment));
  }
}

// ---- YControl ----

void YPathDirectoryPanel::UpdateAppearance() {
  const bool custom = parameter_.IsCustomPath();
  // The parameter can change without the check box being clicked, so the box's state is taken from
  // it again on each update.
  customPath_ = custom ? 1 : 0;
  // A custom path is not tied to the base folder, so the tree then gets an empty root and the path
  // is used as it stands.
  const YString root = custom ? YString() : parameter_.GetBaseFolder();
  SetRootPath(root, true);
  const YString path = parameter_.GetPathText();
  const YString full = root.IsEmpty() ? path : YFile::CombinePath(root, path);
  // Read after SetRootPath, because the paths given to GoToPath are relative to the root the tree
  // has now.
  const YString treeRoot = GetTree().GetFullPath(nullptr);
  if (YFile::IsDirectory(full)) {
    GoToPath(YFile::GetRelativePath(YFile::GetAbsolutePath(full), treeRoot), YString());
  } else {
    // For a file, the tree goes to its folder and the name is passed separately: "Halls/a.wav"
    // under the base folder opens "Halls" with "a.wav". A directory is passed with an empty name.
    const YString directory = YFile::GetParentPath(full);
    GoToPath(YFile::GetRelativePath(YFile::GetAbsolutePath(directory), treeRoot), YFile::GetFileName(full));
  }
  // The base class updates last, once the root and the location are in place.
  YFileSelector::UpdateAppearance();
}

bool YPathDirectoryPanel::AcceptFiles(const std::vector<YString>& names) {
  if (names.empty()) return false;
  // Only the first dropped name is considered. If it does not exist or the parameter does not
  // accept it, the current path stays.
  const YString& dropped = names.front();
  if (!YFile::Exists(dropped) || !parameter_.Accepts(dropped)) return false;
  const YString& base = parameter_.GetBaseFolder();
  const int32_t n = std::min(base.Length(), dropped.Length());
  if (base.CompareRangeNoCase(0, dropped, 0, n) != 0) {
    // Stored in full with custom mode on, since the path is not taken relative to the base folder.
    SetParameterPath(dropped, true);
  } else {
    // Stored relative to the base folder with custom mode off, the form that UpdateAppearance
    // joins to that folder again.
    SetParameterPath(YFile::GetRelativePath(dropped, base), false);
  }
  return false;
}
