// The host table's rows on an edit gesture and on a request to apply an edited value: what the
// editor's controls report about a parameter reaches the host interface, the parameter-changed
// listeners, the undo history, the parameter menu and the plug-in's schedule from here.
#include <chrono>
#include <cstdint>
#include <thread>

#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "model/base/YAudioPluginBase.h"
#include "platform/YPlatformThread.h"

void YAudioPluginBase::Parameter::OnTouch(const YParameterGestureArgs& args) {
  if (IsRetired()) return;
  if (args.event != nullptr) {
    TouchAutomation(index_, *args.event);
    return;
  }
  // A gesture without an input event (a parameter moved by code in a gesture of its own) acts as the
  // matching left-button event.
  YInputEvent event;
  event.kind = args.phase == YParameterGestureArgs::kBegin ? YInputEvent::kLeftPress : YInputEvent::kLeftRelease;
  TouchAutomation(index_, event);
}

void YAudioPluginBase::Parameter::TouchAutomation(int32_t index, YInputEvent& event) {
  YAudioPluginBase& plugin = *plugin_;
  YGuarded("YAudioPluginBase::Parameter::TouchAutomation", [&] {
    plugin.TouchAutomation(index, event);
    switch (event.kind) {
      case YInputEvent::kLeftPress: {
        const double value =
            index >= 0 && index < plugin.GetRowCount() ? plugin.GetRow(index).GetParameter()->GetNormalized() : 0.0;
        plugin.FireParameterChanged(index, value);
        break;
      }
      case YInputEvent::kLeftRelease:
        // The gesture is over: the next change is an undo step of its own.
        plugin.CloseUndoStep();
        break;
      case YInputEvent::kRightRelease: {
        // A modified right click belongs to the control (fine adjustment, reset and the like).
        constexpr uint32_t kMenuBlockers = kKeyModifierShift | kKeyModifierControl | kKeyModifierAlt;
        if ((event.modifiers & kMenuBlockers) == 0 && plugin.ShowParameterMenu(index, event.control)) {
          event.kind = YInputEvent::kConsumed;
        }
        break;
      }
      default:
        break;
    }
  });
}

void YAudioPluginBase::Parameter::OnApplyRequest(const YParameterEventArgs&) {
  if (IsRetired() || !HoldPluginLockWhileListed()) return;
  // The request's own hold of the lock nests inside this one.
  YPluginLock& lock = plugin_->GetPluginLock();
  struct Release {
    YPluginLock& lock;
    ~Release() { lock.Unlock(); }
  } release{lock};
  if (!IsRetired()) plugin_->ApplyParameterRequest(*this);
}

bool YAudioPluginBase::Parameter::HoldPluginLockWhileListed() {
  YPluginLock& lock = plugin_->GetPluginLock();
  for (int32_t round = 0;; ++round) {
    if (lock.Lock(false)) return true;
    if (IsRetired()) return false;
    // A block or a set-up lets go within a moment; a load may take longer, and is not spun for.
    if (round < 64) {
      YPlatformPause(8);
    } else if (round < 128) {
      YPlatformYield();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
}
