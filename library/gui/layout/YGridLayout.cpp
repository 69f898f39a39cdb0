/*
 * Keeps a layout's children in a row-major array of cells and works out the column widths and row
 * heights they need. Controls enter through the cursor, and a row is appended only once the cursor
 * needs it or NewRow asks for it. The cell count stays the row count times the column count, so a
 * change to either goes through ResizeCells. Measure and Arrange both work on zeroed per-column
 * arrays and rewrite rows_, and Arrange starts from the heights and marks the preceding pass left
 * there. Rows marked as plastic only get their heights after the columns, because those heights
 * follow from the finished widths.
 */
#include "gui/layout/YGridLayout.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <iterator>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayoutSupport.h"
#include "gui/layout/YSizeMeasure.h"
#include "gui/style/YStyle.h"

namespace {

// The per-column working arrays of one pass, zeroed: on the stack for grids of up to 64 columns.
class YGridColumnScratch {
 public:
  // The arrays lie one after another, so with 10 columns scratch[2] starts at entry 20. The heap
  // block needs no fill, since make_unique zeroes it; the local one does.
  YGridColumnScratch(int32_t columns, int32_t arrays) : columns_(static_cast<size_t>(columns)) {
    const size_t count = columns_ * static_cast<size_t>(arrays);
    if (count > std::size(local_)) {
      heap_ = std::make_unique<int32_t[]>(count);
      data_ = heap_.get();
    } else {
      std::fill_n(local_, count, 0);
    }
  }
  // Not copyable, because data_ may point into the object's own local_ and a copied pointer would
  // still refer to the source object.
  YGridColumnScratch(const YGridColumnScratch&) = delete;
  YGridColumnScratch& operator=(const YGridColumnScratch&) = delete;

  int32_t* operator[](int32_t array) noexcept { return data_ + static_cast<size_t>(array) * columns_; }

 private:
  size_t columns_;
  int32_t local_[4 * 64];
  std::unique_ptr<int32_t[]> heap_;
  int32_t* data_ = local_;
};

bool GridCellVisible(const YControl* cell) noexcept { return cell != nullptr && cell->IsVisible(); }

// The width a plastic cell takes at outer height h, and the height it takes at outer width w.
int32_t GridPlasticWidth(YControl& cell, int32_t h) {
  // The outer height becomes an inner one, the cell computes its other axis from that, and the
  // style turns the result back into an outer width.
  const YStyle& style = cell.GetLayoutStyle();
  return style.GetOuterLength(cell, 0, cell.ComputePlasticSize(style.GetInnerLength(cell, 1, h), YPlasticAxis::Y));
}

int32_t GridPlasticHeight(YControl& cell, int32_t w) {
  const YStyle& style = cell.GetLayoutStyle();
  return style.GetOuterLength(cell, 1, cell.ComputePlasticSize(style.GetInnerLength(cell, 0, w), YPlasticAxis::X));
}

// The sum is formed in 64 bits, so adding 1 to INT32_MAX stays at INT32_MAX instead of
// overflowing.
int32_t GridAdd(int32_t a, int64_t b) noexcept { return layout_detail::SaturateToInt32(int64_t{a} + b); }

// ratio's share of length among ratios summing to ratioSum (0 for a sum of 0).
int32_t GridShare(int32_t ratio, int64_t length, int32_t ratioSum) noexcept {
  // Ratio 1 of a sum of 4 takes 20 out of a length of 80.
  return layout_detail::MulDivSaturated(ratio, layout_detail::SaturateToInt32(length), ratioSum);
}

// The largest value a signed 16-bit half of the layout space holds. ReadProperties uses it as the
// column limit too.
constexpr int32_t kGridMaxSpan = INT16_MAX;

}  // namespace

// At least one column is a rule the rest depends on: FindControl and the cursor arithmetic divide
// by columns_.
YGridLayout::YGridLayout(YControl& owner, int32_t columns) : YLayout(owner), columns_(std::max(columns, 1)) {
  options_ = static_cast<uint8_t>((options_ & 0xF0) | 8);
  secondOptions_ = 1;
  NewRow();
}

// Clear has to run here although the base destructor calls it too. By then the call would reach
// YLayout::RemoveControl, and the children would keep their packed spans as layout space.
YGridLayout::~YGridLayout() { Clear(); }

