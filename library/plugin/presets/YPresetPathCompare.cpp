#include "plugin/presets/YPresetPathCompare.h"

#include "core/text/YAccentFolding.h"

namespace {

bool HasSeparator(const YString& path) noexcept {
  for (int32_t i = 0; i < path.Length(); ++i) {
    if (path.At(i) == u'/') return true;
  }
  return false;
}

bool IsDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

// The file list's own order compares numbers by value only at the start of a name or after a
// blank ("Take10" before "Take9"); preset names number their variants anywhere ("a2", "a10"), so
// here every digit run met at the same spot in both texts compares by its value.
int32_t CompareDigitsAnywhere(const YString& a, const YString& b) noexcept {
  int32_t i = 0;
  int32_t j = 0;
  while (i < a.Length() && j < b.Length()) {
    if (IsDigit(a.At(i)) && IsDigit(b.At(j))) {
      // Leading zeros carry no value; then the longer run is the larger number, and runs of equal
      // length compare digit by digit, so no run can overflow.
      while (i < a.Length() - 1 && a.At(i) == u'0' && IsDigit(a.At(i + 1))) ++i;
      while (j < b.Length() - 1 && b.At(j) == u'0' && IsDigit(b.At(j + 1))) ++j;
      int32_t endA = i;
      int32_t endB = j;
      while (endA < a.Length() && IsDigit(a.At(endA))) ++endA;
      while (endB < b.Length() && IsDigit(b.At(endB))) ++endB;
      if (endA - i != endB - j) return (endA - i) < (endB - j) ? -1 : 1;
      for (; i < endA; ++i, ++j) {
        if (a.At(i) != b.At(j)) return a.At(i) < b.At(j) ? -1 : 1;
      }
      continue;
    }
    const char16_t x = FoldAccentLower(a.At(i));
    const char16_t y = FoldAccentLower(b.At(j));
    if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    ++i;
    ++j;
  }
  const bool aLeft = i < a.Length();
  const bool bLeft = j < b.Length();
  return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

}  // namespace

int32_t ComparePresetPaths(const YString& first, const YString& second) noexcept {
  const bool firstNested = HasSeparator(first);
  const bool secondNested = HasSeparator(second);
  if (firstNested != secondNested) return firstNested ? 1 : -1;
  return CompareDigitsAnywhere(first, second);
}

int ComparePresetPathsCallback(const void* first, const void* second) noexcept {
  return ComparePresetPaths(*static_cast<const YString*>(first), *static_cast<const YString*>(second));
}
