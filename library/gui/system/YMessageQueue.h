// YMessageQueue: the message model behind every window system: model windows, one message queue per
// thread that owns windows or timers, and timers on the millisecond clock.
//
//   YWindowHandle window = YMessageQueue::CreateWindow(&procedure, YWindowKind::Mapped);
//   YMessageQueue::PostMessage(window, kMessageUser + 7, 0, 0);   // any thread
//   YMessageQueue& queue = YMessageQueue::ForCurrentThread();
//   YMessage message;
//   while (queue.Get(message)) queue.Dispatch(message);            // until kMessageQuit
//
// What a fetch takes, in this order (the order of the system the framework was written for):
// posted messages; native input from the queue's event source; the quit request; one paint for a
// window with an invalid area (all invalidations of a window merge into their bounding box); one
// tick of a due timer. A due timer gives at most one pending tick however late it is, and its next
// tick is a full period after that.
//
// Threads: window handles are 64-bit and never reused; a window belongs to the thread that made it
// and its procedure runs only there. Post, PostMessage, PostQuit, InvalidateRect, MoveTimer, Wake and
// the window queries may run on any thread; Get, Peek, Dispatch, Send and PutBack only on the queue's
// own thread. Event sources and procedures are never called under the model's lock. Posting
// allocates only while a queue grows past its largest size so far.
#pragma once

#include <cstdint>
#include <memory>

#include "core/image/YRect.h"

class YPlatformEventSource;
class YPlatformWake;

using YWindowHandle = uint64_t;  // 0: no window (a message for the thread itself)

// Our message numbers keep the roles they have in the framework's original system.
inline constexpr uint32_t kMessagePaint = 0x000F;
inline constexpr uint32_t kMessageQuit = 0x0012;
inline constexpr uint32_t kMessageTimer = 0x0113;
inline constexpr uint32_t kMessageFirstInput = 0x0100;  // keys 0x0100..0x0109, mouse 0x0200..0x020E
inline constexpr uint32_t kMessageUser = 0x0400;        // lParam a window control: ends its modal loop
inline constexpr uint32_t kMessageShow = 0x0402;        // shows the window on its own thread
inline constexpr uint32_t kMessageHide = 0x0403;        // hides it

struct YMessage {
  YWindowHandle window = 0;
  uint32_t message = 0;
  uint64_t wParam = 0;  // timer: the timer id
  int64_t lParam = 0;   // timer: its procedure
  YRect area;           // paint: the invalid area handed over with the message
};

// A timer's tick: called on the thread that owns the timer at that moment.
using YTimerProc = void (*)(YWindowHandle window, uint64_t timerId);

// The procedure of a model window. The base does what every window of the framework does with the
// private messages: kMessageShow shows, kMessageHide hides, anything else (kMessageUser outside a
// modal loop among them) has no effect and answers 0.
class YWindowProcedure {
 public:
  virtual ~YWindowProcedure() = default;
  virtual int64_t HandleMessage(const YMessage& message);
};

enum class YWindowKind : uint8_t { Mapped, Unmapped };

// Whether Peek takes the message it returns out of the queue.
enum class YPeekMode : uint8_t { Leave, Remove };

class YMessageQueue {
 public:
  ~YMessageQueue();
  YMessageQueue(const YMessageQueue&) = delete;
  YMessageQueue& operator=(const YMessageQueue&) = delete;

  // The calling thread's queue, made on first use; it lives until the thread ends (windows and
  // timers it still owns then receive nothing more).
  static YMessageQueue& ForCurrentThread();
  static std::shared_ptr<YMessageQueue> SharedForCurrentThread();
  // For a thread of the library's own that must not pin the library in memory (the shared message
  // thread lives until its last timer goes, which may be the library's unload): holder receives a
  // new queue and stays the calling thread's queue until the thread clears it with null, before
  // holder goes. No thread-exit hook is registered for it.
  static void AdoptForCurrentThread(std::shared_ptr<YMessageQueue>* holder);

