// YEnvelopeGraph: the graph object that shows one envelope in a graph editor and lets the user edit
// it; YEnvelopeAccess, the narrow way preset code reaches that envelope; YEnvelopeShapeEditorGraph,
// the shape editor's object of a module graph, with its change event and the sub-objects it owns.
//
//   YEnvelopeGraph graph;                        // an empty envelope of its own, range 0..1
//   graph.SetEnvelope(&module.shape, false);     // shows the module's envelope, never deletes it
//   graph.SetPointText(&FormatMyPoint);          // the readout of a point: "In : -12.0 dB ..."
//   editor.AddGraphObject(graph, YGraphRangeSource::Object);          // ViewChanged: mapping, then the grids it offers
//   ...                                          // after an edit under the envelope's lock:
//   graph.NotifyPointChanged(3);                 // stamp advanced, PointsChanged fired (sender graph)
//
// The graph maps the envelope's own range (MinX .. MaxX, MinY .. MaxY) onto the editor's plot; a
// range that is empty, inverted or not finite (a damaged state or preset) leaves the mapping as it
// was and marks it invalid, and while it is, nothing is drawn, hit or edited. The grids the graph
// offers the editor (OverrideUnitsX / OverrideUnitsY of 3 to 100 as integer scales) and the grid lock
// it lends live in the graph: it takes them back from its editor whenever it goes (destruction, a
// new envelope, removal from the editor), so the editor never paints through freed lists.
//
// Threads: the GUI thread. The envelope's lock (OwnerLock) guards its points against the audio
// side: edits take it exclusively and fire the change event after letting go.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/YInlineArray.h"
#include "core/threads/YEvent.h"
#include "core/threads/YLock.h"
#include "dsp/memory/YAlignedArray.h"
#include "gui/describe/YValueList.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/graph/YGraphMapping.h"
#include "model/graph/YGraphObject.h"
#include "model/graph/YGraphRange.h"

class YCaptionRef;
class YControl;
class YDrawer;
class YGraphEditor;
class YPresetControlView;
class YPresetManager;

// The text a graph shows for one of its envelope's points.
using YEnvelopePointText = YString (*)(const YEnvelopePoint& point);

// What preset code may do with the envelope an object shows.
class YEnvelopeAccess {
 public:
  [[nodiscard]] virtual YEnvelope* GetEnvelope() const noexcept = 0;
  // The envelope's lock; null when there is no envelope or it has none.
  [[nodiscard]] virtual YLockable* GetEnvelopeLock() const noexcept = 0;
  // Every point may have changed. Nothing without an envelope; otherwise the stamp advances (a
  // negative one restarts at 0) and the change event fires at once for every point.
  virtual void NotifyEnvelopeChanged() = 0;

 protected:
  ~YEnvelopeAccess() = default;
};

// How a pointer's drag moves the envelope.
enum class YEnvelopeDragKind : int32_t {
  SelectRectangle = 0,
  MovePoint = 1,
  MoveSelection = 2,
  DragCurvature = 3,
  DragLine = 4,
  DragSmoothingLeft = 5,
  DragSmoothingRight = 6,
};

// The drag state of one pointer: index 0 is the mouse, 1 to 15 touch contacts.
struct YEnvelopeGraphPointer {
  // The point or segment dragged; -1 while no drag runs (the rectangle selection uses 0).
  int32_t target = -1;
  YEnvelopeDragKind kind = YEnvelopeDragKind::MovePoint;
  // The drag changed the envelope while change events were deferred: fire on release.
  bool modified = false;
  // Where the pointer was at the previous event, in control pixels.
  YPoint lastPosition{0, 0};
  // A fine drag that holds the mouse pointer in place.
  bool warped = false;
};

class YEnvelopeGraph : public YGraphObject, public YEnvelopeAccess {
 public:
  static constexpr int32_t kPointerCount = 16;
  static constexpr int32_t kStepValueCount = 32;
  // Bits of the graph's options.
  static constexpr uint8_t kOwnsEnvelope = 0x01;
  static constexpr uint8_t kLiveChangeEvents = 0x04;
  static constexpr uint8_t kFillArea = 0x10;
  // The smallest and largest unit counts that become a grid of their own.
  static constexpr int32_t kMinimumGridUnits = 3;
  static constexpr int32_t kMaximumGridUnits = 100;

