// YGuiPump: one bounded turn of the GUI thread's messages for callers that own no loop: a host's run
// loop, a VST2 idle call, a test. Native input, due timer ticks and posted messages all come through
// the window system's pending-message pump, repeated until nothing is left or the budget is used.
//
//   YGuiPump pump(windows.GetWindowSystem());
//   pump.PumpOnce(10);   // from the host's idle callback
//
// Never blocks, and runs at most one pump round per millisecond of budget. Inside a handler (a modal
// loop's dispatch, a tick) it only runs the pending messages once: the outer loop keeps the budget,
// and a tick is never re-entered (a ticking timer makes no further tick until it returns).
//
// Modal loops inside a host's loop: the thread's loop belongs to the host, so a handler must not
// keep it. A turn entered from the host (outside every handler) dispatches on a fiber of the thread
// (YPlatformFiber); a modal loop that a handler starts there (a menu, a dialog, a message box) runs
// while it has messages and then hands the thread back: PumpOnce returns, and the next PumpOnce
// carries the loop on. When the loop ends the handler goes on after its ShowModal on the same
// fiber, and once it has returned the turn is over. Nested modal loops nest on the same fiber.
// Modal loops entered anywhere else (a program's own loop, a test calling RunModalLoop) block as
// they always did.
//
//   int32_t choice = menu.ShowModal();  // in a handler: the host's loop runs meanwhile
//   YGuiPump::FinishModalLoops();       // before the host closes the editor: every loop cancelled
//
// GUI thread only. An exception a handler lets out is rethrown by the PumpOnce whose turn it ended.
#pragma once

#include <cstdint>

class YControl;
class YWindowSystem;

class YGuiPump {
 public:
  explicit YGuiPump(YWindowSystem& system) noexcept : system_(&system) {}

  // Answers how many messages were dispatched. While a modal loop waits on the fiber, the turn is
  // that loop's: it takes the waiting messages and returns when none is left.
  int32_t PumpOnce(uint32_t budgetMs);

  // True while the caller runs on the pump's fiber of this thread (inside a turn a host started).
  static bool IsOnPumpFiber() noexcept;
  // True while a modal loop on the fiber waits for the next turn.
  static bool HasWaitingModalLoop() noexcept;
  // Ends every modal loop running on this thread's pump fiber with result 2 (cancelled, as Esc
  // would) and carries the fiber on until the handlers that opened them have returned; a modal loop
  // started meanwhile ends at once. A host's editor calls this before it closes the editor or
  // destroys the instance. Answers false when a handler still waits (one that keeps opening loops):
  // its fiber is then left as it is, never carried on. On the fiber itself it only ends the loops
  // and answers false.
  static bool FinishModalLoops();

  // ---- the modal loop's side (YWindowSystemModel) ----
  // A modal loop of system running on the fiber, registered while it runs.
  class ModalLoopScope {
   public:
    ModalLoopScope(YWindowSystem& system, YControl& window);
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;

   private:
    YControl* window_;
  };
  // On the fiber: back to the host, whose PumpOnce returns; false (nothing done) off the fiber.
  // Returns when the next PumpOnce carries the fiber on.
  static bool YieldToHost();
  // Counts a message a modal loop on the fiber dispatched, for PumpOnce's answer.
  static void CountDispatched() noexcept;

 private:
  YWindowSystem* system_;
};
