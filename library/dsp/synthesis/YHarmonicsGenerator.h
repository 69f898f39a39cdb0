// YHarmonicsGenerator: adds chosen amounts of the 2nd to 5th harmonics to a signal with Chebyshev
// polynomials (Tk(cos t) = cos(k t)). The input is driven by the gain and clipped to [-1, 1] (q);
// the output is
//
//   h1 g x + h2 2q^2 + h3 T3(q) + h4 (T4(q) - 1) + h5 T5(q)
//
// The fundamental is taken before clipping; the even terms are offset so that silence stays silence.
// Terms above the highest level that is not 0 are left out.
//
//   YHarmonicsGenerator harmonics{gain, 1.0, 0.3 * amount, 0.2 * amount, 0.0, 0.0};
//   harmonics.Process(channel, count);  // in place, per channel and block
//
// Threads: any thread; the record is only read. Process allocates nothing for blocks of up to 1024
// samples (its scratch lives on the stack); larger blocks take their scratch from the temporary
// buffer pool, which allocates only the first time a size is needed.
#pragma once

#include <cstdint>

struct YHarmonicsGenerator {
  double gain = 1.0;  // input gain g (linear)
  double h1 = 1.0;    // level of the fundamental
  double h2 = 0.0;    // levels of the 2nd to 5th harmonics
  double h3 = 0.0;
  double h4 = 0.0;
  double h5 = 0.0;

  // Processes count samples of buffer in place; nothing happens for count <= 0.
  void Process(float* buffer, int32_t count) const;
};
