/*
 * Arranges child controls in a grid and lets the pointer move the boundaries between them. Track
 * sizes are the shared state: placing controls, dragging and loading a saved state only write
 * sizes, and the next UpdateAppearance turns them into cell rectangles. That pass must run in
 * order, as ComputeTrackMinimums supplies the minimums that DistributeTracks reads and the placing
 * then uses the distributed sizes. Sizes stay fractional in storage, while divider positions and
 * cell edges both go through Pixels, so painting, hit testing and placement agree. A press records
 * the held dividers and the grab offset, moves feed them to DragDivider, and the release clears
 * the dividers to -1.
 */
#include "gui/controls/panels/YSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyle.h"

namespace {

// Pixel sums are formed in 64 bits and narrowed here, so an extreme size or position sticks at the
// 32-bit limit instead of wrapping to the other sign.
int32_t Saturate(int64_t value) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A track's size as whole pixels: truncated, saturated, 0 for a size that is no number.
int64_t Pixels(double size) noexcept {
  // Only NaN differs from itself. It has to leave here because clamp would pass it on and
  // converting it to an integer is undefined.
  if (!(size == size)) return 0;
  // Clamping comes before the cast, since converting a double outside the integer's range is
  // undefined. The cast drops the fraction, so 63.9 gives 63.
  return static_cast<int64_t>(std::clamp(size, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

bool IsUsableSize(double size) noexcept { return std::isfinite(size) && size >= 0.0; }

// The stored size when it is a finite non-negative number.
bool ReadStoredSize(const YVariant& stored, double& size) {
  // The output is written only on success. LoadState relies on this: it passes in the current size
  // and gets it back unchanged when the stored value is unusable.
  double read = 0.0;
  if (!stored.ToFiniteDouble(read) || !IsUsableSize(read)) return false;
  size = read;
  return true;
}

// The size written through the track's link and the link marked set.
void StoreSize(YSplitterTrack& track, double size) noexcept { track.size.Receive(YValueLink<double>::Assign(size)); }

[[noreturn]] void ThrowIndex() { throw YException(YString("Index out of range."), kErrorGeneral); }

YString TrackAttribute(const char* format, int32_t index) {
  YFormat name(format);
  name.AddInteger(index);
  return name.GetResult();
}

// The layout rectangle's extent along the axis less the dividers between the tracks.
int32_t ShareLength(int32_t first, int32_t last, int32_t tracks, int32_t thickness) noexcept {
  // Rectangle edges are inclusive, hence the + 1. Edges 0 and 199 with two tracks and a divider of
  // 10 leave 199 - 0 + 1 - 10 = 190 pixels to share.
  return Saturate(int64_t{last} - first + 1 - (int64_t{tracks} - 1) * thickness);
}

// Where divider index starts: the tracks before it in whole pixels and a divider after each.
int64_t DividerOffset(const std::vector<YSplitterTrack>& tracks, int32_t index, int32_t thickness) noexcept {
  // With sizes 100 and 50 and a thickness of 10, divider 0 starts at 100 and divider 1 at 10 + 100
  // + 50 = 160. Each size is truncated on its own, as in UpdateAppearance; truncating the sum
  // instead could put a divider a pixel away from its cell's edge.
  int64_t offset = int64_t{index} * thickness;
  for (int32_t k = 0; k <= index && k < static_cast<int32_t>(tracks.size()); ++k) offset += Pixels(tracks[k].size.Get());
  return offset;
}

}  // namespace

YSplitter::YSplitter(YControl* parent, const YString& name, bool background) : YControl(parent, name) {
  SetFlag(YControlFlag::TabStop, false);
  SetFlag(YControlFlag::Passive, true);
  SetFlag(YControlFlag::ShowsHover, true);
  SetFlag(YControlFlag::ManualSubControls, true);  // the manual documents both panes
  SetControlType(background ? kBackgroundControlType : kNoBackgroundControlType);
  if (!background) SetFlag(YControlFlag::UseParentHelp, true);
}

YSplitter::~YSplitter() {
  // The cell controls are destroyed by the base after this part is gone: they must not call back.
  DisconnectAll();
  tagged_.ReleaseAll();
}

// ---- grid ----

void YSplitter::SetGrid(int32_t columns, int32_t rows) {
  // Resizing keeps the cells and track sizes that fit both the old and the new grid. Every row of
  // cells_ gets the same length as columns_, and cells_ the same length as rows_, which the
  // unchecked indexing elsewhere depends on.
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  cells_.resize(static_cast<size_t>(rows));
  for (std::vector<YSplitterCell>& row : cells_) row.resize(static_cast<size_t>(columns));
  if (rows == 0) cells_.shrink_to_fit();
  rows_.resize(static_cast<size_t>(rows));
  columns_.resize(static_cast<size_t>(columns));
  if (rows == 0) rows_.shrink_to_fit();
  if (columns == 0) columns_.shrink_to_fit();
  // Divider i needs track i + 1, so the last valid index is columns - 2. Shrinking from three
  // columns to two while divider 1 is held therefore drops the drag.
  if (draggedColumn_ >= columns - 1) draggedColumn_ = -1;
  if (draggedRow_ >= rows - 1) draggedRow_ = -1;
  Invalidate();
}

// The reference points into the grid's vectors, so a later SetGrid can invalidate it.
const YSplitterCell& YSplitter::GetCell(int32_t column, int32_t row) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) ThrowIndex();
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// Does no range check of its own; SetCellControl has checked the cell before calling. Width and
// height are decided separately, and a ratio of 0 leaves the track not given, so a control placed
// there later can still supply one.
void YSplitter::GiveRatio(int32_t column, int32_t row, const YControl& control) {
  YSplitterTrack& width = columns_[static_cast<size_t>(column)];
  YSplitterTrack& height = rows_[static_cast<size_t>(row)];
  if (width.size.Get() <= kSizeNotGiven) StoreSize(width, control.GetLayoutRatio().width);
  if (height.size.Get() <= kSizeNotGiven) StoreSize(height, control.GetLayoutRatio().height);
}

void YSplitter::SetCellControl(int32_t column, int32_t row, YControl* control) {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) ThrowIndex();
  if (control != nullptr && control->GetParent() != this) control->SetParent(this);
  // A control that was in the cell before is only forgotten here: it is not destroyed and remains
  // a child of the splitter.
  cells_[static_cast<size_t>(row)][static_cast<size_t>(column)].control = control;
  if (control == nullptr) return;
  // A destroyed control empties its cell rather than leave the layout a dangling pointer.
  control->Destroyed.AddUniqueCallback(this, &YSplitter::OnCellDestroyed);
  GiveRatio(column, row, *control);
}

// Compares the pointer without using the control, and clears every cell that holds it. A control
// that has already left the grid matches nothing.
void YSplitter::OnCellDestroyed(const YControlArgs& args) {
  for (std::vector<YSplitterCell>& row : cells_)
    for (YSplitterCell& cell : row)
      if (cell.control == args.control) cell.control = nullptr;
}

// ---- tracks ----

YSplitterTrack& YSplitter::TrackAt(YSplitterAxis axis, int32_t index) {
  std::vector<YSplitterTrack>& tracks = Tracks(axis);
  if (index < 0 || index >= static_cast<int32_t>(tracks.size())) ThrowIndex();
  return tracks[static_cast<size_t>(index)];
}

const YSplitterTrack& YSplitter::GetTrack(YSplitterAxis axis, int32_t index) const {
  const std::vector<YSplitterTrack>& tracks = Tracks(axis);
  if (index < 0 || index >= static_cast<int32_t>(tracks.size())) ThrowIndex();
  return tracks[static_cast<size_t>(index)];
}

void YSplitter::SetTrackSize(YSplitterAxis axis, int32_t index, double size) {
  // The index is checked before the size, so a call with both wrong reports the index. No
  // Invalidate follows: the new size shows at the next layout, which also replaces the size given
  // to a fixed track.
  YSplitterTrack& track = TrackAt(axis, index);
  if (!IsUsableSize(size)) throw YException(YString("Invalid track size."), kErrorGeneral);
  StoreSize(track, size);
}

void YSplitter::SetTrackFlexible(YSplitterAxis axis, int32_t index, bool flexible) { TrackAt(axis, index).flexible = flexible; }

// The minimums restart at 0 because the loop only ever raises them; without the reset a track
// could not shrink after its largest control left. A control 50 wide with a border of 4 needs 50 +
// 2 * 4 = 58, which makes the column's minimum 59. Hidden controls count too.
void YSplitter::ComputeTrackMinimums() {
  for (YSplitterTrack& track : rows_) track.minimum = 0;
  for (YSplitterTrack& track : columns_) track.minimum = 0;
  for (size_t r = 0; r < cells_.size(); ++r) {
    for (size_t c = 0; c < cells_[r].size(); ++c) {
      YSplitterCell& cell = cells_[r][c];
      if (cell.control != nullptr) {
        const YSize minimum = cell.control->GetMinimumSize();
        const YSize border = cell.control->GetEffectiveLayoutBorder();
        cell.needed = {Saturate(int64_t{minimum.width} + 2 * int64_t{border.width}),
                       Saturate(int64_t{minimum.height} + 2 * int64_t{border.height})};
      } else {
        cell.needed = {1, 1};
      }
      rows_[r].minimum = std::max(rows_[r].minimum, cell.needed.height);
      columns_[c].minimum = std::max(columns_[c].minimum, cell.needed.width);
    }
  }
  for (YSplitterTrack& track : rows_) track.minimum = Saturate(int64_t{track.minimum} + 1);
  for (YSplitterTrack& track : columns_) track.minimum = Saturate(int64_t{track.minimum} + 1);
}

// Works in two passes: the first shares the length by size, the second repairs tracks left below
// their minimum. Proportional example: length 190, flexible sizes 100 and 200, minimums 80 and 20.
// The weight is 300, so the sizes become 63.33 and 126.67. The first is then short by 16 whole
// pixels, is raised to 80, and the second gives 16 and ends at 110.67.
void YSplitter::DistributeTracks(std::span<YSplitterTrack> tracks, int32_t length, bool additive) {
  if (length < 1) return;
  const double a = length;
  double fixed = 0.0;
  double weight = 0.0;
  for (YSplitterTrack& track : tracks) {
    const double minimum = track.minimum;
    if (!track.flexible) {
      StoreSize(track, minimum);
      // A fixed track takes at least one pixel out of the free length, even with a minimum of 0.
      fixed += std::max(minimum, 1.0);
      continue;
    }
    const double size = std::max(track.size.Get(), minimum);
    StoreSize(track, size);
    if (additive) {
      // In additive mode the weight is the number of flexible tracks and their sizes count as
      // already spent. Sizes 50 and 80 in a length of 190 leave 60 free, so each track gains 30
      // and they end at 80 and 110.
      weight += 1.0;
      fixed += size;
    } else {
      // Counting at least 1 per track keeps the weight at 1 or more whenever a flexible track
      // exists. A weight below 1 further down therefore means that there is none.
      weight += std::max(size, 1.0);
    }
  }
  double free = a - fixed;
  // Only the proportional mode stops at 0. In additive mode a negative rest is kept, so that the
  // flexible tracks shrink by equal parts, though not below 0.
  if (!additive && free < 0.0) free = 0.0;
  if (weight >= 1.0 && weight != free) {
    for (YSplitterTrack& track : tracks) {
      if (!track.flexible) continue;
      const double size = track.size.Get();
      StoreSize(track, additive ? std::max(size + free / weight, 0.0) : std::max(std::min(size * free / weight, free), 1.0));
    }
  }
  if (weight < 1.0) {
    // No flexible track: equal parts in whole pixels, the later tracks taking the rounding.
    int64_t remaining = length;
    // The remainder is divided again at each step: 100 over three tracks gives 33, then 67 / 2 =
    // 33, then 34. For an empty span left is 0, but the loop does not run, so nothing is divided
    // by it.
    int64_t left = static_cast<int64_t>(tracks.size());
    for (YSplitterTrack& track : tracks) {
      const int64_t share = remaining / left;
      remaining -= share;
      --left;
      StoreSize(track, static_cast<double>(share));
    }
  }
  int64_t deficit = 0;
  int64_t surplus = 0;
  for (const YSplitterTrack& track : tracks) {
    const double size = track.size.Get();
    if (size < track.minimum) deficit += Pixels(track.minimum - size);
    if (size > track.minimum) surplus += Pixels(size - track.minimum);
  }
  // When the shortage exceeds what the other tracks have to spare, the shares stay as they are,
  // below some minimums, rather than outgrow the length.
  if (deficit <= 0 || deficit > surplus) return;
  double needed = static_cast<double>(deficit);
  for (YSplitterTrack& track : tracks)
    if (track.size.Get() < track.minimum) StoreSize(track, track.minimum);
  // The flexible tracks pay in index order, each down to its own minimum before the next is asked,
  // so the earlier ones can lose more than the later ones.
  for (YSplitterTrack& track : tracks) {
    if (needed <= 0.0) break;
    const double excess = track.size.Get() - track.minimum;
    if (!track.flexible || excess <= 0.0) continue;
    const double given = std::min(excess, needed);
    StoreSize(track, track.size.Get() - given);
    needed -= given;
  }
}

// ---- dividers ----

int32_t YSplitter::GetColumnDividerWidth() const {
  YStyle* style = GetStyle();
  const int32_t band = style != nullptr ? style->ScaleX(style->GetMetric(kMetricVSplitterSize)) : kDefaultSplitterSize;
  // A negative metric counts as no band, leaving just the margins. With a band of 6 and the margin
  // of 2 the divider is 6 + 2 * 2 = 10 wide.
  return Saturate(std::max<int64_t>(band, 0) + 2 * int64_t{dividerMargin_});
}

int32_t YSplitter::GetRowDividerHeight() const {
  YStyle* style = GetStyle();
  const int32_t band = style != nullptr ? style->ScaleY(style->GetMetric(kMetricHSplitterSize)) : kDefaultSplitterSize;
  return Saturate(std::max<int64_t>(band, 0) + 2 * int64_t{dividerMargin_});
}

int32_t YSplitter::GetColumnDividerStart(int32_t index) const {
  return Saturate(GetChildArea().left + DividerOffset(columns_, index, GetColumnDividerWidth()));
}

int32_t YSplitter::GetRowDividerStart(int32_t index) const {
  return Saturate(GetChildArea().top + DividerOffset(rows_, index, GetRowDividerHeight()));
}

YRect YSplitter::GetColumnDividerBand(int32_t index) const {
  // Steps over the leading margin to reach the painted part: a divider starting at 100 with a
  // width of 10 and a margin of 2 paints 102 to 107, both included.
  const int64_t x = int64_t{GetColumnDividerStart(index)} + dividerMargin_;
  const int32_t band = GetColumnDividerWidth() - 2 * dividerMargin_;
  const YRect& area = GetChildArea();
  return {Saturate(x), area.top, Saturate(x + band - 1), area.bottom};
}

YRect YSplitter::GetRowDividerBand(int32_t index) const {
  const int64_t y = int64_t{GetRowDividerStart(index)} + dividerMargin_;
  const int32_t band = GetRowDividerHeight() - 2 * dividerMargin_;
  const YRect& area = GetChildArea();
  return {area.left, Saturate(y), area.right, Saturate(y + band - 1)};
}

// Columns and rows are searched independently, so a point on a crossing reports one of each. The
// last track has no divider after it, which is why the loops stop one short. An axis without a hit
// keeps its earlier grab offset.
void YSplitter::HitTestDividers(YPoint point, bool rememberGrab, int32_t& column, int32_t& row) {
  column = -1;
  row = -1;
  if (!GetChildArea().Contains(point)) return;
  const int32_t width = GetColumnDividerWidth();
  for (int32_t i = 0; i + 1 < GetColumnCount(); ++i) {
    const int64_t start = GetColumnDividerStart(i);
    if (point.x >= start && point.x < start + width) {
      column = i;
      if (rememberGrab) grab_.x = Saturate(point.x - start);
      break;
    }
  }
  const int32_t height = GetRowDividerHeight();
  for (int32_t i = 0; i + 1 < GetRowCount(); ++i) {
    const int64_t start = GetRowDividerStart(i);
    if (point.y >= start && point.y < start + height) {
      row = i;
      if (rememberGrab) grab_.y = Saturate(point.y - start);
      break;
    }
  }
}

// Takes the tracks and dividers before the held one off the pointer, which leaves the wanted size
// of the first track. With sizes 100, 50 and 80, thickness 10, divider 1 and pointer 150, that is
// 150 - 110 = 40; the pair's total of 130 then makes the last track 90. Keeping the total fixed is
// what leaves the other tracks in place. A divider of -1, meaning none held, returns at once.
void YSplitter::DragDivider(std::vector<YSplitterTrack>& tracks, int32_t divider, int64_t pointer, int32_t thickness) {
  if (divider < 0 || divider + 1 >= static_cast<int32_t>(tracks.size())) return;
  for (int32_t k = 0; k < divider; ++k) pointer -= Pixels(tracks[k].size.Get() + thickness);
  YSplitterTrack& first = tracks[static_cast<size_t>(divider)];
  YSplitterTrack& second = tracks[static_cast<size_t>(divider) + 1];
  const int64_t total = Pixels(first.size.Get() + second.size.Get());
  // The first track's minimum is applied last, so it wins when the pair is too small for both
  // minimums.
  const int64_t size = std::max<int64_t>(std::min<int64_t>(pointer, total - second.minimum), first.minimum);
  StoreSize(first, static_cast<double>(size));
  StoreSize(second, static_cast<double>(total - size));
}

// ---- YControl ----

void YSplitter::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kBackground(YString::FromStaticText("background"));
  static const YHashedName kColumns(YString::FromStaticText("columns"));
  static const YHashedName kRows(YString::FromStaticText("rows"));
  // GetAttribute takes no name and reads the attribute HasAttribute has just found, so each pair
  // of calls must stay together.
  if (element.HasAttribute(kBackground))
    SetControlType(element.GetAttribute().ToBool() ? kControlControlType : kNoBackgroundControlType);
  const int32_t columns = element.HasAttribute(kColumns) ? element.GetAttribute().ToInt32() : 1;
  const int32_t rows = element.HasAttribute(kRows) ? element.GetAttribute().ToInt32() : 1;
  SetGrid(columns, rows);
  // SetGrid has clamped its own copies, but these are still the raw values, and a column count of
  // 0 would be a divisor below.
  if (columns < 1 || rows < 1) return;
  // The children the description built fill the cells row by row; a copy, as placing may not
  // reorder the list but a child's callbacks might.
  const std::vector<YControl*> children = GetChildren();
  const int64_t cells = int64_t{columns} * rows;
  // With three columns, child 4 goes to column 4 % 3 = 1 and row 4 / 3 = 1. Children beyond the
  // last cell stay children of the splitter without a cell.
  for (size_t k = 0; k < children.size() && static_cast<int64_t>(k) < cells; ++k)
    SetCellControl(static_cast<int32_t>(k % static_cast<size_t>(columns)), static_cast<int32_t>(k / static_cast<size_t>(columns)),
                   children[k]);
}

