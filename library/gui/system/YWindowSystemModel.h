// YWindowSystemModel: the window system on the model's per-thread queues (YMessageQueue), shared by
// every back end (YWindowBackEnd: the headless one of tests and benchmarks, the native ones): the
// message loops, the records of native windows, the DPI rules, the input model and painting.
//
//   YWindowSystemModel system;
//   system.RunModalLoop(dialog);           // until EndModalLoop(dialog, result), or a quit request
//   int32_t ran = system.ProcessPendingMessages();
//
// All loops run on the calling thread's queue; EndModalLoop may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "gui/system/YWindowBackEnd.h"
#include "gui/system/YWindowSystem.h"

class YWin32WindowData;
class YWindows;

class YWindowSystemModel : public YWindowSystem, private YWindowInputSink {
 public:
  // On a headless back end of its own.
  YWindowSystemModel();
  // On backEnd, which must outlive the system.
  explicit YWindowSystemModel(YWindowBackEnd& backEnd);
  ~YWindowSystemModel() override;

  // A quit request met here is left for the loop that runs this pump (the pump is not a loop of its
  // own and must not swallow it); the pump stops there.
  int32_t ProcessPendingMessages() override;
  // A message fetched when the result is already set (an EndModalLoop from a handler of another
  // window, or from another thread) goes back to the front of the queue undispatched, so no posted
  // call or show request is lost; the loop's own end message is consumed. On the pump fiber of a
  // host's turn (YGuiPump) the loop never waits: with nothing to do it hands the thread back to the
  // host and goes on in the next turn. While such a loop waits, one asked for off the fiber (from
  // a host's callback) would hold the host: it ends at once with result 2.
  void RunModalLoop(YControl& window) override;
  // Stores the result unless one is set, then posts kMessageUser carrying the window to its model
  // window (to the calling thread's queue when it has none), which wakes the loop.
  void EndModalLoop(YControl& window, int32_t result) override;
  void RunMessageLoop() override;
  void Quit() override;

  // ---- native windows ----
  // The records, rules and input model every back end shares. Windows are model windows made by the
  // back end; their messages come to HandleWindowMessage through the record's procedure.
  //
  //   system.RegisterWindowClass(&windows);
  //   system.CreateNativeWindow(window, YString("Editor"), false, {100, 100}, {640, 480}, false);
  //   system.ShowFromAnyThread(window);      // any thread
  //
  // GUI thread only (the thread of RegisterWindowClass), except ShowFromAnyThread.
 public:
  // Remembers the owner and the calling thread as the GUI thread, names the class "YWindow" and this
  // object's address in 16 upper-case hexadecimal digits, and with the HDPI option on reads the
  // process DPI awareness and (when aware) the system scale from the primary screen, never below 1.
  void RegisterWindowClass(YWindows* owner) override;
  const YString& GetClassName() const noexcept { return className_; }
  double GetSystemScale() const noexcept override { return systemScale_; }
  int32_t GetDpiAwareness() const noexcept { return dpiAwareness_; }
  bool IsMouseInputEnabled() const noexcept { return mouseInput_; }
  bool IsKeyboardInputEnabled() const noexcept { return keyboardInput_; }
  bool ArePointerMovesAllowed() const noexcept { return pointerMoves_; }
  // Cleared while a touch message is handled, so that the pointer does not jump under the finger.
  void SetPointerMovesAllowed(bool allowed) noexcept { pointerMoves_ = allowed; }
  YWindowBackEnd& GetBackEnd() const noexcept { return *backEnd_; }
  int GetEventDescriptor() const override;
  void AdoptGuiThread() override;
  uint64_t GetGuiThreadId() const noexcept override { return guiThread_; }
  // The record of a window control, or null.
  static YWin32WindowData* FindWindowData(const YControl& window) noexcept;
  // The window control of a native window of this system, or null.
  YControl* FindWindowControl(YWindowHandle window) const;
  // The OpenGL start of a new window while GPU drawing is on; null (until an OpenGL drawer is
  // built in) draws in software without a word. A YException from it switches GPU drawing off for
  // the process and tells the user.
  using GLStartHook = void (*)(YControl& window);
  void SetGLStartHook(GLStartHook hook) noexcept { glStart_ = hook; }
  // The OpenGL drawer's start: the window's drawer gets a context on the back end's drawable, or
  // throws its error text. A window that has one is then drawn with it (AttachOpenGLDrawer).
  static void StartOpenGL(YControl& window);
  // The window procedure's part of the model: shows and hides, the DPI timer, painting. Derived
  // systems add the input handling and call this.
  virtual int64_t HandleWindowMessage(YControl& window, const YMessage& message);
  // The window procedure's handling of input, focus, sizing and closing (the cases
  // HandleWindowMessage leaves to it); answers the message's result.
  int64_t HandleInputMessage(YControl& window, const YMessage& message);
  // A pointer message of event type kind (see YInputEvent): wheelDelta for the wheel, currentState
  // reads position and modifiers anew, press marks presses (they activate the window).
  int64_t HandleMouseMessage(YControl& window, const YMessage& message, int32_t kind, int32_t wheelDelta,
                             bool currentState, bool press);
  // A touch pointer's down, update or up message (wParam: the pointer id in the low word, its flags
  // in the high word; lParam: the screen point): mouse-like events, double taps and the two-finger
  // tap that stands for a right click.
  int64_t HandleTouchMessage(YControl& window, const YMessage& message);
  // The slot of the window's record holding pointer id; with take, a free slot takes it (all 15
  // taken: the others are freed and slot 0 takes it). -1 when there is none.
  static int32_t FindPointerSlot(YWin32WindowData& record, int64_t id, bool take) noexcept;
  // How far apart (pixels at the style's resize factor) two fingers may land and still make a right
  // click.
  static constexpr int32_t kTwoFingerDistance = 48;
  int64_t DispatchKeyMessage(YControl& window, const char* name, int32_t kind, int32_t keyCode);
  int64_t DispatchCharMessage(YControl& window, const char* name, char16_t character);
  // While set, only that window's messages are handled (the others answer 0).
  void SetExclusiveWindow(const YControl* window) noexcept { exclusive_ = window; }
  const YControl* GetExclusiveWindow() const noexcept { return exclusive_; }
  // A proposed native rectangle (inclusive) held inside the window's minimum and maximum size plus
  // one, per axis; an axis that is not resizable stays at its minimum plus one.
  static void ClampSizingRect(const YControl& window, YRect& rect) noexcept;
  // Destroys a native window of this system and forgets it (the record's destructor calls it).
  void ForgetNativeWindow(YWindowHandle window) noexcept;
  // The files of a drop message (its wParam), handed over once.
  std::vector<YString> TakeDroppedFiles(uint64_t drop);

