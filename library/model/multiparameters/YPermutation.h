// YPermutation: the order of an order control's items, kept as one number, the permutation index in
// the factorial number system (least significant digit first), so that a host can automate and store
// an order like any other parameter value.
//
//   YPermutation p;
//   p.SetCount(3);                                    // 0, 1, 2, index 0
//   p.Move(0, 2);                                     // 1, 2, 0, index 4
//   p.SetIndex(YPermutation::IndexFromNormalized(v)); // a parameter value back to an order
//   p.Decode();
//
// Digit g(i) (0 <= g(i) < n - i) is the place of order[i] among the items not yet placed, in
// ascending item order; the index is g0 + n (g1 + (n - 1) (g2 + ... + 2 g(n-2))). Decode takes each
// digit modulo its base, so any index gives a valid order.
// Threads: the optional lock (re-entrant, not owned) is held around every change, so that another
// thread may decode or set the count; without one, one thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class YLock;

class YPermutation {
 public:
  static constexpr int32_t kMaxCount = 12;
  // 12! - 1: the largest index, and the scale of the order parameter whatever the count.
  static constexpr uint64_t kScale = 479001599;

  // The index a normalized parameter value stands for: value * kScale, rounded, the value taken
  // within 0 ... 1 first (NaN as 0).
  static uint64_t IndexFromNormalized(double normalized) noexcept;
  // The normalized parameter value of the current index.
  double GetNormalized() const noexcept { return static_cast<double>(index_) / static_cast<double>(kScale); }

  void SetLock(YLock* lock) noexcept { lock_ = lock; }
  // count := n (kept within 0 ... kMaxCount), index 0, then Decode: items in their own order.
  void SetCount(int32_t n);
  int32_t GetCount() const noexcept { return count_; }
  // The permutation index: below count! after Encode; any value before Decode.
  uint64_t GetIndex() const noexcept { return index_; }
  void SetIndex(uint64_t index) noexcept { index_ = index; }
  // The item at a position (0 ... kMaxCount - 1).
  int32_t GetItem(int32_t position) const noexcept { return order_[static_cast<size_t>(position)]; }

  // The order from the index; nothing for count 0.
  void Decode();
  // The index from the order; 0 below two items.
  void Encode();
  // Takes the item at position from out and puts it at position to, the items between shifting one
  // place towards the gap, then Encode. Positions outside 0 ... count - 1 change nothing.
  void Move(int32_t from, int32_t to);

 private:
  int32_t count_ = 0;
  uint64_t index_ = 0;
  std::array<int32_t, kMaxCount> order_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  YLock* lock_ = nullptr;
};
