#include <array>
#include <memory>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YWindowsModule.h"
#include "model/base/YPluginConfiguration.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

YPluginWindowBase* YAudioPlugin::CreatePluginWindow(YControl* owner, const YString& name,
                                                    YPluginWindowOperations*& operations) {
  operations = &GetPlainWindowOperations();
  return new YPluginWindowBase(owner, name, this);
}

bool YAudioPlugin::CreateEditor() {
  if (GetPluginWindow() != nullptr) return true;
  if (!HasEditor() || !PrepareEditor()) return false;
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
    FinishEditorSetup();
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
  if (open) editor_.CountOpen();
  YPluginWindowBase* window = GetPluginWindow();
  if (open || window == nullptr || !window->HasFlag(YControlFlag::NativeWindow)) {
    if (!open) editor_.UncountOpen();
    return;
  }
  // A menu or dialog the editor opened inside the host's loop waits on the pump's fiber with the
  // window below it: it closes (cancelled) and its handler returns before the window goes.
  YGuarded("YAudioPlugin::SetEditorOpen", [] { YGuiPump::FinishModalLoops(); });
  EditorClosing();
  window->OnClose();
  window->SetHostWindow(0);
  window->UnregisterWindow();
  editor_.UncountOpen();
}

void YAudioPlugin::FinishEditorSetup() {
  YPluginWindowBase* editor = GetPluginWindow();
  if (editor == nullptr) return;
  YScopedLock hold(GetEditorLock());
  editor->ResetState();
  editor->SetFocus();
  if (!nested) {
    if (auto* module = dynamic_cast<YWindowsModule*>(GetOwnerModule())) {
      module->SetFitState(1);
      // Without a style of its own the module has nothing to shrink, and the measuring would only
      // lay the window out before its builder sized it.
      if (YPluginConfiguration::GetAllowStyleChangeToFit() && module->GetStyle() != nullptr) {
        module->EnsureWindowFitsTheScreen(*editor, true, YSize{0, 50});
      }
    }
  }
  editor->RebuildTabOrder();
  editor->Invalidate();
}

void YAudioPlugin::SetupGUI() {
  // Every control refreshes itself here; the window paints the result once, afterwards. The editor
  // is reached through its operations (a test's window may be a stand-in); a second editor, which
  // has none, is a plain window of this process's own.
  YPluginWindowBase* const own = GetPluginWindow();
  YPluginWindowBase* window = own != nullptr ? own : secondEditor_;
  YPluginWindowOperations* operations = own != nullptr ? editor_.GetOperations() : &GetPlainWindowOperations();
  if (window == nullptr || operations == nullptr) {
    YAudioPluginBase::SetupGUI();
    return;
  }
  {
    const YPluginEditorHolder::PaintingHold held(editor_, *operations, *window);
    YAudioPluginBase::SetupGUI();
  }
  if (IsEditorShown()) operations->Invalidate(*window);
}

void YAudioPlugin::DestroyEditorContents() {
  YGuarded("YAudioPlugin::DestroyEditorContents", [&] {
    YScopedLock hold(GetEditorLock());
    EditorClosing();
    // Taken out under the block's lock, deleted after it: the feed that waits for that lock never
    // waits for an analyzer's teardown, and finds every slot either whole or empty.
    std::array<std::unique_ptr<YAnalyzerSlot>, 2 * YAnalyzerBlock::kSlotCount> taken;
    if (YAnalyzerBlock* block = GetAnalyzerBlock()) {
      YScopedLock blockHold(block->GetLock());
      block->SetActive(false);
      for (int32_t i = 0; i < YAnalyzerBlock::kSlotCount; ++i) {
        taken[static_cast<size_t>(2 * i)] = block->TakeAnalyzer(i, YAnalyzerKind::Spectrum);
        taken[static_cast<size_t>(2 * i + 1)] = block->TakeAnalyzer(i, YAnalyzerKind::Tuner);
      }
    }
    for (std::unique_ptr<YAnalyzerSlot>& analyzer : taken) analyzer.reset();
    secondEditor_ = nullptr;
    editor_.ReleaseObject();
    YGuarded("YAudioPlugin::DestroyEditorContents", [&] {
      for (int32_t i = 0; i < GetMultiParameterCount(); ++i) {
        if (YMultiParameter* multiParameter = GetMultiParameter(i)) multiParameter->ReleaseGUI();
      }
    });
  });
}

void YAudioPlugin::InvalidateEditor() { editor_.RepaintSelf(); }

void YAudioPlugin::RepaintEditor() { editor_.Repaint(); }

void YAudioPlugin::RelayoutEditor() { editor_.Relayout(); }

void YAudioPlugin::DestroyPluginWindow() {
  editor_.SetUndoButtons(nullptr, nullptr);
  YGuarded("YAudioPlugin::DestroyPluginWindow", [&] {
    if (GetPluginWindow() != nullptr) YGuiPump::FinishModalLoops();
    YScopedLock hold(GetEditorLock());
    DestroyEditorContents();
    ++settingsBlock_->EditorGeneration;
    editor_.DestroyWindow();
  });
  editor_.UncountOpen();
}

bool YAudioPlugin::ReportEditorSize(int32_t width, int32_t height) {
  YAudioPluginInterface* host = GetHostInterface();
  return host != nullptr && host->ChangeEditorSize(YAudioPluginInterface::EditorSize{width, height});
}

YString YAudioPlugin::GetEditorHostName() const {
  const YAudioPlugin* top = this;
  while (top->GetParent() != nullptr) top = top->GetParent();
  const YAudioPluginInterface* host = top->GetHostInterface();
  return host != nullptr ? host->GetHostName() : YString();
}
