// YPluginWindowBase: the root control of a plug-in's editor. The plug-in core creates a plain one
// (YAudioPlugin::CreatePluginWindow); a product's own editor window derives from it.
//
//   YPluginWindowBase* editor = new YPluginWindowBase(plugin);   // owned by the plug-in
//   editor->InvalidateSelf();                                     // the plug-in's window repaint
//
// The window points at its plug-in but does not own it: the plug-in owns the window and deletes it
// before it goes itself. GUI thread only, like every control.
#pragma once

#include "gui/controls/base/YControl.h"

class YAudioPluginBase;

class YPluginWindowBase : public YControl {
 public:
  // plugin may be null (a window shown without a plug-in, as in tests); operations must outlive the
  // window.
  explicit YPluginWindowBase(YAudioPluginBase* plugin,
                             YControlOperations& operations = YHeadlessOperations::Shared()) noexcept
      : YControl(operations), plugin_(plugin) {}
  // A window under owner (a module's root control; may be null) named name.
  YPluginWindowBase(YControl* owner, const YString& name, YAudioPluginBase* plugin,
                    YControlOperations& operations = YHeadlessOperations::Shared())
      : YControl(owner, name, operations), plugin_(plugin) {}
  ~YPluginWindowBase() override;

  YAudioPluginBase* GetPlugin() const noexcept { return plugin_; }
  // The size a host is told: collapsed, the larger of the width and the collapsed width by the
  // collapsed height; else the size.
  YSize GetEffectiveSize() const noexcept {
    const YSize size = GetSize();
    if (!IsCollapsed()) return size;
    const YSize collapsed = GetCollapsedSize();
    return YSize{size.width > collapsed.width ? size.width : collapsed.width, collapsed.height};
  }

 private:
  YAudioPluginBase* plugin_;

 public:
  // ---- requested size ----
  // The size the plug-in core asks the editor to take (a stored size after a load); the host
  // adapters' editors read it when they size the host's view. 0 x 0 until asked.
  YSize GetRequestedSize() const noexcept { return requestedSize_; }
  void SetRequestedSize(YSize size) noexcept { requestedSize_ = size; }

 private:
  YSize requestedSize_{0, 0};
};