void YSplitter::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  // Recomputed here so that the answer does not depend on an earlier layout. Columns with minimums
  // 59 and 2 and a divider of 10 ask for 71.
  ComputeTrackMinimums();
  int64_t width = 0;
  int64_t height = 0;
  for (const YSplitterTrack& track : columns_) width += track.minimum;
  for (const YSplitterTrack& track : rows_) height += track.minimum;
  if (!columns_.empty()) width += (static_cast<int64_t>(columns_.size()) - 1) * GetColumnDividerWidth();
  if (!rows_.empty()) height += (static_cast<int64_t>(rows_.size()) - 1) * GetRowDividerHeight();
  minimum = {Saturate(width), Saturate(height)};
  preferred = minimum;
}

uint8_t YSplitter::GetResizableAxes() {
  uint8_t axes = 0;
  for (const std::vector<YSplitterCell>& row : cells_)
    for (const YSplitterCell& cell : row) {
      // Hidden controls do not make an axis resizable, although they still count towards the track
      // minimums.
      if (cell.control == nullptr || !cell.control->IsVisible()) continue;
      if (cell.control->GetLayoutRatio().width > 0) axes |= 1;
      if (cell.control->GetLayoutRatio().height > 0) axes |= 2;
    }
  return axes;
}

void YSplitter::UpdateAppearance() {
  YControl::UpdateAppearance();
  // Must come before DistributeTracks, which would otherwise share the space by the minimums of an
  // earlier layout.
  ComputeTrackMinimums();
  const YRect& area = GetChildArea();
  const int32_t columnDivider = GetColumnDividerWidth();
  const int32_t rowDivider = GetRowDividerHeight();
  DistributeTracks(columns_, ShareLength(area.left, area.right, GetColumnCount(), columnDivider), additive_);
  DistributeTracks(rows_, ShareLength(area.top, area.bottom, GetRowCount(), rowDivider), additive_);
  // Free children are placed in the coordinates of the area their parent gives them, which is the
  // layout rectangle here: the cells start at 0.
  int64_t x = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    // The right edge is inclusive: columns of 100 and 50 with a divider of 10 cover 0 to 99 and
    // 110 to 159. Empty cells are skipped for placement but still advance the position.
    const int64_t right = x + Pixels(columns_[c].size.Get()) - 1;
    int64_t y = 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
      const int64_t bottom = y + Pixels(rows_[r].size.Get()) - 1;
      if (YControl* control = cells_[r][c].control)
        control->ApplySizePolicy({Saturate(x), Saturate(y), Saturate(right), Saturate(bottom)});
      y = bottom + 1 + rowDivider;
    }
    x = right + 1 + columnDivider;
  }
}

