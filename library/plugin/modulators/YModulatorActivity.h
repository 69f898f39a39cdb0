// YModulatorActivity: the recount of whether some modulator of a plug-in is active (enabled, not
// suspended, with a link). It owns the request counter and the counting flag that let one thread
// count at a time, and it is the plug-in's receiver of every modulator's Enabled value event. The
// answer itself stays in the plug-in, among the fields every block reads.
//
//   activity.Recount([&] { flag.store(AnyActive(), std::memory_order_relaxed); });
//
// The plug-in (YAudioPlugin) owns it as a plain member, after its modulators, so it leaves their
// events before they go; the back reference is for the event, which asks the plug-in to recount.
// Threads: the GUI and host threads, and whichever thread changes a modulator's Enabled. No lock: a
// recount may start from inside a callback that holds some component's lock; a request made while
// another thread counts makes that thread count again, so the answer stored last follows the
// latest change.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threads/YEventReceiver.h"

class YAudioPlugin;
struct YParameterEventArgs;

class YModulatorActivity final : public YEventReceiver {
 public:
  explicit YModulatorActivity(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
  ~YModulatorActivity() override { DisconnectAll(); }

  // A modulator's Enabled changed: the plug-in recounts (YAudioPlugin::UpdateModulatorsActive).
  // The argument is not read.
  void OnEnabledValue(const YParameterEventArgs& args);

  // Runs count, which counts and stores the answer, unless another thread is counting: that thread
  // then sees this request when it finishes and counts again. A request made during count (from
  // inside it, or from another thread) makes this call count once more, however many there were.
  template <class Count>
  void Recount(Count&& count) {
    requests_.fetch_add(1);
    if (counting_.exchange(true)) return;
    for (;;) {
      const uint32_t seen = requests_.load();
      count();
      counting_.store(false);
      // A request after the count began may have been left to this thread: count again unless
      // another thread has taken over.
      if (requests_.load() == seen || counting_.exchange(true)) return;
    }
  }

 private:
  YAudioPlugin& plugin_;
  std::atomic<uint32_t> requests_{0};
  std::atomic<bool> counting_{false};
};
