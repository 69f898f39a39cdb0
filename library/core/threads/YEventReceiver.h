// YEventReceiver: the base of every object that registers callbacks on events, and YEventSource, the
// interface of the objects that hold such callbacks (every YEvent).
//
// A receiver remembers each source that holds at least one of its callbacks. Destroying it removes it
// from all of them, so no event calls a dead receiver:
//
//   class YMeter : public YEventReceiver {
//    public:
//     ~YMeter() override { DisconnectAll(); }  // before the members the callback reads go away
//     void OnLevel(const YLevelArgs& args);
//   };
//   levelEvent.AddCallback(&meter, &YMeter::OnLevel);  // meter now lists levelEvent as a source
//
// Sources come and go under the global lock (core/threads/YLock.h). Callbacks run without it, on any
// thread; DisconnectAll, and so the destructor, returns only once no other thread is inside one of the
// receiver's callbacks and none can enter one. A derived receiver whose callbacks read its own members
// calls DisconnectAll first thing in its destructor: the base destructor runs after those members
// are gone. Never disconnect or destroy a receiver while holding the global lock: the callback being
// waited for may need it.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/YInlineArray.h"

class YCallbackList;
class YEventReceiver;

// An object that holds callbacks of receivers and can be queued for one pending call.
class YEventSource {
 public:
  virtual ~YEventSource() = default;
  // Runs the oldest pending call; only the deferred-call queue calls it.
  virtual void ExecutePendingEvent() = 0;
  // Drops every pending call and takes its entries out of the queue.
  virtual void Detach() = 0;
  // Removes every callback of the receiver, then tells the receiver (RemoveSource) when there was one.
  virtual void RemoveReceiver(YEventReceiver* receiver) = 0;
};

class YEventReceiver {
 public:
  YEventReceiver() noexcept = default;
  YEventReceiver(const YEventReceiver&) = delete;
  YEventReceiver& operator=(const YEventReceiver&) = delete;
  // DisconnectAll, then frees the sources' storage. Takes no lock when there are no sources.
  virtual ~YEventReceiver();

  // Under the global lock: lists the source unless it is listed already.
  void AddSource(YEventSource* source);
  // Under the global lock: removes the source, if listed, and gives storage back.
  void RemoveSource(YEventSource* source) noexcept;
  // Removes this receiver from every source, then waits while another thread is inside one of its
  // callbacks (the calling thread's own callbacks of this receiver are not waited for).
  void DisconnectAll() noexcept;

  // Observation, for diagnostics and tests; exact only while no other thread changes the sources.
  int32_t GetSourceCount() const noexcept { return sources_.Count(); }
  int32_t GetSourceCapacity() const noexcept { return sources_.Capacity(); }
  YEventSource* GetSource(int32_t index) const noexcept { return sources_[index]; }

  static constexpr int32_t kInlineSources = 5;

 private:
  friend class YCallbackList;

  // Calls of this receiver that entered through a callback entry removed since. The count lives in
  // the low bits; kCallsWaiting says a disconnecting thread sleeps until it drops. kCallsBias keeps
  // the count from wrapping while a removal moves counts over from the entries (see YCallbackList).
  static constexpr uint32_t kCallsWaiting = 0x80000000u;
  static constexpr uint32_t kCallsMask = 0x7FFFFFFFu;
  static constexpr uint32_t kCallsBias = 0x00100000u;

  // One callback running on this thread, linked from the innermost outwards.
  struct CallFrame {
    YEventReceiver* receiver;
    const YCallbackList* list;  // the callback list whose dispatch made the call
    CallFrame* outer;
    bool released;  // the receiver let go of this call (it was disconnected from inside it)
    bool listGone;  // the list was destroyed from inside this call
    // Storage of a list destroyed from inside this call (the outermost call of that list on this
    // thread): freed, with the values its entries own, once this call has returned.
    void* orphans;
  };
  static thread_local CallFrame* callFrames_;  // this thread's callbacks, innermost first
  static CallFrame* EnterCall(CallFrame& frame, YEventReceiver* receiver, const YCallbackList* list) noexcept;
  static void LeaveCall(CallFrame& frame) noexcept;
  // The list is being destroyed on this thread: marks the frames of its calls running here, so
  // that their dispatches stop touching the list once the calls return. The outermost such frame,
  // null when there was none.
  static CallFrame* AbandonCallsOf(const YCallbackList* list) noexcept;
  // Ends one call counted in removedCalls_; does not touch the receiver afterwards.
  void EndRemovedCall() noexcept;
  void WaitForOtherCalls() noexcept;

  YInlineArray<YEventSource*, kInlineSources> sources_;
  std::atomic<uint32_t> removedCalls_{0};
};

