#include <new>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YWindowsModule.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// What the plug-in asks of a plain editor window it made itself: the control's own operations.
class YOwnPluginWindowOperations final : public YAudioPlugin::YPluginWindowOperations {
 public:
  bool IsShown(const YPluginWindowBase& window) const override { return window.IsShown(); }
  void InvalidateSelf(YPluginWindowBase& window) override { window.InvalidateSelf(); }
  void Invalidate(YPluginWindowBase& window) override { window.Invalidate(); }
  void UpdateLayoutTree(YPluginWindowBase& window) override { window.UpdateLayoutTree(); }
  void Destroy(YPluginWindowBase* window) override { delete window; }
};

YOwnPluginWindowOperations gOwnPluginWindowOperations;

}  // namespace

YPluginWindowBase* YAudioPlugin::CreatePluginWindow(YControl* owner, const YString& name,
                                                    YPluginWindowOperations*& operations) {
  operations = &gOwnPluginWindowOperations;
  return new YPluginWindowBase(owner, name, this);
}

bool YAudioPlugin::CreateEditor() {
  if (GetPluginWindow() != nullptr) return true;
  if (!HasEditor()) return false;
  bool created = false;
  YGuarded("YAudioPlugin::CreateEditor", [&] {
    const YString name = GetPluginText(YPluginText::FolderName);
    YControl* owner = nullptr;
    if (auto* module = dynamic_cast<YWindowsModule*>(YModuleFind(name))) {
      if (module->HasRootControl()) owner = &module->GetRootControl();
    }
    YPluginWindowOperations* operations = nullptr;
    YPluginWindowBase* window = CreatePluginWindow(owner, name, operations);
    if (window == nullptr) return;
    SetPluginWindow(window, operations);
    ApplyEditorSize(true);
    created = true;
  });
  return created;
}

void YAudioPlugin::CreateEditorWindow(bool showInTaskbar) {
  if (YPluginWindowBase* window = GetPluginWindow()) window->EnsureNativeWindow(showInTaskbar, !showInTaskbar);
}

void YAudioPlugin::SetEditorOpen(bool open) {
  GetEngineSettings().EditorShown = open ? 1 : 0;
  YPluginWindowBase* window = GetPluginWindow();
  if (open || window == nullptr || !window->HasFlag(YControlFlag::NativeWindow)) return;
  EditorClosing();
  window->OnClose();
  window->SetHostWindow(0);
  window->UnregisterWindow();
}
