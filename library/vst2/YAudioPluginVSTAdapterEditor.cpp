#include <cstdint>

#include "core/system/YException.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YGuiPump.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

int16_t HostSide(int32_t length) noexcept {
  if (length <= 4) return 0;
  return length > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length);
}

}  // namespace

bool YAudioPluginVSTAdapter::YEditor::getRect(vst2::Rect** rect) {
  bool answer = false;
  YGuarded("YAudioPluginVSTAdapter::YEditor::getRect", [&] {
    YAudioPlugin* plugin = adapter_->GetPlugin();
    if (plugin == nullptr || !plugin->CreateEditor()) return;
    const YSize size = plugin->GetPluginWindow()->GetEffectiveSize();
    rect_ = vst2::Rect{0, 0, HostSide(size.height), HostSide(size.width)};
    *rect = &rect_;
    answer = true;
  });
  return answer;
}

bool YAudioPluginVSTAdapter::YEditor::open(void* parent) {
  bool answer = false;
  bool guardTaken = false;
  YGuarded("YAudioPluginVSTAdapter::YEditor::open", [&] {
    systemWindow_ = parent;
    YAudioPlugin* plugin = adapter_->GetPlugin();
    if (plugin == nullptr || !plugin->CreateEditor()) return;
    int32_t expected = 0;
    guardTaken = adapter_->resizeGuard.compare_exchange_strong(expected, 1);
    YPluginWindowBase* window = plugin->GetPluginWindow();
    YAudioPluginInterface::AdoptEditorThread();
    plugin->CreateEditorWindow(false);
    window->SetHostWindow(reinterpret_cast<uintptr_t>(parent));
    plugin->SetEditorOpen(true);
    plugin->ApplyEditorSize(true);
    window->Show();
    // Only an editor that is up takes the ticks onto this thread.
    adapter_->BindEditorThread();
    shown_ = true;
    answer = true;
  });
  if (guardTaken) {
    int32_t expected = 1;
    adapter_->resizeGuard.compare_exchange_strong(expected, 0);
  }
  return answer;
}

void YAudioPluginVSTAdapter::YEditor::close() {
  YGuarded("YAudioPluginVSTAdapter::YEditor::close", [&] {
    YAudioPlugin* plugin = adapter_->GetPlugin();
    shown_ = false;
    if (plugin != nullptr && plugin->GetPluginWindow() != nullptr) plugin->SetEditorOpen(false);
  });
  adapter_->UnbindEditorThread();
}

void YAudioPluginVSTAdapter::YEditor::idle() {
  YGuarded("YAudioPluginVSTAdapter::YEditor::idle", [&] {
    YAudioPlugin* plugin = adapter_->GetPlugin();
    if (plugin == nullptr) return;
    if (YPluginWindowBase* window = plugin->GetPluginWindow()) {
      if (YWindowSystem* system = window->GetWindowSystem()) YGuiPump(*system).PumpOnce(10);
    }
    plugin->ProcessUpdate();
  });
}
