/*
 * Builds the window in which the user picks a file to load or names one to save, and writes and
 * reads its stored state. The selector's events update the path and file name fields, and a typed
 * path goes through GoToDirectory into the selector's tree, so the fields and the tree stay in
 * step. The resulting path joins the tree's current directory with the name field when saving, or
 * with the selected row when loading. The filter menu and the stored state both set filterIndex_,
 * from which ApplyFilter rebuilds the list handed to the selector. Accepting ends in
 * CloseWithResult, which may first ask about overwriting.
 */
#include "gui/dialogs/YFileSelectionWindow.h"

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/settings/YXMLEntityTable.h"
#include "core/text/YFormat.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr uint8_t kSelectionCaptionAlignment = 24;
constexpr uint8_t kSelectionQuestionAlignment = 8;

YControl* SelectionWindowParent(YControl* parent) {
  // Without a module or a root control the result is null; the constructor then builds the
  // controls but skips InitWindow.
  if (parent == nullptr || parent->GetModule() == nullptr || !parent->GetModule()->HasRootControl()) return nullptr;
  return &parent->GetModule()->GetRootControl();
}

YString SelectionWindowName(const YString& settingsName) {
  YString name(YFileSelectionWindow::kNamePrefix);
  name.Append(settingsName);
  return name;
}

bool EqualNoCase(const YString& a, const YString& b) noexcept {
  // The length test keeps a mere prefix from counting as equal, as with "wav" and "wave".
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, a.Length()) == 0;
}

// Whether path is base or lies below it (exact names: Linux tells case apart).
bool IsAtOrBelowRoot(const YString& path, const YString& base) noexcept {
  // An empty base stands for the whole machine, so any path lies below it.
  if (base.IsEmpty()) return true;
  if (path.Length() < base.Length()) return false;
  for (int32_t i = 0; i < base.Length(); ++i)
    if (path.At(i) != base.At(i)) return false;
  // Equal leading characters are not enough. Base "/home/me" admits "/home/me/Takes", but not
  // "/home/media", whose next character is 'd'. The last test serves a base that itself ends in a
  // slash: "/" admits "/tmp", although 't' follows it.
  return path.Length() == base.Length() || path.At(base.Length()) == u'/' || base.At(base.Length() - 1) == u'/';
}

// The stored filter index: an optional '-', then the digits up to the first other character; no
// digits give 0. Long digit runs saturate instead of overflowing: any such value is out of range.
int32_t ParseStoredFilterIndex(const YString& text) noexcept {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) i = 1;
  int64_t value = 0;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    // For "-12x" the value goes 1, 12, the loop stops at 'x' and the result is -12. A lone "-"
    // gives 0.
    value = value * 10 + (text.At(i) - u'0');
    // Clamping at each digit keeps the next multiplication by ten well inside 64 bits, however
    // long the text is, and makes the final cast to 32 bits exact.
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

constexpr const char* kWindowHelp =
    "<name>File selection window</name> serves to select a file to save or load data. You can see a file selector in "
    "the middle of the window. The file selector contains a directory tree that you use to move across the file "
    "system. In many cases the range is limited to a sub-tree to maintain better organisation. Next to the tree you "
    "can see the list of files present in the selected directory. There is a splitter between both of them that you "
    "can use to change the width of both of the lists.";
constexpr const char* kPathHelp =
    "<name>Path</name> contains the current path. Write a different one and press Enter to jump into it.";
constexpr const char* kLocateHelp =
    "<name><img icon=search> Locate</name> button shows the selected folder in system explorer/finder.";
constexpr const char* kFileNameHelp =
    "<name>Filename</name> contains the current filename into which to save data. It is modified automatically when "
    "you select an existing file or you can modify it manually.";
constexpr const char* kFilterHelp =
    "<name>Filter</name> button changes the current filter, which modifies the set of files shown in the file list "
    "based on their extension.";

}  // namespace

YString RemoveFileExtension(const YString& name) {
  const YString extension = YFile::GetExtension(name);
  if (extension.IsEmpty()) return name;
  // The extra 1 is the dot: "Take.wav" has 8 characters, less 3 and 1 leaves the 4 of "Take".
  return name.Substring(0, name.Length() - extension.Length() - 1);
}

