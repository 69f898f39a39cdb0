#include "gui/system/YX11WindowBackEnd.h"

#include <algorithm>
#include <iterator>

#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/system/YMessageQueue.h"
#include "platform/YPlatformClipboard.h"
#include "platform/YPlatformThread.h"
#include "platform/gui/YPlatformX11Clipboard.h"
#include "platform/gui/YPlatformX11Display.h"
#include "platform/gui/YPlatformX11EventSource.h"

namespace {

int32_t WidthOf(const YRect& rect) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{rect.right} - rect.left + 1, 1, 32767));
}
int32_t HeightOf(const YRect& rect) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{rect.bottom} - rect.top + 1, 1, 32767));
}
YRect RectAt(int32_t x, int32_t y, int32_t width, int32_t height) noexcept {
  return {x, y, static_cast<int32_t>(int64_t{x} + width - 1), static_cast<int32_t>(int64_t{y} + height - 1)};
}

const char* CursorName(YSystemCursor cursor) noexcept {
  switch (cursor) {
    case YSystemCursor::Wait: return "watch";
    case YSystemCursor::Cross: return "crosshair";
    case YSystemCursor::Text: return "xterm";
    case YSystemCursor::Hand: return "hand2";
    case YSystemCursor::Forbidden: return "X_cursor";
    case YSystemCursor::Move: return "fleur";
    case YSystemCursor::Diagonal: return "bottom_right_corner";
    case YSystemCursor::Vertical: return "sb_v_double_arrow";
    case YSystemCursor::Horizontal: return "sb_h_double_arrow";
    case YSystemCursor::Pin: return "plus";
    case YSystemCursor::None: return nullptr;
    case YSystemCursor::Arrow:
    default: return "left_ptr";
  }
}

}  // namespace

std::unique_ptr<YX11WindowBackEnd> YX11WindowBackEnd::Open(const char* displayName) {
  std::unique_ptr<YPlatformX11Display> display = YPlatformX11Display::Open(displayName);
  if (display == nullptr) return nullptr;
  return std::make_unique<YX11WindowBackEnd>(std::move(display));
}

YX11WindowBackEnd::YX11WindowBackEnd(std::unique_ptr<YPlatformX11Display> display) : display_(std::move(display)) {
  source_ = std::make_shared<YPlatformX11EventSource>(*display_, [this](const YPlatformX11Event& e) { OnEvent(e); });
  queue_ = YMessageQueue::SharedForCurrentThread();
  queue_->SetEventSource(source_);
  clipboard_ = std::make_unique<YPlatformX11Clipboard>(*display_);
  previousClipboard_ = yplatform::SetClipboard(clipboard_.get());
}

// The connection closes with the back end, so a module unloads without leaving a client behind.
YX11WindowBackEnd::~YX11WindowBackEnd() {
  // A clipboard installed after ours stays.
  if (&yplatform::GetClipboard() == clipboard_.get()) yplatform::SetClipboard(previousClipboard_);
  const std::map<YWindowHandle, Window> open = windows_;
  for (const auto& [handle, window] : open) DestroyNativeWindow(handle);
  for (uint64_t cursor : imageCursors_) display_->FreeCursor(cursor);
  for (const auto& [kind, cursor] : systemCursors_) display_->FreeCursor(cursor);
  source_->Detach();
  if (queue_->GetOwnerThreadId() == YPlatformGetThreadId()) queue_->SetEventSource(nullptr);
}

uint64_t YX11WindowBackEnd::GetXWindow(YWindowHandle window) {
  const Window* record = Find(window);
  return record == nullptr ? 0 : record->xid;
}

// A window an X error showed gone (its parent destroyed before we heard of it) is forgotten here.
YX11WindowBackEnd::Window* YX11WindowBackEnd::Find(YWindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end() || it->second.xid == 0) return nullptr;
  if (display_->IsGone(it->second.xid)) {
    byXid_.erase(it->second.xid);
    it->second.xid = 0;
    inside_.erase(window);
    return nullptr;
  }
  return &it->second;
}

int32_t YX11WindowBackEnd::DrainEvents() { return source_->Drain(); }

// ---- events ----

