// Replacing a file by a finished sibling file, so that a reader of the target always sees either
// the old content or the whole new one. Paths are zero-terminated UTF-8, as for YPlatformFile.h;
// failures record the system error for the calling thread (YPlatformError.h).
#pragma once

#include <cstdint>

#include "platform/YPlatformFile.h"

namespace yplatform {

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

// The folder one replacement works in, held open from its first step to its last: every step
// names a file inside it, so a folder renamed or a link swapped on the way cannot move a later
// step somewhere else. Names are single parts (no '/'); no step follows a link at the name.
class ReplaceFolder {
 public:
  ReplaceFolder() noexcept = default;
  ~ReplaceFolder();
  ReplaceFolder(const ReplaceFolder&) = delete;
  ReplaceFolder& operator=(const ReplaceFolder&) = delete;

  // The folder at path (empty: the current one), links on the way followed. False on failure.
  bool Open(const char* path) noexcept;
  // The folder relative beneath base (empty: base itself), opened as OpenFileBeneath opens a
  // file's folder (YPlatformBeneath.h): no link leads out of base; with createFolders the missing
  // folders are made first. False on failure.
  bool OpenBeneath(const char* base, const char* relative, bool createFolders) noexcept;

  // The ownership of the regular file name; kMissing (no failure) when there is none, and for a
  // link, whose own bits are no permissions a replacement could carry over.
  FileLookup ReadOwnership(const char* name, FileOwnership& ownership) const noexcept;
  // Creates name as a new file for writing (as mode "wb"), failing with EEXIST when the name
  // exists, even as a link. The permissions are reduced by the process's file-creation mask. The
  // handle holds an exclusive advisory lock on the file until it is closed: that lock is how
  // RemoveAbandoned tells a file being written from one left by a killed process. Fails with EAGAIN
  // when such a clean-up removed the name before the lock was taken (try another name then). Null
  // on failure; a file created by the failing call is removed again.
  FileHandle CreateLocked(const char* name, uint32_t permissions) const noexcept;
  // Removes the file name (a link itself, never what it names); false on failure.
  bool Remove(const char* name) const noexcept;
  // Renames source over target in one step (an existing file or link of that name is replaced);
  // false on failure.
  bool Replace(const char* source, const char* target) const noexcept;
  // Removes each regular file whose name isAbandoned accepts and which no open handle holds
  // locked (CreateLocked): what saves killed while writing left. Links, folders and files being
  // written are left alone; so are files the process may not remove. Returns the number removed; a
  // failure only leaves files behind for the next attempt.
  int32_t RemoveAbandoned(bool (*isAbandoned)(const char* name, void* context), void* context) const noexcept;

 private:
  int descriptor_ = -1;
};

}  // namespace yplatform
