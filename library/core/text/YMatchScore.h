// The similarity score of two word lists, with which the plug-in core matches the parameter names
// of older versions (split into words) against the names it has now.
//
//   const YString old[] = {YString("Band"), YString("1"), YString("Gain")};
//   const YString now[] = {YString("band"), YString("1"), YString("gain")};
//   GetMatchScore(old, now);   // 229376: one run of three equal words, then runs of two and one
//
// The lists are plain views of YString records, so a string array passes its items and count.
#pragma once

#include <cstdint>
#include <span>

#include "core/text/YString.h"

// Highest when the lists hold the same words:
//  - when every word of one list has an equal word in the other (accents folded, case kept), the
//    score is 2147483647 minus the larger count of words left unmatched on either side;
//  - otherwise, for each word of words, the words of other are walked from the first: a word equal
//    when folded and lower-cased starts a run of r equal pairs, which adds 16384 r^2 and skips the
//    run; an unequal word adds the length of the exact common prefix.
// The sum is taken in 64 bits and held at 2147483647, so very long lists never wrap into a negative
// score. No allocation, no state.
[[nodiscard]] int32_t GetMatchScore(std::span<const YString> words, std::span<const YString> other) noexcept;
