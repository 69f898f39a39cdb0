#include "dsp/filters/YSteppedAverage.h"

#include <algorithm>

#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

// Whole steps in a window of length samples: the nearest count, at least one; a length with no
// 32-bit count (NaN, beyond the range) is one step.
int32_t StepsIn(double length) noexcept {
  const double steps = length / YSteppedAverage::kStep + 0.5;
  if (!(steps >= 1.0 && steps < 2147483647.0)) return 1;
  return static_cast<int32_t>(steps);
}

// One finished step's sum into the window, its state passed in so that a run of whole steps keeps it
// in registers (the window's sum is one serial chain of additions; a call and the members' loads
// and stores per step cost more than the step); returns the window's mean.
[[gnu::always_inline]] inline double StepInto(float* ring, int32_t length, int32_t& position, int32_t& sinceResync,
                                              double& sum, double inverseLength, float stepSum) noexcept {
  sum += static_cast<double>(stepSum) - static_cast<double>(ring[position]);
  ring[position] = stepSum;
  if (++position == length) position = 0;
  // Once a window: the sum afresh from the step sums, so rounding cannot gather without end.
  if (++sinceResync >= length) {
    double fresh = 0.0;
    for (int32_t k = 0; k < length; ++k) fresh += ring[k];
    sum = fresh;
    sinceResync = 0;
  }
  return std::max(sum * inverseLength, 0.0);
}

}  // namespace

YSteppedAverage::YSteppedAverage() {
  ring_.SetLengthAndFit(1);
  Clear();
}

void YSteppedAverage::SetLength(double length) {
  const int32_t steps = StepsIn(length);
  if (steps == ring_.GetLength()) return;
  ring_.SetLengthAndFit(steps);
  inverseLength_ = 1.0 / (static_cast<double>(ring_.GetLength()) * kStep);
  Clear();
}

void YSteppedAverage::Clear() noexcept {
  YSignalKit::Zero(ring_.GetData(), ring_.GetLength());
  position_ = 0;
  sinceResync_ = 0;
  pending_ = 0;
  partial_ = 0.0f;
  sum_ = 0.0;
  lastMean_ = 0.0;
}

double YSteppedAverage::AddStep(float stepSum) noexcept {
  lastMean_ = StepInto(ring_.GetData(), ring_.GetLength(), position_, sinceResync_, sum_, inverseLength_, stepSum);
  return lastMean_;
}

int32_t YSteppedAverage::PushBlock(const float* src, int32_t count, float scale, float* means) noexcept {
  if (count <= 0) return 0;
  if (count < kStep - pending_) {
    // Without the set-up of the road that ends steps.
    TakeInsideStep(src, count, scale);
    return 0;
  }
  int32_t written = 0;
  int32_t i = 0;
  if (pending_ > 0) {
    // The step under way first: its sum goes on from the samples the last call left.
    const int32_t take = std::min(kStep - pending_, count);
    const float s = PartialMagnitudes(src, take);
    partial_ += s * scale;
    pending_ += take;
    i = take;
    if (pending_ == kStep) {
      means[written++] = static_cast<float>(AddStep(partial_));
      pending_ = 0;
      partial_ = 0.0f;
    }
  }
  const int32_t whole = (count - i) / kStep;
  if (whole > 0) {
    // The step sums land where their means go, and are replaced one by one.
    float* steps = means + written;
    YVectorKernelTable::SumMagnitudesByStep(steps, src + i, whole, kStep);
    float* ring = ring_.GetData();
    const int32_t length = ring_.GetLength();
    int32_t position = position_;
    int32_t sinceResync = sinceResync_;
    double sum = sum_;
    double mean = lastMean_;
    for (int32_t k = 0; k < whole; ++k) {
      mean = StepInto(ring, length, position, sinceResync, sum, inverseLength_, steps[k] * scale);
      steps[k] = static_cast<float>(mean);
    }
    position_ = position;
    sinceResync_ = sinceResync;
    sum_ = sum;
    lastMean_ = mean;
    written += whole;
    i += whole * kStep;
  }
  if (i < count) {
    const float s = PartialMagnitudes(src + i, count - i);
    partial_ = s * scale;
    pending_ = count - i;
  }
  return written;
}
