// Writing a file whole or not at all: the one road by which settings files, preset files and
// restored preset files reach the disk. The new content goes to a temporary file beside the
// target, is forced to the disk and is renamed over the target in one step, so a save that fails
// half way (a full disk, a read-only folder, a killed process) leaves the previous file whole and
// a reader sees either the old content or the whole new one.
//
//   YMemoryStream staged;
//   tree.SaveAsText(staged, false, false);            // a failing encoding touches no file
//   WriteFileReplacingBeneath(groupFolder, relative, staged, YMissingFolders::Refuse);
//
// The temporary file is named ".HHHHHHHH.PPPPPPPPCCCCCCCC.ytmp" (H the CRC-32 of the replaced
// file's name, P the process, C a counter, lower-case hexadecimal): 31 bytes whatever the length of
// the name, and readable only by the owner until it is complete. One that a killed save left is
// removed by the next save of the same file; one that a running save still writes (it holds a lock)
// is left alone. A replaced file keeps its permission bits, and its owner and group where the
// process may set them.
//
// Any thread; two saves of one file at the same time each write whole, and the later rename wins.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YMemoryStream;

// Whether the folders on the way to a file beneath a folder are made when missing.
enum class YMissingFolders : uint8_t { Refuse, Create };

// Writes the whole content of data (from its start) over path. On any failure the temporary file
// is removed, the target is left as it was and a YException names the file and the system's error.
//
// When path is a symbolic link (or a chain of them), the file the chain finally names is replaced
// and the links stay; a dangling link gets its file.
//
// Throws for an empty path ("Empty filename cannot be created..."), for a name holding U+0000 or an
// unpaired surrogate ("Invalid file name ...", kErrorOpenFailed; each such unit shown as "\uXXXX"),
// and with kErrorOpenFailed or kErrorInvalidData (writing) for the system's failures.
void WriteFileReplacing(const YString& path, YMemoryStream& data);

// The same for base joined with relative, a path from outside input (core/files/YPathGuard.h):
// relative must pass IsSafeRelativePath ("Invalid path "{0}".", kErrorOpenFailed), and its folders
// are opened beneath base so that no link leads the write out of it (such a link fails like a
// folder that cannot be opened); with YMissingFolders::Create the missing ones are made. A link at
// the final name is replaced by the file, never followed. Errors name base/relative.
void WriteFileReplacingBeneath(const YString& base, const YString& relative, YMemoryStream& data,
                               YMissingFolders folders);