  // Shows envelope (not owned), or, without one, an empty envelope of its own (range 0..1). Live
  // change events and the filled area are on. A failure part-way frees what was made and passes.
  explicit YEnvelopeGraph(YEnvelope* envelope = nullptr);
  YEnvelopeGraph(const YEnvelopeGraph&) = delete;
  YEnvelopeGraph& operator=(const YEnvelopeGraph&) = delete;
  // Leaves the editor first (its grid overrides and lock with it), then deletes an owned envelope.
  ~YEnvelopeGraph() override;

  // ---- the envelope ----
  [[nodiscard]] YEnvelope* GetEnvelope() const noexcept override { return envelope_; }
  [[nodiscard]] YLockable* GetEnvelopeLock() const noexcept override {
    return envelope_ != nullptr ? envelope_->OwnerLock : nullptr;
  }
  // NotifyAllChanged: sender this graph, index -1.
  void NotifyEnvelopeChanged() override { NotifyAllChanged(); }
  // Deletes an owned envelope and shows a new empty one of its own.
  void CreateOwnEnvelope();
  // Deletes an owned envelope and shows envelope, deleted with the graph when owned. Pointers,
  // selection and segment table stay (the table rebuilds by the envelope's stamp); the grids
  // offered to the editor follow the new envelope's unit counts.
  void SetEnvelope(YEnvelope* envelope, bool owned);
  [[nodiscard]] bool OwnsEnvelope() const noexcept { return (options_ & kOwnsEnvelope) != 0; }

  // ---- options ----
  [[nodiscard]] uint8_t GetGraphOptions() const noexcept { return options_; }
  // Live: every edit fires the change event; deferred: the pointer's release fires it once.
  [[nodiscard]] bool HasLiveChangeEvents() const noexcept { return (options_ & kLiveChangeEvents) != 0; }
  void SetLiveChangeEvents(bool live) noexcept { SetOption(kLiveChangeEvents, live); }
  [[nodiscard]] bool FillsArea() const noexcept { return (options_ & kFillArea) != 0; }
  void SetFillArea(bool fill) noexcept { SetOption(kFillArea, fill); }

  // Points and handles are shown, the editor's input reaches the graph and help is given only while
  // editable (flag bit 0).
  [[nodiscard]] bool IsEditable() const noexcept { return (GetFlags() & kEditable) != 0; }
  void SetEditable(bool editable) noexcept {
    SetFlags(static_cast<uint8_t>(editable ? GetFlags() | kEditable : GetFlags() & ~kEditable));
  }
  // The readout of a point; null: the editor writes the point's coordinates itself.
  [[nodiscard]] YEnvelopePointText GetPointText() const noexcept { return pointText_; }
  void SetPointText(YEnvelopePointText text) noexcept { pointText_ = text; }
  // The point's text, empty without a formatter.
  [[nodiscard]] YString FormatPoint(const YEnvelopePoint& point) const {
    return pointText_ != nullptr ? pointText_(point) : YString();
  }
  // Points are not removed by the mouse below the minimum nor added at or above the maximum.
  [[nodiscard]] int32_t GetMinimumPointCount() const noexcept { return minimumPoints_; }
  [[nodiscard]] int32_t GetMaximumPointCount() const noexcept { return maximumPoints_; }
  void SetPointCountLimits(int32_t minimum, int32_t maximum) noexcept {
    minimumPoints_ = minimum;
    maximumPoints_ = maximum;
  }
  // The view range the editor binds to; its owner stores it (StoreGraphRange).
  YGraphRange& ViewRange() noexcept { return viewRange_; }
  const YGraphRange& ViewRange() const noexcept { return viewRange_; }
  // The editor's state of the graph (which point is taken, whether an edit is under way).
  [[nodiscard]] uint8_t GetState() const noexcept { return state_; }
  void SetState(uint8_t state) noexcept { state_ = state; }

