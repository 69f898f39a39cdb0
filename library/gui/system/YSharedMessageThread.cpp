#include "gui/system/YSharedMessageThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/system/YException.h"
#include "gui/system/YHelperWindow.h"
#include "platform/YPlatformThread.h"

namespace {

// Set when the shared state below is torn down at exit; trivially destructible, so it can still be
// read by a module the exit releases afterwards (its window manager's timer stops then, after the
// thread was already ended here).
std::atomic<bool> gSharedThreadGone{false};

struct SharedThread {
  std::mutex mutex;
  std::condition_variable changed;
  YPlatformThread* thread = nullptr;    // the running thread
  uint64_t threadId = 0;                // its id, once it runs
  YPlatformThread* finished = nullptr;  // stopped from inside itself, not joined yet
  uint64_t finishedId = 0;
  std::shared_ptr<YMessageQueue> queue;
  YWindowHandle window = 0;
  bool ready = false;
  bool failed = false;
  // Sync: requests made, the last request the thread has seen, and the last one it has finished.
  std::atomic<uint64_t> requested{0};
  uint64_t seen = 0;  // thread only
  bool readyTold = false;  // thread only
  uint64_t completed = 0;
  std::atomic<int32_t> threadCount{0};

  ~SharedThread() {
    // Library unload: a thread that stopped itself is joined here at the latest, and one still
    // running (a timer leaked past the last instance) is ended, so no thread outlives the code.
    if (finished != nullptr && finishedId != YPlatformGetThreadId()) YPlatformJoinThread(finished);
    if (thread != nullptr && queue != nullptr) {
      queue->PostQuit(0);
      YPlatformJoinThread(thread);
    }
    gSharedThreadGone.store(true, std::memory_order_release);
  }
};

SharedThread& Shared() {
  static SharedThread shared;
  return shared;
}

// Before each sleep: the first one tells Start the thread is ready (so it has looked at its queue
// once before any timer exists and never ticks on a stepped clock unless woken); then one more look
// when a Sync arrived since the last one, else the Sync is reported done.
bool BeforeSleep(void*) {
  SharedThread& shared = Shared();
  if (!shared.readyTold) {
    shared.readyTold = true;
    {
      std::lock_guard hold(shared.mutex);
      shared.ready = true;
    }
    shared.changed.notify_all();
  }
  const uint64_t requested = shared.requested.load(std::memory_order_acquire);
  if (requested != shared.seen) {
    shared.seen = requested;
    return true;
  }
  {
    std::lock_guard hold(shared.mutex);
    shared.completed = requested;
  }
  shared.changed.notify_all();
  return false;
}

int32_t Run(void*) {
  SharedThread& shared = Shared();
  std::shared_ptr<YMessageQueue> queue;
  YWindowHandle window = 0;
  try {
    YMessageQueue::AdoptForCurrentThread(&queue);
    window = CreateHelperWindow();
  } catch (...) {
    YMessageQueue::AdoptForCurrentThread(nullptr);
    std::lock_guard hold(shared.mutex);
    shared.failed = true;
    shared.ready = true;
    shared.changed.notify_all();
    return 1;
  }
  {
    std::lock_guard hold(shared.mutex);
    shared.queue = queue;
    shared.window = window;
    shared.threadId = YPlatformGetThreadId();
  }
  shared.readyTold = false;
  queue->SetIdleHook(&BeforeSleep, nullptr);
  YMessage message;
  for (;;) {
    bool more = false;
    YGuarded("YSharedMessageThread", [&] {
      more = queue->Get(message);
      if (more) queue->Dispatch(message);
    });
    if (!more && message.message == kMessageQuit) break;
  }
  queue->SetIdleHook(nullptr, nullptr);
  YMessageQueue::AdoptForCurrentThread(nullptr);
  return 0;
}

}  // namespace

YWindowHandle YSharedMessageThread::Start() {
  if (gSharedThreadGone.load(std::memory_order_acquire)) {
    throw YException(YString("Could not create temporary background window."));
  }
  SharedThread& shared = Shared();
  YPlatformThread* stale = nullptr;
  {
    std::lock_guard hold(shared.mutex);
    if (shared.thread != nullptr) return shared.window;
    if (shared.finished != nullptr && shared.finishedId != YPlatformGetThreadId()) {
      stale = shared.finished;
      shared.finished = nullptr;
    }
  }
  if (stale != nullptr) {
    YPlatformJoinThread(stale);
    shared.threadCount.fetch_sub(1, std::memory_order_acq_rel);
  }
  YPlatformThread* thread = YPlatformCreateThread(&Run, nullptr);
  if (thread == nullptr) throw YException(YString("Could not create temporary background window."));
  shared.threadCount.fetch_add(1, std::memory_order_acq_rel);
  {
    std::lock_guard hold(shared.mutex);
    shared.ready = false;
    shared.failed = false;
  }
  YPlatformOpenThreadGate(thread);
  std::unique_lock hold(shared.mutex);
  shared.changed.wait(hold, [&] { return shared.ready; });
  if (shared.failed) {
    hold.unlock();
    YPlatformJoinThread(thread);
    shared.threadCount.fetch_sub(1, std::memory_order_acq_rel);
    throw YException(YString("Could not create temporary background window."));
  }
  shared.thread = thread;
  return shared.window;
}

void YSharedMessageThread::Stop() noexcept {
  if (gSharedThreadGone.load(std::memory_order_acquire)) return;
  SharedThread& shared = Shared();
  YPlatformThread* thread = nullptr;
  std::shared_ptr<YMessageQueue> queue;
  YWindowHandle window = 0;
  bool onItself = false;
  {
    std::lock_guard hold(shared.mutex);
    if (shared.thread == nullptr) return;
    thread = shared.thread;
    queue = std::move(shared.queue);
    window = shared.window;
    onItself = shared.threadId == YPlatformGetThreadId();
    shared.thread = nullptr;
    shared.queue = nullptr;
    shared.window = 0;
    if (onItself) {
      shared.finished = thread;
      shared.finishedId = shared.threadId;
    }
    shared.threadId = 0;
  }
  shared.changed.notify_all();  // a Sync waiting for this thread waits no longer
  DestroyHelperWindow(window);
  queue->PostQuit(0);
  if (onItself) return;
  YPlatformJoinThread(thread);
  shared.threadCount.fetch_sub(1, std::memory_order_acq_rel);
}

std::shared_ptr<YMessageQueue> YSharedMessageThread::GetQueue() {
  SharedThread& shared = Shared();
  std::lock_guard hold(shared.mutex);
  return shared.queue;
}

YWindowHandle YSharedMessageThread::GetWindow() noexcept {
  SharedThread& shared = Shared();
  std::lock_guard hold(shared.mutex);
  return shared.window;
}

int32_t YSharedMessageThread::GetThreadCount() noexcept {
  return Shared().threadCount.load(std::memory_order_acquire);
}

uint64_t YSharedMessageThread::GetWakeCount() noexcept {
  std::shared_ptr<YMessageQueue> queue = GetQueue();
  return queue != nullptr ? queue->GetWakeCount() : 0;
}

void YSharedMessageThread::Sync() {
  SharedThread& shared = Shared();
  std::shared_ptr<YMessageQueue> queue = GetQueue();
  if (queue == nullptr) return;
  const uint64_t target = shared.requested.fetch_add(1, std::memory_order_acq_rel) + 1;
  queue->Wake();
  std::unique_lock hold(shared.mutex);
  shared.changed.wait(hold, [&] { return shared.completed >= target || shared.thread == nullptr; });
}
