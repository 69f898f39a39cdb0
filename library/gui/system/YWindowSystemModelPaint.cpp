// YWindowSystemModel: painting a window through its back buffer, screenshots, the drag frame and the
// pointer's shape.
#include <algorithm>
#include <memory>

#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyleCursor.h"
#include "gui/system/YMessageLoopCounterGuard.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowSystemModel.h"

namespace {

// "W3CD" in memory order; its search starts at entry 3 of the cursor's table.
constexpr int32_t kNativeCursorTag = YTag("W3CD");
static_assert(kNativeCursorTag == 0x44433357);
constexpr int32_t kNativeCursorHome = 3;

constexpr YSystemCursor kSystemCursors[16] = {
    YSystemCursor::Arrow,      YSystemCursor::Wait,     YSystemCursor::Cross, YSystemCursor::Text,
    YSystemCursor::Hand,       YSystemCursor::Forbidden, YSystemCursor::Arrow, YSystemCursor::Arrow,
    YSystemCursor::Arrow,      YSystemCursor::Move,     YSystemCursor::Diagonal, YSystemCursor::Vertical,
    YSystemCursor::Horizontal, YSystemCursor::None,     YSystemCursor::Pin,   YSystemCursor::Hand,
};

// A native cursor made from a style's image, kept in the image's table and destroyed with it.
class YNativeCursor final : public YTaggedObject {
 public:
  YNativeCursor(YWindowBackEnd& backEnd, uint64_t cursor) noexcept : backEnd_(backEnd), cursor_(cursor) {}
  ~YNativeCursor() override { backEnd_.DestroyImageCursor(cursor_); }
  uint64_t Get() const noexcept { return cursor_; }

 private:
  YWindowBackEnd& backEnd_;
  uint64_t cursor_;
};

}  // namespace

void YWindowSystemModel::PaintWindow(YControl& window, const YRect& update) {
  YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return;
  const YSize extent = window.GetEffectiveExtent();
  YRect area = update;
  if (area.right <= area.left && area.bottom <= area.top) {
    if (!FullRepaint().load(std::memory_order_relaxed)) return;
    area = {0, 0, extent.width - 1, extent.height - 1};
  }
  if (data->glDrawer.HasContext()) {
    data->glDrawer.BeginFrame(extent, 1.0, 1.0);
    window.PerformPaintDispatch(data->glDrawer);
    data->glDrawer.Present(&area);
    return;
  }
  YBitmap& buffer = data->backBuffer;
  if (buffer.Width() != extent.width || buffer.Height() != extent.height) {
    buffer.SetSizeDirect(extent);
    window.InvalidateWhole();
    area = {0, 0, extent.width, extent.height};
  }
  data->styleDrawer.SetStyle(window.GetStyle());
  data->styleDrawer.SetPaintedControl(&window);
  window.PerformPaintDispatch(data->drawer);
  // The update area is exclusive but goes out with its right and bottom edges, which at the
  // window's edge lie one past the buffer: the copy stays inside it.
  const YRect copy{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, buffer.Width() - 1),
                   std::min(area.bottom, buffer.Height() - 1)};
  if (!copy.IsEmpty()) backEnd_->Present(data->nativeWindow, buffer, copy);
}

void YWindowSystemModel::InvalidateRect(YControl& control, const YRect& area) {
  const YWin32WindowData* data = control.GetWindow() != nullptr ? CheckedData(*control.GetWindow()) : nullptr;
  if (data == nullptr || area.right <= area.left || area.bottom <= area.top) return;
  YMessageQueue::InvalidateRect(data->nativeWindow, {area.left, area.top, area.right - 1, area.bottom - 1});
}

void YWindowSystemModel::Update(YControl& control) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  YControl* window = control.GetWindow();
  const YWin32WindowData* data = window != nullptr ? CheckedData(*window) : nullptr;
  YRect area;
  if (data == nullptr || !YMessageQueue::ValidateWindow(data->nativeWindow, area)) return;
  YScopedLock hold(paintLock_);
  PaintWindow(*window, {area.left, area.top, area.right + 1, area.bottom + 1});
}

YDrawer* YWindowSystemModel::GetDrawer(YControl& window) {
  YWin32WindowData* data = FindWindowData(window);
  if (data == nullptr) return nullptr;
  if (data->glDrawer.HasContext()) {
    data->glDrawer.SetClipRect({0, 0, data->glDrawer.GetWidth() - 1, data->glDrawer.GetHeight() - 1});
    return &data->glDrawer;
  }
  data->drawer.SetClipRect({0, 0, data->drawer.GetWidth() - 1, data->drawer.GetHeight() - 1});
  return &data->drawer;
}

bool YWindowSystemModel::GetScreenShot(YControl& window, YBitmap& bitmap) {
  YWin32WindowData* data = CheckedData(window);
  if (data == nullptr) return false;
  // Twice: what the first paint changes (a layout settling, a cache filled) shows in the second.
  window.PaintAtOnce(*this);
  window.PaintAtOnce(*this);
  if (data->glDrawer.HasContext()) {
    data->glDrawer.GetScreenShot(bitmap);
    return true;
  }
  bitmap.Assign(data->backBuffer);
  bitmap.SetAlpha(255);
  return true;
}

void YWindowSystemModel::DrawDragFrame(YControl& window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (CheckedData(window) == nullptr) return;
  for (int32_t i = 0; i < 4; ++i) backEnd_->DrawFocusRect({x + i, y + i, x + width - i, y + height - i});
}

void YWindowSystemModel::SetCursor(YControl& window, YStyleCursor* cursor, int32_t kind) {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  if (FindWindowData(window) == nullptr) return;
  if (kind >= 0 && kind <= 15) {
    if (classRegistered_) backEnd_->SetSystemCursor(kSystemCursors[kind]);
    return;
  }
  // Every caller passes the style's cursor for these kinds; without one there is nothing to show.
  if (cursor == nullptr || cursor->image == nullptr) return;
  auto& entries = cursor->entries;
  if (const int32_t found = entries.Find(kNativeCursorTag); found >= 0) {
    backEnd_->SetImageCursor(static_cast<YNativeCursor*>(entries[found].object)->Get());
    return;
  }
  const int32_t slot = entries.FindFree(kNativeCursorHome);
  const YBitmap& image = *cursor->image;
  if (slot < 0 || image.IsPaletted()) {
    throw YException(YString("YWindowSystem::SetCursor"), YString("Could not create system cursor."));
  }
  // Alpha below the threshold is transparent, anything else opaque in the pixel's own colour.
  YBitmap shape(YSize{image.Width(), image.Height()});
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (int32_t x = 0; x < image.Width(); ++x) {
      const uint32_t pixel = image.Pixel(x, y);
      const bool opaque = (pixel >> 24) >= cursor->alphaThreshold;
      shape.Pixels()[int64_t{y} * image.Width() + x] = opaque ? (pixel | 0xFF000000u) : 0u;
    }
  }
  const uint64_t made = backEnd_->CreateImageCursor(shape, {cursor->hotSpot.x, cursor->hotSpot.y});
  if (made == 0) throw YException(YString("YWindowSystem::SetCursor"), YString("Could not create system cursor."));
  std::unique_ptr<YNativeCursor> record;
  try {
    record = std::make_unique<YNativeCursor>(*backEnd_, made);
  } catch (...) {
    backEnd_->DestroyImageCursor(made);
    throw;
  }
  entries.Set(slot, kNativeCursorTag, record.release(), YObjectKind::Owned);
  backEnd_->SetImageCursor(made);
}
