/*
 * Draws an equalizer on a graph editor in two layers: the bands as draggable handles, and the
 * curve as a fill with a line over it. The editor reaches both through the painter tables at the
 * end, whose functions cast the generic object back to its own type. The band painter first
 * updates the graph's mapping and lengths, then holds the graph's lock while it reads the bands,
 * and it changes the graph's radii and ring mask as it goes. The curve painter runs a pending
 * equalizer update, synchronizes the graph with the equalizer and computes the points it draws.
 */
#include "gui/graph/YEqEditorGraphPainter.h"

#include <algorithm>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/graph/YGraphEditor.h"
#include "model/equalizer/YEqShapeGraph.h"
#include "model/equalizer/YEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"

namespace {

constexpr int32_t kGraphColourNumber = 1;
constexpr int32_t kSelectionColourNumber = 3;
constexpr int32_t kBandAlphaMetric = 41;
constexpr int32_t kGuideAlphaMetric = 42;

YColor EqWithAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }

YColor EqStyleColour(YDrawer& drawer, int32_t number) {
  YColor colour = 0;
  // The colour starts at 0, so it is defined whatever GetColor does with the number.
  drawer.GetColor(colour, number);
  return colour;
}

// The size a band's image is drawn at: its pixels scaled by the style, divided by the image's own
// density. An image without pixels (or one that scales to nothing) counts as none, so the size rule
// never divides by it.
bool EqHandleImageSize(const YBitmap* image, const YGraphEditor& editor, int32_t& width, int32_t& height) {
  // On failure the sizes may be unset or zero, so callers use them only after a true result.
  if (image == nullptr || image->Width() <= 0 || image->Height() <= 0) return false;
  const int32_t density = std::max<int32_t>(1, image->GetResolutionFactor());
  // At scale 1, an image 64 pixels wide with a density of 2 is drawn 32 wide. The limit applies
  // before the division.
  width = std::min(editor.ScaleLength(image->Width()), YEqEditorGraph::kLengthLimit) / density;
  height = std::min(editor.ScaleLength(image->Height()), YEqEditorGraph::kLengthLimit) / density;
  return width > 0 && height > 0;
}

void FillEqHandles(YDrawer& drawer, const YEqEditorGraph::Handles& handles, YColor colour) {
  // Only the first count entries of the arrays are read; each handle is a bar and its mark.
  for (int32_t i = 0; i < handles.count; ++i) {
    drawer.FillRectangle(handles.bar[i], colour, kDrawAlphaBlend);
    drawer.FillRectangle(handles.mark[i], colour, kDrawAlphaBlend);
  }
}

// The cast is unchecked, so this function may be paired only with objects that really are
// YEqEditorGraph.
void PaintEditorObject(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  PaintEqEditorGraph(static_cast<YEqEditorGraph&>(object), editor, drawer);
}

int32_t EditorObjectInput(YGraphObject& object, YGraphEditor& editor, YInputEvent& event) {
  return static_cast<YEqEditorGraph&>(object).HandleInput(editor, event);
}

// Only a cursor kind is returned; the style cursor parameter is left as the caller set it.
int32_t EditorObjectCursor(YGraphObject& object, YGraphEditor& editor, YPoint point, YStyleCursor*&) {
  return static_cast<YEqEditorGraph&>(object).GetCursorKind(editor, point);
}

void PaintShapeObject(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  PaintEqShapeGraph(static_cast<YEqShapeGraph&>(object), editor, drawer);
}

}  // namespace

// The mask is kept between paints, with its width as the key: outer = 10 needs 21 pixels, and a
// mask already that wide is left alone. Returns true when it was drawn anew.
bool UpdateRingMask(YAlphaMask& mask, int32_t outer, int32_t inner) {
  const int32_t size = 2 * outer + 1;
  if (mask.Width() == size) return false;
  mask.Create(YSize{size, size});
  mask.Fill(0);
  mask.FillCircle({outer, outer}, outer, 255);
  // Clearing the inner disc has to follow filling the outer one; that is what leaves a ring.
  mask.FillCircle({outer, outer}, inner, 0);
  return true;
}

