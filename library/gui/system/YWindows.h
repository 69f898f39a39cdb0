// YWindows: the process-wide window manager of the GUI, shared by every module. Each YWindowsModule
// holds one reference; the first creates it and the last deletes it, always under the windows lock
// of the YSystem object (GetWindowSystemLock), which also guards the style list and the styles'
// counts. It holds the window system in use, the registered windows, the styles shared between
// modules, the queue of controls waiting for a repaint, the input suppression after a hide, the
// forced cursor kind and the one drag of the process. It is also the GUI timer: every
// GetGUITimerPeriod() ms (1000 / FPS) it ticks OnTimer.
//
//   YWindows& windows = YWindows::AddReference(&module);   // reads "GPU.xml", starts the timer
//   windows.RegisterWindow(editor);                        // its dirty area is flushed every tick
//   windows.QueueRepaint(meter);                           // any thread: repainted at the next tick
//
// Threads: the tick runs on the timer's thread (the shared message thread until an editor's thread
// takes the timer over) under the GUI lock (GetWindowMessageLock), the lock the window procedure
// holds per message, never under the windows lock. The repaint queue has a lock of its own. Window
// and style operations belong to the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YWindowGDIBackEnd.h"
#include "gui/system/YWindowSystemModel.h"

class YControl;
class YModule;
class YStyle;
class YGLContextProvider;
class YWindowsModule;
class YXMLItem;

// The argument of the tick event: the first 8 bytes belong to the event queue.
// The manual capture event's record: the control whose window is about to be captured.
struct YWindowsCaptureArgs {
  void* queue;
  YControl* control;
};

struct YWindowsTickArgs {
  void* queue;
  class YWindows* windows;
};

class YWindows : public YEventReceiver {
 public:
  YWindows(const YWindows&) = delete;
  YWindows& operator=(const YWindows&) = delete;

  // Creates the object on first use (count 1; mainModule's user folder holds "GPU.xml") or adds a
  // reference. Throws std::bad_alloc, the GUI timer's YException or the creation hook's exception;
  // nothing changes then.
  static YWindows& AddReference(const YModule* mainModule = nullptr);
  // Drops a reference; the last one deletes the object (after the windows lock is released: the
  // timer's stop waits for a running tick). Without a reference nothing happens.
  static void ReleaseReference() noexcept;
  // The object, or null; the pointer stays valid while the caller's module holds its reference.
  static YWindows* Get() noexcept;
  static int32_t GetReferenceCount() noexcept;

  // Lets tests make the creation fail: called before the object is built.
  using CreateHook = void (*)();
  static void SetCreateHook(CreateHook hook) noexcept;

  // The GUI timer's tick: idle while a system warning box is open (nothing may run behind a modal
  // box); otherwise, under the GUI lock and with flush-to-zero and denormals-are-zero set for the
  // tick only: the tick event's listeners, the deferred calls, the queued repaints in queue order
  // (each control's InvalidateSelf), then every registered window's FlushInvalidation. A YException
  // ends the tick quietly; anything else is reported as "SYSTEM EXCEPTION! YWindows::OnTimer". The
  // next tick runs as usual.
  void OnTimer();
  // Executed at once at the start of every tick.
  YEvent<YWindowsTickArgs> Tick;
  const YGUITimer& GetTimer() const noexcept { return timer_; }
  YGUITimer& GetTimer() noexcept { return timer_; }

  // ---- window system ----
  // The window system in use; without one attached, this object's own (made with it), attached now
  // with its window class registered on the calling thread.
  YWindowSystem& GetWindowSystem() noexcept;
  // Nothing while one is attached. Otherwise attaches system (not owned; it must outlive this
  // object), or for null the own one, and registers the window class with this owner. A YException
  // from the registration leaves none attached and passes on.
  void SetWindowSystem(YWindowSystem* system);
  bool HasWindowSystem() const noexcept { return windowSystem_ != nullptr; }

