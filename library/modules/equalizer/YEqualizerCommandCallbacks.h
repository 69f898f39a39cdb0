// YEqualizerCommandCallbacks: the change callbacks of the equalizer module's four command
// parameters. Each acts only when its command's value differs from the last one it saw:
//
//   | command                                  | action                                           |
//   |------------------------------------------|--------------------------------------------------|
//   | "Perform analyse source"                 | analysisRunning = !value; ToggleReferenceAnalysis |
//   | "Perform analyse source from sidechain"  | the same, reading the side chain                  |
//   | "Perform analyse target"                 | analysisRunning = !value; ToggleOwnAnalysis       |
//   | "Perform equalize"                       | on the rising edge only: PerformEqualize           |
//
// Threads: a change that arrives on the audio thread (a link, a host path) is posted to the
// deferred call queue and runs at its next flush, since an equalize may take most of a second; on
// any other thread it runs at once. The toggles hold the module's processing lock, then the
// analyzer's lock (the module's plug-in lock), so a block meanwhile passes through and never waits;
// the band write of an equalize holds the processing lock alone.
#pragma once

#include <array>
#include <cstdint>

#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "model/parameters/YParameter.h"

class YFXDynamicBandEqualizer;

// A command posted from the audio thread: its index and value.
struct YEqualizerCommandArgs {
  void* queue;
  int32_t command;
  bool value;
};

class YEqualizerCommandCallbacks final : public YEventReceiver {
 public:
  enum Command : int32_t { kAnalyseSource, kAnalyseSourceFromSideChain, kAnalyseTarget, kEqualize };
  static constexpr int32_t kCommandCount = 4;
  // The commands' display names, in Command order.
  static constexpr const char* kNames[kCommandCount] = {"Perform analyse source",
                                                        "Perform analyse source from sidechain",
                                                        "Perform analyse target", "Perform equalize"};

  explicit YEqualizerCommandCallbacks(YFXDynamicBandEqualizer& module) noexcept : module_(module) {}
  ~YEqualizerCommandCallbacks() override { DisconnectAll(); }

  // Connects the callbacks to the module's command parameters (parameter creation).
  void Attach();
  // A command parameter's value changed (any thread).
  void OnCommandChanged(const YParameterEventArgs& args);
  // The command with its new value: nothing when it equals the last seen one.
  void Run(int32_t command, bool value);

  bool LastValue(int32_t command) const noexcept { return lastValue_[static_cast<size_t>(command)] != 0; }

 private:
  void OnDeferred(const YEqualizerCommandArgs& args) { Run(args.command, args.value); }

  YFXDynamicBandEqualizer& module_;
  std::array<uint8_t, kCommandCount> lastValue_{};
  YEvent<YEqualizerCommandArgs> deferred_;
};
