// ComputeXYPadWeights: how much each bank of an XY pad counts at a point of the pad. A Banks
// MultiParameter with its XY pad blends its links' bank values with these weights; the pad control
// draws the same blend.
//
//   double weights[kXYPadWeightCount];
//   ComputeXYPadWeights(4, 0.25, 0.5, 3.0, weights);   // bilinear: 0.375, 0.125, 0.375, 0.125
//
// Four banks sit at the corners (0, 0), (1, 0), (0, 1), (1, 1) and blend bilinearly. Any other count
// n puts bank k on the circle of radius 0.5 around the centre, at the angle k * 2 pi / n (three banks:
// -pi / 2 - k * 2 pi / 3, one at the top and two below), and weighs it by 1 / max(d^power, 1e-10)
// for its distance d from the point; the weights are then divided by their sum (at least 1e-10), so
// they add up to 1 and a point on a bank gives that bank (almost) alone. Powers 0.5, 1, 2, 3 and 4
// are computed exactly, others through pow.
// Threads: any; allocates nothing (the audio thread calls it per block).
#pragma once

#include <cstdint>

// One weight per bank value a link holds, so that a bank count read from anywhere fits.
inline constexpr int32_t kXYPadWeightCount = 129;

// Writes the first n weights (n is taken within 0 ... kXYPadWeightCount; nothing for n <= 0).
void ComputeXYPadWeights(int32_t n, double x, double y, double power, double (&weights)[kXYPadWeightCount]) noexcept;
