// YRangedGraphObject: a graph object with data ranges and the value-to-pixel transform over them
// (YGraphMapping, brought up to date by every ViewChanged), and YGraphMarker, the ranged object that
// marks one value on an axis.
//
//   YRangedGraphObject curve;                       // ranges 0..1, flags 0x73, opacity 1
//   curve.SetRanges({20.0, 20000.0}, {-24.0, 24.0});
//   editor.AddGraphObject(curve, YGraphRangeSource::Object);  // the editor takes the ranges, then ViewChanged
//   const double x = curve.mapping.XToPixel(1000.0);
//
// A marker maps a value to its axis and back (identity here; a derived mark with a scale of its own
// overrides the pair) and writes the text of a value through the formatter its caller passes, so
// that every marker of an editor reads the same way. Threads: the GUI thread; a marker's bound value
// is a relaxed atomic cell the audio thread may read meanwhile.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YInputEvent.h"
#include "core/threads/YEvent.h"
#include "core/threads/YRelaxedCell.h"
#include "model/graph/YGraphMapping.h"
#include "model/graph/YGraphObject.h"

class YRangedGraphObject;

// The ranged object's event record: the first 8 bytes belong to the event queue.
struct YGraphObjectArgs {
  void* queue;
  YRangedGraphObject* object;
  int32_t value;
};

class YRangedGraphObject : public YGraphObject {
 public:
  YRangedGraphObject();
  ~YRangedGraphObject() override = default;

  [[nodiscard]] YRange GetXRange() const noexcept { return xRange_; }
  [[nodiscard]] YRange GetYRange() const noexcept { return yRange_; }
  void SetRanges(YRange x, YRange y) noexcept {
    xRange_ = x;
    yRange_ = y;
  }

  // The data ranges.
  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  // UpdateMapping over the editor's graph area and view range; a degenerate range or area keeps the
  // transform it had.
  void ViewChanged(YGraphSurface& editor) override;

  // The transform of the last ViewChanged.
  YGraphMapping mapping;
  // Fired by the object's users (a marker moved, a curve edited); the editor never fires it.
  YEvent<YGraphObjectArgs> Changed;

 private:
  YRange xRange_{0.0, 1.0};
  YRange yRange_{0.0, 1.0};
};

// A draggable mark of one value on an axis: a vertical line at x = value (a frequency, a position)
// or a horizontal one at y = value (a level). The value is a double owned elsewhere (usually a
// parameter's setting value), read and written in place; every drag step writes it and fires
// Changed with {null, this mark, 0}. The GUI paints the line and its name label
// (gui/graph/YGraphMarkerPainter.h); data, mapping, input and cursors are here.
//
//   YPositionMarker start;                     // a vertical mark
//   start.BindValue(&startPosition);
//   start.SetName(YString("Start"));
//   start.labelSide = 1;                       // the label right of the line
//   start.Changed.AddCallback(&owner, &Owner::OnStartMoved);
//   editor.AddGraphObject(start, YGraphRangeSource::Editor);
class YGraphMarker : public YRangedGraphObject {
 public:
  enum class YKind : uint8_t { Vertical, Horizontal };
  // The flag bit asking for the name label.
  static constexpr uint8_t kShowsLabel = 0x10;
  // The label sides: centred on the line, left of (below) it, right of (above) it.
  static constexpr int8_t kLabelCentred = 0;
  static constexpr int8_t kLabelBefore = -1;
  static constexpr int8_t kLabelAfter = 1;
  // The fine drag: graph units per pixel while Control is held.
  static constexpr double kFineStep = 0.0002;
  // The distance (before the style's scale) within which a press takes hold of the line.
  static constexpr int32_t kGrabTolerance = 8;

  // Opacity 0.9; a vertical mark unless kind says otherwise.
  explicit YGraphMarker(YKind kind = YKind::Vertical) noexcept;

  [[nodiscard]] YKind GetKind() const noexcept { return kind_; }
  [[nodiscard]] bool IsVertical() const noexcept { return kind_ == YKind::Vertical; }

  // The axis position of a value and the value of an axis position; identity in the base.
  [[nodiscard]] virtual double ValueToGraph(double value) const { return value; }
  [[nodiscard]] virtual double GraphToValue(double position) const { return position; }
  // The text of a value, written by the caller's formatter; empty without one.
  [[nodiscard]] virtual YString FormatValue(const YGraphValueFormatter& formatter, double value) const;
  // The text of a value as the editor shows it (the readout while dragging): through the editor's
  // X formatter for a vertical mark, its Y formatter for a horizontal one.
  [[nodiscard]] virtual YString GetValueText(const YGraphSurface& surface, double value) const;

