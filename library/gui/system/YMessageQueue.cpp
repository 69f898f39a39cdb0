#include "gui/system/YMessageQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "platform/YPlatformThread.h"
#include "platform/gui/YPlatformEventSource.h"
#include "platform/gui/YPlatformWake.h"

namespace {

struct WindowRecord {
  std::shared_ptr<YMessageQueue> owner;
  YWindowProcedure* procedure = nullptr;
  bool mapped = true;
  bool visible = false;
  bool invalid = false;
  YRect invalidArea;
};

struct TimerEntry {
  YWindowHandle window = 0;
  uint64_t id = 0;
  uint32_t period = 1;
  uint32_t due = 0;  // millisecond clock; compared by wrapped difference
  YTimerProc proc = nullptr;
  std::shared_ptr<YMessageQueue> queue;
  uint64_t tickingThread = 0;  // the thread inside this timer's tick, 0 when none
  bool ownerSkipped = false;   // the owner passed it over while it ticked elsewhere: wake it after
  uint64_t serial = 0;         // tells a restarted timer from the one whose tick just ended
};

// One lock for windows, timers and every queue's posted messages: the model's state is small and
// each operation holds it only for a few loads and stores, never across a procedure or a wait.
struct Model {
  std::mutex mutex;
  std::condition_variable tickEnded;
  std::unordered_map<YWindowHandle, WindowRecord> windows;
  std::vector<TimerEntry> timers;  // in start order
  YWindowHandle nextHandle = 1;
  uint64_t nextSerial = 1;
};

// Never destroyed while the library runs: windows and timers with static storage may go after the
// model's own lifetime. A plug-in module is unloaded and loaded again, though, so the reaper below
// gives the model back once every other static of the library is gone.
Model* gModel = nullptr;
Model& TheModel() {
  static Model* model = gModel = new Model;
  return *model;
}

// Constructed before every other static of the library, hence destroyed after all of them.
struct ModelReaper {
  ~ModelReaper() {
    delete gModel;
    gModel = nullptr;
  }
};
[[gnu::init_priority(101)]] ModelReaper gModelReaper;

bool IsDue(uint32_t now, uint32_t due) noexcept { return static_cast<int32_t>(now - due) >= 0; }

thread_local int32_t tDispatchDepth = 0;

struct DispatchScope {
  DispatchScope() noexcept { ++tDispatchDepth; }
  ~DispatchScope() { --tDispatchDepth; }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

TimerEntry* FindTimer(Model& model, YWindowHandle window, uint64_t id) {
  for (TimerEntry& entry : model.timers) {
    if (entry.window == window && entry.id == id) return &entry;
  }
  return nullptr;
}

YRect Bounds(const YRect& a, const YRect& b) noexcept {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Claims one tick of the timer for the calling thread; null proc when the timer is gone, ticking
// elsewhere, or (with requireDue) not due.
struct TickClaim {
  YTimerProc proc = nullptr;
  uint64_t serial = 0;
};

TickClaim ClaimTick(YWindowHandle window, uint64_t id, bool requireDue) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  TimerEntry* entry = FindTimer(model, window, id);
  if (entry == nullptr || entry->tickingThread != 0) return {};
  if (requireDue) {
    const uint32_t now = GetMillisecondTimer();
    if (!IsDue(now, entry->due)) return {};
    entry->due = now + entry->period;
  }
  entry->tickingThread = YPlatformGetThreadId();
  return {entry->proc, entry->serial};
}

void EndTick(YWindowHandle window, uint64_t id, uint64_t serial) {
  Model& model = TheModel();
  std::shared_ptr<YMessageQueue> owner;
  {
    std::lock_guard hold(model.mutex);
    TimerEntry* entry = FindTimer(model, window, id);
    if (entry != nullptr && entry->serial == serial) {
      entry->tickingThread = 0;
      if (entry->ownerSkipped) owner = entry->queue;
      entry->ownerSkipped = false;
    }
  }
  model.tickEnded.notify_all();
  // A timer moved while it ticked here: its new owner passed it over meanwhile and looks again now.
  if (owner != nullptr && owner->GetOwnerThreadId() != YPlatformGetThreadId()) owner->Wake();
}

void RunTick(YWindowHandle window, uint64_t id, const TickClaim& claim) {
  struct EndGuard {
    YWindowHandle window;
    uint64_t id;
    uint64_t serial;
    ~EndGuard() { EndTick(window, id, serial); }
  } end{window, id, claim.serial};
  DispatchScope scope;
  claim.proc(window, id);
}

YWindowProcedure gBaseProcedure;

thread_local std::shared_ptr<YMessageQueue> tQueue;
// A thread_local with a destructor registers the library with the thread-exit list, and the library
// cannot be unloaded while such a thread lives; an adopted queue is held by its thread instead.
thread_local constinit std::shared_ptr<YMessageQueue>* tAdoptedQueue = nullptr;

}  // namespace

struct YMessageQueue::State {
  // A first-in first-out ring that keeps its capacity, so steady posting never allocates, and that
  // can take a message back at its front.
  class MessageRing {
   public:
    bool Empty() const noexcept { return count_ == 0; }
    const YMessage& Front() const noexcept { return slots_[head_]; }
    void PopFront() noexcept {
      head_ = (head_ + 1) % slots_.size();
      --count_;
    }
    void PushBack(const YMessage& message) {
      Reserve();
      slots_[(head_ + count_) % slots_.size()] = message;
      ++count_;
    }
    void PushFront(const YMessage& message) {
      Reserve();
      head_ = (head_ + slots_.size() - 1) % slots_.size();
      slots_[head_] = message;
      ++count_;
    }
    void RemoveWindow(YWindowHandle window) {
      size_t kept = 0;
      for (size_t i = 0; i < count_; ++i) {
        const YMessage& m = slots_[(head_ + i) % slots_.size()];
        if (m.window != window) slots_[(head_ + kept++) % slots_.size()] = m;
      }
      count_ = kept;
    }
    void RemoveRange(uint32_t first, uint32_t last) {
      size_t kept = 0;
      for (size_t i = 0; i < count_; ++i) {
        const YMessage& m = slots_[(head_ + i) % slots_.size()];
        if (m.message < first || m.message > last) slots_[(head_ + kept++) % slots_.size()] = m;
      }
      count_ = kept;
    }

