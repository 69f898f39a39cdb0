// YEqShapeGraph: the editor's snapshot of an equalizer's shape, and its response. The editor paints
// on the GUI thread while the audio thread redesigns the equalizer, so the graph never reads the
// equalizer's sections while painting: Synchronize copies them (under the equalizer's lock) into
// records the graph owns, and GetResponseDB evaluates those copies at any frequency.
//
//   YEqShapeGraph graph;                 // channel 0, all bands
//   graph.Synchronize(eq);               // under eq.lock: a pending update first, then the copy
//   const double db = graph.GetResponseDB(1000.0);
//   graph.UpdateTransform(surface, eq);  // where and over what the curve is drawn
//   if (graph.Refresh(eq, clip)) {        // synchronise, then one point per column
//     const YEqShapeGraph::CurvePaint paint = graph.GetCurvePaint(styleColor, surface);
//     Fill(graph.points, paint.baselineY, paint.fillColor); Stroke(graph.points, paint.lineColor);
//   }
//
// Records. A side-chain equalizer gives one record per designed section (the section's design
// fields, never its state); a dynamic-band equalizer one per cache (its PerChannel, responses, Left
// and Right). The record array only grows, so synchronising the same shape again allocates nothing.
// A graph of one band (soloBand) counts only that band's records and never the pass cascades; the
// equalizer's own graphs include the pass cascades while they are active.
//
// Threads: Synchronize holds the equalizer's lock for the copy only; GetResponseDB reads the graph's
// own copy and locks nothing. Neither runs on the audio thread.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/containers/YPointerArray.h"
#include "core/image/YRect.h"
#include "dsp/filters/YEqualizerChannelState.h"
#include "dsp/filters/YFilterSection.h"
#include "model/equalizer/YBandResponse.h"
#include "model/graph/YGraphObject.h"
#include "model/graph/YGraphSurface.h"

class YEqualizer;
class YEqualizerBand;

// A graph object: flags 0x73, style colour 1 (its own colour's alpha is 0), alpha factor 1. A band's
// graph is also on top (YGraphObject::kOnTop): the editor draws the band's shape over the whole
// equalizer's.
class YEqShapeGraph : public YGraphObject {
 public:
  static constexpr double kFloorDb = -200.0;
  static constexpr int32_t kPassSectionCount = YEqualizerChannelState::kPassSectionCount;

  // One copied piece of the shape.
  struct Record {
    bool IsSection = false;  // a side-chain section (Section) rather than band responses
    YFilterSection Section;
    YBandResponseList Responses;
    bool PerChannel = false;
    bool Left = true;
    bool Right = true;
    const YEqualizerBand* Band = nullptr;  // not owned: the band the record comes from
  };

  static constexpr uint8_t kObjectFlags = 0x73;

  // What the paint draws, from the graph's colour and its line and fill settings. A part whose
  // alpha setting is 1e-10 or less is not drawn.
  struct CurvePaint {
    bool fill = false;
    YColor fillColor = 0;    // the graph colour, its alpha times fillAlpha
    int32_t baselineY = 0;   // the fill reaches from the curve to this row (baseline, rounded)
    bool line = false;
    YColor lineColor = 0;    // the graph colour, its alpha times lineAlpha
    int32_t lineWidth = 0;   // lineWidth, scaled by the style from 2 on
  };

  YEqShapeGraph() : YEqShapeGraph(0, 0.3f, nullptr) {}
  YEqShapeGraph(int32_t graphChannel, float alpha, const YEqualizerBand* solo);
  YEqShapeGraph(const YEqShapeGraph&) = delete;
  YEqShapeGraph& operator=(const YEqShapeGraph&) = delete;

  // Under the equalizer's lock: runs the equalizer's update once when one is pending, then, when
  // the equalizer has a design rate, copies its shape; without one the previous copy stays.
  // Throws std::bad_alloc only when the records grow (the copy then is partial until the next).
  void Synchronize(YEqualizer& equalizer);

  // The level of the copied shape at frequency (Hz) for the graph's channel, in dB: 0 with no
  // copy, kFloorDb at or above half the rate, the magnitude floored at kFloorDb. Throws
  // "Complex division by zero." for a record with non-finite coefficients.
  double GetResponseDB(double frequency) const;

  // The plot rectangle, the frequencies its left and right edges show (log10 Hz: 20 Hz to 20 kHz,
  // or, with YGraphObject::kFollowsZoomX in flags, the part the zoom fractions select) and the
  // level range of its bottom and top: rangeLow to rangeHigh, or, with symmetricRange, -r to r for
  // r the reference's magnitude (24 dB without one).
  void UpdateTransform(const YRect& plot, double zoomLeft, double zoomRight, uint8_t flags,
                       const YEqualizer& equalizer) noexcept;
  // The same from the editor's plot rectangle and zoom, with the graph's own flags.
  void UpdateTransform(const YGraphSurface& surface, const YEqualizer& equalizer) noexcept;
  // One point per column of the plot rectangle, the level clamped into the range. A column whose
  // evaluation throws takes kFloorDb (clamped) and the curve goes on. Throws std::bad_alloc only
  // when the points grow.
  void ComputePoints();
  // Nothing when the plot rectangle lies outside clip (returns false); else Synchronize and
  // ComputePoints.
  bool Refresh(YEqualizer& equalizer, const YRect& clip);

  // The paint's colour step: the graph colour (ResolveGraphObjectColor of styleColor, the style's
  // colour of GetColorIndex), then the fill and line colours, the baseline row and the pen width.
  CurvePaint GetCurvePaint(YColor styleColor, const YGraphSurface& surface) const noexcept;

  int32_t RecordCount() const noexcept { return recordCount_; }
  const Record& RecordAt(int32_t i) const noexcept { return *records_[i]; }
  double SampleRate() const noexcept { return sampleRate_; }

  int32_t channel = 0;           // 0 left, 1 right
  float fillAlpha = 0.3f;
  float lineAlpha = 1.0f;
  int32_t lineWidth = 2;   // pixels before the style's scale
  double baseline = 0.0;   // dB the fill reaches down (or up) to
  const YEqualizerBand* soloBand = nullptr;  // not owned; null: the whole equalizer
  // The equalizer the painting synchronises from (not owned): set by the equalizer for its own two
  // graphs, by whoever shows a band's graph for that one; null: the last copy is drawn.
  YEqualizer* equalizer = nullptr;
  YRect plotRect;
  double xMin = 1.3010299956639813;  // log10 Hz at the left edge
  double xMax = 4.301029995663981;   // and at the right edge
  double levelLow = -24.0;           // dB at the bottom
  double levelHigh = 24.0;           // dB at the top
  YPointArray points;                // the curve of the last ComputePoints

 private:
  Record& NextRecord();

  YPointerArray<Record> records_;
  int32_t recordCount_ = 0;
  double sampleRate_ = 0.0;
  bool highPassActive_ = false;
  bool lowPassActive_ = false;
  YFilterSection highPass_[kPassSectionCount];
  int32_t highPassCount_ = 0;
  YFilterSection lowPass_[kPassSectionCount];
  int32_t lowPassCount_ = 0;
};
