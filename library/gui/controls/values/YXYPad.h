// YXYPad: edits two values at once with one point on a square pad: the horizontal position is the X
// value (the value object), the vertical one the Y value (the maximum object, "maxvalue"). As a
// vector pad it shows how n mixing points on a circle weigh the point, with the weights a Banks
// MultiParameter blends its banks by (ComputeVectorWeights), as lines of the points' colours.
//
//   auto* pad = new YXYPad(panel, YString("Pad"), YString("Pan"), &pan, YString("Depth"), &depth,
//                          false, false, 4);
//   pad->SetVectorMode(5);                                  // five points on a circle
//   pad->SetExponentLink(YValueLink<double>::Bind(power));  // the MultiParameter's exponent
//
// A drag is relative and unbounded: after every move the pointer goes back to where the drag was
// anchored. With only one value bound the pad is a plain control.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/base/YValueLink.h"


class YXYPad : public YParameterControl {
 public:
  static constexpr int32_t kControlType = 5;
  // State byte A.
  static constexpr uint8_t kDragging = 0x01;
  static constexpr uint8_t kXLocked = 0x02;  // only Y moves
  static constexpr uint8_t kYLocked = 0x04;  // only X moves
  static constexpr uint8_t kReadout = 0x08;
  static constexpr uint8_t kReadoutNames = 0x10;
  static constexpr uint8_t kAxisLabels = 0x20;
  // State byte B.
  static constexpr uint8_t kEdgeAxes = 0x01;
  static constexpr uint8_t kInvertedY = 0x02;  // Y 0 at the bottom
  static constexpr uint8_t kCircular = 0x04;
  // The exponent of a MultiParameter's blend until one is bound.
  static constexpr double kDefaultExponent = 3.0;

  YXYPad(YControl* parent, const YString& name, const YString& xName, YValueSettingBase* x, const YString& yName,
         YValueSettingBase* y, bool ownsX, bool ownsY, int32_t pointCount);
  ~YXYPad() override;

  // Circular mode exactly when n is not 4; new captions empty; colour i the HSV colour of hue i / n,
  // saturation and value 0.5. n is kept within 0 ... kVectorWeightCount.
  void SetPointCount(int32_t n);
  // SetPointCount, without readout, names, labels and edge axes.
  void SetVectorMode(int32_t n);
  int32_t GetPointCount() const noexcept { return pointCount_; }
  std::vector<YCaptionRef>& GetPointCaptions() noexcept { return pointCaptions_; }
  const std::vector<YColor>& GetPointColors() const noexcept { return pointColors_; }
  void SetExponentLink(const YValueLink<double>& link) noexcept { (void)exponent_.Receive(link); }
  double GetExponent() const noexcept { return exponent_.Get(); }
  const YString& GetXName() const noexcept { return xName_; }
  const YString& GetYName() const noexcept { return yName_; }
  uint8_t GetStateA() const noexcept { return stateA_; }
  void SetStateA(uint8_t state) noexcept { stateA_ = state; }
  uint8_t GetStateB() const noexcept { return stateB_; }
  void SetStateB(uint8_t state) noexcept { stateB_ = state; }
  YPoint GetAnchor() const noexcept { return anchor_; }

  // The normalized values shown: Y turned over on an inverted axis, both pulled into the disc in
  // circular mode. (0, 0) without both values.
  void GetDisplayPosition(double& x, double& y) const;
  // The display position in the pad's pixels; (-1, -1) without both values.
  YPoint GetPointPosition();
  // Paints the pad in colour and answers the point's position; pointColors: point i in its own
  // colour (colour where that has alpha 0).
  YPoint PaintPad(YDrawer& drawer, YColor colour, bool pointColors, bool marker);

  void PaintContent(YDrawer& drawer) override;
  void GetHelp(YXMLItem& item) override;
  bool IsInteractive() const override { return true; }
  int32_t HandleEvent(YInputEvent& event) override;
  // The hand with Shift entry in an open window; none while dragging; else the four-way move.
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  void GetValueName(YString& out, int32_t which) override;
  // The content rectangle; the labels are drawn inside it.
  virtual YRect GetPadRect();
  // n pixels at the style's scale.
  virtual int32_t ScaleLength(int32_t n);
  // Ten faint lines: the quarters of the pad and its edges (a frame on all four sides), broken
  // round the readout's text while the pad paints one.
  virtual void PaintGrid(YDrawer& drawer, YColor colour, const YRect& pad);

 private:
  bool HasBothValues() const noexcept { return GetValueObject() != nullptr && GetMaximumObject() != nullptr; }
  void DragTo(const YInputEvent& event, YPoint point);
  int32_t HandleKey(YInputEvent& event, bool down, bool upperLeft);
  void ShowEntry(bool which);
  void PaintLabels(YDrawer& drawer, YColor colour, const YRect& pad);
  void PaintReadout(YDrawer& drawer, YColor colour, const YRect& pad, YPoint point);
  YString ReadoutText();
  // Where the readout goes: the band it is aligned in (align), and box, the rectangle its text covers.
  void LayOutReadout(const YFont& font, const YString& text, const YRect& pad, YPoint point, YRect& band,
                     uint8_t& align, YRect& box);

  YString xName_;
  YString yName_;
  int32_t pointCount_ = 0;
  std::vector<YCaptionRef> pointCaptions_;
  std::vector<YColor> pointColors_;
  YValueLink<double> exponent_{kDefaultExponent};
  YRect readoutBox_{0, 0, -1, -1};  // kept free of grid lines while the grid paints
  YPoint anchor_;
  double restoreX_ = 0.0;
  double restoreY_ = 0.0;
  uint8_t stateA_ = kReadout | kReadoutNames | kAxisLabels;
  uint8_t stateB_ = kEdgeAxes | kInvertedY;
};