// Row and column must lie inside the grid, as CellAt does not check them. An empty cell gives a
// null control with spans of 1; the row span comes back as stored, not cut to the rows that exist.
YGridLayout::YCell YGridLayout::GetCell(int32_t row, int32_t column) const noexcept {
  YControl* control = CellAt(row, column);
  if (control == nullptr) return {};
  return {control, SpanAt(*control, column), GetRowSpan(*control)};
}

// Searches the cells in row order and returns the first match. With 3 columns, index 7 is row 2,
// column 1; the row travels in x and the column in y.
YPoint YGridLayout::FindControl(const YControl& control) const noexcept {
  YControl* const* cells = Cells();
  for (size_t i = 0; i < cellCount_; ++i)
    if (cells[i] == &control) {
      const auto columns = static_cast<size_t>(columns_);
      return {static_cast<int32_t>(i / columns), static_cast<int32_t>(i % columns)};
    }
  return {-1, -1};
}

int32_t YGridLayout::GetColumnSpan(const YControl& control) noexcept {
  // The half is read as a signed 16-bit number, so zero or a negative value ends up as a span of
  // 1. A layout space of 0 therefore reads as one column by one row.
  const auto span = static_cast<int16_t>(static_cast<uint32_t>(control.GetLayoutSpace()) & 0xFFFF);
  return std::max<int32_t>(1, span);
}

int32_t YGridLayout::GetRowSpan(const YControl& control) noexcept {
  // The shift is done on the unsigned value, so the sign of the layout space does not smear into
  // the row half.
  const auto span = static_cast<int16_t>(static_cast<uint32_t>(control.GetLayoutSpace()) >> 16);
  return std::max<int32_t>(1, span);
}

// Three columns and two rows are stored as 3 | (2 << 16), which is 131075. Clamping to 32767 keeps
// each half positive when it is read back as signed.
void YGridLayout::SetSpans(YControl& control, int32_t columns, int32_t rows) noexcept {
  const auto low = static_cast<uint32_t>(std::clamp(columns, 1, kGridMaxSpan));
  const auto high = static_cast<uint32_t>(std::clamp(rows, 1, kGridMaxSpan));
  control.SetLayoutSpace(static_cast<int32_t>(low | (high << 16)));
}

// A span of 5 anchored in column 2 of 4 counts as 2. The passes index their column arrays with
// this value, so the cut also keeps them inside those arrays.
int32_t YGridLayout::SpanAt(const YControl& control, int32_t column) const noexcept {
  return std::min(GetColumnSpan(control), columns_ - column);
}

void YGridLayout::SetRowSpan(YControl& control, int32_t rows) noexcept {
  if (Holds(control)) SetSpans(control, GetColumnSpan(control), rows);
}

// Asks the control's own layout pointer, not the list or the cells, so a control listed without a
// cell counts as held.
bool YGridLayout::Holds(const YControl& control) const noexcept { return control.GetLayout() == this; }

void YGridLayout::ResizeCells(size_t count, bool keep) {
  // Growth rounds up to a power of two, for example from 64 to 128 entries for 65 cells, so that
  // adding rows seldom reallocates.
  if (count > cellCapacity_) {
    const size_t capacity = std::bit_ceil(count);
    // The new block is allocated before anything changes, so a throw leaves the cells intact. Its
    // entries start null, and only the old cells have to be copied.
    auto block = std::make_unique<YControl*[]>(capacity);
    if (keep) std::copy_n(Cells(), cellCount_, block.get());
    heapCells_ = std::move(block);
    cellCapacity_ = capacity;
  } else if (keep) {
    // Entries past the old count may still hold pointers from a time when the grid had more cells,
    // so they are cleared before they become visible.
    if (count > cellCount_) std::fill(Cells() + cellCount_, Cells() + count, nullptr);
  } else {
    std::fill_n(Cells(), count, nullptr);
  }
  cellCount_ = count;
}

void YGridLayout::AppendRow() {
  // The row entry goes in first and is taken out again if the cells cannot grow, which keeps rows_
  // and the cell array in step.
  rows_.emplace_back();
  try {
    ResizeCells(cellCount_ + static_cast<size_t>(columns_), true);
  } catch (...) {
    rows_.pop_back();
    throw;
  }
}

void YGridLayout::NewRow() {
  // A row is appended even when the cursor's current row is empty. The cursor moves only after
  // this has succeeded.
  AppendRow();
  cursorRow_ = GetRowCount() - 1;
  cursorColumn_ = 0;
}