  int32_t GetKind() override;
  YString GetDescription() override;
  void SetInputEnabled(bool mouse, bool keyboard) override;
  void CreateNativeWindow(YControl& window, const YString& title, bool applicationWindow, YPoint position,
                          YSize size, bool embedded) override;
  void DestroyNativeWindow(YControl& window) override;
  void RefreshScaleFactor(YControl& window) override;
  void UpdateScaleFactor(YControl& window) override;
  double GetScaleFactor(YControl& control) override;
  void BeginWindowLayout(YControl& window) override;
  YRect GetMonitorRect(YControl& window) override;
  YRect GetWorkArea(const YPoint* point) override;
  void SetParentWindow(YControl& window, YControl* parent, bool reparent) override;
  void AttachToHostWindow(YControl& window, uint64_t hostWindow) override;
  bool ResizeHostWindow(YControl& window, YSize size) override;
  uint64_t GetNativeHandle(YControl& window) override;
  bool IsVisible(YControl& window) override;
  void SetTitle(YControl& window) override;
  void SetPosition(YControl& window, YPoint point) override;
  void SetRect(YControl& window, const YRect& rect, int32_t sizeStep) override;
  YRect GetRect(YControl& window) override;
  void Maximize(YControl& window) override;
  void Restore(YControl& window) override;
  void Minimize(YControl& window) override;
  bool IsMaximized(YControl& window) override;
  bool IsMinimized(YControl& window) override;
  void ShowFromAnyThread(YControl& window) override;
  void Hide(YControl& window) override;
  void Activate(YControl& window) override;
  YControl* GetForegroundWindow() override;

  // Pointer and keys.
  void SetCapture(YControl& window, bool capture) override;
  void TrackMouseLeave(YControl& window, bool track) override;
  YPoint GetCursorPosOnScreen() override;
  YPoint GetCursorPosInWindow(YControl& window) override;
  bool SetCursorPos(YControl& window, YPoint point) override;
  uint8_t GetKeyModifiers() override;
  void SetCursor(YControl& window, YStyleCursor* cursor, int32_t kind) override;

  // Painting.
  void DrawDragFrame(YControl& window, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void InvalidateRect(YControl& control, const YRect& area) override;
  void Update(YControl& control) override;
  YDrawer* GetDrawer(YControl& window) override;
  bool GetScreenShot(YControl& window, YBitmap& bitmap) override;
  void PaintWindow(YControl& window, const YRect& update) override;

 private:
  void RunModalLoopOnPumpFiber(YControl& window);
  void OnNativeInput(const YNativeInput& input) override;
  void OnPointerInput(const YNativeInput& input);
  void OnKeyInput(const YNativeInput& input);
  void PostLeave(YWindowHandle window);
  YPoint OriginOf(YWindowHandle window) const;
  // The wParam bits of pointer messages from the key-state table.
  uint64_t PointerKeyState() const noexcept;
  void ChangeFocus(YWindowHandle window);
  void ChangeCapture(YWindowHandle window);
  YWin32WindowData* CheckedData(YControl& window) const noexcept;

  std::unique_ptr<YWindowBackEnd> ownBackEnd_;
  YWindowBackEnd* backEnd_;
  YWindows* owner_ = nullptr;
  double systemScale_ = 1.0;
  uint64_t guiThread_ = 0;
  bool mouseInput_ = true;
  bool keyboardInput_ = true;
  bool classRegistered_ = false;
  bool pointerMoves_ = true;
  YString className_;
  int32_t dpiAwareness_ = 0;
  YLock paintLock_;
  GLStartHook glStart_ = nullptr;
  const YControl* exclusive_ = nullptr;
  std::map<YWindowHandle, YControl*> windows_;

  // Input model.
  struct LastPress {
    YWindowHandle window = 0;
    YMouseButton button = YMouseButton::Left;
    uint32_t time = 0;
    YPoint screen;
    bool valid = false;
  };
  LastPress lastPress_;
  YWindowHandle focus_ = 0;
  YWindowHandle capture_ = 0;
  YWindowHandle hover_ = 0;           // the window the pointer is over, 0 outside all
  std::vector<YWindowHandle> leaveTracked_;
  uint8_t keyState_[256] = {};         // virtual keys held, buttons among them
  uint64_t nextDrop_ = 1;
  std::map<uint64_t, std::vector<YString>> drops_;
};
