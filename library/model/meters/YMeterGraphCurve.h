// YMeterGraphCurve: the graph object that draws one time-graph curve of a meters panel (a
// YMeterGraphSeries embeds it): its values in time order, the view transform from the editor's
// graph area and zoom, and the points, baseline row and markers a paint draws. YTimeGraphCursor:
// the graph object that marks where a static time graph is being written, with the panel's pause.
//
//   series.AttachToGraph(*timeGraph);          // the curve joins the editor, its transform follows
//   curve.ComputePoints(editor.GetGraphRect()); // the painter's first step (gui/meters)
//
// The model halves only: the painting lives with the GUI (YTimeGraphPainters). The values array
// belongs to the series and outlives the curve's use of it. GUI thread; the cursor's pause is read
// by the audio thread's shown tests (a relaxed atomic).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YRect.h"
#include "dsp/memory/YAlignedArray.h"
#include "model/graph/YGraphObject.h"
#include "model/graph/YGraphSurface.h"


class YMeterGraphCurve : public YGraphObject {
 public:
  // Option bit 0: the second values are drawn as a second curve, two pixels higher.
  static constexpr int32_t kSecondCurve = 1;

  // Pixel = offset + scale x (value + shift), per axis.
  struct YTransform {
    double xShift = 0.0;
    double xOffset = 0.0;
    double xScale = 1.0;
    double yShift = 0.0;
    double yOffset = 0.0;
    double yScale = -1.0;
  };

  // Shown, following the editor's zoom on both axes, taking no input.
  YMeterGraphCurve() { SetFlags(kVisible | kFollowsZoomX | kFollowsZoomY); }

  // Both axes 0 ... 1: the values are the analysers' display values.
  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  // The transform follows every change of the editor's view or layout.
  void ViewChanged(YGraphSurface& editor) override { UpdateTransform(editor); }
  // From the editor's graph area and (with the zoom flags) its zoom: x from the area's left over its
  // width, y from its bottom upwards over its height.
  void UpdateTransform(YGraphSurface& editor);
  [[nodiscard]] const YTransform& GetTransform() const noexcept { return transform_; }

  // The values drawn (null: none) and the second values (null: no second curve).
  void SetValues(const YAlignedArray<float>* values) noexcept { values_ = values; }
  [[nodiscard]] const YAlignedArray<float>* GetValues() const noexcept { return values_; }
  void SetSecondValues(const YAlignedArray<float>* values) noexcept { secondValues_ = values; }

  // n = min(values, graph width) points, x step graph width / n from the area's left; y through
  // the transform of the value clamped to 0 ... 1 (NaN as 0). With a positive marker alpha every
  // point off the baseline's row joins the markers, rounded. With option bit 0 and second values
  // the second curve two pixels higher. Returns n.
  int32_t ComputePoints(const YRect& graph);
  [[nodiscard]] const YPointArray& GetPoints() const noexcept { return points_; }
  // The drawer's graph fills append their closing points and cut them off again.
  [[nodiscard]] YPointArray& GetPoints() noexcept { return points_; }
  [[nodiscard]] const YPointArray& GetSecondPoints() const noexcept { return secondPoints_; }
  [[nodiscard]] const YPointArray& GetMarkers() const noexcept { return markers_; }
  // The baseline value's pixel row, rounded, limited to the int range.
  [[nodiscard]] int32_t GetBaselineRow() const noexcept;

  [[nodiscard]] float GetLineAlpha() const noexcept { return lineAlpha_; }
  [[nodiscard]] int32_t GetLineWidth() const noexcept { return lineWidth_; }
  [[nodiscard]] float GetFillAlpha() const noexcept { return fillAlpha_; }
  [[nodiscard]] float GetMarkerAlpha() const noexcept { return markerAlpha_; }
  [[nodiscard]] int32_t GetMarkerSize() const noexcept { return markerSize_; }
  [[nodiscard]] int32_t GetCurveOptions() const noexcept { return curveOptions_; }
  [[nodiscard]] double GetBaseline() const noexcept { return baseline_; }
  void SetLineAlpha(float alpha) noexcept { lineAlpha_ = alpha; }
  void SetLineWidth(int32_t width) noexcept { lineWidth_ = width; }
  void SetFillAlpha(float alpha) noexcept { fillAlpha_ = alpha; }
  void SetMarkerAlpha(float alpha) noexcept { markerAlpha_ = alpha; }
  void SetMarkerSize(int32_t size) noexcept { markerSize_ = size; }
  void SetCurveOptions(int32_t options) noexcept { curveOptions_ = options; }
  void SetBaseline(double value) noexcept { baseline_ = value; }

 private:
  [[nodiscard]] double PixelY(double value) const noexcept;

  const YAlignedArray<float>* values_ = nullptr;
  const YAlignedArray<float>* secondValues_ = nullptr;
  YTransform transform_;
  YPointArray points_;
  YPointArray secondPoints_;
  YPointArray markers_;
  float lineAlpha_ = 1.0f;
  int32_t lineWidth_ = 2;
  float fillAlpha_ = 0.3f;
  float markerAlpha_ = 0.0f;
  int32_t markerSize_ = 4;
  int32_t curveOptions_ = 0;
  double baseline_ = 0.0;
};

class YTimeGraphCursor : public YGraphObject {
 public:
  // Shown, taking no input; style colour 1, own colour white without alpha.
  YTimeGraphCursor() { SetFlags(kVisible); }

  // The column being written, in pixels from the graph area's left.
  [[nodiscard]] int32_t GetPosition() const noexcept { return position_; }
  void SetPosition(int32_t position) noexcept { position_ = position; }
  [[nodiscard]] bool IsPaused() const noexcept { return paused_.load(std::memory_order_relaxed); }
  void SetPaused(bool paused) noexcept { paused_.store(paused, std::memory_order_relaxed); }

  // The band the painter fills: from position - bandWidth to position (graph left added), over the
  // graph area's height; empty when it misses the area.
  [[nodiscard]] YRect GetBand(const YRect& graph, int32_t bandWidth) const noexcept;
  // The alpha the band starts with for a colour alpha a: (a + 1) x 120 / 256, at least 1.
  [[nodiscard]] static uint8_t BandAlpha(uint8_t a) noexcept;

 private:
  int32_t position_ = 0;
  std::atomic<bool> paused_{false};
};