YFileSelectionWindow::YFileSelectionWindow(YControl* parent, const YString& settingsName, bool saveMode,
                                           const YString& title, const YFileFilterList* filters,
                                           const YString& rootPath, uint16_t flags)
    : YControl(SelectionWindowParent(parent), SelectionWindowName(settingsName)),
      filters_(filters),
      currentFilters_(
          std::make_unique<YFileFilterList>(filters != nullptr ? filters->ListedFiles() : YListedFiles::kAny)),
      saveMode_(saveMode) {
  YControl* root = SelectionWindowParent(parent);
  // The window gets no owner when the caller passed the root control itself; otherwise the owner
  // is the window that holds parent.
  if (root != nullptr) InitWindow(parent == root ? nullptr : parent->GetWindow(), title, false, {}, {}, false);
  SetFlag(YControlFlag::ResizableX, true);
  SetFlag(YControlFlag::ResizableY, true);
  // The window stores its parts itself, and nothing of a cancelled run.
  SetFlag(YControlFlag::SaveSubControlState, false);
  SetFlag(YControlFlag::SaveStateOnlyOnOk, true);
  SetMinimumClientSize({kMinimumWidth, 0});
  SetHelp(YString(kWindowHelp));

  auto* top = new YSideLayout(*this, YSideLayout::kTop);
  pathField_ = new YEdit(this, YString("path"), YString(), false);
  YLabel* pathLabel = AddControlWithLabel(*this, YCaptionRef(YString("Path"), kSelectionCaptionAlignment), *pathField_);
  pathField_->EnterPressed.AddCallback(this, &YFileSelectionWindow::OnPathEntered);
  pathField_->SetHelp(YString(kPathHelp));
  pathField_->SizeFromContent(YControl::YContentFit::FillPlace);
  pathLabel->SizeFromContent(YControl::YContentFit::FillPlace);
  if ((flags & kNoPathRow) == 0) {
    auto* locate =
        new YButton(this, YString(), YCaptionRef::FromIcon(kLocateIcon, 0), this, &YFileSelectionWindow::OnLocate);
    locate->SizeFromContent(YControl::YContentFit::FillPlace);
    locate->SetLayoutRatio({0, locate->GetLayoutRatio().height});
    locate->SetMinimumClientSize({kLocateMinimumWidth, locate->GetMinimumClientSize().height});
    top->AddControl(*locate);
    locate->SetHelp(YString(kLocateHelp));
  } else {
    // Without the path row the field is hidden, not left out: GoToDirectory, UpdatePathField and
    // LoadState use it without a null test.
    pathField_->SetVisible(false);
    if (pathLabel != nullptr) pathLabel->SetVisible(false);
  }

  selector_ = new YFileSelector(this, YString("fileselector"), rootPath, filters, flags);
  selector_->SetMinVisibleRows(kVisibleRows);
  selector_->SizeFromContent(YControl::YContentFit::FillPlace);
  SetClientControl(selector_);
  // The handlers are connected after the selector's constructor has run, so they see nothing of
  // its first listing.
  selector_->DirectoryChanged.AddCallback(this, &YFileSelectionWindow::OnDirectoryChanged);
  selector_->FileClicked.AddCallback(this, &YFileSelectionWindow::OnFileSelected);
  selector_->FileActivated.AddCallback(this, &YFileSelectionWindow::OnFileActivated);

  // The label and the name field exist only in save mode. Other methods take a null fileNameField_
  // as the sign of load mode, and the layout code below tests the same saveMode before it uses
  // either.
  YStatic* fileNameLabel = nullptr;
  if (saveMode) {
    fileNameLabel = new YStatic(this, YString("filenamelabel"),
                                YCaptionRef(YString("Filename"), kSelectionCaptionAlignment), false);
    fileNameLabel->SetLayoutRatio({0, fileNameLabel->GetLayoutRatio().height});
    fileNameField_ = new YEdit(this, YString("filename"), YString(), false);
    fileNameField_->SetHelp(YString(kFileNameHelp));
    fileNameLabel->SizeFromContent(YControl::YContentFit::FillPlace);
    fileNameField_->SizeFromContent(YControl::YContentFit::FillPlace);
  }

  // A choice needs at least two filters; with fewer there is no button, and the menu and the
  // stored index are skipped by the same count.
  if (filters != nullptr && filters->Count() >= 2) {
    filterButton_ = new YButton(this, YString("filter"), YCaptionRef(YString("Filter"), kSelectionCaptionAlignment),
                                this, &YFileSelectionWindow::ShowFilterMenu);
    filterButton_->SetHelp(YString(kFilterHelp));
    filterButton_->SizeFromContent(YControl::YContentFit::FillPlace);
    // ApplyFilter needs the selector and sets the button's caption, so both have to exist by now.
    ApplyFilter();
  }
  // Otherwise the selector lists by the caller's whole list, as its constructor has just done: a
  // second listing of a large folder would only double the time to open.

  custom_ = new YPanel(this, YString("custom"), false);
  custom_->SizeFromContent(YControl::YContentFit::FillPlace);

  ok_ = new YButton(this, YString("ok"), YCaptionRef(YString("Ok"), kSelectionCaptionAlignment), this,
                    &YFileSelectionWindow::OnOk);
  ok_->SetMinimumClientSize({ok_->GetMinimumClientSize().width, kButtonMinimumHeight});
  // Ok has a click handler because it may refuse to close: OnOk checks the path first.
  ok_->MakeDefaultButton();
  cancel_ = new YButton(this, YString("cancel"), YCaptionRef(YString("Cancel"), kSelectionCaptionAlignment));
  cancel_->SetMinimumClientSize({cancel_->GetMinimumClientSize().width, kButtonMinimumHeight});
  // Cancel has no click handler; its outcome lies in the modal value alone, so neither the file
  // check nor the overwrite question belongs to it.
  cancel_->SetModalValue(2);
  ok_->SizeFromContent(YControl::YContentFit::FillPlace);
  cancel_->SizeFromContent(YControl::YContentFit::FillPlace);

  // Each bottom strip takes the next band from the bottom: buttons, options, filter, file name.
  auto* buttons = new YSideLayout(*this, YSideLayout::kBottom);
  buttons->AddControl(*ok_);
  buttons->AddControl(*cancel_);
  auto* options = new YSideLayout(*this, YSideLayout::kBottom);
  // The options strip is laid out even while the panel is empty, so its place between the buttons
  // and the filter is fixed from the start.
  options->AddControlNoSpace(*custom_);
  if (filterButton_ != nullptr) {
    auto* filterRow = new YSideLayout(*this, YSideLayout::kBottom);
    filterRow->AddControl(*filterButton_);
  }
  if (saveMode) {
    auto* nameRow = new YSideLayout(*this, YSideLayout::kBottom);
    nameRow->AddControl(*fileNameLabel);
    nameRow->AddControl(*fileNameField_);
    // When saving, the user starts in the name field; when loading, in the selector.
    fileNameField_->SetFocus();
  } else {
    selector_->SetFocus();
  }
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
  SizeFromContent();
}