void YSplitter::PaintContent(YDrawer& drawer) {
  YStyle* style = GetStyle();
  if (style == nullptr) return;
  // The idle dividers first, columns then rows, and the dragged ones over them: a held divider is
  // drawn whole across the crossings.
  for (const bool active : {false, true}) {
    for (int32_t i = 0; i + 1 < GetColumnCount(); ++i)
      if ((i == draggedColumn_) == active)
        style->PaintSplitter(*this, drawer, GetColumnDividerBand(i), kDividerBetweenColumns, active);
    for (int32_t i = 0; i + 1 < GetRowCount(); ++i)
      if ((i == draggedRow_) == active) style->PaintSplitter(*this, drawer, GetRowDividerBand(i), kDividerBetweenRows, active);
  }
}

int32_t YSplitter::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  // Events arrive in window coordinates, while the dividers are measured in the splitter's own.
  const YPoint point{Saturate(int64_t{event.x} - origin.x), Saturate(int64_t{event.y} - origin.y)};
  switch (event.kind) {
    case YInputEvent::kLeftPress: {
      int32_t column = -1;
      int32_t row = -1;
      // Remembers where inside the divider the press landed, so that the divider does not jump to
      // the pointer on the first move.
      HitTestDividers(point, true, column, row);
      if (column < 0 && row < 0) return 1;
      draggedColumn_ = column;
      draggedRow_ = row;
      InvalidateSelf();
      return 1;
    }
    case YInputEvent::kMove: {
      if (!HasFlag(YControlFlag::MousePressed)) return YControl::HandleEvent(event);
      // The pointer is measured from the layout rectangle, where the tracks start.
      const YRect& area = GetChildArea();
      // If the divider was grabbed 4 pixels in and the pointer is now at 130 with the area
      // starting at 0, the divider is asked to start at 126. Both axes are tried; the one that is
      // not held does nothing.
      DragDivider(columns_, draggedColumn_, int64_t{point.x} - grab_.x - area.left, GetColumnDividerWidth());
      DragDivider(rows_, draggedRow_, int64_t{point.y} - grab_.y - area.top, GetRowDividerHeight());
      // A drag changes track sizes and so calls Invalidate, as SetGrid does. Press and release
      // change only which divider is drawn as active and use InvalidateSelf.
      if (draggedColumn_ >= 0 || draggedRow_ >= 0) Invalidate();
      return 1;
    }
    case YInputEvent::kLeftRelease:
      draggedColumn_ = -1;
      draggedRow_ = -1;
      InvalidateSelf();
      return 1;
    default:
      return YControl::HandleEvent(event);
  }
}

