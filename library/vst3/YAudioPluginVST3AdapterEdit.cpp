// Gestures and values the plug-in core sends to the host, through the host's component handler.
// Every forward does nothing without a handler (before setComponentHandler, after terminate).
#include <optional>

#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/menus/YMenuEntryArray.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "vst3/YAudioPluginVST3AdapterEditor.h"
#include "vst3/YPluginContextMenuTarget.h"

namespace {

// One reference of a host or plug-in object, released when the scope ends however it ends.
template <typename Interface>
class YHostReference {
 public:
  explicit YHostReference(Interface* object = nullptr) noexcept : object_(object) {}
  YHostReference(const YHostReference&) = delete;
  YHostReference& operator=(const YHostReference&) = delete;
  ~YHostReference() { Reset(); }
  void Reset() noexcept {
    if (object_ != nullptr) object_->release();
    object_ = nullptr;
  }
  Interface* Get() const noexcept { return object_; }
  Interface* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

 private:
  Interface* object_;
};

// The core's own test for a click that opens a parameter menu: no Shift, Control or Alt held (those
// belong to the control: fine adjustment, reset and the like).
constexpr uint8_t kMenuBlockingModifiers = kKeyModifierShift | kKeyModifierControl | kKeyModifierAlt;

bool OpensHostMenu(const YInputEvent& event) noexcept {
  if (event.kind == YInputEvent::kMiddlePress) return true;
  return event.kind == YInputEvent::kRightPress && (event.modifiers & kMenuBlockingModifiers) == 0;
}

}  // namespace

void YAudioPluginVST3Adapter::BeginEdit(int32_t index) {
  YGuarded("YAudioPluginVST3Adapter::BeginEdit", [&] {
    if (vst3::IComponentHandler* handler = componentHandler_) handler->beginEdit(static_cast<vst3::ParamID>(index));
  });
}

void YAudioPluginVST3Adapter::PerformEdit(int32_t index, double value) {
  // The values a state load brings are no edits: the host re-reads them after the load.
  if (stateLoads_.load(std::memory_order_acquire) > 0) return;
  YGuarded("YAudioPluginVST3Adapter::PerformEdit", [&] {
    if (vst3::IComponentHandler* handler = componentHandler_) {
      handler->performEdit(static_cast<vst3::ParamID>(index), value);
    }
  });
}

void YAudioPluginVST3Adapter::EndEdit(int32_t index) {
  YGuarded("YAudioPluginVST3Adapter::EndEdit", [&] {
    if (vst3::IComponentHandler* handler = componentHandler_) handler->endEdit(static_cast<vst3::ParamID>(index));
  });
}

void YAudioPluginVST3Adapter::SendBypassAutomation() {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return;
  SendBypassAutomation(plugin->IsBypassed());
}

void YAudioPluginVST3Adapter::SendBypassAutomation(bool on) {
  vst3::IComponentHandler* handler = componentHandler_;
  YAudioPlugin* plugin = GetPlugin();
  if (handler == nullptr || plugin == nullptr || stateLoads_.load(std::memory_order_acquire) > 0) return;
  YGuarded("YAudioPluginVST3Adapter::SendBypassAutomation", [&] {
    // The host may hand the value straight back through process; the raised counter keeps that
    // echo from being applied again. It comes down also when the host's call throws.
    struct Raised {
      YAudioPlugin& plugin;
      explicit Raised(YAudioPlugin& p) noexcept : plugin(p) { plugin.BeginRebuild(); }
      ~Raised() { plugin.EndRebuild(); }
    } raised(*plugin);
    // One whole gesture on the host's bypass parameter, as a host expects of a switch: it records
    // the change as one automation step and shows the switch moved.
    handler->beginEdit(kBypassId);
    handler->performEdit(kBypassId, on ? 1.0 : 0.0);
    handler->endEdit(kBypassId);
  });
}

// ---- the host's parameter menu ----

vst3::ContextMenuItem YAudioPluginVST3Adapter::MakeHostMenuItem(const YMenuEntry& entry) noexcept {
  vst3::ContextMenuItem item{};
  if (entry.IsSeparator()) {
    item.flags = 1;
    return item;
  }
  // At most 127 units and the terminator; a shorter text is copied up to its own end only.
  CopyHostText(entry.text, item.name);
  item.tag = entry.command;
  return item;
}

void YAudioPluginVST3Adapter::AddHostMenuItems(vst3::IContextMenu& menu, const YMenuEntryArray& entries,
                                               vst3::IContextMenuTarget* target) {
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const vst3::ContextMenuItem item = MakeHostMenuItem(*entries[i]);
    menu.addItem(item, target);
  }
}

void YAudioPluginVST3Adapter::TouchAutomation(int32_t index, YInputEvent& event) {
  YGuarded("YAudioPluginVST3Adapter::TouchAutomation", [&] {
    // A left press and release open and close the row's touch (beginEdit, endEdit), so the values of
    // a drag reach the host inside one gesture: a host records automation and groups undo by it.
    // The first value of a drag would otherwise open a touch that only the expiry timer ends.
    YAudioPluginInterface::TouchAutomation(index, event);
    // The release of a right press that opened the host's menu: the core must not open its own.
    if (event.kind == YInputEvent::kRightRelease && hostMenuRow_ >= 0) {
      const bool same = hostMenuRow_ == index;
      hostMenuRow_ = -1;
      if (same) {
        event.kind = YInputEvent::kConsumed;
        return;
      }
    }
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr || plugin->GetPluginWindow() == nullptr) return;
    int32_t count = 0;
    {
      const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
      count = plugin->GetAutomatableParameterCount();
    }
    vst3::IComponentHandler* handler = componentHandler_;
    if (index < 0 || index >= count || handler == nullptr || editorView_ == nullptr) return;
    if (GetHostName().FindNoCase(YString("Bitwig")) >= 0) return;
    if (!OpensHostMenu(event)) return;

    void* answered = nullptr;
    if (handler->queryInterface(vst3::IComponentHandler3::iid.data, &answered) != vst3::kResultOk) answered = nullptr;
    const YHostReference<vst3::IComponentHandler3> handler3(static_cast<vst3::IComponentHandler3*>(answered));
    if (!handler3) return;
    const vst3::ParamID id = static_cast<vst3::ParamID>(index);
    const YHostReference<vst3::IContextMenu> menu(
        handler3->createContextMenu(static_cast<vst3::IPlugView*>(editorView_), &id));
    if (!menu) return;

    if (event.kind == YInputEvent::kRightPress) hostMenuRow_ = index;
    event.kind = YInputEvent::kConsumed;
    YHostReference<YPluginContextMenuTarget> target(new YPluginContextMenuTarget(*this, index));
    YMenuEntryArray entries;
    plugin->FillParameterMenu(index, entries);
    AddHostMenuItems(*menu.Get(), entries, target.Get());
    // The menu holds its own references to the target.
    target.Reset();
    const int32_t x = event.x;
    const int32_t y = event.y;
    menu->popup(x, y);
  });
}
