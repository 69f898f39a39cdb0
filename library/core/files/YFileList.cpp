// YFileEntry, YFileIterator and the YFile list operations built on them.
#include "core/files/YFileList.h"

#include <vector>

#include "core/files/YFile.h"
#include "core/containers/YMergeSort.h"
#include "core/files/YFileFilter.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "core/text/YAccentFolding.h"
#include "core/text/YFormat.h"
#include "platform/YPlatformError.h"

namespace {

// '.', '..', every name beginning with '..' and every two-unit name beginning with '.'.
bool IsSkippedName(const char* name, int32_t length) noexcept {
  return name[0] == '.' && (length == 1 || name[1] == '.' || length == 2);
}

// One folder of a list walk: its entries, read whole before any of them is taken (so no directory
// stays open while the walk is deeper down: a deep tree would run out of descriptors), in the order
// they are taken, and the cursor in them.
struct ListFrame {
  YString path;
  YString prefix;
  YStringArray names;
  std::vector<bool> directories;
  std::vector<int32_t> order;
  size_t cursor = 0;
  yplatform::FileIdentity identity{};
  bool known = false;  // identity was read; a folder without one is never compared
};

// The folders a walk is inside of are the frames below it, so a folder reached again (through a link
// to a parent, or a bind mount) is not listed again and again.
template <typename Frame>
bool IsInWalk(const std::vector<Frame>& walk, const yplatform::FileIdentity& identity) noexcept {
  for (const Frame& frame : walk) {
    if (frame.known && frame.identity == identity) return true;
  }
  return false;
}

bool IsListedKind(const YFileNameFilter& filter, const yplatform::DirectoryEntry& found) noexcept {
  return filter.ListedFiles() == YListedFiles::kAny || yplatform::IsRegularMode(found.targetMode);
}

struct ListRequest {
  bool includeDirectories;
  bool includeFiles;
  bool recurse;
  YStringArray& out;
  const YFileNameFilter* filter;
  const YDirectoryFilter* directoryFilter;
  // Each folder's entries in natural order of their names, for a list that is sorted afterwards.
  bool sortEachFolder;
};

// Reads the folder of frame; false when it is not to be listed (refused by the directory filter, or
// one the walk is inside of already). Throws what the iterator throws.
bool ReadListFrame(const ListRequest& request, const std::vector<ListFrame>& walk, ListFrame& frame) {
  if (request.directoryFilter != nullptr && !request.directoryFilter->Accept(frame.path)) return false;
  YFileIterator folder(frame.path, request.includeDirectories || request.recurse, request.includeFiles, request.filter);
  frame.known = folder.GetIdentity(frame.identity);
  if (frame.known && IsInWalk(walk, frame.identity)) return false;
  YFileEntry entry;
  while (folder.Next(entry)) {
    frame.names.Add(entry.name);
    frame.directories.push_back(entry.isDirectory);
  }
  frame.order.resize(static_cast<size_t>(frame.names.Count()));
  for (int32_t i = 0; i < frame.names.Count(); ++i) frame.order[static_cast<size_t>(i)] = i;
  if (request.sortEachFolder) {
    // The names stay where they are; only their indices move.
    const YStringArray& names = frame.names;
    MergeSortArray(frame.order.data(), names.Count(),
                   [&names](int32_t right, int32_t left) { return CompareStringsNatural(names[right], names[left]) < 0; });
  }
  return true;
}

// Depth first, each folder's entries in turn and a folder's contents right after it, as a recursive
// walk would give them; the walk's own stack is on the heap, so a tree of any depth is safe on a host
// thread's small stack. A folder that fails ends only its own listing.
void ListTree(const ListRequest& request, const YString& path, const YString& prefix) {
  std::vector<ListFrame> walk;
  const auto enter = [&](const YString& folder, const YString& relative) {
    YGuarded("YFile::GetFileListRecursed", [&] {
      ListFrame frame;
      frame.path = folder;
      frame.prefix = relative;
      if (ReadListFrame(request, walk, frame)) walk.push_back(std::move(frame));
    });
  };
  enter(path, prefix);
  while (!walk.empty()) {
    const size_t level = walk.size() - 1;
    ListFrame& frame = walk.back();
    if (frame.cursor == frame.order.size()) {
      walk.pop_back();
      continue;
    }
    const int32_t i = frame.order[frame.cursor++];
    bool taken = false;
    YGuarded("YFile::GetFileListRecursed", [&] {
      YString relative = YFile::CombinePath(frame.prefix, frame.names[i]);
      if (frame.directories[static_cast<size_t>(i)]) {
        if (request.includeDirectories) request.out.Add(relative);
        // Last: entering moves the frames, frame among them.
        if (request.recurse) enter(YFile::CombinePath(frame.path, frame.names[i]), relative);
      } else {
        request.out.Add(relative);
      }
      taken = true;
    });
    if (!taken) walk.resize(level);
  }
}

bool IsSortedNaturally(const YStringArray& list) noexcept {
  for (int32_t i = 1; i < list.Count(); ++i) {
    if (CompareStringsNatural(list[i - 1], list[i]) > 0) return false;
  }
  return true;
}

bool IsLinkPath(const YString& path) {
  YByteBuffer systemPath;
  return YFile::EncodeForSystem(path, systemPath) &&
         yplatform::IsLinkMode(yplatform::ReadPathMode(reinterpret_cast<const char*>(systemPath.Data()), false));
}

// One folder of a ForEachFile walk: its entries read whole (no directory stays open below it), which
// of them are entered, and whether the folder is reported when its contents are done.
struct TreeFrame {
  YString path;
  YStringArray names;
  std::vector<bool> entered;
  int32_t cursor = 0;
  yplatform::FileIdentity identity{};
  bool known = false;
  bool report = true;
};

// Each folder after its contents, without recursion, so a tree of any depth is safe on a small
// stack; a folder the walk is already inside of is reported but not entered again.
void WalkTree(const YString& path, YFile::EntryCallback callback, void* context, bool skipSelf) {
  std::vector<TreeFrame> walk;
  const auto enter = [&](const YString& folder, bool report) {
    TreeFrame frame;
    frame.path = folder;
    frame.report = report;
    YFileIterator entries(folder, true, true, nullptr);
    frame.known = entries.GetIdentity(frame.identity);
    if (!frame.known || !IsInWalk(walk, frame.identity)) {
      YFileEntry entry;
      while (entries.Next(entry)) {
        frame.names.Add(entry.name);
        // A link is reported, never entered: what the walk does to it happens to the link.
        frame.entered.push_back(entry.isDirectory && !entry.isLink);
      }
    }
    walk.push_back(std::move(frame));
  };
  enter(path, !skipSelf);
  while (!walk.empty()) {
    TreeFrame& frame = walk.back();
    if (frame.cursor == frame.names.Count()) {
      const YString done = std::move(frame.path);
      const bool report = frame.report;
      walk.pop_back();
      if (report) callback(done, context, true);
      continue;
    }
    const int32_t i = frame.cursor++;
    const YString full = YFile::CombinePath(frame.path, frame.names[i]);
    if (frame.entered[static_cast<size_t>(i)]) {
      enter(full, true);
    } else {
      callback(full, context, false);
    }
  }
}

}  // namespace

