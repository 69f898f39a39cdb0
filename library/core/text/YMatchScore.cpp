/*
 * Scores how alike two word lists are, in two stages. GetMatchScore first counts the words that
 * have an accent-folded, case-keeping equal in the other list; once that count reaches the size of
 * either list, the score is set near the maximum and the second stage is skipped. Otherwise it
 * sums squared run lengths of case-insensitive matches, and unequal pairs add only their few
 * common leading units.
 */
#include "core/text/YMatchScore.h"

#include <algorithm>

#include "core/text/YAccentFolding.h"

namespace {

constexpr int32_t kBest = 2147483647;
// Counts that reach past both texts: the folded walks end at the two terminating zeros.
constexpr int32_t kWhole = 2147483647;

bool EqualFoldedCase(const YString& a, const YString& b) noexcept {
  // Comparing lengths first rejects a word that is only the start of the other without walking
  // either text.
  if (a.Length() != b.Length()) return false;
  if (a.Is8Bit()) {
    return (b.Is8Bit() ? CompareTextFoldedCaseAA(a.Data8(), b.Data8(), kWhole)
                       : CompareTextFoldedCaseAW(a.Data8(), b.Data16(), kWhole)) == 0;
  }
  return (b.Is8Bit() ? CompareTextFoldedCaseWA(a.Data16(), b.Data8(), kWhole)
                     : CompareTextFoldedCaseWW(a.Data16(), b.Data16(), kWhole)) == 0;
}

bool EqualFoldedNoCase(const YString& a, const YString& b) noexcept {
  if (a.Length() != b.Length()) return false;
  if (a.Is8Bit()) {
    return (b.Is8Bit() ? CompareTextFoldedAA(a.Data8(), b.Data8(), kWhole)
                       : CompareTextFoldedAW(a.Data8(), b.Data16(), kWhole)) == 0;
  }
  return (b.Is8Bit() ? CompareTextFoldedWA(a.Data16(), b.Data8(), kWhole)
                     : CompareTextFoldedWW(a.Data16(), b.Data16(), kWhole)) == 0;
}

// The comparison is exact: "Gate" and "Gain" share 2 units, "Gain" and "gain" none.
int32_t CommonPrefixLength(const YString& a, const YString& b) noexcept {
  const int32_t n = std::min(a.Length(), b.Length());
  int32_t k = 0;
  while (k < n && a.At(k) == b.At(k)) ++k;
  return k;
}

}  // namespace

int32_t GetMatchScore(std::span<const YString> words, std::span<const YString> other) noexcept {
  const int64_t na = static_cast<int64_t>(words.size());
  const int64_t nb = static_cast<int64_t>(other.size());

  int64_t found = 0;
  for (const YString& word : words) {
    if (std::any_of(other.begin(), other.end(), [&](const YString& o) { return EqualFoldedCase(word, o); })) ++found;
  }
  // An empty list lands here too, with found at 0. Three words all found among five leave max(5 -
  // 3, 3 - 3) = 2 unmatched, so the score is 2147483645.
  if (found >= na || found >= nb) {
    const int64_t unmatched = std::max(nb > found ? nb - found : found - nb, na > found ? na - found : found - na);
    return static_cast<int32_t>(std::max<int64_t>(kBest - unmatched, 0));
  }

  // Each addition is at most kBest (a run above 362 words alone passes it: 16384 * 363^2 >
  // 2^31 - 1), and the sum stops as soon as it reaches kBest, so it never leaves 64 bits.
  int64_t score = 0;
  // Only j skips a matched run; h advances by one, so the tail of a run scores again: three equal
  // words add (9 + 4 + 1) * 16384.
  for (size_t h = 0; h < words.size(); ++h) {
    for (size_t j = 0; j < other.size();) {
      if (EqualFoldedNoCase(words[h], other[j])) {
        size_t r = 1;
        while (h + r < words.size() && j + r < other.size() && EqualFoldedNoCase(words[h + r], other[j + r])) ++r;
        const int64_t run = static_cast<int64_t>(r);
        score += run > 362 ? kBest : 16384 * run * run;
        j += r;
      } else {
        score += CommonPrefixLength(words[h], other[j]);
        j += 1;
      }
      if (score >= kBest) return kBest;
    }
  }
  return static_cast<int32_t>(score);
}
