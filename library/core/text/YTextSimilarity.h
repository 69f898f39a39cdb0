// How well a typed text matches a name, for picking the bank a user means when a MultiParameter's
// value is typed as a bank name.
//
//   TextSimilarity(YString("Low Cut"), YString("low"));   // 2990: "low" is inside "Low Cut"
//   TextSimilarity(YString("Band 2"), YString("b2"));     // 2: no containment, word runs of 1 and 1
//
// ASCII letters compare without case; nothing else is folded. No allocation, no state.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

// When one text holds the other: 1000 x (occurrences of b in a x length of b + occurrences of a in
// b x length of a) - (length of a + length of b), overlapping occurrences counted. Otherwise the
// sum, over the words of a (runs of ASCII letters and digits), of LongestCommonRun of the word in
// b. An empty text on either side scores 0.
[[nodiscard]] int32_t TextSimilarity(const YString& a, const YString& b) noexcept;

// The longest run of a's units from start (at most n of them) that b holds at any of its positions;
// 0 when n < 1.
[[nodiscard]] int32_t LongestCommonRun(const YString& a, int32_t start, const YString& b, int32_t n) noexcept;
