// YGraphEditor: the control that shows graph objects (model/graph/YGraphObject.h) over a zoomable,
// normalized view with axes, grid, labels, a readout and two zoom bars ("ZoomerX" under the graph,
// "ZoomerY" right of it). It is the editing surface of the envelope editors, the sequencers, the
// analyzer views, the equalizer editor and the meters' time graphs: everything inside the graph area
// comes from the objects, which it asks in list order and which see it as their YGraphSurface.
//
//   auto* editor = new YGraphEditor(window, YString("Graph"));
//   editor->AddGraphObject(envelopeGraph, YGraphRangeSource::Object);        // takes its data ranges, ViewChanged
//   editor->BindRange(settings.zoom);                   // the view range lives in the settings now
//   editor->SetXFormatter({&YGraphEditor::FormatMillisecondsText, nullptr});
//
// The view range (MinX, MaxX, MinY, MaxY) is a set of fractions 0..1 of the data ranges, read and
// written through four pointers: the editor's own values until BindRange points them at a
// YGraphRange. Every rectangle is in the editor's own coordinates. Objects of other subsystems that
// cannot derive the painting half (an equalizer curve, an analyzer view) are painted, hit-tested
// and given cursors through the painter table, by their dynamic type, before their own slots.
//
// Lifetimes: the editor owns no object. An object destroyed first detaches itself (its entry and
// panel go, and what it installed: the grid lock, scale overrides); an editor destroyed first
// clears owner and panel of every object naming it and leaves the objects alive.
// GUI thread only.
#pragma once

#include <cstdint>
#include <typeindex>
#include <vector>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/threads/YEvent.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YEventControl.h"
#include "model/graph/YGraphObject.h"
#include "model/graph/YGraphRange.h"
#include "model/graph/YGraphSurface.h"

class YCornerLayout;
class YDrawer;
class YLock;
class YFont;
class YZoomer;

// The style colour of object's colour number through drawer, then ResolveGraphObjectColor.
[[nodiscard]] YColor GetGraphObjectColor(const YGraphObject& object, YDrawer& drawer);
// A value formatter (YGraphValueFormatter) writing the value with two decimals, "." as the decimal
// point and a magnitude below 0.000001 as 0: 2.5 gives "2.50", -0.0000004 "0.00". The context is
// not used.
[[nodiscard]] YString FormatTwoDecimals(double value, const void* context);

class YGraphEditor;

// The readout text of a point (x, y) of the view.
using YGraphPointFormatter = YString (*)(const YGraphEditor& editor, double x, double y);

// How the editor paints, asks and queries the objects of one dynamic type instead of (paint) or
// before (input, cursor) their own slots. Any entry may be null: the object's slot then answers.
struct YGraphObjectPainter {
  void (*paint)(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) = nullptr;
  // Non-zero: handled; 0 lets the object's own HandleEvent answer.
  int32_t (*handleEvent)(YGraphObject& object, YGraphEditor& editor, YInputEvent& event) = nullptr;
  // -1 lets the object's own GetCursorKind answer.
  int32_t (*getCursorKind)(YGraphObject& object, YGraphEditor& editor, YPoint point, YStyleCursor*& cursor) = nullptr;
};

// The editor's option bits (Options), read and written directly by its users.
enum YGraphEditorOptions : uint32_t {
  SelectingRectangle = 1u << 0,
  ScrollingView = 1u << 1,
  ShowZoomerX = 1u << 2,
  ShowZoomerY = 1u << 3,
  LabelsBottom = 1u << 4,
  LabelsLeft = 1u << 5,
  LabelsRight = 1u << 6,
  LeftLabelsFollowZoom = 1u << 7,
  RightLabelsFollowZoom = 1u << 8,
  GridX = 1u << 9,
  GridY = 1u << 10,
  AxisLines = 1u << 11,
  DiagonalRising = 1u << 12,
  DiagonalFalling = 1u << 13,
  AutoReadout = 1u << 14,
  CrosshairVertical = 1u << 15,
  CrosshairHorizontal = 1u << 16,
};

// Where an added object's data ranges come from: the editor's own, or (for the only object) the
// object's GetRange.
enum class YGraphRangeSource : uint8_t { Editor, Object };

