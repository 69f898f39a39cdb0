#include "platform/YPlatformFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/YPlatformError.h"

namespace yplatform {

bool IsDirectoryPath(const char* path) noexcept {
  struct stat status;
  if (stat(path, &status) != 0) {
    CaptureLastError();
    return false;
  }
  return S_ISDIR(status.st_mode);
}

bool IsRootDirectory(const char* path) noexcept {
  struct stat entry;
  struct stat root;
  if (lstat(path, &entry) != 0 || stat("/", &root) != 0) return false;
  return S_ISDIR(entry.st_mode) && entry.st_dev == root.st_dev && entry.st_ino == root.st_ino;
}

bool IsSameFile(const char* first, const char* second) noexcept {
  struct stat a;
  struct stat b;
  return stat(first, &a) == 0 && stat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool ReadFileTimes(const char* path, FileTimes& times) noexcept {
  struct statx status;
  if (statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT, STATX_BTIME | STATX_MTIME | STATX_ATIME, &status) != 0) {
    CaptureLastError();
    return false;
  }
  times.lastWrite = status.stx_mtime.tv_sec;
  times.lastAccess = status.stx_atime.tv_sec;
  times.creation = (status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime.tv_sec : times.lastWrite;
  return true;
}

bool DeleteFileName(const char* path) noexcept {
  if (unlink(path) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

bool RemoveEmptyDirectory(const char* path) noexcept {
  if (rmdir(path) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

bool MakeDirectory(const char* path) noexcept {
  if (mkdir(path, 0777) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

bool RenameWithoutReplace(const char* from, const char* to) noexcept {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    CaptureLastError();
    return false;
  }
  // A file system without the flag. A hard link cannot replace anything, so linking and then
  // unlinking the old name is a move that never loses the target.
  if (link(from, to) == 0) {
    if (unlink(from) == 0) return true;
    CaptureLastError();
    unlink(to);
    return false;
  }
  const int linkError = errno;
  struct stat status;
  if (lstat(from, &status) != 0 || !S_ISDIR(status.st_mode)) {
    SetLastErrorCode(linkError);
    return false;
  }
  // Directories cannot be linked: check that the name is free, then rename. Another process could
  // create the name in between; rename still refuses to replace a non-empty directory or a file.
  if (lstat(to, &status) == 0) {
    SetLastErrorCode(EEXIST);
    return false;
  }
  if (std::rename(from, to) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

}  // namespace yplatform
