// YModulationContext: the caller-owned state with which a plug-in processes a block on its own (one
// context per voice, say), and the note a context is started with.
//
// A caller asks the plug-in for the size (CreateModulationContext with no memory), gives that many
// bytes, 32-byte aligned, builds the context there (CreateModulationContext with the memory), starts
// it with a note (InitModulationContext), and then per block calls PrepareBlockModulation once and
// ProcessModulatedBlock per context. A plug-in that supports contexts derives its own from this
// base; the base is also what a plug-in without support gets, so every context can be reset and
// destroyed the same way.
//
//   alignas(32) unsigned char memory[256];
//   const int32_t size = plugin.CreateModulationContext(nullptr);   // <= sizeof memory
//   plugin.CreateModulationContext(memory);
//   auto* context = std::launder(reinterpret_cast<YModulationContext*>(memory));
//   plugin.InitModulationContext(YModulationNote{60, 0, 0.8}, *context);
//   ...
//   context->~YModulationContext();                                 // the caller frees memory
//
// Contexts are plain state: each is used by one thread at a time, different contexts of one plug-in
// may run on different threads at once.
#pragma once

#include <cstddef>
#include <cstdint>

class YAudioPlugin;

// The note a modulation context is started with.
struct YModulationNote {
  int32_t Key = 60;        // 0 ... 127
  int32_t Channel = 0;     // 0-based MIDI channel
  double Velocity = 1.0;   // 0 ... 1
};

class YModulationContext {
 public:
  // Every context starts on a 32-byte boundary, and every size a plug-in answers is a multiple of it.
  static constexpr size_t kAlignment = 32;
  static constexpr size_t RoundUp(size_t size) noexcept { return (size + kAlignment - 1) & ~(kAlignment - 1); }

  explicit YModulationContext(YAudioPlugin* module) noexcept : Module(module) {}
  YModulationContext(const YModulationContext&) = delete;
  YModulationContext& operator=(const YModulationContext&) = delete;
  virtual ~YModulationContext() = default;
  // Back to the state of a newly started note; nothing in the base.
  virtual void Reset() {}

  // The plug-in the context belongs to.
  YAudioPlugin* Module;
  // Whether the plug-in takes part for this context's note.
  uint8_t Active = 0;
};