  // ---- registered windows ----
  // The window code registers every window control it opens, and unregisters it when it closes.
  void RegisterWindow(YControl* window);
  void UnregisterWindow(YControl* window) noexcept;
  bool IsRegisteredWindow(const YControl* window) const noexcept;
  const std::vector<YControl*>& GetRegisteredWindows() const noexcept { return windows_; }
  // True as soon as one registered window is a native window the window system shows.
  bool IsAnyWindowVisible();
  // Closing the last visible window quits the message loop (the window code asks).
  bool GetQuitWithLastWindow() const noexcept { return quitWithLastWindow_; }
  void SetQuitWithLastWindow(bool quit) noexcept { quitWithLastWindow_ = quit; }

  // ---- repaint queue ----
  // Any thread: control repaints itself (InvalidateSelf) at the next tick; queued once however often
  // it asks.
  void QueueRepaint(YControl* control);
  // Under the queue lock: control's entry leaves the queue (the control base's destructor).
  void RemoveQueuedRepaint(const YControl* control) noexcept;
  // The caller holds GetQueueLock: the queued controls are appended to list and the queue emptied.
  void TakeQueuedRepaints(std::vector<YControl*>& list);
  YLock& GetQueueLock() noexcept { return queueLock_; }
  int32_t GetQueuedRepaintCount() noexcept;

  // ---- styles ----
  // Styles in use by modules, each counted in the style object. All under the windows lock.
  // Adds a user (count + 1) and lists the style once.
  void RegisterStyle(YStyle* style);
  // Removes a user; at 0 the style leaves the list and is deleted.
  void ReleaseStyle(YStyle* style) noexcept;
  // The first listed style whose settings match, with one more user; else a new textured style,
  // registered, given the module, loaded from settings and initialised. A YException while making
  // it releases it again and passes on.
  YStyle* GetSharedStyle(YWindowsModule* module, const YXMLItem& settings);
  // A style the caller may change: the windows using style are told first (PrepareStyleChange);
  // style itself when only the caller uses it, else a registered copy holding its settings and
  // initialised for its module, the caller's use of the shared one released.
  YStyle* GetWritableStyle(YStyle* style);
  // Each registered window of style is laid out again, every other one repainted, with the pending
  // message pump held off meanwhile. A YException stops the walk quietly; anything else is reported
  // as "SYSTEM EXCEPTION! YWindows::UpdateStyle".
  void UpdateStyle(YStyle* style);
  const std::vector<YStyle*>& GetStyles() const noexcept { return styles_; }

  // ---- cursor and drag ----
  // -1: none; while set, the pointer shows this kind whatever control is under it.
  int32_t GetForcedCursorKind() const noexcept { return forcedCursorKind_; }
  void SetForcedCursorKind(int32_t kind) noexcept { forcedCursorKind_ = kind; }
  // Back to -1; the control under the pointer chooses the shape again at its next move.
  void ResetForcedCursor() noexcept { forcedCursorKind_ = -1; }

  // ---- modal marker ----
  // The window manager's mark of the modal window in charge; -1 none. A popup of a control saves it
  // and clears it while the popup asks (YModalMarkerGuard).
  int32_t GetModalMarker() const noexcept { return modalMarker_; }
  void SetModalMarker(int32_t marker) noexcept { modalMarker_ = marker; }
  // Executed at once by the manual writer with the control it documents, after the GUI was brought
  // into its default state and before the window is painted for the capture.
  YEvent<YWindowsCaptureArgs> ManualCapture;
  // The one drag of the process: the control it started from (null: none) and what it carries.
  YControl* GetDragSource() const noexcept { return dragSource_; }
  void SetDragSource(YControl* source) noexcept { dragSource_ = source; }
  const YString& GetDragData() const noexcept { return dragData_; }
  void SetDragData(const YString& data) { dragData_ = data; }

