/*
 * Owns the process-wide table of kernel pointers and fills it lazily, one slot at a time. Each
 * slot starts out holding a resolver with the slot's own signature; a call that reaches the
 * resolver picks the kernel for the processor level, stores it in gSlots and forwards the
 * arguments, so later calls through the slot go straight to the kernel. Resolvers, initial values,
 * lookups and reset are all produced by expanding Y_VECTOR_KERNEL_SLOTS with a different macro,
 * which keeps them in step with the list. The lookups by index read the table without resolving
 * anything, and the reset puts the resolvers back so that the choice is made again.
 */
#include "dsp/runtime/YVectorKernelTable.h"

#include <string>

#include "core/system/YException.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YTierKernels.h"

namespace {

// Levels 0-7 the SSE kernel, 8 the AVX2 kernel, 9 the AVX-512 kernel.
template <typename F>
F* ChooseKernel(F* sse, F* avx2, F* avx512) {
  // Both tests are strict, so kLevelAvx2 itself falls through to the AVX2 kernel: level 9 returns
  // avx512 here, level 8 fails both tests and returns avx2, level 7 returns sse. A level added
  // above 9 would also get the AVX-512 kernel. The resolver names F explicitly because it could
  // not be deduced from the three nullptr arguments of a NONE slot; such a slot yields null at
  // every level.
  if (GetInstructionSetLevel() > kLevelAvx2) return avx512;
  return GetInstructionSetLevel() < kLevelAvx2 ? sse : avx2;
}

// A resolver calls this before its store, so the slot keeps the resolver and a repeated call
// throws again instead of jumping through a null pointer. Marking it noreturn tells the compiler
// that the store and the forwarding call after the null check are reached only with a real kernel.
// For index 12 the text reads "Vector kernel slot 12 is not implemented."
[[noreturn]] void ThrowSlotNotBuilt(int32_t index) {
  const std::string text = "Vector kernel slot " + std::to_string(index) + " is not implemented.";
  throw YException(YString::FromUTF8(text), kErrorNotImplemented);
}

// The kernel triples (SSE, AVX2, AVX-512) of each sharing rule of the slot list.
#define Y_KERNELS_NONE(Name) nullptr, nullptr, nullptr
// Each of these macros expands to three expressions separated by commas, which become the three
// arguments of ChooseKernel in the order SSE, AVX2, AVX-512. The resolver picks the macro by
// pasting the list's Kernels word onto Y_KERNELS_, so a misspelt word fails to compile. The
// conversion to the slot's pointer type also rejects a kernel whose signature differs from the
// list.
#define Y_KERNELS_EACH(Name) &tier_sse::Name, &tier_avx2::Name, &tier_avx512::Name
// Slot 146 uses this rule. Level 8 still gets the AVX2 kernel and level 9 goes back to the SSE
// one, so a higher level does not imply a wider kernel.
#define Y_KERNELS_AVX512_IS_SSE(Name) &tier_sse::Name, &tier_avx2::Name, &tier_sse::Name
// Slots 88, 120 and 154 use this rule. No tier_avx512 function of that name is referenced, so that
// tier need not define one.
#define Y_KERNELS_AVX512_IS_AVX2(Name) &tier_sse::Name, &tier_avx2::Name, &tier_avx2::Name
// Slots 76, 77 and 143 use this rule. The level is still queried, but every outcome is the same
// address.
#define Y_KERNELS_ONE_FOR_ALL(Name) &tier_sse::Name, &tier_sse::Name, &tier_sse::Name
// Name is used for the SSE entry only. This works for slot 83 because CombineAdd and
// AddScaledArray have the same parameter types: float*, const float*, int32_t, float. Changing the
// signature of either slot 44 or slot 83 alone breaks the conversion to a common pointer type.
#define Y_KERNELS_WIDE_FROM_SLOT44(Name) &tier_sse::Name, &tier_avx2::AddScaledArray, &tier_avx512::AddScaledArray

// IsSlotBuilt pastes the Kernels word onto Y_BUILT_, so a new sharing rule needs an entry here as
// well as a Y_KERNELS_ macro. The two must agree: false belongs to a rule whose kernels are null,
// true to one whose kernels exist.
#define Y_BUILT_NONE false
#define Y_BUILT_EACH true
#define Y_BUILT_AVX512_IS_SSE true
#define Y_BUILT_AVX512_IS_AVX2 true
#define Y_BUILT_ONE_FOR_ALL true
#define Y_BUILT_WIDE_FROM_SLOT44 true

// A resolver has its slot's signature: it chooses, stores with one atomic store, and forwards.
#define Y_SLOT_RESOLVER(index, Name, kernels, Result, Params, Args)                          \
  Result Resolve_##Name Params {                                                              \
    YKernel_##Name* const kernel = ChooseKernel<YKernel_##Name>(Y_KERNELS_##kernels(Name)); \
    if (kernel == nullptr) ThrowSlotNotBuilt(index);                                          \
    yvectorkernel_detail::gSlots.Name.store(kernel, std::memory_order_release);               \
    return kernel Args;                                                                       \
  }
