// Y_BLOCK_PATH marks the definition of a function that every audio block runs whatever the plug-in
// does (the host entries, the processing road, the locks, the clock read). A host calls a plug-in
// once per audio cycle and sleeps between, so each block starts with cold caches and translation
// buffers: what it pays is mostly one miss per distinct code line and page it touches. The marked
// functions are laid out together in the hot text group of the module (GCC's and Clang's
// .text.hot), so the block's code spans a few pages instead of one page per source file.
#pragma once

#include <atomic>
#include <cstdint>

#define Y_BLOCK_PATH [[gnu::hot]]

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
