/*
 * Implements the editor view a host opens, and the adapter's calls that create and resize it.
 * setFrame looks for the host's run loop, attached builds and shows the window and registers a
 * timer and descriptors with that loop, and their callbacks lead to Pump until removed takes the
 * registrations back. Without a run loop, wheel, key and size calls from the host pump as well.
 * Flags and a guard on the adapter, shared by the view and ChangeEditorSize, keep a size change
 * from bouncing between host and window.
 */
#include "vst3/YAudioPluginVST3AdapterEditor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/threads/YLock.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystem.h"
#include "gui/style/YStyle.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// Written once per process, however many views meet a frame without one.
std::atomic<bool> gNoRunLoopReported{false};

// Results of 4 or less become 0: 2 at scale 2.0 gives 4 and so 0, while 3 at scale 1.5 gives 4.5,
// rounds to 5 and stays. The negated comparison also catches NaN, and the upper limit comes before
// the cast because converting a double outside the int32 range is undefined.
int32_t HostLength(int32_t length, double scale) noexcept {
  const double scaled = std::round(length * scale);
  if (!(scaled > 4.0)) return 0;
  return scaled >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(scaled);
}

// Rounds like HostLength but keeps small and negative lengths: 101 at 1.5 gives 152. Both ends
// saturate, and NaN ends at INT32_MIN.
int32_t Scaled(int32_t length, double scale) noexcept {
  const double scaled = std::round(length * scale);
  if (!(scaled > INT32_MIN)) return INT32_MIN;
  return scaled >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(scaled);
}

YPluginWindowBase* EditorWindow(YAudioPlugin* plugin) noexcept {
  return plugin != nullptr ? plugin->GetPluginWindow() : nullptr;
}

YWindowSystem* EditorWindowSystem(YAudioPlugin* plugin) noexcept {
  YPluginWindowBase* window = plugin != nullptr ? plugin->GetPluginWindow() : nullptr;
  return window != nullptr ? window->GetWindowSystem() : nullptr;
}

}  // namespace

// The view holds a reference on the adapter for its whole life, since nearly every call goes
// through adapter_.
YAudioPluginVST3Adapter::YEditor::YEditor(YAudioPluginVST3Adapter& adapter) noexcept : adapter_(adapter) {
  adapter_.addRef();
}

YAudioPluginVST3Adapter::YEditor::~YEditor() {
  // A host may drop the view without calling removed. The order below matters: Unregister still
  // calls the run loop, so the loop is released after it, and the adapter goes last because the
  // other steps use it.
  if (attached_) removed();
  Unregister();
  ReleaseRunLoop();
  ForgetAdapterView();
  adapter_.release();
}

void YAudioPluginVST3Adapter::YEditor::ForgetNoRunLoopReport() noexcept { gNoRunLoopReported.store(false); }

