#include "platform/YPlatformBeneath.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/YPlatformError.h"

namespace yplatform {

namespace {

// 1 kernel resolves, 0 walk (no openat2), -1 not yet known.
std::atomic<int> gKernelSupport{-1};
std::atomic<bool> gForceWalk{false};

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(-1); }
  void Reset(int fd) noexcept {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int Release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  int Get() const noexcept { return fd_; }

 private:
  int fd_;
};

int RetryOpenat(int folder, const char* name, int flags, mode_t mode) noexcept {
  return RetryInterrupted([&] { return openat(folder, name, flags, mode); });
}

// openat2 with RESOLVE_BENEATH; -2 (errno ENOSYS) when the kernel has no openat2.
int OpenResolvedBeneath(int folder, const char* relative, int flags, mode_t mode) noexcept {
  open_how how;
  std::memset(&how, 0, sizeof(how));
  how.flags = static_cast<uint64_t>(flags);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd;
  do {
    fd = syscall(SYS_openat2, folder, relative, &how, sizeof(how));
  } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
  if (fd < 0 && errno == ENOSYS) return -2;
  return static_cast<int>(fd);
}

bool UseKernel() noexcept {
  if (gForceWalk.load(std::memory_order_relaxed)) return false;
  int known = gKernelSupport.load(std::memory_order_relaxed);
  if (known < 0) {
    const int fd = OpenResolvedBeneath(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    // Only an answer counts: a kernel without openat2 says ENOSYS, a sandbox may refuse it otherwise.
    known = fd >= 0 ? 1 : 0;
    if (fd >= 0) close(fd);
    gKernelSupport.store(known, std::memory_order_relaxed);
  }
  return known == 1;
}

// Opens relative (no leading '/') beneath folder. The walk refuses every link on the way, the
// last part included: no link is followed, so none can lead out.
int OpenBeneath(int folder, const char* relative, int flags, mode_t mode) noexcept {
  if (UseKernel()) {
    const int fd = OpenResolvedBeneath(folder, relative, flags | O_CLOEXEC, mode);
    if (fd != -2) return fd;
  }
  const std::string path(relative);
  Descriptor current(RetryOpenat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (current.Get() < 0) return -1;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") {
      errno = EXDEV;
      return -1;
    }
    if (slash == std::string::npos) return RetryOpenat(current.Get(), part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    const int next = RetryOpenat(current.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (next < 0) return -1;
    current.Reset(next);
    start = slash + 1;
  }
}

int OpenBase(const char* base) noexcept {
  return RetryOpenat(AT_FDCWD, base[0] != 0 ? base : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
}

// Makes each folder of relative whose name ends before end ("a/b/c" with end 4 makes "a" and
// "a/b"), every one inside its parent opened beneath base.
bool MakeFolders(int base, const std::string& relative, size_t end) noexcept {
  for (size_t slash = relative.find('/'); slash != std::string::npos && slash < end;
       slash = relative.find('/', slash + 1)) {
    const std::string prefix = relative.substr(0, slash);
    const size_t cut = prefix.rfind('/');
    const std::string leaf = cut == std::string::npos ? prefix : prefix.substr(cut + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") {
      SetLastErrorCode(EXDEV);
      return false;
    }
    Descriptor parent(cut == std::string::npos
                          ? RetryOpenat(base, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)
                          : OpenBeneath(base, prefix.substr(0, cut).c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (parent.Get() < 0 || (mkdirat(parent.Get(), leaf.c_str(), 0777) != 0 && errno != EEXIST)) {
      CaptureLastError();
      return false;
    }
  }
  return true;
}

}  // namespace

bool KernelResolvesBeneath() noexcept { return UseKernel(); }

void ForceBeneathWalk(bool force) noexcept { gForceWalk.store(force, std::memory_order_relaxed); }

bool CreateFoldersBeneath(const char* base, const char* relative) noexcept {
  const Descriptor made(OpenFolderBeneath(base, relative, true));
  return made.Get() >= 0;
}

int OpenFolderBeneath(const char* base, const char* relative, bool createFolders) noexcept {
  Descriptor folder(OpenBase(base));
  if (folder.Get() < 0) {
    CaptureLastError();
    return -1;
  }
  if (relative[0] == 0) return folder.Release();
  const std::string path = std::string(relative) + "/";
  if (createFolders && !MakeFolders(folder.Get(), path, path.size())) return -1;
  // A folder name that exists as a link is not made by mkdirat; the open proves where it leads.
  const int opened = OpenBeneath(folder.Get(), relative, O_RDONLY | O_DIRECTORY, 0);
  if (opened < 0) CaptureLastError();
  return opened;
}

FileHandle OpenFileBeneath(const char* base, const char* relative, BeneathAccess access, bool createFolders) noexcept {
  Descriptor folder(OpenBase(base));
  if (folder.Get() < 0) {
    CaptureLastError();
    return nullptr;
  }
  const std::string path(relative);
  if (createFolders) {
    const size_t cut = path.rfind('/');
    if (cut != std::string::npos && !MakeFolders(folder.Get(), path, cut + 1)) return nullptr;
  }
  const bool create = access == BeneathAccess::kCreate;
  Descriptor file;
  if (create) {
    // An existing file is replaced, not truncated: as for the file stream, and a file system that
    // flushes truncated files when they are closed would wait for the disk on every file.
    const size_t cut = path.rfind('/');
    Descriptor parent(cut == std::string::npos ? RetryOpenat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)
                                               : OpenBeneath(folder.Get(), path.substr(0, cut).c_str(),
                                                             O_RDONLY | O_DIRECTORY, 0));
    const std::string leaf = cut == std::string::npos ? path : path.substr(cut + 1);
    if (parent.Get() < 0 || leaf.empty() || leaf == "." || leaf == "..") {
      if (parent.Get() >= 0) {
        SetLastErrorCode(EXDEV);
      } else {
        CaptureLastError();
      }
      return nullptr;
    }
    // The name is one part inside a folder proven to lie beneath base; a link there is removed,
    // never followed, and O_EXCL makes a link planted in between fail.
    if (unlinkat(parent.Get(), leaf.c_str(), 0) != 0 && errno != ENOENT) {
      CaptureLastError();
      return nullptr;
    }
    file.Reset(RetryOpenat(parent.Get(), leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                           0666));
  } else {
    // Without O_NONBLOCK a FIFO's open waits for a writer, before its type could be asked.
    file.Reset(OpenBeneath(folder.Get(), relative, O_RDONLY | O_NOCTTY | O_NONBLOCK, 0));
  }
  if (file.Get() < 0) {
    CaptureLastError();
    return nullptr;
  }
  if (!AcceptRegularDescriptor(file.Get())) return nullptr;
  FileHandle handle = AdoptFileDescriptor(file.Get(), create ? "w+b" : "rb");
  if (handle != nullptr) file.Release();
  return handle;
}

}  // namespace yplatform
