// YGraphSurface: what a graph object reads from and asks of the graph editor that shows it, so the
// objects' model halves (mapping, hit tests, drags, readouts) need no GUI. The GUI's graph editor
// implements it; tests use a fake.
//
//   const YGraphView view = surface.GetView();            // plot rectangle and zoom
//   const YPoint p = surface.ToEditor({event.x, event.y}); // window to editor coordinates
//   if (surface.GetHitRect().Contains(p)) { ...; surface.Invalidate(); }
//
// Every rectangle is inclusive and in the editor's coordinates. The operations after the first
// block answer neutrally here (a whole 0..1 range, no grid, percent texts), so a fake states only
// what its test reads.
// Threads: the GUI thread.
#pragma once

#include <climits>
#include <cstdint>

#include <vector>

#include "core/image/YRect.h"
#include "core/text/YString.h"
#include "model/graph/YGraphObject.h"

// The plot rectangle (where the values lie) and the start and end fractions of the zoom on each
// axis (0 and 1 when not zoomed), as the editor holds them now.
struct YGraphView {
  YRect plot;
  double zoomXMin = 0.0;
  double zoomXMax = 1.0;
  double zoomYMin = 0.0;
  double zoomYMax = 1.0;
};

class YGraphSurface {
 public:
  // The cursor kinds a graph object asks for (the editor hands them to the window system).
  static constexpr int32_t kCursorNone = -1;  // no preference: the editor's own
  static constexpr int32_t kCursorHidden = 13;
  static constexpr int32_t kCursorMove = 9;
  static constexpr int32_t kCursorResizeHorizontal = 12;
  static constexpr int32_t kCursorResizeVertical = 11;

  YGraphSurface() = default;
  YGraphSurface(const YGraphSurface&) = delete;
  YGraphSurface& operator=(const YGraphSurface&) = delete;
  virtual ~YGraphSurface() = default;

  // The plot rectangle and the zoom.
  [[nodiscard]] virtual YGraphView GetView() const = 0;
  // Where guide lines end and object painting is first clipped to.
  [[nodiscard]] virtual YRect GetGraphRect() const = 0;
  // Input inside it is offered to the objects.
  [[nodiscard]] virtual YRect GetHitRect() const = 0;
  // The editor's position in its window: input events come in window coordinates.
  [[nodiscard]] virtual YPoint GetPosition() const = 0;
  // Shows text as the readout, with value; the readout's anchor goes back to its default.
  virtual void SetReadout(const YString& text, double value) = 0;
  // The editor's readout text of a value pair (its X value text, a line break, its Y value text).
  [[nodiscard]] virtual YString FormatReadout(double x, double y) const = 0;
  // Asks for a repaint of the editor.
  virtual void Invalidate() = 0;
  // A length scaled by the editor style's size factor.
  [[nodiscard]] virtual int32_t ScaleLength(int32_t length) const = 0;
  // The same for a vertical length (the style's vertical factor); ScaleLength unless told.
  [[nodiscard]] virtual int32_t ScaleLengthY(int32_t length) const { return ScaleLength(length); }
  // How far from a line (pixels, already scaled) a press still takes hold of it: the style's grab
  // distance.
  [[nodiscard]] virtual int32_t GetGrabDistance() const = 0;
  // Puts the pointer at target (editor coordinates) and answers where it is then: current for a
  // touch contact, when moving the pointer is not allowed or when the move fails.
  virtual YPoint SetCursorPos(YPoint target, YPoint current, bool touch) = 0;

  // ---- what the graph objects read besides ----
  // The graph area grown by 2 pixels on every side, and the area given to objects' own panels.
  [[nodiscard]] virtual YRect GetFrameRect() const {
    const YRect g = GetGraphRect();
    return {g.left - 2, g.top - 2, g.right + 2, g.bottom + 2};
  }
  [[nodiscard]] virtual YRect GetPanelRect() const { return GetGraphRect(); }
  // Writes the view range (fractions 0..1 of the data ranges) through to wherever it is kept.
  virtual void SetViewRange(double minX, double maxX, double minY, double maxY) {
    (void)minX, (void)maxX, (void)minY, (void)maxY;
  }
  // The value ranges of the whole axes: X, left Y and right Y.
  enum class YAxis : uint8_t { X, Y, RightY };
  [[nodiscard]] virtual YGraphObject::YRange GetDataRange(YAxis axis) const {
    (void)axis;
    return {0.0, 1.0};
  }
  virtual void SetDataRange(YAxis axis, YGraphObject::YRange range) { (void)axis, (void)range; }
  // The texts of an X value, a left-Y value and a right-Y value, each through its formatter.
  [[nodiscard]] virtual YString FormatX(double value) const { return FormatPercentText(value, nullptr); }
  [[nodiscard]] virtual YString FormatY(double value) const { return FormatPercentText(value, nullptr); }
  [[nodiscard]] virtual YString FormatRightY(double value) const { return FormatPercentText(value, nullptr); }
  // Repaints the object: its own panel when it has one, else the editor.
  virtual void RedrawObject(YGraphObject& object) {
    (void)object;
    Invalidate();
  }
  // The normalized positions of the grid lines of the last paint, and a normalized position moved
  // to the nearest of them (SnapToGrid); unchanged without a grid.
  [[nodiscard]] virtual const std::vector<double>& GetGridPositionsX() const;
  [[nodiscard]] virtual const std::vector<double>& GetGridPositionsY() const;
  [[nodiscard]] virtual double SnapX(double n) { return n; }
  [[nodiscard]] virtual double SnapY(double n) { return n; }
  // The modifier keys held now (the input events' modifier bits).
  [[nodiscard]] virtual uint8_t GetKeyModifiers() const { return 0; }
  // An object attached to this editor is going: forget it (its entry, its panel, what it installed).
  virtual void DetachObject(YGraphObject& object) noexcept { (void)object; }

  // A window position in editor coordinates (limited to the int32 range).
  [[nodiscard]] YPoint ToEditor(YPoint window) const {
    const YPoint origin = GetPosition();
    auto minus = [](int32_t a, int32_t b) {
      const int64_t d = int64_t{a} - b;
      return static_cast<int32_t>(d < INT32_MIN ? INT32_MIN : d > INT32_MAX ? INT32_MAX : d);
    };
    return {minus(window.x, origin.x), minus(window.y, origin.y)};
  }
};

// The snap of a normalized position n to grid positions: unchanged when there are none; otherwise,
// on the first use after they changed (sorted false), 0 and 1 are added, the list is sorted with
// values within 1e-10 merged, and sorted is set; then the nearer of the two neighbours around n
// (below the first or above the last: the outer pair), the upper one at equal distance.
[[nodiscard]] double SnapToGrid(std::vector<double>& positions, bool& sorted, double n);
