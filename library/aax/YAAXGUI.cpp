/*
 * Connects a plug-in's editor window to the view an AAX host opens. CreateViewContents finds the
 * adapter through the effect parameters and links view and adapter in both directions; the
 * container calls then embed, show and close the window. Whichever side is destroyed first clears
 * the other's link: the view resets the adapter's pointer, and the adapter calls ForgetAdapter.
 * Work on the native window is done under the window message lock.
 */
#include "aax/YAAXGUI.h"

#include <cstdint>

#include "aax/YAudioPluginAAXAdapter.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YSystem.h"
#include "core/threads/YLock.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "plugin/core/YAudioPlugin.h"

YAAXGUI* YAAXGUI::Create(const char* productName) {
  YString name;
  name.AssignASCII(productName != nullptr ? productName : "");
  YModuleOpen(name);
  YAAXGUI* view = nullptr;
  YGuarded("YAAXGUI::Create", [&] { view = new YAAXGUI(); });
  return view;
}

YAAXGUI::~YAAXGUI() {
  if (adapter_ == nullptr) return;
  // The adapter may have been given another view since; its link is cleared only while it still
  // points here.
  if (adapter_->GetView() == this) adapter_->SetView(nullptr);
  YGuarded("YAAXGUI::~YAAXGUI", [&] {
    YScopedLock gui(GetSystem().GetWindowMessageLock());
    if (YAudioPlugin* plugin = adapter_->GetPlugin()) plugin->DestroyPluginWindow();
  });
}

aax::Result YAAXGUI::GetViewSize(aax::Point* size) const {
  if (adapter_ == nullptr || size == nullptr) return aax::kErrorNullObject;
  YSize extent;
  YAudioPlugin* plugin = adapter_->GetPlugin();
  if (const YPluginWindowBase* window = plugin != nullptr ? plugin->GetPluginWindow() : nullptr) {
    extent = window->GetEffectiveSize();
  }
  size->vertical = static_cast<float>(extent.height);
  size->horizontal = static_cast<float>(extent.width);
  return aax::kSuccess;
}

void YAAXGUI::CreateViewContents() {
  if (adapter_ != nullptr) return;
  YGuarded("YAAXGUI::CreateViewContents", [&] {
    // The cast gives null when there are no effect parameters or they are of another class. The
    // view then stays detached, and a later call tries again.
    auto* adapter = dynamic_cast<YAudioPluginAAXAdapter*>(GetEffectParameters());
    if (adapter == nullptr) return;
    adapter_ = adapter;
    adapter_->SetView(this);
    if (YAudioPlugin* plugin = adapter_->GetPlugin()) plugin->CreateEditor();
  });
}

void YAAXGUI::CreateViewContainer() {
  // Attaches the view if that has not happened yet and returns at once otherwise. It runs before
  // the lock below is taken.
  CreateViewContents();
  YGuarded("YAAXGUI::CreateViewContainer", [&] {
    // The shared message thread ticks the open editors under the GUI lock: this one is built,
    // shown and taken down under it too, as the other formats' editors are.
    YScopedLock gui(GetSystem().GetWindowMessageLock());
    aax::ViewContainer* container = GetViewContainer();
    YAudioPlugin* plugin = adapter_ != nullptr ? adapter_->GetPlugin() : nullptr;
    if (container == nullptr || plugin == nullptr) return;
    void* native = container->GetNativePointer();
    if (native == nullptr || container->GetType() != aax::kViewContainerNativeWindow) return;
    YPluginWindowBase* window = plugin->GetPluginWindow();
    if (window == nullptr) return;
    // As the other formats' editors: the thread that opens the first editor reads the window
    // system's native events.
    YAudioPluginInterface::AdoptEditorThread();
    plugin->CreateEditorWindow(false);
    // The host window is set before Show, so that the editor appears inside the container and not
    // as a window of its own.
    window->SetHostWindow(reinterpret_cast<uintptr_t>(native));
    plugin->SetEditorOpen(true);
    window->Show();
  });
}

void YAAXGUI::DeleteViewContainer() {
  YGuarded("YAAXGUI::DeleteViewContainer", [&] {
    YScopedLock gui(GetSystem().GetWindowMessageLock());
    YAudioPlugin* plugin = adapter_ != nullptr ? adapter_->GetPlugin() : nullptr;
    // Only the open state ends here. The window is destroyed in the destructor, so a host can
    // remove and add containers repeatedly.
    if (plugin != nullptr && plugin->GetPluginWindow() != nullptr) plugin->SetEditorOpen(false);
  });
}