// The cursor may stand one or more rows past the end after a row was filled. Creating the row only
// on demand avoids an empty row at the bottom of a grid that is exactly full.
void YGridLayout::EnsureCursorRow() {
  while (cursorRow_ >= GetRowCount()) AppendRow();
}

// Goes cell by cell so that the rows it crosses exist. With 2 columns, one step from row 0, column
// 1 leads to row 1, column 0, and row 1 itself is not made yet.
void YGridLayout::MoveCursorOn(int32_t cells) {
  for (int32_t k = 0; k < cells; ++k) {
    EnsureCursorRow();
    if (++cursorColumn_ >= columns_) {
      cursorColumn_ = 0;
      ++cursorRow_;
    }
  }
}

void YGridLayout::ReadProperties(const YXMLItem& element) {
  YLayout::ReadProperties(element);
  static const YHashedName kColumns(YString("columns"));
  static const YHashedName kVerticalFill(YString("verticalfill"));
  if (const YXMLAttribute* columns = element.FindAttribute(kColumns)) {
    // A count below 1 is raised to 1. Both limits are tested before the cells or the column count
    // are touched.
    const int32_t count = std::max(columns->GetValue().ToInt32(), 1);
    // No child could span more; a wild count would take the memory of billions of cells.
    if (count > kGridMaxSpan) throw YException(YString("Too many grid columns."), 0);
    // Cells are addressed by a 32-bit index.
    if (int64_t{count} * GetRowCount() > INT32_MAX) throw YException(YString("Too many grid cells."), 0);
    // This may throw, so it comes before columns_ changes. The number of rows stays, and the cells
    // are emptied because a new column count gives each index another meaning.
    ResizeCells(static_cast<size_t>(count) * rows_.size(), false);
    columns_ = count;
    // A cursor beyond the new last column addresses the same cell, counted on into the rows below.
    cursorRow_ += cursorColumn_ / columns_;
    // The row step above needs the old column, so the remainder is taken after it. Going from 4
    // columns to 2, a cursor at row 1, column 3 moves to row 2, column 1.
    cursorColumn_ %= columns_;
  }
  if (const YXMLAttribute* fill = element.FindAttribute(kVerticalFill)) verticalFill_ = fill->GetValue().ToBool();
}

void YGridLayout::ReadChildProperties(YControl& child, const YXMLItem& element) {
  static const YHashedName kHSpan(YString("hspan"));
  static const YHashedName kVSpan(YString("vspan"));
  // The cursor advances from wherever it stands, so the skipped cells are the child's own only if
  // this runs right after the child was added.
  if (const YXMLAttribute* span = element.FindAttribute(kHSpan)) SetSpan(child, span->GetValue().ToInt32(), true);
  if (const YXMLAttribute* span = element.FindAttribute(kVSpan)) SetRowSpan(child, span->GetValue().ToInt32());
}

void YGridLayout::AddControlNoSpace(YControl& control) {
  // The row is made first: a failed allocation leaves the control unplaced and the grid as it was.
  EnsureCursorRow();
  // Computed after EnsureCursorRow, which may move the cells to a new block but does not move the
  // cursor, so the index lies within the cell count.
  const size_t index =
      static_cast<size_t>(cursorRow_) * static_cast<size_t>(columns_) + static_cast<size_t>(cursorColumn_);
  // The occupant leaves the list as well as the cell, so it is not left listed without a place.
  if (YControl* occupant = Cells()[index]) RemoveControl(*occupant);
  YLayout::AddControl(control);
  Cells()[index] = &control;
  // Replaces whatever layout space the control brought along, which would otherwise be read as
  // spans.
  SetSpans(control, 1, 1);
  if (++cursorColumn_ >= columns_) {
    cursorColumn_ = 0;
    ++cursorRow_;
  }
}

void YGridLayout::SetSpan(YControl& control, int32_t columns, bool moveCursor) {
  if (!Holds(control)) return;
  // Only the column half changes; the row span is read back and stored again, so hspan and vspan
  // may be set in either order.
  SetSpans(control, columns, GetRowSpan(control));
  // Adding the control already moved the cursor by one, hence the minus 1. The stored span is
  // counted here, not the part that fits in the row.
  if (moveCursor && columns >= 2) MoveCursorOn(GetColumnSpan(control) - 1);
}

