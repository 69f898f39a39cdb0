/*
 * Plays the part of a window system in memory, so that window code can run and be examined with no
 * display. The Inject methods build a YNativeInput and pass it to Deliver; where an event implies
 * new state, such as a moved pointer, rect or dpi, that state is recorded first, so whatever
 * handles the event finds it in place. The remaining methods read and write the same records,
 * keyed by the handles YMessageQueue gives out. Calls for a handle with no record mostly do
 * nothing or answer a default. Rects include their right and bottom edges, so a width is right -
 * left + 1.
 */
#include "gui/system/YHeadlessWindowBackEnd.h"

#include <cstdlib>
#include <utility>

// One screen of 1920 x 1080 at 96 dpi, whose work area ends 40 rows above the bottom edge.
YHeadlessWindowBackEnd::YHeadlessWindowBackEnd() : screens_{{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, 96}} {}

void YHeadlessWindowBackEnd::SetScreens(std::vector<Screen> screens) {
  // An empty list is ignored: the screen lookups call screens_.front() without a check, so at
  // least one screen must remain.
  if (!screens.empty()) screens_ = std::move(screens);
}

// A dpi of 0 or less removes the window's own value, and GetWindowDpi then goes back to the
// nearest screen's.
void YHeadlessWindowBackEnd::SetWindowDpi(YWindowHandle window, int32_t dpi) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.dpi = dpi;
}

// ---- injection ----

void YHeadlessWindowBackEnd::TrackPointer(YWindowHandle window, YPoint point) {
  const YRect rect = GetWindowRect(window);
  // Events carry window coordinates, pointer_ holds screen coordinates: point x 5 in a window
  // whose left is 100 gives 105.
  pointer_ = {rect.left + point.x, rect.top + point.y};
}

