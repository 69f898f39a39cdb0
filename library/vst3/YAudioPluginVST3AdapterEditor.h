// YAudioPluginVST3Adapter::YEditor: the view a VST3 host gets from createView("editor"). It embeds
// the plug-in's editor window into the host's X11 window and lets the host's run loop pump it.
//
//   IPlugView* view = controller->createView("editor");
//   view->setFrame(frame);                          // the frame's IRunLoop is asked for here
//   view->attached(xid, "X11EmbedWindowID");        // embedded; a 10 ms timer and two descriptors
//   view->onKeyDown(0, 11, 0);                      // a left key to the editor: 0 when it was used
//   view->removed();                                // all three unregistered, the window hidden
//   view->release();
//
// IParameterFinder answers the host parameter of the control under a point of the editor, and
// IPlugViewContentScaleSupport the host's scale (the window system reads the display's own).
//
// The view holds a reference to its adapter, so the adapter outlives every view the host keeps.
// With a run loop, the instance's tick and the YWindows timer run on the host's GUI thread while the
// view is attached; a frame without IRunLoop leaves them on the shared message thread, the view
// pumps at each host call it gets, and "no run loop" is written once to standard error.
// Host GUI thread only.
#pragma once

#include "vst3/VST3Interface.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "vst3/base/FObject.h"

class YAudioPluginVST3Adapter::YEditor final : public yvst3::FObject,
                                               public vst3::IPlugView,
                                               public vst3::IParameterFinder,
                                               public vst3::IPlugViewContentScaleSupport,
                                               public vst3::ITimerHandler,
                                               public vst3::IEventHandler {
 public:
  // The timer the view asks the run loop for, and the pump budgets of its calls.
  static constexpr uint64_t kTimerPeriodMs = 10;
  static constexpr uint32_t kTimerBudgetMs = 8;
  static constexpr uint32_t kDescriptorBudgetMs = 2;

  explicit YEditor(YAudioPluginVST3Adapter& adapter) noexcept;
  ~YEditor() override;

  vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const noexcept override { return "YAudioPluginVST3Adapter::YEditor"; }

  // ---- IPlugView ----
  // 0 for "X11EmbedWindowID" (byte for byte), else 1.
  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
  // The steps of the VST2 editor's open with parent as the host window; 1 without an editor.
  vst3::tresult attached(void* parent, vst3::FIDString type) override;
  // The editor closed and taken out of the host window; the run loop's registrations go. 1.
  vst3::tresult removed() override;
  vst3::tresult onWheel(float distance) override;
  // The key (as character) and key code (as virtual key, the VST2 numbering) through
  // ProcessVSTKeyDown to the editor window; modifiers are the window system's own. 0 when the
  // editor used the key, else 1 (so the host's shortcuts keep working), also without an editor.
  vst3::tresult onKeyDown(vst3::char16 key, int16_t keyCode, int16_t modifiers) override;
  vst3::tresult onKeyUp(vst3::char16 key, int16_t keyCode, int16_t modifiers) override;
  // The editor window's size times the view scale, its style resolved for the window's display
  // first; a side of 4 or less is 0. Without an editor the rectangle is left as it is. 0.
  vst3::tresult getSize(vst3::ViewRect* size) override;
  // The host's size for an open editor, not sent back to the host. 1.
  vst3::tresult onSize(vst3::ViewRect* newSize) override;
  vst3::tresult onFocus(vst3::TBool state) override;
  // Keeps the frame (replacing one before, not counted) and asks it for IRunLoop. 1.
  vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
  // 0: the view can be resized.
  vst3::tresult canResize() override;
  // The rectangle raised to the editor window's minimum size (times the view scale), then brought
  // to the size the window takes inside it (YPluginWindowBase::FitHostSize: a product's window keeps
  // its picture's aspect inside both sides); 0, or 1 without an editor window.
  vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

  // ---- IParameterFinder ----
  // The host parameter of the deepest control at (x, y) of the editor window, found through the
  // parameter filed on it (YAttachedParameter): 0 with its row when that row is automatable, 0 with
  // kBypassId for the plug-in's bypass, else 1 (the background, a control without parameter, a
  // parameter the host does not see).
  vst3::tresult findParameter(int32_t x, int32_t y, vst3::ParamID& resultTag) override;

  // ---- IPlugViewContentScaleSupport ----
  // The window system re-reads the editor's display scale (the factor itself is not kept), and the
  // host frame is asked to resize the view to the editor's unscaled size, not echoed back to it.
  // 1 without an editor window or a host frame, else 0.
  vst3::tresult setContentScaleFactor(float factor) override;

  // ---- run-loop callbacks ----
  void onTimer() override;
  void onFDIsSet(int fd) override;

  // For tests: the run loop asked from the frame (counted), and whether the view is attached.
  vst3::IRunLoop* GetRunLoop() const noexcept { return runLoop_; }
  bool IsAttached() const noexcept { return attached_; }
  // Tests: the next frame without a run loop is reported again.
  static void ForgetNoRunLoopReport() noexcept;
  // Forgets the adapter's pointer back to this view (the adapter calls it when it is replaced).
  void ForgetAdapterView() noexcept;

 private:
  void Register();
  void Unregister() noexcept;
  void ReleaseRunLoop() noexcept;
  // One bounded pump of this thread's messages, then the plug-in's GUI-side update.
  void Pump(uint32_t budgetMs);
  vst3::tresult SendKey(vst3::char16 key, int16_t keyCode, bool down, const char* context);

  YAudioPluginVST3Adapter& adapter_;
  vst3::IRunLoop* runLoop_ = nullptr;
  bool attached_ = false;
  bool timerRegistered_ = false;
  bool handlerRegistered_ = false;
};