   private:
    void Reserve() {
      if (count_ < slots_.size()) return;
      std::vector<YMessage> grown(std::max<size_t>(64, slots_.size() * 2));
      for (size_t i = 0; i < count_; ++i) grown[i] = slots_[(head_ + i) % slots_.size()];
      slots_.swap(grown);
      head_ = 0;
    }

    std::vector<YMessage> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
  };

  MessageRing posted;                  // under the model lock
  std::vector<YWindowHandle> windows;  // the windows this thread owns; under the model lock
  size_t paintCursor = 0;              // where the next search for an invalid window starts
  bool quit = false;                   // under the model lock
  bool waiting = false;                // the owner is about to block or blocks; under the model lock
  bool wakeRequested = false;          // a Wake since the owner last looked; under the model lock
  int32_t hostPumped = 0;              // host loops watching the wake's descriptor; under the model lock
  bool heldInput = false;              // owner only: an input event a non-removing Peek took
  YMessage input;
  YPlatformWake wake;
  std::shared_ptr<YPlatformEventSource> source;
  IdleHook idle = nullptr;
  void* idleContext = nullptr;
};

int64_t YWindowProcedure::HandleMessage(const YMessage& message) {
  if (message.message == kMessageShow) YMessageQueue::SetWindowVisible(message.window, true);
  if (message.message == kMessageHide) YMessageQueue::SetWindowVisible(message.window, false);
  return 0;
}

YMessageQueue::YMessageQueue() : ownerThread_(YPlatformGetThreadId()), state_(std::make_unique<State>()) {}

YMessageQueue::~YMessageQueue() = default;

YMessageQueue& YMessageQueue::ForCurrentThread() { return *SharedForCurrentThread(); }

std::shared_ptr<YMessageQueue> YMessageQueue::SharedForCurrentThread() {
  if (tAdoptedQueue != nullptr) return *tAdoptedQueue;
  if (tQueue == nullptr) tQueue = std::shared_ptr<YMessageQueue>(new YMessageQueue);
  return tQueue;
}

void YMessageQueue::AdoptForCurrentThread(std::shared_ptr<YMessageQueue>* holder) {
  if (holder == nullptr) {
    tAdoptedQueue = nullptr;
    return;
  }
  *holder = std::shared_ptr<YMessageQueue>(new YMessageQueue);
  tAdoptedQueue = holder;
}

void YMessageQueue::RequireOwner(const char* operation) const {
  if (YPlatformGetThreadId() != ownerThread_) {
    throw YException(YString(operation), YString("Message queue used outside its own thread."), kErrorGeneral);
  }
}

// ---- windows ----

YWindowHandle YMessageQueue::CreateWindow(YWindowProcedure* procedure, YWindowKind kind) {
  std::shared_ptr<YMessageQueue> owner = SharedForCurrentThread();
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  const YWindowHandle handle = model.nextHandle++;
  WindowRecord record;
  record.owner = owner;
  record.procedure = procedure;
  record.mapped = kind == YWindowKind::Mapped;
  owner->state_->windows.reserve(owner->state_->windows.size() + 1);
  model.windows.emplace(handle, std::move(record));
  owner->state_->windows.push_back(handle);
  return handle;
}

bool YMessageQueue::DestroyWindow(YWindowHandle window) {
  Model& model = TheModel();
  std::vector<uint64_t> ids;
  {
    std::lock_guard hold(model.mutex);
    if (model.windows.find(window) == model.windows.end()) return false;
    for (const TimerEntry& entry : model.timers) {
      if (entry.window == window) ids.push_back(entry.id);
    }
  }
  for (uint64_t id : ids) KillTimer(window, id);
  std::lock_guard hold(model.mutex);
  auto it = model.windows.find(window);
  if (it == model.windows.end()) return false;
  State& owner = *it->second.owner->state_;
  owner.posted.RemoveWindow(window);
  owner.windows.erase(std::find(owner.windows.begin(), owner.windows.end(), window));
  if (owner.heldInput && owner.input.window == window && it->second.owner->ownerThread_ == YPlatformGetThreadId()) {
    owner.heldInput = false;
  }
  model.windows.erase(it);
  return true;
}

bool YMessageQueue::IsWindow(YWindowHandle window) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  return model.windows.find(window) != model.windows.end();
}

