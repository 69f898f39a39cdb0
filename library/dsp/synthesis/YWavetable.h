// The records through which the oscillator kernels (YVectorKernelTable slots 0-33) reach a wavetable:
// one cycle of 8192 single-precision points. The kernels take the table as `const void*` and read
// only the first field of whatever they are given, so a holder and a reader serve alike.
//
// The owner keeps three guard values around the points (one before point 0 repeating point 8191,
// two after point 8191 repeating points 0 and 1); the kernels do not rely on them: every index they
// form is taken modulo 8192, so a bare array of exactly 8192 floats is read in bounds.
//
// Plain records only: the tier objects include this header.
#pragma once

#include <cstdint>

inline constexpr int32_t kWavetableSize = 8192;
inline constexpr int32_t kWavetableMask = kWavetableSize - 1;

// What the signal generator hands out: the table and the generator that renders it.
struct YWavetableHolder {
  const float* table;      // point 0 of the 8192 points
  const void* generator;   // opaque to the kernels
};

// What a mode kernel passes on to the cubic read: the holder's table, and the holder itself.
struct WavetableReader {
  const float* table;
  const YWavetableHolder* holder;
};