  // ---- the mapping and the editing state ----
  [[nodiscard]] const YGraphMapping& GetMapping() const noexcept { return mapping_; }
  // False after a ViewChanged that could not map the envelope's range onto the plot.
  [[nodiscard]] bool IsMappingValid() const noexcept { return mappingValid_; }
  YEnvelopeGraphPointer& GetPointer(int32_t index) noexcept { return pointers_[static_cast<size_t>(index)]; }
  // The selection rectangle in envelope values: x1, y1, x2, y2.
  std::array<double, 4>& Selection() noexcept { return selection_; }
  YEnvelopeSegmentTable& Segments() noexcept { return segments_; }
  YPointArray& FillPoints() noexcept { return fillPoints_; }
  // The step sequencer kept for the context menu; -1 until first used.
  [[nodiscard]] int32_t GetStepCount() const noexcept { return stepCount_; }
  void SetStepCount(int32_t count) noexcept { stepCount_ = count; }
  // The count itself, for the step sequence editor that edits it in place.
  int32_t& StepCount() noexcept { return stepCount_; }
  std::array<double, kStepValueCount>& StepValues() noexcept { return stepValues_; }
  // The grid lists the graph offers its editor and the lock that guards them.
  [[nodiscard]] const YValueList& GetGridX() const noexcept { return gridX_; }
  [[nodiscard]] const YValueList& GetGridY() const noexcept { return gridY_; }
  [[nodiscard]] YLock& GetGridLock() noexcept { return gridLock_; }

  // ---- change notifications ----
  // Advances the stamp and fires PointsChanged at once for every point (-1), sender this graph.
  void NotifyAllChanged();
  // The same for the point at index.
  void NotifyPointChanged(int32_t index);
  // After each edit by pointer: deferred events advance the stamp and mark the pointer modified; live
  // ones fire for the pointer's target (DragLine: and target + 1) or, with two or more points
  // selected, once per selected point in point order.
  void NotifyEdit(YEnvelopeGraphPointer& pointer);
  // The selected points, or every point without a selection, in point order.
  void CollectPointSet(std::vector<YEnvelopePoint*>& points) const;
  // Lends the editor the grid lock when it has none, and under it installs the unit-count grids as
  // the editor's X and left-Y scale overrides, or clears the overrides for counts outside 3 to 100.
  void PublishGrids(YGraphSurface& editor);

  // ---- YPresetableObject ----
  // Presets of envelopes may come compressed; the preset manager unpacks them first.
  bool NeedsPresetContent() const override { return true; }
  // A preset's caption is a picture of its envelope, not a name: caption lists ask this first.
  // An s x s bitmap (s = the control's style Scale(48)) owned by the caption. The element's tree is
  // marked as a preset tree (and stays marked) so the envelope reads its range from it.
  using YPresetableObject::GetPresetName;
  bool GetPresetName(YXMLItem& element, YCaptionRef& caption, YControl& control);
  // The envelope's stored form and "minx", "maxx", "miny", "maxy"; no name is asked, no "name" or
  // "info" written.
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // Loads under the envelope's lock held exclusively, then NotifyEnvelopeChanged after letting go.
  bool LoadPreset(YXMLItem& element, void* context) override;

  // ---- YGraphObject ----
  // The envelope's range.
  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  // "Envelope graph" with its introduction and six input paragraphs; nothing unless editable.
  void GetHelp(YXMLItem& item) override;
  void Reset(YGraphSurface& editor) override { (void)editor; }
  // The mapping from the envelope's range, the plot and the zoom (by flags 0x20 and 0x40), then
  // PublishGrids.
  void ViewChanged(YGraphSurface& editor) override;
  // The fill under the curve, the curve and, while editable and not in drawing mode, smoothing
  // bars, points, curvature handles, the rectangle selection and the readout. The envelope is copied
  // into a kept scratch envelope under its lock; a repaint of an unchanged shape allocates nothing.
  void Paint(YGraphSurface& editor, YDrawer& drawer) override;
  // Where the curvature handle of segment i (points i and i + 1 of envelope) lies, in values; the
  // types whose handle sits on the curve read table (and move its cursor).
  static YPointF GetCurvatureHandle(const YEnvelope& envelope, YEnvelopeSegmentTable& table, int32_t i) noexcept;
  // Whether segment type shows a curvature handle (its cx or c is adjustable).
  static bool HasCurvatureHandle(int32_t type) noexcept;
  // The property bits of a segment type: cx adjustable (1), c adjustable (2), the handle on the
  // curve (4); 0 for unknown types.
  static uint8_t GetTypeProperties(int32_t type) noexcept;
  // YEnvelope::Store of the envelope into item.
  bool SaveState(YXMLItem& item) override;
  // YEnvelope::Store from item, then every point announced as changed.
  void LoadState(YXMLItem& item) override;

