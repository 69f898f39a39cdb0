// YLFOComponentBase: the plug-in component under every modulator. It adds to YPluginComponent what
// the modulators share: the component operation that (re)defines the owner's parameters, the busy
// flag the block processing reads, and a receiver for the callbacks the modulator installs on its
// own parameters' events.
//
//   class YMyModulator : public YLFOComponentBase {
//     void CreateParameters() override;     // defines, resets, clears the busy flag
//   };
//
// Threads: as YPluginComponent. The busy flag is written by the thread that loads or resets the
// component and read by the audio thread (relaxed). A derived class disconnects its receiver first
// thing in its destructor (DisconnectAll), before any member its callbacks read is gone.
#pragma once

#include <atomic>

#include "core/threads/YEventReceiver.h"
#include "model/base/YPluginComponent.h"

class YLFOComponentBase : public YPluginComponent, public YEventReceiver {
 public:
  explicit YLFOComponentBase(YAudioPluginBase* owner) : YPluginComponent(owner) {}
  ~YLFOComponentBase() override;

  // Deletes the links and gives every parameter of the component its definition and default.
  virtual void CreateParameters() = 0;

  // While set, the plug-in skips the component in its block processing; loading and
  // CreateParameters clear it.
  bool IsBusy() const noexcept { return busy_.load(std::memory_order_relaxed); }
  void SetBusy(bool busy) noexcept { busy_.store(busy, std::memory_order_relaxed); }

 private:
  std::atomic<bool> busy_{false};
};
