/*
 * Joins a directory tree and a file list into one browsing control and keeps the list in step with
 * the tree's current node. A selection made in the tree comes back through its ListChanged event,
 * which refills the list. Moves made by code select silently and then call UpdateFileList
 * themselves, so a new way of moving has to do both. UpdateFileList is the one place that fills or
 * empties the list, using the borrowed filter. Double clicks and the navigation buttons report
 * through posted events, which reach the owners later from the deferred call queue.
 */
#include "gui/dialogs/YFileSelector.h"

#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YRandom.h"
#include "core/text/YFormat.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YFileList.h"
#include "gui/layout/YSideLayout.h"

namespace {

// The tag under which Previous and Next keep their step.
constexpr int32_t kStepTag = 0;
constexpr int32_t kSelectorCaptionType = 1;

// Icons unless the caller asked to drop them for a filter of one pattern in all.
bool SelectorShowsIcons(uint16_t flags, const YFileFilterList* filter) noexcept {
  if ((flags & YFileSelector::kIcons) == 0) return false;
  if ((flags & YFileSelector::kNoIconsForOnePattern) == 0 || filter == nullptr || filter->Count() == 0) return true;
  // Patterns are summed over the whole filter list, so one filter with one pattern gives 1 and
  // drops the icons, while two filters with one pattern each give 2 and keep them. A sum of 0
  // keeps them too.
  int32_t patterns = 0;
  for (int32_t i = 0; i < filter->Count(); ++i) patterns += (*filter)[i].patterns.Count();
  return patterns != 1;
}

// Puts the step in the button's first free tagged entry, so that one handler can serve both
// directions. With no free entry nothing is stored, and ReadStep then answers 0.
void StoreStep(YControl& button, int64_t step) noexcept {
  auto& entries = button.GetTaggedEntries();
  for (int32_t i = 0; i < entries.kCount; ++i) {
    if (!entries[i].IsFree()) continue;
    entries[i].tag = kStepTag;
    entries[i].kind = YObjectKind::Value;
    entries[i].value = step;
    return;
  }
}

// The step kept by StoreStep, or 0 for a null control or one without such an entry. Tag and kind
// must both match before the value is taken.
int64_t ReadStep(const YControl* button) noexcept {
  if (button == nullptr) return 0;
  const auto& entries = button->GetTaggedEntries();
  for (int32_t i = 0; i < entries.kCount; ++i)
    if (entries[i].tag == kStepTag && entries[i].kind == YObjectKind::Value) return entries[i].value;
  return 0;
}

}  // namespace

YFileSelector::YFileSelector(YControl* parent, const YString& name, const YString& rootPath,
                             const YFileFilterList* filter, uint16_t flags)
    : YPanel(parent, name, false), filter_(filter), flags_(flags), rootPathWasEmpty_(rootPath.IsEmpty() ? 1 : 0) {
  // The window registers for drops only when it knows a control inside takes them.
  SetFlag(YControlFlag::DropTarget, true);
  if (!IsWindow()) {
    if (YControl* window = GetWindow()) window->SetFlag(YControlFlag::DropTarget, true);
  }

  // The tree and the list are made as children of the splitter when there is one, else of the
  // selector itself.
  YControl* container = this;
  if ((flags & kNoTree) == 0) {
    splitter_ = new YSplitter(this, YString("splitter"), false);
    splitter_->SetGrid(2, 1);
    splitter_->SetFlag(YControlFlag::UseParentHelp, true);
    SetClientControl(splitter_);
    container = splitter_;
  }

  // Made even with kNoTree, where it is only hidden further down: the current directory and the
  // root are read from it throughout, without a null test.
  tree_ = new YDirectoryTree(container, YString("DirectoryTree"), rootPath, false, (flags & kDecoratedTree) != 0);
  if ((flags & kCaptions) != 0) tree_->SetCaption(YString("Directory tree"), kSelectorCaptionType);
  // Callbacks run in the order added: the list is refilled before the owners hear of the change.
  tree_->ListChanged.AddCallback(this, &YFileSelector::OnDirectorySelected);
  tree_->SetFlag(YControlFlag::UseParentHelp, true);
  tree_->SetMinimumVisibleRows(kDefaultVisibleRows);
  if ((flags & kTreeButtons) != 0) tree_->AddCommandButtons(nullptr, false);
  tree_->ListChanged.ForwardTo(DirectoryChanged);
  tree_->ListChanged.AddCallback(this, &YFileSelector::NotifyChanged);

  list_ = new YFileList(container, YString("FileList"), false, SelectorShowsIcons(flags, filter));
  if ((flags & kCaptions) != 0) list_->SetCaption(YString("Available files"), kSelectorCaptionType);
  list_->SetFlag(YControlFlag::UseParentHelp, true);
  list_->SetMinimumVisibleRows(kDefaultVisibleRows);
  list_->DoubleClicked.AddCallback(this, &YFileSelector::OnFileDoubleClicked);
  if ((flags & kListButtons) != 0) list_->AddCommandButtons(nullptr, false);
  list_->Clicked.ForwardTo(FileClicked);
  list_->ListChanged.AddCallback(this, &YFileSelector::NotifyChanged);

  if ((flags & kNavigationButtons) != 0) {
    auto* row = new YSideLayout(*list_, YSideLayout::kTop);
    AddPlacementLayout(*list_, 0, 5, 0, 0);
    struct Navigation {
      const char* name;
      int32_t icon;
      int64_t step;  // 0: Random
    };
    static constexpr Navigation kButtons[] = {
        {"Previous", kPreviousIcon, -1}, {"Random", kRandomIcon, 0}, {"Next", kNextIcon, 1}};
    for (const Navigation& entry : kButtons) {
      auto* button = new YButton(list_, YString(entry.name), YCaptionRef::FromIcon(entry.icon, 0));
      button->SizeFromContent(YControl::YContentFit::FillPlace);
      row->AddControlNoSpace(*button);
      // Random stores no step and has a handler of its own, so 0 in the table serves as its mark.
      if (entry.step != 0) {
        StoreStep(*button, entry.step);
        button->ButtonClicked.AddCallback(this, &YFileSelector::OnPreviousNext);
      } else {
        button->ButtonClicked.AddCallback(this, &YFileSelector::OnRandom);
      }
    }
  }

  // Built in code: each part asks for its content's size (the rows it shows) at every layout.
  tree_->SizeFromContent(YControl::YContentFit::FillPlace);
  list_->SizeFromContent(YControl::YContentFit::FillPlace);
  if (splitter_ != nullptr) splitter_->SizeFromContent(YControl::YContentFit::FillPlace);
  if ((flags & kNoTree) != 0) {
    tree_->SetVisible(false);
    SetClientControl(list_);
  } else {
    splitter_->SetCellControl(0, 0, tree_);
    splitter_->SetCellControl(1, 0, list_);
  }

  // Neither kind of failure stops the construction: a YException is dropped silently, anything
  // else is reported, and the list is filled afterwards in both cases.
  try {
    YFile::CreatePath(rootPath);
  } catch (const YException&) {
    // The tree then shows whatever it finds.
  } catch (...) {
    YString text("YFileSelector::YFileSelector create root path ");
    text.Append(rootPath);
    ReportSystemException(YFormat("SYSTEM EXCEPTION! {0}").AddString(text).GetResult());
  }
  // Needs both the tree and the list, so it comes after they are made. It gives the list its first
  // content without waiting for a selection event.
  UpdateFileList(YString());
}

