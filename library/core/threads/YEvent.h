// YEvent: an object's notification. Every callback registered on the event is called with one
// argument record, either at once on the calling thread (ExecuteImmediately) or later on the GUI
// thread through the deferred-call queue (PostPendingEvent, then YDeferredCallQueue::Flush).
//
//   struct YLevelArgs {
//     void* queue;     // reserved: null for an immediate call, the queue for a deferred one
//     double level;
//   };
//   YEvent<YLevelArgs> levelChanged;
//   levelChanged.AddCallback(&meter, &YMeter::OnLevel);              // void YMeter::OnLevel(const YLevelArgs&)
//   levelChanged.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, 0.5});  // any thread
//   levelChanged.ForwardTo(owner.levelChanged);   // re-fired there: at once, or at the next flush
//
// Two records have events of their own shape (explicit specialisations): the key shortcuts of
// YKeyRecord (core/threads/YKeyRecord.h), whose callback entries carry a key and a user value, and
// the text dialog's YEditResult (core/threads/YEditResult.h), whose pending records own their text.
//
// Ownership: the event owns its pending argument copies and its callback storage; receivers are
// not owned. A callback entry and a receiver's source listing come and go together (see
// YEventReceiver), so neither side can call or be called after it is gone.
// Threads: registration, removal, posting and Detach may come from any thread and change the lists
// under the global lock. Dispatch (the queue's flush, ExecuteImmediately) takes no lock while the
// callbacks run: it walks a published snapshot of the callback list that later changes never touch,
// and skips an entry whose receiver was removed meanwhile.
// Lifetime: a callback may destroy the event it was called through, or the event's owner (a button
// whose click deletes its window): the dispatch stops when that callback returns, without touching
// the event again. Destroying an event waits for a queue's flush on another thread that took one of
// its calls, so a flushing thread never reaches a freed event; the calls still to come are skipped,
// the one running is waited for. Never destroy an event while holding the global lock (the call
// waited for reads its argument under it), nor while another thread runs ExecuteImmediately on it.
// Errors: a callback's YException is dropped, anything else is reported as "SYSTEM EXCEPTION! ..."
// with the dispatching operation's name; the other callbacks still run.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/containers/YInlineArray.h"
#include "core/containers/YPointerArray.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"

// A member function of some receiver class, kept as the bytes of its pointer: the thunk that was
// made with it knows the type and reads it back.
struct YCallbackMethod {
  alignas(8) unsigned char bytes[16];
};
using YCallbackThunk = void (*)(YEventReceiver* receiver, const YCallbackMethod& method, const void* argument);

// The key a callback of the key-shortcut event answers (core/threads/YKeyRecord.h); plain callbacks
// leave it zero. kind: 0 for keys posted by the input dispatch, 1 by a control's default handling.
struct YShortcutKey {
  int32_t keyCode = 0;
  uint8_t modifierMask = 0;
  bool subset = false;  // the mask's modifiers must be held, others may be
  uint8_t kind = 0;
};

// The user value a shortcut entry hands to its callback (written into the record before each
// call). Kind kOwned: the value is an object the entry owns, deleted with the entry through
// deleter, once no dispatch walks the entry any more.
struct YShortcutValue {
  static constexpr int32_t kOwned = 2;
  int32_t kind = 0;
  uint64_t value = 0;
  void (*deleter)(uint64_t value) noexcept = nullptr;
};

// A dispatch's per-entry choice: the argument to call the entry with (scratch, when the entry's
// value is written into a copy), or null to pass the entry by.
using YCallbackSelect = const void* (*)(const YShortcutKey& key, const YShortcutValue& value, const void* argument,
                                         void* scratch) noexcept;

// The callbacks of one event. Every change builds a new snapshot and publishes it; a dispatch keeps
// walking the snapshot it started with, which stays allocated until no dispatch runs. Changes are
// made under the global lock; Dispatch takes none.
class YCallbackList {
 public:
  YCallbackList() noexcept = default;
  YCallbackList(const YCallbackList&) = delete;
  YCallbackList& operator=(const YCallbackList&) = delete;
  // Clear.
  ~YCallbackList() { Clear(); }

