#include "dsp/runtime/YProcessorLevel.h"

#include <cpuid.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "platform/YBlockPath.h"

namespace {

// -1 until detected. An atomic, so that threads detecting at the same time do not race; each one
// computes the whole ladder and they all store the same final level, so no caller ever sees a rung
// between. It sits on a line the block reads anyway (platform/YBlockPath.h): the output limit asks
// for it at the end of every block.
constexpr std::atomic<int32_t>& gLevel = gBlockPathShared.instructionSetLevel;
constinit std::atomic<uint64_t> gCpuidExecutions{0};

class YHardwareQuery final : public YProcessorQuery {
 public:
  YCpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) override {
    gCpuidExecutions.fetch_add(1, std::memory_order_relaxed);
    YCpuidResult r;
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
  }
  uint64_t Xgetbv(uint32_t index) override {
    uint32_t lo = 0;
    uint32_t hi = 0;
    // Encoded by hand: the instruction needs no -mxsave, and baseline code must not ask for it.
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(lo), "=d"(hi) : "c"(index));
    return (static_cast<uint64_t>(hi) << 32) | lo;
  }
};

constexpr bool AllSet(uint64_t value, uint64_t mask) { return (value & mask) == mask; }

// Leaf 1 EDX.
constexpr uint32_t kLevel1Bits = 0x3808001;  // FPU, CMOV, MMX, FXSR, SSE
constexpr uint32_t kSse2Bit = 1u << 26;
// Leaf 1 ECX.
constexpr uint32_t kSse3Bit = 1u << 0;
constexpr uint32_t kSsse3Bit = 1u << 9;
constexpr uint32_t kFmaBit = 1u << 12;
constexpr uint32_t kSse41Bit = 1u << 19;
constexpr uint32_t kSse42PopcntBits = 0x900000;
constexpr uint32_t kOsxsaveBit = 1u << 27;
constexpr uint32_t kAvxBit = 1u << 28;
// Leaf 7 EBX.
constexpr uint32_t kBmi1Bit = 1u << 3;
constexpr uint32_t kAvx2Bit = 1u << 5;
constexpr uint32_t kBmi2Bit = 1u << 8;
constexpr uint32_t kAvx512Bits = (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);  // F, DQ, BW, VL
// XCR0 and leaf 13 EAX.
constexpr uint64_t kXcr0SseAvx = 0x6;
constexpr uint64_t kXcr0Avx512 = 0xE0;  // opmask, upper halves of ZMM0-15, ZMM16-31
constexpr uint32_t kLeaf13Avx512 = 0x60;

// The pinned tiers by the names YDSP_TIER takes, and the level each caps detection at.
struct YTierName {
  const char* name;
  int32_t level;
};
constexpr YTierName kTierNames[] = {{"SSE", kLevelAvx2 - 1}, {"AVX2", kLevelAvx2}, {"AVX-512", kLevelAvx512}, {"AVX512", kLevelAvx512}};

// Detection capped by the variable as it reads now; a refused pin caps nothing (see the header).
int32_t DetectPinnedLevel() {
  YHardwareQuery query;
  const int32_t detected = ComputeInstructionSetLevel(query);
  const YTierPin pin = PinInstructionSetLevel(detected, std::getenv(kTierPinVariable));
  return pin.level >= 0 ? pin.level : detected;
}

}  // namespace

YTierPin PinInstructionSetLevel(int32_t detected, const char* tier) {
  if (tier == nullptr || tier[0] == '\0') return {detected, {}};
  for (const YTierName& known : kTierNames) {
    if (strcasecmp(tier, known.name) != 0) continue;
    // Every level runs the SSE tier; the wide tiers need their own rung.
    if (known.level >= kLevelAvx2 && known.level > detected) {
      return {-1, std::string("this processor has no ") + GetTierName(known.level) + " tier (its best is " +
                      GetTierName(detected) + ")"};
    }
    return {std::min(known.level, detected), {}};
  }
  return {-1, "names no processor tier (SSE, AVX2 or AVX-512)"};
}

