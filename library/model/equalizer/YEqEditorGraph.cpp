#include "model/equalizer/YEqEditorGraph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "core/system/YStartupValues.h"
#include "core/text/YFormat.h"
#include "core/text/YValueText.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"

namespace {

constexpr double kResetQ = YEqualizerBand::kDefaultQ;
constexpr double kPrecisionFactor = 0.0005;
constexpr double kDragFactor = 0.005;
constexpr double kSelectionTolerance = 1e-10;

// A mapped coordinate as a pixel; NaN and far-off values land far outside every rectangle.
int32_t ToPixel(double v, bool round) noexcept {
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int32_t>(round ? std::lround(v) : std::trunc(v));
}

int32_t RoundLength(double v) noexcept { return static_cast<int32_t>(std::lround(v)); }

double Clamp01(double v) noexcept { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

uint32_t Channel(YColor c, int shift) noexcept { return (c >> shift) & 0xFFu; }

bool IsDynamicGainCode(int32_t code) noexcept {
  return !((code >= 8 && code <= 10) || (code >= 13 && code <= 17));
}

constexpr const char* kHelpLines[] = {
    "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
    "<control>Ctrl</control> for more precision. Hold <control>Shift</control> to keep the X coordinate fixed and "
    "move just with Y. Hold <control>Alt</control> to keep the Y coordinate fixed and move just with X. Hold "
    "<control>Alt + Shift</control> to control the X coordinate and point width.",
    "<control>Left mouse button double-click</control> enables or disables the point.",
    "<control>Shift and left mouse button click</control> on a point adds the point to the selection, which is "
    "highlighted by a circle around the point. It then lets you drag and change the parameters of all points in "
    "the selection at once.",
    "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more accuracy.",
    "<control>Right mouse button</control> can be used to change filter type of a band.",
};

}  // namespace

void YEqPointerState::Reset() noexcept {
  pointBand = -1;
  widthBand = -1;
  dynamicBand = -1;
  selecting = false;
  lastPosition = {};
  changedBands.reset();
}

// What every event handler works with.
struct YEqEditorGraph::Context {
  YGraphSurface& surface;
  const YInputEvent& event;
  YEqPointerState& state;
  bool touch;
  YPoint p;
  bool inside;
  bool ctrl;
  bool alt;
  bool shift;
  Lengths lengths;
  double factor;
  bool group;
};

YEqEditorGraph::YEqEditorGraph(YEqualizerBandList& bands) noexcept : bands_(bands) {
  SetFlags(static_cast<uint8_t>((GetFlags() & 0x80) | kObjectFlags));
  SetColorIndex(1);
  SetColor(0x00FFFFFFu);
  SetAlphaFactor(1.0f);
  std::copy(kBandColors.begin(), kBandColors.end(), Palette.begin());
}

void YEqEditorGraph::SetUp(int32_t* currentBand, bool* widthDragging) noexcept {
  const uint8_t signedDynamic = bands_.Kind() == YBandKind::DynamicBand ? 0x41 : 0x40;
  HandleFlags = static_cast<uint8_t>((HandleFlags & 0x3E) | signedDynamic);
  CurrentBandOut = currentBand;
  WidthDragOut = widthDragging;
}

// ---- data ----

void YEqEditorGraph::GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const noexcept {
  xMin = bands_.MinimumX;
  xMax = bands_.MaximumX;
  yMin = bands_.MinimumY;
  yMax = bands_.MaximumY;
}

bool YEqEditorGraph::UpdateMapping(const YGraphSurface& surface) noexcept {
  return bands_.UpdateMapping(surface, GetFlags());
}

bool YEqEditorGraph::SaveState(YXMLItem& item) {
  bands_.Store(YStoreContext{YStoreContext::kSaving, &item});
  return true;
}

void YEqEditorGraph::LoadState(YXMLItem& item) { bands_.Store(YStoreContext{0, &item}); }

// ---- what the painting uses ----

namespace {

int32_t LimitLength(int32_t length) noexcept { return std::clamp(length, 0, YEqEditorGraph::kLengthLimit); }

// BaseRadius plus a margin, scaled; a radius near the int32 limit must not overflow the sum.
int32_t ScaledRadius(const YGraphSurface& surface, int32_t radius, int32_t margin) {
  const int32_t base = std::clamp(radius, -YEqEditorGraph::kLengthLimit, YEqEditorGraph::kLengthLimit);
  return LimitLength(surface.ScaleLength(base + margin));
}

}  // namespace

YEqEditorGraph::Lengths YEqEditorGraph::GetLengths(const YGraphSurface& surface) const {
  return {ScaledRadius(surface, BaseRadius, 0), ScaledRadius(surface, BaseRadius, 10),
          ScaledRadius(surface, BaseRadius, 50), LimitLength(surface.ScaleLength(3)) / 2,
          LimitLength(surface.ScaleLength(6)) / 2};
}

int32_t YEqEditorGraph::GetRingRadius(const YGraphSurface& surface) const {
  return LimitLength(LimitLength(surface.ScaleLength(8)) + LimitLength(PointRadius));
}

YPoint YEqEditorGraph::PaintPosition(const YEqualizerBand& band) const noexcept {
  return {ToPixel(bands_.mapping.XToPixel(LoadBandField(band.X)), true),
          ToPixel(bands_.mapping.YToPixel(LoadBandField(band.Y)), true)};
}

YPoint YEqEditorGraph::HitPosition(const YEqualizerBand& band) const noexcept {
  return {ToPixel(bands_.mapping.XToPixel(LoadBandField(band.X)), false),
          ToPixel(bands_.mapping.YToPixel(LoadBandField(band.Y)), false)};
}

YEqEditorGraph::Colors YEqEditorGraph::GetColors(YColor styleColor, int32_t metric41, int32_t metric42) const noexcept {
  Colors colors{};
  colors.graph = ResolveGraphObjectColor(*this, styleColor);
  colors.graphAlpha = colors.graph >> 24;
  colors.disabledAlpha = (colors.graphAlpha * 51) >> 8;
  colors.bandAlphaFactor = (static_cast<uint32_t>(metric41) & 0xFFu) + 1;
  const uint32_t guideAlpha = ((colors.graphAlpha + 1) * (static_cast<uint32_t>(metric42) & 0xFFu)) >> 8;
  colors.guide = (colors.graph & 0xFFFFFFu) | (guideAlpha << 24);
  uint32_t largest = std::max({Channel(styleColor, 16), Channel(styleColor, 8), Channel(styleColor, 0)});
  if (largest < 51) largest = 50;
  if (largest >= 200) largest = 200;
  colors.brightness = largest;
  return colors;
}

YColor YEqEditorGraph::GetBandColor(const Colors& colors, int32_t band) const noexcept {
  const YColor entry = Palette[static_cast<size_t>(std::abs(band % kPaletteSize))];
  const uint32_t alpha = entry >> 24;
  if (alpha == 0) return colors.graph;
  const uint32_t k = std::max({Channel(entry, 16), Channel(entry, 8), Channel(entry, 0)});
  const uint32_t l = colors.brightness;
  auto scale = [&](int shift) { return k == 0 ? l : Channel(entry, shift) * l / k; };
  return (alpha << 24) | (scale(16) << 16) | (scale(8) << 8) | scale(0);
}

uint32_t YEqEditorGraph::GetPointAlpha(const Colors& colors, const YEqualizerBand& band,
                                       YColor bandColor) const noexcept {
  const uint32_t bandAlpha = LoadBandField(band.Enabled) ? colors.graphAlpha : colors.disabledAlpha;
  const uint32_t t = ((bandAlpha * colors.bandAlphaFactor) >> 8) & 0xFFu;
  return (t * ((bandColor >> 24) + 1)) >> 8;
}

YRect YEqEditorGraph::GetSelectionPixels() const noexcept {
  const YGraphMapping& m = bands_.mapping;
  const int32_t x0 = ToPixel(m.XToPixel(SelectionRect[0]), true);
  const int32_t y0 = ToPixel(m.YToPixel(SelectionRect[1]), true);
  const int32_t x1 = ToPixel(m.XToPixel(SelectionRect[2]), true);
  const int32_t y1 = ToPixel(m.YToPixel(SelectionRect[3]), true);
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

YEqEditorGraph::Handles YEqEditorGraph::GetWidthHandles(const YEqualizerBand& band, YPoint point,
                                                        const Lengths& lengths) const noexcept {
  const double q = Clamp01(LoadBandField(band.Q));
  const double span = lengths.farthest - lengths.nearest;
  const int32_t d = RoundLength(q * span + lengths.nearest);
  Handles h;
  auto add = [&](bool left, int32_t distance) {
    const int32_t i = h.count++;
    const int32_t s = lengths.barHalf;
    const int32_t r = lengths.radius;
    const int32_t xh = left ? point.x - distance : point.x + distance;
    h.at[i] = xh;
    h.bar[i] = left ? YRect{xh + s, point.y - s, point.x - r, point.y + s} : YRect{point.x + r, point.y - s, xh - s, point.y + s};
    h.mark[i] = {xh - s, point.y - lengths.markHalf, xh + s, point.y + lengths.markHalf};
  };
  if ((HandleFlags & kSignedWidth) == 0) {
    add(true, d);
    add(false, d);
  } else if ((HandleFlags & (kWidthLeft | kWidthRight)) != (kWidthLeft | kWidthRight)) {
    if ((HandleFlags & kWidthLeft) != 0) add(true, d);
    if ((HandleFlags & kWidthRight) != 0) add(false, d);
  } else if (std::fabs(q - 0.5) < 0.001) {
    add(true, lengths.nearest);
    add(false, lengths.nearest);
  } else if (q >= 0.5) {
    add(false, RoundLength((q - 0.5) * 2.0 * span + lengths.nearest));
  } else {
    add(true, RoundLength(lengths.farthest - q * 2.0 * span));
  }
  return h;
}

YEqEditorGraph::Handles YEqEditorGraph::GetDynamicGainHandles(const YEqualizerBand& band, YPoint point,
                                                              const Lengths& lengths) const noexcept {
  double g = LoadBandField(band.Dynamics.Depth);
  if (std::isnan(g)) g = 0.0;
  const double w = Clamp01(g / 48.0 + 0.5);
  const double span = lengths.farthest - lengths.nearest;
  const int32_t d = RoundLength(w * span + lengths.nearest);
  Handles h;
  auto add = [&](bool above, int32_t distance) {
    const int32_t i = h.count++;
    const int32_t s = lengths.barHalf;
    const int32_t r = lengths.radius;
    const int32_t yh = above ? point.y - distance : point.y + distance;
    h.at[i] = yh;
    h.bar[i] = above ? YRect{point.x - s, yh + s, point.x + s, point.y - r} : YRect{point.x - s, point.y + r, point.x + s, yh - s};
    h.mark[i] = {point.x - lengths.markHalf, yh - s, point.x + lengths.markHalf, yh + s};
  };
  const bool both = (HandleFlags & (kDynamicAbove | kDynamicBelow)) == (kDynamicAbove | kDynamicBelow);
  if ((HandleFlags & kSignedDynamic) == 0 || !both) {
    if ((HandleFlags & kDynamicAbove) != 0) add(true, d);
    if ((HandleFlags & kDynamicBelow) != 0) add(false, d);
  } else if (std::fabs(g / 48.0) < 0.001) {
    add(true, lengths.nearest);
    add(false, lengths.nearest);
  } else if (w >= 0.5) {
    add(true, RoundLength(std::min(g / 48.0, 0.5) * 2.0 * span + lengths.nearest));
  } else {
    add(false, RoundLength(lengths.farthest - w * 2.0 * span));
  }
  return h;
}

bool YEqEditorGraph::HasWidth(const YEqualizerBand& band) const noexcept {
  const int32_t type = LoadBandField(band.Type);
  if (bands_.Kind() == YBandKind::DynamicBand) return type != 8 && type != 9;  // LowSlope, HighSlope
  return type != 6 && type != 7 && type != 11;  // LowPass6, HighPass6
}

bool YEqEditorGraph::ShowsDynamicGain(const YEqualizerBand& band) const noexcept {
  if ((HandleFlags & kDynamicHandles) == 0 || !LoadBandField(band.Dynamics.Enabled)) return false;
  const int32_t type = LoadBandField(band.Type);
  if (bands_.Kind() == YBandKind::SideChain) return type >= 0 && type <= 3;  // the peaks and shelves
  if (type < 0 || type >= YEqualizerBand::kDynamicTypeCount) return false;
  return IsDynamicGainCode(YDynamicBandEqualizer::BandDesignCodes[type]);
}

YString YEqEditorGraph::FormatBandQ(const YEqualizerBand& band) const {
  const double q = LoadBandField(band.Q);
  if (bands_.Kind() == YBandKind::DynamicBand) {
    const int32_t type = LoadBandField(band.Type);
    if (type >= 0 && type < YEqualizerBand::kDynamicTypeCount &&
        !YDynamicBandEqualizer::ShowsQText(YDynamicBandEqualizer::BandDesignCodes[type])) {
      return YString("Q ") + FormatPercent(q);
    }
  }
  return YString("Q ") + FormatQuality(q);
}

YString YEqEditorGraph::FormatDynamicGain(const YEqualizerBand& band) {
  return YFormat("Dynamic gain {0;+.2} dB").AddDouble(LoadBandField(band.Dynamics.Depth)).GetResult();
}

YString YEqEditorGraph::GetReadout(const YGraphSurface& surface) const {
  const YEqPointerState& s = Pointers[0];
  const int32_t count = bands_.Count();
  if (s.pointBand >= 0 && s.pointBand < count) {
    const YEqualizerBand& band = bands_[s.pointBand];
    if (ReadoutFormatter != nullptr) return ReadoutFormatter(*this, band);
    YString text = surface.FormatReadout(LoadBandField(band.X), LoadBandField(band.Y));
    if ((HandleFlags & kWidthHandles) != 0 && HasWidth(band)) text = text + YString("\n") + FormatBandQ(band);
    if (ShowsDynamicGain(band)) text = text + YString("\n") + FormatDynamicGain(band);
    return text;
  }
  if (s.widthBand >= 0 && s.widthBand < count) return FormatBandQ(bands_[s.widthBand]);
  if (s.dynamicBand >= 0 && s.dynamicBand < count) return FormatDynamicGain(bands_[s.dynamicBand]);
  return YString();
}

void YEqEditorGraph::UpdateReadout(YGraphSurface& surface) const {
  if (bands_.Count() == 0 || !Pointers[0].Drags()) return;
  surface.SetReadout(GetReadout(surface), 0.0);
}

// ---- hit tests ----

int32_t YEqEditorGraph::HitTestPoint(YPoint p) const noexcept {
  const int64_t reach = (3 * int64_t{PointRadius}) / 2;
  int32_t lastDisabled = -1;
  for (int32_t i = 0; i < bands_.Count(); ++i) {
    const YPoint at = HitPosition(bands_[i]);
    if (std::llabs(int64_t{at.x} - p.x) > reach || std::llabs(int64_t{at.y} - p.y) > reach) continue;
    if (LoadBandField(bands_[i].Enabled)) return i;
    lastDisabled = i;
  }
  return lastDisabled;
}

int32_t YEqEditorGraph::HitTestWidth(const YGraphSurface& surface, YEqPointerState* pointer, YPoint p) const {
  const int64_t farthest = GetLengths(surface).farthest;
  for (int32_t i = 0; i < bands_.Count(); ++i) {
    const YEqualizerBand& band = bands_[i];
    if (!LoadBandField(band.Enabled) || !HasWidth(band)) continue;
    const YPoint at = HitPosition(band);
    if (std::llabs(int64_t{at.y} - p.y) > PointRadius || std::llabs(int64_t{at.x} - p.x) > farthest) continue;
    if (pointer != nullptr) pointer->grabbedSide = (HandleFlags & kSignedWidth) != 0 || at.x > p.x;
    return i;
  }
  return -1;
}

int32_t YEqEditorGraph::HitTestDynamicGain(const YGraphSurface& surface, YEqPointerState* pointer, YPoint p) const {
  if ((HandleFlags & kDynamicHandles) == 0) return -1;
  const bool above = (HandleFlags & kDynamicAbove) != 0;
  const bool below = (HandleFlags & kDynamicBelow) != 0;
  if (!above && !below) return -1;
  const int64_t farthest = GetLengths(surface).farthest;
  for (int32_t i = 0; i < bands_.Count(); ++i) {
    const YEqualizerBand& band = bands_[i];
    // Handles of disabled bands are not drawn, so they cannot be grabbed either.
    if (!LoadBandField(band.Enabled) || !ShowsDynamicGain(band)) continue;
    const YPoint at = HitPosition(band);
    if (std::llabs(int64_t{at.x} - p.x) > PointRadius) continue;
    const int64_t up = int64_t{at.y} - p.y;  // positive: the pointer is above the point
    const bool hit = above && below ? std::llabs(up) <= farthest
                     : above        ? up >= 0 && up <= farthest
                                    : up <= 0 && -up <= farthest;
    if (!hit) continue;
    if (pointer != nullptr) pointer->grabbedSide = (HandleFlags & kSignedDynamic) != 0 || at.y > p.y;
    return i;
  }
  return -1;
}

// ---- notifications ----

void YEqEditorGraph::RaiseBand(YEvent<YEqEditorBandArgs>& event, int32_t band) {
  event.ExecuteImmediately({nullptr, this, 0, band});
}

void YEqEditorGraph::PostBand(YEvent<YEqEditorBandArgs>& event, int32_t band) {
  event.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0, band});
}

