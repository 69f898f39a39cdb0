// YRangedGraphObject: a graph object with data ranges and the value-to-pixel transform over them
// (YGraphMapping, brought up to date by every ViewChanged), and YGraphMarker, the ranged object that
// marks one value on an axis.
//
//   YRangedGraphObject curve;                       // ranges 0..1, flags 0x73, opacity 0.9
//   curve.SetRanges({20.0, 20000.0}, {-24.0, 24.0});
//   editor.AddGraphObject(curve, true);             // the editor takes the ranges, then ViewChanged
//   const double x = curve.mapping.XToPixel(1000.0);
//
// A marker maps a value to its axis and back (identity here; a derived mark with a scale of its own
// overrides the pair) and writes the text of a value through the formatter its caller passes, so
// that every marker of an editor reads the same way. Threads: the GUI thread.
#pragma once

#include <cstdint>

#include "core/threads/YEvent.h"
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

class YGraphMarker : public YRangedGraphObject {
 public:
  // The axis position of a value and the value of an axis position; identity in the base.
  [[nodiscard]] virtual double ValueToGraph(double value) const { return value; }
  [[nodiscard]] virtual double GraphToValue(double position) const { return position; }
  // The text of a value, written by the caller's formatter; empty without one.
  [[nodiscard]] virtual YString FormatValue(const YGraphValueFormatter& formatter, double value) const;
};
