#include "platform/YPlatformReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/YPlatformError.h"

namespace yplatform {

bool SyncFileData(const char* path) noexcept {
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    CaptureLastError();
    return false;
  }
  bool ok = fsync(fd) == 0;
  if (!ok) CaptureLastError();
  close(fd);
  return ok;
}

bool ReplaceFileWith(const char* source, const char* target) noexcept {
  if (std::rename(source, target) != 0) {
    CaptureLastError();
    return false;
  }
  return true;
}

uint32_t CurrentProcessNumber() noexcept { return static_cast<uint32_t>(getpid()); }

}  // namespace yplatform
