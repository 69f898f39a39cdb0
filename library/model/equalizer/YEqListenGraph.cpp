/*
 * Turns left-button events in the graph into the equalizer's listen state. HandleInput converts an
 * event to editor coordinates and hands it to Mouse, which ignores it, passes the pointer on to
 * Follow or ends listening. Press and move store the listen fields and request an update, while
 * release runs Update itself.
 */
#include "model/equalizer/YEqListenGraph.h"

#include <algorithm>
#include <cmath>

#include "core/system/YPrompts.h"
#include "core/text/YValueText.h"
#include "model/equalizer/YEqualizer.h"

namespace {

// A fraction of the visible part of an axis, clamped to 0..1; 0 for an empty span.
double VisibleFraction(double zoomMin, double zoomMax, double distance, double span) noexcept {
  // The finite test must precede the clamp: std::clamp passes a NaN (0/0) through and would turn
  // an infinite quotient into 0 or 1. Zoom 0.25 to 0.75 with distance 100 of 400 gives 0.375.
  const double f = zoomMin + (zoomMax - zoomMin) * distance / span;
  if (!std::isfinite(f)) return 0.0;
  return std::clamp(f, 0.0, 1.0);
}

}  // namespace

bool YEqListenGraph::Mouse(const YGraphView& view, const Event& event) {
  YEqualizer& eq = equalizer_;
  switch (event.kind) {
    case kPress:
      if (!view.plot.Contains({event.x, event.y})) return false;
      // Auto-listen, the modifier and the plot bounds count only at the press; later moves are
      // followed outside the plot too, clamped to the visible range.
      if (!LoadBandField(eq.autoListenEnabled) && !event.modifier) return false;
      break;
    case kMove:
      if (!LoadBandField(eq.listening)) return false;
      break;
    case kRelease:
      if (!LoadBandField(eq.listening)) return false;
      // Cleared before Update, which leaves the pass cascades inactive while listening is set.
      StoreBandField(eq.listening, false);
      eq.Update();
      return true;
  }
  Follow(view, event.x, event.y);
  return true;
}

void YEqListenGraph::ApplyListenOption() noexcept {
  uint8_t& flags = equalizer_.editorGraph.DisplayFlags;
  flags = ListenOption() ? static_cast<uint8_t>(flags | YEqEditorGraph::kRectangleSelection)
                         : static_cast<uint8_t>(flags & ~YEqEditorGraph::kRectangleSelection);
}

bool YEqListenGraph::HandleInput(YGraphSurface& surface, const YInputEvent& event) {
  ApplyListenOption();
  Kind kind = kMove;
  switch (event.kind) {
    case YInputEvent::kLeftPress: kind = kPress; break;
    case YInputEvent::kMove: kind = kMove; break;
    case YInputEvent::kLeftRelease: kind = kRelease; break;
    default: return false;
  }
  const YPoint p = surface.ToEditor({event.x, event.y});
  if (!Mouse(surface.GetView(), {kind, p.x, p.y, (event.modifiers & kKeyModifierShift) != 0})) return false;
  // A release has already cleared the flag here, so it repaints without setting a readout.
  if (LoadBandField(equalizer_.listening)) surface.SetReadout(Readout(), 0.0);
  surface.Invalidate();
  return true;
}

void YEqListenGraph::Follow(const YGraphView& view, int32_t px, int32_t py) noexcept {
  YEqualizer& eq = equalizer_;
  StoreBandField(eq.listening, true);
  const double x = VisibleFraction(view.zoomXMin, view.zoomXMax, static_cast<double>(px) - view.plot.left,
                                   static_cast<double>(view.plot.right) - view.plot.left);
  // Fraction 0 gives 20 Hz, 0.5 about 632 Hz and 1 gives 20 kHz.
  StoreBandField(eq.listenFrequency, 20.0 * std::pow(1000.0, x));
  const double y = VisibleFraction(view.zoomYMin, view.zoomYMax, static_cast<double>(view.plot.bottom) - py,
                                   static_cast<double>(view.plot.bottom) - view.plot.top);
  StoreBandField(eq.listenQ, y);
  // Raised last, so that whoever takes the flag finds both values stored.
  eq.updatePending = true;
}

bool YEqListenGraph::ListenOption() const noexcept { return !LoadBandField(equalizer_.autoListenEnabled); }

YString YEqListenGraph::Readout() const {
  if (!LoadBandField(equalizer_.listening)) return YString();
  const double f = LoadBandField(equalizer_.listenFrequency);
  return FormatFrequency(f) + YString("\n") + FormatFrequencyAsNoteCents(f);
}
