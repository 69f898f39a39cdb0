// YVectorKernelTable: the process-wide table of 161 kernel slots. Every inner loop of the signal
// processing exists in an SSE, an AVX2 and an AVX-512 build; callers never choose a tier, they call
// through the slot:
//
//   YVectorKernelTable::AddScaledArray(dst, src, count, gain);
//
// Each slot starts out holding its resolver, a function of the slot's own signature. The first call
// asks GetInstructionSetLevel, stores the kernel of the matching tier in the slot (levels 0-7 SSE,
// 8 AVX2, 9 AVX-512) and forwards the call unchanged, so the first call has the same effect and
// result as any later one. Later calls cost one atomic load and an indirect call.
//
// Slots are atomics, statically initialised (no start-up code runs), so any thread may make the
// first call, the audio thread included; two threads resolving one slot at once store the same
// kernel. The slots, their signatures and their sharing rules come from one list,
// YVectorKernelSlots.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/runtime/YVectorKernelSlots.h"

// One function type per slot: YKernel_AddScaledArray and so on.
#define Y_SLOT_TYPE(index, Name, kernels, Result, Params, Args) using YKernel_##Name = Result Params;
Y_VECTOR_KERNEL_SLOTS(Y_SLOT_TYPE)
#undef Y_SLOT_TYPE

// An address held by a slot, type-erased for inspection.
using YKernelAddress = void (*)();

namespace yvectorkernel_detail {

// The slot storage: one atomic function pointer per slot, named after the slot.
struct YVectorKernelSlotStorage {
#define Y_SLOT_FIELD(index, Name, kernels, Result, Params, Args) std::atomic<YKernel_##Name*> Name;
  Y_VECTOR_KERNEL_SLOTS(Y_SLOT_FIELD)
#undef Y_SLOT_FIELD
};

extern YVectorKernelSlotStorage gSlots;

}  // namespace yvectorkernel_detail

class YVectorKernelTable {
 public:
  static constexpr int32_t kSlotCount = kVectorKernelSlotCount;

  // The calls, one per slot, with the slot's name and signature.
#define Y_SLOT_CALL(index, Name, kernels, Result, Params, Args) \
  static Result Name Params { return yvectorkernel_detail::gSlots.Name.load(std::memory_order_acquire) Args; }
  Y_VECTOR_KERNEL_SLOTS(Y_SLOT_CALL)
#undef Y_SLOT_CALL

  // The address slot index holds now (its resolver until the first call, then a kernel); null for
  // an index outside 0-160.
  static YKernelAddress GetSlotAddress(int32_t index);
  // The resolver of slot index (what the slot holds at load); null outside 0-160.
  static YKernelAddress GetResolverAddress(int32_t index);
  // Whether slot index has kernels yet (a call through a slot without kernels throws YException
  // with kErrorNotImplemented).
  static bool IsSlotBuilt(int32_t index);

  // Test only: puts every slot back to its resolver. Must not run while other threads use the table.
  static void ResetForTesting();
};
