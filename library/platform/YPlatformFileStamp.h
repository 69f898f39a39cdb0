// The identity and change stamp of a file, for caches that must notice any other writer: size,
// modification time to the nanosecond, change time, and the file's device and inode (a file saved
// through a temporary and a rename is a new inode even when size and times agree).
#pragma once

#include <cstdint>

namespace yplatform {

struct FileStamp {
  int64_t size = -1;
  int64_t modifiedSeconds = 0;
  uint32_t modifiedNanoseconds = 0;
  int64_t changedSeconds = 0;
  uint32_t changedNanoseconds = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
};

// One statx of path (links followed); false, with the system error recorded, when it fails.
bool ReadFileStamp(const char* path, FileStamp& stamp) noexcept;

}  // namespace yplatform