void YX11WindowBackEnd::OnEvent(const YPlatformX11Event& event) {
  auto found = byXid_.find(event.window);
  if (found == byXid_.end()) {
    if (event.kind == YPlatformX11Event::Kind::Drained) FollowHostParents();
    auto host = hostParents_.find(event.window);
    if (host == hostParents_.end()) return;
    if (event.kind == YPlatformX11Event::Kind::Configure && event.width > 0 && event.height > 0)
      host->second.pending = {event.width, event.height};
    if (event.kind == YPlatformX11Event::Kind::Destroyed) hostParents_.erase(host);
    return;
  }
  const YWindowHandle handle = found->second;
  Window& window = windows_[handle];
  YNativeInput input;
  input.window = handle;
  input.point = {event.x, event.y};
  switch (event.kind) {
    case YPlatformX11Event::Kind::ButtonDown:
    case YPlatformX11Event::Kind::ButtonUp: {
      const bool down = event.kind == YPlatformX11Event::Kind::ButtonDown;
      if (event.button == 4 || event.button == 5) {
        if (!down) return;
        input.kind = YNativeInput::Kind::Wheel;
        input.value = event.button == 4 ? 1 : -1;
        Deliver(input);
        return;
      }
      if (event.button < 1 || event.button > 3) return;
      // Grabbed for a menu, a press that lands outside our windows comes here: the menu closes, and
      // neither the press nor its release reaches a control.
      if (handle == menuGrab_ && (event.x < 0 || event.y < 0 || event.x >= WidthOf(window.rect) ||
                                  event.y >= HeightOf(window.rect))) {
        if (down) {
          input.kind = YNativeInput::Kind::Close;
          Deliver(input);
        }
        return;
      }
      // So does a press on another window of ours (the editor below the menu): the press only
      // closes the menu, and its release goes with it.
      if (menuGrab_ != 0 && (window.flags & kNativeMenu) == 0) {
        if (down) {
          input.kind = YNativeInput::Kind::Close;
          input.window = menuGrab_;
          Deliver(input);
          releaseTaken_ = true;
        }
        return;
      }
      if (!down && releaseTaken_) {
        releaseTaken_ = false;
        return;
      }
      input.kind = down ? YNativeInput::Kind::ButtonDown : YNativeInput::Kind::ButtonUp;
      input.button = event.button == 1 ? YMouseButton::Left : event.button == 2 ? YMouseButton::Middle
                                                                                 : YMouseButton::Right;
      // A host gives its plug-in window no keyboard focus of its own: a click takes it, when asked.
      if (down && window.parent != 0 && byXid_.count(window.parent) == 0 &&
          GUIOptions::EnablePluginKeyboardInput.load(std::memory_order_relaxed))
        display_->SetInputFocus(window.xid);
      Deliver(input);
      return;
    }
    case YPlatformX11Event::Kind::Motion:
      inside_.insert(handle);
      input.kind = YNativeInput::Kind::Move;
      Deliver(input);
      return;
    case YPlatformX11Event::Kind::Enter:
      inside_.insert(handle);
      return;
    case YPlatformX11Event::Kind::Leave:
      inside_.erase(handle);
      if (inside_.empty()) {
        input.kind = YNativeInput::Kind::Leave;
        input.window = 0;
        Deliver(input);
      }
      return;
    case YPlatformX11Event::Kind::KeyDown:
    case YPlatformX11Event::Kind::KeyUp:
      if (event.virtualKey != 0) {
        input.kind = event.kind == YPlatformX11Event::Kind::KeyDown ? YNativeInput::Kind::KeyDown
                                                                     : YNativeInput::Kind::KeyUp;
        input.value = event.virtualKey;
        Deliver(input);
      }
      if (event.kind == YPlatformX11Event::Kind::KeyDown && !event.text.empty()) {
        const YString text = YString::FromUTF8(event.text);
        for (int32_t i = 0; i < text.Length(); ++i) {
          input.kind = YNativeInput::Kind::Character;
          input.value = text[i];
          Deliver(input);
        }
      }
      return;
    case YPlatformX11Event::Kind::Focused:
      foreground_ = handle;
      input.kind = YNativeInput::Kind::Focus;
      Deliver(input);
      return;
    case YPlatformX11Event::Kind::Configure: {
      // Sized after its container in this batch: that size stands, the container's is not followed.
      if (auto host = hostParents_.find(window.parent); host != hostParents_.end() && host->second.window == handle)
        host->second.pending = {0, 0};
      int32_t x = 0, y = 0, width = 0, height = 0;
      if (!display_->GetScreenRect(window.xid, x, y, width, height)) return;
      const YRect now = RectAt(x, y, width, height);
      const YRect before = window.rect;
      window.rect = now;
      if (now.left != before.left || now.top != before.top) {
        input.kind = YNativeInput::Kind::Moved;
        input.point = {x, y};
        Deliver(input);
      }
      if (WidthOf(now) != WidthOf(before) || HeightOf(now) != HeightOf(before)) {
        input.kind = YNativeInput::Kind::Resized;
        input.point = {width, height};
        Deliver(input);
      }
      return;
    }
    case YPlatformX11Event::Kind::Exposed:
      YMessageQueue::InvalidateRect(handle,
                                    RectAt(event.x, event.y, std::max(event.width, 1), std::max(event.height, 1)));
      return;
    case YPlatformX11Event::Kind::Close:
      input.kind = YNativeInput::Kind::Close;
      Deliver(input);
      return;
    case YPlatformX11Event::Kind::Destroyed:
      // Destroyed from outside (the host closed the window we live in): no later call names it.
      byXid_.erase(window.xid);
      window.xid = 0;
      inside_.erase(handle);
      if (capture_ == handle) capture_ = 0;
      return;
    default:
      return;
  }
}

