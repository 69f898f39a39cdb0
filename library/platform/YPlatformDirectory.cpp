/*
 * Walks a directory through opendir and readdir, and answers what type, identity or current folder
 * a path has through the stat calls and getcwd. Open fetches the first entry into ahead_, and Next
 * hands that one out and fetches its successor, so haveAhead_ alone decides whether the walk goes
 * on. ReadAhead does the filtering and works out both modes. The free functions share no state
 * with the reader.
 */
#include "platform/YPlatformDirectory.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/YPlatformError.h"

static_assert(yplatform::kModeTypeMask == S_IFMT && yplatform::kModeDirectory == S_IFDIR &&
              yplatform::kModeRegular == S_IFREG && yplatform::kModeLink == S_IFLNK);
// Keeps the memcpy in ReadAhead within ahead_.name, terminator included.
static_assert(sizeof(dirent::d_name) <= yplatform::kMaxNameBytes);

namespace yplatform {

namespace {
DIR* AsDir(void* directory) noexcept { return static_cast<DIR*>(directory); }
}  // namespace

bool DirectoryReader::Open(const char* path) noexcept {
  // Lets one reader be reused; after a failed open it is left closed, so Next returns false.
  Close();
  directory_ = opendir(path);
  if (directory_ == nullptr) {
    CaptureLastError();
    return false;
  }
  // An empty directory still opens successfully; only the first Next returns false.
  haveAhead_ = ReadAhead();
  return true;
}

void DirectoryReader::Close() noexcept {
  if (directory_ != nullptr) closedir(AsDir(directory_));
  directory_ = nullptr;
  haveAhead_ = false;
}

bool DirectoryReader::GetIdentity(FileIdentity& identity) const noexcept {
  struct stat status;
  if (directory_ == nullptr || fstat(dirfd(AsDir(directory_)), &status) != 0) return false;
  identity = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
  return true;
}

bool DirectoryReader::Next(DirectoryEntry& entry) noexcept {
  if (!haveAhead_) return false;
  entry = ahead_;
  haveAhead_ = ReadAhead();
  return true;
}

bool DirectoryReader::ReadAhead() noexcept {
  if (directory_ == nullptr) return false;
  for (;;) {
    // readdir returns null both at the end and on an error, and only a changed errno tells them
    // apart.
    errno = 0;
    const dirent* found = readdir(AsDir(directory_));
    if (found == nullptr) {
      if (errno != 0) CaptureLastError();
      return false;
    }
    const char* name = found->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    if (std::strchr(name, '\\') != nullptr) continue;

    const size_t length = std::strlen(name);
    std::memcpy(ahead_.name, name, length + 1);
    ahead_.nameLength = static_cast<int32_t>(length);
    // The entry's type usually comes with it; a link, or a file system that does not say, costs
    // one status call relative to the open directory.
    switch (found->d_type) {
      case DT_DIR: ahead_.mode = ahead_.targetMode = kModeDirectory; return true;
      case DT_REG: ahead_.mode = ahead_.targetMode = kModeRegular; return true;
      default: break;
    }
    struct stat status;
    const int folder = dirfd(AsDir(directory_));
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    ahead_.mode = status.st_mode & S_IFMT;
    ahead_.targetMode = ahead_.mode;
    // The second call overwrites status with the target's, so the link's own mode has to be stored
    // first. A link to a folder ends with mode kModeLink and targetMode kModeDirectory.
    if (S_ISLNK(status.st_mode)) ahead_.targetMode = fstatat(folder, name, &status, 0) == 0 ? status.st_mode & S_IFMT : 0;
    return true;
  }
}

uint32_t ReadPathMode(const char* path, bool followLinks) noexcept {
  struct stat status;
  if (fstatat(AT_FDCWD, path, &status, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    CaptureLastError();
    return 0;
  }
  return status.st_mode & S_IFMT;
}

bool ReadPathIdentity(const char* path, FileIdentity& identity) noexcept {
  struct stat status;
  if (stat(path, &status) != 0) {
    CaptureLastError();
    return false;
  }
  identity = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
  return true;
}

bool ReadCurrentDirectory(std::string& path) {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer is too small: it doubles from 4096 up to 1048576 bytes, and a path
    // that does not fit even then fails.
    if (errno != ERANGE || buffer.size() >= (1u << 20)) {
      CaptureLastError();
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
  path.assign(buffer.data());
  return true;
}

}  // namespace yplatform
