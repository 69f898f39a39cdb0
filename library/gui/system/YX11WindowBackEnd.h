// YX11WindowBackEnd: the window system's native half on an X server. Model windows (YMessageQueue
// handles) are mapped to X windows of our own connection; the connection's events become the raw
// input of the model, so double clicks, capture routing and focus order stay the model's.
//
//   auto backEnd = YX11WindowBackEnd::Open();           // null without a display
//   YWindowSystemModel system(*backEnd);                 // the back end outlives the system
//   system.AttachToHostWindow(editor, hostXWindow);      // the editor becomes a child of the host
//
// Embedded windows are children of the host's window: the host places them, we size them. Free
// windows (dialogs) are top levels without decorations, transient for the host's top level. Popup
// menus (kNativeMenu) are placed by us alone, never managed by the window manager; the first one
// shown takes the pointer and the keyboard until the last one goes, and a press outside the menus
// (elsewhere on the screen, or on the editor below) comes to it as a close request (the menu ends,
// cancelled) and reaches nothing else.
// The connection's events are read on the thread that made the back end (its queue's event source),
// which is the GUI thread; every call runs there. Made, it also serves the system clipboard.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "gui/system/YWindowBackEnd.h"

class YPlatformX11Display;
class YPlatformX11EventSource;
class YPlatformX11Clipboard;
namespace yplatform {
class YPlatformClipboard;
}
class YMessageQueue;
struct YPlatformX11Event;

class YX11WindowBackEnd final : public YWindowBackEnd {
 public:
  // On our own connection to displayName (null: DISPLAY); null when none opens.
  static std::unique_ptr<YX11WindowBackEnd> Open(const char* displayName = nullptr);
  explicit YX11WindowBackEnd(std::unique_ptr<YPlatformX11Display> display);
  ~YX11WindowBackEnd() override;

  YPlatformX11Display& GetDisplay() noexcept { return *display_; }
  // The X window of a model window; 0 when unknown or gone.
  uint64_t GetXWindow(YWindowHandle window);
  // Reads what the connection holds now into the model (the queue does it on its own while it
  // waits; tests call it after they send events).
  int32_t DrainEvents();

  // ---- YWindowBackEnd ----
  YString GetName() const override;
  int GetEventDescriptor() const override;
  void AdoptCurrentThread() override;
  YRect GetWorkArea(const YPoint* point) override;
  bool GetProcessDpiAwareness(int32_t& awareness) override;
  bool GetWindowDpi(YWindowHandle window, int32_t& dpi) override;
  bool GetMonitorDpi(const YPoint* point, int32_t& dpi) override;
  YWindowHandle CreateNativeWindow(YWindowProcedure& procedure, const YString& className, const YString& title,
                                   uint32_t flags, const YRect& rect) override;
  void DestroyNativeWindow(YWindowHandle window) override;
  bool SetParent(YWindowHandle window, uint64_t parent) override;
  // The X parent as the server has it (the host's container); the root is no parent.
  bool ResizeParent(YWindowHandle window, YSize size) override;
  uint32_t GetFlags(YWindowHandle window) override;
  void SetFlags(YWindowHandle window, uint32_t flags) override;
  void SetTitle(YWindowHandle window, const YString& title) override;
  YRect GetWindowRect(YWindowHandle window) override;
  void SetWindowRect(YWindowHandle window, const YRect& rect) override;
  void SetVisible(YWindowHandle window, bool visible) override;
  void SetMinimized(YWindowHandle window, bool minimized) override;
  bool IsMinimized(YWindowHandle window) override;
  void SetForeground(YWindowHandle window) override;
  uint64_t GetForeground() override { return foreground_; }
  void Present(YWindowHandle window, const YBitmap& buffer, const YRect& area) override;
  uint64_t GetNativeDrawable(YWindowHandle window) override { return GetXWindow(window); }
  YPoint GetPointerPosition() override;
  void WarpPointer(YPoint screen) override;
  void SetCapture(YWindowHandle window) override;
  void SetSystemCursor(YSystemCursor cursor) override;
  uint64_t CreateImageCursor(const YBitmap& image, YPoint hotSpot) override;
  void SetImageCursor(uint64_t cursor) override;
  void DestroyImageCursor(uint64_t cursor) override;
  // A one-pixel inverted frame on the screen, over every window: the same rectangle again removes it.
  void DrawFocusRect(const YRect& rect) override;

 private:
  struct Window {
    uint64_t xid = 0;     // 0 once the window is gone
    uint64_t parent = 0;  // the X parent, 0 for the root
    uint32_t flags = 0;
    bool minimized = false;
    bool mapped = false;
    YRect rect;           // the last geometry known, in screen coordinates
  };
  void OnEvent(const YPlatformX11Event& event);
  void FollowHostParents();
  void ApplyFreeHints(const Window& window);
  void UpdateSizeHints(YWindowHandle handle, const Window& window);
  void ApplyCursor(uint64_t cursor);
  Window* Find(YWindowHandle window);
  // The grab of the shown menus: taken by the first, handed to another shown menu when its holder
  // goes, released with the last.
  void UpdateMenuGrab();

  std::unique_ptr<YPlatformX11Display> display_;
  std::shared_ptr<YPlatformX11EventSource> source_;
  std::shared_ptr<YMessageQueue> queue_;  // the queue the source was given to
  std::unique_ptr<YPlatformX11Clipboard> clipboard_;
  yplatform::YPlatformClipboard* previousClipboard_ = nullptr;
  std::map<YWindowHandle, Window> windows_;
  std::map<uint64_t, YWindowHandle> byXid_;
  std::set<YWindowHandle> inside_;  // our windows the pointer is in
  uint64_t host_ = 0;               // the last host window we were embedded into
  // A host's window we live in, by its X window: our window inside it follows its size, for a host
  // that sizes its container (a toolkit's socket) and not the window it gave us. A size the
  // container took waits for the end of the batch of events it came in: a size the host gave our
  // window after it, later in the same batch, is the host's last word and stands.
  struct HostParent {
    YWindowHandle window = 0;
    YSize pending{0, 0};  // 0 x 0: nothing to follow
  };
  std::map<uint64_t, HostParent> hostParents_;
  YWindowHandle foreground_ = 0;
  YWindowHandle capture_ = 0;
  YWindowHandle menuGrab_ = 0;  // the menu holding the pointer and keyboard grab
  bool releaseTaken_ = false;   // the press that closed a menu was ours: so is its release
  std::map<YSystemCursor, uint64_t> systemCursors_;
  std::set<uint64_t> imageCursors_;
  uint64_t cursor_ = 0;  // the X cursor shown now (0: the parent's)
};