class YGraphEditor : public YEventControl, public YGraphSurface {
 public:
  static constexpr int32_t kControlType = 5;
  static constexpr uint32_t kDefaultOptions = 0xFBC;
  // The readout anchor that puts the readout next to the mouse.
  static constexpr int32_t kAnchorAtMouse = 0x7FFFFFFF;
  // The axis scales and their overrides.
  using YAxis = YGraphSurface::YAxis;

  // The defaults, a corner layout with "ZoomerX" (horizontal, 0..1, all buttons, least page 1e-8)
  // along its bottom and "ZoomerY" (vertical) along its right; both bars' changes reach
  // OnZoomerChanged.
  YGraphEditor(YControl* parent, const YString& name);
  ~YGraphEditor() override;

  // ---- objects ----
  // Appends object (which must not be attached to an editor yet) and becomes its owner. With
  // YGraphRangeSource::Object and object the only one: its GetRange becomes the X and left-Y data
  // ranges. A panel of its
  // own while GPU drawing is off and the object asks for one. Then its ViewChanged and a repaint.
  // Throws YException when object is attached already.
  void AddGraphObject(YGraphObject& object, YGraphRangeSource ranges);
  // For templates of the layers below that add objects to an editor they know only by type.
  using RangeSource = YGraphRangeSource;
  [[nodiscard]] const std::vector<YGraphObject*>& GetObjects() const noexcept { return objects_; }

  // ---- painter table ----
  // Installs painter (not owned; null removes the entry) for objects whose dynamic type is kind.
  static void RegisterPainter(std::type_index kind, const YGraphObjectPainter* painter);
  [[nodiscard]] static const YGraphObjectPainter* FindPainter(const YGraphObject& object);
  // Paints object through its painter, else its own Paint.
  void PaintObject(YGraphObject& object, YDrawer& drawer);

  // ---- view range ----
  [[nodiscard]] double GetMinX() const noexcept { return *minX_; }
  [[nodiscard]] double GetMaxX() const noexcept { return *maxX_; }
  [[nodiscard]] double GetMinY() const noexcept { return *minY_; }
  [[nodiscard]] double GetMaxY() const noexcept { return *maxY_; }
  // Points the view range at range's values and the bars' locks at its LX and LY, then
  // UpdateAppearance; range must outlive the editor or the next BindRange.
  void BindRange(YGraphRange& range);
  // The view range from the zoom bars' positions and pages (the Y bar runs top-down), then Refresh
  // and every object's ViewChanged.
  void OnZoomerChanged();
  [[nodiscard]] YZoomer* GetZoomerX() const noexcept { return zoomerX_; }
  [[nodiscard]] YZoomer* GetZoomerY() const noexcept { return zoomerY_; }

  // ---- layout ----
  // Insets, graph area, frame and panel rectangles; the zoom bars shown and set from the view
  // range; every object's ViewChanged and its panel placed over the panel rectangle.
  void UpdateLayout();
  // InvalidateSelf, then UpdateLayout.
  void Refresh();
  // No zoom bars, no axis lines, no labels: the graph area becomes the whole control.
  void HideAxes();
  [[nodiscard]] const YRect& GetGraphArea() const noexcept { return graphArea_; }
  // The insets of the last layout (left, top, right, bottom).
  [[nodiscard]] const YRect& GetInsets() const noexcept { return insets_; }

  // ---- formatters ----
  // A formatter without a function restores FormatPercentText; a null point formatter
  // FormatPointDefault.
  void SetXFormatter(const YGraphValueFormatter& formatter) noexcept;
  void SetYFormatter(const YGraphValueFormatter& formatter) noexcept;
  void SetRightYFormatter(const YGraphValueFormatter& formatter) noexcept;
  void SetPointFormatter(YGraphPointFormatter formatter) noexcept;
  // The X text, a line feed, the left-Y text.
  static YString FormatPointDefault(const YGraphEditor& editor, double x, double y);
  // The point formatter's text for the values under pixel (px, py) of the graph area, through the
  // view range and the X and left-Y data ranges.
  void FormatPixelPosition(YString& text, double px, double py) const;
  // FormatMilliseconds of the value: the X formatter of time axes.
  static YString FormatMillisecondsText(double value, const void* context);

