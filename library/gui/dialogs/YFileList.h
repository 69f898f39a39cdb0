// YFileList: the list box of one directory's files (and optionally its subdirectories), each shown
// by its display text with a file-type icon, in natural order, with the delete and rename commands
// and their buttons. YFileListEntry is one row; SortFileListEntries puts rows in the list's order.
//
//   auto* list = new YFileList(panel, YString("Files"), false, true);   // files only, with icons
//   list->Fill(YString("/home/me/Takes"), &audioFilter);                 // the filter stays borrowed
//   list->AddCommandButtons(nullptr, false);                             // "Rename", "Delete" below
//   YString chosen = list->GetSelectedFilePath();                        // empty for a directory row
//
// A filter that admits exactly one extension shows the names without it, and the rename command
// puts it back on whatever the user types. The list never watches the disk: what others change
// shows at the next Fill. The commands' boxes run a modal loop, during which the list may be filled
// again; each command acts on the entry it started on, found again by name. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YListItem.h"

class YFileFilterList;
class YLayout;
struct YControlClickArgs;

class YFileListEntry : public YListItem {
 public:
  static constexpr uint8_t kDirectory = 0x01;
  // The caption's text alignment (vertically centred, one line) and a directory's standard icon.
  static constexpr uint8_t kCaptionAlignment = 24;
  static constexpr int32_t kDirectoryIcon = 42;
  // The picture alignment of "left,center".
  static constexpr uint8_t kPictureLeftCenter = 1;

  // icon is borrowed (the icon cache keeps it).
  YFileListEntry(const YString& name, const YString& displayText, bool isDirectory, const YBitmap* icon);
  ~YFileListEntry() override;

  // Measured by MeasureItemCaption.
  int32_t Measure(YListBox& list, int32_t width, uint32_t state) override;
  // A new caption of the display text: the icon (else the own bitmap when it has a size) left of
  // it, a directory without picture the standard folder icon; always one line.
  YCaptionRef GetCaption(YListBox& list, uint32_t state) override;
  // The list box keeps its selection by the entries' names.
  bool HasIds() const override { return true; }
  YString GetId() const override { return name_; }

  // The name (not the display text).
  YString GetText() const { return name_; }
  // The name against text in natural order over the whole length (digit runs by value, accents
  // folded, case ignored): 0 when equal, negative when the name sorts first.
  int32_t CompareText(const YString& text) const noexcept;

  const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }
  const YString& GetDisplayText() const noexcept { return displayText_; }
  void SetDisplayText(const YString& text) { displayText_ = text; }
  bool IsDirectory() const noexcept { return (flags_ & kDirectory) != 0; }
  const YBitmap* GetIcon() const noexcept { return icon_; }
  YBitmap& GetOwnBitmap() noexcept { return ownBitmap_; }

 private:
  YString name_;
  YString displayText_;
  uint8_t flags_ = 0;
  YBitmap ownBitmap_;
  const YBitmap* icon_ = nullptr;
};

// Orders entries (every one a YFileListEntry) stably: all files before all directories, each group
// by display text in natural order; equal ones keep their order.
void SortFileListEntries(YListItem** entries, int32_t count) noexcept;

class YFileList : public YListBox {
 public:
  // With icons a requested item height of this or less becomes kIconItemHeight.
  static constexpr int32_t kSmallItemHeight = 17;
  static constexpr int32_t kIconItemHeight = 18;

  // An empty list on an owning store laid out in as many columns as fit; directoryEntries lists
  // the subdirectories too, icons gives files their type's icon.
  YFileList(YControl* parent, const YString& name, bool directoryEntries, bool icons);
  ~YFileList() override;

  // Replaces every entry by those of directory: its subdirectories when the list shows them, then
  // the files filter admits (null: every file); ordered, the selection kept in range, no event.
  // filter is borrowed until the next Fill.
  void Fill(const YString& directory, const YFileFilterList* filter);
  const YString& GetDirectory() const noexcept { return directory_; }
  const YFileFilterList* GetFilter() const noexcept { return filter_; }
  bool ListsDirectories() const noexcept { return directoryEntries_; }
  bool ShowsIcons() const noexcept { return icons_; }

  // The name, without its extension for a file while the filter admits a single extension.
  YString GetDisplayName(const YFileListEntry& entry) const;
  // The entry at index; null outside the entries.
  YFileListEntry* GetEntry(int32_t index) const;
  // The selected file's name or path; empty without a selection or for a directory row.
  YString GetSelectedFileName() const;
  YString GetSelectedFilePath() const;

  // Asks, then deletes the selected file; a failure is shown in an error box.
  void DeleteSelectedFile();
  // Asks for the selected file's new name (one path part; the single extension put back) and
  // renames it; a failure is shown in an error box and changes nothing.
  void Rename();
  // "Rename" and "Delete" (in layout, else in a new bottom side layout of the list), out of the
  // tab order, framed unless plain.
  void AddCommandButtons(YLayout* layout, bool plain);
  void OnRename(const YControlClickArgs& args);
  void OnDelete(const YControlClickArgs& args);

  // ---- YListBox ----
  // The Delete key deletes the selected file.
  bool OnDeleteKey() override;
  // The list box's properties; with icons a small "itemheight" is raised as at construction.
  void ReadProperties(YXMLItem& element) override;

 private:
  YListItemStore& Store() const noexcept;
  // The icon rule on the requested item height.
  void RaiseItemHeightForIcons();
  // The entry listed under name (compared exactly) while directory is the one shown; -1 for none.
  int32_t FindEntry(const YString& directory, const YString& name) const noexcept;
  // The extension the rename command appends: the filter's only pattern, else empty.
  YString GetSingleExtension() const;

  YString directory_;
  bool directoryEntries_;
  bool icons_;
  const YFileFilterList* filter_ = nullptr;
};
