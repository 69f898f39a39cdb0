// ComputeVectorWeights: how much each of n mixing points counts at a position of a vector pad. A
// Banks MultiParameter with its XY pad blends its links' bank values with these weights; the XY pad
// control draws the same blend, with the points, so that both always agree.
//
//   double weights[kVectorWeightCount];
//   ComputeVectorWeights(4, {0.25, 0.5}, weights, nullptr, 3.0);   // 0.375, 0.125, 0.375, 0.125
//
// Four points sit at the corners (0, 0), (1, 0), (0, 1), (1, 1) and blend bilinearly. Any other count
// n puts point k on the circle of radius 0.5 around the centre, at the angle k * 2 pi / n (three
// points: -pi / 2 - k * 2 pi / 3, one at the top and two below; y grows downwards), and weighs it by
// 1 / max(d^exponent, 1e-10) for its distance d from the position; the weights are then divided by
// their sum (at least 1e-10), so they add up to 1 and a position on a point gives that point (almost)
// alone. Exponents within 1e-10 of 0.5, 1, 2, 3 and 4 are computed exactly, others through pow.
// Threads: any; allocates nothing (the audio thread calls it per block).
#pragma once

#include <cstdint>

// One weight per bank value a link holds, so that a bank count read from anywhere fits.
inline constexpr int32_t kVectorWeightCount = 129;

struct YVectorPoint {
  double x = 0.0;
  double y = 0.0;
};

// Writes the first n mixing points (n is taken within 0 ... kVectorWeightCount).
void ComputeVectorPoints(int32_t n, YVectorPoint (&points)[kVectorWeightCount]) noexcept;

// Writes the first n weights for the position, and the n points when points is not null (n is taken
// within 0 ... kVectorWeightCount; nothing for n <= 0).
void ComputeVectorWeights(int32_t n, YVectorPoint position, double (&weights)[kVectorWeightCount],
                          YVectorPoint (*points)[kVectorWeightCount], double exponent) noexcept;