// ---- screens ----

YString YX11WindowBackEnd::GetName() const { return YString("X11 window-system"); }

YRect YX11WindowBackEnd::GetWorkArea(const YPoint* point) {
  (void)point;  // one work area for the whole screen
  int32_t x = 0, y = 0, width = 0, height = 0;
  display_->GetWorkArea(x, y, width, height);
  return RectAt(x, y, width, height);
}

// The system-aware process of the framework's system: one DPI for every monitor, none per window.
bool YX11WindowBackEnd::GetProcessDpiAwareness(int32_t& awareness) {
  awareness = 1;
  return true;
}

bool YX11WindowBackEnd::GetWindowDpi(YWindowHandle window, int32_t& dpi) {
  (void)window;
  (void)dpi;
  return false;
}

bool YX11WindowBackEnd::GetMonitorDpi(const YPoint* point, int32_t& dpi) {
  (void)point;
  dpi = display_->GetDpi();
  return true;
}

// ---- windows ----

void YX11WindowBackEnd::ApplyFreeHints(const Window& window) {
  if (window.parent != 0 || (window.flags & (kNativeChild | kNativeMenu)) != 0) return;
  const uint64_t top = host_ != 0 ? display_->GetTopLevel(host_) : 0;
  display_->SetFreeWindowHints(window.xid, (window.flags & kNativeToolWindow) != 0,
                               (window.flags & kNativeTopmost) != 0, top);
}

YWindowHandle YX11WindowBackEnd::CreateNativeWindow(YWindowProcedure& procedure, const YString& className,
                                                    const YString& title, uint32_t flags, const YRect& rect) {
  (void)className;
  // While GPU drawing is on, windows take the OpenGL visual (when one was chosen).
  const bool openGL = GUIOptions::Enable.load(std::memory_order_relaxed) != 0 && !PrefersSoftwareDrawer();
  const uint64_t xid = display_->CreateWindow(0, rect.left, rect.top, WidthOf(rect), HeightOf(rect), openGL);
  if (xid == 0) return 0;
  const YWindowHandle handle = YMessageQueue::CreateWindow(&procedure, YWindowKind::Mapped);
  Window& window = windows_[handle];
  window.xid = xid;
  window.flags = flags;
  window.rect = RectAt(rect.left, rect.top, WidthOf(rect), HeightOf(rect));
  byXid_[xid] = handle;
  display_->SetTitle(xid, title.ToUTF8());
  ApplyFreeHints(window);
  if (cursor_ != 0) display_->DefineCursor(xid, cursor_);
  return handle;
}

