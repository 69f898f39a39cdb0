#include <cstdint>

#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/threads/YLock.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YMessageLoopCounterGuard.h"
#include "gui/system/YWindowSystem.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

int16_t HostSide(int32_t length) noexcept {
  if (length <= 4) return 0;
  return length > INT16_MAX ? INT16_MAX : static_cast<int16_t>(length);
}

// The record's virtual key is a byte; anything outside is a key the table does not list.
int32_t VirtualKeyOf(intptr_t value) noexcept { return value >= 0 && value <= 0xFF ? static_cast<int32_t>(value) : -1; }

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
    // Until the ticks move here, the shared message thread runs them against this editor: it is
    // built and shown under their GUI lock.
    YScopedLock gui(GetSystem().GetWindowMessageLock());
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
    YScopedLock gui(GetSystem().GetWindowMessageLock());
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

bool YAudioPluginVSTAdapter::YEditor::onKeyDown(int32_t character, intptr_t virtualKey, float modifiers) {
  (void)modifiers;
  return SendKey(character, virtualKey, true, "YAudioPluginVSTAdapter::YEditor::onKeyDown");
}

bool YAudioPluginVSTAdapter::YEditor::onKeyUp(int32_t character, intptr_t virtualKey, float modifiers) {
  (void)modifiers;
  return SendKey(character, virtualKey, false, "YAudioPluginVSTAdapter::YEditor::onKeyUp");
}

bool YAudioPluginVSTAdapter::YEditor::SendKey(int32_t character, intptr_t virtualKey, bool down, const char* context) {
  bool answer = false;
  YGuarded(context, [&] {
    YAudioPlugin* plugin = adapter_->GetPlugin();
    YPluginWindowBase* window = plugin != nullptr ? plugin->GetPluginWindow() : nullptr;
    if (window == nullptr) return;
    answer = ProcessVSTKeyDown(character, VirtualKeyOf(virtualKey), *window, down);
  });
  return answer;
}

bool YAudioPluginVSTAdapter::ChangeEditorSize(EditorSize size) {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr || plugin->GetPluginWindow() == nullptr || plugin->GetEngineSettings().EditorShown == 0) {
    return false;
  }
  // Taken: a size change under way, or an editor being opened, which sizes the host's window itself.
  const ResizeHold hold(resizeGuard);
  if (!hold.Held()) return false;
  bool answer = false;
  YGuarded("YAudioPluginVSTAdapter::ChangeEditorSize", [&] {
    if (CallHost(vst2::kHostSizeWindow, size.width, size.height) != 0) {
      answer = true;
      return;
    }
    // A host that does not size its window: its container, the editor's parent, is resized here.
    // X11 has no frame or MDI client between the two, so the parent is the whole chain.
    YPluginWindowBase* window = plugin->GetPluginWindow();
    YWindowSystem* system = window->GetWindowSystem();
    if (system == nullptr) return;
    YMessageLoopCounterGuard loop(*system, YLoopGuardKind::Count);
    if (system->GetNativeHandle(*window) == 0) return;
    system->ResizeHostWindow(*window, YSize{size.width, size.height});
    answer = true;
  });
  return answer;
}
