// RunFilterCascadePair: the equalizer's fixed bands of a stereo channel pair as one call. The
// cascade kernel runs a channel's sections as a wavefront whose step waits on one unit's newest
// output; a stereo strip used to run it once per channel, so each channel's feedback chain waited
// alone. Here both channels' sections share the wave's registers (the left channel's units in the
// first vectors, the right's in the rest, each fed from its own input), so the two chains overlap.
//
// Error bound: none beyond the cascade kernel's own. Every channel comes out bit for bit as one call
// of YVectorKernelTable::ProcessFilterCascadeIndirect (unfused) gives it, on every tier, for every
// block length; that kernel is the plain double-precision recursion of each section, held at
// +-100000 and rounded to float once at the cascade's end (with fused multiply-adds on the AVX2 and
// AVX-512 tiers, within a few double ulps of the unfused sum), so each output lies within half a
// float ulp, plus the double rounding the recursion accumulates (below 1e-12 of full scale for the
// equalizer's sections), of the double-precision cascade. tests/dsp/filters/YFilterCascadePairTest
// checks both.
//
//   YFilterSection* const* sections[2] = {left, right};     // section pointers, per channel
//   YFilterState* const* states[2] = {leftStates, rightStates};
//   const float* in[2] = {...};  float* out[2] = {...};    // out[c] may be in[c]
//   RunFilterCascadePair(sections, states, n, in, out, count);
//
// No allocation, no lock: safe on the audio thread. Channels of up to four sections each run as a
// pair (on the wide tiers two sections of each channel share a vector, on SSE each section's vector
// holds both channels): longer ones already keep two or more chains in flight each, and paired they
// only queue for the same arithmetic units (measured in bench/dsp/filters/YFilterCascadePairBench.cpp),
// so they and blocks under eight samples run as two single cascades.
#pragma once

#include <cstdint>

class YFilterSection;
class YFilterState;

void RunFilterCascadePair(YFilterSection* const* const* sections, YFilterState* const* const* states,
                          int32_t sectionCount, const float* const* in, float* const* out, int32_t count);
