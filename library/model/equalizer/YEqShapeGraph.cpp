/*
 * Copies an equalizer's designed filters and turns the copy into a curve of one point per pixel
 * column. UpdateTransform sets the plot rectangle and axis ranges and has to run before Refresh,
 * which tests that rectangle, takes a new copy through Synchronize and samples it through
 * ComputePoints. GetResponseDB multiplies the complex responses of the copied pieces, so their
 * levels add in dB. GetCurvePaint derives colours and the baseline row from the same ranges.
 */
#include "model/equalizer/YEqShapeGraph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/system/YException.h"
#include "dsp/filters/YSectionResponse.h"
#include "model/graph/YGraphObject.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqualizer.h"


namespace {

// The band whose design record a side-chain section points at.
const YEqualizerBand* BandOfDesign(const YEqualizer& eq, const YEqualizerBandDesign* design) noexcept {
  // Matches by address, so only a design record held by one of the equalizer's own bands is found.
  // A null result still counts in the whole curve but matches no solo band.
  for (int32_t i = 0; i < eq.bands.Count(); ++i) {
    if (&eq.bands[i].GetDesign() == design) return &eq.bands[i];
  }
  return nullptr;
}

// Holds an optional lock for a scope, releasing it on exceptions too. It keeps its own pointer, so
// the lock released is the one that was taken.
class ShapeLockScope {
 public:
  explicit ShapeLockScope(YLockable* lock) : lock_(lock) {
    if (lock_ != nullptr) lock_->Lock();
  }
  ~ShapeLockScope() {
    if (lock_ != nullptr) lock_->Unlock();
  }
  ShapeLockScope(const ShapeLockScope&) = delete;
  ShapeLockScope& operator=(const ShapeLockScope&) = delete;

 private:
  YLockable* lock_;
};

}  // namespace

YEqShapeGraph::Record& YEqShapeGraph::NextRecord() {
  // Records are reused without being reset, so the caller must set every field that GetResponseDB
  // reads for that kind of record; a section record may still carry old Responses.
  if (recordCount_ == records_.Count()) records_.Add(new Record());
  return *records_[recordCount_++];
}

void YEqShapeGraph::Synchronize(YEqualizer& equalizer) {
  ShapeLockScope scope(equalizer.lock);
  // The exchange tests and clears in one step, so a request arriving while Update runs stays
  // pending for the next call. Running it before the copy makes the copy show the new design.
  if (equalizer.updatePending.exchange(false)) equalizer.Update();
  if (!equalizer.HasDesignRate()) return;

  sampleRate_ = equalizer.sampleRate;
  recordCount_ = 0;
  if (auto* dynamic = dynamic_cast<YDynamicBandEqualizerCore*>(&equalizer)) {
    for (int32_t i = 0; i < dynamic->sectionCount && i < dynamic->caches.Count(); ++i) {
      const YFrequencyResponseCache& cache = dynamic->caches[i];
      Record& r = NextRecord();
      r.IsSection = false;
      r.PerChannel = cache.PerChannel;
      CopyBandResponses(r.Responses, cache.Responses);
      r.Left = cache.Left;
      r.Right = cache.Right;
      r.Band = cache.Band;
    }
  } else {
    for (int32_t i = 0; i < equalizer.sections.Count(); ++i) {
      const YEqualizerSection& section = equalizer.sections[i];
      Record& r = NextRecord();
      r.IsSection = true;
      r.Section.CopyDesignOf(section.Filter);
      r.PerChannel = false;
      r.Left = section.Channels[0];
      r.Right = section.Channels[1];
      r.Band = BandOfDesign(equalizer, section.Band);
    }
  }
  highPassActive_ = equalizer.highPassActive;
  // The copies go into fixed arrays of kPassSectionCount entries, so the count is limited before
  // it is used as a loop bound.
  highPassCount_ = std::clamp(equalizer.highPassSectionCount, 0, kPassSectionCount);
  for (int32_t i = 0; i < highPassCount_; ++i) highPass_[i].CopyDesignOf(equalizer.highPassSections[i]);
  lowPassActive_ = equalizer.lowPassActive;
  lowPassCount_ = std::clamp(equalizer.lowPassSectionCount, 0, kPassSectionCount);
  for (int32_t i = 0; i < lowPassCount_; ++i) lowPass_[i].CopyDesignOf(equalizer.lowPassSections[i]);
}

double YEqShapeGraph::GetResponseDB(double frequency) const {
  if (sampleRate_ < 1.0) return 0.0;
  // Written as a negation so that a NaN frequency takes this exit too. At a rate of 48000, 24000
  // Hz and above return the floor.
  if (!(frequency < 0.5 * sampleRate_)) return kFloorDb;
  // Mute is read from the band itself, not from the copy, so the solo band must still exist when
  // the curve is evaluated.
  if (soloBand != nullptr && soloBand->Mute) return 0.0;
  // The angle in radians per sample, computed once for all sections: 12000 Hz at a rate of 48000
  // gives pi/2.
  const YUnitDelays z = YUnitDelays::At(2.0 * std::numbers::pi * frequency / sampleRate_);
  YComplex h{1.0, 0.0};
  for (int32_t i = 0; i < recordCount_; ++i) {
    const Record& r = *records_[i];
    if (soloBand != nullptr && r.Band != soloBand) continue;
    if (!(channel == 0 ? r.Left : r.Right)) continue;
    if (r.IsSection) {
      h *= SectionResponse(r.Section, z);
      continue;
    }
    const int32_t count = r.Responses.Count();
    if (count == 0) continue;
    // With PerChannel but a single response, channel 1 falls back to index 0.
    const YBandResponse& response = r.Responses[r.PerChannel ? std::min(channel, count - 1) : 0];
    h *= CascadeResponse(response.Sections(), response.SectionCount(), z);
  }
  if (soloBand == nullptr) {
    if (highPassActive_) h *= CascadeResponse(highPass_, highPassCount_, z);
    if (lowPassActive_) h *= CascadeResponse(lowPass_, lowPassCount_, z);
  }
  // The 1e-10 floor avoids the logarithm of zero and gives 20 * -10 = -200 dB, equal to kFloorDb.
  return 20.0 * std::log10(std::max(h.Abs(), 1e-10));
}