void YX11WindowBackEnd::DestroyNativeWindow(YWindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  if (it->second.xid != 0) {
    byXid_.erase(it->second.xid);
    display_->DestroyWindow(it->second.xid);
  }
  windows_.erase(it);
  inside_.erase(window);
  for (auto host = hostParents_.begin(); host != hostParents_.end();) {
    host = host->second.window == window ? hostParents_.erase(host) : std::next(host);
  }
  if (capture_ == window) {
    display_->UngrabPointer();
    capture_ = 0;
  }
  if (menuGrab_ == window) UpdateMenuGrab();
  if (foreground_ == window) foreground_ = 0;
  YMessageQueue::DestroyWindow(window);
}

// The host's containers that took a size of their own: ours take the same, and the Configure events
// of our windows that follow tell the editors, which fit their pictures into them as into any
// host's size.
void YX11WindowBackEnd::FollowHostParents() {
  for (auto host = hostParents_.begin(); host != hostParents_.end();) {
    const YSize size = host->second.pending;
    host->second.pending = {0, 0};
    Window* record = Find(host->second.window);
    if (record == nullptr || record->parent != host->first) {
      host = hostParents_.erase(host);
      continue;
    }
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (size.width > 0 && display_->GetScreenRect(record->xid, x, y, width, height) &&
        (width != size.width || height != size.height))
      display_->Resize(record->xid, size.width, size.height);
    ++host;
  }
}

bool YX11WindowBackEnd::SetParent(YWindowHandle window, uint64_t parent) {
  Window* record = Find(window);
  if (record == nullptr) return false;
  // A window of ours by its model handle, else the host's X window.
  uint64_t target = parent;
  if (auto ours = windows_.find(parent); parent != 0 && ours != windows_.end()) target = ours->second.xid;
  if (parent != 0 && target == 0) return false;
  const bool embedded = target != 0;
  if (!display_->Reparent(record->xid, target, embedded ? 0 : record->rect.left, embedded ? 0 : record->rect.top))
    return false;
  record->parent = target;
  for (auto it = hostParents_.begin(); it != hostParents_.end();) {
    it = it->second.window == window ? hostParents_.erase(it) : std::next(it);
  }
  if (embedded && byXid_.count(target) == 0) {
    host_ = target;
    if (display_->WatchGeometry(target)) hostParents_[target] = HostParent{window, {0, 0}};
  }
  ApplyFreeHints(*record);
  return true;
}

bool YX11WindowBackEnd::ResizeParent(YWindowHandle window, YSize size) {
  Window* record = Find(window);
  if (record == nullptr || size.width < 1 || size.height < 1) return false;
  // The server's answer, not the record: a host may have moved us into a window of its own.
  const uint64_t parent = display_->GetParent(record->xid);
  if (parent == 0 || parent == display_->GetRootWindow()) return false;
  // The display's batch ends in a synchronisation: a host window gone meanwhile is known here.
  display_->Resize(parent, size.width, size.height);
  return !display_->IsGone(parent);
}

uint32_t YX11WindowBackEnd::GetFlags(YWindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.flags;
}

void YX11WindowBackEnd::SetFlags(YWindowHandle window, uint32_t flags) {
  Window* record = Find(window);
  if (record == nullptr) return;
  const bool menu = (flags & kNativeMenu) != 0;
  const bool wasMenu = (record->flags & kNativeMenu) != 0;
  record->flags = flags;
  if (menu != wasMenu) display_->SetPopupMenu(record->xid, menu && record->parent == 0);
  ApplyFreeHints(*record);
}

void YX11WindowBackEnd::SetTitle(YWindowHandle window, const YString& title) {
  if (Window* record = Find(window)) display_->SetTitle(record->xid, title.ToUTF8());
}

YRect YX11WindowBackEnd::GetWindowRect(YWindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return {};
  Window& record = it->second;
  int32_t x = 0, y = 0, width = 0, height = 0;
  // A host moves its window without telling us: the place is asked each time.
  if (record.xid != 0 && display_->GetScreenRect(record.xid, x, y, width, height))
    record.rect = RectAt(x, y, width, height);
  return record.rect;
}

