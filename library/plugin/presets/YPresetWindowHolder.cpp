// The plug-in's one preset window: opened, replaced and closed by the editor's presets buttons.
#include "plugin/presets/YPresetWindowHolder.h"

#include <memory>
#include <utility>

#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControl.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPluginPresetWindow.h"

YPresetWindowHolder::YPresetWindowHolder(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}

YPresetWindowHolder::~YPresetWindowHolder() = default;

void YPresetWindowHolder::Forget(const YPluginPresetWindow* window) noexcept {
  if (window_.get() == window) (void)window_.release();
}

void YPresetWindowHolder::Toggle(YControl* asker, const YString& groupId) {
  try {
    if (YPluginPresetWindow* open = window_.get()) {
      const YSize size = open->GetSize();
      if (size.width > 0 && size.height > 0 && open->IsShown()) {
        open->OnClose();
        window_.reset();
        return;
      }
    }
    if (asker == nullptr) return;
    // The new window first: when it cannot be made, the old one is still a whole window, and the
    // pointer never names one that is gone.
    auto made = std::make_unique<YPluginPresetWindow>(*asker, plugin_, groupId);
    if (window_ != nullptr) {
      window_->OnClose();
      window_.reset();
    }
    window_ = std::move(made);
    window_->Show();
  } catch (const YException& e) {
    ShowErrorMessage(asker, e.GetMessage());
  }
}
