// YLogOnePoleRun: one channel's record for the kernel slot FollowLogOnePole, the attack and release
// of a level follower whose two curves are both one-pole filters of the envelope's logarithm
// (YLevelFollower with the "Slowest" attack and the logarithmic release at a fixed release time).
// Per sample, with x the level and lx = ln(x + 1e-15) as the kit's Log gives it:
//
//   c  = the attack coefficient while the envelope (after floor and ceiling) lies below x, else the
//        release coefficient (ties release)
//   le = c le + (1 - c) lx                 the envelope's logarithm, in double
//   e  = min(max(e^le, floor), ceiling)    the envelope the sample puts out (as a float)
//
// The kernel decides the direction from le and lx instead of from e and x (with the floor and the
// ceiling folded in), which takes the exponential out of the sample-to-sample chain: the
// exponentials of a run are then taken together, a vector of lanes at a time, by the tier's double
// exponential, and the chain is one multiply-add and a select. Error bound: each exponential lies
// within 2 ulp (double) of e^le, so each output within one float ulp (5e-7 dB) of the per-sample
// form's; the two direction tests disagree only where e^le and x lie within lx's rounding (some
// 1e-7) of each other, and a step taken the other way there moves le by less than that rounding
// times the difference of the coefficients, which the filter shrinks again as the envelope settles
// on the level it is near. The follower's output stays within 1e-4 dB of the double-precision
// per-sample form over the levels a compressor meets (-120 dB to +40 dB of full scale; far below,
// where the 1e-15 in lx outweighs the level, the two forms part more in dB but not in value);
// measured on noise, steady levels, steps, the floor and the limit it stays within 1e-6 dB.
//
// A plain record: the tier kernels include it, so it holds no functions.
#pragma once

#include <cstdint>

struct YLogOnePoleRun {
  // In: the coefficients, and the floor (0: none) and ceiling (+inf: none) of the envelope.
  double attack = 0.0;
  double release = 0.0;
  double floor = 0.0;
  double ceiling = __builtin_inf();
  // In and out: the envelope's logarithm, carried from run to run of one block.
  double logEnvelope = 0.0;
  // Out: the last envelope (after floor and ceiling), and the largest output of the run, found as
  // YSignalKit::Max finds it: strictly larger values replace, so a NaN first output stays. With
  // first set (in) the run opens the search with its first output, else it goes on from highest.
  double envelope = 0.0;
  float highest = 0.0f;
  bool first = true;
  // In, read from the first record: true runs the kernel's three passes one after the other, false
  // (the follower's road) the exponentials inside the recurrence's loop. Both give the same bits;
  // the passes are the reading the fused loop is tested against.
  bool inPasses = false;
};
