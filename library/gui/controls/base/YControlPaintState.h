// YControlPaintState: what one control has left to repaint and what the paint now running repaints.
// It owns the invalid area collected since the last paint, the paint area the last preparation took
// from it, the control's paint kind and, on a window, the dirty pieces kept apart inside the invalid
// area and the dirty rectangle the next GUI tick hands to the native window. The control owns one
// as a plain member and runs the tree walks (YControl::PreparePaintState, DispatchPaint); this class
// keeps the rectangles' rules in one place.
//
// Rectangles are inclusive and in the control's coordinates (a window's are window coordinates),
// except the dirty rectangle, whose right and bottom bounds are exclusive as the native window wants
// them.
//
//   state.AddInvalidRect({0, 0, 9, 9}, YControlPaintState::YPieces::Kept);     // a window's piece
//   state.AddInvalidRect({90, 0, 99, 9}, YControlPaintState::YPieces::Kept);   // a second piece
//   state.TakeInvalidArea(nullptr);   // PaintRect (0, 0, 99, 9) painted as the two pieces
//
// Any thread may invalidate, so every call but the paint kind's runs under
// YControl::InvalidationLock, which the caller holds; painting runs on the GUI thread.
#pragma once

#include <cstdint>
#include <span>

#include "core/image/YRect.h"

class YControlPaintState {
 public:
  // A window keeps the areas it was invalidated in apart (disjoint and not touching), so meters at
  // its two ends repaint their own rectangles and not the box around both; beyond kPieces a new
  // area joins the piece it grows least. The invalid rectangle stays their bounding box.
  static constexpr int32_t kPieces = 4;
  // Whether an added rectangle also joins the pieces: only a window keeps them.
  enum class YPieces : uint8_t { Ignored, Kept };

  // 0: the dispatcher never paints the control (its children still are).
  int32_t GetPaintKind() const noexcept { return paintKind_; }
  void SetPaintKind(int32_t kind) noexcept { paintKind_ = kind; }

  bool IsInvalid() const noexcept { return invalid_; }
  bool IsPaintNow() const noexcept { return paintNow_; }
  const YRect& GetInvalidRect() const noexcept { return invalidRect_; }
  const YRect& GetPaintRect() const noexcept { return paintRect_; }
  // The pieces the running paint paints one by one (empty: the paint rectangle as one).
  std::span<const YRect> GetPaintPieces() const noexcept { return {paintPieces_, static_cast<size_t>(paintPieceCount_)}; }

  // rect joins the invalid rectangle (an empty one is replaced, an empty rect leaves a non-empty
  // one as it is) and the control becomes invalid; with YPieces::Kept a non-empty rect also joins
  // the pieces.
  void AddInvalidRect(const YRect& rect, YPieces pieces) noexcept;
  // Whether rect lies inside what is invalid already: the invalid rectangle, or one of the pieces
  // when there are any (an area inside their bounding box but outside them is not invalid yet).
  bool HoldsInvalidRect(const YRect& rect) const noexcept;
  // The preparation of a paint: the paint rectangle and PaintNow from the invalid area, an extra
  // rectangle merged in (with pieces, it joins them), the pieces moved to the paint pieces; the
  // control is valid again afterwards.
  void TakeInvalidArea(const YRect* extra) noexcept;
  // A control that cannot be painted drops what it had collected; its paint rectangle stays.
  void DropInvalidArea() noexcept;
  // The paint ran: no pieces are left to paint.
  void EndPaint() noexcept { paintPieceCount_ = 0; }

  // The window's dirty rectangle (exclusive right and bottom): pending once anything was added.
  bool IsDirtyPending() const noexcept { return dirtyPending_; }
  const YRect& GetDirtyRect() const noexcept { return dirtyRect_; }
  // A window that repaints whole only notes that a repaint is pending.
  void MarkDirtyPending() noexcept { dirtyPending_ = true; }
  // area joins the dirty rectangle; the first area after a flush replaces it.
  void AddDirtyArea(const YRect& area) noexcept;
  // Ends the pending state; false when nothing was pending. Inline: every GUI tick asks every
  // window, and most have nothing pending.
  bool EndDirtyPending() noexcept {
    if (!dirtyPending_) return false;
    dirtyPending_ = false;
    return true;
  }
  // The dirty rectangle, emptied.
  YRect TakeDirtyRect() noexcept {
    const YRect rect = dirtyRect_;
    dirtyRect_ = YRect{};
    return rect;
  }

 private:
  void AddPiece(YRect rect) noexcept;

  YRect invalidRect_;
  YRect paintRect_;
  YRect dirtyRect_;
  YRect dirtyPieces_[kPieces];
  YRect paintPieces_[kPieces];
  int32_t dirtyPieceCount_ = 0;
  int32_t paintPieceCount_ = 0;
  int32_t paintKind_ = 1;
  bool invalid_ = false;
  bool paintNow_ = false;
  bool dirtyPending_ = false;
};