// The activation event, the current filter list and the menu go (reverse declaration order), then
// the control base with the children.
YFileSelectionWindow::~YFileSelectionWindow() = default;

// ---- names and paths ----

const YString* YFileSelectionWindow::GetSinglePattern() const noexcept {
  // This looks at the chosen filter alone, not at the whole list: with the filters "wav" and
  // "aif;aiff", index 0 gives "wav" and index 1 gives null. The result points into the caller's
  // list, which therefore has to outlive the window.
  if (filters_ == nullptr || filterIndex_ < 0 || filterIndex_ >= filters_->Count()) return nullptr;
  const YStringArray& patterns = (*filters_)[filterIndex_].patterns;
  return patterns.Count() == 1 ? &patterns[0] : nullptr;
}

YString YFileSelectionWindow::ApplyExtensionRule(const YString& name) const {
  const YString* pattern = GetSinglePattern();
  // Case is ignored, so under the pattern "wav" the name "Kick.WAV" is shown as "Kick", while
  // "Kick.aif" keeps its extension.
  if (pattern != nullptr && EqualNoCase(YFile::GetExtension(name), *pattern)) return RemoveFileExtension(name);
  return name;
}

bool YFileSelectionWindow::CurrentEntryIsFile() const {
  const YFileList& list = selector_->GetList();
  const YFileListEntry* entry = list.GetEntry(list.GetSelectedIndex());
  // False for a directory row and also when nothing is selected.
  return entry != nullptr && !entry->IsDirectory();
}

YString YFileSelectionWindow::GetFileName() const {
  if (fileNameField_ == nullptr) return selector_->GetList().GetSelectedFileName();
  YString name = fileNameField_->GetText();
  const YString* pattern = GetSinglePattern();
  // This is the counterpart of ApplyExtensionRule: "Kick" in the field becomes "Kick.wav" under
  // the pattern "wav". A filter with several patterns leaves the typed text as it is.
  if (pattern != nullptr && !pattern->IsEmpty()) {
    name.Append(YString("."));
    name.Append(*pattern);
  }
  return name;
}

