/*
 * Lists one directory in a list box, keeps the rows in a fixed order, and renames or deletes the
 * selected file. Fill reads the folder through YFile into entries of the store, sorts the store's
 * row pointers in place and then updates the box. The display texts depend on the borrowed filter:
 * while it admits a single extension they lose it, and Rename appends it again. Both commands copy
 * the path, directory and name before their modal box runs and look the entry up again afterwards,
 * because pointers and indexes from before the box may be stale. File errors arrive as YException
 * and end in an error box.
 */
#include "gui/dialogs/YFileList.h"

#include "core/containers/YMergeSort.h"
#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/files/YPathGuard.h"
#include "core/settings/YXMLEntityTable.h"
#include "core/system/YException.h"
#include "core/text/YAccentFolding.h"
#include "core/text/YFormat.h"
#include "gui/bitmaps/YFileTypeIcons.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/lists/YCaptionListItem.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/layout/YSideLayout.h"

namespace {

constexpr uint8_t kFileListButtonAlignment = 24;
constexpr uint8_t kFileListQuestionAlignment = 8;

// Whether right goes strictly before left: files before directories, then the display texts in
// natural order; the merge keeps equal entries in their listing order.
bool FileListsBefore(const YListItem* right, const YListItem* left) noexcept {
  const auto* r = static_cast<const YFileListEntry*>(right);
  const auto* l = static_cast<const YFileListEntry*>(left);
  if (r->IsDirectory() != l->IsDirectory()) return !r->IsDirectory();
  // Digit runs compare by value, so "Take 2" goes before "Take 10". The strict less-than matters:
  // with equal texts the answer is false both ways, which keeps the sort stable.
  return CompareStringsNatural(r->GetDisplayText(), l->GetDisplayText()) < 0;
}

// The one extension filter admits, or null. An item without patterns admits every file: the
// names then keep their extensions, or a rename would give a text file the audio extension.
const YString* SingleExtension(const YFileFilterList* filter) noexcept {
  if (filter == nullptr) return nullptr;
  const YString* only = nullptr;
  for (int32_t i = 0; i < filter->Count(); ++i) {
    const YStringArray& patterns = (*filter)[i].patterns;
    // A second item ends the search even when it repeats the first one's pattern, so two items
    // that both hold "wav" give null. The pointer returned on success leads into filter itself and
    // is good only while that list is unchanged.
    if (patterns.Count() == 0 || patterns.Count() > 1 || only != nullptr) return nullptr;
    only = &patterns[0];
  }
  return only;
}

void ShowFileListError(YControl& owner, const YException& error) {
  ShowErrorMessage(owner, YCaptionRef(error.GetMessage(), kFileListButtonAlignment));
}

}  // namespace

// ---- YFileListEntry ----

YFileListEntry::YFileListEntry(const YString& name, const YString& displayText, bool isDirectory, const YBitmap* icon)
    : name_(name), displayText_(displayText), flags_(isDirectory ? kDirectory : 0), icon_(icon) {}

YFileListEntry::~YFileListEntry() = default;

int32_t YFileListEntry::Measure(YListBox& list, int32_t width, uint32_t) {
  return MeasureItemCaption(*this, list, width);
}

YCaptionRef YFileListEntry::GetCaption(YListBox&, uint32_t) {
  YCaptionRef caption(displayText_, kCaptionAlignment);
  YCaption& edit = caption.Edit();
  const YBitmap* picture = icon_;
  if (picture == nullptr && ownBitmap_.Width() > 0 && ownBitmap_.Height() > 0) picture = &ownBitmap_;
  if (picture != nullptr) {
    edit.SetBitmap(picture);
    edit.SetAlignment(kCaptionAlignment);
    edit.SetPictureAlignment(kPictureLeftCenter);
  } else if (IsDirectory()) {
    edit.SetIcon(kDirectoryIcon);
  }
  // The single-line bit is or-ed onto whatever alignment the branches above left, so this has to
  // come last.
  edit.SetAlignment(edit.GetAlignment() | kTextAlignSingleLine);
  return caption;
}

// This compares the full name, extension included, although the rows are sorted by their display
// text.
int32_t YFileListEntry::CompareText(const YString& text) const noexcept { return CompareStringsNatural(name_, text); }

// With a count of 0 or 1 the scan ends at once and reads no entry. One pair out of order sends the
// whole array to the merge: for b, a, c it stops at 1, below the count of 3.
void SortFileListEntries(YListItem** entries, int32_t count) noexcept {
  // A folder's listing comes in natural order already, so one pass usually finds nothing to do.
  int32_t i = 1;
  while (i < count && !FileListsBefore(entries[i], entries[i - 1])) ++i;
  if (i < count) MergeSortArray(entries, count, FileListsBefore);
}

// ---- YFileList ----