  // Under the global lock, or while one thread alone uses the event.
  [[nodiscard]] int32_t Count() const noexcept;
  // Without any lock: true only when no callback was ever published (or all were cleared), so a
  // poster may skip the global lock. A list that lost its last entry may still answer false; a
  // callback added concurrently may be missed by the one post that raced it.
  [[nodiscard]] bool IsCertainlyEmpty() const noexcept { return current_.load(std::memory_order_acquire) == nullptr; }
  [[nodiscard]] YEventReceiver* GetReceiver(int32_t index) const noexcept;

  // Under the global lock (taken by the callers).
  void Add(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk);
  // Add, the entry carrying a shortcut key and user value. An owned value belongs to the list only
  // once this returns; on a failure the caller still owns it.
  void Add(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk, const YShortcutKey& key,
           const YShortcutValue& value);
  // Add, unless an entry of the same receiver and member function is listed already; true when it
  // added one.
  bool AddUnique(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk);
  // Removes one entry. Throws "Index out of range." (code 0). Order is kept; the snapshot is
  // always exactly the size of its entries, so `shrink` changes nothing. An owned value is deleted
  // unless keep says YKeep::Keep (its owner takes it back).
  void RemoveAt(int32_t index, YShrink shrink) { RemoveAt(index, YKeep::Destroy, shrink); }
  void RemoveAt(int32_t index, YKeep keep, YShrink shrink);
  // Under the global lock: the shortcut key and user value of one entry (index within Count).
  [[nodiscard]] const YShortcutKey& GetKey(int32_t index) const noexcept;
  [[nodiscard]] const YShortcutValue& GetValue(int32_t index) const noexcept;
  // Removes every entry of the receiver; returns how many there were.
  int32_t RemoveReceiver(YEventReceiver* receiver);
  // Under the global lock, as the owner takes the list down: marks every entry removed, handing the
  // calls running through them to their receivers as RemoveReceiver does. Dispatches skip the
  // entries from then on; they stay listed (Count, GetReceiver) until RetireAll.
  void MarkAllRemoved() noexcept;
  // Under the global lock, after MarkAllRemoved: publishes the empty list, the owned values going
  // with the entries. Snapshots that a running dispatch may still walk stay until Clear, or until
  // a later change finds no dispatch running.
  void RetireAll() noexcept;
  // Frees every snapshot. A dispatch of this thread that is inside one of the list's calls (the
  // list destroyed from a callback) stops when that call returns, touching the list no more; no
  // dispatch may be running on another thread.
  void Clear() noexcept;

  // Calls every entry with the argument, in order, each inside the error guard named context.
  // True when at least one call returned normally.
  bool Dispatch(const void* argument, const char* context) const noexcept;
  // The same, each entry called with what select returns for it (passed by when null).
  bool Dispatch(const void* argument, const char* context, YCallbackSelect select, void* scratch) const noexcept;

 private:
  // state: kRemoved, plus kCallUnit for every dispatch inside (or entering) this entry's call.
  static constexpr uint32_t kRemoved = 1;
  static constexpr uint32_t kCallUnit = 2;

  struct Entry {
    YEventReceiver* receiver;
    YCallbackMethod method;
    YCallbackThunk thunk;
    YShortcutKey key;
    YShortcutValue value;
    uint32_t id;  // the same in every snapshot that holds this entry
    // The entry left the list while this snapshot was current: freeing the snapshot deletes the
    // owned value. Only the list's owner reads it, never a dispatch.
    bool doomed;
    mutable std::atomic<uint32_t> state;
  };
  struct Snapshot {
    Snapshot* nextRetired;
    int32_t count;
    Entry* Entries() noexcept { return reinterpret_cast<Entry*>(this + 1); }
  };