bool YFileEntry::SetFromFindData(const yplatform::DirectoryEntry& findData) noexcept {
  isDirectory = yplatform::IsDirectoryMode(findData.targetMode);
  isLink = yplatform::IsLinkMode(findData.mode);
  return isDirectory;
}

YFileItem::YFileItem(const YFileEntry& entry)
    : path(entry.name),
      displayName(entry.isFullPath ? YFile::GetFileName(entry.name) : entry.name),
      isDirectory(entry.isDirectory),
      isFullPath(entry.isFullPath),
      isSpecialFolder(entry.isSpecialFolder) {}

YFileItem::~YFileItem() {
  if (objectKind_ == kOwnedObjectKind) delete object_;
}

void YFileItem::SetOwnedObject(std::unique_ptr<YFileItemObject> object) noexcept {
  if (objectKind_ == kOwnedObjectKind) delete object_;
  object_ = object.release();
  objectKind_ = object_ != nullptr ? kOwnedObjectKind : 0;
}

void YFileItem::SetObject(YFileItemObject* object) noexcept {
  if (objectKind_ == kOwnedObjectKind) delete object_;
  object_ = object;
  objectKind_ = 0;
}

YFileIterator::YFileIterator(const YString& path, bool includeDirectories, bool includeFiles, const YFileNameFilter* filter)
    : path_(path), includeDirectories_(includeDirectories), includeFiles_(includeFiles), filter_(filter) {
  if (!path_.IsEmpty()) {
    if (!YFile::DirectoryExists(path_))
      throw SystemFailure(YFormat("Could not access path \"{0}\" to get file list.").AddString(path_));
    YByteBuffer systemPath;
    if (YFile::EncodeForSystem(path_, systemPath)) reader_.Open(reinterpret_cast<const char*>(systemPath.Data()));
  } else if (includeDirectories_) {
    ListTopLevelFolders(topLevel_);
    specialFolderStep_ = 0;
  }
}

