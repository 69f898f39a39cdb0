// What the oscillator kernel tests share: tables of exactly 8192 points, the scalar reference of the
// two reads by path (the wide tiers fuse; vector bodies and scalar tails group the cubic differently),
// the mode kernels' signature and repeatable inputs.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWavetable.h"

namespace osc_test {

// ---- tables ------------------------------------------------------------------------------------

enum class TableKind { kIdentity, kSine, kDyadic };

// Exactly 8192 points on the heap, no guard values: a read outside shows under AddressSanitizer.
inline std::vector<float> MakeTable(TableKind kind) {
  std::vector<float> t(kWavetableSize);
  for (int32_t k = 0; k < kWavetableSize; ++k) {
    switch (kind) {
      case TableKind::kIdentity: t[k] = static_cast<float>(k) / 8192.0f; break;
      case TableKind::kSine: t[k] = static_cast<float>(std::sin(2.0 * M_PI * k / 8192.0)); break;
      case TableKind::kDyadic: t[k] = static_cast<float>(k % 64) / 64.0f; break;
    }
  }
  return t;
}

inline const std::vector<float> kIdentity = MakeTable(TableKind::kIdentity);
inline const std::vector<float> kSine = MakeTable(TableKind::kSine);
inline const std::vector<float> kDyadic = MakeTable(TableKind::kDyadic);

// ---- the scalar reference ----------------------------------------------------------------------

struct Path {
  bool fused;  // AVX2 and AVX-512
  bool body;   // a vector-body sample (else the scalar tail)
};

inline float MulAdd(bool fused, float a, float b, float c) { return fused ? std::fma(a, b, c) : a * b + c; }

// The processor's truncating conversion: out of range and NaN give the lowest integer.
inline int32_t Truncate(float x) {
  return (x >= -2147483648.0f && x < 2147483648.0f) ? static_cast<int32_t>(x) : std::numeric_limits<int32_t>::min();
}

// The read at index u (masked here) and fraction t.
inline float ReadAt(const std::vector<float>& table, uint32_t u, float t, bool cubic, Path path) {
  const float a = table[u & 0x1FFF];
  const float b = table[(u + 1) & 0x1FFF];
  if (!cubic) return MulAdd(path.fused, b - a, t, a);
  const float p = table[(u - 1) & 0x1FFF];
  const float q = table[(u + 2) & 0x1FFF];
  const float c3 = (a - b) * 3.0f - p + q;
  if (path.body) {
    const float c2 = (b * 2.0f + p) - (a * 5.0f + q) * 0.5f;
    const float c1 = (b - p) * 0.5f;
    return MulAdd(path.fused, MulAdd(path.fused, MulAdd(path.fused, t * 0.5f, c3, c2), t, c1), t, a);
  }
  const float inner = MulAdd(path.fused, c3, t, -5.0f * a - q);
  const float v = (b * 2.0f + p) + 0.5f * inner;
  return MulAdd(path.fused, MulAdd(path.fused, v, t, 0.5f * (b - p)), t, a);
}

inline float ReadRef(const std::vector<float>& table, float x, bool cubic, Path path) {
  const float big = x * 8192.0f;
  const int32_t i = Truncate(big);
  return ReadAt(table, static_cast<uint32_t>(i), big - static_cast<float>(i), cubic, path);
}

inline bool IsTail(int32_t i, int32_t count) { return i >= count - count % 4; }

// Every mode slot, 5-14 and 15-33, has the signature of the first.
using ModeKernel = YKernel_MidpointShiftMode;

// Repeatable values in [lo, hi).
inline std::vector<float> Values(int32_t n, uint32_t seed, float lo, float hi) {
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = lo + (hi - lo) * static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
  }
  return v;
}

}  // namespace osc_test