void YX11WindowBackEnd::SetWindowRect(YWindowHandle window, const YRect& rect) {
  Window* record = Find(window);
  if (record == nullptr) return;
  const int32_t width = WidthOf(rect);
  const int32_t height = HeightOf(rect);
  if (record->parent != 0) {
    // Inside a host (or a window of ours) the place is the parent's business: only the size follows.
    display_->Resize(record->xid, width, height);
    record->rect = RectAt(record->rect.left, record->rect.top, width, height);
  } else {
    record->rect = RectAt(rect.left, rect.top, width, height);
    UpdateSizeHints(window, *record);
    display_->MoveResize(record->xid, rect.left, rect.top, width, height);
  }
}

// The window manager keeps a free window's size between its limits: the model answers a sizing
// request for the smallest and the largest rectangle with them.
void YX11WindowBackEnd::UpdateSizeHints(YWindowHandle handle, const Window& window) {
  if (window.parent != 0 || (window.flags & kNativeChild) != 0) return;
  YRect smallest{0, 0, 0, 0};
  YRect largest{0, 0, 32766, 32766};
  YNativeInput input;
  input.kind = YNativeInput::Kind::Sizing;
  input.window = handle;
  input.rect = &smallest;
  Deliver(input);
  input.rect = &largest;
  Deliver(input);
  // The clamp measures a length as far minus near edge, as the framework's system does.
  const auto length = [](int32_t near, int32_t far) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{far} - near, 1, 32767));
  };
  display_->SetSizeHints(window.xid, length(smallest.left, smallest.right), length(smallest.top, smallest.bottom),
                         length(largest.left, largest.right), length(largest.top, largest.bottom), window.rect.left,
                         window.rect.top);
}

void YX11WindowBackEnd::SetVisible(YWindowHandle window, bool visible) {
  Window* record = Find(window);
  if (record == nullptr) return;
  if (visible) UpdateSizeHints(window, *record);
  display_->SetMapped(record->xid, visible);
  if (visible) record->minimized = false;
  record->mapped = visible;
  if ((record->flags & kNativeMenu) != 0) {
    if (visible) display_->Raise(record->xid);
    UpdateMenuGrab();
  }
  YMessageQueue::SetWindowVisible(window, visible);
}

void YX11WindowBackEnd::UpdateMenuGrab() {
  if (menuGrab_ != 0) {
    const Window* holder = Find(menuGrab_);
    if (holder != nullptr && holder->mapped && (holder->flags & kNativeMenu) != 0) return;
    display_->UngrabForMenu();
    menuGrab_ = 0;
  }
  for (const auto& [handle, window] : windows_) {
    if (window.xid == 0 || !window.mapped || (window.flags & kNativeMenu) == 0) continue;
    // A grab another client holds (a host's own menu) is left to it: the menu still shows.
    if (display_->GrabForMenu(window.xid)) menuGrab_ = handle;
    return;
  }
}

void YX11WindowBackEnd::SetMinimized(YWindowHandle window, bool minimized) {
  Window* record = Find(window);
  if (record == nullptr) return;
  if (minimized) {
    display_->Iconify(record->xid);
  } else {
    display_->SetMapped(record->xid, true);
  }
  record->minimized = minimized;
}

bool YX11WindowBackEnd::IsMinimized(YWindowHandle window) {
  const Window* record = Find(window);
  return record != nullptr && record->minimized;
}

void YX11WindowBackEnd::SetForeground(YWindowHandle window) {
  if (Window* record = Find(window)) {
    display_->Raise(record->xid);
    display_->SetInputFocus(record->xid);
  }
  foreground_ = window;
}

void YX11WindowBackEnd::Present(YWindowHandle window, const YBitmap& buffer, const YRect& area) {
  Window* record = Find(window);
  if (record == nullptr || buffer.Pixels() == nullptr) return;
  display_->PutImage(record->xid, buffer.Pixels(), buffer.Width(), buffer.Height(), area.left, area.top,
                     WidthOf(area), HeightOf(area));
  display_->Flush();
}

// ---- pointer ----