bool YMessageQueue::IsWindowVisible(YWindowHandle window) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  auto it = model.windows.find(window);
  return it != model.windows.end() && it->second.visible;
}

void YMessageQueue::SetWindowVisible(YWindowHandle window, bool visible) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  auto it = model.windows.find(window);
  if (it != model.windows.end() && it->second.mapped) it->second.visible = visible;
}

bool YMessageQueue::InvalidateRect(YWindowHandle window, const YRect& area) {
  Model& model = TheModel();
  std::shared_ptr<YMessageQueue> wake;
  {
    std::lock_guard hold(model.mutex);
    auto it = model.windows.find(window);
    if (it == model.windows.end()) return false;
    if (area.IsEmpty()) return true;
    WindowRecord& record = it->second;
    record.invalidArea = record.invalid ? Bounds(record.invalidArea, area) : area;
    record.invalid = true;
    if (record.owner->state_->waiting || record.owner->state_->hostPumped > 0) wake = record.owner;
  }
  if (wake != nullptr) wake->state_->wake.Signal();
  return true;
}

bool YMessageQueue::ValidateWindow(YWindowHandle window, YRect& area) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  auto it = model.windows.find(window);
  if (it == model.windows.end() || !it->second.invalid) return false;
  area = it->second.invalidArea;
  it->second.invalid = false;
  it->second.invalidArea = YRect{};
  return true;
}

bool YMessageQueue::PostMessage(YWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  auto it = model.windows.find(window);
  if (it == model.windows.end()) return false;
  State& owner = *it->second.owner->state_;
  YMessage posted;
  posted.window = window;
  posted.message = message;
  posted.wParam = wParam;
  posted.lParam = lParam;
  owner.posted.PushBack(posted);
  // Signalled under the lock, as Post does: the window record keeps the queue, and Signal is one write.
  if (owner.waiting || owner.hostPumped > 0) owner.wake.Signal();
  return true;
}

