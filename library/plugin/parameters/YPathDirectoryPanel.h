// YPathDirectoryPanel: the directory panel (presentation kind 2) that a YPathParameter makes for the
// editor: the dialogs' file selector rooted at the parameter's base folder with its filters, its
// tree and list asking for the parameter's ListRows, a "Custom path" check box bound to the
// parameter's custom-path mark and a "Favourites" button, both in a row along the bottom that takes
// its room before the selector's other layouts. It shows the parameter's path at every appearance
// update and takes a folder dropped on it as the parameter's path.
//
//   auto* panel = new YPathDirectoryPanel(editor, YString("ir"), response);
//   panel->Changed.AddCallback(&response, &YPathParameter::OnFileSelected);
//
// The favourites are one file per user of the module, "FavoriteDirectories.xml": a root
// "FavoriteDirectories" with one "Dir" per favourite in menu order, its "Path" (the path as the
// parameter holds it) and "Global" (the custom-path mark, 1 or 0). Every path parameter of the
// module shares it; the menu reads it afresh each time, so every instance sees the others' changes.
//
// The parameter (and its filters) must outlive the control. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YStringArray.h"
#include "gui/dialogs/YFileSelector.h"

class YButton;
class YCheckBox;
class YPathParameter;
class YPopupMenu;
class YXMLItem;

// The favourites of a file, listed for one current path.
struct YFavouriteDirectories {
  YStringArray paths;
  std::vector<uint8_t> global;  // parallel to paths, 1 or 0
  int32_t match = -1;           // the last favourite equal to the current path, or -1
};

class YPathDirectoryPanel : public YFileSelector {
 public:
  // Decorated tree, icons unless the filter has one pattern.
  static constexpr uint16_t kSelectorOptions = 56;
  static constexpr int32_t kDefaultWidth = 400;
  static constexpr int32_t kFavouritesIcon = 109;
  // The menu's value of "Create new favorite" and "Delete this favorite".
  static constexpr int64_t kFavouriteCommand = 10000;

  YPathDirectoryPanel(YControl* parent, const YString& name, YPathParameter& parameter);

  YPathParameter& GetParameter() const noexcept { return parameter_; }
  YCheckBox& GetCustomPathBox() const noexcept { return *customBox_; }
  YButton& GetFavouritesButton() const noexcept { return *favourites_; }

  // ---- favourites ----
  // The favourites file in the per-user data folder of control's module (the folder made).
  static YString GetFavouritesPath(YControl& control);
  // Every "Dir" child of tree in order: "Path" (else the element's text) and "Global" (missing: 0,
  // any other integer than 0: 1); the match is the last path equal to current, compared whole
  // without case and accents.
  static void ListFavourites(const YXMLItem& tree, const YString& current, YFavouriteDirectories& out);
  // One row per favourite (value its position, caption its path or "default"), a separator after
  // at least one, then the command row: "Delete this favorite" with a match, else "Create new
  // favorite".
  static void FillFavouritesMenu(YPopupMenu& menu, const YFavouriteDirectories& favourites);
  // The "Favourites" button's click: the menu of the file's favourites, shown modally. A favourite
  // chosen becomes the parameter's path and mark (the change posted, the panel repainted); the
  // command adds the current path or removes its match and saves the file; a dismissed menu does
  // nothing. A failure is shown in an error box and leaves the file as it was.
  void ShowFavouritesMenu(const YControlClickArgs& args);

  // True once after the panel itself gave the parameter its path (a favourite, a drop): the posted
  // change then carries no selection to take.
  bool TakePathSetMark() noexcept;

  // ---- YControl ----
  // The parameter's path shown: the root the base folder (the whole machine for a custom path),
  // the path's directory selected, or its directory with the file; then the selector's update.
  void UpdateAppearance() override;
  // The first dropped path, when it exists and the parameter accepts it, becomes the parameter's
  // path: relative to the base folder when it starts like the base, else absolute and custom. The
  // change is posted and the panel repainted. Answers false: the drop goes no further either way.
  bool AcceptFiles(const std::vector<YString>& names) override;

 private:
  // The box changed: the mark follows it, the selector repaints and its Changed runs at once.
  void OnCustomPathChanged(const YControlArgs& args);
  // The parameter's path and mark set, the change posted and the panel repainted.
  void SetParameterPath(const YString& path, bool custom);

  YPathParameter& parameter_;
  int8_t customPath_ = 0;  // what the box shows and sets
  bool pathSet_ = false;
  YCheckBox* customBox_ = nullptr;
  YButton* favourites_ = nullptr;
};
