// What the renderers and the harmonic generator of YSignalGenerator share. Only for
// YSignalGeneratorRender.cpp and YSignalGeneratorHarmonics.cpp.
#pragma once

#include <cmath>

namespace ygenerator_detail {

// Loaded or automated settings may be NaN or infinite; rendering reads those as the default.
inline double Finite(double value, double fallback) noexcept { return std::isfinite(value) ? value : fallback; }

}  // namespace ygenerator_detail