  // ---- editing by pointer ----
  // Mouse, touch and keys (the event's contact picks the pointer record; one outside 0 to 15 is
  // not handled): selecting, dragging points, curvature, lines and smoothing, adding and removing
  // points, drawing and erasing strokes, the wheel over a smoothing bar, Ctrl+A and Delete. Nothing
  // is handled without an envelope or while the mapping is invalid, except that a lost focus always
  // ends every drag (firing what a deferred drag still owes).
  int32_t HandleEvent(YGraphSurface& editor, YInputEvent& event) override;
  // What the mouse's drag shows, else what lies under point (editor coordinates); -1 outside the
  // editor's hit rectangle, without an envelope and while Alt is held.
  int32_t GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) override;
  // Hit tests in whole pixels (editor coordinates), each under the envelope's lock held shared,
  // the first match in point order; touch doubles the radii. -1: nothing hit.
  int32_t HitPoint(YGraphSurface& editor, bool touch, int32_t px, int32_t py);
  int32_t HitCurvatureHandle(YGraphSurface& editor, bool touch, int32_t px, int32_t py);
  // leftSide: px lies left of the point's column.
  int32_t HitSmoothingBar(YGraphSurface& editor, bool touch, int32_t px, int32_t py, bool& leftSide);
  // The segment whose curve passes within the curve distance above or below (px, py).
  int32_t HitCurve(YGraphSurface& editor, bool touch, int32_t px, int32_t py);
  // GetCurvatureHandle of segment under the lock held shared. Throws YException "Index out of
  // range." for a segment outside 0 to count - 2.
  YPointF GetCurvatureHandleLocked(int32_t segment);
  // A point at pixel (px, py) (snapped as the envelope asks; on the curve when onCurve, the curve
  // is hit and y is not snapped), shaped like its left neighbour, which the pointer then drags.
  // direction < 0 (a stroke to the right) or > 0 (to the left) drops the neighbour behind it when
  // it lies within half a pixel of the straight line. Nothing at the maximum point count.
  // The pointer functions throw YException "Index out of range." for a pointer outside 0 to 15.
  void AddPoint(YGraphSurface& editor, int32_t pointer, int32_t px, int32_t py, int32_t direction, bool onCurve);
  // Removes the unfixed, unlocked point at (px, py) while the count is above the minimum.
  bool RemovePointAt(YGraphSurface& editor, int32_t pointer, int32_t px, int32_t py);
  // One step of a drawing stroke from column previousX to px at height py: the points in the span
  // go (re-levelled instead when they are fixed or locked, or x snaps to the grid); a point is
  // added when none was re-levelled.
  void DrawSpan(YGraphSurface& editor, int32_t pointer, int32_t px, int32_t py, int32_t previousX);
  // One step of an erasing stroke: the unfixed, unlocked points in the span go.
  void EraseSpan(YGraphSurface& editor, int32_t pointer, int32_t px, int32_t previousX);
  // The envelope value under a pixel, snapped to the editor's grid when snap.
  double PixelToValueX(YGraphSurface& editor, double px, bool snap);
  double PixelToValueY(YGraphSurface& editor, double py, bool snap);
  // The value rectangle the editor shows: x0, y0, x1, y1.
  std::array<double, 4> GetVisibleRange(const YGraphSurface& editor) const;
  // The context menu over position for points (insert: it offers to insert points): a
  // YEnvelopeGraphMenu run modally and destroyed. Nothing when the editor is not a control.
  virtual void ShowContextMenu(YGraphSurface& editor, YPoint position, std::vector<YEnvelopePoint*>& points,
                               bool insert);
  // Documents the context menu of the point set (at (0, 0), insertion offered) in the manual, except
  // while the export leaves sub-windows out (mode 2).
  void ExportSubWindows(YGraphSurface& editor, YManualWriter* writer) override;

 private:
  void SetOption(uint8_t bit, bool on) noexcept {
    options_ = static_cast<uint8_t>(on ? options_ | bit : options_ & ~bit);
  }
  void DeleteOwnedEnvelope() noexcept;
  void Fire(int32_t index);
  // Takes back from editor what PublishGrids lent it.
  void WithdrawGrids(YGraphEditor& editor) noexcept;
  // The curve's values at n columns from x0 by step into samples_ (segment runs of the table).
  void SampleCurve(int32_t n, double x0, double step);
  // The readout text pointer 0 asks for; empty for none.
  YString ReadoutText(YGraphEditor& editor, const YEnvelope& copy);
  YString PointReadout(YGraphEditor& editor, const YEnvelopePoint& point) const;
  // Input helpers (YEnvelopeGraphInput.cpp).
  YEnvelopeGraphPointer& CheckedPointer(int32_t index);
  int32_t HandleLeftPress(YGraphSurface& editor, int32_t index, YPoint p, bool touch, uint8_t mods);
  int32_t HandleRightRelease(YGraphSurface& editor, YEnvelopeGraphPointer& r, YPoint p, bool touch, uint8_t mods);
  int32_t HandleDoubleClick(YGraphSurface& editor, int32_t index, YPoint p, bool touch);
  int32_t HandleMove(YGraphSurface& editor, int32_t index, YPoint p, bool touch, uint8_t mods);
  int32_t HandleWheel(YGraphSurface& editor, YPoint p, bool touch, uint8_t mods, int32_t delta);
  int32_t HandleKeyUp(YGraphSurface& editor, int32_t key, uint8_t mods);
  // Fires what a deferred drag of r owes; true when it owed anything.
  bool FirePending(YEnvelopeGraphPointer& r);
  void ApplyDrag(YGraphSurface& editor, YEnvelopeGraphPointer& r, YPoint p, uint8_t mods);
  void DragPoints(YGraphSurface& editor, YEnvelopeGraphPointer& r, YPoint p, uint8_t mods);
  void DragCurvature(YEnvelopeGraphPointer& r, YPoint p, uint8_t mods);
  void DragLine(YGraphSurface& editor, YEnvelopeGraphPointer& r, YPoint p, uint8_t mods);
  void DragSmoothing(YEnvelopeGraphPointer& r, YPoint p);
  int32_t IndexOf(const YEnvelopePoint* point) const noexcept;

  YEnvelope* envelope_ = nullptr;
  YGraphMapping mapping_;
  bool mappingValid_ = false;
  std::array<YEnvelopeGraphPointer, kPointerCount> pointers_{};
  std::array<double, 4> selection_{};
  int32_t minimumPoints_ = 0;
  int32_t maximumPoints_ = 2147483647;
  YEnvelopePointText pointText_ = nullptr;
  YEnvelopeSegmentTable segments_;
  int32_t stepCount_ = -1;
  std::array<double, kStepValueCount> stepValues_{};
  YLock gridLock_;
  YValueList gridX_;
  YValueList gridY_;
  // The unit counts the lists were last built for (0: the construction's 0 to 10).
  int32_t gridUnitsX_ = 0;
  int32_t gridUnitsY_ = 0;
  YPointArray fillPoints_;
  // Paint's scratch: the copied envelope, the sample positions and values (kept between paints).
  YEnvelope paintCopy_;
  YAlignedArray<float> sampleX_;
  YAlignedArray<float> samples_;
  uint8_t options_ = 0x3E;
  YGraphRange viewRange_;
  uint8_t state_ = 0;
};

