// Loading and saving settings trees: the one road through which states, presets, configuration and
// the clipboard store their trees (the YXMLItem members SaveToStream, SaveToFile, SaveToTextFile,
// SaveToEncodedText, LoadFromStream, LoadFromText and LoadFromFile are defined in YSettingsFile.cpp).
//
// Saving writes YBX, or text XML while the process-wide switch "DisableYBX" is on; compression is
// a zlib stream at level 9 around either. Loading never asks which form it gets; from the stream's
// position it tries, in this order: zlib-compressed YBX, raw YBX, zlib-compressed text XML, text
// XML, and finally a line "$" + Base64 of any of these (so a "$" line may wrap another one).
//
// Data that matches none of the forms loads as an empty tree without an error, as callers of
// resources and descriptions expect; LoadFromStream also returns false then, so that loaders of
// states and presets can refuse such data instead of applying an empty tree.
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
  static void WriteFileReplacing(const YString& path, YMemoryStream& data);

 private:
  static std::atomic<bool> disableYBX_;
};
