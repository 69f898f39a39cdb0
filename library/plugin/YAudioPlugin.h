// YAudioPlugin: the plug-in itself, above the model and GUI layers. It grows the model layer's
// YAudioPluginBase (host parameter table, components, MultiParameters) by what needs the layers
// above the model: stores of the plug-in's state, presets, the editor and the host adapters'
// interface.
//
//   YAudioPlugin plugin;
//   plugin.AddMultiParameter();
//
// Threads: as YAudioPluginBase; what each later member adds is said where it is declared.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "model/YAudioPluginBase.h"
#include "model/YParameter.h"

// The argument of YAudioPlugin::LatencyChangeEvent: three words, the first the queue's (see YEvent).
// A receiver that arms a latency check reads only CheckLater: non-zero asks for the check a quarter
// of a second later, 0 for the check at the end of the next block.
struct YLatencyChangeArgs {
  void* queue;
  intptr_t reserved;
  intptr_t CheckLater;
};

class YAudioPlugin : public YAudioPluginBase {
 public:
  YAudioPlugin() noexcept;
  ~YAudioPlugin() override;

  // ---- Deferred latency check ----
  // A parameter that changes the latency (a look-ahead, a compander attack) arms a countdown of
  // samples; the end of every block counts it down and, once it runs out, the plug-in looks at its
  // latency again. A run of changes, each restarting the countdown, leads to one check.
  // The countdown is written by the audio thread (the block step, the check, CancelLatencyCheck) and
  // by the thread that changed the parameter (through LatencyChangeEvent's receivers): relaxed
  // atomic loads and stores, each replacing the whole value.

  // Samples left before the check; -1 when none is pending (after construction).
  int32_t GetLatencyCheckCountdown() const noexcept { return latencyCheckCountdown_.load(std::memory_order_relaxed); }
  void SetLatencyCheckCountdown(int32_t samples) noexcept {
    latencyCheckCountdown_.store(samples, std::memory_order_relaxed);
  }
  // Fired when the latency may have changed; the modular host's processor slot listens to it.
  YEvent<YLatencyChangeArgs>& LatencyChangeEvent() noexcept { return latencyChangeEvent_; }
  // Drops a pending check: the countdown becomes -1. Hosts of other plug-ins also cancel theirs.
  virtual void CancelLatencyCheck() noexcept;
  // Brings the latency up to date and ends with CancelLatencyCheck. Returns false to decline (for
  // instance while the processing lock is taken); the block step then tries again after the next
  // block. Runs on the audio thread, at the end of a block.
  virtual bool CheckLatencyChange();
  // The end-of-block step of the block processing: a countdown of 0 or more loses sampleCount;
  // once it falls below 0 the check runs, and a declined check leaves 0. A countdown re-armed by
  // another thread meanwhile is kept.
  void CountDownLatencyCheck(int32_t sampleCount);
  // The callback for a latency parameter's ValueEvent: fires LatencyChangeEvent at once with
  // CheckLater 1. The argument is not read.
  void OnLatencyParameterChanged(const YParameterEventArgs& args);
  // Makes every value change of the parameter call OnLatencyParameterChanged (takes the global lock).
  void ConnectLatencyParameter(YParameterInterface& parameter);

 private:
  // The plug-in's own receiver of its latency parameters' ValueEvents.
  class LatencyParameterReceiver final : public YEventReceiver {
   public:
    explicit LatencyParameterReceiver(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
    ~LatencyParameterReceiver() override { DisconnectAll(); }
    void OnValue(const YParameterEventArgs& args) { plugin_.OnLatencyParameterChanged(args); }

   private:
    YAudioPlugin& plugin_;
  };

  std::atomic<int32_t> latencyCheckCountdown_{-1};
  YEvent<YLatencyChangeArgs> latencyChangeEvent_;
  LatencyParameterReceiver latencyParameterReceiver_{*this};
};