void YEqEditorGraph::RaiseInput(YEvent<YEqEditorInputArgs>& event, int32_t band, const YInputEvent& input) {
  const YInputEvent copy = input;
  event.ExecuteImmediately({nullptr, nullptr, band, &copy});
}

void YEqEditorGraph::NotifyBandChanged(YEqPointerState& pointer, bool notify, int32_t band) {
  if ((DisplayFlags & kNotifyEveryChange) != 0) {
    if (notify) RaiseBand(OnBandChanged, band);
  } else if (band >= 0 && band < YEqPointerState::kRecordedBands) {
    pointer.changedBands.set(static_cast<size_t>(band));
  }
}

int32_t YEqEditorGraph::SelectedCount() const noexcept {
  int32_t n = 0;
  for (int32_t i = 0; i < bands_.Count(); ++i) n += bands_[i].Selected ? 1 : 0;
  return n;
}

YLockable* YEqEditorGraph::CurrentLock() const noexcept { return LoadRelaxed(Lock); }

void YEqEditorGraph::PinPointer(Context& c) {
  if (c.p == c.state.lastPosition) return;
  c.state.lastPosition = c.surface.SetCursorPos(c.state.lastPosition, c.p, c.touch);
}

// ---- input ----

int32_t YEqEditorGraph::HandleInput(YGraphSurface& surface, const YInputEvent& event) {
  if (event.contact < 0 || event.contact >= kPointerCount) return 0;
  if (event.kind == YInputEvent::kFocusLost) {
    for (YEqPointerState& s : Pointers) s.Reset();
    return 0;
  }
  const YPoint p = surface.ToEditor({event.x, event.y});
  const bool ctrl = (event.modifiers & kKeyModifierControl) != 0;
  Context c{surface,
            event,
            Pointers[static_cast<size_t>(event.contact)],
            event.contact != 0,
            p,
            surface.GetHitRect().Contains(p),
            ctrl,
            (event.modifiers & kKeyModifierAlt) != 0,
            (event.modifiers & kKeyModifierShift) != 0,
            GetLengths(surface),
            ctrl ? kPrecisionFactor : kDragFactor,
            SelectedCount() >= 2};
  switch (event.kind) {
    case YInputEvent::kLeftPress: return LeftPress(c);
    case YInputEvent::kRightPress: return RightPress(c);
    case YInputEvent::kLeftRelease: return LeftRelease(c);
    case YInputEvent::kRightRelease: return RightRelease(c);
    case YInputEvent::kLeftDoubleClick: return DoubleClick(c);
    case YInputEvent::kMove: return Move(c);
    case YInputEvent::kWheel: return Wheel(c);
    default: return 0;
  }
}

