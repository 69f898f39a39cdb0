// YFrequencyMarker: a vertical mark of the equalizer graph at a frequency, the editor's handle of
// a high-pass or low-pass filter. Its value is log10 of the frequency in Hz, read and written in
// place in the variable it is bound to (the frequency parameter's setting value), so the mark
// follows the parameter without a copy; a mark moved in the editor tells its owner through
// valueChanged, and the owner brings the parameter's change into effect.
//
//   YFrequencyMarker mark;
//   mark.BindValue(&log10Hertz);
//   mark.valueChanged.AddCallback(&engine, &Engine::OnMarkerMoved);
//   mark.MoveTo(3.0);           // log10Hertz = 3 (1 kHz), then Changed and valueChanged
//
// The drag, the cursors and the label are the vertical mark's (YGraphMarker).
//
// Threads: the editor moves the mark on the GUI thread; the bound value is a relaxed atomic cell
// the audio thread may read meanwhile. The mark does not own the value.
#pragma once

#include <cstdint>

#include "core/threads/YEvent.h"
#include "model/graph/YRangedGraphObject.h"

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

  // A vertical mark, label to the right.
  YFrequencyMarker() noexcept { labelSide = kLabelRight; }

  // The axis runs over the equalizer's frequencies, 20 Hz at 0 to 20 kHz at 1 (log10 Hz in
  // between); a value or position beyond either end gives that end.
  static constexpr double kLowestValue = 1.3010299956639813;  // log10 20
  static constexpr double kHighestValue = 4.301029995663981;  // log10 20000
  [[nodiscard]] double ValueToGraph(double value) const override;
  [[nodiscard]] double GraphToValue(double position) const override;
  // FormatFrequency of 10^value; the formatter is not used, every frequency mark reads the same.
  [[nodiscard]] YString FormatValue(const YGraphValueFormatter& formatter, double value) const override;
  [[nodiscard]] YString GetValueText(const YGraphSurface& surface, double value) const override;

  // The column the line is drawn at: the bound value through ValueToGraph and the mapping.
  [[nodiscard]] double LineX() const { return LinePosition(); }
  // The readout while dragged: FormatFrequency of 10^value.
  [[nodiscard]] static YString ValueText(double value);

  // Fired after Changed by every write (MoveTo, a drag step) with the new value.
  YEvent<YFrequencyMarkerArgs> valueChanged;

 protected:
  void OnMoved(double value) override { valueChanged.ExecuteImmediately(YFrequencyMarkerArgs{this, value}); }
};
