// The processor's instruction-set level, detected once and cached, used only to pick the tier of the
// vector kernels:
//   0 nothing usable, 1 SSE, 2 SSE2, 3 SSE3, 4 SSSE3, 5 SSE4.1, 6 SSE4.2 with POPCNT,
//   7 AVX with the YMM state saved by the operating system, 8 AVX2, 9 AVX-512.
// Levels 0-7 run the SSE tier, 8 the AVX2 tier, 9 the AVX-512 tier.
//
// A run may be pinned to a lower tier than the processor offers, to measure or test one tier on a
// machine that has several: the environment variable YDSP_TIER (SSE, AVX2 or AVX-512, case ignored;
// AVX512 is taken too) caps the level detection gives. The library reads it at load, before any
// kernel is chosen; a value that names no tier or one this processor lacks is refused there with a
// message on standard error and pins nothing (the process goes on); an empty value pins nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/YBlockPath.h"

// Level at which each tier is chosen.
inline constexpr int32_t kLevelAvx2 = 8;
inline constexpr int32_t kLevelAvx512 = 9;

// The detection behind GetInstructionSetLevel's first call: detects, caches and returns the level.
int32_t DetectInstructionSetLevel();

// The cached level; the first call detects it, capped by YDSP_TIER (any thread may make it;
// concurrent first calls all detect and agree). Inline: every kernel choice of a block asks it, and
// once cached it is one load.
inline int32_t GetInstructionSetLevel() {
  const int32_t cached = gBlockPathShared.instructionSetLevel.load(std::memory_order_acquire);
  return cached >= 0 ? cached : DetectInstructionSetLevel();
}

// The name of the tier a level runs: "SSE", "AVX2" or "AVX-512" (what benchmarks print beside
// their figures).
const char* GetTierName(int32_t level) noexcept;

// The environment variable that pins the tier.
inline constexpr const char kTierPinVariable[] = "YDSP_TIER";

// What a pin gives on a processor of level detected: the level to run at, or -1 with the reason
// the pin is refused (a name that is no tier, or a tier above what the processor runs). A null or
// empty tier pins nothing: the detected level. SSE caps the level at 7, so that every kernel that
// asks the level takes its SSE form.
struct YTierPin {
  int32_t level = -1;
  std::string refusal;
};
[[nodiscard]] YTierPin PinInstructionSetLevel(int32_t detected, const char* tier);

// The load-time check (the DSP library's start-up calls it): with YDSP_TIER set, the pinned level
// becomes the cached one; a refused pin writes "YDSP_TIER=...: <reason>; the kernels run the <tier>
// tier" to standard error and pins nothing. It runs in any process that loads the library, a host's
// too, so it never ends the process.
void PinInstructionSetLevelAtLoad() noexcept;

// One CPUID answer.
struct YCpuidResult {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// Where the ladder gets its answers: the processor itself, or a table in tests.
class YProcessorQuery {
 public:
  virtual ~YProcessorQuery() = default;
  virtual YCpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) = 0;
  // XGETBV with ECX = index; asked only after CPUID leaf 1 reported OSXSAVE.
  virtual uint64_t Xgetbv(uint32_t index) = 0;
};

// The level ladder as a pure function of the answers. Besides the rungs, level 8 needs the FMA,
// BMI1 and BMI2 bits that the AVX2 kernels use, and level 9 the AVX-512 F, BW, DQ and VL bits; leaves
// 7 and 13 are asked only when the highest leaf reaches them.
int32_t ComputeInstructionSetLevel(YProcessorQuery& query);

// Test only: forces the level that GetInstructionSetLevel returns (-1: detect again on the next
// call, capped by YDSP_TIER as it reads then; a refused pin is not applied there, the load-time
// check has refused it already) and puts every slot of YVectorKernelTable (and the kernels
// YSignalKit chooses once) back to its resolver, so that the next call through a slot resolves
// again at the forced level. Must not run while other threads use the table.
void ForceInstructionSetLevelForTesting(int32_t level);

// Test only: how many CPUID instructions this process has executed for level detection.
uint64_t GetCpuidExecutionCountForTesting();