// Generates one resolver per row. Take slot 36 at level 8: the first call lands in
// Resolve_FillRamp, which stores &tier_avx2::FillRamp and then calls it with dst, count, start and
// step. Threads that arrive together may all run the resolver; no lock is needed, since with an
// unchanged level each stores the same pointer. The call goes through the local kernel, not
// through the slot again, so a concurrent reset cannot disturb it. A caller that kept the
// resolver's address can go on using it, at the cost of a new choice and store each time.
Y_VECTOR_KERNEL_SLOTS(Y_SLOT_RESOLVER)
#undef Y_SLOT_RESOLVER

}  // namespace

namespace yvectorkernel_detail {

// Constant-initialised: every slot holds its resolver before any code of the process runs.
#define Y_SLOT_INIT(index, Name, kernels, Result, Params, Args) {&Resolve_##Name},
// constinit turns any need for run-time initialisation into a compile error, so constructors of
// static objects in other source files can already call through the table. The values are assigned
// by position, one braced initialiser per member, so the members must be declared in list order.
// The type check catches only part of a mix-up: slots 5 to 33 share one signature, and two of them
// exchanged would compile.
constinit YVectorKernelSlotStorage gSlots = {Y_VECTOR_KERNEL_SLOTS(Y_SLOT_INIT)};
#undef Y_SLOT_INIT

}  // namespace yvectorkernel_detail

// Reports what the slot holds at this moment and never triggers a choice: the resolver's address
// before the first call, the kernel's afterwards. Comparing the result with GetResolverAddress for
// the same index therefore shows whether the slot has been resolved. The result has lost the
// slot's signature and must be cast back to exactly that function type before it is called.
YKernelAddress YVectorKernelTable::GetSlotAddress(int32_t index) {
  switch (index) {
// Inside the macro, index is the number from the list, for example case 44, while the switch above
// tests the function's argument of the same name. The acquire load pairs with the release stores
// of the resolvers and of the reset.
#define Y_SLOT_ADDRESS(index, Name, kernels, Result, Params, Args) \
  case index:                                                      \
    return reinterpret_cast<YKernelAddress>(yvectorkernel_detail::gSlots.Name.load(std::memory_order_acquire));
    Y_VECTOR_KERNEL_SLOTS(Y_SLOT_ADDRESS)
#undef Y_SLOT_ADDRESS
    default:
      // Reached for a negative index or one above 160. A listed slot never gives null, because it
      // holds either its resolver or a kernel that passed the resolver's null check.
      return nullptr;
  }
}

// The resolvers have internal linkage, so other source files cannot name them and get their
// addresses here. Unlike the slot's content, the address for an index stays the same for the whole
// run, whatever has been called or reset.
YKernelAddress YVectorKernelTable::GetResolverAddress(int32_t index) {
  switch (index) {
#define Y_SLOT_RESOLVER_ADDRESS(index, Name, kernels, Result, Params, Args) \
  case index:                                                               \
    return reinterpret_cast<YKernelAddress>(&Resolve_##Name);
    Y_VECTOR_KERNEL_SLOTS(Y_SLOT_RESOLVER_ADDRESS)
#undef Y_SLOT_RESOLVER_ADDRESS
    default:
      // As in GetSlotAddress, null means that the index is not in the list.
      return nullptr;
  }
}

// The answer comes from the Kernels word in the list alone. It does not depend on the processor
// level or on whether the slot has been resolved, and asking does not change the slot. A caller
// can use it to find out beforehand whether a call would end in kErrorNotImplemented.
bool YVectorKernelTable::IsSlotBuilt(int32_t index) {
  switch (index) {
#define Y_SLOT_BUILT(index, Name, kernels, Result, Params, Args) \
  case index:                                                    \
    return Y_BUILT_##kernels;
    Y_VECTOR_KERNEL_SLOTS(Y_SLOT_BUILT)
#undef Y_SLOT_BUILT
    default:
      // An index outside 0 to 160 gets the same answer as a declared slot without kernels; a
      // caller that has to tell them apart must check the range itself.
      return false;
  }
}

// Puts every slot back to its starting value, so the next call through each one asks
// GetInstructionSetLevel again. Each store is atomic but the sweep as a whole is not: another
// thread can meet some slots already reset and others still holding kernels, and a resolver
// running at the same time can store its kernel after the reset of that slot. For a table that is
// known to be fully reset, no other thread may be calling through it meanwhile.
void YVectorKernelTable::ResetForTesting() {
#define Y_SLOT_RESET(index, Name, kernels, Result, Params, Args) \
  yvectorkernel_detail::gSlots.Name.store(&Resolve_##Name, std::memory_order_release);
  Y_VECTOR_KERNEL_SLOTS(Y_SLOT_RESET)
#undef Y_SLOT_RESET
}
