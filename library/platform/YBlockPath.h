// Y_BLOCK_PATH marks the definition of a function that every audio block runs whatever the plug-in
// does (the host entries, the processing road, the locks, the clock read). A host calls a plug-in
// once per audio cycle and sleeps between, so each block starts with cold caches and translation
// buffers: what it pays is mostly one miss per distinct code line and page it touches. The marked
// functions are laid out together in the hot text group of the module (GCC's and Clang's
// .text.hot), so the block's code spans a few pages instead of one page per source file.
//
// The constants such a function reads are built in registers (YBlockConstant and the bit helpers
// below) rather than loaded from the constant pool: the compiler keeps floating-point constants and
// the sign masks of fabs, negation and copysign in the read-only data, one small pool per object
// file, so the dozen a block reads lie on a dozen lines over several pages.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <type_traits>

#define Y_BLOCK_PATH [[gnu::hot]]

// value, made from its bits by a move of an immediate. Opaque to the optimiser, which therefore
// cannot fold it back into a pool entry; the arithmetic on it is what it would be on value.
template <typename T>
[[gnu::always_inline]] inline T YBlockConstant(T value) noexcept {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  Bits bits = std::bit_cast<Bits>(value);
  asm("" : "+r"(bits));
  return std::bit_cast<T>(bits);
}

// std::fabs, negation and std::copysign on the bits, with their masks from YBlockConstant: the same
// results for every input (NaN and signed zeros included).
[[gnu::always_inline]] inline float YBlockAbs(float x) noexcept {
  return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & YBlockConstant(uint32_t{0x7FFFFFFF}));
}
[[gnu::always_inline]] inline double YBlockAbs(double x) noexcept {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & YBlockConstant(uint64_t{0x7FFFFFFFFFFFFFFF}));
}
[[gnu::always_inline]] inline float YBlockNegate(float x) noexcept {
  return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ YBlockConstant(uint32_t{0x80000000}));
}
[[gnu::always_inline]] inline double YBlockCopySign(double magnitude, double sign) noexcept {
  const uint64_t mask = YBlockConstant(uint64_t{0x8000000000000000});
  return std::bit_cast<double>((std::bit_cast<uint64_t>(magnitude) & ~mask) | (std::bit_cast<uint64_t>(sign) & mask));
}

// The process-wide words every block reads, kept in one record instead of one per owning module:
// each module's own data would put every one of them on a cold page of its own. The owners reach
// their field under their own names (the block-thread slots of YAudioPluginBase, the clock
// override of YModule, the sleep-on-silence switch of YGlobalOptions, CurrentTempo, the cached
// instruction-set level that picks the output limit's tier).
struct alignas(128) YBlockPathShared {
  static constexpr int32_t kBlockThreadSlots = 8;
  // Thread tokens of the threads inside a block, 0 for a free slot: the first line.
  std::atomic<uintptr_t> blockThreads[kBlockThreadSlots] = {};
  // The second line.
  std::atomic<double> currentTempo{120.0};
  std::atomic<uint32_t (*)() noexcept> millisecondTimerOverride{nullptr};
  std::atomic<uint8_t> pluginSleepOnSilence{1};
  // -1 until detected.
  std::atomic<int32_t> instructionSetLevel{-1};
};

inline constinit YBlockPathShared gBlockPathShared;