YPoint YX11WindowBackEnd::GetPointerPosition() {
  int32_t x = 0, y = 0;
  display_->QueryPointer(x, y);
  return {x, y};
}

void YX11WindowBackEnd::WarpPointer(YPoint screen) { display_->WarpPointer(screen.x, screen.y); }

void YX11WindowBackEnd::SetCapture(YWindowHandle window) {
  const Window* record = Find(window);
  if (record != nullptr && display_->GrabPointer(record->xid)) {
    capture_ = window;
    return;
  }
  // Released (or refused): the implicit grab of a held button still keeps the pointer's events ours.
  if (capture_ != 0) display_->UngrabPointer();
  capture_ = 0;
  // A shown menu keeps its own grab beyond a control's capture.
  if (menuGrab_ != 0) {
    menuGrab_ = 0;
    UpdateMenuGrab();
  }
}

void YX11WindowBackEnd::ApplyCursor(uint64_t cursor) {
  cursor_ = cursor;
  for (const auto& [handle, window] : windows_) {
    if (window.xid != 0) display_->DefineCursor(window.xid, cursor);
  }
}

void YX11WindowBackEnd::SetSystemCursor(YSystemCursor cursor) {
  auto it = systemCursors_.find(cursor);
  if (it == systemCursors_.end()) {
    const char* name = CursorName(cursor);
    const uint64_t made = name != nullptr ? display_->CreateNamedCursor(name) : display_->CreateBlankCursor();
    if (made == 0) return;
    it = systemCursors_.emplace(cursor, made).first;
  }
  ApplyCursor(it->second);
}

// Two colours only (no colour-cursor library): the opaque pixels (alpha from 128) in their mean colour.
uint64_t YX11WindowBackEnd::CreateImageCursor(const YBitmap& image, YPoint hotSpot) {
  const uint32_t* pixels = image.Pixels();
  const int32_t width = image.Width();
  const int32_t height = image.Height();
  if (pixels == nullptr || width <= 0 || height <= 0) return 0;
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height, 0);
  uint64_t sums[3] = {0, 0, 0};
  uint64_t opaque = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const uint32_t pixel = pixels[i];
    if ((pixel >> 24) < 128) continue;
    mask[i] = 1;
    sums[0] += (pixel >> 16) & 0xFF;
    sums[1] += (pixel >> 8) & 0xFF;
    sums[2] += pixel & 0xFF;
    ++opaque;
  }
  uint32_t colour = 0;
  if (opaque != 0) {
    colour = static_cast<uint32_t>((sums[0] / opaque) << 16 | (sums[1] / opaque) << 8 | (sums[2] / opaque));
  }
  const uint64_t cursor = display_->CreateMaskCursor(width, height, mask, colour, hotSpot.x, hotSpot.y);
  if (cursor != 0) imageCursors_.insert(cursor);
  return cursor;
}

void YX11WindowBackEnd::SetImageCursor(uint64_t cursor) {
  if (imageCursors_.count(cursor) != 0) ApplyCursor(cursor);
}

void YX11WindowBackEnd::DestroyImageCursor(uint64_t cursor) {
  if (imageCursors_.erase(cursor) == 0) return;
  if (cursor_ == cursor) ApplyCursor(0);
  display_->FreeCursor(cursor);
}

// ---- focus rectangles ----

void YX11WindowBackEnd::DrawFocusRect(const YRect& rect) {
  display_->InvertFrame(rect.left, rect.top, rect.right, rect.bottom);
}

int YX11WindowBackEnd::GetEventDescriptor() const { return display_->GetDescriptor(); }

// The old queue keeps a detached source (only its owner may replace it): it reads the connection
// no more, so the new thread alone does.
void YX11WindowBackEnd::AdoptCurrentThread() {
  std::shared_ptr<YMessageQueue> queue = YMessageQueue::SharedForCurrentThread();
  if (queue == queue_) return;
  auto source = std::make_shared<YPlatformX11EventSource>(*display_, [this](const YPlatformX11Event& e) { OnEvent(e); });
  queue->SetEventSource(source);
  source_->Detach();
  source_ = std::move(source);
  queue_ = std::move(queue);
}
