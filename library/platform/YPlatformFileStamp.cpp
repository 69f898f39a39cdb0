/*
 * Fills the stamp from a single statx call, so all fields describe the same file; a failed call
 * leaves the caller's stamp untouched.
 */
#include "platform/YPlatformFileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/YPlatformError.h"

namespace yplatform {

bool ReadFileStamp(const char* path, FileStamp& stamp) noexcept {
  struct statx status;
  const unsigned mask = STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_INO;
  if (statx(AT_FDCWD, path, AT_STATX_SYNC_AS_STAT, mask, &status) != 0) {
    CaptureLastError();
    return false;
  }
  stamp.size = static_cast<int64_t>(status.stx_size);
  stamp.modifiedSeconds = status.stx_mtime.tv_sec;
  stamp.modifiedNanoseconds = status.stx_mtime.tv_nsec;
  stamp.changedSeconds = status.stx_ctime.tv_sec;
  stamp.changedNanoseconds = status.stx_ctime.tv_nsec;
  // Inode numbers are unique only within one file system, so the device is kept beside them,
  // joined from statx's two halves.
  stamp.device = makedev(status.stx_dev_major, status.stx_dev_minor);
  stamp.inode = status.stx_ino;
  return true;
}

}  // namespace yplatform
