// YStringFinder: a substring pattern compiled once and sought in many texts (the terms of the
// preset browser's search query, the parameter-name look-ups of the plug-in core).
//
// The search is a Sunday quick search over 8-bit text: the pattern is accent-folded (and, for a
// case-insensitive finder, lower-cased 'A'-'Z') and stored as Latin-1 bytes; a text is prepared the
// same way unit by unit while it is searched, so no copy of the text is ever made.
//
//   YStringFinder finder(YString("gain"), YStringFinder::kIgnoreCase);
//   for (const YString& name : names)
//     if (finder.Find(name) >= 0) ...   // "Gain", "Gäin L", "OUTPUT GAIN" all match
//
// Text preparation, by the text's width:
//   16-bit  every unit is folded (FoldAccent), then lower-cased when the case is ignored; a unit
//           from 256 up that has no base letter below 256 never matches a pattern byte.
//   8-bit   bytes are taken as they are (no accent folding), lower-cased when the case is ignored.
//
// Ownership and threads: the finder owns its pattern bytes and shift table; Find is const and keeps
// no state, so one finder may be used by one thread at a time (or by many, read-only).
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/text/YString.h"

class YStringFinder {
 public:
  enum YCaseMode : uint8_t { kIgnoreCase = 0, kMatchCase = 1 };

  // Compiles the pattern. Throws only when memory for the pattern copy cannot be had.
  YStringFinder(const YString& pattern, YCaseMode mode);

  // Index of the first match at or after start, or -1. A negative start counts as 0. An empty
  // pattern is found at start; a start beyond the last window (text length - pattern length)
  // finds nothing.
  [[nodiscard]] int32_t Find(const YString& text, int32_t start = 0) const noexcept;

  // The two 16-bit loops Find picks between by the case flag, for units that need not live in a
  // YString: textLength units are read, never the one after them. FindFolded compares exactly,
  // FindFoldedNoCase lowers 'A'-'Z' of the folded units first. Same results as Find.
  [[nodiscard]] int32_t FindFolded(const char16_t* text, int32_t textLength, int32_t start) const noexcept;
  [[nodiscard]] int32_t FindFoldedNoCase(const char16_t* text, int32_t textLength, int32_t start) const noexcept;

  bool IsCaseSensitive() const noexcept { return caseSensitive_ != 0; }
  // The compiled pattern: folded, lower-cased unless case-sensitive, 8-bit, no terminating zero.
  const YByteBuffer& GetPattern() const noexcept { return pattern_; }
  int32_t PatternLength() const noexcept { return static_cast<int32_t>(pattern_.Size()); }
  // The skip after a failed window whose next text character (prepared) has this low byte.
  int32_t GetShift(uint8_t byte) const noexcept { return shift_[byte]; }

 private:
  template <bool kLower>
  int32_t FindFoldedLoop(const char16_t* text, int32_t textLength, int32_t start) const noexcept;

  uint8_t caseSensitive_;
  YByteBuffer pattern_;
  int32_t shift_[256];
};
