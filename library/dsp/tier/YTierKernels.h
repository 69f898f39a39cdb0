// The tier kernels of every slot, declared in each tier namespace (tier_sse, tier_avx2, tier_avx512).
// Each tier source defines its kernels inside namespace Y_TIER_NS, which the build sets to the tier
// being compiled; the table and the tests reach a given tier's kernel as tier_avx2::AddScaledArray.
//
// Tier sources include only this, YTierVector.h and plain C headers: an inline function of a shared
// header compiled into a tier object would carry that tier's instructions under a name shared with
// baseline code (the build's tier guard rejects such weak symbols).
#pragma once

#include <cstdint>

#include "dsp/runtime/YVectorKernelSlots.h"

#define Y_TIER_DECLARE(index, Name, kernels, Result, Params, Args) Result Name Params;
namespace tier_sse {
Y_VECTOR_KERNEL_SLOTS(Y_TIER_DECLARE)
}
namespace tier_avx2 {
Y_VECTOR_KERNEL_SLOTS(Y_TIER_DECLARE)
}
namespace tier_avx512 {
Y_VECTOR_KERNEL_SLOTS(Y_TIER_DECLARE)
}
#undef Y_TIER_DECLARE
