// YString operations that look into the text: case-insensitive searches, range comparison, case
// mapping, substrings, trimming, filtering and number parsing.

#include <algorithm>
#include <cstring>

#include "core/text/YAccentFolding.h"
#include "core/text/YCharacterFilter.h"
#include "core/text/YNumberText.h"
#include "core/text/YString.h"
#include "core/text/YTextUnits.h"

using ytext_detail::Unit;

namespace {

inline char16_t Lower(char16_t u) noexcept { return static_cast<char16_t>(static_cast<uint32_t>(u) - 65u < 26u ? u + 32 : u); }

// Both texts are walked in place, whatever their widths; only the haystack unit is lower-cased on
// the fly and the needle unit too, which equals lower-casing a copy of the needle first.
template <typename H, typename N>
bool MatchesAtIgnoringCase(const H* hay, int32_t at, const N* needle, int32_t n) noexcept {
  for (int32_t k = 0; k < n; ++k)
    if (Lower(Unit(hay, at + k)) != Lower(Unit(needle, k))) return false;
  return true;
}

template <typename H, typename N>
int32_t FindForward(const H* hay, int32_t length, const N* needle, int32_t n, int32_t start) noexcept {
  const int32_t last = length - n;
  if (last < start) return -1;
  const char16_t first = Lower(Unit(needle, 0));
  for (int32_t i = start; i <= last; ++i)
    if (Lower(Unit(hay, i)) == first && MatchesAtIgnoringCase(hay, i + 1, needle + 1, n - 1)) return i;
  return -1;
}

template <typename H, typename N>
int32_t FindBackward(const H* hay, const N* needle, int32_t n, int32_t start) noexcept {
  for (int32_t i = start; i >= 0; --i)
    if (MatchesAtIgnoringCase(hay, i, needle, n)) return i;
  return -1;
}

// Dispatches on the widths of the two texts.
template <template <typename, typename> class Op, typename... Args>
int32_t WithTexts(const YString& a, const YString& b, Args... args) noexcept {
  if (a.Is8Bit()) {
    return b.Is8Bit() ? Op<char, char>::Run(a.Data8(), b.Data8(), args...)
                      : Op<char, char16_t>::Run(a.Data8(), b.Data16(), args...);
  }
  return b.Is8Bit() ? Op<char16_t, char>::Run(a.Data16(), b.Data8(), args...)
                    : Op<char16_t, char16_t>::Run(a.Data16(), b.Data16(), args...);
}

template <typename H, typename N>
struct ForwardOp {
  static int32_t Run(const H* hay, const N* needle, int32_t length, int32_t n, int32_t start) noexcept {
    return FindForward(hay, length, needle, n, start);
  }
};

template <typename H, typename N>
struct BackwardOp {
  static int32_t Run(const H* hay, const N* needle, int32_t n, int32_t start) noexcept {
    return FindBackward(hay, needle, n, start);
  }
};

template <typename A, typename B>
struct CompareRangeOp {
  static int32_t Run(const A* a, const B* b, int32_t aLength, int32_t bLength, int32_t ai, int32_t bi,
                     int32_t count) noexcept {
    for (int32_t k = 0; k < count; ++k, ++ai, ++bi) {
      // Positions past either end read as the terminating zero.
      const char16_t ua = ai < aLength ? Unit(a, ai) : u'\0';
      const char16_t ub = bi < bLength ? Unit(b, bi) : u'\0';
      const char16_t fa = Lower(FoldAccent(ua));
      const char16_t fb = Lower(FoldAccent(ub));
      if (fa == 0 || fa != fb) return static_cast<int32_t>(fa) - static_cast<int32_t>(fb);
    }
    return 0;
  }
};

}  // namespace

int32_t YString::FindNoCase(const YString& needle, int32_t start) const noexcept {
  if (start < 0) start = 0;
  const int32_t n = needle.Length();
  if (n == 0) return start < length_ ? start : length_;
  if (start > length_) return -1;
  return WithTexts<ForwardOp>(*this, needle, length_, n, start);
}

int32_t YString::ReverseFindNoCase(const YString& needle, int32_t start) const noexcept {
  const int32_t n = needle.Length();
  const int32_t last = length_ - n;
  if (start > last) start = last;
  if (start < 0) return -1;
  if (n == 0) return start;
  return WithTexts<BackwardOp>(*this, needle, n, start);
}

int32_t YString::CompareRangeNoCase(int32_t index, const YString& other, int32_t otherIndex,
                                    int32_t count) const noexcept {
  if (index < 0) index = 0;
  if (otherIndex < 0) otherIndex = 0;
  return WithTexts<CompareRangeOp>(*this, other, length_, other.Length(), index, otherIndex, count);
}