  // ---- windows (any thread) ----
  // A window owned by the calling thread. procedure may be null (the base procedure); it is not
  // owned and must outlive the window. Unmapped windows are never shown (helper and timer windows).
  static YWindowHandle CreateWindow(YWindowProcedure* procedure, YWindowKind kind);
  // Kills the window's timers (waiting for a tick running on another thread, see KillTimer) and
  // drops its queued messages. Answers false for an unknown handle.
  static bool DestroyWindow(YWindowHandle window);
  static bool IsWindow(YWindowHandle window);
  static bool IsWindowVisible(YWindowHandle window);
  static void SetWindowVisible(YWindowHandle window, bool visible);
  // Adds the area to the window's invalid area; the owner's queue makes one paint of the bounds.
  static bool InvalidateRect(YWindowHandle window, const YRect& area);
  // Takes the window's invalid area (the paint's area) and makes the window valid; false when nothing
  // is invalid or the window does not exist.
  static bool ValidateWindow(YWindowHandle window, YRect& area);
  // Posts to the window's owner (wakes it). False when the window does not exist.
  static bool PostMessage(YWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

  // ---- timers (any thread) ----
  // Ticks every periodMs (at least 1) from now on, on the thread owning the window; a timer with the
  // same window and id is restarted in place. False for an unknown window.
  static bool SetTimer(YWindowHandle window, uint64_t id, uint32_t periodMs, YTimerProc proc);
  // Removes the timer; no tick starts after it returns. Called on another thread while the timer's
  // tick runs, it waits for that tick to end (inside the tick itself it does not wait), so callers
  // must not hold a lock the tick takes. False when no such timer exists.
  static bool KillTimer(YWindowHandle window, uint64_t id);
  // Hands the timer to another thread's queue (a host run loop, an idle pump, a test pump) and later
  // back. The due time is kept; a tick running on the old thread finishes there; the timer never
  // ticks on two threads at once; the move never waits.
  static bool MoveTimer(YWindowHandle window, uint64_t id, const std::shared_ptr<YMessageQueue>& to);
  // The queue that owns the timer now (null: no such timer). A tick that began on the old owner
  // before a move asks it to learn whether its thread is still the timer's.
  static std::shared_ptr<YMessageQueue> GetTimerQueue(YWindowHandle window, uint64_t id);
  // Ticks, on the calling thread and in start order, the window's timers due now, whoever owns them
  // (the GUI timers' test entry). Answers how many ticked.
  static int32_t TickDueTimers(YWindowHandle window);

  // ---- the queue ----
  // Any thread: queues a message for this thread (window 0) and wakes the owner.
  void Post(const YMessage& message);
  // Any thread: the next fetch of this queue answers kMessageQuit (once).
  void PostQuit(int32_t exitCode);
  // Any thread: a blocked Get looks again.
  void Wake();
  // Owner: while a host's own loop pumps this queue (it watches GetWakeDescriptor and calls back),
  // every post, wake and invalidation also signals the descriptor, not only a blocked Get's. The
  // host's handler calls ConsumeWake, then pumps. Counted: each true is matched by one false (two
  // views on one thread). The descriptor is -1 without an eventfd.
  void SetHostPumped(bool pumped);
  int GetWakeDescriptor() const noexcept;
  void ConsumeWake() noexcept;

  // Owner: the next message in the order above; false when none is waiting. YPeekMode::Leave
  // leaves it in the queue.
  bool Peek(YMessage& message, YPeekMode mode);
  // Owner: the next message, blocking in the event source's wait while none is waiting. Answers false
  // for kMessageQuit. Throws YException "Headless message loop would block" when the source can
  // never deliver anything more.
  bool Get(YMessage& message);
  // Owner: the window's procedure (a timer's procedure for kMessageTimer). Messages for windows that
  // are gone, and thread messages, answer 0.
  int64_t Dispatch(const YMessage& message);
  // Owner of the window: runs its procedure now, without queueing. Throws YException when the
  // window belongs to another thread.
  static int64_t Send(YWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
  // Owner: puts a fetched message back at the front, undispatched.
  void PutBack(const YMessage& message);
  // Owner: drops the waiting messages numbered first to last (posted ones and held native input).
  void RemoveMessages(uint32_t first, uint32_t last);

  // Owner: replaces the native event source (null: the wake alone).
  void SetEventSource(std::shared_ptr<YPlatformEventSource> source);
  // Owner: called by Get each time it is about to block; answering true makes it look again first.
  using IdleHook = bool (*)(void* context);
  void SetIdleHook(IdleHook hook, void* context) noexcept;

  uint64_t GetOwnerThreadId() const noexcept { return ownerThread_; }
  // How many procedures (window procedures and ticks) run on the calling thread now: above 0 inside
  // a handler, where pumps only dispatch.
  static int32_t GetDispatchDepth() noexcept;
  // For a pump that switches the thread between stacks (YGuiPump's fiber): the depth of the stack
  // it switches to; answers the depth of the one it leaves.
  static int32_t ExchangeDispatchDepth(int32_t depth) noexcept;
  // Times the owner came back from a wait because of a wake (diagnostics and tests).
  uint64_t GetWakeCount() const noexcept;

 private:
  struct State;
  YMessageQueue();
  bool TakeNext(YMessage& message, bool remove);
  void RequireOwner(const char* operation) const;

  uint64_t ownerThread_;
  std::unique_ptr<State> state_;
};
