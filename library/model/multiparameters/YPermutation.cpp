/*
 * Converts between an item order and the one number that stands for it. Decode peels digits off
 * the index to fill the order; Encode reads the digits back from the order and folds them into an
 * index. SetCount and Move each change one side, then run the matching conversion. After SetIndex,
 * Decode has to run before Move, which would otherwise encode the old order over the new index.
 */
#include "model/multiparameters/YPermutation.h"

#include <cmath>

#include "core/threads/YLock.h"

uint64_t YPermutation::IndexFromNormalized(double normalized) noexcept {
  if (!(normalized > 0.0)) return 0;  // NaN too
  if (normalized >= 1.0) return kScale;
  return static_cast<uint64_t>(normalized * static_cast<double>(kScale) + 0.5);
}

void YPermutation::SetCount(int32_t n) {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  count_ = n < 0 ? 0 : (n > kMaxCount ? kMaxCount : n);
  index_ = 0;
  Decode();
}

void YPermutation::Decode() {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  if (count_ == 0) return;
  std::array<int32_t, kMaxCount> left{};
  for (int32_t i = 0; i < count_; ++i) left[static_cast<size_t>(i)] = i;
  uint64_t d = index_;
  for (int32_t i = 0; i < count_ - 1; ++i) {
    const auto base = static_cast<uint64_t>(count_ - i);
    // Three items, index 4: 4 % 3 takes place 1 of 0, 1, 2; then 1 % 2 takes place 1 of 0, 2; item
    // 0 is left, giving 1, 2, 0.
    const auto g = static_cast<size_t>(d % base);
    d /= base;
    order_[static_cast<size_t>(i)] = left[g];
    for (size_t k = g; k + 1 < static_cast<size_t>(count_ - i); ++k) left[k] = left[k + 1];
  }
  order_[static_cast<size_t>(count_ - 1)] = left[0];
}

void YPermutation::Encode() {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  if (count_ < 2) {
    index_ = 0;
    return;
  }
  std::array<int32_t, kMaxCount> left{};
  std::array<uint64_t, kMaxCount> digits{};
  for (int32_t i = 0; i < count_; ++i) left[static_cast<size_t>(i)] = i;
  for (int32_t i = 0; i < count_ - 1; ++i) {
    const auto remaining = static_cast<size_t>(count_ - i);
    size_t g = 0;
    while (g < remaining && left[g] != order_[static_cast<size_t>(i)]) ++g;
    // A digit equal to its base would carry into the next digit when the index is folded.
    if (g == remaining) g = 0;  // an order that repeats an item: its first free place
    digits[static_cast<size_t>(i)] = g;
    for (size_t k = g; k + 1 < remaining; ++k) left[k] = left[k + 1];
  }
  uint64_t index = 0;
  // Innermost digit first: the order 1, 2, 0 has digits 1, 1, so 1 + 2 * 0 = 1, then 1 + 3 * 1 =
  // 4.
  for (int32_t i = count_ - 2; i >= 0; --i) index = digits[static_cast<size_t>(i)] + static_cast<uint64_t>(count_ - i) * index;
  index_ = index;
}

void YPermutation::Move(int32_t from, int32_t to) {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  if (from < 0 || to < 0 || from >= count_ || to >= count_) return;
  const int32_t item = order_[static_cast<size_t>(from)];
  // At most one of the two loops runs; the first write lands on from, whose item is already saved.
  for (int32_t i = from; i < to; ++i) order_[static_cast<size_t>(i)] = order_[static_cast<size_t>(i + 1)];
  for (int32_t i = from; i > to; --i) order_[static_cast<size_t>(i)] = order_[static_cast<size_t>(i - 1)];
  order_[static_cast<size_t>(to)] = item;
  Encode();
}
