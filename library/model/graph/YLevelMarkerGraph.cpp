/*
 * Turns the bound channels' averaged power into amplitudes, places those as pixel positions in a
 * view, and fades the line colour.
 */
#include "model/graph/YLevelMarkerGraph.h"

#include <cmath>


double YLevelMarkerGraph::ChannelLevel(const YLevelFollowerState& state) noexcept {
  const double power = state.Average;
  // A zero, negative or NaN average gives level 0, so sqrt never yields NaN here.
  return power > 0.0 ? std::sqrt(power) : 0.0;
}

int32_t YLevelMarkerGraph::ComputeLinePositions(const YLevelMarkerGraphView& view, double* xs, int32_t capacity) const noexcept {
  if (states_ == nullptr || xs == nullptr) return 0;
  const double span = view.xMax - view.xMin;
  // Written as a negation so that a NaN span is refused too.
  if (!(span > 0.0)) return 0;
  int32_t count = 0;
  for (int32_t c = 0; c < states_->Count() && count < capacity; ++c) {
    const double level = ChannelLevel((*states_)[c]);
    if (level < view.xMin || level > view.xMax) continue;
    // Level 0.25 in a range of 0 to 0.5 over pixels 100 to 300 lands at 200.
    const double x = view.left + (level - view.xMin) / span * (view.right - view.left);
    if (x < view.left || x > view.right) continue;
    xs[count++] = x;
  }
  return count;
}

uint32_t YLevelMarkerGraph::FadeColor(uint32_t color) noexcept {
  const uint32_t alpha = color >> 24;
  // Alpha 255 becomes 25600 / 256 = 100; alpha 1 becomes 0.
  const uint32_t faded = (alpha * 100u + 100u) / 256u;
  return (faded << 24) | (color & 0x00FFFFFFu);
}
