// What the spectral sources share. Only for the sources of dsp/spectral.
#pragma once

namespace yspectral_detail {

inline constexpr double kTwoPi = 6.283185307179586;

}  // namespace yspectral_detail