  // The bound value (not owned); a mark without one draws nothing and takes no input.
  void BindValue(double* value) noexcept {
    value_ = value;
    if (value == nullptr) dragPointer_ = -1;
  }
  [[nodiscard]] double* GetBoundValue() const noexcept { return value_; }
  [[nodiscard]] bool HasValue() const noexcept { return value_ != nullptr; }
  // The bound value now; 0 while unbound.
  [[nodiscard]] double GetValue() const noexcept { return value_ != nullptr ? LoadRelaxed(*value_) : 0.0; }
  // Writes value (after the mark's own limits, LimitValue) and fires Changed, then the mark's own
  // event; false, nothing written or fired, while unbound or for a non-finite value.
  bool MoveTo(double value);

  // The mapping onto the editor's plot and zoom (false, the previous one kept, when it cannot be
  // formed), and the clamp ranges copied from the data ranges.
  bool UpdateMapping(const YGraphSurface& surface) noexcept;
  void ViewChanged(YGraphSurface& editor) override { UpdateMapping(editor); }
  // The limits of a dragged value's graph coordinate, per axis (the data ranges after every
  // UpdateMapping).
  [[nodiscard]] YRange GetClampX() const noexcept { return clampX_; }
  [[nodiscard]] YRange GetClampY() const noexcept { return clampY_; }
  void SetClampRanges(YRange x, YRange y) noexcept {
    clampX_ = x;
    clampY_ = y;
  }
  // The line's pixel column (vertical) or row (horizontal), from the bound value and the mapping.
  [[nodiscard]] double LinePosition() const;

  // The editor's input (window coordinates); true when the event was used. A left press on the
  // label or within ScaleLength(8) of the line (inside the hit rectangle) starts a drag for the
  // pressing pointer; its moves put the value under the pointer, keeping the distance of the press
  // and the clamp range (with Control held: a fine drag of kFineStep graph units per pixel, the
  // pointer held in place), fire Changed and repaint; its release ends the drag. Other pointers,
  // and every event while unbound, are not used. A step over an empty range writes nothing.
  bool HandleInput(YGraphSurface& surface, const YInputEvent& event);
  // While dragging: kCursorHidden with Control held, else the axis' resize arrows; over the label
  // or the line: the arrows; else (and while unbound) kCursorNone. point in editor coordinates.
  [[nodiscard]] int32_t GetCursorKind(const YGraphSurface& surface, YPoint point) const;
  [[nodiscard]] bool IsDragging() const noexcept { return dragPointer_ >= 0; }
  [[nodiscard]] int32_t GetDragPointer() const noexcept { return dragPointer_; }
  [[nodiscard]] YPoint GetDragAnchor() const noexcept { return dragAnchor_; }
  [[nodiscard]] int32_t GetGrabOffset() const noexcept { return grabOffset_; }

  // The editor's slots: HandleInput and GetCursorKind.
  int32_t HandleEvent(YGraphSurface& editor, YInputEvent& event) override;
  int32_t GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) override;

  // Where the label was last painted (editor coordinates); empty when none was, so only the line
  // takes hold then.
  YRect labelRect{0, 0, -1, -1};
  // Along the line: 0 at its start (top, left end), 1 at its end, in between proportionally.
  double labelPosition = 0.0;
  // kLabelCentred, kLabelBefore (left, below) or any other value: after (right, above).
  int8_t labelSide = kLabelCentred;
  // The line is drawn YDrawer::Scale(3) pixels wide instead of one.
  bool thickLine = false;
  // While dragging, the editor's readout shows the value's text.
  bool showReadout = true;

 protected:
  // The mark's own limits of a value about to be written; none in the base.
  [[nodiscard]] virtual double LimitValue(double value) const { return value; }
  // After every write: the mark's own event.
  virtual void OnMoved(double value) { (void)value; }

 private:
  [[nodiscard]] bool IsOver(const YGraphSurface& surface, YPoint point) const;
  [[nodiscard]] bool RangeIsUsable() const noexcept;

  double* value_ = nullptr;
  YRange clampX_{0.0, 1.0};
  YRange clampY_{0.0, 1.0};
  int32_t dragPointer_ = -1;
  YPoint dragAnchor_{};
  int32_t grabOffset_ = 0;
  YKind kind_;
};