YString YFileSelectionWindow::GetDirectoryPath() const {
  const YDirectoryTree& tree = selector_->GetTree();
  return tree.GetFullPath(tree.GetCurrentNode());
}

// The path is put together anew at each call, so it follows the tree, the field and the list; a
// caller that needs one fixed path should keep its own copy.
YString YFileSelectionWindow::GetFilePath() const { return YFile::CombinePath(GetDirectoryPath(), GetFileName()); }

void YFileSelectionWindow::SelectListEntry(const YString& name) {
  YFileList& list = selector_->GetList();
  for (int32_t i = 0, n = list.GetCount(); i < n; ++i) {
    // The comparison ignores case and accents, and the first match wins. Without a match the
    // selection stays as it was.
    if (list.GetEntry(i)->CompareText(name) == 0) {
      list.SetSelected(i, false);
      return;
    }
  }
}

void YFileSelectionWindow::SetFileName(const YString& name, bool programmatic) {
  SelectListEntry(name);
  // The flag carries a decision to LoadState: after a programmatic name it is off, and the stored
  // selector state and file name are then not applied over the caller's choice.
  selector_->SetFlag(YControlFlag::EnableSaveState, !programmatic);
  if (fileNameField_ == nullptr) return;
  const YString shown = ApplyExtensionRule(name);
  fileNameField_->SetText(shown);
  // The whole name is selected, so typing replaces it.
  fileNameField_->SetSelection(0, shown.Length());
}

void YFileSelectionWindow::GoToDirectory(const YString& path, bool programmatic) {
  const YString root = selector_->GetTree().GetFullPath(nullptr);
  // The path is relative to the tree's root. When the folder does not exist, the tree, the field
  // and the flag all stay unchanged.
  if (!YFile::DirectoryExists(YFile::CombinePath(root, path))) return;
  selector_->GoToPath(path, YString());
  // The field is written from the node the tree reached, not from the path passed in, so it shows
  // where the tree really is.
  UpdatePathField();
  // As with the file name, a programmatic directory switches the flag off, and LoadState then
  // leaves the stored root and path alone.
  pathField_->SetFlag(YControlFlag::EnableSaveState, !programmatic);
}

void YFileSelectionWindow::UpdatePathField() {
  pathField_->SetText(GetNodeRelativePath(selector_->GetTree().GetCurrentNode()));
}

void YFileSelectionWindow::UpdateFileNameFromList() {
  // In load mode there is no field to fill; GetFileName reads the list directly.
  if (fileNameField_ == nullptr) return;
  const YString shown = ApplyExtensionRule(selector_->GetList().GetSelectedFileName());
  fileNameField_->SetText(shown);
  fileNameField_->SetSelection(0, shown.Length());
}

// ---- filters ----

YString YFileSelectionWindow::GetFilterCaption(int32_t index) const {
  if (filters_ == nullptr || index < 0 || index >= filters_->Count()) return YString();
  const YFileFilter& filter = (*filters_)[index];
  const YString patterns = JoinStrings(filter.patterns, YString(";"));
  // A filter named "Audio" with the patterns wav and aif reads "Audio (wav;aif)"; without patterns
  // it reads just "Audio".
  if (patterns.IsEmpty()) return YFormat("{0}").AddString(filter.name).GetResult();
  return YFormat("{0} ({1})").AddString(filter.name).AddString(patterns).GetResult();
}

void YFileSelectionWindow::ApplyFilter() {
  // The same list object is emptied and refilled. An index outside the filters leaves it empty.
  currentFilters_->Clear();
  if (filters_ != nullptr && filterIndex_ >= 0 && filterIndex_ < filters_->Count()) {
    const YFileFilter& filter = (*filters_)[filterIndex_];
    currentFilters_->Add(filter.name, JoinStrings(filter.patterns, YString(";")));
  }
  // The selector has to be told each time, even though the pointer is the same, because the
  // content behind it has changed.
  selector_->SetFilter(currentFilters_.get());
  if (filterButton_ == nullptr) return;
  filterButton_->SetVisible(true);
  filterButton_->SetCaption(YCaptionRef(GetFilterCaption(filterIndex_), kSelectionCaptionAlignment));
}