  // ---- readout ----
  // Copies text and colour; the anchor goes back next to the mouse.
  void SetReadout(const YString& text, YColor colour);
  [[nodiscard]] const YString& GetReadoutText() const noexcept { return readout_; }
  [[nodiscard]] YColor GetReadoutColor() const noexcept { return readoutColor_; }
  [[nodiscard]] YPoint GetReadoutAnchor() const noexcept { return readoutAnchor_; }
  void SetReadoutAnchor(YPoint anchor) noexcept { readoutAnchor_ = anchor; }

  // ---- axis scales, grid lock, grid positions ----
  void SetScale(YAxis axis, const YValueList* scale) noexcept { scales_[Index(axis)] = scale; }
  // An override takes precedence over the scale; installer (may be null) loses it when it detaches.
  void SetScaleOverride(YAxis axis, const YValueList* scale, const YGraphObject* installer) noexcept;
  [[nodiscard]] const YValueList* GetEffectiveScale(YAxis axis) const noexcept;
  // Held while the axes and grid are painted; installer (may be null) loses it when it detaches.
  void SetGridLock(YLock* lock, const YGraphObject* installer) noexcept;
  [[nodiscard]] YLock* GetGridLock() const noexcept { return gridLock_; }
  // The painting half records the normalized grid positions of each paint here.
  void SetGridPositions(std::vector<double> x, std::vector<double> y);

  // ---- state ----
  // The base's, then object i's SaveState into child "graph<i>" (made when missing); the answers ORed.
  bool SaveState(YXMLItem& item) override;
  // The base's, then each object's LoadState from "graph<i>" when present; the view range from the
  // zoom bars.
  void LoadState(YXMLItem& item) override;
  // The base's and the reset event, then every object's Reset in list order.
  void ResetState() override;
  // Unless the export mode is 2: the writer's nesting level raised while every object documents
  // its sub-windows; then the manual-export event.
  void ExportSubWindows(YManualWriter* writer) override;

  // ---- YControl ----
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  uint8_t GetResizableAxes() override { return 3; }
  void UpdateAppearance() override;
  // Nothing for an empty graph area. Else the paint event; axis lines, the labels and grid of the
  // three axes (a scale, or the linear ones) under the grid lock, the diagonals; every visible
  // object without a panel of its own from the last to the first, the on-top ones in a second such
  // pass; the crosshair, the readout (an object's, else the automatic one) and the Alt selection.
  void PaintContent(YDrawer& drawer) override;
  // The base's help, "controlname" "Graph editor", its text and the zoom-bar paragraphs of the bars
  // shown; every visible object's section (title, text, items) appended to "info" in list order.
  void GetHelp(YXMLItem& item) override;
  bool IsInteractive() const override { return true; }
  // While a zoom bar is shown the Alt gestures come first (Alt drag: zoom into a rectangle; Alt+Ctrl
  // drag: scroll; Alt double clicks: zoom out (left) and in (right)); then the visible and editable
  // objects in list order, the first non-zero answer winning; then the wheel (Shift scrolls X, Ctrl
  // Y, else one zoom step) and the arrow keys (a sixteenth of the page); else the base.
  int32_t HandleEvent(YInputEvent& event) override;
  // 9 while scrolling, 2 while selecting; the first object's answer other than -1; the Alt rules;
  // 11 left of the graph area, 12 below it; else the base.
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;

  // ---- painting helpers, also for views that draw markers of their own ----
  // A readout box with text at anchor (kAnchorAtMouse: next to the mouse, offset by 20 scaled
  // pixels); a colour of alpha 0 becomes the automatic one and is written back.
  void DrawReadout(YDrawer& drawer, const YString& text, YColor& colour, YPoint anchor);
  // A box of size next to point, inside the graph area: below and right of it (by 20 scaled pixels
  // where offsetX / offsetY ask), flipped to the other side at the bottom and right edges, then held
  // inside the top-left corner.
  void PlaceLabelRect(YRect& out, YPoint point, YSize size, bool offsetX, bool offsetY) const;
  // A framed box with text; a text colour of alpha 0 becomes the automatic one and is written back.
  static void PaintLabelBox(YDrawer& drawer, const YString& text, YColor& textColour, YColor background,
                            const YFont* font, YRect rect);
  // Dark colours turned to their own hue at full brightness (black to white), bright ones to black;
  // the alpha stays.
  [[nodiscard]] static YColor ContrastColor(YColor colour) noexcept;