// The events go in reverse order of declaration: activated, clicked, changed.
YFileSelector::~YFileSelector() = default;

YString YFileSelector::GetCurrentRelativePath() const { return GetNodeRelativePath(tree_->GetCurrentNode()); }

void YFileSelector::SelectFileByName(const YString& fileName) {
  if (fileName.IsEmpty()) return;
  for (int32_t i = 0, n = list_->GetCount(); i < n; ++i) {
    if (list_->GetEntry(i)->CompareText(fileName) == 0) {
      list_->SetSelected(i, false);
      return;
    }
  }
}

void YFileSelector::UpdateFileList(const YString& fileName) {
  const YDirectoryNode* node = tree_->GetCurrentNode();
  // Without a selected node the root's own files are listed; without a root the path stays empty
  // and goes through the same existence test.
  if (node == nullptr) node = tree_->GetRoot();
  const YString path = node != nullptr ? node->GetFullPath() : YString();
  if (YFile::DirectoryExists(path)) {
    // Undoes the disabling below, which an earlier call may have left behind when its directory
    // was missing.
    list_->SetEnabled(true);
    list_->Fill(path, filter_);
    SelectFileByName(fileName);
    return;
  }
  list_->SetEnabled(false);
  if (auto* store = static_cast<YListItemStore*>(list_->GetSource())) store->DeleteAll();
}

void YFileSelector::SetRootPath(const YString& path, bool captionFromPath) {
  // Names that differ only in case are different folders here.
  if (tree_->GetFullPath(nullptr) == path) return;
  tree_->SetRootPath(path, false, captionFromPath);
  // The new root is set with notification off, so OnDirectorySelected does not run and the list
  // has to be refilled here.
  UpdateFileList(YString());
}

void YFileSelector::GoToPath(const YString& directory, const YString& fileName) {
  // In the directory already shown only the selection moves; the list is not read from the disk
  // again. UpdateFileList does that when the files may have changed.
  if (GetCurrentRelativePath() == directory) {
    SelectFileByName(fileName);
    return;
  }
  tree_->SelectRelativePath(directory, false);
  UpdateFileList(fileName);
}

void YFileSelector::GoToRelativeFile(const YString& path) {
  GoToPath(YFile::GetParentPath(path), YFile::GetFileName(path));
}

void YFileSelector::GoToAbsolutePath(const YString& path) {
  YString directory = path;
  YString fileName;
  // Whatever is not confirmed as a directory is split as a file path. Under the root
  // /home/me/Presets, the path /home/me/Presets/Drums/Kick.preset gives the file name Kick.preset
  // and the directory Drums relative to the root.
  if (!YFile::IsDirectory(path)) {
    fileName = YFile::GetFileName(path);
    directory = YFile::GetParentPath(path);
  }
  GoToPath(YFile::GetRelativePath(directory, tree_->GetFullPath(nullptr)), fileName);
}

