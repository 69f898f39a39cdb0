// The plug-in's one preset window: opened, replaced and closed by the editor's presets buttons.
#include <memory>
#include <utility>

#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControl.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPluginPresetWindow.h"

void YAudioPlugin::YPresetWindowDeleter::operator()(YPluginPresetWindow* window) const noexcept { delete window; }

void YAudioPlugin::TogglePresetWindow(YControl* asker, const YString& groupId) {
  try {
    if (YPluginPresetWindow* open = presetWindow_.get()) {
      const YSize size = open->GetSize();
      if (size.width > 0 && size.height > 0 && open->IsShown()) {
        open->OnClose();
        presetWindow_.reset();
        return;
      }
    }
    if (asker == nullptr) return;
    // The new window first: when it cannot be made, the old one is still a whole window, and the
    // pointer never names one that is gone.
    std::unique_ptr<YPluginPresetWindow, YPresetWindowDeleter> made(new YPluginPresetWindow(*asker, *this, groupId));
    if (presetWindow_ != nullptr) {
      presetWindow_->OnClose();
      presetWindow_.reset();
    }
    presetWindow_ = std::move(made);
    presetWindow_->Show();
  } catch (const YException& e) {
    ShowErrorMessage(asker, e.GetMessage());
  }
}