// ---- timers ----

bool YMessageQueue::SetTimer(YWindowHandle window, uint64_t id, uint32_t periodMs, YTimerProc proc) {
  Model& model = TheModel();
  std::shared_ptr<YMessageQueue> owner;
  {
    std::lock_guard hold(model.mutex);
    auto it = model.windows.find(window);
    if (it == model.windows.end()) return false;
    const uint32_t period = std::max<uint32_t>(periodMs, 1);
    TimerEntry* entry = FindTimer(model, window, id);
    if (entry == nullptr) {
      model.timers.emplace_back();
      entry = &model.timers.back();
      entry->window = window;
      entry->id = id;
      entry->queue = it->second.owner;
      entry->serial = model.nextSerial++;
    }
    entry->period = period;
    entry->due = GetMillisecondTimer() + period;
    entry->proc = proc;
    if (entry->queue->state_->waiting) owner = entry->queue;
  }
  // The owner recomputes how long it may sleep. On a test clock nothing can fall due before the test
  // moves time, so it is left alone.
  if (owner != nullptr && !IsMillisecondTimerOverridden()) owner->Wake();
  return true;
}

bool YMessageQueue::KillTimer(YWindowHandle window, uint64_t id) {
  Model& model = TheModel();
  const uint64_t self = YPlatformGetThreadId();
  std::unique_lock hold(model.mutex);
  for (;;) {
    TimerEntry* entry = FindTimer(model, window, id);
    if (entry == nullptr) return false;
    if (entry->tickingThread != 0 && entry->tickingThread != self) {
      model.tickEnded.wait(hold);
      continue;
    }
    model.timers.erase(model.timers.begin() + (entry - model.timers.data()));
    return true;
  }
}

bool YMessageQueue::MoveTimer(YWindowHandle window, uint64_t id, const std::shared_ptr<YMessageQueue>& to) {
  if (to == nullptr) return false;
  Model& model = TheModel();
  {
    std::lock_guard hold(model.mutex);
    TimerEntry* entry = FindTimer(model, window, id);
    if (entry == nullptr) return false;
    entry->queue = to;
  }
  if (to->ownerThread_ != YPlatformGetThreadId()) to->Wake();
  return true;
}

std::shared_ptr<YMessageQueue> YMessageQueue::GetTimerQueue(YWindowHandle window, uint64_t id) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  const TimerEntry* entry = FindTimer(model, window, id);
  return entry != nullptr ? entry->queue : nullptr;
}

int32_t YMessageQueue::TickDueTimers(YWindowHandle window) {
  Model& model = TheModel();
  std::vector<uint64_t> ids;
  {
    std::lock_guard hold(model.mutex);
    const uint32_t now = GetMillisecondTimer();
    for (const TimerEntry& entry : model.timers) {
      if (entry.window == window && IsDue(now, entry.due)) ids.push_back(entry.id);
    }
  }
  int32_t ticked = 0;
  for (uint64_t id : ids) {
    const TickClaim claim = ClaimTick(window, id, true);
    if (claim.proc == nullptr) continue;
    ++ticked;
    RunTick(window, id, claim);
  }
  return ticked;
}

// ---- the queue ----

void YMessageQueue::Post(const YMessage& message) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  state_->posted.PushBack(message);
  if (state_->waiting || state_->hostPumped > 0) state_->wake.Signal();
}

void YMessageQueue::PostQuit(int32_t) {
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  state_->quit = true;
  if (state_->waiting || state_->hostPumped > 0) state_->wake.Signal();
}

void YMessageQueue::SetHostPumped(bool pumped) {
  RequireOwner("YMessageQueue::SetHostPumped");
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  if (!pumped) {
    if (state_->hostPumped > 0) --state_->hostPumped;
    return;
  }
  ++state_->hostPumped;
  // What is waiting already must show on the descriptor too.
  if (!state_->posted.Empty() || state_->wakeRequested) state_->wake.Signal();
}

int YMessageQueue::GetWakeDescriptor() const noexcept { return state_->wake.GetDescriptor(); }

void YMessageQueue::ConsumeWake() noexcept { state_->wake.Wait(nullptr, 0, 0); }