void YGridLayout::RemoveControl(YControl& control) noexcept {
  // Has to be asked first, because the base call clears the control's layout pointer.
  const bool managed = Holds(control);
  YLayout::RemoveControl(control);
  YControl** cells = Cells();
  for (size_t i = 0; i < cellCount_; ++i)
    if (cells[i] == &control) {
      cells[i] = nullptr;
      break;
    }
  // Another layout would read the spans as its own spacing.
  if (managed) control.SetLayoutSpace(0);
}

// RemoveControl takes out one list entry and one cell per call, so it is repeated until neither
// the list nor the cells mention the control. Each round removes at least one of them, which ends
// the loop.
void YGridLayout::OnControlDestroyed(YControl& control) noexcept {
  const auto listed = [&] {
    return std::find(GetControls().begin(), GetControls().end(), &control) != GetControls().end();
  };
  while (listed() || FindControl(control).x >= 0) RemoveControl(control);
}

int32_t YGridLayout::GetColumnGap() const {
  if (GetControls().empty()) return 0;
  // The first listed control supplies the style for the whole grid. A negative space can shrink
  // the gap to 0 but not below.
  return std::max(0, GetControls().front()->GetLayoutStyle().GetMetric(YStyle::kMetricGridColumns) + GetSpace());
}

// The arithmetic below is the layouts' documented 32-bit integer arithmetic, with products and
// sums that could leave the 32-bit range computed in 64 bits and saturated.
void YGridLayout::Measure(YControl&, MeasureTotals& totals, const YSizeMeasure& measure) {
  const int32_t columns = columns_;
  const int32_t rowCount = GetRowCount();

  bool anyMarked = false;
  for (int32_t r = 0; r < rowCount; ++r) {
    // The mark starts true and is lost to the first visible single-row cell that is not plastic. A
    // row without visible single-row cells keeps it, at height 0.
    YRow row{0, true};
    for (int32_t c = 0; c < columns; ++c) {
      YControl* cell = CellAt(r, c);
      // A cell spanning several rows says nothing about the height of its first row alone, so it
      // is left out.
      if (!GridCellVisible(cell) || GetRowSpan(*cell) > 1) continue;
      row.height = std::max(row.height, measure.GetHeight(*cell));
      if (!cell->HasFlag(YControlFlag::Plastic)) row.plasticOnly = false;
    }
    rows_[static_cast<size_t>(r)] = row;
    anyMarked = anyMarked || row.plasticOnly;
  }

  YGridColumnScratch scratch(columns, 3);
  int32_t* width = scratch[0];
  int32_t* ratio = scratch[1];
  int32_t* nonEmpty = scratch[2];
  int32_t counted = 0;
  int32_t smallest = INT32_MAX;
  int32_t largest = 0;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rowCount; ++r) {
      YControl* cell = CellAt(r, c);
      if (rows_[static_cast<size_t>(r)].plasticOnly || !GridCellVisible(cell)) continue;
      ++counted;
      nonEmpty[c] = 1;
      const int32_t span = SpanAt(*cell, c);
      // The range of spans seen bounds the loop over spanning cells below, which makes one sweep
      // for each length.
      smallest = std::min(smallest, span);
      largest = std::max(largest, span);
      if (span > 1) continue;
      if (cell->HasFlag(YControlFlag::Plastic)) {
        // A plastic cell's width depends on its height, so the row heights have to be known before
        // this loop.
        width[c] = std::max(width[c], GridPlasticWidth(*cell, rows_[static_cast<size_t>(r)].height));
      } else {
        width[c] = std::max(width[c], measure.GetWidth(*cell));
        ratio[c] = std::max(ratio[c], cell->GetLayoutRatio().width);
      }
    }
  // Without a cell that counts, the totals stay as they came in, with no gap added.
  if (counted == 0) return;

  // Spanning cells, the shorter spans first: each widens its columns to what it needs.
  for (int32_t s = std::max(2, smallest); s <= largest; ++s)
    for (int32_t c = 0; c + s <= columns; ++c)
      for (int32_t r = 0; r < rowCount; ++r) {
        YControl* cell = CellAt(r, c);
        if (rows_[static_cast<size_t>(r)].plasticOnly || !GridCellVisible(cell) || SpanAt(*cell, c) != s) continue;
        const int32_t need = measure.GetWidth(*cell);
        int64_t sum = 0;
        int32_t firstFlexible = -1;
        for (int32_t k = c; k < c + s; ++k) {
          sum += width[k];
          if (ratio[k] != 0 && firstFlexible < 0) firstFlexible = k;
        }
        if (firstFlexible < 0) {
          // None of the covered columns is flexible, so the shortfall is spread. Widths 10, 10, 10
          // and a need of 40 give d = 10, and the columns grow by 3, 3 and 4 to 13, 13 and 14.
          int64_t d = need - sum;
          if (d <= 0) continue;
          // With no width yet there is no proportion to follow and the division by sum would fail.
          // The first column takes the whole need and the cell's ratio.
          if (sum == 0) {
            width[c] = need;
            ratio[c] = std::max(ratio[c], cell->GetLayoutRatio().width);
            continue;
          }
          // In proportion to the current widths; the last column with a width takes the rounding.
          for (int32_t k = c; k < c + s && sum != 0; ++k) {
            // d and sum both shrink by what this column used up. At the last column with a width,
            // old equals sum, so it takes all that is left of d.
            const int32_t old = width[k];
            const int32_t add = layout_detail::SaturateToInt32(int64_t{old} * d / sum);
            width[k] = GridAdd(old, add);
            d -= add;
            sum -= old;
          }
        } else {
          // Compares the need with the columns up to and including the first flexible one; if
          // those already hold the cell, nothing grows.
          int64_t partial = 0;
          for (int32_t k = c; k <= firstFlexible; ++k) partial += width[k];
          if (need <= partial) continue;
          // Fixed columns keep their widths and the flexible ones split the rest. A need of 100
          // over a fixed 20 and ratios 1 and 3 leaves 80, split into 20 and 60.
          int64_t rest = need;
          int32_t ratioSum = 0;
          for (int32_t k = c; k < c + s; ++k) {
            if (ratio[k] == 0)
              rest -= width[k];
            else
              ratioSum = GridAdd(ratioSum, ratio[k]);
          }
          for (int32_t k = c; k < c + s; ++k)
            if (ratio[k] != 0)
              width[k] = std::max(width[k], GridShare(ratio[k], rest, ratioSum));
        }
      }

  // Flexible columns keep their ratios to each other at the length the most demanding one needs.
  int32_t totalRatio = 0;
  for (int32_t c = 0; c < columns; ++c) totalRatio = GridAdd(totalRatio, ratio[c]);
  // Widths 30 and 40 at ratios 1 and 2 ask for totals of 30 * 3 / 1 = 90 and 40 * 3 / 2 = 60. The
  // larger wins, and the columns become 30 and 60.
  int32_t flexible = 0;
  for (int32_t c = 0; c < columns; ++c)
    if (ratio[c] > 0) flexible = std::max(flexible, layout_detail::MulDivSaturated(width[c], totalRatio, ratio[c]));
  for (int32_t c = 0; c < columns; ++c)
    if (ratio[c] > 0) width[c] = layout_detail::MulDivSaturated(ratio[c], flexible, totalRatio);

  if (anyMarked) SizePlasticOnlyRows(width, columns, rowCount);

  const int32_t rowGap = GetGap();
  const int32_t columnGap = GetColumnGap();
  int64_t totalWidth = 0;
  int32_t used = 0;
  for (int32_t c = 0; c < columns; ++c) {
    totalWidth += width[c];
    used += nonEmpty[c];
  }
  // used is at least 1 here, since the return above took the case without counted cells.
  totalWidth += int64_t{used - 1} * columnGap;
  int64_t rowsHeight = 0;
  for (const YRow& row : rows_)
    if (row.height > 0) rowsHeight += int64_t{row.height} + rowGap;
  // Each row with a height brought its own gap. Heights 20 and 30 with a gap of 5 give 60; if no
  // row has a height, the maximum still leaves one gap.
  const int32_t totalHeight = layout_detail::SaturateToInt32(std::max<int64_t>(0, rowsHeight - rowGap) + rowGap);

  totals.usedY = GridAdd(totals.usedY, totalHeight);
  totals.needY = GridAdd(totals.needY, -int64_t{totalHeight});
  totals.gapLeft = totals.gapRight = 0;
  // Read before needY is raised to 0, because the negative part is the height by which the grid
  // exceeds the need. A need of 50 and a height of 60 leave -10, so a gap of 5 counts in full.
  totals.gapTop = std::max(0, layout_detail::SaturateToInt32(std::min(-int64_t{totals.needY}, int64_t{rowGap})));
  totals.needY = std::max(totals.needY, 0);
  totals.needX = std::max(totals.needX, layout_detail::SaturateToInt32(totalWidth));
}

