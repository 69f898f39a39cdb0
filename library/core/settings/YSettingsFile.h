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
// Files are never overwritten in place: the tree is serialised in memory and written through
// WriteFileReplacing (core/files/YFileReplace.h), so a failing save leaves the previous file whole.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/text/YString.h"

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

 private:
  static std::atomic<bool> disableYBX_;
};
