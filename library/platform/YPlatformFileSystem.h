// Directories, attributes, times and renames. Paths are zero-terminated UTF-8, as for
// YPlatformFile.h; every failing call records the system error for the calling thread
// (YPlatformError.h) before anything else can overwrite it.
#pragma once

#include <cstdint>

namespace yplatform {

// True when path names a directory (a link to one counts); false when it cannot be read.
bool IsDirectoryPath(const char* path) noexcept;

// True when path itself (a link is not followed) is the root folder '/', under whatever name
// ('/..', '/tmp/..', '//.').
bool IsRootDirectory(const char* path) noexcept;

// True when both paths exist and name the same file (the same name, a hard link, or a link to it).
bool IsSameFile(const char* first, const char* second) noexcept;

// A file time: whole seconds since 1970-01-01 00:00:00 UTC (negative before).
struct FileTimes {
  int64_t creation;   // the birth time where the file system keeps one, else the last write
  int64_t lastWrite;
  int64_t lastAccess;
};
// The times of the file at path (links followed); false on failure.
bool ReadFileTimes(const char* path, FileTimes& times) noexcept;

// Removes a name that is not a directory (a link is removed, not its target); false on failure.
bool DeleteFileName(const char* path) noexcept;
// Removes an empty directory; false on failure.
bool RemoveEmptyDirectory(const char* path) noexcept;
// Creates one directory (the parent must exist); false on failure, also when the name exists.
bool MakeDirectory(const char* path) noexcept;
// Moves from to to on the same file system, failing with EEXIST when to exists: an existing
// target is never replaced. Where the file system cannot refuse atomically, a file is linked under
// the new name and then unlinked; a directory is renamed after checking that the name is free.
bool RenameWithoutReplace(const char* from, const char* to) noexcept;

}  // namespace yplatform