YFileList::YFileList(YControl* parent, const YString& name, bool directoryEntries, bool icons)
    : YListBox(parent, name), directoryEntries_(directoryEntries), icons_(icons) {
  // Store() casts the source back to YListItemStore without a check, so the list must keep a
  // source of this type.
  SetSource(new YListItemStore(true), true);
  SetBoxFlags(GetBoxFlags() | kComputeColumnCount);
  RaiseItemHeightForIcons();
}

YFileList::~YFileList() = default;

YListItemStore& YFileList::Store() const noexcept { return *static_cast<YListItemStore*>(GetSource()); }

// A requested height of 17 becomes 18, while 20 stays. Once raised, the height fails the first
// test, so calling this again changes nothing.
void YFileList::RaiseItemHeightForIcons() {
  if (!icons_ || GetRequestedItemHeight() > kSmallItemHeight) return;
  SetRequestedItemHeight(kIconItemHeight);
  const YControl* window = GetWindow();
  // Before the window's sizes are detected only the requested height is stored; the items are not
  // updated yet.
  if (window != nullptr && window->HasFlag(YControlFlag::SizesDetected)) UpdateItems();
}

void YFileList::ReadProperties(YXMLItem& element) {
  YListBox::ReadProperties(element);
  // The base may just have read a small height from the description, so the rule has to run again
  // after it.
  RaiseItemHeightForIcons();
}

void YFileList::Fill(const YString& directory, const YFileFilterList* filter) {
  directory_ = directory;
  filter_ = filter;
  YListItemStore& store = Store();
  // Pointers to entries obtained before this point must not be used any more.
  store.DeleteAll();
  // The top of the drive list holds no files.
  if (!directory.IsEmpty()) {
    const YFolderEntryIcons icons(directory);
    YStringArray names;
    if (directoryEntries_) {
      // Directories are listed without the filter, and they get their icon whether or not icons_
      // is set; that flag governs files.
      YFile::GetFileList(true, false, directory, directory, false, names);
      for (int32_t i = 0; i < names.Count(); ++i)
        store.Add(new YFileListEntry(names[i], names[i], true, icons.Get(names[i], true)));
      // The array is used again for the files; a directory name left in it would be added a second
      // time as a file.
      names.Clear();
    }
    YFile::GetFileList(false, true, directory, directory, false, names, filter);
    // With "wav" as the single extension, "Kick.wav" is shown as "Kick", while the entry's name
    // stays "Kick.wav" for building paths.
    const bool single = SingleExtension(filter) != nullptr;
    for (int32_t i = 0; i < names.Count(); ++i) {
      const YString& name = names[i];
      store.Add(new YFileListEntry(name, single ? YFile::GetNameWithoutExtension(name) : name, false,
                                   icons_ ? icons.Get(name, false) : nullptr));
    }
  }
  // The sort moves the store's own row pointers, so the box has to update its items after it.
  SortFileListEntries(store.GetRows(), store.GetCount());
  UpdateItems();
}

YString YFileList::GetDisplayName(const YFileListEntry& entry) const {
  if (!entry.IsDirectory() && SingleExtension(filter_) != nullptr)
    return YFile::GetNameWithoutExtension(entry.GetName());
  return entry.GetName();
}

// The range test also covers the -1 of FindEntry, so a failed search can be passed straight in and
// comes back as null.
YFileListEntry* YFileList::GetEntry(int32_t index) const {
  if (index < 0 || index >= Store().GetCount()) return nullptr;
  return static_cast<YFileListEntry*>(&Store().GetItem(index));
}

YString YFileList::GetSelectedFileName() const {
  const YFileListEntry* entry = GetEntry(GetSelectedIndex());
  return entry != nullptr && !entry->IsDirectory() ? entry->GetName() : YString();
}

YString YFileList::GetSelectedFilePath() const {
  const YFileListEntry* entry = GetEntry(GetSelectedIndex());
  // An empty path is the signal on which both commands stop before they ask anything.
  if (entry == nullptr || entry->IsDirectory() || entry->GetName().IsEmpty()) return YString();
  return YFile::CombinePath(directory_, entry->GetName());
}

int32_t YFileList::FindEntry(const YString& directory, const YString& name) const noexcept {
  // After a Fill with another folder, an equal name there is a different file and must not match.
  if (!(directory_ == directory)) return -1;
  for (int32_t i = 0, n = Store().GetCount(); i < n; ++i)
    if (static_cast<const YFileListEntry&>(Store().GetItem(i)).GetName() == name) return i;
  return -1;
}

YString YFileList::GetSingleExtension() const {
  const YString* extension = SingleExtension(filter_);
  return extension != nullptr ? *extension : YString();
}

// ---- commands ----