int32_t YEqEditorGraph::LeftPress(Context& c) {
  YEqPointerState& s = c.state;
  s.Reset();
  if (!c.inside) return 0;
  const int32_t i = HitTestPoint(c.p);
  s.pointBand = i;
  s.lastPosition = c.p;
  const int32_t count = bands_.Count();
  if (i >= 0) {
    if (CurrentBandOut != nullptr) StoreBandField(*CurrentBandOut, i);
    YEqualizerBand& band = bands_[i];
    const bool wasSelected = band.Selected;
    if (c.shift) {
      band.Selected = !band.Selected;
    } else if (!band.Selected) {
      for (int32_t j = 0; j < count; ++j) bands_[j].Selected = j == i;
    }
    const bool newlySelected = !wasSelected && band.Selected;  // read before any receiver runs
    PostBand(OnPointPressed, i);
    RaiseBand(OnBandChanged, i);
    RaiseInput(OnPointInput, i, c.event);
    if (newlySelected) RaiseBand(OnPointSelected, i);
    c.surface.Invalidate();
    return 1;
  }
  auto grabHandle = [&](int32_t band, YEvent<YEqEditorInputArgs>& event) {
    if (CurrentBandOut != nullptr) StoreBandField(*CurrentBandOut, band);
    if (!bands_[band].Selected) {
      for (int32_t j = 0; j < count; ++j) bands_[j].Selected = j == band;
      c.surface.Invalidate();
    }
    RaiseInput(event, band, c.event);
    return 1;
  };
  s.widthBand = HitTestWidth(c.surface, &s, c.p);
  if (s.widthBand >= 0) return grabHandle(s.widthBand, OnWidthInput);
  s.dynamicBand = HitTestDynamicGain(c.surface, &s, c.p);
  if (s.dynamicBand >= 0) return grabHandle(s.dynamicBand, OnDynamicGainInput);
  s.selecting = false;
  bool anyEnabled = false;
  for (int32_t j = 0; j < count; ++j) {
    bands_[j].Selected = false;
    anyEnabled = anyEnabled || LoadBandField(bands_[j].Enabled);
  }
  if ((DisplayFlags & kRectangleSelection) != 0 && !c.ctrl && !c.alt && !c.shift && anyEnabled) {
    s.selecting = true;
    SelectionRect[0] = SelectionRect[2] = bands_.mapping.PixelToX(c.p.x);
    SelectionRect[1] = SelectionRect[3] = bands_.mapping.PixelToY(c.p.y);
  }
  c.surface.Invalidate();
  return 0;
}

