#include <mutex>

#include "gui/system/YMessageQueue.h"
#include "gui/system/YSharedMessageThread.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// The bound editors of the process and the queue the YWindows timer went to with the first.
std::mutex gEditorThreadMutex;
int32_t gBoundEditors = 0;

void MoveTimerTo(YGUITimer& timer, const std::shared_ptr<YMessageQueue>& queue) {
  const YWindowHandle window = YGUITimer::GetTimerWindow();
  if (window != 0 && queue != nullptr) YMessageQueue::MoveTimer(window, timer.GetTimerId(), queue);
}

}  // namespace

void YAudioPluginInterface::BindEditorThread() {
  if (editorThreadBound_) return;
  const std::shared_ptr<YMessageQueue> queue = YMessageQueue::SharedForCurrentThread();
  MoveTimerTo(*this, queue);
  std::lock_guard<std::mutex> hold(gEditorThreadMutex);
  if (gBoundEditors++ == 0) {
    if (YWindows* windows = YWindows::Get()) MoveTimerTo(windows->GetTimer(), queue);
  }
  editorThreadBound_ = true;
}

void YAudioPluginInterface::UnbindEditorThread() noexcept {
  if (!editorThreadBound_) return;
  editorThreadBound_ = false;
  const std::shared_ptr<YMessageQueue> shared = YSharedMessageThread::GetQueue();
  MoveTimerTo(*this, shared);
  std::lock_guard<std::mutex> hold(gEditorThreadMutex);
  if (--gBoundEditors == 0) {
    if (YWindows* windows = YWindows::Get()) MoveTimerTo(windows->GetTimer(), shared);
  }
}

void YAudioPluginInterface::AdoptEditorThread() {
  std::lock_guard<std::mutex> hold(gEditorThreadMutex);
  if (gBoundEditors > 0) return;
  if (YWindows* windows = YWindows::Get()) windows->GetWindowSystem().AdoptGuiThread();
}

int32_t YAudioPluginInterface::GetBoundEditorCount() noexcept {
  std::lock_guard<std::mutex> hold(gEditorThreadMutex);
  return gBoundEditors;
}
