// YFilterChainArray: a growable array of filter chains (five sections and their count each), as the
// crossovers keep one chain per band limit. Truncation drops the chains past a count and gives
// storage back by the pointer arrays' rule (the count itself up to 2, else the next power of two).
//
//   YFilterChainArray chains;
//   chains.Add();                                    // a chain of five empty sections, count 5
//   TruncateFilterCascades(chains, 0, false);        // sections' derived data freed, storage too
//
// One thread at a time (the owner's set-up).
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/filters/YIIRCrossover.h"

class YFilterChainArray {
 public:
  YFilterChainArray() = default;
  YFilterChainArray(const YFilterChainArray&) = delete;
  YFilterChainArray& operator=(const YFilterChainArray&) = delete;

  [[nodiscard]] int32_t Count() const noexcept { return count_; }
  [[nodiscard]] int32_t Capacity() const noexcept { return capacity_; }
  [[nodiscard]] YFilterChain& operator[](int32_t i) noexcept { return items_[i]; }
  [[nodiscard]] const YFilterChain& operator[](int32_t i) const noexcept { return items_[i]; }

  // Appends a new chain (all sections empty, SectionCount 5); the capacity doubles when full.
  // Throws std::bad_alloc with the array unchanged.
  YFilterChain& Add();

 private:
  friend void TruncateFilterCascades(YFilterChainArray& chains, int32_t newCount, bool onlyForget);
  // Moves the first count chains into storage of capacity chains (none at 0).
  void SetStorage(int32_t capacity);

  std::unique_ptr<YFilterChain[]> items_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

// Cuts chains to newCount (a negative count to 0); a larger count changes nothing. Each dropped
// chain's sections free their derived data (the fused pairs) and its section count becomes 0, unless
// onlyForget says the caller has taken that data over: then it is only let go. The storage then
// follows the shrink rule; should the smaller block not be had, the larger one is kept.
void TruncateFilterCascades(YFilterChainArray& chains, int32_t newCount, bool onlyForget);