namespace {

// The other selected bands, which follow the one under the pointer in group mode.
template <class Body>
void ForOtherSelected(const YEqualizerBandList& bands, bool group, int32_t i, Body&& body) {
  if (!group) return;
  for (int32_t j = 0; j < bands.Count(); ++j) {
    if (j != i && bands[j].Selected) body(j, bands[j]);
  }
}

}  // namespace

int32_t YEqEditorGraph::Move(Context& c) {
  YEqPointerState& s = c.state;
  const int32_t count = bands_.Count();
  const YGraphMapping& m = bands_.mapping;
  auto clampX = [&](double x) { return std::max(bands_.MinimumX, std::min(bands_.MaximumX, x)); };
  auto clampY = [&](double y) { return std::max(bands_.MinimumY, std::min(bands_.MaximumY, y)); };
  auto notifyAll = [&](int32_t i) {
    NotifyBandChanged(s, true, i);
    ForOtherSelected(bands_, c.group, i, [&](int32_t j, YEqualizerBand&) { NotifyBandChanged(s, true, j); });
  };
  const double dx = static_cast<double>(c.p.x) - s.lastPosition.x;
  const double dy = static_cast<double>(c.p.y) - s.lastPosition.y;

  if (s.pointBand >= 0 && s.pointBand < count) {
    const int32_t i = s.pointBand;
    YEqualizerBand& band = bands_[i];
    const YGraphView view = c.surface.GetView();
    const bool followX = (GetFlags() & kFollowsZoomX) != 0;
    const bool followY = (GetFlags() & kFollowsZoomY) != 0;
    const double visibleX = followX ? view.zoomXMax - view.zoomXMin : 1.0;
    const double visibleY = followY ? view.zoomYMax - view.zoomYMin : 1.0;
    const bool precision = c.ctrl;
    {
      YScopedLock hold = YScopedLock::AcquireOptional(CurrentLock(), true, 1);
      const double oldX = LoadBandField(band.X);
      const double oldY = LoadBandField(band.Y);
      const double oldQ = LoadBandField(band.Q);
      double x = oldX;
      double y = oldY;
      double q = oldQ;
      if (c.alt && c.shift && HasWidth(band)) {
        x = clampX(m.PixelToX(c.p.x));
        // Upwards is -dy; the side last grabbed decides whether that narrows or widens.
        const double rise = s.grabbedSide ? dy : -dy;
        q = Clamp01(q - rise * c.factor);
        if (WidthDragOut != nullptr) StoreBandField(*WidthDragOut, true);
      } else {
        if (WidthDragOut != nullptr) StoreBandField(*WidthDragOut, false);
        if (precision) {
          if (!c.shift) x = clampX(x + (bands_.MaximumX - bands_.MinimumX) * kPrecisionFactor * visibleX * dx);
          if (!c.alt) y = clampY(y + (bands_.MaximumY - bands_.MinimumY) * kPrecisionFactor * visibleY * -dy);
        } else {
          if (!c.shift) x = clampX(x + dx * m.xInverseScale);
          if (!c.alt) y = clampY(y + dy * m.yInverseScale);
        }
      }
      StoreBandField(band.X, x);
      StoreBandField(band.Y, y);
      StoreBandField(band.Q, q);
      const double moveX = x - oldX;
      const double moveY = y - oldY;
      const double changeQ = q - oldQ;
      ForOtherSelected(bands_, c.group, i, [&](int32_t, YEqualizerBand& other) {
        StoreBandField(other.X, clampX(LoadBandField(other.X) + moveX));
        StoreBandField(other.Y, clampY(LoadBandField(other.Y) + moveY));
        StoreBandField(other.Q, Clamp01(LoadBandField(other.Q) + changeQ));
      });
      bands_.ClampToLimits();
    }
    notifyAll(i);
    c.surface.Invalidate();
    if (precision) {
      PinPointer(c);
    } else {
      s.lastPosition = c.p;
    }
    return 1;
  }

  if (s.widthBand >= 0 && s.widthBand < count) {
    const int32_t i = s.widthBand;
    {
      YScopedLock hold = YScopedLock::AcquireOptional(CurrentLock(), true, 1);
      double d = s.grabbedSide ? dx : -dx;
      if ((HandleFlags & kSignedWidth) != 0) d = -d;
      const double change = -d * c.factor;
      StoreBandField(bands_[i].Q, Clamp01(LoadBandField(bands_[i].Q) + change));
      ForOtherSelected(bands_, c.group, i, [&](int32_t, YEqualizerBand& other) {
        StoreBandField(other.Q, Clamp01(LoadBandField(other.Q) + change));
      });
      bands_.ClampToLimits();
    }
    notifyAll(i);
    c.surface.Invalidate();
    PinPointer(c);
    return 1;
  }

  if (s.dynamicBand >= 0 && s.dynamicBand < count) {
    const int32_t i = s.dynamicBand;
    {
      YScopedLock hold = YScopedLock::AcquireOptional(CurrentLock(), true, 1);
      const double d = s.grabbedSide ? dy : -dy;
      const double change = -d * c.factor;
      auto moveDepth = [&](YEqualizerBand& b) {
        double g = LoadBandField(b.Dynamics.Depth);
        if (std::isnan(g)) g = 0.0;
        StoreBandField(b.Dynamics.Depth, 48.0 * Clamp01(0.5 + g / 48.0 + change) - 24.0);
      };
      moveDepth(bands_[i]);
      ForOtherSelected(bands_, c.group, i, [&](int32_t, YEqualizerBand& other) { moveDepth(other); });
      bands_.ClampToLimits();
    }
    notifyAll(i);
    c.surface.Invalidate();
    PinPointer(c);
    return 1;
  }

  if (s.selecting) {
    SelectionRect[2] = m.PixelToX(c.p.x);
    SelectionRect[3] = m.PixelToY(c.p.y);
    const double x0 = std::min(SelectionRect[0], SelectionRect[2]) - kSelectionTolerance;
    const double x1 = std::max(SelectionRect[0], SelectionRect[2]) + kSelectionTolerance;
    const double y0 = std::min(SelectionRect[1], SelectionRect[3]) - kSelectionTolerance;
    const double y1 = std::max(SelectionRect[1], SelectionRect[3]) + kSelectionTolerance;
    for (int32_t j = 0; j < count; ++j) {
      YEqualizerBand& b = bands_[j];
      const double x = LoadBandField(b.X);
      const double y = LoadBandField(b.Y);
      b.Selected = LoadBandField(b.Enabled) && x >= x0 && x <= x1 && y >= y0 && y <= y1;
    }
    c.surface.Invalidate();
    s.lastPosition = c.p;
    return 1;
  }
  s.lastPosition = c.p;
  return 0;
}

