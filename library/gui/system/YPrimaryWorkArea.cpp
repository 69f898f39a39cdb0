/*
 * Keeps one replaceable hook in an atomic that setter and query share without a lock.
 */
#include "gui/system/YPrimaryWorkArea.h"

#include <atomic>

#include "gui/controls/base/YControl.h"
#include "gui/system/YWindowSystem.h"

namespace {

std::atomic<YPrimaryWorkAreaHook> gHook{nullptr};

}  // namespace

YPrimaryWorkAreaHook SetPrimaryWorkAreaHook(YPrimaryWorkAreaHook hook) noexcept { return gHook.exchange(hook); }

YRect GetPrimaryWorkArea(const YControl* window) {
  // One load serves both test and call, so a concurrent reset to null cannot slip between them.
  if (const YPrimaryWorkAreaHook hook = gHook.load()) return hook();
  YWindowSystem* system = window != nullptr ? window->GetWindowSystem() : nullptr;
  return system != nullptr ? system->GetWorkArea(nullptr) : YRect{};
}