void PaintEqEditorGuides(const YEqEditorGraph& graph, YDrawer& drawer, const YRect& rect, YPoint point,
                         YColor guideColour, YColor bandColour) {
  const uint8_t flags = graph.DisplayFlags;
  // With the points hidden the guides take the band's colour, so they can still be told apart.
  const YColor colour = (flags & YEqEditorGraph::kShowPoints) != 0 ? guideColour : bandColour;
  const bool left = (flags & YEqEditorGraph::kGuideLeft) != 0;
  const bool right = (flags & YEqEditorGraph::kGuideRight) != 0;
  // Both halves are drawn as one rectangle, so the translucent colour is not blended twice at the
  // point. With one flag set, the other end stops at the point. Equal top and bottom give a line
  // one pixel high.
  if (left || right)
    drawer.FillRectangle({left ? rect.left : point.x, point.y, right ? rect.right : point.x, point.y}, colour,
                         kDrawAlphaBlend);
  const bool up = (flags & YEqEditorGraph::kGuideUp) != 0;
  const bool down = (flags & YEqEditorGraph::kGuideDown) != 0;
  if (up || down)
    drawer.FillRectangle({point.x, up ? rect.top : point.y, point.x, down ? rect.bottom : point.y}, colour,
                         kDrawAlphaBlend);
}

void PaintEqEditorGraph(YEqEditorGraph& graph, YGraphEditor& editor, YDrawer& drawer) {
  YEqualizerBandList& bands = graph.Bands();
  if (bands.Count() == 0) return;
  YDrawerClipGuard graphClip(drawer, editor.GetGraphRect());
  if (graphClip.IsEmpty()) return;

  // The mapping must be current before any band position is computed below.
  graph.UpdateMapping(editor);
  const YEqEditorGraph::Colors colours = graph.GetColors(EqStyleColour(drawer, graph.GetColorIndex()),
                                                         drawer.GetMetric(kBandAlphaMetric),
                                                         drawer.GetMetric(kGuideAlphaMetric));
  const YEqEditorGraph::Lengths lengths = graph.PreparePaint(editor);

  // Held to the end of the function, because the loop reads the bands themselves and not a copy.
  YScopedLock hold = YScopedLock::AcquireOptional(graph.Lock, true, 0);
  YDrawerClipGuard plotClip(drawer, editor.GetView().plot);
  if (plotClip.IsEmpty()) return;

  const YRect graphRect = editor.GetGraphRect();
  bool anchored = false;
  YPoint anchor;
  // Runs backwards so that band 0 is drawn last and lies on top.
  for (int32_t i = bands.Count() - 1; i >= 0; --i) {
    const YEqualizerBand& band = bands[i];
    int32_t width = 0, height = 0;
    const YBitmap* image = EqHandleImageSize(band.HandleImage, editor, width, height) ? band.HandleImage : nullptr;
    if (image != nullptr) {
      // With an image the radii follow half its width, 16 for a width of 32, and the selection
      // ring below takes its hole from PointRadius.
      graph.BaseRadius = width / 2;
      graph.PointRadius = width / 2;
    }
    const YPoint at = graph.PaintPosition(band);
    // Remembers where the dragged band is painted, for the readout anchor at the end.
    if (graph.Pointers[0].pointBand == i) {
      anchored = true;
      anchor = at;
    }
    // Loaded once, so the handles and the image of this band agree within one paint.
    const bool enabled = LoadBandField(band.Enabled);
    const YColor bandColour = graph.GetBandColor(colours, i);
    const uint32_t pointAlpha = graph.GetPointAlpha(colours, band, bandColour);
    const YColor handleColour = EqWithAlpha(bandColour, pointAlpha);
    // A disabled band loses its guides and handles but still shows its point.
    if (enabled) {
      PaintEqEditorGuides(graph, drawer, graphRect, at, colours.guide, handleColour);
      if ((graph.HandleFlags & YEqEditorGraph::kWidthHandles) != 0 && graph.HasWidth(band))
        FillEqHandles(drawer, graph.GetWidthHandles(band, at, lengths), handleColour);
      if (graph.ShowsDynamicGain(band))
        FillEqHandles(drawer, graph.GetDynamicGainHandles(band, at, lengths), handleColour);
    }
    // Comes after the guides and handles, which are shown even when the points are not.
    if ((graph.DisplayFlags & YEqEditorGraph::kShowPoints) == 0) continue;
    if (band.Selected) {
      const int32_t ring = graph.GetRingRadius(editor);
      UpdateRingMask(graph.RingMask, ring, graph.PointRadius);
      // The target spans 2 * ring + 1 pixels with inclusive edges, exactly the mask's size, and is
      // painted before the point so that the point stays on top.
      drawer.AlphaMask({at.x - ring, at.y - ring, at.x + ring, at.y + ring}, &graph.RingMask, {0, 0},
                       EqWithAlpha(bandColour, YEqEditorGraph::GetRingAlpha(pointAlpha)), kDrawAlphaBlend);
    }
    if (image == nullptr) {
      drawer.FillCircle(at, graph.PointRadius, handleColour, kDrawAlphaBlend);
      continue;
    }
    // Centres the image with inclusive edges: a width of 32 at x = 100 covers columns 84 to 115.
    const YRect target{at.x - width / 2, at.y - height / 2, at.x - width / 2 + width - 1,
                       at.y - height / 2 + height - 1};
    const auto alpha = static_cast<uint8_t>(enabled ? colours.graphAlpha : colours.disabledAlpha);
    // An image already at its drawn size is copied pixel for pixel; others are stretched from
    // their full area.
    if (image->Width() == width && image->Height() == height)
      drawer.BitBlt(target, image, {0, 0}, alpha, kDrawAlphaBlend);
    else
      drawer.StretchBlt(target, image, {0, 0, image->Width() - 1, image->Height() - 1}, alpha, kDrawAlphaBlend);
  }

  // Drawn after the loop, so the selection lies over all bands.
  if (graph.Pointers[0].selecting) {
    const YRect selection = graph.GetSelectionPixels();
    drawer.FillRectangle(selection, YEqEditorGraph::GetSelectionFill(EqStyleColour(drawer, kSelectionColourNumber)),
                         kDrawAlphaBlend);
    drawer.Rectangle(selection, YEqEditorGraph::kSelectionOutline, kDrawAlphaBlend);
  }
  graph.UpdateReadout(editor);
  // Setting the readout puts its anchor back beside the mouse: a dragged point's readout stays by
  // the point.
  if (anchored) editor.SetReadoutAnchor(anchor);
}