  // ---- size step ----
  // Native window sizes are rounded up to a multiple of it when it is 2 or more; 1 after
  // construction. Values below 1 are taken as 1.
  int32_t GetSizeStep() const noexcept { return sizeStep_; }
  void SetSizeStep(int32_t step) noexcept { sizeStep_ = step < 1 ? 1 : step; }

 private:
  explicit YWindows(const YModule* mainModule);
  ~YWindows() override;

  class Timer final : public YGUITimer {
   public:
    explicit Timer(YWindows& owner) : owner_(owner) {}
    ~Timer() override { Stop(); }

   protected:
    void OnTimerTick() override { owner_.OnTimerTick(); }

   private:
    YWindows& owner_;
  };

  void OnTimerTick();
  void TickLocked();

  Timer timer_;
  int32_t references_ = 0;  // under the windows lock
  YWindowSystem* windowSystem_ = nullptr;
  std::vector<YControl*> windows_;
  int32_t forcedCursorKind_ = -1;
  int32_t modalMarker_ = -1;
  std::vector<YStyle*> styles_;  // under the windows lock
  // The own window system, made on first need: on the X server when DISPLAY names one that opens
  // (unless CORVANE_WINDOW_SYSTEM is "headless"), else headless. The back end outlives the system.
  void MakeOwnWindowSystem();
  std::unique_ptr<YWindowBackEnd> ownBackEnd_;
  // OpenGL on the own back end's display: made after it, gone before it.
  std::unique_ptr<YGLContextProvider> glProvider_;
  std::unique_ptr<YWindowSystemModel> ownWindowSystem_;
  // The way window device contexts reach the own system's windows: installed once that system is
  // attached, removed before it goes (and declared after it, so it is destroyed first).
  void InstallGDIBridge() noexcept;
  std::optional<YWindowGDIBackEnd> gdiBridge_;
  std::vector<YControl*> repaintQueue_;  // under queueLock_
  std::vector<YControl*> takenRepaints_;  // the tick's copy, kept for its capacity
  YLock queueLock_;
  bool quitWithLastWindow_ = false;
  YControl* dragSource_ = nullptr;
  YString dragData_;
  int32_t sizeStep_ = 1;

  // ---- GUI options ----
 public:
  // The module whose per-user data folder holds "GPU.xml": the first YWindowsModule made, until it
  // is destroyed. Without one, or when that module has no folder name (the product's has none), the
  // file lies directly in the per-user data folder: ~/.local/share/Corvane Audio/GPU.xml.
  void SetMainModule(const YModule* module) noexcept { mainModule_.store(module, std::memory_order_release); }
  const YModule* GetMainModule() const noexcept { return mainModule_.load(std::memory_order_acquire); }
  YString GetGUIOptionsPath() const;
  // Reads the options from "GPU.xml"; a missing or unreadable file changes nothing.
  bool LoadGUIOptions();
  // Writes the options into "GPU.xml" as text XML, keeping whatever else the file held, and restarts
  // the timer at the period of the FPS now in force. A write failure throws the stream's YException
  // (the timer restarts all the same).
  void SaveGUIOptions();

 private:
  std::atomic<const YModule*> mainModule_{nullptr};

  // ---- input suppression ----
  // After a window hides, pointer presses and wheel turns are swallowed from start to end
  // (millisecond clock), so a click meant for the hidden window does not land on the one below.
 public:
  void SetInputSuppression(uint32_t start, uint32_t end) noexcept {
    suppressionStart_.store(start, std::memory_order_relaxed);
    suppressionEnd_.store(end, std::memory_order_relaxed);
  }
  uint32_t GetSuppressionStart() const noexcept { return suppressionStart_.load(std::memory_order_relaxed); }
  uint32_t GetSuppressionEnd() const noexcept { return suppressionEnd_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> suppressionStart_{0};
  std::atomic<uint32_t> suppressionEnd_{0};
};
