// YFrequencyMarker: a vertical mark of the equalizer graph at a frequency, the editor's handle of
// a high-pass or low-pass filter. Its value is log10 of the frequency in Hz, read and written in
// place in the variable it is bound to (the frequency parameter's setting value), so the mark
// follows the parameter without a copy; a mark moved in the editor tells its owner through
// valueChanged, and the owner brings the parameter's change into effect.
//
//   YFrequencyMarker mark;
//   mark.BindValue(&log10Hertz);
//   mark.valueChanged.AddCallback(&engine, &Engine::OnMarkerMoved);
//   mark.MoveTo(3.0);           // log10Hertz = 3 (1 kHz), then valueChanged
//
// Threads: the editor moves the mark on the GUI thread; the bound value is a relaxed atomic cell
// the audio thread may read meanwhile. The mark does not own the value.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YInputEvent.h"
#include "core/threads/YEvent.h"
#include "core/threads/YRelaxedCell.h"
#include "model/graph/YGraphMapping.h"
#include "model/graph/YRangedGraphObject.h"
#include "model/graph/YGraphSurface.h"

class YFrequencyMarker;

struct YFrequencyMarkerArgs {
  YFrequencyMarker* marker;
  double value;  // the new log10 of Hz
};

class YFrequencyMarker : public YGraphMarker {
 public:
  // The graph-object flag the equalizer's pass markers carry.
  static constexpr uint8_t kPassMarkerFlag = 8;
  // Label sides: to the right and to the left of the line.
  static constexpr int8_t kLabelRight = 1;
  static constexpr int8_t kLabelLeft = -1;

  void BindValue(double* value) noexcept { value_ = value; }
  [[nodiscard]] double* GetBoundValue() const noexcept { return value_; }
  [[nodiscard]] bool HasValue() const noexcept { return value_ != nullptr; }
  // log10 of Hz; 0 while unbound.
  [[nodiscard]] double GetValue() const noexcept { return value_ != nullptr ? LoadRelaxed(*value_) : 0.0; }
  // The axis runs over the equalizer's frequencies, 20 Hz at 0 to 20 kHz at 1 (log10 Hz in
  // between); a value or position beyond either end gives that end.
  static constexpr double kLowestValue = 1.3010299956639813;  // log10 20
  static constexpr double kHighestValue = 4.301029995663981;  // log10 20000
  [[nodiscard]] double ValueToGraph(double value) const override;
  [[nodiscard]] double GraphToValue(double position) const override;
  // FormatFrequency of 10^value; the formatter is not used, every frequency mark reads the same.
  [[nodiscard]] YString FormatValue(const YGraphValueFormatter& formatter, double value) const override;

  // Writes the bound value and calls the valueChanged receivers; false (nothing happens) while
  // unbound or for a non-finite value.
  bool MoveTo(double value);

  // The editor's hook: the mapping of the mark's axis (its X range, 0 ... 1 unless set) onto the
  // editor's plot rectangle and zoom; false, the previous mapping kept, when it cannot be formed.
  bool UpdateMapping(const YGraphSurface& surface) noexcept { return ::UpdateMapping(mapping, *this, surface); }
  // The column the line is drawn at: the bound value through ValueToGraph and the mapping.
  [[nodiscard]] double LineX() const { return mapping.XToPixel(ValueToGraph(GetValue())); }

  // The editor's input hook (window coordinates), true when the event was used. A left press on
  // the label or within the surface's grab distance of the line (inside the hit rectangle) starts
  // a drag; a move while dragging puts the value under the pointer (with Control held: a fine drag,
  // 0.0002 of the axis per pixel from where the pointer was), tells valueChanged, repaints and shows
  // the frequency as the readout; the left release ends the drag. Nothing is handled while unbound.
  bool HandleInput(YGraphSurface& surface, const YInputEvent& event);
  // kCursorResizeHorizontal over the label or the line while not dragging, else kCursorNone
  // (point in editor coordinates).
  [[nodiscard]] int32_t GetCursorKind(const YGraphSurface& surface, YPoint point) const;
  [[nodiscard]] bool IsDragging() const noexcept { return dragging_; }
  // The readout while dragged: FormatFrequency of 10^value.
  [[nodiscard]] static YString ValueText(double value);

  YEvent<YFrequencyMarkerArgs> valueChanged;
  int32_t labelPosition = 0;        // the label's height: 0 at the top
  int8_t labelSide = kLabelRight;
  bool lineWidthFromStyle = false;  // the line is as wide as the drawer's style says, not one pixel
  // Where the label was last painted (editor coordinates); empty until the first paint, so only
  // the line takes hold before it.
  YRect labelRect{0, 0, -1, -1};

 private:
  [[nodiscard]] bool IsOver(const YGraphSurface& surface, YPoint point) const;

  double* value_ = nullptr;
  bool dragging_ = false;
  int32_t lastX_ = 0;  // the pointer's column at the last press or move of a drag
};
