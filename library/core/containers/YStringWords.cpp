// Word splitting and word comparison of names: what the parameter look-up by similarity compares.

#include "core/containers/YStringArray.h"
#include "core/text/YAccentFolding.h"

namespace {

bool IsDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }
bool IsWordUnit(char16_t unit) noexcept {
  return IsDigit(unit) || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

// The end of the run of word units from p.
int32_t RunEnd(const YString& text, int32_t p) noexcept {
  const int32_t length = text.Length();
  while (p < length && IsWordUnit(text.At(p))) ++p;
  return p;
}

bool SameWord(const YString& a, const YString& b) noexcept {
  const int32_t length = a.Length();
  if (length != b.Length()) return false;
  for (int32_t i = 0; i < length; ++i)
    if (FoldAccent(a.At(i)) != FoldAccent(b.At(i))) return false;
  return true;
}

}  // namespace

void YString::SplitWords(YStringArray& target, YWordNumbers numbers) const {
  const int32_t length = length_;
  bool any = false;
  int32_t p = 0;
  while (true) {
    while (p < length && !IsWordUnit(At(p))) ++p;
    if (p == length) break;
    int32_t end = RunEnd(*this, p);
    YString word = Substring(p, end - p);
    p = end;
    if (numbers == YWordNumbers::Join) {
      // A following run of digits alone ("Band 1") belongs to the word; one that runs on into
      // letters ("1st") does not.
      while (true) {
        int32_t q = p;
        while (q < length && !IsWordUnit(At(q))) ++q;
        int32_t digits = q;
        while (digits < length && IsDigit(At(digits))) ++digits;
        if (digits == q || (digits < length && IsWordUnit(At(digits)))) break;
        word.AppendChar(u' ');
        word.Append(Substring(q, digits - q));
        p = digits;
      }
    }
    target.Add(word);
    any = true;
  }
  if (!any) target.Add(YString());
}

int32_t YStringArray::CountCommon(const YStringArray& other) const noexcept {
  int32_t common = 0;
  for (int32_t i = 0; i < count_; ++i) {
    for (int32_t j = 0; j < other.count_; ++j) {
      if (SameWord(items_[i], other.items_[j])) {
        ++common;
        break;
      }
    }
  }
  return common;
}
