/*
 * Computes a pair of weights per band from the crossover positions and applies them to stereo
 * blocks. Setup normalises the weights and, when the band count is unchanged, saves the old ones
 * and raises a flag per band. The next ProcessBand call for that band uses up its flag by gliding
 * from the old weights to the new; later blocks use constant weights. Setup must come before
 * processing, since a band count of 0 makes ProcessBand return at once.
 */
#include "plugin/multiband/YStereoCrossover.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YVectorKernelTable.h"

void YStereoCrossover::Reset() noexcept {
  BandCount = 0;
  if (RampPending.GetLength() > 0) std::memset(RampPending.GetData(), 0, static_cast<size_t>(RampPending.GetLength()));
}

void YStereoCrossover::Setup(int32_t n, const double* positions, bool midSide) {
  n = std::max(n, 1);
  RampPending.SetLengthAndFit(n);
  for (YAlignedArray<double>* weights : {&FirstWeights, &SecondWeights, &PreviousFirstWeights, &PreviousSecondWeights}) {
    weights->SetLengthAndFit(n);
  }
  // Since n is at least 1, this cannot hold after Reset has set BandCount to 0, so no glide is
  // started then. The copies must be made before the loop below overwrites the current weights.
  if (n == BandCount) {
    std::memset(RampPending.GetData(), 1, static_cast<size_t>(n));
    std::memcpy(PreviousFirstWeights.GetData(), FirstWeights.GetData(), sizeof(double) * static_cast<size_t>(n));
    std::memcpy(PreviousSecondWeights.GetData(), SecondWeights.GetData(), sizeof(double) * static_cast<size_t>(n));
  }
  BandCount = n;
  MidSide = midSide;
  double* const first = FirstWeights.GetData();
  double* const second = SecondWeights.GetData();
  double firstSum = 0.0;
  double secondSum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    // With two bands and the position 0.4, the raw first weights are 1 and 0.6, normalised to
    // 0.625 and 0.375; the raw second weights are 0.4 and 1, normalised to about 0.286 and 0.714.
    // For positions in 0 .. 1 each sum is at least 1, so the divisions below are sound.
    first[i] = i == 0 ? 1.0 : 1.0 - positions[i - 1];
    second[i] = i < n - 1 ? positions[i] : 1.0;
    firstSum += first[i];
    secondSum += second[i];
  }
  // Mid and side are formed as plain L + R and L - R. With weights adding up to 0.5, the bands'
  // left outputs add up to 0.5 (L + R) + 0.5 (L - R) = L.
  const double scale = midSide ? 0.5 : 1.0;
  for (int32_t i = 0; i < n; ++i) {
    first[i] = scale * first[i] / firstSum;
    second[i] = scale * second[i] / secondSum;
  }
}

void YStereoCrossover::ProcessBand(int32_t band, const float* inL, const float* inR, float* outL, float* outR,
                                   int32_t n) noexcept {
  // An empty block returns before the flag is touched, so a pending glide waits for the next block
  // with samples.
  if (n <= 0 || band < 0 || band >= BandCount || band >= FirstWeights.GetLength()) return;
  const double first = FirstWeights[band];
  const double second = SecondWeights[band];
  double firstStart = first;
  double secondStart = second;
  if (RampPending[band] != 0) {
    RampPending[band] = 0;
    firstStart = PreviousFirstWeights[band];
    secondStart = PreviousSecondWeights[band];
  }
  // The last sample stays one step short of the target, which the next block then starts on: 0.5
  // to 0.25 over 4 samples gives 0.5, 0.4375, 0.375, 0.3125.
  const double firstStep = (first - firstStart) / n;
  const double secondStep = (second - secondStart) / n;
  if (MidSide) {
    for (int32_t i = 0; i < n; ++i) {
      // Both inputs are read before either output is written, which is what allows processing in
      // place.
      const float sum = inL[i] + inR[i];
      const float difference = inL[i] - inR[i];
      const auto mid = static_cast<float>((firstStart + i * firstStep) * sum);
      const auto side = static_cast<float>((secondStart + i * secondStep) * difference);
      outL[i] = mid + side;
      outR[i] = mid - side;
    }
    return;
  }
  // Each side: a ramp, a constant factor, or (a weight of 1) a copy.
  const auto side = [n](const float* in, float* out, double start, double step, double end) {
    if (std::fabs(step) >= 1e-10) {
      YVectorKernelTable::ApplyLinearRamp(out, in, n, start, step);
    } else if (std::fabs(end - 1.0) >= 1e-10) {
      YSignalKit::MultiplyByConstant(out, in, static_cast<float>(end), n);
    } else if (in != out) {
      std::memmove(out, in, sizeof(float) * static_cast<size_t>(n));
    }
  };
  side(inL, outL, firstStart, firstStep, first);
  side(inR, outR, secondStart, secondStep, second);
}
