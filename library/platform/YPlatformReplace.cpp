#include "platform/YPlatformReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/YPlatformError.h"

namespace yplatform {

bool ReplaceFileWith(const char* source, const char* target) noexcept {
  if (std::rename(source, target) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

uint32_t CurrentProcessNumber() noexcept { return static_cast<uint32_t>(getpid()); }

bool ResolveFinalTarget(const char* path, char (&resolved)[kMaxPathBytes]) noexcept {
  // The system's own limit on links followed in one path.
  constexpr int kMaxLinks = 40;
  const size_t length = std::strlen(path);
  if (length >= sizeof(resolved)) {
    SetLastErrorCode(ENAMETOOLONG);
    return false;
  }
  std::memcpy(resolved, path, length + 1);
  for (int links = 0;; ++links) {
    char text[kMaxPathBytes];
    const ssize_t n = readlink(resolved, text, sizeof(text));
    if (n < 0) {
      // EINVAL: an existing name that is no link; ENOENT: nothing there yet, the save creates it.
      if (errno == EINVAL || errno == ENOENT) return true;
      CaptureLastError();
      return false;
    }
    if (links == kMaxLinks) {
      SetLastErrorCode(ELOOP);
      return false;
    }
    if (n == 0 || static_cast<size_t>(n) >= sizeof(text)) {
      SetLastErrorCode(n == 0 ? ENOENT : ENAMETOOLONG);
      return false;
    }
    // A relative text names a file beside the link, not one in the current folder.
    const char* slash = text[0] == '/' ? nullptr : std::strrchr(resolved, '/');
    const size_t folder = slash != nullptr ? static_cast<size_t>(slash - resolved) + 1 : 0;
    if (folder + static_cast<size_t>(n) >= sizeof(resolved)) {
      SetLastErrorCode(ENAMETOOLONG);
      return false;
    }
    std::memcpy(resolved + folder, text, static_cast<size_t>(n));
    resolved[folder + static_cast<size_t>(n)] = 0;
  }
}

FileLookup ReadFileOwnership(const char* path, FileOwnership& ownership) noexcept {
  struct stat status;
  if (stat(path, &status) != 0) {
    if (errno == ENOENT) return FileLookup::kMissing;
    CaptureLastError();
    return FileLookup::kFailed;
  }
  ownership.permissions = static_cast<uint32_t>(status.st_mode & 07777);
  ownership.owner = static_cast<uint32_t>(status.st_uid);
  ownership.group = static_cast<uint32_t>(status.st_gid);
  return FileLookup::kFound;
}

namespace {

// Removes one candidate unless a writer holds it. The lock is kept across the removal, so a writer
// that created the file just before (and now waits for the lock) finds its name gone and retries.
bool RemoveIfAbandoned(int folder, const char* name) noexcept {
  int fd;
  do {
    fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  bool removed = false;
  struct stat opened;
  struct stat named;
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    removed = unlinkat(folder, name, 0) == 0;
  }
  close(fd);
  return removed;
}

}  // namespace

int32_t RemoveAbandonedFiles(const char* directory, bool (*isAbandoned)(const char* name, void* context),
                             void* context) noexcept {
  int folder;
  do {
    folder = open(directory[0] != 0 ? directory : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (folder < 0 && errno == EINTR);
  if (folder < 0) return 0;
  DIR* entries = fdopendir(folder);
  if (entries == nullptr) {
    close(folder);
    return 0;
  }
  int32_t removed = 0;
  while (const dirent* entry = readdir(entries)) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (isAbandoned(entry->d_name, context) && RemoveIfAbandoned(folder, entry->d_name)) ++removed;
  }
  // Closes folder as well.
  closedir(entries);
  return removed;
}

}  // namespace yplatform