bool YFileIterator::Next(YFileEntry& entry) {
  if (path_.IsEmpty()) return NextTopLevel(entry);
  yplatform::DirectoryEntry found;
  while (reader_.Next(found)) {
    if (IsSkippedName(found.name, found.nameLength)) continue;
    entry.name = DecodeSystemPath(found.name, found.nameLength);
    if (entry.SetFromFindData(found)) {
      if (includeDirectories_) return true;
    } else if (includeFiles_ && (filter_ == nullptr || (IsListedKind(*filter_, found) && filter_->Accept(entry.name)))) {
      return true;
    }
  }
  reader_.Close();
  return false;
}

bool YFileIterator::NextTopLevel(YFileEntry& entry) {
  if (topCursor_ < topLevel_.Count()) {
    entry.name = topLevel_[topCursor_++];
    entry.isDirectory = true;
    entry.isLink = false;
    return true;
  }
  if (specialFolderStep_ < 0) return false;
  static constexpr int32_t kSpecialFolders[] = {YFile::kFolderHome, YFile::kFolderDesktop, YFile::kFolderDocuments,
                                                YFile::kFolderDownloads};
  entry.name = YFile::GetSpecialFolder(kSpecialFolders[specialFolderStep_]);
  entry.isDirectory = entry.isFullPath = entry.isSpecialFolder = true;
  entry.isLink = false;
  specialFolderStep_ = specialFolderStep_ == 3 ? -1 : specialFolderStep_ + 1;
  return true;
}

void YFileIterator::ListTopLevelFolders(YStringArray& out) {
  yplatform::DirectoryReader reader;
  if (!reader.Open("/")) return;
  YStringArray folders;
  yplatform::DirectoryEntry found;
  while (reader.Next(found)) {
    if (IsSkippedName(found.name, found.nameLength) || !yplatform::IsDirectoryMode(found.targetMode)) continue;
    YString folder("/");
    folder.Append(DecodeSystemPath(found.name, found.nameLength));
    folders.Add(folder);
  }
  folders.Sort();
  for (int32_t i = 0; i < folders.Count(); ++i) out.Add(folders[i]);
}

void YFile::GetFileListRecursed(bool includeDirectories, bool includeFiles, const YString& path, const YString& prefix,
                                bool recurse, YStringArray& out, const YFileNameFilter* filter,
                                const YDirectoryFilter* directoryFilter) {
  const ListRequest request{includeDirectories, includeFiles, recurse, out, filter, directoryFilter, false};
  ListTree(request, path, prefix);
}

void YFile::GetFileList(bool includeDirectories, bool includeFiles, const YString& base, const YString& path, bool recurse,
                        YStringArray& out, const YFileNameFilter* filter, const YDirectoryFilter* directoryFilter) {
  const YString absolute = GetAbsolutePath(path);
  const YString prefix = base.IsEmpty() ? absolute : GetRelativePath(absolute, GetAbsolutePath(base));
  if (IsDirectory(absolute)) {
    // Walking each folder in sorted order usually leaves the whole list sorted already, which one
    // pass confirms; sorting short names per folder costs far less than sorting the whole paths.
    // Where it does not (a sibling such as 'a.d' sorts between 'a' and 'a/x'), or entries were in
    // out before, the whole list is sorted as the order requires.
    const ListRequest request{includeDirectories, includeFiles, recurse, out, filter, directoryFilter, true};
    ListTree(request, absolute, prefix);
    if (!IsSortedNaturally(out)) out.SortWith(CompareStringsNatural);
  } else if (includeFiles && Exists(absolute) && (filter == nullptr || filter->Accept(absolute))) {
    out.Add(prefix);
  }
}

void YFile::ForEachFile(const YString& path, EntryCallback callback, void* context, bool skipSelf) {
  if (IsDirectory(path) && !IsLinkPath(path)) {
    WalkTree(path, callback, context, skipSelf);
  } else {
    callback(path, context, false);
  }
}

void YFile::GetDrives(YStringArray& out) { YFileIterator::ListTopLevelFolders(out); }
