#include "platform/YPlatformFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/YPlatformError.h"

namespace yplatform {

// The C runtime requires a positioning call between reading and writing on one update stream;
// the handle remembers the last direction and inserts it, so callers may mix freely.
struct PlatformFile {
  FILE* file;
  int lastOperation;  // 0 none or positioned, 1 read, 2 write
};

namespace {

enum { kNone = 0, kRead = 1, kWrite = 2 };

void Prepare(FileHandle handle, int operation) noexcept {
  if (handle->lastOperation != kNone && handle->lastOperation != operation) {
    // A failure here (a pipe) changes nothing for the next call.
    fseeko(handle->file, 0, SEEK_CUR);
  }
  handle->lastOperation = operation;
}

// The open(2) flags of a C runtime mode ("rb", "r+b", "w+b", "ab" ...); false for a mode it does not
// know.
bool ModeFlags(const char* mode, int& flags) noexcept {
  bool update = false;
  for (const char* c = mode + 1; *c != 0; ++c) update = update || *c == '+';
  switch (mode[0]) {
    case 'r':
      flags = update ? O_RDWR : O_RDONLY;
      return true;
    case 'w':
      flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      return true;
    case 'a':
      flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool AcceptRegularDescriptor(int descriptor) noexcept {
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    CaptureLastError();
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    SetLastErrorCode(S_ISDIR(status.st_mode) ? EISDIR : kErrorNotRegularFile);
    return false;
  }
  // A regular file never blocks anyway; the flag goes so that reads and writes behave as usual.
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

FileHandle OpenFile(const char* path, const char* mode) noexcept {
  int flags = 0;
  if (!ModeFlags(mode, flags)) {
    SetLastErrorCode(EINVAL);
    return nullptr;
  }
  // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come, before its type
  // could be asked; O_NOCTTY keeps a terminal from becoming the host's controlling one.
  const int fd = RetryInterrupted([&] { return open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666); });
  if (fd < 0) {
    CaptureLastError();
    return nullptr;
  }
  FileHandle handle = AcceptRegularDescriptor(fd) ? AdoptFileDescriptor(fd, mode) : nullptr;
  if (handle == nullptr) close(fd);
  return handle;
}

FileHandle AdoptFileDescriptor(int descriptor, const char* mode) noexcept {
  auto* handle = new (std::nothrow) PlatformFile{nullptr, kNone};
  if (handle == nullptr) {
    SetLastErrorCode(ENOMEM);
    return nullptr;
  }
  handle->file = fdopen(descriptor, mode);
  if (handle->file == nullptr) {
    CaptureLastError();
    delete handle;
    return nullptr;
  }
  return handle;
}

bool CloseFile(FileHandle handle) noexcept {
  if (handle == nullptr || handle == StandardInput() || handle == StandardOutput()) return true;
  const int result = std::fclose(handle->file);
  if (result != 0) CaptureLastError();
  delete handle;
  return result == 0;
}

FileHandle StandardInput() noexcept {
  static PlatformFile input{stdin, kNone};
  return &input;
}

FileHandle StandardOutput() noexcept {
  static PlatformFile output{stdout, kNone};
  return &output;
}

int64_t ReadFile(FileHandle handle, void* destination, int64_t count) noexcept {
  if (count <= 0) return 0;
  Prepare(handle, kRead);
  errno = 0;
  const size_t n = std::fread(destination, 1, static_cast<size_t>(count), handle->file);
  if (n < static_cast<size_t>(count) && std::ferror(handle->file)) CaptureLastError();
  return static_cast<int64_t>(n);
}

int64_t WriteFile(FileHandle handle, const void* data, int64_t count) noexcept {
  if (count <= 0) return 0;
  Prepare(handle, kWrite);
  errno = 0;
  const size_t n = std::fwrite(data, 1, static_cast<size_t>(count), handle->file);
  if (n < static_cast<size_t>(count)) CaptureLastError();
  return static_cast<int64_t>(n);
}

bool IsFileEnd(FileHandle handle) noexcept { return std::feof(handle->file) != 0; }

bool HasFileError(FileHandle handle) noexcept { return std::ferror(handle->file) != 0; }

bool SeekFile(FileHandle handle, int64_t offset, int32_t origin) noexcept {
  int whence;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      SetLastErrorCode(EINVAL);
      return false;
  }
  if (fseeko(handle->file, static_cast<off_t>(offset), whence) != 0) {
    CaptureLastError();
    return false;
  }
  handle->lastOperation = kNone;
  return true;
}

int64_t TellFile(FileHandle handle) noexcept {
  const off_t position = ftello(handle->file);
  if (position < 0) CaptureLastError();
  return static_cast<int64_t>(position);
}

int64_t GetFileLength(FileHandle handle) noexcept {
  const int64_t position = TellFile(handle);
  if (position < 0) return -1;
  if (!SeekFile(handle, 0, 2)) return -1;
  const int64_t length = TellFile(handle);
  if (!SeekFile(handle, position, 0)) return -1;
  return length;
}

int FlushFile(FileHandle handle) noexcept {
  const int result = std::fflush(handle->file);
  if (result != 0) CaptureLastError();
  return result;
}

int TruncateFile(FileHandle handle, int64_t length) noexcept {
  // Buffered bytes would otherwise land after the cut and extend the file again.
  if (std::fflush(handle->file) != 0) {
    CaptureLastError();
    return -1;
  }
  const int result = ftruncate(fileno(handle->file), static_cast<off_t>(length));
  if (result != 0) CaptureLastError();
  return result;
}

int ReadByte(FileHandle handle) noexcept {
  Prepare(handle, kRead);
  const int c = std::fgetc(handle->file);
  if (c == EOF) {
    if (std::ferror(handle->file)) CaptureLastError();
    return -1;
  }
  return c;
}

bool WriteByte(FileHandle handle, uint8_t byte) noexcept {
  Prepare(handle, kWrite);
  if (std::fputc(byte, handle->file) == EOF) {
    CaptureLastError();
    return false;
  }
  return true;
}

bool ReadTextLine(FileHandle handle, char* buffer, int32_t capacity) noexcept {
  if (capacity < 1) return false;
  Prepare(handle, kRead);
  if (std::fgets(buffer, capacity, handle->file) == nullptr) {
    if (std::ferror(handle->file)) CaptureLastError();
    buffer[0] = 0;
    return false;
  }
  return true;
}

bool RemoveFile(const char* path) noexcept {
  if (unlink(path) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

bool SyncFile(FileHandle handle) noexcept {
  if (std::fflush(handle->file) != 0 || fsync(fileno(handle->file)) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

bool SetFileOwnership(FileHandle handle, const FileOwnership& ownership) noexcept {
  const int fd = fileno(handle->file);
  if (fchown(fd, static_cast<uid_t>(ownership.owner), static_cast<gid_t>(ownership.group)) != 0) {
    if (errno != EPERM) {
      CaptureLastError();
      return false;
    }
    // An ordinary user cannot give a file away but may keep the group when a member of it.
    if (fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(ownership.group)) != 0 && errno != EPERM) {
      CaptureLastError();
      return false;
    }
  }
  if (fchmod(fd, static_cast<mode_t>(ownership.permissions & 07777)) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

}  // namespace yplatform
