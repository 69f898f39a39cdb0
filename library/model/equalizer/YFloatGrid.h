// YFloatGrid: a small two-level array of floats (rows of values), the link grid of a dynamic band:
// how much each channel's detector drives each channel's gain. Both levels keep up to two elements
// inside the object, so the usual stereo grid (2 x 2) never touches the heap; larger grids hold
// heap blocks whose capacities are powers of two (row values 32-byte aligned).
//
//   YFloatGrid grid;
//   grid.Resize(2, 2);                 // new values are not initialized: the caller fills them
//   grid.At(0, 1) = 0.5f;
//   grid.Resize(1, 1);                 // the dropped row is freed, row 0 keeps its first value
//   copy.Assign(grid);                 // a deep copy
//
// Not copied or moved implicitly (Assign copies). A growth that fails throws std::bad_alloc; the
// values already there stay. Threads: one thread at a time; the dynamic processing reads a copy it took under
// the equalizer's lock.
#pragma once

#include <cstdint>

class YFloatRow {
 public:
  static constexpr int32_t kInlineValues = 2;

  YFloatRow() noexcept = default;
  // Takes other's values (inline ones copied, a heap block taken over); other is left empty.
  YFloatRow(YFloatRow&& other) noexcept;
  YFloatRow& operator=(YFloatRow&& other) noexcept;
  YFloatRow(const YFloatRow&) = delete;
  YFloatRow& operator=(const YFloatRow&) = delete;
  ~YFloatRow() { Clear(); }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  // The values are inside the row (capacity 1 or 2), or there are none.
  bool IsInline() const noexcept { return capacity_ <= kInlineValues; }
  float* Data() noexcept { return data_; }
  const float* Data() const noexcept { return data_; }
  float& operator[](int32_t i) noexcept { return data_[i]; }
  float operator[](int32_t i) const noexcept { return data_[i]; }

  // Capacity 1 or 2 keeps the values inside the row, more a heap block of exactly that many; the
  // values up to the smaller of the two capacities stay (the count is cut to the capacity); 0 frees
  // the heap block and empties the row.
  void SetCapacity(int32_t capacity);
  // count values (a negative count counts as 0): a growing row raises its capacity when needed to
  // count below 3, else to the next power of two (new values uninitialized); a shrinking one fits
  // its capacity to the same rule.
  void Resize(int32_t count);
  // Frees the heap block; the row is empty.
  void Clear() noexcept;

 private:
  float* data_ = nullptr;  // inline_ for capacity 1 or 2, the heap block above, null at 0
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  float inline_[kInlineValues] = {};
};

class YFloatGrid {
 public:
  static constexpr int32_t kInlineRows = 2;

  YFloatGrid() noexcept = default;
  YFloatGrid(const YFloatGrid&) = delete;
  YFloatGrid& operator=(const YFloatGrid&) = delete;
  ~YFloatGrid() { Clear(); }

  int32_t RowCount() const noexcept { return count_; }
  int32_t RowCapacity() const noexcept { return capacity_; }
  // The rows are inside the grid (capacity 1 or 2), or there are none.
  bool UsesInlineRows() const noexcept { return capacity_ <= kInlineRows; }
  YFloatRow& Row(int32_t i) noexcept { return rows_[i]; }
  const YFloatRow& Row(int32_t i) const noexcept { return rows_[i]; }
  float& At(int32_t row, int32_t column) noexcept { return rows_[row][column]; }
  float At(int32_t row, int32_t column) const noexcept { return rows_[row][column]; }

  // rows rows of columns values each. Growing raises the row capacity when needed to rows below 3,
  // else to the next power of two (new rows start empty); shrinking or keeping frees the rows from
  // rows on and fits the row capacity to the same rule. Then every row is resized as
  // YFloatRow::Resize does. Values that existed keep their places; new ones are uninitialized.
  void Resize(int32_t rows, int32_t columns);
  // Resize, with every value the resize adds set to value.
  void ResizeFilled(int32_t rows, int32_t columns, float value);
  // Moves the rows between the inline rows (capacity 1 or 2) and a heap array of exactly capacity
  // rows; the rows from capacity on are freed; 0 frees everything.
  void SetRowCapacity(int32_t capacity);
  // Frees every row and the row array: an empty grid.
  void Clear() noexcept;
  // A copy of source: its row count and every row's values, capacities by the rules of Resize. The
  // old rows are freed once the copy is made, so a failing copy leaves this grid as it was. A grid
  // of source's shape (row count and row lengths) takes the values in place and allocates nothing.
  void Assign(const YFloatGrid& source);

 private:
  // The row-array half of Resize: rows rows, the new ones empty.
  void ResizeRowArray(int32_t rows);
  // Takes over other's rows; this grid must be empty. other is left empty.
  void TakeRows(YFloatGrid& other) noexcept;

  YFloatRow* rows_ = nullptr;  // inlineRows_ for capacity 1 or 2, the heap array above, null at 0
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  YFloatRow inlineRows_[kInlineRows];
};