YRect YGridLayout::Arrange(YRect& rect, YControl&) {
  const int32_t columns = columns_;
  const int32_t rowCount = GetRowCount();

  // Zeroed entries matter: widths and ratios are built up with max, and covered is only ever set
  // to 1.
  YGridColumnScratch scratch(columns, 4);
  int32_t* width = scratch[0];  // the preferred widths until the spare width is shared out
  int32_t* ratio = scratch[1];
  int32_t* covered = scratch[2];
  int32_t* ends = scratch[3];

  // 1. Columns from the single cells of the rows the last pass left unmarked.
  MeasureSingleCellColumns(width, ratio, covered);
  // 2. Spanning cells of every row.
  WidenForSpanningCells(width, ratio);
  // 3. Row heights from their single-row cells, and which rows hold only plastic cells.
  const bool anyMarked = MeasureRows();
  // 4. With vertical fill, the spare height to the rows with a height ratio.
  if (verticalFill_ && rowCount > 0) ShareSpareHeight(rect);
  // 5. The spare width to the flexible columns.
  ShareSpareWidth(rect, width, ratio, covered);
  // 6. Rows of plastic cells only, at the column widths.
  if (anyMarked) SizePlasticOnlyRows(width, columns, rowCount);
  // 7. The cells placed, row by row; the rectangle's top moves below the last row.
  rect.top = PlaceCells(rect, width, covered, ends);
  return rect;
}

