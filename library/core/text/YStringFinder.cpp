#include "core/text/YStringFinder.h"

#include "core/text/YAccentFolding.h"

namespace {

inline char16_t LowerAscii(char16_t u) noexcept {
  return static_cast<char16_t>(static_cast<uint32_t>(u) - 65u < 26u ? u + 32 : u);
}

// One text unit made comparable with the pattern bytes. Only 16-bit text is folded: 8-bit text is
// compared as it is, so a Latin-1 'é' byte does not match a pattern 'e'.
template <typename Unit, bool kLower>
inline char16_t Prepared(Unit unit) noexcept {
  char16_t u;
  if constexpr (sizeof(Unit) == 1) {
    u = static_cast<char16_t>(static_cast<uint8_t>(unit));
  } else {
    u = FoldAccent(unit);
  }
  return kLower ? LowerAscii(u) : u;
}

// The Sunday quick search. Every window position is at most length - m, and a mismatch in the last
// window ends the search before the unit after it is read, so the text needs no terminator.
template <typename Unit, bool kLower>
int32_t SundaySearch(const Unit* text, int32_t length, const uint8_t* pattern, int32_t m, const int32_t* shift,
                     int32_t start) noexcept {
  const int32_t last = length - m;
  const char16_t first = pattern[0];
  for (int32_t at = start; at <= last;) {
    // A prepared unit from 256 up never equals a pattern byte, so 16-bit units need no range check.
    if (Prepared<Unit, kLower>(text[at]) == first) {
      int32_t k = 1;
      while (k < m && Prepared<Unit, kLower>(text[at + k]) == pattern[k]) ++k;
      if (k == m) return at;
    }
    if (at == last) return -1;
    at += shift[static_cast<uint8_t>(Prepared<Unit, kLower>(text[at + m]))];
  }
  return -1;
}

}  // namespace

YStringFinder::YStringFinder(const YString& pattern, YCaseMode mode) : caseSensitive_(mode == kMatchCase ? 1 : 0) {
  YString prepared(pattern);
  prepared.FoldAccents();
  if (!caseSensitive_) prepared.MakeLower();
  pattern_ = prepared.CopyToAnsiBuffer(false);

  const int32_t m = PatternLength();
  for (int32_t& entry : shift_) entry = m + 1;
  // A byte's last place in the pattern decides: the window moves just far enough to align it.
  const uint8_t* bytes = pattern_.Data();
  for (int32_t i = 0; i < m; ++i) shift_[bytes[i]] = m - i;
}

int32_t YStringFinder::Find(const YString& text, int32_t start) const noexcept {
  if (text.Is8Bit()) {
    if (start < 0) start = 0;
    const int32_t m = PatternLength();
    const int32_t length = text.Length();
    if (start > length - m) return -1;
    if (m == 0) return start;
    const uint8_t* pattern = pattern_.Data();
    return caseSensitive_ ? SundaySearch<char, false>(text.Data8(), length, pattern, m, shift_, start)
                          : SundaySearch<char, true>(text.Data8(), length, pattern, m, shift_, start);
  }
  return caseSensitive_ ? FindFolded(text.Data16(), text.Length(), start)
                        : FindFoldedNoCase(text.Data16(), text.Length(), start);
}

template <bool kLower>
int32_t YStringFinder::FindFoldedLoop(const char16_t* text, int32_t textLength, int32_t start) const noexcept {
  if (start < 0) start = 0;
  const int32_t m = PatternLength();
  if (start > textLength - m) return -1;
  if (m == 0) return start;
  return SundaySearch<char16_t, kLower>(text, textLength, pattern_.Data(), m, shift_, start);
}

int32_t YStringFinder::FindFolded(const char16_t* text, int32_t textLength, int32_t start) const noexcept {
  return FindFoldedLoop<false>(text, textLength, start);
}

int32_t YStringFinder::FindFoldedNoCase(const char16_t* text, int32_t textLength, int32_t start) const noexcept {
  return FindFoldedLoop<true>(text, textLength, start);
}
