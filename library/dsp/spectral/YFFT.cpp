/*
 * Decides whether the stored gain is far enough from 1 to need applying.
 */
#include "dsp/spectral/YFFT.h"

#include <cmath>

bool YFFT::HasGain() const noexcept { return std::fabs(static_cast<double>(gain_) - 1.0) >= 1e-10; }