void PaintEqShapeGraph(YEqShapeGraph& graph, YGraphEditor& editor, YDrawer& drawer) {
  const YRect plot = editor.GetView().plot;
  // Leaves before any work on the equalizer when the plot lies outside the area being repainted.
  if (Intersect(plot, drawer.GetClipRect()).IsEmpty()) return;
  YDrawerClipGuard clip(drawer, plot);
  if (clip.IsEmpty()) return;
  if (graph.equalizer != nullptr) {
    // A change nobody has designed yet (no audio running, or the editor first): the editor runs the
    // update itself, under the lock and with the same exchange as the audio thread, so the two never
    // both run it. Only the equalizer's lock is taken here, never the plug-in's.
    YEqualizer& eq = *graph.equalizer;
    // The relaxed read only avoids taking the lock on every paint; the exchange under the lock
    // decides who runs the update.
    if (eq.updatePending.load(std::memory_order_relaxed)) {
      YScopedLock hold = YScopedLock::AcquireOptional(eq.lock);
      if (eq.updatePending.exchange(false)) YGuarded("YEqShapeGraph::Paint", [&] { eq.Update(); });
    }
    graph.UpdateTransform(editor, *graph.equalizer);
    // A failed copy (an allocation) leaves the last snapshot, which is drawn all the same.
    YGuarded("YEqShapeGraph::Paint", [&] { graph.Synchronize(*graph.equalizer); });
  } else {
    // Without an equalizer there is nothing to synchronize, but the plot rectangle is still
    // brought up to date before the points are computed.
    graph.plotRect = plot;
  }
  graph.ComputePoints();
  if (graph.points.Count() == 0) return;

  const YEqShapeGraph::CurvePaint paint = graph.GetCurvePaint(EqStyleColour(drawer, graph.GetColorIndex()), editor);
  // The fill goes first so that the line stays crisp above it.
  if (paint.fill) {
    YGraphColors source(paint.fillColor, paint.fillColor);
    drawer.PaintHorizontalGraph(graph.points, paint.baselineY, source, kDrawAlphaBlend, YPoint{0, 0});
  }
  if (paint.line) {
    const YLineStyle pen{paint.lineColor, paint.lineWidth, kDrawAlphaBlend};
    drawer.PaintHorizontalPolyLine(graph.points, pen, YPoint{0, 0});
  }
}

// The table is built on first use and lives until the program ends, so the reference may be kept.
const YGraphObjectPainter& EqEditorGraphPainter() {
  static const YGraphObjectPainter painter{&PaintEditorObject, &EditorObjectInput, &EditorObjectCursor};
  return painter;
}

const YGraphObjectPainter& EqShapeGraphPainter() {
  // The curve only paints: its input and cursor entries are null.
  static const YGraphObjectPainter painter{&PaintShapeObject, nullptr, nullptr};
  return painter;
}
