// Opening and creating names beneath a folder so that no link can lead the access out of it. The
// relative path comes from outside input (an archive item, a host's state): the caller has checked
// its text already (core/files/YPathGuard.h); this layer makes sure the file system cannot lead it
// elsewhere. Where the kernel offers it, every lookup runs through openat2 with RESOLVE_BENEATH (a
// link that stays beneath the folder is followed, one that leaves it fails with EXDEV); otherwise the
// path is walked part by part without following any link (a link fails with ELOOP or ENOTDIR).
//
//   yplatform::FileHandle file = yplatform::OpenFileBeneath("/data", "Synth/Lead.presets",
//                                                           yplatform::BeneathAccess::kCreate, true);
//
// Paths are zero-terminated UTF-8; failures record the system error (YPlatformError.h).
#pragma once

#include <cstdint>

#include "platform/YPlatformFile.h"

namespace yplatform {

enum class BeneathAccess : int32_t {
  kRead = 0,    // an existing file, for reading
  kCreate = 1,  // made anew (an existing file or link of the name is removed first), read and write
};

// Opens relative beneath the folder base. With createFolders the missing folders of relative's
// parent are made first, each beneath base in the same way. Null on failure.
FileHandle OpenFileBeneath(const char* base, const char* relative, BeneathAccess access, bool createFolders) noexcept;
// Creates every missing folder of relative beneath base; false on failure (made folders stay).
bool CreateFoldersBeneath(const char* base, const char* relative) noexcept;
// The folder relative beneath base (empty: base itself) as an open descriptor (read only, closed
// on exec; the caller closes it), its missing folders made first with createFolders. -1 on failure.
// ReplaceFolder (YPlatformReplace.h) holds one while it replaces a file in that folder.
int OpenFolderBeneath(const char* base, const char* relative, bool createFolders) noexcept;

// Whether lookups go through the kernel's RESOLVE_BENEATH (known after the first call).
bool KernelResolvesBeneath() noexcept;
// Test hook: with force the part-by-part walk is used even where the kernel could resolve.
void ForceBeneathWalk(bool force) noexcept;

}  // namespace yplatform
