// YVector2DEditor: a small control for choosing a direction, a two-dimensional unit vector (x, y),
// x to the right and y downward as the control's pixels go. It shows a circle with a line from its
// centre toward the vector; pressing the left button and dragging points the vector from the centre
// to the pointer. A description reads the start from "value" ("0.6,0.8", or the older "0.6;0.8");
// the window state keeps "x" and "y".
//
//   double direction[2] = {1.0, 0.0};
//   auto* editor = new YVector2DEditor(panel, YString("Direction"), YVector2DEditor::Link::Bind(direction));
//   editor->Changed.AddCallback(owner, &YOwner::OnDirection);   // posted after each drag step
//
// Every assignment normalises: (3, 4) is stored as (0.6, 0.8), (0, 0) stays (0, 0). A stored or
// described component that is not finite keeps the current one, so the vector is always finite.
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YValueLink.h"

// The two components of a direction, as one linkable value.
struct YVector2D {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const YVector2D& other) const noexcept { return x == other.x && y == other.y; }
};

class YVector2DEditor : public YControl {
 public:
  using Link = YValueLink<YVector2D>;
  static constexpr int32_t kControlType = 5;  // "display"
  static constexpr int32_t kMinimumSide = 64;
  static constexpr int32_t kDotRadius = 3;
  // Changes smaller than this in both components leave the vector as it is.
  static constexpr double kTolerance = 1e-10;

  // Bound to the link's outside vector, or with a vector of its own: the link's value when its set
  // flag is set, else (1, 0). A tab stop, control type "display", ratios 0, centred.
  YVector2DEditor(YControl* parent, const YString& name, const Link& link = Link());

  YVector2D GetVector() const noexcept { return vector_.Get(); }
  bool IsVectorSet() const noexcept { return set_; }
  // The set flag on; a change of kTolerance or more in a component stores (x, y) normalised and
  // repaints; no change event. A component that is not finite keeps the current one.
  void SetVector(double x, double y);

  // The base's properties, then "value".
  void ReadProperties(YXMLItem& element) override;
  // kMinimumSide square at the style's scale.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // The half-transparent centre dot and circle, then the direction line in the style's colour 1.
  void PaintContent(YDrawer& drawer) override;
  // A left press or a move repaints; with the left button held the vector points from the centre
  // to the pointer and the change event is posted. Both are handled either way.
  int32_t HandleEvent(YInputEvent& event) override;
  void GetHelp(YXMLItem& item) override;
  // The base's state, then "x" and "y".
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

  // (x, y) / hypot(x, y), (0, 0) left as it is; a length that overflows to infinity gives (0, 0)
  // rather than a vector of not-a-numbers.
  static YVector2D Normalize(double x, double y) noexcept;

 private:
  Link vector_;
  bool set_ = false;
};
