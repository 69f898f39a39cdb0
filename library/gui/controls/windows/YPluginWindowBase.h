// YPluginWindowBase: the root control of a plug-in's editor. The plug-in core creates a plain one
// (YAudioPlugin::CreatePluginWindow); a product's own editor window derives from it.
//
//   auto* editor = new YPluginWindowBase(&module.GetRootControl(), name, plugin);   // owned by the plug-in
//   editor->SetSize({800, 500});    // a size other than the last one reported goes to the host
//
// Made with an owner and a name, the window is the plug-in's editor for the GUI: it carries the
// PluginWindow flag (and every ancestor up to its window HoldsPluginWindow), it switches high-DPI
// handling off for the process when the host is Reason, and every tick of the YWindows timer runs
// the plug-in's editor update (ProcessEditorUpdate) through it until it is deleted.
//
// The window points at its plug-in but does not own it: the plug-in owns the window and deletes it
// before it goes itself. GUI thread only, like every control.
#pragma once

#include "gui/controls/base/YControl.h"

class YAudioPluginBase;
struct YWindowsTickArgs;

class YPluginWindowBase : public YControl {
 public:
  // The window kind of a plug-in's editor root.
  static constexpr int32_t kPluginWindowKind = 2;

  // A bare window: plugin may be null (a window shown without a plug-in, as in tests) and is only
  // stored; nothing is wired to the timer. operations must outlive the window.
  explicit YPluginWindowBase(YAudioPluginBase* plugin,
                             YControlOperations& operations = YHeadlessOperations::Shared()) noexcept
      : YControl(operations), plugin_(plugin) {}
  // The plug-in's editor under owner (a module's root control; may be null) named name, marked and
  // wired as the header says. plugin may be null: then only the flags are set.
  YPluginWindowBase(YControl* owner, const YString& name, YAudioPluginBase* plugin,
                    YControlOperations& operations = YHeadlessOperations::Shared());
  // Takes the window's callbacks off the YWindows tick under the global lock first, so that no
  // later tick reaches a window half taken apart.
  ~YPluginWindowBase() override;

  YAudioPluginBase* GetPlugin() const noexcept { return plugin_; }
  int32_t GetWindowKind() const noexcept { return windowKind_; }
  // The size a host is told: collapsed, the larger of the width and the collapsed width by the
  // collapsed height; else the size.
  YSize GetEffectiveSize() const noexcept {
    const YSize size = GetSize();
    if (!IsCollapsed()) return size;
    const YSize collapsed = GetCollapsedSize();
    return YSize{size.width > collapsed.width ? size.width : collapsed.width, collapsed.height};
  }

  // The answer to a size a host offers (a VST3 host's checkSizeConstraint): the size the editor
  // takes inside it. The base knows no shape of its own and answers what the window allows
  // (AdjustWindowSize); a product's window answers the largest size of its picture's shape.
  virtual YSize FitHostSize(YSize offered) { return AdjustWindowSize(offered); }

  // A size other than the one last reported goes to the host (when the plug-in has a host
  // interface); then it is the reported size. A host that resizes the editor to the size it
  // reported is thus not called back.
  void OnSizeChanged(YSize oldSize, YSize newSize) override;
  YSize GetReportedSize() const noexcept { return reportedSize_; }
  // The tick's callback: the plug-in's editor update.
  void ForwardEditorUpdate(const YWindowsTickArgs& args);

  // While off, the window paints nothing (a set-up of every control is under way; the caller
  // repaints the window when it switches painting on again). On after construction.
  bool IsPaintEnabled() const noexcept { return paintEnabled_; }
  void SetPaintEnabled(bool enabled) noexcept { paintEnabled_ = enabled; }
  void PerformPaintDispatch(YDrawer& drawer) override;

  // Whether the host name switches high-DPI handling off: its first min(length, 6) units equal
  // those of "Reason", case ignored (so the empty name does too).
  static bool IsReasonHostName(const YString& hostName) noexcept;

 private:
  YAudioPluginBase* plugin_;
  YSize reportedSize_{0, 0};
  int32_t windowKind_ = 0;
  bool paintEnabled_ = true;

 public:
  // ---- requested size ----
  // The size the plug-in core asks the editor to take (a stored size after a load); the host
  // adapters' editors read it when they size the host's view. 0 x 0 until asked.
  YSize GetRequestedSize() const noexcept { return requestedSize_; }
  void SetRequestedSize(YSize size) noexcept { requestedSize_ = size; }

 private:
  YSize requestedSize_{0, 0};
};