void YMessageQueue::Wake() {
  // The request is remembered, so an owner between its last look and its sleep looks again instead
  // of sleeping; only a sleeping owner is signalled, so no stale signal wakes it later for nothing.
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  state_->wakeRequested = true;
  if (state_->waiting || state_->hostPumped > 0) state_->wake.Signal();
}

bool YMessageQueue::TakeNext(YMessage& message, bool remove) {
  Model& model = TheModel();
  State& s = *state_;
  {
    std::lock_guard hold(model.mutex);
    if (!s.posted.Empty()) {
      message = s.posted.Front();
      if (remove) s.posted.PopFront();
      return true;
    }
  }
  // Native input, taken outside the lock: the source belongs to this thread alone.
  if (!s.heldInput && s.source != nullptr) {
    YPlatformNativeEvent event;
    if (s.source->TakeEvent(event)) {
      s.input = YMessage{};
      s.input.window = event.window;
      s.input.message = event.message;
      s.input.wParam = event.wParam;
      s.input.lParam = event.lParam;
      s.heldInput = true;
    } else {
      // A source may turn native events into posted messages while it is asked (a back end that
      // maps them through the window system's input model): those come first.
      std::lock_guard hold(model.mutex);
      if (!s.posted.Empty()) {
        message = s.posted.Front();
        if (remove) s.posted.PopFront();
        return true;
      }
    }
  }
  if (s.heldInput) {
    message = s.input;
    if (remove) s.heldInput = false;
    return true;
  }
  std::lock_guard hold(model.mutex);
  if (s.quit) {
    message = YMessage{};
    message.message = kMessageQuit;
    if (remove) s.quit = false;
    return true;
  }
  // Paints come round-robin, so one window repainting itself cannot starve the others.
  const size_t windowCount = s.windows.size();
  for (size_t i = 0; i < windowCount; ++i) {
    const size_t index = (s.paintCursor + i) % windowCount;
    WindowRecord& record = model.windows.find(s.windows[index])->second;
    if (!record.invalid) continue;
    message = YMessage{};
    message.window = s.windows[index];
    message.message = kMessagePaint;
    message.area = record.invalidArea;
    if (remove) {
      record.invalid = false;
      record.invalidArea = YRect{};
      s.paintCursor = index + 1;
    }
    return true;
  }
  const uint32_t now = GetMillisecondTimer();
  for (TimerEntry& entry : model.timers) {
    if (entry.queue.get() != this || !IsDue(now, entry.due)) continue;
    if (entry.tickingThread != 0) {
      entry.ownerSkipped = true;
      continue;
    }
    message = YMessage{};
    message.window = entry.window;
    message.message = kMessageTimer;
    message.wParam = entry.id;
    message.lParam = reinterpret_cast<int64_t>(entry.proc);
    // One pending tick however late the timer is; the next is a full period away.
    if (remove) entry.due = now + entry.period;
    return true;
  }
  return false;
}

bool YMessageQueue::Peek(YMessage& message, YPeekMode mode) {
  RequireOwner("YMessageQueue::Peek");
  return TakeNext(message, mode == YPeekMode::Remove);
}

