// A graph editor stand-in for the graph objects' tests: fixed rectangles and zoom, a length scale,
// and a record of what the objects asked of it.
#pragma once

#include <cmath>
#include <vector>

#include "core/text/YFormat.h"
#include "model/graph/YGraphSurface.h"

namespace model_test {

// Answers a graph object's questions from public fields that a test sets beforehand, and keeps
// what the object sends back in fields the test reads afterwards. The constructor's plot fills
// three separate rectangles, so a test that changes one later must change the others itself if
// they are to agree.
class YFakeGraphSurface final : public YGraphSurface {
 public:
  explicit YFakeGraphSurface(YRect plot = {0, 0, 999, 299}) : view{plot}, graphRect(plot), hitRect(plot) {}

  YGraphView GetView() const override { return view; }
  YRect GetGraphRect() const override { return graphRect; }
  YRect GetHitRect() const override { return hitRect; }
  YPoint GetPosition() const override { return position; }
  void SetReadout(const YString& text, double value) override {
    readout = text;
    readoutValue = value;
    ++readouts;
  }
  YString FormatReadout(double x, double y) const override {
    return YFormat("{0;.2}\n{1;.2}").AddDouble(x).AddDouble(y).GetResult();
  }
  void Invalidate() override { ++invalidations; }
  int32_t ScaleLength(int32_t length) const override {
    // A scale within 0.01 of 1 leaves the length alone; otherwise the product is rounded, halves
    // away from zero: 5 at 1.5 is 7.5 and gives 8.
    return std::fabs(scale - 1.0) < 0.01 ? length : static_cast<int32_t>(std::lround(length * scale));
  }
  int32_t ScaleLengthY(int32_t length) const override {
    return std::fabs(scaleY - 1.0) < 0.01 ? length : static_cast<int32_t>(std::lround(length * scaleY));
  }
  int32_t GetGrabDistance() const override { return grabDistance; }
  uint8_t GetKeyModifiers() const override { return keyModifiers; }
  YPoint SetCursorPos(YPoint target, YPoint current, bool touch) override {
    cursorMoves.push_back(target);
    // The request is recorded above even when it is not granted. The result is where the pointer
    // ends up: the target only for a movable, non-touch pointer.
    return touch || !cursorMovable ? current : target;
  }

  YGraphView view;
  YRect graphRect;
  YRect hitRect;
  YPoint position;
  double scale = 1.0;
  double scaleY = 1.0;
  uint8_t keyModifiers = 0;
  int32_t grabDistance = 4;
  bool cursorMovable = true;
  YString readout;
  double readoutValue = -1.0;
  int32_t readouts = 0;
  int32_t invalidations = 0;
  std::vector<YPoint> cursorMoves;
};

}  // namespace model_test