void YFileList::DeleteSelectedFile() {
  const YString path = GetSelectedFilePath();
  if (path.IsEmpty()) return;
  // A non-empty path proves that the selected row exists and is a file, so this cannot dereference
  // null. The reference is used only until the question runs.
  const YFileListEntry& entry = *GetEntry(GetSelectedIndex());
  // The box's loop may fill the list again: the entry is found again by its name afterwards.
  const YString directory = directory_;
  const YString name = entry.GetName();
  // The wording follows what the disk says now; the entry's own flag already says file at this
  // point.
  const char* text = YFile::IsDirectory(path)
                         ? "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all "
                           "subdirectories?"
                         : "Are you sure you want to delete the file?<p><p singleline=1><cred>{0}</cred>";
  YCaptionRef question(YString(), kFileListQuestionAlignment);
  // The text is mark-up, so the name is escaped: the '<' of a file called "a<b" would otherwise be
  // read as the start of a tag.
  question.Edit().SetMarkup(YFormat(text).AddString(EscapeXMLText(entry.GetDisplayText())).GetResult());
  if (!AskQuestion(*this, question, false)) return;
  try {
    YFile::Delete(path);
    // This is reached only when the deletion did not throw, so a file that could not be deleted
    // keeps its row.
    Store().DeleteAt(FindEntry(directory, name));
  } catch (const YException& e) {
    ShowFileListError(*this, e);
  }
  UpdateItems();
}

void YFileList::Rename() {
  const YString path = GetSelectedFilePath();
  if (path.IsEmpty()) return;
  YFileListEntry* entry = GetEntry(GetSelectedIndex());
  // The dialog's loop may fill the list again: the entry is found again by its name afterwards.
  const YString directory = directory_;
  const YString oldName = entry->GetName();
  const YString extension = GetSingleExtension();
  YString text = entry->GetDisplayText();
  const char* prompt = YFile::IsDirectory(path) ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to";
  if (!ShowEditDialog(*this, YFormat(prompt).AddString(text).GetResult(), text, true)) return;
  // Trimming comes before the extension is added; otherwise "Kick " would become "Kick .wav" with
  // the blank locked inside.
  text.TrimLeft();
  text.TrimRight();
  // The list shows such names without their extension, so the user types them without it.
  if (!extension.IsEmpty()) {
    text.Append(YString("."));
    text.Append(extension);
  }
  try {
    // A name with a separator or a dot part would move the file out of the folder shown.
    if (!IsSafePathPart(text))
      throw YException(YFormat("Invalid path \"{0}\".").AddString(text).GetResult(), kErrorOpenFailed);
    // The target folder comes from the path taken before the dialog, so a list filled again
    // meanwhile does not redirect the rename.
    YFile::Rename(path, YFile::CombinePath(YFile::GetParentPath(path), text));
  } catch (const YException& e) {
    ShowFileListError(*this, e);
    // Nothing in the list has been touched yet, so after a failure it still shows the old name.
    return;
  }
  // The entry still carries its old name here. The pointer from before the dialog is replaced, not
  // reused.
  entry = GetEntry(FindEntry(directory, oldName));
  if (entry != nullptr) {
    // The name is set first because GetDisplayName derives the display text from it.
    entry->SetName(text);
    entry->SetDisplayText(GetDisplayName(*entry));
  }
  YListItemStore& store = Store();
  SortFileListEntries(store.GetRows(), store.GetCount());
  // The index is looked up after the sort, since the new name may have moved the row. Without the
  // entry, the loop below selects the first row whose name equals the new one in natural order.
  int32_t selected = entry != nullptr ? store.IndexOf(*entry) : -1;
  for (int32_t i = 0, n = store.GetCount(); i < n && selected < 0; ++i)
    if (GetEntry(i)->CompareText(text) == 0) selected = i;
  if (selected >= 0) SetSelected(selected, false);
  UpdateItems();
}

void YFileList::AddCommandButtons(YLayout* layout, bool plain) {
  if (layout == nullptr) layout = new YSideLayout(*this, YSideLayout::kBottom);
  struct Command {
    const char* name;
    const char* caption;
    void (YFileList::*click)(const YControlClickArgs&);
  };
  static constexpr Command kCommands[] = {{"rename", "Rename", &YFileList::OnRename},
                                          {"delete", "Delete", &YFileList::OnDelete}};
  // The table's order is the order in which the buttons enter the layout.
  for (const Command& command : kCommands) {
    auto* button = new YButton(this, YString(command.name), YCaptionRef(YString(command.caption), kFileListButtonAlignment),
                               this, command.click);
    button->SetFramed(!plain);
    button->SetFlag(YControlFlag::TabStop, false);
    // Built in code, so no description sizes it: it takes its caption's size at every layout.
    button->SizeFromContent();
    layout->AddControlNoSpace(*button);
  }
}

void YFileList::OnRename(const YControlClickArgs&) { Rename(); }
void YFileList::OnDelete(const YControlClickArgs&) { DeleteSelectedFile(); }

bool YFileList::OnDeleteKey() {
  DeleteSelectedFile();
  // Returns true whatever came of it, also with no file selected or the question declined.
  return true;
}