  static Snapshot* NewSnapshot(int32_t count);
  // Deletes the values owned by the snapshot's doomed entries, then the snapshot.
  static void FreeSnapshot(Snapshot* snapshot) noexcept;
  static void FreeOrphans(void* orphans) noexcept;
  template <typename Select>
  bool DispatchWith(const void* argument, const char* context, Select&& select) const noexcept;
  // Marks the entries of every live snapshot that match, handing the calls running through them to
  // their receivers' counts, so that a disconnecting receiver can wait for exactly those.
  template <typename Match>
  void MarkRemoved(YEventReceiver* receiver, Match&& match) noexcept;
  void Publish(Snapshot* next) noexcept;

  std::atomic<Snapshot*> current_{nullptr};
  Snapshot* retired_ = nullptr;               // replaced snapshots a dispatch may still walk
  mutable std::atomic<uint32_t> dispatchers_{0};
  uint32_t nextId_ = 0;
};

// The part of every event that does not depend on the argument record.
class YEventBase : public YEventReceiver, public YEventSource {
 public:
  ~YEventBase() override { Unlink(); }

  // Under the global lock, when arguments are pending: takes every entry of this event out
  // of its queue and drops the arguments (the storage stays).
  void Detach() override;
  // Under the global lock, removes every callback of the receiver; when there was one,
  // tells the receiver (YEventReceiver::RemoveSource).
  void RemoveReceiver(YEventReceiver* receiver) override;

  [[nodiscard]] int32_t GetCallbackCount() const;
  // Lock-free: the event has certainly no callback (see YCallbackList::IsCertainlyEmpty).
  [[nodiscard]] bool IsCertainlyUnheard() const noexcept { return callbacks_.IsCertainlyEmpty(); }
  // The queue of the last post; null before the first.
  [[nodiscard]] YDeferredCallQueue* GetQueue() const;
  [[nodiscard]] int32_t GetPendingCount() const;

 protected:
  YEventBase() noexcept = default;
  void AddCallbackEntry(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk);
  void AddUniqueCallbackEntry(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk);
  // AddCallbackEntry with a shortcut key and user value; an owned value is the list's only once
  // this returns.
  void AddShortcutEntry(YEventReceiver* receiver, const YCallbackMethod& method, YCallbackThunk thunk,
                        const YShortcutKey& key, const YShortcutValue& value);
  // Under the global lock: removes every callback (owned values deleted once no dispatch walks
  // them), telling each receiver.
  void RemoveAllCallbacksUnlocked() noexcept;
  // Takes the event out of its queue and off its receivers, under the global lock when there is
  // anything to undo. Every destructor of the chain calls it first; the first call does the work.
  void Unlink() noexcept;

  virtual int32_t PendingCountUnlocked() const noexcept = 0;
  virtual void DropPendingUnlocked() noexcept = 0;

  // Under the global lock: appends argument to pending and queues this event on queue, which it
  // then remembers. A queue that cannot take the entry has the argument taken back out.
  template <class Pending, class T>
  void QueuePendingUnlocked(Pending& pending, const T& argument, YDeferredCallQueue* queue) {
    const int32_t count = pending.Count();
    // 1, 2, then powers of two: a single pending argument stays inside the event.
    const int32_t needed = yarray_detail::GrownCapacity(count, pending.Capacity(), Pending::kGrowthThreshold);
    if (needed != pending.Capacity()) pending.SetCapacity(needed);
    pending[count] = argument;
    pending.SetCount(count + 1);
    try {
      queue->Add(this);
    } catch (...) {
      pending.SetCount(count);
      throw;
    }
    queue_ = queue;
  }

  YCallbackList callbacks_;
  YDeferredCallQueue* queue_ = nullptr;  // under the global lock
};

// What every typed event shares, whatever its pending storage: registering callbacks and the
// immediate call.
template <class T>
class YTypedEvent : public YEventBase {
  static_assert(sizeof(T) >= sizeof(void*), "the first 8 bytes of an argument are reserved for the queue");

 public:
  // Under the global lock: registers receiver->method (duplicates allowed) and lists this event
  // among the receiver's sources.
  template <class R>
  void AddCallback(R* receiver, void (R::*method)(const T&)) {
    AddCallbackEntry(receiver, Store(method), &Thunk<R>);
  }