void YFileSelectionWindow::ShowFilterMenu(const YControlClickArgs&) {
  if (filters_ == nullptr || filters_->Count() < 2) return;
  auto menu = std::make_unique<YPopupMenu>(*this, YString("FilterMenu"));
  for (int32_t i = 0; i < filters_->Count(); ++i) {
    auto item = std::make_unique<YMenuItem>();
    // The item's value is the filter's index, which OnFilterChosen reads back as the chosen value.
    item->InitFromCaption(YCaptionRef(GetFilterCaption(i), kSelectionCaptionAlignment), i);
    menu->AppendItem(item.get());
    // Ownership is given up only after AppendItem has returned; if it throws, the item is still
    // freed here.
    item.release();
  }
  menu->Closed.AddCallback(this, &YFileSelectionWindow::OnFilterChosen);
  YPopupMenu& shown = *menu;
  // The answer comes through Closed, so the menu is kept in a member instead of ending with this
  // function. The reference taken above stays good across the move, and a menu from an earlier
  // click is destroyed here.
  filterMenu_ = std::move(menu);
  shown.Open();
}

void YFileSelectionWindow::OnFilterChosen(const YControlArgs&) {
  if (filterMenu_ == nullptr || filters_ == nullptr) return;
  const int64_t chosen = filterMenu_->GetChosenValue();
  // The test runs on the 64-bit value, before it is narrowed. A value outside the filters leaves
  // the current filter in place.
  if (chosen < 0 || chosen >= filters_->Count()) return;
  filterIndex_ = static_cast<int32_t>(chosen);
  ApplyFilter();
}

// ---- window state ----

bool YFileSelectionWindow::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  // The qualified call goes past any override in the selector, so the base control's state is what
  // lands under "Selector". Root, directory and file name are written below by the window itself.
  selector_->YControl::SaveState(item.GetSubitem(YString("Selector")));
  custom_->SaveState(item.GetSubitem(YString("Custom")));
  if (filters_ != nullptr && filters_->Count() >= 2)
    item.SetAttribute(YHashedName(YString("filterindex")), YVariant(filterIndex_));
  const YDirectoryTree& tree = selector_->GetTree();
  // The root is stored only when the caller left it open; a root the caller fixed is passed in
  // again at the next opening.
  if (selector_->WasRootPathEmpty())
    item.SetAttribute(YHashedName(YString("RootPath")), YVariant(tree.GetFullPath(nullptr)));
  item.SetAttribute(YHashedName(YString("Path")), YVariant(GetNodeRelativePath(tree.GetCurrentNode())));
  item.SetAttribute(YHashedName(YString("FileName")), YVariant(GetFileName()));
  return true;
}

void YFileSelectionWindow::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  // This is read once because it decides two steps that lie far apart: the selector's state here
  // and the file name at the very end.
  const bool selectorMarked = selector_->HasFlag(YControlFlag::EnableSaveState);
  if (selectorMarked) selector_->LoadState(item.GetSubitem(YString("Selector")));
  custom_->LoadState(item.GetSubitem(YString("Custom")));

  const YHashedName filterKey(YString("filterindex"));
  if (filters_ != nullptr && filters_->Count() >= 2 && item.FindAttribute(filterKey) != nullptr) {
    const int32_t index = ParseStoredFilterIndex(item.GetAttributeText(filterKey, YString()));
    // The caller may pass fewer filters under the same settings name than it did when this was stored.
    filterIndex_ = index >= 0 && index < filters_->Count() ? index : 0;
    // The filter is restored before any name, because GetFileName adds the pattern of the chosen
    // filter.
    ApplyFilter();
  }
  // A new filter lists the folder again, so the row that belongs to the field's name is looked up
  // once more.
  if (fileNameField_ != nullptr) SelectListEntry(GetFileName());

  // The flag is off when the caller chose the directory through a programmatic GoToDirectory; the
  // stored root and path are then both ignored.
  if (pathField_->HasFlag(YControlFlag::EnableSaveState)) {
    bool rootUsable = true;
    const YXMLAttribute* root = item.FindAttribute(YHashedName(YString("RootPath")));
    if (selector_->WasRootPathEmpty() && root != nullptr) {
      const YString rootPath = root->GetValue().ToString();
      // A root that is gone would leave the whole window on a missing folder with a dead list; the
      // stored directory below it is meaningless then too.
      if (rootPath.IsEmpty() || YFile::DirectoryExists(rootPath))
        selector_->SetRootPath(rootPath, true);
      else
        rootUsable = false;
    }
    const YXMLAttribute* path = item.FindAttribute(YHashedName(YString("Path")));
    // The stored path is relative to the root, so it can be followed only after the root has been
    // set.
    if (rootUsable && path != nullptr) GoToDirectory(path->GetValue().ToString(), false);
  }

  const YXMLAttribute* fileName = item.FindAttribute(YHashedName(YString("FileName")));
  // The name comes last because its row exists only once the right folder is listed with the right
  // filter. Passing true also switches the selector's flag off.
  if (selectorMarked && fileName != nullptr) SetFileName(fileName->GetValue().ToString(), true);
}

