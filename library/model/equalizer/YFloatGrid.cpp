/*
 * Stores a small matrix of floats in two levels that follow one scheme: the capacity alone tells
 * where the elements live, inside the object up to two, in a heap block above that, nowhere at 0.
 * A pointer to inline storage is valid just for its own object, so moving a row or a grid re-aims
 * it instead of copying it. Resizing settles the row array first and the rows after it, and a
 * block that is replaced is released after its successor has been allocated.
 */
#include "model/equalizer/YFloatGrid.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr std::align_val_t kValueAlignment{32};

// The capacity that holds n elements: n itself up to 2, else the next power of two.
int32_t FittedCapacity(int32_t n) noexcept {
  // For example 2 stays 2, 3 gives 4 and 5 gives 8; 0 stays 0, which the callers take as no
  // storage.
  return n <= 2 ? n : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
}

}  // namespace

// ---- YFloatRow ----

YFloatRow::YFloatRow(YFloatRow&& other) noexcept { *this = std::move(other); }

YFloatRow& YFloatRow::operator=(YFloatRow&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  if (other.capacity_ > kInlineValues) {
    data_ = other.data_;
  } else if (other.capacity_ > 0) {
    // An inline row cannot hand over its pointer, which leads into other; the values are copied
    // and data_ is aimed at this row's own array.
    std::memcpy(inline_, other.inline_, sizeof inline_);
    data_ = inline_;
  }
  capacity_ = other.capacity_;
  count_ = other.count_;
  // With capacity 0 other's destructor frees nothing, so a heap block that was taken over keeps a
  // single owner.
  other.data_ = nullptr;
  other.capacity_ = 0;
  other.count_ = 0;
  return *this;
}

void YFloatRow::SetCapacity(int32_t capacity) {
  if (capacity < 0) capacity = 0;
  if (capacity == capacity_) return;
  if (capacity == 0) {
    Clear();
    return;
  }
  const int32_t kept = std::min(count_, capacity);
  if (capacity <= kInlineValues) {
    if (capacity_ > kInlineValues) {
      float* heap = data_;
      // The values are copied out before the block is freed; data_ is re-aimed below. Going from
      // capacity 1 to 2 or back skips this, as the values are already in place.
      std::memcpy(inline_, heap, static_cast<size_t>(kept) * sizeof(float));
      ::operator delete(heap, kValueAlignment);
    }
    data_ = inline_;
  } else {
    // If this throws, no member has changed yet and the old values remain reachable.
    auto* block = static_cast<float*>(::operator new(static_cast<size_t>(capacity) * sizeof(float), kValueAlignment));
    if (kept > 0) std::memcpy(block, data_, static_cast<size_t>(kept) * sizeof(float));
    if (capacity_ > kInlineValues) ::operator delete(data_, kValueAlignment);
    data_ = block;
  }
  capacity_ = capacity;
  count_ = kept;
}

void YFloatRow::Resize(int32_t count) {
  if (count < 0) count = 0;
  if (count > capacity_) {
    SetCapacity(FittedCapacity(count));
  } else if (count < count_) {
    // Shrinking from 5 values (capacity 8) to 3 reallocates to 4, while going from 4 to 3 keeps
    // the block, because both fit 4.
    SetCapacity(FittedCapacity(count));
  }
  count_ = count;
}

void YFloatRow::Clear() noexcept {
  if (capacity_ > kInlineValues) ::operator delete(data_, kValueAlignment);
  data_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}

// ---- YFloatGrid ----

void YFloatGrid::SetRowCapacity(int32_t capacity) {
  if (capacity < 0) capacity = 0;
  if (capacity == capacity_) return;
  const int32_t kept = std::min(count_, capacity);
  YFloatRow* target = nullptr;
  if (capacity > kInlineRows) {
    target = new YFloatRow[static_cast<size_t>(capacity)];  // the only step that can fail
  } else if (capacity > 0) {
    target = inlineRows_;
  }
  // Dropped rows are cleared by hand since inline rows outlive the change: from capacity 2 to 1
  // the target is the same array, and row 1 would otherwise keep its block.
  for (int32_t i = kept; i < count_; ++i) rows_[i].Clear();
  if (target != rows_) {
    for (int32_t i = 0; i < kept; ++i) target[i] = std::move(rows_[i]);
    // delete[] runs the destructors of the old rows, which the moves above have left empty, so no
    // block that moved is freed.
    if (capacity_ > kInlineRows) delete[] rows_;
  }
  rows_ = target;
  capacity_ = capacity;
  count_ = kept;
}

