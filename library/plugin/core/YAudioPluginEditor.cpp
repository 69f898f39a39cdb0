#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "core/system/YModule.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YWindowsModule.h"
#include "model/base/YPluginConfiguration.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// What the plug-in asks of a plain editor window it made itself: the control's own operations.
class YOwnPluginWindowOperations final : public YAudioPlugin::YPluginWindowOperations {
 public:
  bool IsShown(const YPluginWindowBase& window) const override { return window.IsShown(); }
  void InvalidateSelf(YPluginWindowBase& window) override { window.InvalidateSelf(); }
  void Invalidate(YPluginWindowBase& window) override { window.Invalidate(); }
  void UpdateLayoutTree(YPluginWindowBase& window) override { window.UpdateLayoutTree(); }
  void Destroy(YPluginWindowBase* window) override { delete window; }
  bool SetPainting(YPluginWindowBase& window, bool enabled) override {
    const bool before = window.IsPaintEnabled();
    window.SetPaintEnabled(enabled);
    return before;
  }
};

YOwnPluginWindowOperations gOwnPluginWindowOperations;

}  // namespace

YAudioPlugin::YPluginWindowOperations& YAudioPlugin::GetPlainWindowOperations() noexcept {
  return gOwnPluginWindowOperations;
}

YPluginWindowBase* YAudioPlugin::CreatePluginWindow(YControl* owner, const YString& name,
                                                    YPluginWindowOperations*& operations) {
  operations = &gOwnPluginWindowOperations;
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

namespace {

std::atomic<int32_t> openEditorCount{0};

}  // namespace

int32_t YAudioPlugin::GetOpenEditorCount() noexcept { return openEditorCount.load(std::memory_order_relaxed); }

void YAudioPlugin::UncountOpenEditor() noexcept {
  if (!editorCounted_) return;
  editorCounted_ = false;
  // Hidden windows keep their controls and variant lists: only pixels go, each entry decodes again
  // when a window paints it.
  if (openEditorCount.fetch_sub(1, std::memory_order_acq_rel) == 1) YImageRegistry::ReleaseAllPictures();
}

void YAudioPlugin::SetEditorOpen(bool open) {
  GetEngineSettings().EditorShown = open ? 1 : 0;
  if (open && !editorCounted_) {
    editorCounted_ = true;
    openEditorCount.fetch_add(1, std::memory_order_acq_rel);
  }
  YPluginWindowBase* window = GetPluginWindow();
  if (open || window == nullptr || !window->HasFlag(YControlFlag::NativeWindow)) {
    if (!open) UncountOpenEditor();
    return;
  }
  // A menu or dialog the editor opened inside the host's loop waits on the pump's fiber with the
  // window below it: it closes (cancelled) and its handler returns before the window goes.
  YGuarded("YAudioPlugin::SetEditorOpen", [] { YGuiPump::FinishModalLoops(); });
  EditorClosing();
  window->OnClose();
  window->SetHostWindow(0);
  window->UnregisterWindow();
  UncountOpenEditor();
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
  YPluginWindowBase* window = editor_ != nullptr ? editor_ : secondEditor_;
  YPluginWindowOperations* operations = editor_ != nullptr ? editorOperations_ : &GetPlainWindowOperations();
  if (window == nullptr || operations == nullptr) {
    YAudioPluginBase::SetupGUI();
    return;
  }
  {
    // Counted, not saved and restored by each call: two set-ups overlapping on two threads would
    // otherwise end with the second one restoring the "off" the first one had set, and the editor
    // would never paint again.
    struct PaintingHeld {
      YAudioPlugin& plugin;
      YPluginWindowOperations& operations;
      YPluginWindowBase& window;
      PaintingHeld(YAudioPlugin& p, YPluginWindowOperations& o, YPluginWindowBase& w) : plugin(p), operations(o), window(w) {
        std::lock_guard<std::mutex> hold(plugin.paintingHoldLock_);
        if (plugin.paintingHolds_++ == 0) plugin.paintingBefore_ = operations.SetPainting(window, false);
      }
      ~PaintingHeld() {
        std::lock_guard<std::mutex> hold(plugin.paintingHoldLock_);
        if (--plugin.paintingHolds_ == 0) operations.SetPainting(window, plugin.paintingBefore_);
      }
    } held{*this, *operations, *window};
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
    editorObject_.reset();
    YGuarded("YAudioPlugin::DestroyEditorContents", [&] {
      for (int32_t i = 0; i < GetMultiParameterCount(); ++i) {
        if (YMultiParameter* multiParameter = GetMultiParameter(i)) multiParameter->ReleaseGUI();
      }
    });
  });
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