  // ---- zooming ----
  // One zoom step about point (editor coordinates); axes bit 1 X, bit 2 Y. Left of the graph area
  // only Y zooms and below it only X, even locked; inside, the bars shown and not locked.
  void ZoomInAt(YPoint point, int32_t axes) { ZoomAt(point, axes, true); }
  void ZoomOutAt(YPoint point, int32_t axes) { ZoomAt(point, axes, false); }
  // The view fractions under a pixel; the view's minimum on an axis of no extent.
  [[nodiscard]] double FractionX(int32_t px) const noexcept;
  [[nodiscard]] double FractionY(int32_t py) const noexcept;
  // The drag start and end fractions (x, y) of the last Alt gesture.
  [[nodiscard]] YPointF GetDragStart() const noexcept { return {dragStart_[0], dragStart_[1]}; }
  [[nodiscard]] YPointF GetDragEnd() const noexcept { return {dragEnd_[0], dragEnd_[1]}; }
  void SetDrag(YPointF start, YPointF end) noexcept {
    dragStart_[0] = start.x;
    dragStart_[1] = start.y;
    dragEnd_[0] = end.x;
    dragEnd_[1] = end.y;
  }

  // ---- YGraphSurface ----
  // Two names are shared with YControl: GetPosition here is the surface's (the window origin;
  // YControl::GetPosition, the place in the parent, stays reachable through a YControl), and
  // Invalidate serves both as the control's whole repaint, panels included.
  YGraphView GetView() const override;
  YRect GetGraphRect() const override { return graphArea_; }
  YRect GetHitRect() const override { return graphArea_; }
  YPoint GetPosition() const override { return GetWindowOrigin(); }
  void SetReadout(const YString& text, double value) override;
  YString FormatReadout(double x, double y) const override { return pointFormatter_(*this, x, y); }
  void Invalidate() override { YControl::Invalidate(); }
  int32_t ScaleLength(int32_t length) const override;
  int32_t ScaleLengthY(int32_t length) const override;
  int32_t GetGrabDistance() const override;
  YPoint SetCursorPos(YPoint target, YPoint current, bool touch) override;
  YRect GetFrameRect() const override { return frameRect_; }
  YRect GetPanelRect() const override { return panelRect_; }
  void SetViewRange(double minX, double maxX, double minY, double maxY) override;
  YGraphObject::YRange GetDataRange(YAxis axis) const override { return dataRanges_[Index(axis)]; }
  void SetDataRange(YAxis axis, YGraphObject::YRange range) override { dataRanges_[Index(axis)] = range; }
  YString FormatX(double value) const override { return Format(xFormatter_, value); }
  YString FormatY(double value) const override { return Format(yFormatter_, value); }
  YString FormatRightY(double value) const override { return Format(rightYFormatter_, value); }
  void RedrawObject(YGraphObject& object) override;
  const std::vector<double>& GetGridPositionsX() const override { return gridX_; }
  const std::vector<double>& GetGridPositionsY() const override { return gridY_; }
  double SnapX(double n) override { return SnapToGrid(gridX_, gridXSorted_, n); }
  double SnapY(double n) override { return SnapToGrid(gridY_, gridYSorted_, n); }
  uint8_t GetKeyModifiers() const override;
  void DetachObject(YGraphObject& object) noexcept override;

  // Fired at the start of every paint ({null, this, 0}).
  YEvent<YControlArgs> PaintEvent;
  uint32_t Options = kDefaultOptions;
  // Minimum pixel distance of labels before style scaling, grid lines per label interval.
  int32_t XLabelSpacing = 60;
  int32_t YLabelSpacing = 30;
  int32_t XGridSubdivisions = 4;
  int32_t YGridSubdivisions = 4;
  // Own colours, used only while their alpha is not 0.
  YColor LabelColor = 0;
  YColor GridColor = 0;

