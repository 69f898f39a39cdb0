// Walking directories: YFileEntry, the entry a walk delivers, and YFileIterator, which walks the
// entries of one directory or, for the empty path, the computer's top level: each subdirectory of
// '/' as an absolute path, then the home, desktop, documents and downloads folders. The sorted lists
// and the tree walk built on it are YFile::GetFileList, GetFileListRecursed and ForEachFile.
// YFileItem is the head a file-browser row builds from an entry.
//
//   YFileIterator walk(YString("/data/presets"), false, true, &presetFilter);
//   YFileEntry entry;
//   while (walk.Next(entry)) Load(YFile::CombinePath(walk.GetPath(), entry.name));
//
// The system is read one entry ahead, so the caller may delete or rename the entry it holds before
// asking for the next one. Names the system stores in bytes that are not UTF-8 come back in the form
// DecodeSystemPath gives them, which finds the same file again. One thread at a time per iterator.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YStringArray.h"
#include "core/text/YString.h"
#include "platform/YPlatformDirectory.h"

class YFileNameFilter;

class YFileEntry {
 public:
  virtual ~YFileEntry() = default;
  // Sets isDirectory from the type in the file mode of the find data (a link to a folder is a
  // folder, as the file browser shows it) and isLink from the entry's own type; returns isDirectory.
  // Touches no other field.
  virtual bool SetFromFindData(const yplatform::DirectoryEntry& findData) noexcept;

  YString name;
  bool isDirectory = false;
  bool isFullPath = false;       // name is a whole path (the top level's entries), not a name in the folder
  bool isSpecialFolder = false;  // one of the top level's special folders
  bool isLink = false;           // a symbolic link (its target decides isDirectory)
};

// An object a file row's owner hangs on it; deleted with the row when the row owns it.
class YFileItemObject {
 public:
  virtual ~YFileItemObject() = default;
};

// The naming head of a file-browser row: what the entry said, and what the row's owner keeps on it.
//
//   YFileItem item(entry);   // "/home/ann" from the top level shows "ann"
class YFileItem {
 public:
  // Row bits a browser row keeps in flags. Bit 3 (kCurrentRow) is set only in the copy handed to
  // the style for painting.
  static constexpr int32_t kCheckMask = 0x03;
  static constexpr int32_t kEnabled = 0x04;
  static constexpr int32_t kCurrentRow = 0x08;
  static constexpr int32_t kOpen = 0x10;
  static constexpr int32_t kCheckable = 0x20;
  static constexpr int32_t kOwnedObjectKind = 2;

  // The empty item (the head of a tree's root): no path, no flag bytes, no object, flags 0.
  YFileItem() noexcept = default;
  // Path and display name from the entry's name (for a whole path the display name is its last
  // component, YFile::GetFileName); the three flag bytes copied; no object, flags 0.
  explicit YFileItem(const YFileEntry& entry);
  virtual ~YFileItem();
  YFileItem(const YFileItem&) = delete;
  YFileItem& operator=(const YFileItem&) = delete;

  // The object deleted with the item (kind kOwnedObjectKind); an earlier owned one is deleted first.
  void SetOwnedObject(std::unique_ptr<YFileItemObject> object) noexcept;
  // An object the item only points to (kind 0); an earlier owned one is deleted.
  void SetObject(YFileItemObject* object) noexcept;
  int32_t GetObjectKind() const noexcept { return objectKind_; }
  YFileItemObject* GetObject() const noexcept { return object_; }

  YString path;
  YString displayName;
  bool isDirectory = false;
  bool isFullPath = false;
  bool isSpecialFolder = false;

 private:
  int32_t objectKind_ = 0;
  YFileItemObject* object_ = nullptr;

 public:
  int32_t flags = 0;  // the row's: check state (kCheckMask), kEnabled, kOpen, kCheckable
};

class YFileIterator {
 public:
  // Prepares the walk of path; includeDirectories also enables the top level for the empty path.
  // Throws "Could not access path \"{0}\" to get file list." with the system's text when a non-empty
  // path is not an existing directory; a directory that cannot be read delivers nothing.
  YFileIterator(const YString& path, bool includeDirectories, bool includeFiles, const YFileNameFilter* filter);
  YFileIterator(const YFileIterator&) = delete;
  YFileIterator& operator=(const YFileIterator&) = delete;

  // Fills entry with the next accepted entry: a directory when includeDirectories is set, a file when
  // includeFiles is set and the filter (if any) lists its kind (YListedFiles) and accepts its bare
  // name. '.', '..', names beginning with '..' and two-unit names beginning with '.' are never
  // delivered. False when the walk is finished, and from then on.
  bool Next(YFileEntry& entry);

  const YString& GetPath() const noexcept { return path_; }
  // The walked directory's identity; false for the top level or a directory that could not be read.
  bool GetIdentity(yplatform::FileIdentity& identity) const noexcept { return reader_.GetIdentity(identity); }

  // The top level's folders: each subdirectory of '/' (links to one included) as an absolute path,
  // sorted by CompareStringsFolded. Appended to out.
  static void ListTopLevelFolders(YStringArray& out);

 private:
  bool NextTopLevel(YFileEntry& entry);

  YString path_;
  bool includeDirectories_;
  bool includeFiles_;
  const YFileNameFilter* filter_;
  yplatform::DirectoryReader reader_;
  // The top level: the folders of '/' and the cursor in them, then the special folders by step
  // (0-3; -1 when nothing is left).
  YStringArray topLevel_;
  int32_t topCursor_ = 0;
  int32_t specialFolderStep_ = -1;
};
