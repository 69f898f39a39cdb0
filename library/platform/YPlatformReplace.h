// Replacing a file by a finished sibling file, so that a reader of the target always sees either
// the old content or the whole new one. Paths are zero-terminated UTF-8, as for YPlatformFile.h;
// failures record the system error for the calling thread (YPlatformError.h).
#pragma once

#include <cstdint>

namespace yplatform {

// Forces the file's written data to the storage device; false on failure.
bool SyncFileData(const char* path) noexcept;
// Renames source over target in one step (an existing target is replaced); both must lie on the
// same file system, which a sibling of the target always does. False on failure.
bool ReplaceFileWith(const char* source, const char* target) noexcept;
// A number that tells this process from the others running now (the process id).
uint32_t CurrentProcessNumber() noexcept;

}  // namespace yplatform
