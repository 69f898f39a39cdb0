// YLevelMarkerGraph: the lines a dynamics module's transfer graph draws at each channel's current
// detector level, so the user sees where on the curve the signal sits right now. This is the data
// half: the bound channel records, the module that owns them, and where each line goes in a view;
// the editor's painter draws the lines.
//
//   YLevelMarkerGraph marker;                                  // alpha 1.0: the lines are not faded
//   marker.Bind(&module, &detectorStates);
//   double xs[8];
//   const int32_t n = marker.ComputeLinePositions(view, xs, 8);   // the lines to draw, left to right by channel
//   const uint32_t colour = YLevelMarkerGraph::FadeColor(baseColour);
//
// Threads: the records are the audio thread's; the painter asks for the positions while it holds
// the lock the module's detector runs under. Nothing allocates or locks here.
#pragma once

#include <cstdint>

#include "dsp/dynamics/YLevelFollowerState.h"
#include "model/graph/YRangedGraphObject.h"

class YPluginComponentHost;

// The view a marker is placed in: the value range along x and the pixel span it covers.
struct YLevelMarkerGraphView {
  double xMin = 0.0;
  double xMax = 1.0;
  double left = 0.0;
  double right = 0.0;
};

class YLevelMarkerGraph : public YGraphMarker {
 public:
  YLevelMarkerGraph() noexcept { SetAlphaFactor(1.0f); }

  void Bind(YPluginComponentHost* module, const YLevelFollowerStateArray* states) noexcept {
    module_ = module;
    states_ = states;
  }
  [[nodiscard]] YPluginComponentHost* GetModule() const noexcept { return module_; }
  [[nodiscard]] const YLevelFollowerStateArray* GetStates() const noexcept { return states_; }

  // A channel's level as an amplitude: the square root of its record's power-domain average.
  [[nodiscard]] static double ChannelLevel(const YLevelFollowerState& state) noexcept;
  // The pixel x of every channel whose level lies inside the view's range and whose line falls
  // within the pixel span, in channel order; at most capacity of them. None without bound records,
  // with no channels or with an empty range.
  int32_t ComputeLinePositions(const YLevelMarkerGraphView& view, double* xs, int32_t capacity) const noexcept;
  // The lines are drawn fainter than the style colour: alpha A becomes (A x 100 + 100) / 256.
  [[nodiscard]] static uint32_t FadeColor(uint32_t color) noexcept;

 private:
  YPluginComponentHost* module_ = nullptr;
  const YLevelFollowerStateArray* states_ = nullptr;
};