void YFloatGrid::ResizeRowArray(int32_t rows) {
  if (rows < 0) rows = 0;
  if (rows > capacity_) {
    SetRowCapacity(FittedCapacity(rows));
  } else {
    // This cannot be left to SetRowCapacity: from 4 rows to 3 the capacity stays 4 and it returns
    // at once, leaving row 3 with its values.
    for (int32_t i = rows; i < count_; ++i) rows_[i].Clear();
    count_ = rows;
    SetRowCapacity(FittedCapacity(rows));
  }
  // Rows beyond the old count are empty: they were never used or were cleared when dropped.
  count_ = rows;
}

void YFloatGrid::Resize(int32_t rows, int32_t columns) {
  ResizeRowArray(rows);
  for (int32_t i = 0; i < count_; ++i) rows_[i].Resize(columns);
}

void YFloatGrid::ResizeFilled(int32_t rows, int32_t columns, float value) {
  ResizeRowArray(rows);
  for (int32_t r = 0; r < count_; ++r) {
    YFloatRow& row = rows_[r];
    // Taken before the resize, which overwrites the count. Going from 1 x 2 to 2 x 3, row 0 starts
    // filling at column 2 and the new row 1 at column 0.
    const int32_t from = std::min(row.Count(), std::max(columns, 0));
    row.Resize(columns);
    for (int32_t c = from; c < row.Count(); ++c) row[c] = value;
  }
}

void YFloatGrid::Clear() noexcept {
  for (int32_t i = 0; i < count_; ++i) rows_[i].Clear();
  if (capacity_ > kInlineRows) delete[] rows_;
  rows_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}

void YFloatGrid::TakeRows(YFloatGrid& other) noexcept {
  if (other.capacity_ > kInlineRows) {
    rows_ = other.rows_;
  } else if (other.capacity_ > 0) {
    // Inline rows are moved one by one, so each row in turn re-aims its own inline values.
    for (int32_t i = 0; i < other.count_; ++i) inlineRows_[i] = std::move(other.inlineRows_[i]);
    rows_ = inlineRows_;
  }
  capacity_ = other.capacity_;
  count_ = other.count_;
  other.rows_ = nullptr;
  other.capacity_ = 0;
  other.count_ = 0;
}

void YFloatGrid::Assign(const YFloatGrid& source) {
  if (&source == this) return;
  // A grid of the same shape takes the values in place: the update copies a band's grid into its
  // cache every time, and that must not allocate for grids above two channels.
  bool sameShape = count_ == source.count_;
  for (int32_t i = 0; sameShape && i < count_; ++i) sameShape = rows_[i].Count() == source.rows_[i].Count();
  if (sameShape) {
    for (int32_t i = 0; i < count_; ++i) {
      const int32_t n = source.rows_[i].Count();
      if (n > 0) std::memcpy(rows_[i].Data(), source.rows_[i].Data(), static_cast<size_t>(n) * sizeof(float));
    }
    return;
  }
  YFloatGrid copy;
  copy.SetRowCapacity(FittedCapacity(source.count_));
  for (int32_t i = 0; i < source.count_; ++i) {
    const YFloatRow& from = source.rows_[i];
    YFloatRow& to = copy.rows_[i];
    // With the capacity set first, the Resize below just sets the count and does not allocate
    // again.
    to.SetCapacity(FittedCapacity(from.Count()));
    to.Resize(from.Count());
    if (from.Count() > 0) std::memcpy(to.Data(), from.Data(), static_cast<size_t>(from.Count()) * sizeof(float));
    copy.count_ = i + 1;
  }
  // TakeRows overwrites rows_ without freeing it, so the old rows have to go first. Neither call
  // can throw, so no failure can fall between them.
  Clear();
  TakeRows(copy);
}
