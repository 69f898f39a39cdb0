// YWindowSystemModel: the window system's message loops on the model's per-thread queues
// (YMessageQueue), shared by every back end: the headless one of the tests and the native ones.
//
//   YWindowSystemModel system;
//   system.RunModalLoop(dialog);           // until EndModalLoop(dialog, result), or a quit request
//   int32_t ran = system.ProcessPendingMessages();
//
// All loops run on the calling thread's queue; EndModalLoop may be called from any thread.
#pragma once

#include "gui/system/YWindowSystem.h"

class YWindowSystemModel : public YWindowSystem {
 public:
  // A quit request met here is left for the loop that runs this pump (the pump is not a loop of its
  // own and must not swallow it); the pump stops there.
  int32_t ProcessPendingMessages() override;
  // A message fetched when the result is already set (an EndModalLoop from a handler of another
  // window, or from another thread) goes back to the front of the queue undispatched, so no posted
  // call or show request is lost; the loop's own end message is consumed.
  void RunModalLoop(YControl& window) override;
  // Stores the result unless one is set, then posts kMessageUser carrying the window to its model
  // window (to the calling thread's queue when it has none), which wakes the loop.
  void EndModalLoop(YControl& window, int32_t result) override;
  void RunMessageLoop() override;
  void Quit() override;
};
