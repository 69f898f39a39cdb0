// YFileSelectionWindow: the toolkit's own modal window for choosing a file to open or a name to
// save under: a path row, the file selector (directory tree and file list), in save mode a
// file-name row, a filter button when there are two filters or more, a panel for the caller's own
// options and "Ok" and "Cancel".
//
//   YFileFilterList filters;
//   filters.Add(YString("CSV files"), YString("csv"));
//   YFileSelectionWindow window(editor, YString("ExportPoints"), true, YString("Export points"), &filters,
//                               YString(), 62);          // the window "File_ExportPoints"
//   if (window.ShowModal() == 1) Export(window.GetFilePath());   // ".csv" appended to the name typed
//
// A filter of exactly one pattern shows names without that extension and GetFileName puts it back
// on whatever the field holds. The filters are borrowed and must live as long as the window. The
// object name "File_" + settings name names its stored window state. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/files/YFileFilter.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"

class YButton;
class YEdit;
class YFileSelector;
class YPanel;
class YPopupMenu;

// name without its extension and the dot before it; unchanged when it has none.
YString RemoveFileExtension(const YString& name);

class YFileSelectionWindow : public YControl {
 public:
  // The prefix of the object name.
  static constexpr char kNamePrefix[] = "File_";
  // The one option bit the window reads itself: no path row and no Locate button.
  static constexpr uint16_t kNoPathRow = 0x40;
  static constexpr int32_t kMinimumWidth = 600;
  static constexpr int32_t kVisibleRows = 16;
  static constexpr int32_t kLocateIcon = 121;
  static constexpr int32_t kLocateMinimumWidth = 50;
  static constexpr int32_t kButtonMinimumHeight = 24;

  // A window of parent's module owned by parent's window (none under the module's placeholder; a
  // window of its own outside any module), titled title, its tree over rootPath (empty: the whole
  // machine). saveMode adds the file-name row. filters may be null; flags go to the selector.
  YFileSelectionWindow(YControl* parent, const YString& settingsName, bool saveMode, const YString& title,
                       const YFileFilterList* filters, const YString& rootPath, uint16_t flags);
  // The activation event, the current filter list and the filter menu go, then the controls.
  ~YFileSelectionWindow() override;

  YFileSelector& GetSelector() const noexcept { return *selector_; }
  YEdit& GetPathField() const noexcept { return *pathField_; }
  // Null in open mode.
  YEdit* GetFileNameField() const noexcept { return fileNameField_; }
  // Null unless there are two filters or more.
  YButton* GetFilterButton() const noexcept { return filterButton_; }
  YPanel& GetCustomPanel() const noexcept { return *custom_; }
  YPopupMenu* GetFilterMenu() const noexcept { return filterMenu_.get(); }
  int32_t GetFilterIndex() const noexcept { return filterIndex_; }
  void SetFilterIndex(int32_t index) noexcept { filterIndex_ = index; }
  bool IsSaveMode() const noexcept { return saveMode_; }
  bool AsksBeforeOverwriting() const noexcept { return askOverwrite_; }
  void SetAskBeforeOverwriting(bool ask) noexcept { askOverwrite_ = ask; }

  // The chosen name without directory: the field's text with the current single pattern appended
  // (save mode), else the list's file entry (empty for a directory entry or none).
  YString GetFileName() const;
  // The directory of the choice: the tree's selection, else its root.
  YString GetDirectoryPath() const;
  // That directory joined with GetFileName.
  YString GetFilePath() const;
  // Selects the entry of name in the list; in save mode puts it (extension rule) into the field,
  // all selected. programmatic clears the selector's stored-state mark.
  void SetFileName(const YString& name, bool programmatic);
  // A directory relative to the tree's root: selected when it exists, the path row following.
  void GoToDirectory(const YString& path, bool programmatic);
  void UpdatePathField();
  void UpdateFileNameFromList();
  // "{0} ({1})" of the filter's name and its patterns joined with ";", "{0}" without patterns;
  // empty without filters or outside them.
  YString GetFilterCaption(int32_t index) const;
  // The filter at the filter index becomes the one the selector lists by.
  void ApplyFilter();
  // Ends with result, in save mode after asking before an existing file is replaced.
  void CloseWithResult(int32_t result);

  // ---- window state ("Window_File_<settings name>.winstate") ----
  // The base's attributes, "Selector", "Custom", "filterindex" (two filters or more), "RootPath"
  // (a window made over the whole machine), "Path" (relative to that root) and "FileName".
  bool SaveState(YXMLItem& item) override;
  // Reads them back in that order of dependence: geometry, the selector (when its mark is set),
  // the options, the filter, the root and the directory (when the path field's mark is set), the
  // file name. A filter index outside the caller's list reads as 0; a root or directory that is no
  // longer a folder is passed over.
  void LoadState(YXMLItem& item) override;

  // ---- event handlers ----
  void OnPathEntered(const YControlArgs& args);
  void OnLocate(const YControlClickArgs& args);
  void OnDirectoryChanged(const YControlArgs& args);
  void OnFileSelected(const YControlClickArgs& args);
  void OnFileActivated(const YControlArgs& args);
  void ShowFilterMenu(const YControlClickArgs& args);
  void OnFilterChosen(const YControlArgs& args);
  void OnOk(const YControlClickArgs& args);

 private:
  // The name as the field shows it: without the current single pattern when it ends with it.
  YString ApplyExtensionRule(const YString& name) const;
  // The current filter's only pattern (the filter must have exactly one); null otherwise.
  const YString* GetSinglePattern() const noexcept;
  // True when the list's current entry is a file.
  bool CurrentEntryIsFile() const;
  // Selects the list's entry equal to name, without notification; nothing when none is.
  void SelectListEntry(const YString& name);

  YEdit* pathField_ = nullptr;
  YFileSelector* selector_ = nullptr;
  YEdit* fileNameField_ = nullptr;
  YButton* filterButton_ = nullptr;
  YPanel* custom_ = nullptr;
  std::unique_ptr<YPopupMenu> filterMenu_;
  const YFileFilterList* filters_ = nullptr;
  int32_t filterIndex_ = 0;
  std::unique_ptr<YFileFilterList> currentFilters_;
  bool saveMode_ = false;
  bool askOverwrite_ = true;
  YButton* ok_ = nullptr;
  YButton* cancel_ = nullptr;

 public:
  // Posted with the window when a file is chosen in the list.
  YEvent<YControlArgs> Activated;
};
