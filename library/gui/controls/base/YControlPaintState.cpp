/*
 * Gathers invalid rectangles as one bounding box plus a few separate pieces and hands them over to
 * a paint. AddInvalidRect collects, TakeInvalidArea moves the collection to the paint side and
 * resets it, and DropInvalidArea discards it. Both collecting and handing over use AddPiece to
 * keep the pieces apart. AddDirtyArea works on a rectangle and pending flag of its own.
 */
#include "gui/controls/base/YControlPaintState.h"

namespace {

// With inclusive bounds {0, 0, 0, 0} would still be one pixel, so empty needs right and bottom
// below left and top.
constexpr YRect kNoArea{0, 0, -1, -1};

YRect BoundsOfBoth(const YRect& a, const YRect& b) noexcept {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Overlapping or side by side (inclusive rectangles): such pieces are painted as one.
bool PiecesTouch(const YRect& a, const YRect& b) noexcept {
  // The + 1 joins direct neighbours: right 9 and left 10 touch, right 9 and left 11 do not. It is
  // added in 64 bits so it cannot overflow.
  return int64_t{a.left} <= int64_t{b.right} + 1 && int64_t{b.left} <= int64_t{a.right} + 1 &&
         int64_t{a.top} <= int64_t{b.bottom} + 1 && int64_t{b.top} <= int64_t{a.bottom} + 1;
}

int64_t PieceArea(const YRect& r) noexcept {
  return (int64_t{r.right} - r.left + 1) * (int64_t{r.bottom} - r.top + 1);
}

}  // namespace

void YControlPaintState::AddInvalidRect(const YRect& rect, YPieces pieces) noexcept {
  if (invalidRect_.IsEmpty()) {
    invalidRect_ = rect;
    // Pieces left from an area already dropped are stale. DropInvalidArea relies on this reset, as
    // it leaves the count alone.
    dirtyPieceCount_ = 0;
  } else if (!rect.IsEmpty()) {
    invalidRect_ = BoundsOfBoth(invalidRect_, rect);
  }
  if (pieces == YPieces::Kept && !rect.IsEmpty()) AddPiece(rect);
  invalid_ = true;
}

bool YControlPaintState::HoldsInvalidRect(const YRect& rect) const noexcept {
  auto holds = [&rect](const YRect& outer) {
    return outer.left <= rect.left && outer.top <= rect.top && rect.right <= outer.right && rect.bottom <= outer.bottom;
  };
  if (dirtyPieceCount_ == 0 || invalidRect_.IsEmpty()) return holds(invalidRect_);
  // Pieces never touch each other, so two of them cannot cover a rectangle together and testing
  // them singly is enough.
  for (int32_t i = 0; i < dirtyPieceCount_; ++i)
    if (holds(dirtyPieces_[i])) return true;
  return false;
}

void YControlPaintState::AddPiece(YRect rect) noexcept {
  // Every join takes a piece off the list, so the loop ends. It also guarantees a free slot for
  // the append: a full list of 4 drops to 3 first.
  for (;;) {
    int32_t join = -1;
    for (int32_t i = 0; i < dirtyPieceCount_ && join < 0; ++i)
      if (PiecesTouch(dirtyPieces_[i], rect)) join = i;
    if (join < 0 && dirtyPieceCount_ == kPieces) {
      int64_t least = 0;
      for (int32_t i = 0; i < dirtyPieceCount_; ++i) {
        const int64_t growth = PieceArea(BoundsOfBoth(dirtyPieces_[i], rect)) - PieceArea(dirtyPieces_[i]);
        if (join < 0 || growth < least) join = i, least = growth;
      }
    }
    if (join < 0) break;
    // The joined piece leaves the list: the grown one may now touch another.
    rect = BoundsOfBoth(dirtyPieces_[join], rect);
    dirtyPieces_[join] = dirtyPieces_[--dirtyPieceCount_];
  }
  dirtyPieces_[dirtyPieceCount_++] = rect;
}

void YControlPaintState::TakeInvalidArea(const YRect* extra) noexcept {
  paintNow_ = invalid_;
  paintRect_ = invalidRect_;
  // The pieces hold only while they cover all of the paint rectangle: an extra rectangle joins them.
  paintPieceCount_ = invalidRect_.IsEmpty() ? 0 : dirtyPieceCount_;
  for (int32_t i = 0; i < paintPieceCount_; ++i) paintPieces_[i] = dirtyPieces_[i];
  dirtyPieceCount_ = 0;
  if (extra != nullptr) {
    paintNow_ = true;
    if (paintRect_.IsEmpty()) {
      paintRect_ = *extra;
    } else if (!extra->IsEmpty()) {
      paintRect_ = BoundsOfBoth(paintRect_, *extra);
    }
    if (!extra->IsEmpty() && paintPieceCount_ > 0) {
      // The dirty pieces still hold what was copied: the extra joins them there.
      dirtyPieceCount_ = paintPieceCount_;
      AddPiece(*extra);
      for (int32_t i = 0; i < dirtyPieceCount_; ++i) paintPieces_[i] = dirtyPieces_[i];
      paintPieceCount_ = dirtyPieceCount_;
      dirtyPieceCount_ = 0;
    }
  }
  invalid_ = false;
  invalidRect_ = kNoArea;
}

void YControlPaintState::DropInvalidArea() noexcept {
  invalid_ = false;
  paintNow_ = false;
  invalidRect_ = kNoArea;
}

// Taking minimum and maximum bounds works for exclusive edges just as for inclusive ones, so
// BoundsOfBoth serves here too.
void YControlPaintState::AddDirtyArea(const YRect& area) noexcept {
  if (!dirtyPending_) {
    dirtyPending_ = true;
    dirtyRect_ = area;
  } else if (dirtyRect_.IsEmpty()) {
    dirtyRect_ = area;
  } else if (!area.IsEmpty()) {
    dirtyRect_ = BoundsOfBoth(dirtyRect_, area);
  }
}
