#include "plugin/multiband/YStereoCrossover.h"

#include <algorithm>
#include <cstring>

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
    first[i] = i == 0 ? 1.0 : 1.0 - positions[i - 1];
    second[i] = i < n - 1 ? positions[i] : 1.0;
    firstSum += first[i];
    secondSum += second[i];
  }
  const double scale = midSide ? 0.5 : 1.0;
  for (int32_t i = 0; i < n; ++i) {
    first[i] = scale * first[i] / firstSum;
    second[i] = scale * second[i] / secondSum;
  }
}