int32_t YEqEditorGraph::LeftRelease(Context& c) {
  YEqPointerState& s = c.state;
  int32_t result = 0;
  if (s.Drags()) {
    c.surface.Invalidate();
    result = 1;
  }
  const int32_t current = CurrentBandOut != nullptr ? LoadBandField(*CurrentBandOut) : -1;
  const std::bitset<YEqPointerState::kRecordedBands> changed = s.changedBands;
  const int32_t n = std::min(bands_.Count(), YEqPointerState::kRecordedBands);
  for (int32_t i = 0; i < n; ++i) {
    if (changed.test(static_cast<size_t>(i)) || i == current) {
      RaiseBand(OnBandChanged, i);
      result = 1;
    }
  }
  if (CurrentBandOut != nullptr) StoreBandField(*CurrentBandOut, -1);
  if (WidthDragOut != nullptr) StoreBandField(*WidthDragOut, false);
  s.Reset();
  return result;
}

int32_t YEqEditorGraph::DoubleClick(Context& c) {
  YEqPointerState& s = c.state;
  s.Reset();
  if (!c.inside) return 0;
  const int32_t count = bands_.Count();
  const int32_t i = HitTestPoint(c.p);
  if (i >= 0) {
    {
      YScopedLock hold = YScopedLock::AcquireOptional(CurrentLock(), true, 1);
      const bool enabled = !LoadBandField(bands_[i].Enabled);
      StoreBandField(bands_[i].Enabled, enabled);
      ForOtherSelected(bands_, c.group, i, [&](int32_t, YEqualizerBand& other) { StoreBandField(other.Enabled, enabled); });
    }
    RaiseBand(OnBandToggled, i);
    ForOtherSelected(bands_, c.group, i, [&](int32_t j, YEqualizerBand&) { NotifyBandChanged(s, true, j); });
    c.surface.Invalidate();
    return 1;
  }
  const int32_t w = HitTestWidth(c.surface, &s, c.p);
  if (w >= 0) {
    StoreBandField(bands_[w].Q, kResetQ);
    RaiseBand(OnBandChanged, w);
    c.surface.Invalidate();
    return 1;
  }
  const int32_t d = HitTestDynamicGain(c.surface, &s, c.p);
  if (d >= 0) {
    StoreBandField(bands_[d].Dynamics.Depth, 0.0);
    RaiseBand(OnBandChanged, d);
    c.surface.Invalidate();
    return 1;
  }
  // A new band: the disabled one nearest to the click comes into use there, dragged on at once.
  const double x = bands_.mapping.PixelToX(c.p.x);
  const double y = bands_.mapping.PixelToY(c.p.y);
  int32_t nearest = -1;
  double best = 0.0;
  for (int32_t j = 0; j < count; ++j) {
    const YEqualizerBand& b = bands_[j];
    if (LoadBandField(b.Enabled)) continue;
    const double ex = LoadBandField(b.X) - x;
    const double ey = LoadBandField(b.Y) - y;
    const double distance = ex * ex + ey * ey;
    if (nearest < 0 || distance < best) {
      nearest = j;
      best = distance;
    }
  }
  if (nearest < 0) return 0;
  YEqualizerBand& band = bands_[nearest];
  band.ResetForEditor();
  StoreBandField(band.Enabled, true);
  StoreBandField(band.X, std::max(bands_.MinimumX, std::min(bands_.MaximumX, x)));
  StoreBandField(band.Y, std::max(bands_.MinimumY, std::min(bands_.MaximumY, y)));
  s.pointBand = nearest;
  s.lastPosition = c.p;
  if (CurrentBandOut != nullptr) StoreBandField(*CurrentBandOut, nearest);
  RaiseBand(OnBandToggled, nearest);
  c.surface.Invalidate();
  return 1;
}