void YFileSelector::SetFilter(const YFileFilterList* filter) {
  filter_ = filter;
  // The selected name is read before the refill replaces the entries, then looked up among the new
  // ones. When the new filter hides that file, the lookup selects nothing.
  UpdateFileList(list_->GetSelectedFileName());
}

void YFileSelector::SetMinVisibleRows(int32_t rows) {
  tree_->SetMinimumVisibleRows(rows);
  list_->SetMinimumVisibleRows(rows);
}

void YFileSelector::UpdateAppearance() {
  YControl::UpdateAppearance();
  // Both pointers start as null, so a call that comes before the constructor has made the children
  // skips them.
  if (tree_ != nullptr) tree_->SetBackgroundColor(GetBackgroundColor());
  if (list_ != nullptr) list_->SetBackgroundColor(GetBackgroundColor());
}

void YFileSelector::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("File selector")));
  item.SetAttribute(
      YHashedName(YString("control")),
      YVariant(YString("File selector contains a directory tree that you use to move across the file system. "
                       "In many cases the range is limited to a sub-tree to maintain better organisation. "
                       "Next to the tree you can see the list of files present in the selected directory. "
                       "There is a splitter between both of them that you can use to change the width of "
                       "both of the lists.")));
}

// Only the first name is used, the others are ignored. Exceptions end here and become false, so
// the caller sees a drop that was not taken.
bool YFileSelector::AcceptFiles(const std::vector<YString>& names) {
  if (names.empty() || !IsEnabled()) return false;
  try {
    GoToAbsolutePath(names.front());
    return true;
  } catch (const YException&) {
    return false;
  } catch (...) {
    ReportForeignException("YFileSelector::AcceptFiles");
    return false;
  }
}

void YFileSelector::LoadState(YXMLItem& item) {
  // The tree's directory first: the list's stored entry is a name inside it.
  const bool listMark = list_->HasFlag(YControlFlag::EnableSaveState);
  // The base load runs twice, with one child's mark cleared each time so that the pass leaves it
  // out. The first pass restores the tree, the refill lists its directory, and the second restores
  // the list. In a single pass the refill would come after the list's stored selection and discard
  // it. The marks are put back as found, so a child that was not marked stays out of both passes.
  list_->SetFlag(YControlFlag::EnableSaveState, false);
  YControl::LoadState(item);
  list_->SetFlag(YControlFlag::EnableSaveState, listMark);
  UpdateFileList(YString());
  const bool treeMark = tree_->HasFlag(YControlFlag::EnableSaveState);
  tree_->SetFlag(YControlFlag::EnableSaveState, false);
  YControl::LoadState(item);
  tree_->SetFlag(YControlFlag::EnableSaveState, treeMark);
}

// ---- events ----

void YFileSelector::NotifyChanged(const YControlArgs&) { PostControlChangeEvent(*this); }

void YFileSelector::OnDirectorySelected(const YControlArgs&) { UpdateFileList(YString()); }

void YFileSelector::OnFileDoubleClicked(const YControlClickArgs&) {
  const YFileListEntry* entry = list_->GetEntry(list_->GetSelectedIndex());
  // Nothing is selected, so there is nothing to activate or enter.
  if (entry == nullptr) return;
  if (!entry->IsDirectory()) {
    FileActivated.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
    return;
  }
  // A directory entry is entered rather than activated: its name is joined to the current relative
  // path, and the tree follows without posting DirectoryChanged.
  GoToPath(YFile::CombinePath(GetCurrentRelativePath(), entry->GetName()), YString());
}

bool YFileSelector::CanStep(int32_t& count) const {
  // The count is written even when the answer is false; a list without a source counts as 0.
  count = list_->GetSource() != nullptr ? list_->GetCount() : 0;
  return count >= 2;
}

void YFileSelector::PostStepEvents() {
  PostControlChangeEvent(*this);
  FileActivated.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

void YFileSelector::OnPreviousNext(const YControlClickArgs& args) {
  int32_t count = 0;
  if (!CanStep(count)) return;
  int64_t index = list_->GetSelectedIndex() + ReadStep(args.control);
  // The index is held at the ends and does not wrap. With 5 entries, Next on index 4 gives 5 and
  // is cut to 4, and Previous on index 0 gives -1 and is raised to 0. The events are posted even
  // when the index stays the same.
  if (index > count - 1) index = count - 1;
  if (index <= 0) index = 0;
  list_->Select(static_cast<int32_t>(index), false);
  PostStepEvents();
}

void YFileSelector::OnRandom(const YControlClickArgs&) {
  int32_t count = 0;
  if (!CanStep(count)) return;
  const uint32_t value = YRandom::Draw();
  const auto n = static_cast<uint32_t>(count);
  // Brings the draw into the range 0 to count - 1: with 5 entries a draw of 3 stays 3 and a draw
  // of 7 becomes 2. The current entry is not excluded, so it may be chosen again.
  list_->Select(static_cast<int32_t>(value < n ? value : value % n), true);
  PostStepEvents();
}
