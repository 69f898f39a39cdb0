#include "model/equalizer/YBandDynamics.h"

#include <algorithm>

void YBandDynamics::Reset(double qDefault) {
  Enabled = true;
  Band = nullptr;
  Depth = 0.0;
  Attack = 0.0;
  Release = 0.0;
  RMSLength = 0.002;
  PeakHold = 0.002;
  Threshold = 0.0;
  LevelGain = 0.0;
  LinkChannels = 1.0;
  Mode = 0;
  Shape = 1;
  DetectorDelay = 0.0;
  Transient = 0.0;
  InputMeasurement = false;
  SideChain = false;
  HighPass = 1.3010299956639813;
  HighPassQ = qDefault;
  LowPass = 4.301029995663981;
  LowPassQ = qDefault;
  BandPassEnabled = false;
  GainShape.DeletePoints();
  GainShape.ClearToPoint(0.0, 1.0);
  GainShapeEnabled = false;
  GainShapeShift = 0.0;
  GainShapeScale = 1.0;
  LinkGridEnabled = false;
  LinkGrid.Resize(2, 2);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) LinkGrid.At(r, c) = 1.0f;
  HarmonicsByFundamental = false;
}

void YBandDynamics::FitLinkGrid(int32_t channels) {
  const int32_t n = std::max(2, channels);
  LinkGrid.ResizeFilled(n, n, 1.0f);
}

void YBandDynamics::Store(const YStoreContext& context, double qDefault) {
  (void)context;
  (void)qDefault;
}
