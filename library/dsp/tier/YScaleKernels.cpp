// The kit's products on each tier's registers: four of them a step, then single registers, then
// the elements after them one by one. Each element is read before its own output is written, so dst
// may be src.
#include "dsp/tier/YScaleKernels.h"

#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

void ScaleByConstant(float* dst, const float* src, float value, int32_t count) {
  const VF g = Set1F(value);
  int32_t i = 0;
  for (; count - i >= 4 * kLanes; i += 4 * kLanes) {
    const VF a = MulF(LoadF(src + i), g);
    const VF b = MulF(LoadF(src + i + kLanes), g);
    const VF c = MulF(LoadF(src + i + 2 * kLanes), g);
    const VF d = MulF(LoadF(src + i + 3 * kLanes), g);
    StoreF(dst + i, a);
    StoreF(dst + i + kLanes, b);
    StoreF(dst + i + 2 * kLanes, c);
    StoreF(dst + i + 3 * kLanes, d);
  }
  for (; count - i >= kLanes; i += kLanes) StoreF(dst + i, MulF(LoadF(src + i), g));
  for (; i < count; ++i) dst[i] = src[i] * value;
}

void MultiplyArrays(float* dst, const float* a, const float* b, int32_t count) {
  int32_t i = 0;
  for (; count - i >= 4 * kLanes; i += 4 * kLanes) {
    const VF p = MulF(LoadF(a + i), LoadF(b + i));
    const VF q = MulF(LoadF(a + i + kLanes), LoadF(b + i + kLanes));
    const VF r = MulF(LoadF(a + i + 2 * kLanes), LoadF(b + i + 2 * kLanes));
    const VF s = MulF(LoadF(a + i + 3 * kLanes), LoadF(b + i + 3 * kLanes));
    StoreF(dst + i, p);
    StoreF(dst + i + kLanes, q);
    StoreF(dst + i + 2 * kLanes, r);
    StoreF(dst + i + 3 * kLanes, s);
  }
  for (; count - i >= kLanes; i += kLanes) StoreF(dst + i, MulF(LoadF(a + i), LoadF(b + i)));
  for (; i < count; ++i) dst[i] = a[i] * b[i];
}

}  // namespace Y_TIER_NS
