// YString's exact searches and insertion. The texts are read in place whatever their widths, so a
// key of 8-bit text is never widened just to be looked for.

#include "core/text/YString.h"
#include "core/text/YTextUnits.h"

using ytext_detail::Unit;

namespace {

template <typename H, typename N>
bool MatchesAt(const H* hay, int32_t at, const N* needle, int32_t n) noexcept {
  for (int32_t k = 0; k < n; ++k)
    if (Unit(hay, at + k) != Unit(needle, k)) return false;
  return true;
}

// Candidate positions from first down to (or up to) last, in the given direction.
template <typename H, typename N>
int32_t Scan(const H* hay, const N* needle, int32_t n, int32_t first, int32_t last, int32_t step) noexcept {
  for (int32_t i = first;; i += step) {
    if (MatchesAt(hay, i, needle, n)) return i;
    if (i == last) return -1;
  }
}

int32_t ScanTexts(const YString& hay, const YString& needle, int32_t first, int32_t last, int32_t step) noexcept {
  const int32_t n = needle.Length();
  if (hay.Is8Bit()) {
    return needle.Is8Bit() ? Scan(hay.Data8(), needle.Data8(), n, first, last, step)
                           : Scan(hay.Data8(), needle.Data16(), n, first, last, step);
  }
  return needle.Is8Bit() ? Scan(hay.Data16(), needle.Data8(), n, first, last, step)
                         : Scan(hay.Data16(), needle.Data16(), n, first, last, step);
}

}  // namespace

int32_t YString::Find(const YString& needle, int32_t start) const noexcept {
  if (start < 0) start = 0;
  const int32_t n = needle.Length();
  if (n == 0) return start < length_ ? start : length_;
  const int32_t last = length_ - n;
  if (start > last) return -1;
  return ScanTexts(*this, needle, start, last, 1);
}

int32_t YString::ReverseFind(const YString& needle, int32_t start) const noexcept {
  const int32_t n = needle.Length();
  const int32_t last = length_ - n;
  if (start > last) start = last;
  if (start < 0) return -1;
  if (n == 0) return start;
  return ScanTexts(*this, needle, start, 0, -1);
}

void YString::Insert(int32_t index, const YString& text) { ReplaceRange(index, 0, text); }