  // Under the global lock: AddCallback, unless receiver->method is registered already, in which case
  // nothing changes at all. For owners that may ask again for the same notification (a control
  // filled anew from its settings).
  template <class R>
  void AddUniqueCallback(R* receiver, void (R::*method)(const T&)) {
    AddUniqueCallbackEntry(receiver, Store(method), &Thunk<R>);
  }

  // Calls every callback now, on this thread, without a lock. True when at least one returned normally.
  bool ExecuteImmediately(const T& argument) { return callbacks_.Dispatch(&argument, "YEvent::ExecuteImmediately"); }
  // The same, a failing callback reported under context (the caller's own operation name).
  bool ExecuteImmediately(const T& argument, const char* context) { return callbacks_.Dispatch(&argument, context); }

 protected:
  YTypedEvent() noexcept = default;
  ~YTypedEvent() override = default;

  template <class R>
  static YCallbackMethod Store(void (R::*method)(const T&)) noexcept {
    static_assert(std::is_base_of_v<YEventReceiver, R>, "callbacks belong to event receivers");
    using Method = void (R::*)(const T&);
    static_assert(sizeof(Method) <= sizeof(YCallbackMethod));
    YCallbackMethod stored{};
    std::memcpy(stored.bytes, &method, sizeof(Method));
    return stored;
  }
  template <class R>
  static void Thunk(YEventReceiver* receiver, const YCallbackMethod& method, const void* argument) {
    void (R::*typed)(const T&);
    std::memcpy(&typed, method.bytes, sizeof(typed));
    (static_cast<R*>(receiver)->*typed)(*static_cast<const T*>(argument));
  }
};

template <class T>
class YEvent final : public YTypedEvent<T> {
  static_assert(std::is_trivially_copyable_v<T>, "event arguments are copied as bytes");

 public:
  YEvent() noexcept = default;
  // A forwarding target stops being called first: its forwarding reads the members below.
  ~YEvent() override {
    this->DisconnectAll();
    this->Unlink();
  }

  // Queues one deferred call with a copy of argument, whose first 8 bytes become the queue's
  // address. False, and nothing queued, when the event has no callback.
  bool PostPendingEvent(YDeferredCallQueue* queue, T argument) {
    YGlobalLockGuard hold;
    if (this->callbacks_.Count() == 0) return false;
    std::memcpy(static_cast<void*>(&argument), &queue, sizeof(queue));
    this->QueuePendingUnlocked(pending_, argument, queue);
    return true;
  }

  // Runs the oldest pending argument through every callback.
  void ExecutePendingEvent() override {
    T argument;
    {
      YGlobalLockGuard hold;
      const int32_t count = pending_.Count();
      if (count == 0) return;
      argument = pending_[0];
      std::memmove(static_cast<void*>(pending_.Items()), pending_.Items() + 1, static_cast<size_t>(count - 1) * sizeof(T));
      pending_.SetCount(count - 1);
    }
    this->callbacks_.Dispatch(&argument, "YEvent::ExecutePendingEvent");
  }

  // The method of a callback whose receiver is this event, registered on another event of the same
  // record (ForwardTo): a record with a queue in its first 8 bytes is posted here through that
  // queue, one without runs this event's callbacks at once.
  void ForwardToEvent(const T& argument) {
    YDeferredCallQueue* queue;
    std::memcpy(&queue, &argument, sizeof(queue));
    if (queue != nullptr)
      PostPendingEvent(queue, argument);
    else
      this->ExecuteImmediately(argument, "YEvent::ForwardToEvent");
  }
  // Under the global lock: every record this event runs or posts goes on to target as well, after
  // the callbacks registered before (target re-fires it: at once, or at the queue's next flush).
  // Ends when either event goes.
  void ForwardTo(YEvent& target) { this->AddCallback(&target, &YEvent::ForwardToEvent); }

 private:
  int32_t PendingCountUnlocked() const noexcept override { return pending_.Count(); }
  void DropPendingUnlocked() noexcept override { pending_.SetCount(0); }

  YInlineArray<T, 1> pending_;
};