// Points store at graph under the preset set "yenvelope" that every envelope editor shares, so
// presets and clipboard copies of one editor load into any other; owner is shown again after a
// preset was applied.
void SetEnvelopePresetTarget(YPresetManager& store, YEnvelopeGraph& graph, YPresetControlView* owner);

class YEnvelopeShapeEditorGraph : public YGraphObject {
 public:
  static constexpr int32_t kSubObjectCount = 2;

  // Drawn in colour (0xRRGGBB, made opaque) at the opacity.
  YEnvelopeShapeEditorGraph(uint32_t colour, float opacity) noexcept {
    SetColor(colour | 0xff000000u);
    SetAlphaFactor(opacity);
  }

  // Fired when the edited shape changes.
  YEvent<YEnvelopePointsChangedArgs>& ChangeEvent() noexcept { return changeEvent_; }
  // The owned sub-objects (handles, markers); none until the editor adds them.
  YGraphObject* GetSubObject(int32_t index) const noexcept {
    return index >= 0 && index < kSubObjectCount ? subObjects_[static_cast<size_t>(index)].get() : nullptr;
  }
  void SetSubObject(int32_t index, std::unique_ptr<YGraphObject> object) noexcept {
    if (index >= 0 && index < kSubObjectCount) subObjects_[static_cast<size_t>(index)] = std::move(object);
  }
  // The vector state of the editor's drawing, 1 for a new object.
  int32_t GetVectorState() const noexcept { return vectorState_; }
  void SetVectorState(int32_t state) noexcept { vectorState_ = state; }

 private:
  YEvent<YEnvelopePointsChangedArgs> changeEvent_;
  std::array<std::unique_ptr<YGraphObject>, kSubObjectCount> subObjects_;
  int32_t vectorState_ = 1;
};