void YSplitter::OnCollapsedChanged() { PostControlChangeEvent(*this); }

int32_t YSplitter::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  int32_t column = draggedColumn_;
  int32_t row = draggedRow_;
  // A held divider decides the cursor wherever the pointer is, so the cursor stays the same when
  // the pointer runs past a minimum. Hovering passes false because it must not overwrite the grab
  // offset.
  if (column < 0 && row < 0) HitTestDividers(point, false, column, row);
  if (column >= 0) {
    cursor = nullptr;
    return row >= 0 ? kCursorSize : kCursorColumnDivider;
  }
  if (row >= 0) {
    cursor = nullptr;
    return kCursorRowDivider;
  }
  return YControl::GetCursorKind(point, cursor);
}

bool YSplitter::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  // The names must match those LoadState builds, singular "row" but plural "columns"; changing
  // either would make it miss the sizes already saved.
  for (int32_t i = 0; i < GetRowCount(); ++i)
    item.SetAttribute(YHashedName(TrackAttribute("row{0}", i)), YVariant(rows_[static_cast<size_t>(i)].size.Get()));
  for (int32_t j = 0; j < GetColumnCount(); ++j)
    item.SetAttribute(YHashedName(TrackAttribute("columns{0}", j)), YVariant(columns_[static_cast<size_t>(j)].size.Get()));
  return true;
}

void YSplitter::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  // A damaged or edited state file must not turn into sizes the layout cannot convert to pixels:
  // such a value is ignored and the current size stays.
  const auto load = [&item](YSplitterTrack& track, const YString& name) {
    double size = track.size.Get();
    if (const YXMLAttribute* stored = item.FindAttribute(YHashedName(name))) ReadStoredSize(stored->GetValue(), size);
    StoreSize(track, size);
  };
  // Only tracks that exist now are looked up, so the grid has to be set up before the state is
  // loaded; stored sizes for further tracks are not read.
  for (int32_t i = 0; i < GetRowCount(); ++i) load(rows_[static_cast<size_t>(i)], TrackAttribute("row{0}", i));
  for (int32_t j = 0; j < GetColumnCount(); ++j) load(columns_[static_cast<size_t>(j)], TrackAttribute("columns{0}", j));
}