void PinInstructionSetLevelAtLoad() noexcept {
  const char* tier = std::getenv(kTierPinVariable);
  if (tier == nullptr || tier[0] == '\0') return;
  YHardwareQuery query;
  const int32_t detected = ComputeInstructionSetLevel(query);
  const YTierPin pin = PinInstructionSetLevel(detected, tier);
  if (pin.level < 0) {
    // Said, never passed over; but this runs inside whatever process loads the library, a host's
    // among them, so the refusal must not end it: the kernels keep the tier the processor runs.
    std::fprintf(stderr, "%s=%s: %s; the kernels run the %s tier\n", kTierPinVariable, tier, pin.refusal.c_str(),
                 GetTierName(detected));
    std::fflush(stderr);
    return;
  }
  gLevel.store(pin.level, std::memory_order_release);
}

int32_t ComputeInstructionSetLevel(YProcessorQuery& query) {
  const uint32_t highestLeaf = query.Cpuid(0, 0).eax;
  if (highestLeaf == 0) return 0;
  const YCpuidResult leaf1 = query.Cpuid(1, 0);
  const uint32_t ecx = leaf1.ecx;
  const uint32_t edx = leaf1.edx;

  if (!AllSet(edx, kLevel1Bits)) return 0;
  if (!AllSet(edx, kSse2Bit)) return 1;
  if (!AllSet(ecx, kSse3Bit)) return 2;
  if (!AllSet(ecx, kSsse3Bit)) return 3;
  if (!AllSet(ecx, kSse41Bit)) return 4;
  if (!AllSet(ecx, kSse42PopcntBits)) return 5;
  // XGETBV faults unless the operating system enabled XSAVE, so ask OSXSAVE first.
  if (!AllSet(ecx, kOsxsaveBit)) return 6;
  const uint64_t xcr0 = query.Xgetbv(0);
  if (!AllSet(xcr0, kXcr0SseAvx)) return 6;
  if (!AllSet(ecx, kAvxBit)) return 6;

  // The AVX2 kernels also use FMA3, BMI1 and BMI2 instructions: granting level 8 on the AVX2 bit
  // alone would run them into an invalid-opcode fault on processors that lack one of those.
  if (highestLeaf < 7) return 7;
  const uint32_t ebx7 = query.Cpuid(7, 0).ebx;
  if (!AllSet(ebx7, kAvx2Bit) || !AllSet(ecx, kFmaBit) || !AllSet(ebx7, kBmi1Bit | kBmi2Bit)) return 7;

  // Level 9 needs the operating system to save the AVX-512 state and the processor to have the
  // instruction groups the AVX-512 kernels use.
  if (highestLeaf < 13) return 8;
  if (!AllSet(query.Cpuid(13, 0).eax, kLeaf13Avx512)) return 8;
  if (!AllSet(xcr0, kXcr0Avx512)) return 8;
  if (!AllSet(ebx7, kAvx512Bits)) return 8;
  return 9;
}

int32_t DetectInstructionSetLevel() {
  const int32_t cached = gLevel.load(std::memory_order_acquire);
  if (cached >= 0) return cached;
  const int32_t level = DetectPinnedLevel();
  gLevel.store(level, std::memory_order_release);
  return level;
}

const char* GetTierName(int32_t level) noexcept {
  if (level >= kLevelAvx512) return "AVX-512";
  return level >= kLevelAvx2 ? "AVX2" : "SSE";
}

void ForceInstructionSetLevelForTesting(int32_t level) {
  if (level < -1 || level > kLevelAvx512) {
    throw YException("Instruction set level out of range.", kErrorInvalidArgument);
  }
  gLevel.store(level, std::memory_order_release);
  YVectorKernelTable::ResetForTesting();
  YSignalKit::ResetKernelChoiceForTesting();
}

uint64_t GetCpuidExecutionCountForTesting() { return gCpuidExecutions.load(std::memory_order_relaxed); }