 private:
  static constexpr size_t Index(YAxis axis) noexcept { return static_cast<size_t>(axis); }
  static YString Format(const YGraphValueFormatter& formatter, double value) {
    return formatter.format(value, formatter.context);
  }
  // Top, left, right, bottom insets by the options and the style's scale.
  YRect ComputeInsets() const;
  void MakePanel(YGraphObject& object);
  void OnZoomerChangedEvent(const YControlArgs& args);
  void NotifyViewChanged();
  void ZoomAt(YPoint point, int32_t axes, bool in);
  int32_t ScaleSpacing(int32_t length) const;
  // Steps 3 to 11 of a paint: colours, axis lines, labels and grid, diagonals.
  void PaintAxes(YDrawer& drawer);
  // The axis through its scale; false without one or when it produced no labels.
  bool PaintScaleAxis(YDrawer& drawer, YAxis axis, const YRect& labelRect, YScaleAxis orientation, bool showLabels,
                      double viewMin, double viewMax, int32_t level, const YRect& clip, bool grid);
  void PaintScaleGrid(YDrawer& drawer, const YScaleLabels& placed, bool vertical);
  void PaintLinearBottomLabels(YDrawer& drawer);
  void PaintLinearSideLabels(YDrawer& drawer, bool right);
  void PaintLinearGrid(YDrawer& drawer, bool vertical);

  // What one paint computed before the axes.
  struct YPaintValues {
    YColor label = 0;
    YColor major = 0;
    YColor minor = 0;
    int32_t sx = 60;
    int32_t sy = 30;
    YFont* font = nullptr;
  };

  std::vector<YGraphObject*> objects_;
  YRect graphArea_{0, 0, -1, -1};
  YRect frameRect_{0, 0, -1, -1};
  YRect panelRect_{0, 0, -1, -1};
  YRect insets_{};
  double ownRange_[4] = {0.0, 1.0, 0.0, 1.0};
  double* minX_ = &ownRange_[0];
  double* maxX_ = &ownRange_[1];
  double* minY_ = &ownRange_[2];
  double* maxY_ = &ownRange_[3];
  YGraphValueFormatter xFormatter_{&FormatPercentText, nullptr};
  YGraphValueFormatter yFormatter_{&FormatPercentText, nullptr};
  YGraphValueFormatter rightYFormatter_{&FormatPercentText, nullptr};
  YGraphPointFormatter pointFormatter_ = &FormatPointDefault;
  YCornerLayout* corners_ = nullptr;
  YZoomer* zoomerX_ = nullptr;
  YZoomer* zoomerY_ = nullptr;
  std::vector<double> gridX_;
  std::vector<double> gridY_;
  bool gridXSorted_ = false;
  bool gridYSorted_ = false;
  YGraphObject::YRange dataRanges_[3] = {{0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}};
  YPoint mousePosition_{};
  const YValueList* scales_[3] = {};
  const YValueList* overrides_[3] = {};
  const YGraphObject* overrideInstallers_[3] = {};
  YLock* gridLock_ = nullptr;
  const YGraphObject* gridLockInstaller_ = nullptr;
  YString readout_;
  YColor readoutColor_ = 0xFFFFFFFF;
  YPoint readoutAnchor_{kAnchorAtMouse, kAnchorAtMouse};
  double dragStart_[2] = {0.0, 0.0};
  double dragEnd_[2] = {0.0, 0.0};
  YPaintValues paint_;
  // Kept per axis so that a paint reuses their storage.
  YScaleLabels scaleLabels_[3];
  // A scale label's caption as this editor paints it (its alignment and colour): made once per
  // caption of the scale, which source keeps from being replaced unseen, and painted again while the
  // label shows the same caption.
  struct YPaintedCaption {
    YCaptionRef source;
    YCaptionRef painted;
  };
  std::vector<YPaintedCaption> paintedCaptions_[3];
  // The objects as the paint found them (a painter may detach one), kept for the next paint.
  std::vector<YGraphObject*> paintObjects_;
};
