// Loading and saving settings trees: the one road through which states, presets, configuration and
// the clipboard store their trees (the YXMLItem members SaveToStream, SaveToFile, SaveToTextFile,
// SaveToEncodedText, LoadFromStream, LoadFromText and LoadFromFile are defined in YSettingsFile.cpp).
//
// Saving writes YBX, or text XML while the process-wide switch "DisableYBX" is on; compression is
// a zlib stream at level 9 around either. Loading never asks which form it gets: it looks once at
// the first bytes from the stream's position and goes back there for the one reader they pick. A
// zlib header means compressed data, which is YBX when it inflates to the YBX magic and text XML
// otherwise; the magic 00 'Y' 'B' 'X' means raw YBX; "$" a line of Base64 of any of these forms (so
// a "$" line may wrap another one); anything else is read as text XML.
//
// Data that matches none of the forms, or does not read as the form its first bytes announce,
// loads as an empty tree without an error, as callers of resources and descriptions expect;
// LoadFromStream also returns kNoForm (false) then, so that loaders of states and presets can
// refuse such data instead of applying an empty tree. Data that goes past the load's limits
// (YSettingsLimits.h), or a load that runs out of memory, throws instead: it is reported, not taken
// for "no form". Text that ends while elements are open loads as far as it goes and reports kCut,
// so those loaders can refuse a cut file as well. A failing stream is neither: its exception
// reaches the caller, and the tree is left empty. Only a Read of 0 bytes is the end of the data.
//
// Files are never overwritten in place: the tree is serialised in memory, written to a temporary
// file beside the target and renamed over it, so a failing save leaves the previous file whole.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/text/YString.h"

class YMemoryStream;

class YSettingsFile {
 public:
  // The zlib quality of compressed trees (zlib level 9).
  static constexpr int32_t kCompressionQuality = 100;
  // A "$" line may wrap another one; deeper wrapping than this (which no writer produces) is
  // refused as a format error.
  static constexpr int32_t kMaxEncodedNesting = 16;

  // "DisableYBX": off at start-up; set from the global options. Read without a lock.
  static bool IsYBXDisabled() noexcept { return disableYBX_.load(std::memory_order_relaxed); }
  static void SetYBXDisabled(bool disabled) noexcept { disableYBX_.store(disabled, std::memory_order_relaxed); }

  // Writes the whole content of data (from its start) to a temporary file beside path, forces it to
  // the disk and renames it over path. On any failure the temporary file is removed, the target is
  // left as it was and a YException names the file and the system's error.
  //
  // When path is a symbolic link (or a chain of them), the file the chain finally names is replaced
  // and the links stay; a dangling link gets its file. A replaced file keeps its permission bits,
  // and its owner and group where the process may set them. The temporary file is named
  // ".HHHHHHHH.PPPPPPPPCCCCCCCC.ytmp" (H the CRC-32 of the replaced file's name, P the process,
  // C a counter, lower-case hexadecimal): 31 bytes whatever the length of the name, and readable
  // only by the owner until it is complete. One that a killed save left is removed by the next save
  // of the same file; one that a running save still writes (it holds a lock) is left alone.
  //
  // Throws for an empty path ("Empty filename cannot be created..."), for a name holding U+0000 or an
  // unpaired surrogate ("Invalid file name ...", kErrorOpenFailed; each such unit shown as "\uXXXX"),
  // and with kErrorOpenFailed or kErrorInvalidData (writing) for the system's failures.
  static void WriteFileReplacing(const YString& path, YMemoryStream& data);

 private:
  static std::atomic<bool> disableYBX_;
};
