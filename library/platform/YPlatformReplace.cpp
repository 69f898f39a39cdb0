#include "platform/YPlatformReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/YPlatformBeneath.h"
#include "platform/YPlatformError.h"

namespace yplatform {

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

// ---- ReplaceFolder ----

namespace {

// Removes one candidate unless a writer holds it. The lock is kept across the removal, so a writer
// that created the file just before (and now waits for the lock) finds its name gone and retries.
bool RemoveIfAbandoned(int folder, const char* name) noexcept {
  const int fd = RetryInterrupted([&] { return openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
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

ReplaceFolder::~ReplaceFolder() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool ReplaceFolder::Open(const char* path) noexcept {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = RetryInterrupted([&] { return open(path[0] != 0 ? path : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (descriptor_ < 0) CaptureLastError();
  return descriptor_ >= 0;
}

bool ReplaceFolder::OpenBeneath(const char* base, const char* relative, bool createFolders) noexcept {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = OpenFolderBeneath(base, relative, createFolders);
  return descriptor_ >= 0;
}

FileLookup ReplaceFolder::ReadOwnership(const char* name, FileOwnership& ownership) const noexcept {
  struct stat status;
  if (fstatat(descriptor_, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return FileLookup::kMissing;
    CaptureLastError();
    return FileLookup::kFailed;
  }
  if (S_ISLNK(status.st_mode)) return FileLookup::kMissing;
  ownership.permissions = static_cast<uint32_t>(status.st_mode & 07777);
  ownership.owner = static_cast<uint32_t>(status.st_uid);
  ownership.group = static_cast<uint32_t>(status.st_gid);
  return FileLookup::kFound;
}

FileHandle ReplaceFolder::CreateLocked(const char* name, uint32_t permissions) const noexcept {
  const int fd = RetryInterrupted([&] {
    return openat(descriptor_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  static_cast<mode_t>(permissions));
  });
  if (fd < 0) {
    CaptureLastError();
    return nullptr;
  }
  // A clean-up holds its lock only while it removes the name, so this wait is short. A file
  // system without locks fails here; its clean-ups cannot lock either and so never remove.
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  // A clean-up that locked the file between the create and the lock has removed the name: the
  // file is then no longer reachable, and the name may be someone else's by now.
  struct stat opened;
  struct stat named;
  if (fstat(fd, &opened) != 0 || fstatat(descriptor_, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    close(fd);
    SetLastErrorCode(EAGAIN);
    return nullptr;
  }
  FileHandle handle = AdoptFileDescriptor(fd, "wb");
  if (handle == nullptr) {
    const int error = GetLastErrorCode();
    unlinkat(descriptor_, name, 0);
    close(fd);
    SetLastErrorCode(error);
  }
  return handle;
}

bool ReplaceFolder::Remove(const char* name) const noexcept {
  if (unlinkat(descriptor_, name, 0) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

bool ReplaceFolder::Replace(const char* source, const char* target) const noexcept {
  if (renameat(descriptor_, source, descriptor_, target) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

int32_t ReplaceFolder::RemoveAbandoned(bool (*isAbandoned)(const char* name, void* context), void* context) const noexcept {
  // The listing reads through a descriptor of its own: closing the listing closes it.
  const int listed = RetryInterrupted([&] { return openat(descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (listed < 0) return 0;
  DIR* entries = fdopendir(listed);
  if (entries == nullptr) {
    close(listed);
    return 0;
  }
  int32_t removed = 0;
  while (const dirent* entry = readdir(entries)) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (isAbandoned(entry->d_name, context) && RemoveIfAbandoned(descriptor_, entry->d_name)) ++removed;
  }
  closedir(entries);
  return removed;
}

}  // namespace yplatform
