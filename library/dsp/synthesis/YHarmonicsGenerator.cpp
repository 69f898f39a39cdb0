#include "dsp/synthesis/YHarmonicsGenerator.h"

#include <algorithm>
#include <cmath>

#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"

namespace {

constexpr double kSilentLevel = 1e-8;
// Five scratch arrays of this many floats (20 KiB) fit any audio thread's stack.
constexpr int32_t kStackBlock = 1024;
// Larger blocks go through pooled scratch in passes of this many samples (1.25 MiB of scratch).
constexpr int32_t kPoolBlock = 65536;

// Multiplies by one float: a ramp of step 0 is exactly that.
void Scale(float* dst, const float* src, int32_t count, float value) {
  YVectorKernelTable::ApplyLinearRamp(dst, src, count, value, 0.0);
}

// Each sample depends only on its own input, so a block may be processed in any number of passes.
void Shape(float* buffer, int32_t count, int32_t order, const float levels[6], float gain, float* scratch,
           int32_t stride) {
  float* x = scratch;
  float* y = scratch + stride;
  float* d = scratch + 2 * stride;
  float* p = scratch + 3 * stride;
  float* n = scratch + 4 * stride;
  Scale(x, buffer, count, gain);
  Scale(y, x, count, levels[1]);  // the fundamental, before clipping
  YVectorKernelTable::ClampArray(x, x, count, -1.0f, 1.0f);
  Scale(d, x, count, 2.0f);
  YVectorKernelTable::MultiplyScaled(p, d, x, count, 1.0f);  // 2q^2 = T2 + 1
  YVectorKernelTable::AddScaledArray(y, p, count, levels[2]);
  YVectorKernelTable::OffsetAndScale(p, p, count, -1.0f, 1.0f);  // T2
  float* previous = x;
  float* current = p;
  float* next = n;
  for (int32_t k = 2; k < order; ++k) {
    // T(k+1) = 2q Tk - T(k-1)
    Scale(next, previous, count, -1.0f);
    YVectorKernelTable::AddMultiplyScaled(next, d, current, count, 1.0f);
    if ((k + 1) % 2 == 0) {
      YVectorKernelTable::OffsetAndScale(next, next, count, -1.0f, 1.0f);
      YVectorKernelTable::AddScaledArray(y, next, count, levels[k + 1]);
      YVectorKernelTable::OffsetAndScale(next, next, count, 1.0f, 1.0f);
    } else {
      YVectorKernelTable::AddScaledArray(y, next, count, levels[k + 1]);
    }
    float* const spare = previous;
    previous = current;
    current = next;
    next = spare;
  }
  YSignalKit::Copy(buffer, y, count);
}

}  // namespace

void YHarmonicsGenerator::Process(float* buffer, int32_t count) const {
  if (count <= 0) return;
  const double levels[6] = {0.0, h1, h2, h3, h4, h5};
  int32_t order = 0;
  for (int32_t k = 5; k >= 1 && order == 0; --k) {
    if (std::fabs(levels[k]) > kSilentLevel) order = k;
  }
  if (order == 0) {
    YSignalKit::Zero(buffer, count);
    return;
  }
  if (order == 1) {
    Scale(buffer, buffer, count, static_cast<float>(h1 * gain));
    return;
  }
  const float floatLevels[6] = {0.0f,
                                static_cast<float>(h1),
                                static_cast<float>(h2),
                                static_cast<float>(h3),
                                static_cast<float>(h4),
                                static_cast<float>(h5)};
  const float floatGain = static_cast<float>(gain);
  if (count <= kStackBlock) {
    alignas(32) float scratch[5 * kStackBlock];
    Shape(buffer, count, order, floatLevels, floatGain, scratch, kStackBlock);
    return;
  }
  const int32_t pass = std::min(count, kPoolBlock);
  YScopedTempBuffer scratch(5 * pass * static_cast<int32_t>(sizeof(float)));
  for (int32_t start = 0; start < count; start += pass) {
    Shape(buffer + start, std::min(pass, count - start), order, floatLevels, floatGain, scratch.As<float>(), pass);
  }
}
