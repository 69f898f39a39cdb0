// Replacing a file by a finished sibling file, so that a reader of the target always sees either
// the old content or the whole new one. Paths are zero-terminated UTF-8, as for YPlatformFile.h;
// failures record the system error for the calling thread (YPlatformError.h).
#pragma once

#include <cstdint>

#include "platform/YPlatformFile.h"

namespace yplatform {

// Renames source over target in one step (an existing target is replaced); both must lie on the
// same file system, which a sibling of the target always does. False on failure.
bool ReplaceFileWith(const char* source, const char* target) noexcept;
// A number that tells this process from the others running now (the process id).
uint32_t CurrentProcessNumber() noexcept;

// The longest path the system accepts, terminator included.
inline constexpr int32_t kMaxPathBytes = 4096;

// The name a replacement of path must be renamed over so that symbolic links stay links: while
// the name is a link, its text is followed (a relative text from the link's own folder). A chain
// ending in a missing name (a dangling link, or no link and no file) yields that name. Writes the
// zero-terminated result to resolved; false on failure (ELOOP after 40 links, ENAMETOOLONG when the
// result does not fit).
bool ResolveFinalTarget(const char* path, char (&resolved)[kMaxPathBytes]) noexcept;

enum class FileLookup { kFound, kMissing, kFailed };
// The ownership of the file at path (links followed); kMissing (no failure) when there is none.
FileLookup ReadFileOwnership(const char* path, FileOwnership& ownership) noexcept;

// Removes each regular file in directory (empty: the current one) whose name isAbandoned accepts
// and which no open handle holds locked (CreateLockedFile): what saves killed while writing left.
// Links, folders and files being written are left alone; so are files the process may not remove.
// Returns the number removed; a failure only leaves files behind for the next attempt.
int32_t RemoveAbandonedFiles(const char* directory, bool (*isAbandoned)(const char* name, void* context),
                             void* context) noexcept;

}  // namespace yplatform
