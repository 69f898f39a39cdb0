#include "vst3/YAudioPluginVST3AdapterEditor.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/system/YException.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystem.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// Written once per process, however many views meet a frame without one.
std::atomic<bool> gNoRunLoopReported{false};

int32_t HostLength(int32_t length, double scale) noexcept {
  const double scaled = std::round(length * scale);
  if (!(scaled > 4.0)) return 0;
  return scaled >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(scaled);
}

YWindowSystem* EditorWindowSystem(YAudioPlugin* plugin) noexcept {
  YPluginWindowBase* window = plugin != nullptr ? plugin->GetPluginWindow() : nullptr;
  return window != nullptr ? window->GetWindowSystem() : nullptr;
}

}  // namespace

YAudioPluginVST3Adapter::YEditor::YEditor(YAudioPluginVST3Adapter& adapter) noexcept : adapter_(adapter) {
  adapter_.addRef();
}

YAudioPluginVST3Adapter::YEditor::~YEditor() {
  if (attached_) removed();
  Unregister();
  ReleaseRunLoop();
  ForgetAdapterView();
  adapter_.release();
}

void YAudioPluginVST3Adapter::YEditor::ForgetNoRunLoopReport() noexcept { gNoRunLoopReported.store(false); }

void YAudioPluginVST3Adapter::YEditor::ForgetAdapterView() noexcept {
  if (adapter_.editorView_ == this) adapter_.editorView_ = nullptr;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  if (vst3::IPlugView::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IPlugView*>(this), object);
  if (vst3::ITimerHandler::iid.Matches(interfaceId)) return Answer(static_cast<vst3::ITimerHandler*>(this), object);
  if (vst3::IEventHandler::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IEventHandler*>(this), object);
  return FObject::queryInterface(interfaceId, object);
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::isPlatformTypeSupported(vst3::FIDString type) {
  return type != nullptr && std::strcmp(type, "X11EmbedWindowID") == 0 ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::attached(void* parent, vst3::FIDString type) {
  (void)type;
  vst3::tresult answer = vst3::kResultFalse;
  bool guardTaken = false;
  YGuarded("YAudioPluginVST3Adapter::YEditor::attached", [&] {
    YAudioPlugin* plugin = adapter_.GetPlugin();
    if (plugin == nullptr || !plugin->CreateEditor()) return;
    int32_t expected = 0;
    guardTaken = adapter_.resizeGuard.compare_exchange_strong(expected, 1);
    YPluginWindowBase* window = plugin->GetPluginWindow();
    YAudioPluginInterface::AdoptEditorThread();
    plugin->CreateEditorWindow(false);
    window->SetHostWindow(reinterpret_cast<uintptr_t>(parent));
    plugin->SetEditorOpen(true);
    plugin->ApplyEditorSize(true);
    window->Show();
    // Only a host that pumps us may take the ticks: without a run loop they stay where they run.
    if (runLoop_ != nullptr) adapter_.BindEditorThread();
    attached_ = true;
    Register();
    answer = vst3::kResultOk;
  });
  if (guardTaken) {
    int32_t expected = 1;
    adapter_.resizeGuard.compare_exchange_strong(expected, 0);
  }
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::removed() {
  Unregister();
  YGuarded("YAudioPluginVST3Adapter::YEditor::removed", [&] {
    YAudioPlugin* plugin = adapter_.GetPlugin();
    if (plugin != nullptr && plugin->GetPluginWindow() != nullptr) plugin->SetEditorOpen(false);
  });
  attached_ = false;
  adapter_.UnbindEditorThread();
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::onWheel(float distance) {
  (void)distance;
  if (runLoop_ == nullptr && attached_) Pump(kDescriptorBudgetMs);
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::onKeyDown(vst3::char16 key, int16_t keyCode, int16_t modifiers) {
  (void)key;
  (void)keyCode;
  (void)modifiers;
  if (runLoop_ == nullptr && attached_) Pump(kDescriptorBudgetMs);
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::onKeyUp(vst3::char16 key, int16_t keyCode, int16_t modifiers) {
  (void)key;
  (void)keyCode;
  (void)modifiers;
  if (runLoop_ == nullptr && attached_) Pump(kDescriptorBudgetMs);
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::getSize(vst3::ViewRect* size) {
  YGuarded("YAudioPluginVST3Adapter::YEditor::getSize", [&] {
    if (runLoop_ == nullptr && attached_) Pump(kDescriptorBudgetMs);
    YAudioPlugin* plugin = adapter_.GetPlugin();
    if (size == nullptr || plugin == nullptr || !plugin->CreateEditor()) return;
    const YSize effective = plugin->GetPluginWindow()->GetEffectiveSize();
    const double scale = adapter_.viewScaleFactor_;
    *size = vst3::ViewRect{0, 0, HostLength(effective.width, scale), HostLength(effective.height, scale)};
  });
  return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::onSize(vst3::ViewRect* newSize) {
  YGuarded("YAudioPluginVST3Adapter::YEditor::onSize", [&] {
    YAudioPlugin* plugin = adapter_.GetPlugin();
    if (newSize == nullptr || plugin == nullptr || plugin->GetPluginWindow() == nullptr) return;
    if (plugin->GetEngineSettings().EditorShown == 0) return;
    YPluginWindowBase* window = plugin->GetPluginWindow();
    adapter_.editorFlag_ = 0;
    struct Restore {
      uint8_t& flag;
      ~Restore() { flag = 1; }
    } restore{adapter_.editorFlag_};
    window->SetSize(YSize{newSize->right - newSize->left, newSize->bottom - newSize->top});
    window->InvalidateSelf();
  });
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::onFocus(vst3::TBool state) {
  (void)state;
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::setFrame(vst3::IPlugFrame* frame) {
  adapter_.hostFrame_ = frame;
  // A frame replaced while attached keeps the old loop's registrations until removed.
  if (!attached_) {
    ReleaseRunLoop();
    vst3::IRunLoop* loop = nullptr;
    if (frame != nullptr &&
        frame->queryInterface(vst3::IRunLoop::iid.data, reinterpret_cast<void**>(&loop)) == vst3::kResultOk &&
        loop != nullptr) {
      runLoop_ = loop;
    } else if (frame != nullptr && !gNoRunLoopReported.exchange(true)) {
      std::fputs("no run loop\n", stderr);
    }
  }
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::canResize() { return vst3::kResultOk; }

vst3::tresult YAudioPluginVST3Adapter::YEditor::checkSizeConstraint(vst3::ViewRect* rect) {
  (void)rect;
  YAudioPlugin* plugin = adapter_.GetPlugin();
  return plugin != nullptr && plugin->GetPluginWindow() != nullptr ? vst3::kResultOk : vst3::kResultFalse;
}

void YAudioPluginVST3Adapter::YEditor::onTimer() { Pump(kTimerBudgetMs); }

void YAudioPluginVST3Adapter::YEditor::onFDIsSet(int fd) {
  if (fd == YMessageQueue::ForCurrentThread().GetWakeDescriptor()) YMessageQueue::ForCurrentThread().ConsumeWake();
  Pump(kDescriptorBudgetMs);
}

void YAudioPluginVST3Adapter::YEditor::Pump(uint32_t budgetMs) {
  YGuarded("YAudioPluginVST3Adapter::YEditor::Pump", [&] {
    YAudioPlugin* plugin = adapter_.GetPlugin();
    if (YWindowSystem* system = EditorWindowSystem(plugin)) YGuiPump(*system).PumpOnce(budgetMs);
    if (plugin != nullptr) plugin->ProcessUpdate();
  });
}

void YAudioPluginVST3Adapter::YEditor::Register() {
  if (runLoop_ == nullptr) return;
  if (!timerRegistered_) timerRegistered_ = runLoop_->registerTimer(this, kTimerPeriodMs) == vst3::kResultOk;
  if (handlerRegistered_) return;
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  const int descriptors[2] = {EditorWindowSystem(adapter_.GetPlugin()) != nullptr
                                  ? EditorWindowSystem(adapter_.GetPlugin())->GetEventDescriptor()
                                  : -1,
                              queue.GetWakeDescriptor()};
  for (int fd : descriptors) {
    if (fd >= 0 && runLoop_->registerEventHandler(this, fd) == vst3::kResultOk) handlerRegistered_ = true;
  }
  if (handlerRegistered_) queue.SetHostPumped(true);
}

void YAudioPluginVST3Adapter::YEditor::Unregister() noexcept {
  if (runLoop_ == nullptr) return;
  if (timerRegistered_) runLoop_->unregisterTimer(this);
  if (handlerRegistered_) {
    runLoop_->unregisterEventHandler(this);
    YGuarded("YAudioPluginVST3Adapter::YEditor::removed", [] { YMessageQueue::ForCurrentThread().SetHostPumped(false); });
  }
  timerRegistered_ = false;
  handlerRegistered_ = false;
}

void YAudioPluginVST3Adapter::YEditor::ReleaseRunLoop() noexcept {
  if (runLoop_ != nullptr) runLoop_->release();
  runLoop_ = nullptr;
}

vst3::IPlugView* YAudioPluginVST3Adapter::createView(vst3::FIDString name) {
  if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr || !plugin->HasEditor()) return nullptr;
  auto* view = new YEditor(*this);
  editorView_ = view;
  return view;
}