int32_t YEqEditorGraph::RightPress(Context& c) {
  YEqPointerState& s = c.state;
  s.Reset();
  // A press outside the graph aims at no band, so its release cannot open a band's menu.
  RightPressBand = -1;
  if (!c.inside) return 0;
  if (bands_.Count() > 0) {
    RightPressBand = HitTestPoint(c.p);
    if (RightPressBand >= 0) return 1;
  }
  RightPressBand = HitTestWidth(c.surface, &s, c.p);
  if (RightPressBand < 0) RightPressBand = HitTestDynamicGain(c.surface, &s, c.p);
  return RightPressBand >= 0 ? 1 : 0;
}

int32_t YEqEditorGraph::RightRelease(Context& c) {
  const int32_t i = RightPressBand;
  if (!c.inside || i < 0 || i >= bands_.Count()) return 0;
  YEqPointerState& s = c.state;
  if (HitTestPoint(c.p) == i) {
    PostBand(OnPointMenu, i);
    return 1;
  }
  auto reset = [&](auto&& write) {
    {
      YScopedLock hold = YScopedLock::AcquireOptional(CurrentLock(), true, 1);
      write(bands_[i]);
      ForOtherSelected(bands_, c.group, i, [&](int32_t, YEqualizerBand& other) { write(other); });
      bands_.ClampToLimits();
    }
    RaiseBand(OnBandChanged, i);
    ForOtherSelected(bands_, c.group, i, [&](int32_t j, YEqualizerBand&) { RaiseBand(OnBandChanged, j); });
    c.surface.Invalidate();
    return 1;
  };
  if (HitTestWidth(c.surface, &s, c.p) == i) {
    return reset([](YEqualizerBand& b) { StoreBandField(b.Q, kResetQ); });
  }
  if (HitTestDynamicGain(c.surface, &s, c.p) == i) {
    return reset([](YEqualizerBand& b) { StoreBandField(b.Dynamics.Depth, 0.0); });
  }
  return 1;
}