void YGridLayout::MeasureSingleCellColumns(int32_t* width, int32_t* ratio, int32_t* covered) const {
  const int32_t columns = columns_;
  const int32_t rowCount = GetRowCount();
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rowCount; ++r) {
      YControl* cell = CellAt(r, c);
      if (rows_[static_cast<size_t>(r)].plasticOnly || !GridCellVisible(cell)) continue;
      const int32_t span = SpanAt(*cell, c);
      // The span marks all its columns as covered, so the gaps between them are counted later even
      // where no single cell stands.
      std::fill_n(covered + c, span, 1);
      if (span > 1) continue;
      if (cell->HasFlag(YControlFlag::Plastic)) {
        width[c] = std::max(width[c], GridPlasticWidth(*cell, rows_[static_cast<size_t>(r)].height));
      } else if (cell->GetLayoutRatio().width != 0) {
        // A flexible cell contributes its ratio and no width; its column gets its length from the
        // spare width or from a spanning cell.
        ratio[c] = std::max(ratio[c], cell->GetLayoutRatio().width);
      } else {
        // The cell's current size counts here, plus its layout border on both sides. A collapsed
        // cell takes at least its collapsed width.
        const YSize size = cell->GetSize();
        const int32_t own = cell->IsCollapsed() ? std::max(size.width, cell->GetCollapsedSize().width) : size.width;
        width[c] = std::max(width[c], GridAdd(own, int64_t{2} * cell->GetEffectiveLayoutBorder().width));
      }
    }
}

void YGridLayout::WidenForSpanningCells(int32_t* width, int32_t* ratio) const {
  const int32_t columns = columns_;
  const int32_t rowCount = GetRowCount();
  // A flexible one makes its first column flexible enough, a fixed one widens its columns to its
  // minimum.
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rowCount; ++r) {
      YControl* cell = CellAt(r, c);
      if (!GridCellVisible(cell)) continue;
      const int32_t span = SpanAt(*cell, c);
      if (span < 2) continue;
      const int32_t w = cell->HasFlag(YControlFlag::Plastic)
                            ? GridPlasticWidth(*cell, rows_[static_cast<size_t>(r)].height)
                            : cell->GetMinimumSize().width;
      const int32_t cellRatio = cell->GetLayoutRatio().width;
      if (cellRatio > 0) {
        // The ratio goes to the first column only if no covered column is as flexible already, so
        // columns that single cells made flexible enough stay as they are.
        if (*std::max_element(ratio + c, ratio + c + span) < cellRatio) ratio[c] = cellRatio;
        continue;
      }
      // d is what the columns lack in total, while rest leaves out only the fixed ones, because
      // flexible columns are compared with their full share.
      int64_t d = w;
      int64_t rest = w;
      int32_t ratioSum = 0;
      for (int32_t k = c; k < c + span; ++k) {
        d -= width[k];
        if (ratio[k] == 0)
          rest -= width[k];
        else
          ratioSum = GridAdd(ratioSum, ratio[k]);
      }
      if (d <= 0) continue;
      if (ratioSum != 0) {
        for (int32_t k = c; k < c + span; ++k)
          if (ratio[k] != 0) width[k] = std::max(width[k], GridShare(ratio[k], rest, ratioSum));
      } else {
        // The first column takes the remainder. A width of 100 over three columns of 20 gives d =
        // 40 and per = 13, so they become 34, 33 and 33.
        const int64_t per = d / span;
        for (int32_t k = c + 1; k < c + span; ++k) width[k] = GridAdd(width[k], per);
        width[c] = GridAdd(width[c], d - (span - 1) * per);
      }
    }
}