void YAudioPluginVST3Adapter::YEditor::ForgetAdapterView() noexcept {
  // createView overwrites editorView_, so an older view that dies late must not clear the pointer
  // to a newer one.
  if (adapter_.editorView_ == this) adapter_.editorView_ = nullptr;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  // Each cast selects the base whose address the caller will use; the interfaces are separate
  // bases, so a plain this would not do for all of them.
  if (vst3::IParameterFinder::iid.Matches(interfaceId)) {
    return Answer(static_cast<vst3::IParameterFinder*>(this), object);
  }
  if (vst3::IPlugViewContentScaleSupport::iid.Matches(interfaceId)) {
    return Answer(static_cast<vst3::IPlugViewContentScaleSupport*>(this), object);
  }
  if (vst3::IPlugView::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IPlugView*>(this), object);
  if (vst3::ITimerHandler::iid.Matches(interfaceId)) return Answer(static_cast<vst3::ITimerHandler*>(this), object);
  if (vst3::IEventHandler::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IEventHandler*>(this), object);
  return FObject::queryInterface(interfaceId, object);
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::isPlatformTypeSupported(vst3::FIDString type) {
  return type != nullptr && std::strcmp(type, "X11EmbedWindowID") == 0 ? vst3::kResultOk : vst3::kResultFalse;
}

// The answer turns to kResultOk only at the end of the guarded body, so a missing plug-in, a
// failed CreateEditor or an exception leaves kResultFalse.
vst3::tresult YAudioPluginVST3Adapter::YEditor::attached(void* parent, vst3::FIDString type) {
  (void)type;
  vst3::tresult answer = vst3::kResultFalse;
  bool guardTaken = false;
  YGuarded("YAudioPluginVST3Adapter::YEditor::attached", [&] {
    // Without a run loop the shared message thread keeps the ticks, which reach this editor: it is
    // built, shown and taken down under their GUI lock.
    YScopedLock gui(GetSystem().GetWindowMessageLock());
    YAudioPlugin* plugin = adapter_.GetPlugin();
    if (plugin == nullptr || !plugin->CreateEditor()) return;
    int32_t expected = 0;
    // ChangeEditorSize gives up unless it can hold this same guard, so it is taken while the
    // window is built and sized. guardTaken records whether this call moved it from 0 to 1.
    guardTaken = adapter_.resizeGuard.compare_exchange_strong(expected, 1);
    YPluginWindowBase* window = plugin->GetPluginWindow();
    YAudioPluginInterface::AdoptEditorThread();
    plugin->CreateEditorWindow(false);
    // The parent pointer carries an X11 window id, not an address to follow.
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
  // Outside the guarded body, so the guard is also given back after an early return or an
  // exception. A guard that another holder had taken first is left to that holder.
  if (guardTaken) {
    int32_t expected = 1;
    adapter_.resizeGuard.compare_exchange_strong(expected, 0);
  }
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::removed() {
  // The registrations go first, so the run loop has no timer or descriptor callback left to make
  // into an editor that is closing.
  Unregister();
  YGuarded("YAudioPluginVST3Adapter::YEditor::removed", [&] {
    YScopedLock gui(GetSystem().GetWindowMessageLock());
    YAudioPlugin* plugin = adapter_.GetPlugin();
    if (plugin != nullptr && plugin->GetPluginWindow() != nullptr) plugin->SetEditorOpen(false);
  });
  attached_ = false;
  adapter_.UnbindEditorThread();
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::onWheel(float distance) {
  (void)distance;
  // Register does nothing without a run loop, so a host call like this one is used as a further
  // chance to handle window events.
  if (runLoop_ == nullptr && attached_) Pump(kDescriptorBudgetMs);
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::onKeyDown(vst3::char16 key, int16_t keyCode, int16_t modifiers) {
  (void)modifiers;
  return SendKey(key, keyCode, true, "YAudioPluginVST3Adapter::YEditor::onKeyDown");
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::onKeyUp(vst3::char16 key, int16_t keyCode, int16_t modifiers) {
  (void)modifiers;
  return SendKey(key, keyCode, false, "YAudioPluginVST3Adapter::YEditor::onKeyUp");
}

// Serves both key directions; ProcessVSTKeyDown takes releases too, told apart by down.
// kResultFalse, also the answer without a window or after an exception, tells the host that the
// key was not used here.
vst3::tresult YAudioPluginVST3Adapter::YEditor::SendKey(vst3::char16 key, int16_t keyCode, bool down,
                                                       const char* context) {
  if (runLoop_ == nullptr && attached_) Pump(kDescriptorBudgetMs);
  bool handled = false;
  YGuarded(context, [&] {
    if (YPluginWindowBase* window = EditorWindow(adapter_.GetPlugin())) {
      handled = ProcessVSTKeyDown(static_cast<int32_t>(key), keyCode, *window, down);
    }
  });
  return handled ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::getSize(vst3::ViewRect* size) {
  YGuarded("YAudioPluginVST3Adapter::YEditor::getSize", [&] {
    if (runLoop_ == nullptr && attached_) Pump(kDescriptorBudgetMs);
    YAudioPlugin* plugin = adapter_.GetPlugin();
    // A host may ask for the size before it attaches the view, so the editor is created on demand.
    if (size == nullptr || plugin == nullptr || !plugin->CreateEditor()) return;
    YPluginWindowBase* window = plugin->GetPluginWindow();
    // The style variant of the window's display: made here when it does not exist yet, so the size
    // below is the one the window shows at.
    if (YStyle* style = window->GetStyle()) style->GetStyleForWindow(*window);
    // The effective size is multiplied by the view's scale: 800 by 600 at 1.5 is reported as 1200
    // by 900.
    const YSize effective = window->GetEffectiveSize();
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
    // SetSize can lead back into ChangeEditorSize, which skips resizeView while this flag is 0.
    // Restore sets it to 1 again however the scope ends; otherwise an exception would leave later
    // size changes unreported to the host.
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
    // Only a view that is not attached may change loops, because Unregister must reach the very
    // loop that Register used.
    ReleaseRunLoop();
    vst3::IRunLoop* loop = nullptr;
    if (frame != nullptr &&
        frame->queryInterface(vst3::IRunLoop::iid.data, reinterpret_cast<void**>(&loop)) == vst3::kResultOk &&
        loop != nullptr) {
      // queryInterface hands over a counted reference; it is kept here and given back by
      // ReleaseRunLoop.
      runLoop_ = loop;
    } else if (frame != nullptr && !gNoRunLoopReported.exchange(true)) {
      // exchange returns the previous value, so only the first caller to find it false writes the
      // line. ForgetNoRunLoopReport arms it again.
      std::fputs("no run loop\n", stderr);
    }
  }
  return vst3::kResultFalse;
}

vst3::tresult YAudioPluginVST3Adapter::YEditor::canResize() { return vst3::kResultOk; }

// Raises the proposed size to the scaled minimum, lets the window fit it, and moves only the right
// and bottom edges. With a minimum of 400 by 300 at 1.5, a rectangle from 10,20 to 310,620 asks
// for 300 by 600 and is raised to 600 by 600; if FitHostSize keeps that, right becomes 610 and
// bottom stays 620.
vst3::tresult YAudioPluginVST3Adapter::YEditor::checkSizeConstraint(vst3::ViewRect* rect) {
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::YEditor::checkSizeConstraint", [&] {
    YPluginWindowBase* window = EditorWindow(adapter_.GetPlugin());
    if (window == nullptr || rect == nullptr) return;
    const double scale = adapter_.viewScaleFactor_;
    const YSize minimum = window->GetMinimumSize();
    // In 64 bits: a host's rectangle may span the whole int32 range.
    const int64_t width = std::max<int64_t>(int64_t{rect->right} - rect->left, Scaled(minimum.width, scale));
    const int64_t height = std::max<int64_t>(int64_t{rect->bottom} - rect->top, Scaled(minimum.height, scale));
    // A span from INT32_MIN to INT32_MAX is 4294967295 and is cut to 2147483647 before it goes
    // into a YSize.
    const auto Fit = [](int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX)); };
    const YSize allowed = window->FitHostSize(YSize{Fit(width), Fit(height)});
    // The sum is clamped as well, since a left edge near INT32_MAX plus the width would not fit in
    // 32 bits.
    rect->right = static_cast<int32_t>(std::clamp<int64_t>(int64_t{rect->left} + allowed.width, INT32_MIN, INT32_MAX));
    rect->bottom = static_cast<int32_t>(std::clamp<int64_t>(int64_t{rect->top} + allowed.height, INT32_MIN, INT32_MAX));
    answer = vst3::kResultOk;
  });
  return answer;
}

// Goes from the point to the deepest control, to its attached parameter, to the table index that
// serves as the host's id. resultTag is written only when the answer is kResultOk.
vst3::tresult YAudioPluginVST3Adapter::YEditor::findParameter(int32_t x, int32_t y, vst3::ParamID& resultTag) {
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::YEditor::findParameter", [&] {
    YAudioPlugin* plugin = adapter_.GetPlugin();
    YPluginWindowBase* window = EditorWindow(plugin);
    if (window == nullptr) return;
    YControl* control = window->DeepestChildAt(YPoint{x, y});
    YParameterInterface* parameter = control != nullptr ? control->GetAttachedParameter() : nullptr;
    if (parameter == nullptr) return;
    // The bypass switch edits the host's own bypass parameter, not a row of the table.
    if (parameter == static_cast<YParameterInterface*>(&plugin->GetBypassParameter())) {
      resultTag = kBypassId;
      answer = vst3::kResultOk;
      return;
    }
    const int32_t index = plugin->FindParameterIndexFast(parameter);
    if (index < 0) return;
    int32_t automatable = 0;
    {
      // The hold covers just the reading of the count and ends with this block.
      const auto hold = plugin->HoldParameterTableForReading();
      automatable = plugin->GetAutomatableParameterCount();
    }
    // Rows from the automatable count upward have no id for the host: with a count of 10, index 9
    // is answered and index 10 is refused.
    if (index >= automatable) return;
    resultTag = static_cast<vst3::ParamID>(index);
    answer = vst3::kResultOk;
  });
  return answer;
}

// The host's factor is not used; the window system works out the scale itself, and the host is
// then asked to resize the view to the window's effective size.
vst3::tresult YAudioPluginVST3Adapter::YEditor::setContentScaleFactor(float factor) {
  (void)factor;
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::YEditor::setContentScaleFactor", [&] {
    YPluginWindowBase* window = EditorWindow(adapter_.GetPlugin());
    if (window == nullptr || adapter_.hostFrame_ == nullptr) return;
    if (YWindowSystem* system = window->GetWindowSystem()) system->UpdateScaleFactor(*window);
    const YSize size = window->GetEffectiveSize();
    vst3::ViewRect rect{0, 0, size.width, size.height};
    // While this is set, ChangeEditorSize returns true at once, so a size change that the host's
    // resize sets off does not send a second request. Clear lowers it even when the host's call
    // throws.
    adapter_.editorResizeFlag_ = 1;
    struct Clear {
      uint8_t& flag;
      ~Clear() { flag = 0; }
    } clear{adapter_.editorResizeFlag_};
    adapter_.hostFrame_->resizeView(this, &rect);
    answer = vst3::kResultOk;
  });
  return answer;
}

void YAudioPluginVST3Adapter::YEditor::onTimer() { Pump(kTimerBudgetMs); }

void YAudioPluginVST3Adapter::YEditor::onFDIsSet(int fd) {
  // Consumed before pumping, so that a wake arriving during Pump signals again instead of being
  // swallowed with the old one.
  if (fd == YMessageQueue::ForCurrentThread().GetWakeDescriptor()) YMessageQueue::ForCurrentThread().ConsumeWake();
  Pump(kDescriptorBudgetMs);
}

// The common end of timer, descriptor and host calls. ProcessUpdate runs even when there is no
// window to pump.
void YAudioPluginVST3Adapter::YEditor::Pump(uint32_t budgetMs) {
  YGuarded("YAudioPluginVST3Adapter::YEditor::Pump", [&] {
    YAudioPlugin* plugin = adapter_.GetPlugin();
    if (YWindowSystem* system = EditorWindowSystem(plugin)) YGuiPump(*system).PumpOnce(budgetMs);
    if (plugin != nullptr) plugin->ProcessUpdate();
  });
}

void YAudioPluginVST3Adapter::YEditor::Register() {
  if (runLoop_ == nullptr) return;
  // Timer and descriptors have separate flags, so a part the loop refused can be tried again at
  // the next attach without registering the other twice.
  if (!timerRegistered_) timerRegistered_ = runLoop_->registerTimer(this, kTimerPeriodMs) == vst3::kResultOk;
  if (handlerRegistered_) return;
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  const int descriptors[2] = {EditorWindowSystem(adapter_.GetPlugin()) != nullptr
                                  ? EditorWindowSystem(adapter_.GetPlugin())->GetEventDescriptor()
                                  : -1,
                              queue.GetWakeDescriptor()};
  // A missing window system gives -1, which is skipped. One accepted descriptor is enough to set
  // the flag.
  for (int fd : descriptors) {
    if (fd >= 0 && runLoop_->registerEventHandler(this, fd) == vst3::kResultOk) handlerRegistered_ = true;
  }
  // A timer alone does not mark the queue as pumped by the host; at least one descriptor must have
  // been accepted.
  if (handlerRegistered_) queue.SetHostPumped(true);
}

void YAudioPluginVST3Adapter::YEditor::Unregister() noexcept {
  if (runLoop_ == nullptr) return;
  if (timerRegistered_) runLoop_->unregisterTimer(this);
  if (handlerRegistered_) {
    // The loop removes by handler, so a single call covers both descriptors.
    runLoop_->unregisterEventHandler(this);
    // The queue belongs to the calling thread, so this must run on the thread that called
    // Register, or that thread's queue stays marked.
    YGuarded("YAudioPluginVST3Adapter::YEditor::removed", [] { YMessageQueue::ForCurrentThread().SetHostPumped(false); });
  }
  // Cleared flags make a repeated call do nothing, which the destructor relies on after removed.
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
  // No reference is taken here; the view's destructor clears the pointer through
  // ForgetAdapterView.
  editorView_ = view;
  return view;
}

bool YAudioPluginVST3Adapter::ChangeEditorSize(EditorSize size) {
  // The host's own size coming back through the window: it has it already.
  if (editorResizeFlag_ != 0) return true;
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr || plugin->GetPluginWindow() == nullptr) return false;
  // Refuses a size change while another one, or attached, holds the guard.
  const ResizeHold hold(resizeGuard);
  if (!hold.Held()) return false;
  bool answer = false;
  YGuarded("YAudioPluginVST3Adapter::ChangeEditorSize", [&] {
    if (hostFrame_ == nullptr) return;
    // A size of 800 by 600 at 1.25 is sent to the host as 1000 by 750.
    vst3::ViewRect rect{0, 0, Scaled(size.width, viewScaleFactor_), Scaled(size.height, viewScaleFactor_)};
    // Raised around resizeView, so a size change the host sets off from inside that call ends at
    // the check on top.
    editorResizeFlag_ = 1;
    struct Clear {
      uint8_t& flag;
      ~Clear() { flag = 0; }
    } clear{editorResizeFlag_};
    // While onSize applies the host's size the host is not told it back.
    if (editorFlag_ != 0 && editorView_ != nullptr) hostFrame_->resizeView(editorView_, &rect);
    // Also true when the host was not called because onSize is running; without a host frame the
    // answer stays false.
    answer = true;
  });
  return answer;
}