int32_t YEqEditorGraph::Wheel(Context& c) {
  if (c.alt || !c.inside || bands_.Count() == 0) return 0;
  const int32_t i = HitTestPoint(c.p);
  if (i < 0 || !HasWidth(bands_[i])) return 0;
  const int32_t delta = c.event.wheelDelta;
  const int32_t notches = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
  const int32_t travel = std::max(1, c.lengths.farthest - c.lengths.nearest);
  const double step = c.ctrl ? kPrecisionFactor : 1.0 / travel;
  const double change = step * notches;
  {
    YScopedLock hold = YScopedLock::AcquireOptional(CurrentLock(), true, 1);
    StoreBandField(bands_[i].Q, Clamp01(LoadBandField(bands_[i].Q) + change));
    ForOtherSelected(bands_, c.group, i, [&](int32_t, YEqualizerBand& other) {
      StoreBandField(other.Q, Clamp01(LoadBandField(other.Q) + change));
    });
    bands_.ClampToLimits();
  }
  NotifyBandChanged(c.state, true, i);
  ForOtherSelected(bands_, c.group, i, [&](int32_t j, YEqualizerBand&) { NotifyBandChanged(c.state, true, j); });
  c.surface.Invalidate();
  return 1;
}

int32_t YEqEditorGraph::GetCursorKind(const YGraphSurface& surface, YPoint point) const {
  if (Pointers[0].Drags()) return YGraphSurface::kCursorHidden;
  if (bands_.Count() > 0) {
    if (HitTestPoint(point) >= 0) return YGraphSurface::kCursorMove;
    if (HitTestWidth(surface, nullptr, point) >= 0) return YGraphSurface::kCursorResizeHorizontal;
  }
  if (HitTestDynamicGain(surface, nullptr, point) >= 0) return YGraphSurface::kCursorResizeVertical;
  return YGraphSurface::kCursorNone;
}

void YEqEditorGraph::GetHelp(YXMLItem& item) const {
  for (const char* line : kHelpLines) item.AppendSubitem(YString("controlitem")).SetValue(YVariant(line));
}