bool YGridLayout::MeasureRows() {
  const int32_t columns = columns_;
  const int32_t rowCount = GetRowCount();
  bool anyMarked = false;
  for (int32_t r = 0; r < rowCount; ++r) {
    // Overwrites what the previous pass left, so the steps that read the old heights and marks
    // have to come before this one.
    YRow row{0, true};
    for (int32_t c = 0; c < columns; ++c) {
      YControl* cell = CellAt(r, c);
      if (!GridCellVisible(cell) || GetRowSpan(*cell) > 1) continue;
      const int32_t own = cell->IsCollapsed() ? cell->GetCollapsedSize().height : cell->GetSize().height;
      row.height = std::max(row.height, GridAdd(own, int64_t{2} * cell->GetEffectiveLayoutBorder().height));
      if (!cell->HasFlag(YControlFlag::Plastic)) row.plasticOnly = false;
    }
    rows_[static_cast<size_t>(r)] = row;
    anyMarked = anyMarked || row.plasticOnly;
  }
  return anyMarked;
}

void YGridLayout::ShareSpareHeight(const YRect& rect) {
  const int32_t columns = columns_;
  const int32_t rowCount = GetRowCount();
  const int32_t rowGap = GetGap();
  const auto rowRatio = [&](int32_t r) {
    int32_t most = 0;
    for (int32_t c = 0; c < columns; ++c) {
      const YControl* cell = CellAt(r, c);
      if (GridCellVisible(cell) && GetRowSpan(*cell) <= 1) most = std::max(most, cell->GetLayoutRatio().height);
    }
    return most;
  };
  // The rectangle's edges are inclusive, hence the 1.
  int64_t spare = int64_t{rect.bottom} - rect.top + 1;
  int32_t counted = 0;
  int32_t ratioSum = 0;
  for (int32_t r = 0; r < rowCount; ++r) {
    const int32_t rr = rowRatio(r);
    // A row with a ratio gives up its measured height and lives on its share; a fixed row without
    // height takes neither space nor gap.
    if (rr != 0) {
      ++counted;
      ratioSum = GridAdd(ratioSum, rr);
    } else if (rows_[static_cast<size_t>(r)].height > 0) {
      ++counted;
      spare -= rows_[static_cast<size_t>(r)].height;
    }
  }
  spare -= int64_t{counted - 1} * rowGap;
  for (int32_t r = 0; r < rowCount; ++r) {
    const int32_t rr = rowRatio(r);
    if (rr == 0) continue;
    const int32_t h = GridShare(rr, spare, ratioSum);
    rows_[static_cast<size_t>(r)].height = h;
    // Spare height and ratio sum shrink together, so the last flexible row gets all that remains.
    // Ratios 1 and 3 over 80 give 20, then 60 * 3 / 3 = 60.
    spare -= h;
    ratioSum -= rr;
  }
}

