// CrossfadeLaw: the gains of the two sides of a crossfade at position x (0: all B, 1: all A) under
// one of eight laws: 0 squared, 1 linear, 2 sine/cosine (equal power), 3 linear with both sides at
// full level through the middle, 4 the sine form of 3, 5 S-curve halves meeting at full level, 6 a
// steeper 4, 7 a steeper 5. The ratio-blend modules use it per block.
//
//   float a, b;
//   CrossfadeLaw(law, mix, a, b);   // an unknown law leaves a and b as they were
#pragma once

#include <cstdint>

void CrossfadeLaw(uint32_t law, double x, float& a, float& b) noexcept;