// ---- events ----

void YFileSelectionWindow::OnPathEntered(const YControlArgs&) {
  // Trailing slashes are dropped, so "/home/me//" becomes "/home/me", but a lone "/" stays because
  // the loop needs more than one character.
  YString text = pathField_->GetText();
  while (text.Length() > 1 && text.At(text.Length() - 1) == u'/') text = text.Substring(0, text.Length() - 1);
  // Relative text is read against the tree's root: the process's current folder means nothing to
  // a window inside a host.
  if (text.IsEmpty() || text.At(0) != u'/') {
    GoToDirectory(text, false);
    return;
  }
  const YString root = selector_->GetTree().GetFullPath(nullptr);
  if (IsAtOrBelowRoot(text, root)) {
    // GoToDirectory expects a path relative to the root. With an empty root the absolute text
    // already is one and is passed unchanged.
    GoToDirectory(root.IsEmpty() ? text : YFile::GetRelativePath(text, root), false);
    return;
  }
  // Outside the root: only a window made over the whole machine may widen to it again.
  if (!selector_->WasRootPathEmpty() || !YFile::DirectoryExists(text)) return;
  // The root is emptied first, so that the absolute path below is read against the whole machine.
  selector_->SetRootPath(YString(), false);
  GoToDirectory(text, false);
}

void YFileSelectionWindow::OnLocate(const YControlClickArgs&) {
  const YString path = GetDirectoryPath();
  // An empty path names no folder to show, so the button does nothing.
  if (path.IsEmpty()) return;
  YFile::ExecuteWWW(path);
}

void YFileSelectionWindow::OnDirectoryChanged(const YControlArgs&) { UpdatePathField(); }

void YFileSelectionWindow::OnFileSelected(const YControlClickArgs&) {
  // Selecting a directory row leaves the name alone, so a name already typed survives a walk
  // through the folders.
  if (CurrentEntryIsFile()) UpdateFileNameFromList();
}

void YFileSelectionWindow::OnFileActivated(const YControlArgs&) {
  const YFileList& list = selector_->GetList();
  const YFileListEntry* entry = list.GetEntry(list.GetSelectedIndex());
  if (entry == nullptr) return;
  if (entry->IsDirectory()) {
    // Activating a directory moves into it: its name is joined to the current node's path below
    // the root, the form GoToDirectory takes.
    GoToDirectory(YFile::CombinePath(GetNodeRelativePath(selector_->GetTree().GetCurrentNode()), entry->GetName()),
                  false);
    return;
  }
  // The field is brought up to date first, because the path that CloseWithResult checks is built
  // from it.
  UpdateFileNameFromList();
  PostControlChangeEvent(*this);
  // Both notifications are posted before the closing begins, and Activated goes to the deferred
  // call queue.
  Activated.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
  CloseWithResult(1);
}

void YFileSelectionWindow::OnOk(const YControlClickArgs&) {
  const YString path = GetFilePath();
  // Saving accepts a path that does not exist yet, loading needs an existing one, and a directory
  // is refused in both modes. A refusal shows the message and leaves the window open.
  if ((saveMode_ || YFile::Exists(path)) && !YFile::IsDirectory(path)) {
    // The change handlers run while the window is still open, before the overwrite question can
    // appear.
    ExecuteOnChange(*this);
    CloseWithResult(1);
    return;
  }
  ShowInformationMessage(*this, YCaptionRef(YString("You have to select a file."), kSelectionCaptionAlignment));
}

void YFileSelectionWindow::CloseWithResult(int32_t result) {
  // The question belongs to accepting in save mode with askOverwrite_ set; any other result goes
  // straight to EndWindow.
  if (result == 1 && saveMode_ && askOverwrite_) {
    const YString path = GetFilePath();
    if (YFile::Exists(path)) {
      // The path goes into mark-up: its '<' and '&' must stay text.
      YCaptionRef question(YString(), kSelectionQuestionAlignment);
      question.Edit().SetMarkup(YFormat("Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>")
                                    .AddString(EscapeXMLText(path))
                                    .GetResult());
      // Declining returns without ending the window, so the user can choose another name.
      if (!AskQuestion(*this, question, false)) return;
    }
  }
  EndWindow(result);
}
