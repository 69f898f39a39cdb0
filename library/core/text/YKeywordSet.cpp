#include "core/text/YKeywordSet.h"

#include "core/text/YAccentFolding.h"
#include "core/text/YTextUnits.h"

using ytext_detail::UnitOf;

namespace {

template <class C>
uint32_t Hash(const C* text, int32_t length, int32_t p) noexcept {
  uint32_t h = 1;
  const int32_t n = p < length ? p : length;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t u = UnitOf(text[i]);
    if (u - 'A' < 26u) u += 32;
    const int32_t c = static_cast<int8_t>(static_cast<uint8_t>(u));
    // The product is taken in unsigned arithmetic: the same bits as the two's-complement product.
    h ^= static_cast<uint32_t>(c) * static_cast<uint32_t>(i + 5);
  }
  return h;
}

}  // namespace

uint32_t KeywordHash(const char* text, int32_t length, int32_t p) noexcept { return Hash(text, length, p); }
uint32_t KeywordHash(const char16_t* text, int32_t length, int32_t p) noexcept { return Hash(text, length, p); }
uint32_t KeywordHash(const YString& text, int32_t p) noexcept {
  return text.Is8Bit() ? Hash(text.Data8(), text.Length(), p) : Hash(text.Data16(), text.Length(), p);
}

namespace ykeyword_detail {

int32_t BuildTable(const char* const* keys, const int32_t* lengths, int32_t n, int32_t* slotKeys,
                   int32_t* nextSlots, int32_t* scratch) noexcept {
  int32_t* counts = scratch;
  int32_t* homes = scratch + n;
  const auto home = [&](int32_t key, int32_t p) {
    return static_cast<int32_t>(KeywordHash(keys[key], lengths[key], p) % static_cast<uint32_t>(n));
  };

  int32_t longest = 0;
  for (int32_t i = 0; i < n; ++i) longest = lengths[i] > longest ? lengths[i] : longest;

  // The shortest prefix wins that leaves at most two keys in any slot; failing that, the one with the
  // fewest displaced keys times the longest chain, where each fourth character counts one more.
  int32_t prefixLength = 1;
  if (longest >= 1) {
    int64_t bestScore = 0x7FFFFFFF;
    int32_t bestLength = 1;
    bool taken = false;
    for (int32_t p = 1; p <= longest && !taken; ++p) {
      for (int32_t s = 0; s < n; ++s) counts[s] = 0;
      for (int32_t i = 0; i < n; ++i) ++counts[home(i, p)];
      int32_t peak = 0;
      int32_t occupied = 0;
      for (int32_t s = 0; s < n; ++s) {
        peak = counts[s] > peak ? counts[s] : peak;
        occupied += counts[s] > 1 ? counts[s] : 1;
      }
      const int64_t cost = static_cast<int64_t>(occupied - n) * peak;
      if (cost + p < bestScore) {
        if (peak <= 2) {
          bestLength = p;
          taken = true;
        } else {
          bestScore = cost + p / 4;
          bestLength = p;
        }
      }
    }
    prefixLength = bestLength;
  }

  // Pass 1: every key whose home slot is still free sits there.
  for (int32_t s = 0; s < n; ++s) {
    slotKeys[s] = -1;
    nextSlots[s] = n;
  }
  for (int32_t i = 0; i < n; ++i) {
    homes[i] = home(i, prefixLength);
    if (slotKeys[homes[i]] < 0) {
      slotKeys[homes[i]] = i;
      homes[i] = -1 - homes[i];  // placed; the home is kept, negated
    }
  }
  // Pass 2: the others, in index order, take the lowest free slot, linked in right behind their home.
  int32_t free = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (homes[i] < 0) continue;
    while (slotKeys[free] >= 0) ++free;
    slotKeys[free] = i;
    nextSlots[free] = nextSlots[homes[i]];
    nextSlots[homes[i]] = free;
  }
  return prefixLength;
}

bool MatchesKey(const YString& text, const char* key, int32_t keyLength) noexcept {
  // Equal lengths first: the folded walk stops at a zero unit, which a text may hold inside.
  if (text.Length() != keyLength) return false;
  return (text.Is8Bit() ? CompareTextFoldedAA(text.Data8(), key, keyLength)
                        : CompareTextFoldedWA(text.Data16(), key, keyLength)) == 0;
}

}  // namespace ykeyword_detail
