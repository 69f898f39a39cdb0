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

// The folders a walk is inside of, so a folder reached again (through a link to a parent, or a bind
// mount) is not listed again and again.
struct WalkChain {
  yplatform::FileIdentity identity;
  const WalkChain* outer;
};

bool IsInChain(const WalkChain* chain, const yplatform::FileIdentity& identity) noexcept {
  for (; chain != nullptr; chain = chain->outer) {
    if (chain->identity == identity) return true;
  }
  return false;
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

void ListRecursed(const ListRequest& request, const YString& path, const YString& prefix, const WalkChain* chain) {
  // Each level has its own guard: a folder that fails ends only its own listing.
  YGuarded("YFile::GetFileListRecursed", [&] {
    if (request.directoryFilter != nullptr && !request.directoryFilter->Accept(path)) return;
    YFileIterator walk(path, request.includeDirectories || request.recurse, request.includeFiles, request.filter);
    WalkChain link{{}, chain};
    const bool known = walk.GetIdentity(link.identity);
    if (known && IsInChain(chain, link.identity)) return;
    const WalkChain* inner = known ? &link : chain;
    const auto take = [&](const YString& name, bool isDirectory) {
      YString relative = YFile::CombinePath(prefix, name);
      if (isDirectory) {
        if (request.includeDirectories) request.out.Add(relative);
        if (request.recurse) ListRecursed(request, YFile::CombinePath(path, name), relative, inner);
      } else {
        request.out.Add(relative);
      }
    };
    YFileEntry entry;
    if (!request.sortEachFolder) {
      while (walk.Next(entry)) take(entry.name, entry.isDirectory);
      return;
    }
    YStringArray names;
    std::vector<bool> directories;
    while (walk.Next(entry)) {
      names.Add(entry.name);
      directories.push_back(entry.isDirectory);
    }
    // The names stay where they are; only their indices move.
    std::vector<int32_t> order(static_cast<size_t>(names.Count()));
    for (int32_t i = 0; i < names.Count(); ++i) order[static_cast<size_t>(i)] = i;
    MergeSortArray(order.data(), names.Count(),
                   [&names](int32_t right, int32_t left) { return CompareStringsNatural(names[right], names[left]) < 0; });
    for (const int32_t i : order) take(names[i], directories[static_cast<size_t>(i)]);
  });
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

void WalkTree(const YString& path, YFile::EntryCallback callback, void* context, bool skipSelf, const WalkChain* chain) {
  YFileIterator walk(path, true, true, nullptr);
  WalkChain link{{}, chain};
  const bool known = walk.GetIdentity(link.identity);
  if (!known || !IsInChain(chain, link.identity)) {
    const WalkChain* inner = known ? &link : chain;
    YFileEntry entry;
    while (walk.Next(entry)) {
      const YString full = YFile::CombinePath(path, entry.name);
      // A link is reported, never entered: what the walk does to it happens to the link.
      if (entry.isDirectory && !entry.isLink) {
        WalkTree(full, callback, context, false, inner);
      } else {
        callback(full, context, false);
      }
    }
  }
  if (!skipSelf) callback(path, context, true);
}

}  // namespace

bool YFileEntry::SetFromFindData(const yplatform::DirectoryEntry& findData) noexcept {
  isDirectory = yplatform::IsDirectoryMode(findData.targetMode);
  isLink = yplatform::IsLinkMode(findData.mode);
  return isDirectory;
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
    } else if (includeFiles_ && (filter_ == nullptr || filter_->Accept(entry.name))) {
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
  ListRecursed(request, path, prefix, nullptr);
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
    ListRecursed(request, absolute, prefix, nullptr);
    if (!IsSortedNaturally(out)) out.SortWith(CompareStringsNatural);
  } else if (includeFiles && Exists(absolute) && (filter == nullptr || filter->Accept(absolute))) {
    out.Add(prefix);
  }
}

void YFile::ForEachFile(const YString& path, EntryCallback callback, void* context, bool skipSelf) {
  if (IsDirectory(path) && !IsLinkPath(path)) {
    WalkTree(path, callback, context, skipSelf, nullptr);
  } else {
    callback(path, context, false);
  }
}

void YFile::GetDrives(YStringArray& out) { YFileIterator::ListTopLevelFolders(out); }