void YHeadlessWindowBackEnd::InjectMove(YWindowHandle window, YPoint point) {
  TrackPointer(window, point);
  YNativeInput input;
  input.kind = YNativeInput::Kind::Move;
  input.window = window;
  input.point = point;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectButton(YWindowHandle window, YMouseButton button, bool down, YPoint point) {
  TrackPointer(window, point);
  YNativeInput input;
  input.kind = down ? YNativeInput::Kind::ButtonDown : YNativeInput::Kind::ButtonUp;
  input.window = window;
  input.point = point;
  input.button = button;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectWheel(YWindowHandle window, int32_t notches, YPoint point) {
  TrackPointer(window, point);
  YNativeInput input;
  input.kind = YNativeInput::Kind::Wheel;
  input.window = window;
  input.point = point;
  input.value = notches;
  Deliver(input);
}

// Names no window and leaves pointer_ where it was.
void YHeadlessWindowBackEnd::InjectLeave() {
  YNativeInput input;
  input.kind = YNativeInput::Kind::Leave;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectKey(YWindowHandle window, int32_t virtualKey, bool down) {
  YNativeInput input;
  input.kind = down ? YNativeInput::Kind::KeyDown : YNativeInput::Kind::KeyUp;
  input.window = window;
  input.value = virtualKey;
  Deliver(input);
}

// Takes one UTF-16 unit, so a character outside the basic plane needs two calls, high surrogate
// first.
void YHeadlessWindowBackEnd::InjectCharacter(YWindowHandle window, char16_t unit) {
  YNativeInput input;
  input.kind = YNativeInput::Kind::Character;
  input.window = window;
  input.value = unit;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectTouch(YWindowHandle window, YNativeInput::Kind phase, int32_t pointerId,
                                         YPoint point) {
  YNativeInput input;
  // The caller's phase becomes the event kind unchecked. Unlike the mouse events, a touch does not
  // move pointer_.
  input.kind = phase;
  input.window = window;
  input.point = point;
  input.value = pointerId;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectDroppedFiles(YWindowHandle window, YPoint point, std::vector<YString> files) {
  YNativeInput input;
  input.kind = YNativeInput::Kind::DropFiles;
  input.window = window;
  input.point = point;
  input.files = std::move(files);
  Deliver(input);
}

// Only delivers the request; the window's record stays until DestroyNativeWindow is called.
void YHeadlessWindowBackEnd::InjectClose(YWindowHandle window) {
  YNativeInput input;
  input.kind = YNativeInput::Kind::Close;
  input.window = window;
  Deliver(input);
}

// Leaves foreground_ alone, which changes through SetForeground or when that window is destroyed.
void YHeadlessWindowBackEnd::InjectFocus(YWindowHandle window) {
  YNativeInput input;
  input.kind = YNativeInput::Kind::Focus;
  input.window = window;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectMoved(YWindowHandle window, YPoint screen) {
  if (auto it = windows_.find(window); it != windows_.end()) {
    YRect& r = it->second.rect;
    // Keeps the size: a window spanning 10 to 109 moved to x 50 spans 50 to 149. The right side is
    // worked out from the old r before the assignment replaces it.
    r = {screen.x, screen.y, static_cast<int32_t>(screen.x + (int64_t{r.right} - r.left)),
         static_cast<int32_t>(screen.y + (int64_t{r.bottom} - r.top))};
  }
  YNativeInput input;
  input.kind = YNativeInput::Kind::Moved;
  input.window = window;
  input.point = screen;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectResized(YWindowHandle window, YSize size, bool maximised) {
  if (auto it = windows_.find(window); it != windows_.end()) {
    YRect& r = it->second.rect;
    // The edge is inclusive, hence the - 1: left 10 with width 200 gives right 209.
    r.right = static_cast<int32_t>(int64_t{r.left} + size.width - 1);
    r.bottom = static_cast<int32_t>(int64_t{r.top} + size.height - 1);
  }
  YNativeInput input;
  input.kind = YNativeInput::Kind::Resized;
  input.window = window;
  // For this kind, point carries the new width and height, not a position.
  input.point = {size.width, size.height};
  input.value = maximised ? 1 : 0;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectSizing(YWindowHandle window, YRect& rect) {
  YNativeInput input;
  input.kind = YNativeInput::Kind::Sizing;
  input.window = window;
  // Hands over the address of the caller's rect, so an adjustment made through the event reaches
  // the caller. The recorded rect is not changed here.
  input.rect = &rect;
  Deliver(input);
}

void YHeadlessWindowBackEnd::InjectDpiChanged(YWindowHandle window, int32_t dpi) {
  // Recorded before delivery because the event carries no dpi: a handler has to ask GetWindowDpi,
  // which then answers the new value.
  SetWindowDpi(window, dpi);
  YNativeInput input;
  input.kind = YNativeInput::Kind::DpiChanged;
  input.window = window;
  Deliver(input);
}

// ---- the record ----

const YHeadlessWindowBackEnd::Window* YHeadlessWindowBackEnd::FindWindow(YWindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const YBitmap* YHeadlessWindowBackEnd::GetCursorImage(uint64_t cursor) const {
  auto it = cursors_.find(cursor);
  return it == cursors_.end() ? nullptr : &it->second;
}

// ---- screens ----

YString YHeadlessWindowBackEnd::GetName() const { return YString("Headless window-system"); }

// Picks the screen with the smallest squared distance to the point; a point inside a screen has
// distance 0. For bounds ending at 1919, 1079 the point 1930, 1085 gives 11 * 11 + 6 * 6 = 157. On
// a tie the earlier screen in the list wins.
const YHeadlessWindowBackEnd::Screen& YHeadlessWindowBackEnd::NearestScreen(YPoint point) const {
  const Screen* best = &screens_.front();
  // Negative means that no screen has been measured yet, so the first one is always taken.
  int64_t bestDistance = -1;
  for (const Screen& screen : screens_) {
    const YRect& b = screen.bounds;
    const int64_t dx = point.x < b.left ? int64_t{b.left} - point.x : point.x > b.right ? int64_t{point.x} - b.right : 0;
    const int64_t dy = point.y < b.top ? int64_t{b.top} - point.y : point.y > b.bottom ? int64_t{point.y} - b.bottom : 0;
    const int64_t distance = dx * dx + dy * dy;
    if (bestDistance < 0 || distance < bestDistance) {
      best = &screen;
      bestDistance = distance;
    }
  }
  return *best;
}

// Without a point the first screen answers, which makes it the primary one.
YRect YHeadlessWindowBackEnd::GetWorkArea(const YPoint* point) {
  return point == nullptr ? screens_.front().workArea : NearestScreen(*point).workArea;
}

bool YHeadlessWindowBackEnd::GetProcessDpiAwareness(int32_t& awareness) {
  // A negative awareness_ stands for a system that cannot tell; the caller's variable is then left
  // untouched.
  if (awareness_ < 0) return false;
  awareness = awareness_;
  return true;
}

// A dpi set for the window wins over that of the screen nearest its centre.
bool YHeadlessWindowBackEnd::GetWindowDpi(YWindowHandle window, int32_t& dpi) {
  if (!windowDpi_) return false;
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  if (it->second.dpi > 0) {
    dpi = it->second.dpi;
  } else {
    const YRect& r = it->second.rect;
    // The centre decides for a window across two screens: one spanning 1800 to 2199 has its centre
    // at 1999, so it belongs to a right-hand screen that starts at 1920.
    dpi = NearestScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}).dpi;
  }
  return true;
}

bool YHeadlessWindowBackEnd::GetMonitorDpi(const YPoint* point, int32_t& dpi) {
  if (!monitorDpi_) return false;
  dpi = point == nullptr ? screens_.front().dpi : NearestScreen(*point).dpi;
  return true;
}

// ---- windows ----

YWindowHandle YHeadlessWindowBackEnd::CreateNativeWindow(YWindowProcedure& procedure, const YString& className,
                                                         const YString& title, uint32_t flags, const YRect& rect) {
  // Checked before a handle is made, so a simulated failure leaves nothing to undo.
  if (creationFails_) return 0;
  const YWindowHandle handle = YMessageQueue::CreateWindow(&procedure, YWindowKind::Mapped);
  Window& window = windows_[handle];
  window.className = className;
  window.title = title;
  window.flags = flags;
  window.rect = rect;
  return handle;
}

void YHeadlessWindowBackEnd::DestroyNativeWindow(YWindowHandle window) {
  // The record goes first and serves as the guard: a second call, or a handle that was never
  // recorded, stops here and does not reach YMessageQueue.
  if (windows_.erase(window) == 0) return;
  YMessageQueue::DestroyWindow(window);
  // Clears the remaining references, so neither foreground_ nor capture_ keeps naming a destroyed
  // window.
  if (foreground_ == window) foreground_ = 0;
  if (capture_ == window) capture_ = 0;
}

bool YHeadlessWindowBackEnd::SetParent(YWindowHandle window, uint64_t parent) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  // The parent is stored unchecked, since it may be a host's window that has no record here.
  it->second.parent = parent;
  return true;
}

bool YHeadlessWindowBackEnd::ResizeParent(YWindowHandle window, YSize size) {
  auto it = windows_.find(window);
  if (it == windows_.end() || it->second.parent == 0) return false;
  // A parent with a record gets its rect resized from its top left corner, with no Resized event;
  // for any other parent the size is kept for GetHostWindowSize.
  auto parent = windows_.find(static_cast<YWindowHandle>(it->second.parent));
  if (parent == windows_.end()) {
    // A host's window: nothing of it is kept here but the size it was given.
    hostSizes_[it->second.parent] = size;
    return true;
  }
  YRect& rect = parent->second.rect;
  rect = YRect{rect.left, rect.top, rect.left + size.width - 1, rect.top + size.height - 1};
  return true;
}

YSize YHeadlessWindowBackEnd::GetHostWindowSize(uint64_t host) const {
  auto it = hostSizes_.find(host);
  return it != hostSizes_.end() ? it->second : YSize{};
}

uint32_t YHeadlessWindowBackEnd::GetFlags(YWindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.flags;
}

void YHeadlessWindowBackEnd::SetFlags(YWindowHandle window, uint32_t flags) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.flags = flags;
}

void YHeadlessWindowBackEnd::SetTitle(YWindowHandle window, const YString& title) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.title = title;
}

YRect YHeadlessWindowBackEnd::GetWindowRect(YWindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? YRect{} : it->second.rect;
}

void YHeadlessWindowBackEnd::SetWindowRect(YWindowHandle window, const YRect& rect) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.rect = rect;
}

void YHeadlessWindowBackEnd::SetVisible(YWindowHandle window, bool visible) {
  // Visibility is kept by YMessageQueue, not in the record; the count only keeps out handles that
  // do not belong to this back end.
  if (windows_.count(window) != 0) YMessageQueue::SetWindowVisible(window, visible);
}

void YHeadlessWindowBackEnd::SetMinimized(YWindowHandle window, bool minimized) {
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.minimized = minimized;
}

bool YHeadlessWindowBackEnd::IsMinimized(YWindowHandle window) {
  auto it = windows_.find(window);
  return it != windows_.end() && it->second.minimized;
}

void YHeadlessWindowBackEnd::SetForeground(YWindowHandle window) { foreground_ = window; }

void YHeadlessWindowBackEnd::Present(YWindowHandle window, const YBitmap& buffer, const YRect& area) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  Window& record = it->second;
  // The recorded screen follows the buffer's size, so that area means the same place in both.
  if (record.screen.Width() != buffer.Width() || record.screen.Height() != buffer.Height()) {
    record.screen.SetSize(buffer.Width(), buffer.Height());
  }
  YRect where = area;
  // Copies from the same position it writes to. The log below gets area as it was passed, in order
  // of presentation.
  record.screen.CopyPixels(where, buffer, {area.left, area.top});
  record.presented.push_back(area);
}

// ---- pointer ----

void YHeadlessWindowBackEnd::WarpPointer(YPoint screen) {
  if (!warpsIgnored_) pointer_ = screen;
  // Logged even when warpsIgnored_ keeps the pointer still, so an attempted warp can still be
  // seen. No Move event follows from here.
  warps_.push_back(screen);
}

void YHeadlessWindowBackEnd::SetSystemCursor(YSystemCursor cursor) {
  cursor_ = cursor;
  // At most one image cursor is current, and choosing a system cursor drops it.
  imageCursor_ = 0;
}

uint64_t YHeadlessWindowBackEnd::CreateImageCursor(const YBitmap& image, YPoint hotSpot) {
  (void)hotSpot;
  // 0 reports failure, as with windows. Numbers are handed out in sequence and not reused after a
  // cursor is destroyed.
  if (cursorCreationFails_) return 0;
  const uint64_t cursor = nextCursor_++;
  cursors_.emplace(cursor, image);
  return cursor;
}

void YHeadlessWindowBackEnd::SetImageCursor(uint64_t cursor) {
  // An unknown cursor leaves the current choice as it is.
  if (cursors_.count(cursor) != 0) imageCursor_ = cursor;
}

void YHeadlessWindowBackEnd::DestroyImageCursor(uint64_t cursor) {
  cursors_.erase(cursor);
  // Destroying the cursor in use leaves no image cursor, while cursor_ still holds the last system
  // cursor set.
  if (imageCursor_ == cursor) imageCursor_ = 0;
}