YEqShapeGraph::YEqShapeGraph(int32_t graphChannel, float alpha, const YEqualizerBand* solo)
    : channel(graphChannel), fillAlpha(alpha), soloBand(solo) {
  SetFlags(solo != nullptr ? kObjectFlags | kOnTop : kObjectFlags);
  SetColor(0x00FFFFFFu);
  SetColorIndex(1);
  SetAlphaFactor(1.0f);
}

void YEqShapeGraph::UpdateTransform(const YGraphSurface& surface, const YEqualizer& equalizer) noexcept {
  const YGraphView view = surface.GetView();
  UpdateTransform(view.plot, view.zoomXMin, view.zoomXMax, GetFlags(), equalizer);
}

YEqShapeGraph::CurvePaint YEqShapeGraph::GetCurvePaint(YColor styleColor, const YGraphSurface& surface) const noexcept {
  const YColor color = ResolveGraphObjectColor(*this, styleColor);
  const double alpha = static_cast<double>(color >> 24);
  auto withAlpha = [&](float factor) {
    // NaN is caught first because clamp would pass it on and its conversion to an integer is
    // undefined. The cast truncates: alpha 255 with factor 0.3 gives 76.
    const double a = std::isnan(factor) ? 0.0 : std::clamp(alpha * factor, 0.0, 255.0);
    return (color & 0xFFFFFFu) | (static_cast<YColor>(a) << 24);
  };
  CurvePaint paint;
  paint.fill = static_cast<double>(fillAlpha) > 1e-10;
  paint.fillColor = withAlpha(fillAlpha);
  const double height = static_cast<double>(plotRect.bottom) - plotRect.top;
  const double row = plotRect.bottom - (baseline - levelLow) / (levelHigh - levelLow) * height;
  // The clamp keeps the rounded row within int32_t. With levels -24 to 24 and a plot from row 0 to
  // 200, baseline 0 lands on row 100.
  paint.baselineY = std::isfinite(row) ? static_cast<int32_t>(std::lround(std::clamp(row, -1e9, 1e9))) : plotRect.bottom;
  paint.line = static_cast<double>(lineAlpha) > 1e-10;
  paint.lineColor = withAlpha(lineAlpha);
  paint.lineWidth = lineWidth >= 2 ? surface.ScaleLength(lineWidth) : lineWidth;
  return paint;
}

void YEqShapeGraph::UpdateTransform(const YRect& plot, double zoomLeft, double zoomRight, uint8_t flags,
                                    const YEqualizer& equalizer) noexcept {
  plotRect = plot;
  const double low = YEqualizerBandList::kMinimumX;
  const double span = YEqualizerBandList::kMaximumX - low;
  // Non-finite, equal or reversed zoom fractions fall through to the full axis.
  if ((flags & YGraphObject::kFollowsZoomX) != 0 && std::isfinite(zoomLeft) && std::isfinite(zoomRight) &&
      zoomLeft < zoomRight) {
    xMin = low + zoomLeft * span;
    xMax = low + zoomRight * span;
  } else {
    xMin = low;
    xMax = low + span;
  }
  if (equalizer.symmetricRange) {
    double r = equalizer.rangeReference != nullptr ? std::fabs(*equalizer.rangeReference) : 24.0;
    // Zero, NaN and infinity are replaced, so levelLow stays below levelHigh and the divisions by
    // their difference stay defined. For the same reason an empty range below leaves the previous
    // levels in place.
    if (!(r > 0.0) || !std::isfinite(r)) r = 24.0;
    levelLow = -r;
    levelHigh = r;
  } else if (equalizer.rangeLow < equalizer.rangeHigh) {
    levelLow = equalizer.rangeLow;
    levelHigh = equalizer.rangeHigh;
  }
}

void YEqShapeGraph::ComputePoints() {
  // Cleared before the early return, so an empty plot leaves no old curve behind.
  points.SetCount(0);
  const int64_t columns = plotRect.Width();
  if (columns == 0 || plotRect.Height() == 0) return;
  // The first and last columns fall exactly on the axis ends: 301 columns over 3 decades give
  // steps of 0.01. A single column takes step 0 instead of dividing by zero.
  const double step = columns > 1 ? (xMax - xMin) / static_cast<double>(columns - 1) : 0.0;
  const double height = static_cast<double>(plotRect.bottom - plotRect.top);
  for (int64_t c = 0; c < columns; ++c) {
    double db = kFloorDb;
    try {
      db = GetResponseDB(std::pow(10.0, xMin + step * static_cast<double>(c)));
    } catch (const YException&) {
      db = kFloorDb;  // one broken section must not end the curve
    }
    // Clamping first keeps y inside the plot. With levels -24 to 24 and rows 0 to 200, 12 dB gives
    // row 50.
    db = std::clamp(db, levelLow, levelHigh);
    const double y = plotRect.bottom - (db - levelLow) / (levelHigh - levelLow) * height;
    points.Add({static_cast<double>(plotRect.left + c), y});
  }
}

bool YEqShapeGraph::Refresh(YEqualizer& equalizer, const YRect& clip) {
  // Leaving here takes no lock and keeps a pending update and the old points for a later call.
  if (Intersect(plotRect, clip).IsEmpty()) return false;
  Synchronize(equalizer);
  ComputePoints();
  return true;
}
