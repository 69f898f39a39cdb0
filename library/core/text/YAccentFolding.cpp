#include "core/text/YAccentFolding.h"

#include <algorithm>
#include <cstring>

#include "core/containers/YBuffer.h"
#include "core/text/YString.h"
#include "core/text/YTextUnits.h"

const char16_t kAccentTable[kAccentTableSize * 2] = {
#include "core/text/YAccentTable.inc"
};

char16_t FoldAccentLookup(char16_t unit) noexcept {
  int32_t low = 0;
  int32_t high = kAccentTableSize - 1;
  while (low <= high) {
    const int32_t middle = (low + high) >> 1;
    const char16_t key = kAccentTable[middle * 2];
    if (key == unit) return kAccentTable[middle * 2 + 1];
    if (key < unit) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return unit;
}

using ytext_detail::IsDigit;
using ytext_detail::UnitOf;

namespace {

template <class A, class B>
int32_t CompareFolded(const A* a, const B* b, int32_t count) noexcept {
  for (; count > 0; --count, ++a, ++b) {
    // Equal units fold alike: sorted names share long prefixes, which need no folding.
    if (UnitOf(*a) == UnitOf(*b)) {
      if (UnitOf(*a) == 0) return 0;
      continue;
    }
    const char16_t x = FoldAccentLower(UnitOf(*a));
    const char16_t y = FoldAccentLower(UnitOf(*b));
    if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    if (x == 0) return 0;
  }
  return 0;
}

template <class A, class B>
int32_t CompareFoldedCase(const A* a, const B* b, int32_t count) noexcept {
  for (; count > 0; --count, ++a, ++b) {
    if (UnitOf(*a) == UnitOf(*b)) {
      if (UnitOf(*a) == 0) return 0;
      continue;
    }
    const char16_t x = FoldAccent(UnitOf(*a));
    const char16_t y = FoldAccent(UnitOf(*b));
    if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    if (x == 0) return 0;
  }
  return 0;
}

inline bool IsNumberUnit(char16_t u) noexcept { return (u >= u'0' && u <= u'9') || u == u'+' || u == u'-'; }

// Length of the number run at text, at most limit units.
template <class T>
int32_t NumberRunLength(const T* text, int32_t limit) noexcept {
  int32_t n = 0;
  while (n < limit && IsNumberUnit(UnitOf(text[n]))) ++n;
  return n;
}

template <class T>
bool RunIsDigitsOnly(const T* text, int32_t length) noexcept {
  for (int32_t i = 0; i < length; ++i)
    if (!IsDigit(UnitOf(text[i]))) return false;
  return true;
}

// A run with '+' or '-' takes each character at its place with the weight (code - 48), so a sign
// weighs -5 ('+') or -3 ('-'); wrapping keeps very long runs defined.
template <class T>
int64_t SignedRunValue(const T* text, int32_t length) noexcept {
  uint64_t value = 0;
  for (int32_t i = 0; i < length; ++i)
    value = value * 10u + static_cast<uint64_t>(static_cast<int64_t>(UnitOf(text[i])) - 48);
  return static_cast<int64_t>(value);
}

// -1, 0 or 1 by the values of two number runs. Runs of digits alone compare by their exact decimal
// value whatever their length (no overflow): leading zeros skipped, then length, then digit by digit.
template <class A, class B>
int32_t CompareNumberRuns(const A* a, int32_t la, const B* b, int32_t lb) noexcept {
  if (RunIsDigitsOnly(a, la) && RunIsDigitsOnly(b, lb)) {
    while (la > 0 && UnitOf(*a) == u'0') ++a, --la;
    while (lb > 0 && UnitOf(*b) == u'0') ++b, --lb;
    if (la != lb) return la < lb ? -1 : 1;
    for (int32_t i = 0; i < la; ++i) {
      const char16_t x = UnitOf(a[i]);
      const char16_t y = UnitOf(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
  const int64_t va = SignedRunValue(a, la);
  const int64_t vb = SignedRunValue(b, lb);
  if (va == vb) return 0;
  return va < vb ? -1 : 1;
}

template <class A, class B>
int32_t CompareNatural(const A* a, const B* b, int32_t count) noexcept {
  // Numbers compare by value only where both texts have one at the start, after a blank or right
  // after another number.
  bool numberSpot = true;
  while (count > 0) {
    const char16_t ca = UnitOf(*a);
    const char16_t cb = UnitOf(*b);
    if (numberSpot && IsNumberUnit(ca) && IsNumberUnit(cb)) {
      int32_t la = NumberRunLength(a, count);
      int32_t lb = NumberRunLength(b, count);
      const int32_t byValue = CompareNumberRuns(a, la, b, lb);
      if (byValue != 0) return byValue;
      const char16_t cp = UnitOf(a[la]);
      const char16_t cq = UnitOf(b[lb]);
      if (cp == 0) return cq == 0 ? 0 : -static_cast<int32_t>(cq);
      if (cq == 0) return 1;
      if (cp <= 32) ++la;  // the blank after a number is consumed
      if (cq <= 32) ++lb;
      a += la;
      b += lb;
      count -= std::min(la, lb);
      continue;
    }
    const char16_t x = FoldAccentLower(ca);
    const char16_t y = FoldAccentLower(cb);
    if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    if (x == 0) return 0;
    ++a;
    ++b;
    --count;
    numberSpot = x <= 32;
  }
  return 0;
}

}  // namespace

int32_t CompareTextFoldedAA(const char* a, const char* b, int32_t count) noexcept { return CompareFolded(a, b, count); }
int32_t CompareTextFoldedAW(const char* a, const char16_t* b, int32_t count) noexcept { return CompareFolded(a, b, count); }
int32_t CompareTextFoldedWA(const char16_t* a, const char* b, int32_t count) noexcept { return CompareFolded(a, b, count); }
int32_t CompareTextFoldedWW(const char16_t* a, const char16_t* b, int32_t count) noexcept { return CompareFolded(a, b, count); }

int32_t CompareTextFoldedCaseAA(const char* a, const char* b, int32_t count) noexcept { return CompareFoldedCase(a, b, count); }
int32_t CompareTextFoldedCaseAW(const char* a, const char16_t* b, int32_t count) noexcept { return CompareFoldedCase(a, b, count); }
int32_t CompareTextFoldedCaseWA(const char16_t* a, const char* b, int32_t count) noexcept { return CompareFoldedCase(a, b, count); }
int32_t CompareTextFoldedCaseWW(const char16_t* a, const char16_t* b, int32_t count) noexcept { return CompareFoldedCase(a, b, count); }

int32_t CompareTextNaturalAA(const char* a, const char* b, int32_t count) noexcept { return CompareNatural(a, b, count); }
int32_t CompareTextNaturalAW(const char* a, const char16_t* b, int32_t count) noexcept { return CompareNatural(a, b, count); }
int32_t CompareTextNaturalWA(const char16_t* a, const char* b, int32_t count) noexcept { return CompareNatural(a, b, count); }
int32_t CompareTextNaturalWW(const char16_t* a, const char16_t* b, int32_t count) noexcept { return CompareNatural(a, b, count); }

int32_t CompareStringsNatural(const YString& a, const YString& b) noexcept {
  constexpr int32_t kWhole = 2147483647;
  if (a.Is8Bit()) {
    return b.Is8Bit() ? CompareTextNaturalAA(a.Data8(), b.Data8(), kWhole) : CompareTextNaturalAW(a.Data8(), b.Data16(), kWhole);
  }
  return b.Is8Bit() ? CompareTextNaturalWA(a.Data16(), b.Data8(), kWhole) : CompareTextNaturalWW(a.Data16(), b.Data16(), kWhole);
}

// ---- YString conversions with folding ----

namespace {

// The 8-bit byte of a unit: Latin-1 units keep their value, others give their base letter's low byte.
inline uint8_t AnsiByteOf(char16_t unit) noexcept {
  return static_cast<uint8_t>(unit < 256 ? unit : FoldAccent(unit));
}

}  // namespace

void YString::FoldAccents() {
  MakeUnique();
  char16_t* text = WritableData();
  for (int32_t i = 0; i < length_; ++i) text[i] = FoldAccent(text[i]);
}

YByteBuffer YString::CopyToAnsiBuffer(bool terminate) const {
  YByteBuffer out;
  const int32_t n = length_;
  out.Resize(static_cast<int64_t>(n) + (terminate ? 1 : 0));
  uint8_t* bytes = out.Data();
  if (kind_ == kNarrow) {
    if (n > 0) std::memcpy(bytes, narrow_, static_cast<size_t>(n));
  } else {
    const char16_t* units = Data16();
    for (int32_t i = 0; i < n; ++i) bytes[i] = AnsiByteOf(units[i]);
  }
  if (terminate) bytes[n] = 0;
  return out;
}

YBuffer& YString::ToAnsiBuffer(YBuffer& out, bool terminate) const {
  const int32_t n = length_;
  const int64_t size = static_cast<int64_t>(n) + (terminate ? 1 : 0);
  if (kind_ == kNarrow) {
    // The 8-bit text (with its own zero byte when asked) is lent, not copied.
    out.AttachExternal(const_cast<char*>(narrow_), size);
    return out;
  }
  out.Resize(size);
  uint8_t* bytes = out.Data();
  const char16_t* units = Data16();
  for (int32_t i = 0; i < n; ++i) bytes[i] = AnsiByteOf(units[i]);
  if (terminate) bytes[n] = 0;
  return out;
}