bool YMessageQueue::Get(YMessage& message) {
  RequireOwner("YMessageQueue::Get");
  Model& model = TheModel();
  State& s = *state_;
  for (;;) {
    {
      // The owner looks now, so only a Wake after this sends it round again. One left from before
      // would: an idle hook that reported "about to sleep" (a Sync answered) would see the loop look
      // once more instead, and on a stepped clock that look reads a time the test has moved since.
      std::lock_guard hold(model.mutex);
      s.wakeRequested = false;
    }
    if (TakeNext(message, true)) return message.message != kMessageQuit;
    if (s.idle != nullptr && s.idle(s.idleContext)) continue;
    int32_t timeout = -1;
    {
      std::lock_guard hold(model.mutex);
      if (!s.posted.Empty() || s.quit || s.wakeRequested) {
        s.wakeRequested = false;
        continue;
      }
      // On a stepped clock the sleep has no limit: time moves only when the test moves it, and the
      // test wakes the loop then. The clock is not even read, so a sleeping loop never touches it;
      // nor does it ask a tick running elsewhere to wake it when it ends, since no due time counts.
      if (!IsMillisecondTimerOverridden()) {
        const uint32_t now = GetMillisecondTimer();
        for (TimerEntry& entry : model.timers) {
          if (entry.queue.get() != this) continue;
          if (entry.tickingThread != 0) {
            entry.ownerSkipped = true;  // its next due time counts once that tick ends
            continue;
          }
          const int32_t left = std::max(static_cast<int32_t>(entry.due - now), 0);
          if (timeout < 0 || left < timeout) timeout = left;
        }
      }
      if (timeout == 0) continue;
      s.waiting = true;
    }
    YPlatformWaitResult result = YPlatformWaitResult::Waited;
    try {
      if (s.source != nullptr) {
        result = s.source->Wait(s.wake, timeout);
      } else {
        s.wake.Wait(nullptr, 0, timeout);
      }
    } catch (...) {
      std::lock_guard hold(model.mutex);
      s.waiting = false;
      throw;
    }
    {
      std::lock_guard hold(model.mutex);
      s.waiting = false;
      s.wakeRequested = false;
    }
    if (result == YPlatformWaitResult::WouldBlock) {
      throw YException(YString("YMessageQueue::Get"), YString("Headless message loop would block"), kErrorGeneral);
    }
  }
}

int64_t YMessageQueue::Dispatch(const YMessage& message) {
  RequireOwner("YMessageQueue::Dispatch");
  if (message.message == kMessageTimer && message.lParam != 0) {
    const TickClaim claim = ClaimTick(message.window, message.wParam, false);
    if (claim.proc == nullptr) return 0;
    RunTick(message.window, message.wParam, claim);
    return 0;
  }
  if (message.window == 0) return 0;
  YWindowProcedure* procedure = nullptr;
  {
    Model& model = TheModel();
    std::lock_guard hold(model.mutex);
    auto it = model.windows.find(message.window);
    if (it == model.windows.end()) return 0;
    procedure = it->second.procedure != nullptr ? it->second.procedure : &gBaseProcedure;
  }
  DispatchScope scope;
  return procedure->HandleMessage(message);
}

int64_t YMessageQueue::Send(YWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
  YWindowProcedure* procedure = nullptr;
  {
    Model& model = TheModel();
    std::lock_guard hold(model.mutex);
    auto it = model.windows.find(window);
    if (it == model.windows.end()) return 0;
    if (it->second.owner->ownerThread_ != YPlatformGetThreadId()) {
      throw YException(YString("YMessageQueue::Send"), YString("Message sent to a window of another thread."),
                       kErrorGeneral);
    }
    procedure = it->second.procedure != nullptr ? it->second.procedure : &gBaseProcedure;
  }
  YMessage sent;
  sent.window = window;
  sent.message = message;
  sent.wParam = wParam;
  sent.lParam = lParam;
  DispatchScope scope;
  return procedure->HandleMessage(sent);
}

void YMessageQueue::PutBack(const YMessage& message) {
  RequireOwner("YMessageQueue::PutBack");
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  state_->posted.PushFront(message);
}

void YMessageQueue::RemoveMessages(uint32_t first, uint32_t last) {
  RequireOwner("YMessageQueue::RemoveMessages");
  State& s = *state_;
  if (s.heldInput && s.input.message >= first && s.input.message <= last) s.heldInput = false;
  Model& model = TheModel();
  std::lock_guard hold(model.mutex);
  s.posted.RemoveRange(first, last);
}

void YMessageQueue::SetEventSource(std::shared_ptr<YPlatformEventSource> source) {
  RequireOwner("YMessageQueue::SetEventSource");
  state_->source = std::move(source);
  state_->heldInput = false;
}

void YMessageQueue::SetIdleHook(IdleHook hook, void* context) noexcept {
  state_->idle = hook;
  state_->idleContext = context;
}

uint64_t YMessageQueue::GetWakeCount() const noexcept { return state_->wake.GetWakeCount(); }

int32_t YMessageQueue::GetDispatchDepth() noexcept { return tDispatchDepth; }

int32_t YMessageQueue::ExchangeDispatchDepth(int32_t depth) noexcept { return std::exchange(tDispatchDepth, depth); }