void YGridLayout::ShareSpareWidth(const YRect& rect, int32_t* width, const int32_t* ratio,
                                  const int32_t* covered) const {
  const int32_t columns = columns_;
  int32_t used = 0;
  int32_t totalRatio = 0;
  for (int32_t c = 0; c < columns; ++c) {
    // covered holds 0 or 1, so used is the number of columns that need a gap between them.
    used += covered[c];
    totalRatio = GridAdd(totalRatio, ratio[c]);
  }
  // Left to right; the last one takes the rounding.
  int64_t avail = int64_t{rect.right} - rect.left + 1 - int64_t{std::max(used, 1) - 1} * GetColumnGap();
  for (int32_t c = 0; c < columns; ++c)
    if (ratio[c] == 0) avail -= width[c];
  for (int32_t c = 0; c < columns; ++c) {
    if (ratio[c] == 0) continue;
    // The width found so far is a floor. With 100 to share at equal ratios, a first column already
    // 70 wide keeps 70, and the second is left with 30.
    width[c] = std::max(width[c], GridShare(ratio[c], avail, totalRatio));
    avail -= width[c];
    totalRatio -= ratio[c];
  }
}

int32_t YGridLayout::PlaceCells(const YRect& rect, const int32_t* width, const int32_t* covered, int32_t* ends) {
  const int32_t columns = columns_;
  const int32_t rowCount = GetRowCount();
  const int32_t rowGap = GetGap();
  const int32_t columnGap = GetColumnGap();
  // Every covered column ends with a column gap, the last one too (no cell reaches into it).
  int64_t end = rect.left;
  for (int32_t c = 0; c < columns; ++c) {
    // From a left edge of 10, widths 50 and 30 with a gap of 4 end at 64 and 98. The second
    // column's cell then runs from 64 to 93.
    end += int64_t{width[c]} + (covered[c] != 0 ? columnGap : 0);
    ends[c] = layout_detail::SaturateToInt32(end);
  }

  int64_t y = rect.top;
  for (int32_t r = 0; r < rowCount; ++r) {
    const int32_t height = rows_[static_cast<size_t>(r)].height;
    // A row without height adds no gap, and the cells anchored in it get no rectangle.
    if (height <= 0) continue;
    const auto top = layout_detail::SaturateToInt32(y);
    for (int32_t c = 0; c < columns; ++c) {
      YControl* cell = CellAt(r, c);
      if (!GridCellVisible(cell)) continue;
      const int32_t span = SpanAt(*cell, c);
      const int32_t rowSpan = std::min(GetRowSpan(*cell), rowCount - r);
      // A spanning cell also covers the gaps between its rows. From y = 0, heights 20 and 30 with
      // a gap of 5 give a bottom of 54.
      int64_t bottom = y + int64_t{rowSpan - 1} * rowGap - 1;
      for (int32_t k = r; k < r + rowSpan; ++k) bottom += rows_[static_cast<size_t>(k)].height;
      const int32_t left = c == 0 ? rect.left : ends[c - 1];
      const int32_t right = GridAdd(ends[c + span - 1], -int64_t{columnGap} - 1);
      cell->ApplySizePolicy({left, top, right, layout_detail::SaturateToInt32(bottom)});
    }
    y += int64_t{height} + rowGap;
  }
  return layout_detail::SaturateToInt32(y);
}

uint8_t YGridLayout::GetResizableFlags() const {
  uint8_t flags = 0;
  YControl* const* cells = Cells();
  for (size_t i = 0; i < cellCount_; ++i) {
    YControl* cell = cells[i];
    if (!GridCellVisible(cell)) continue;
    const YSize ratio = cell->GetLayoutRatio();
    // Bit 1 belongs to the width and bit 2 to the height. The height counts only with vertical
    // fill, since otherwise height ratios have no effect on the rows.
    if (ratio.width > 0) flags |= cell->GetResizableAxes() & 1;
    if (verticalFill_ && ratio.height > 0) flags |= cell->GetResizableAxes() & 2;
  }
  return flags;
}

void YGridLayout::SizePlasticOnlyRows(const int32_t* widths, int32_t columns, int32_t rowCount) {
  for (int32_t r = 0; r < rowCount; ++r) {
    YRow& row = rows_[static_cast<size_t>(r)];
    if (!row.plasticOnly) continue;
    // Starts again from 0, so a height from MeasureRows or ShareSpareHeight does not carry over
    // into a marked row.
    row.height = 0;
    for (int32_t c = 0; c < columns; ++c) {
      YControl* cell = CellAt(r, c);
      if (!GridCellVisible(cell) || GetRowSpan(*cell) > 1 || !cell->HasFlag(YControlFlag::Plastic)) continue;
      row.height = std::max(row.height, GridPlasticHeight(*cell, widths[c]));
    }
  }
}