int32_t YString::CompareIgnoringAccentsAt(const YString& text, int32_t position, const YString& other,
                                          int32_t otherPosition, int32_t count) noexcept {
  if (count <= 0) return 0;
  // Both texts end in a zero unit, where the folded kernels stop.
  const int32_t a = std::clamp(position, 0, text.Length());
  const int32_t b = std::clamp(otherPosition, 0, other.Length());
  if (text.Is8Bit()) {
    return other.Is8Bit() ? CompareTextFoldedCaseAA(text.Data8() + a, other.Data8() + b, count)
                          : CompareTextFoldedCaseAW(text.Data8() + a, other.Data16() + b, count);
  }
  return other.Is8Bit() ? CompareTextFoldedCaseWA(text.Data16() + a, other.Data8() + b, count)
                        : CompareTextFoldedCaseWW(text.Data16() + a, other.Data16() + b, count);
}

void YString::MakeLower() {
  MakeUnique();
  char16_t* text = WritableData();
  for (int32_t i = 0; i < length_; ++i) text[i] = Lower(text[i]);
}

void YString::ToUpperASCII() {
  MakeUnique();
  char16_t* text = WritableData();
  for (int32_t i = 0; i < length_; ++i)
    if (static_cast<uint32_t>(text[i]) - 97u < 26u) text[i] = static_cast<char16_t>(text[i] - 32);
}

YString YString::Substring(int32_t start, int32_t count) const {
  const int32_t s = start > 0 ? start : 0;
  const int32_t available = length_ > s ? length_ - s : 0;
  const int32_t n = count < available ? count : available;
  if (n < 1) return YString();
  if (start <= 0 && n == length_) return *this;
  return kind_ == kNarrow ? FromBytes(narrow_ + s, n) : FromUnits(Data16() + s, n);
}

void YString::TrimLeft() {
  MakeUnique();
  const char16_t* text = WritableData();
  int32_t first = 0;
  while (first < length_ && text[first] <= 32) ++first;
  Remove(0, first);
}

void YString::TrimRight() {
  MakeUnique();
  const char16_t* text = WritableData();
  int32_t end = length_;
  while (end > 0 && text[end - 1] <= 32) --end;
  SetLength(end);
}

void YString::ReplaceRange(int32_t start, int32_t count, const YString& text) {
  const int32_t s = start < 0 ? 0 : (start > length_ ? length_ : start);
  const int32_t available = length_ - s;
  const int32_t n = count < 0 ? 0 : (count > available ? available : count);
  if (n == 0 && text.IsEmpty()) return;
  // Built aside and assigned at the end, so that a throwing append leaves this string as it was
  // (and text may be this string itself).
  YString result = Substring(0, s);
  result.Append(text);
  result.Append(Substring(s + n, length_ - s - n));
  *this = std::move(result);
}

int32_t YString::ReplaceCharByText(char16_t unit, const YString& text) {
  YString needle;
  needle.AppendChar(unit);
  // Worked on a copy and assigned at the end, so that a throwing replacement leaves this string as
  // it was (and text may be this string itself).
  YString result = *this;
  int32_t count = 0;
  int32_t start = 0;
  for (;;) {
    const int32_t hit = result.FindNoCase(needle, start);
    if (hit < 0) break;
    result.ReplaceRange(hit, 1, text);
    ++count;
    start = hit + text.Length();
  }
  if (count > 0) *this = std::move(result);
  return count;
}

int32_t YString::ReplaceCharsByText(const YString& units, const YString& text) {
  // Copies of both arguments, as either may be this string; the result is assigned only once every
  // unit went through, so a throw leaves this string as it was.
  const YString set = units;
  const YString replacement = text;
  YString result = *this;
  int32_t count = 0;
  for (int32_t i = 0; i < set.Length(); ++i) count += result.ReplaceCharByText(set.At(i), replacement);
  if (count > 0) *this = std::move(result);
  return count;
}

void YString::RemoveWhitespace() {
  MakeUnique();
  char16_t* text = WritableData();
  int32_t kept = 0;
  for (int32_t i = 0; i < length_; ++i)
    if (text[i] > 32) text[kept++] = text[i];
  SetLength(kept);
}

void YString::KeepAlphanumeric() {
  MakeUnique();
  char16_t* text = WritableData();
  int32_t kept = 0;
  for (int32_t i = 0; i < length_; ++i) {
    const char16_t unit = text[i];
    if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9'))
      text[kept++] = unit;
  }
  SetLength(kept);
}

void YString::Filter(const YCharacterFilter& filter) {
  MakeUnique();
  char16_t* text = WritableData();
  int32_t kept = 0;
  for (int32_t i = 0; i < length_; ++i)
    if (filter.Accept(text + i)) text[kept++] = text[i];
  SetLength(kept);
}

double YString::ToDouble() const noexcept {
  // Every ',' reads as '.', so a decimal comma works and a second separator ends the number.
  return kind_ == kNarrow ? ParseDecimalPrefix(narrow_, length_, true) : ParseDecimalPrefix(Data16(), length_, true);
}
