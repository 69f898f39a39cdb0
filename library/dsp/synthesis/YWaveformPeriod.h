// One period of a wavetable sampled at evenly spaced phases, read plainly or through one of the
// oscillator's waveform modes. The waveform viewers use it to draw a shape with exactly the kernels
// the audio side plays it with, so what the user sees is what the oscillator renders.
//
// The table argument is what the oscillator kernels take: a record whose first field is the address
// of the 8192 table points (YWavetableHolder, WavetableReader, or a pointer to float variable).
#pragma once

#include <cstdint>

// Waveform modes are 0 (plain read) and 1 to 29 (the mode kernels of slots 5 to 33).
inline constexpr int32_t kWaveformModeCount = 30;
// Index shift that makes every sample read amount 0: one amount serves the whole block.
inline constexpr int32_t kWaveformSingleAmountShift = 30;

// Writes count samples of the table starting at startPhase, advancing by increment. Mode 0 reads
// the table directly (slot 4 cubic, slot 3 linear); another mode fills a phase ramp (slot 2) and runs
// the mode kernel with an amount per sample (amountStart + amountSlope * i, clamped to 0..1) or,
// for a slope below 1e-10 in magnitude, with the single unclamped amount amountStart. Scratch above
// 1024 values comes from the temporary buffer pool and goes back before returning. Result: the
// phase after the last sample, as the kernels return it. A count of 0 or less writes nothing.
double RenderWaveformPeriod(const void* table, int32_t mode, float* output, double startPhase, double increment,
                            double amountStart, double amountSlope, int32_t count, bool cubic);

// Runs the kernel of mode over phases: mode 0 the plain read (slot 1 cubic, slot 0 linear, amounts
// and shift unused), mode k in 1..29 the kernel of slot k + 4. Any other mode writes nothing.
void RunWaveformModeKernel(const void* table, int32_t mode, float* output, const float* phases,
                           const float* amounts, int32_t shift, int32_t count, bool cubic);
