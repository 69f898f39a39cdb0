#include "core/text/YTextSimilarity.h"

#include <algorithm>

namespace {

char16_t FoldASCII(char16_t unit) noexcept {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

bool IsWordUnit(char16_t unit) noexcept {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// Occurrences of needle in text, each search starting one unit after the previous hit.
int64_t CountOccurrences(const YString& text, const YString& needle) noexcept {
  const int32_t n = needle.Length();
  const int32_t last = text.Length() - n;
  int64_t count = 0;
  for (int32_t i = 0; i <= last; ++i) {
    int32_t k = 0;
    while (k < n && FoldASCII(text.At(i + k)) == FoldASCII(needle.At(k))) ++k;
    if (k == n) ++count;
  }
  return count;
}

}  // namespace

int32_t LongestCommonRun(const YString& a, int32_t start, const YString& b, int32_t n) noexcept {
  if (n < 1 || start < 0) return 0;
  n = std::min(n, a.Length() - start);
  int32_t best = 0;
  const int32_t length = b.Length();
  for (int32_t i = 0; i < length && best < n; ++i) {
    int32_t k = 0;
    while (k < n && i + k < length && FoldASCII(a.At(start + k)) == FoldASCII(b.At(i + k))) ++k;
    best = std::max(best, k);
  }
  return best;
}

int32_t TextSimilarity(const YString& a, const YString& b) noexcept {
  const int32_t la = a.Length();
  const int32_t lb = b.Length();
  // An empty text would be found everywhere; it matches nothing instead.
  if (la == 0 || lb == 0) return 0;
  const int64_t contained = CountOccurrences(a, b) * lb + CountOccurrences(b, a) * la;
  if (contained > 0) {
    // Texts of a few thousand units already overflow 32 bits here; hold the score at the top.
    const int64_t score = contained * 1000 - (la + lb);
    return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
  }
  int64_t score = 0;
  for (int32_t i = 0; i < la;) {
    if (!IsWordUnit(a.At(i))) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < la && IsWordUnit(a.At(end))) ++end;
    score += LongestCommonRun(a, i, b, end - i);
    i = end;
  }
  return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
}
