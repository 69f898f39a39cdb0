/*
 * Lays out, paints and drives a row of titles whose popups drop down below them. Titles take their
 * place from the widths that MeasureItems stores in the items, so a new title has width 0 until a
 * measuring pass runs; painting, hit testing and popup placement then share GetTitleRect. Input
 * ends up in SetHighlight, which closes the old popup, moves the highlight and lets OpenItemPopup
 * act if menu mode is on. Callers therefore set menuMode_ before they call it. Choices leave
 * through the deferred-call queue.
 */
#include "gui/controls/menus/YMenuBar.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/style/YStyle.h"

namespace {

constexpr int32_t kBarKeyEnter = 13;
constexpr int32_t kBarKeyLeft = 37;
constexpr int32_t kBarKeyRight = 39;

// Sums are made in 64 bits and saturate here, so extreme sizes or offsets stick at the int32_t
// limits instead of wrapping to the other side.
int32_t BarCoordinate(int64_t v) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

YMenuBar::YMenuBar(YControl* parent, const YString& name) : YControl(parent, name) {
  SetControlType(kControlType);
  const YSize ratio = GetLayoutRatio();
  SetLayoutRatio({ratio.width, 0});
  SetFlag(YControlFlag::ShowsPressed, true);
  SetFlag(YControlFlag::ShowsHover, true);
}

YMenuBar::~YMenuBar() = default;

YMenuBarItem& YMenuBar::AddItem(YCaptionRef caption, std::unique_ptr<YPopupMenu> popup) {
  // The argument keeps the popup until the item is fully built, so a throwing constructor leaves
  // exactly one owner to delete it.
  auto item = std::make_unique<YMenuBarItem>(std::move(caption), popup.get(), true, true);
  popup.release();  // the item owns it now
  try {
    items_.list.Add(item.get());
  } catch (...) {
    item.reset();  // deletes the popup with it
    throw;
  }
  return *item.release();
}

// Queues the item's own event only: MenuChoice, highlight and menu mode stay as they are, unlike a
// real press in HandleEvent.
void YMenuBar::ClickItem(int32_t index) {
  if (index < 0 || index >= items_.list.Count()) return;
  items_.list[index]->PostActivated();
}

// ---- geometry ----

YMenuBar::Metrics YMenuBar::GetTitleMetrics() {
  YStyle* style = GetStyle();
  // Without a style the titles are as wide as their captions and stand edge to edge.
  if (style == nullptr) return {0, 0, 0};
  return {style->GetMetric(kMetricLeftSize), style->GetMetric(kMetricRightSize), style->GetMetric(kMetricOverlapSize)};
}

void YMenuBar::MeasureItems(int32_t availableHeight) {
  YMeasuringDrawer measuring(*this);
  YDrawer& drawer = measuring.Get();
  for (int32_t i = 0; i < items_.list.Count(); ++i) {
    YMenuBarItem& item = *items_.list[i];
    YCaptionRef& caption = item.EditCaption();
    if (caption.IsNull()) {
      // A title without a caption still takes up its left and right margins in the row.
      item.SetMeasuredSize(0, 0);
      continue;
    }
    caption.Edit().SetBoxAlignment(0);
    int32_t width = 0, height = 0;
    caption.Get().GetSize(caption, drawer, width, height);
    // Wrapping may widen the title but never takes it below its natural width: natural 30 and 24
    // for the height gives 30.
    if (height < availableHeight && caption.Get().CanWrap(caption)) {
      width = std::max(width, caption.Get().GetWidthForHeight(caption, drawer, availableHeight));
      height = availableHeight;
    }
    item.SetMeasuredSize(width, height);
  }
}

YRect YMenuBar::GetTitleRect(int32_t index) {
  if (index < 0 || index >= items_.list.Count()) return {0, 0, -1, -1};
  const Metrics m = GetTitleMetrics();
  const YRect& content = GetChildArea();
  int64_t x = content.left;
  // Each step advances by the title's full width less the overlap. With content.left 0, margins 5
  // and 5, overlap 2 and widths 30 and 40, title 0 spans 0 to 39 and title 1 spans 38 to 87; right
  // edges are inclusive, hence the - 1 below.
  for (int32_t j = 0; j < index; ++j) x += int64_t{items_.list[j]->GetWidth()} + m.left + m.right - m.overlap;
  const int64_t end = x + m.left + m.right + items_.list[index]->GetWidth() - 1;
  return {BarCoordinate(x), content.top, BarCoordinate(end), content.bottom};
}

YRect YMenuBar::GetCaptionRect(int32_t index) {
  YRect title = GetTitleRect(index);
  if (title.IsEmpty()) return title;
  const Metrics m = GetTitleMetrics();
  return {BarCoordinate(int64_t{title.left} + m.left), title.top, BarCoordinate(int64_t{title.right} - m.right), title.bottom};
}

int32_t YMenuBar::ItemAtPoint(YPoint point) {
  // In the strip that two neighbours share the left one wins, even when the right one is
  // highlighted and painted on top.
  for (int32_t i = 0; i < items_.list.Count(); ++i)
    if (GetTitleRect(i).Contains(point)) return i;
  return -1;
}

void YMenuBar::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  if (items_.list.Count() == 0) {
    minimum = preferred = {0, 0};
    return;
  }
  // The incoming minimum.height serves as the available height, so it must be read before the
  // result overwrites it.
  MeasureItems(minimum.height);
  const Metrics m = GetTitleMetrics();
  // n titles share n - 1 overlaps. Widths 30 and 40 with margins 5 and 5 and overlap 2 give -2 +
  // 40 + 50 = 88, the span 0 to 87 of GetTitleRect.
  int64_t width = int64_t{1 - items_.list.Count()} * m.overlap;
  int32_t height = 0;
  for (int32_t i = 0; i < items_.list.Count(); ++i) {
    width += int64_t{m.left} + m.right + items_.list[i]->GetWidth();
    height = std::max(height, items_.list[i]->GetHeight());
  }
  minimum = preferred = {BarCoordinate(width), height};
}

void YMenuBar::UpdateAppearance() {
  YControl::UpdateAppearance();
  const YRect& content = GetChildArea();
  // Rectangle edges are inclusive: top 2 and bottom 21 make 20 rows.
  MeasureItems(content.bottom - content.top + 1);
}

// ---- menus ----

void YMenuBar::CloseHighlightedPopup() {
  // SetHighlight stores its index unchecked, and gaining focus asks for title 0 even in an empty
  // bar, so the range is tested here.
  if (highlight_ >= 0 && highlight_ < items_.list.Count()) {
    YMenuBarItem& item = *items_.list[highlight_];
    if (item.IsEnabled() && item.GetPopup() != nullptr) {
      YPopupMenu* popup = item.GetPopup();
      popup->OpenSubmenu(nullptr, 0);  // closes the sub-menus opened from it
      popup->OnClose();
    }
  }
  popupOpen_ = false;
}

void YMenuBar::SetHighlight(int32_t index) {
  // Must run before highlight_ changes, because it closes the popup of the title stored there.
  // With menu mode off, the same index closes its popup too, and OpenItemPopup then returns at
  // once.
  if (index != highlight_ || !menuMode_) CloseHighlightedPopup();
  if (index != highlight_) {
    highlight_ = index;
    InvalidateSelf();
    PostControlChangeEvent(*this);
  }
  OpenItemPopup(index);
}

void YMenuBar::OpenItemPopup(int32_t index) {
  if (!menuMode_ || index < 0 || index >= items_.list.Count()) return;
  YMenuBarItem& item = *items_.list[index];
  YPopupMenu* popup = item.GetPopup();
  if (!item.IsEnabled() || popup == nullptr) return;
  popup->UpdateLayoutTree();
  const YRect& window = GetWindow()->GetWindowRect();
  const YPoint origin = GetWindowOrigin();
  const YRect title = GetTitleRect(index);
  // Window position, bar origin and title left add up to screen coordinates: 100 + 10 + 38 puts
  // the popup at x 148. Its top is the bar's full height down, not the content's.
  popup->PlaceWindowAt({BarCoordinate(int64_t{window.left} + origin.x + title.left),
                        BarCoordinate(int64_t{window.top} + origin.y + GetSize().height)});
  popup->PrepareForOwner(this);
  popup->Show();
  popup->ActivateWindow();
  popupOpen_ = true;
}

void YMenuBar::PostMenuChoice(YPopupMenu* popup, YEventReceiver* chosen) {
  MenuChoice.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0, popup, chosen});
}

// ---- painting ----

void YMenuBar::PaintContent(YDrawer& drawer) {
  const int32_t count = items_.list.Count();
  if (count == 0) return;
  YStyle* style = GetStyle();
  const YRect& content = GetChildArea();
  const uint8_t paintState = GetPaintState();
  const auto paintTitle = [&](int32_t i) {
    const YRect title = GetTitleRect(i);
    // The background covers the control's full height but is cut to the content's sides and the
    // clip. The caption rectangle stays uncut, so a partial repaint does not shift the text.
    YRect cell{std::max(title.left, content.left), 0, std::min(title.right, content.right), GetSize().height - 1};
    const YRect clip = drawer.GetClipRect();
    cell = {std::max(cell.left, clip.left), std::max(cell.top, clip.top), std::min(cell.right, clip.right),
            std::min(cell.bottom, clip.bottom)};
    if (cell.IsEmpty()) return;
    YMenuBarItem& item = *items_.list[i];
    if (style != nullptr) style->PaintMenuBarItem(*this, drawer, cell, i == highlight_, item.IsEnabled());
    PaintItemText(drawer, i, GetCaptionRect(i), paintState);
  };
  for (int32_t i = 0; i < count; ++i)
    if (i != highlight_) paintTitle(i);
  // Titles may overlap: the highlighted one lies over its neighbours.
  if (highlight_ >= 0 && highlight_ < count) paintTitle(highlight_);
}

void YMenuBar::PaintItemText(YDrawer& drawer, int32_t index, const YRect& rectangle, uint8_t paintState) {
  if (index < 0 || index >= items_.list.Count()) return;
  const YCaptionRef& caption = items_.list[index]->GetCaption();
  if (caption.IsNull()) return;
  uint8_t savedState = 0;
  drawer.GetControlState(savedState);
  drawer.SetControlState(paintState);
  caption.Get().Paint(caption, drawer, rectangle, nullptr, 255);
  // The drawer is shared with whatever is painted next, so its earlier state is put back.
  drawer.SetControlState(savedState);
}

int32_t YMenuBar::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  // Uses the point's real height, whereas HandleEvent looks at the horizontal position alone.
  const int32_t index = ItemAtPoint(point);
  if (index >= 0 && items_.list[index]->IsEnabled()) {
    cursor = nullptr;
    return 4;
  }
  return YControl::GetCursorKind(point, cursor);
}

// ---- input ----

int32_t YMenuBar::HandleEvent(YInputEvent& event) {
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kMove: {
      const YRect& content = GetChildArea();
      const YPoint origin = GetWindowOrigin();
      // The content's middle row replaces the event's y, so presses and moves above or below the
      // content still find their title.
      const YPoint point{event.x - origin.x, content.top + (content.bottom - content.top) / 2};
      // Toggled before SetHighlight: a second press on an open title turns menu mode off, so its
      // popup closes and is not reopened.
      if (event.kind == YInputEvent::kLeftPress) menuMode_ = !menuMode_;
      const int32_t index = ItemAtPoint(point);
      if (index >= 0 && items_.list[index]->GetPopup() == nullptr && event.kind == YInputEvent::kLeftPress) {
        YMenuBarItem& item = *items_.list[index];
        item.PostActivated();
        PostMenuChoice(nullptr, &item);
        SetHighlight(-1);
        menuMode_ = false;
        return 1;
      }
      SetHighlight(index);
      return 1;
    }
    case YInputEvent::kLeave:
      // While the bar has the focus or is in menu mode, the highlight outlives the pointer.
      if (!HasFocus() && !menuMode_) SetHighlight(-1);
      return YControl::HandleEvent(event);
    case YInputEvent::kKeyDown:
    case YInputEvent::kKeyUp:
      if (event.keyCode == kBarKeyEnter || event.keyCode == kBarKeyLeft || event.keyCode == kBarKeyRight) {
        // Both halves of these keystrokes are consumed, so the base control never sees a lone
        // release.
        if (event.kind == YInputEvent::kKeyUp) return 1;
        if (event.keyCode == kBarKeyEnter) {
          menuMode_ = true;
          OpenItemPopup(highlight_);
        } else {
          const int32_t step = event.keyCode == kBarKeyLeft ? -1 : 1;
          const int32_t last = items_.list.Count() - 1;
          // The highlight stops at the ends instead of wrapping; from -1 either arrow lands on
          // title 0. The test on last keeps std::clamp from getting an upper bound below its lower
          // one.
          if (last >= 0) SetHighlight(std::clamp(highlight_ + step, 0, last));
        }
        return 1;
      }
      if (highlight_ < 0) SetHighlight(0);
      return YControl::HandleEvent(event);
    case YInputEvent::kFocusGained:
      if (highlight_ < 0) SetHighlight(0);
      return YControl::HandleEvent(event);
    case YInputEvent::kFocusLost:
      SetHighlight(-1);
      return YControl::HandleEvent(event);
    case YPopupMenu::kMenuClosedEvent: {
      // Cleared first, so that neither SetHighlight call below can drop a popup down again.
      menuMode_ = false;
      auto* popup = dynamic_cast<YPopupMenu*>(event.control);
      if (event.keyCode == 2 || popup == nullptr) {
        // The same index with menu mode off closes the popup but keeps the title highlighted, and
        // no choice is posted.
        SetHighlight(highlight_);
      } else {
        // The chosen row is read before SetHighlight(-1) closes the popup.
        PostMenuChoice(popup, popup->GetChosenItem());
        SetHighlight(-1);
      }
      ActivateWindow();
      return 1;
    }
    default:
      return YControl::HandleEvent(event);
  }
}

// ---- description ----

void YMenuBar::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YString kItemName(YString::FromStaticText("item"));
  const auto isItem = [](YXMLItem& item) { return item.GetName().CompareRangeNoCase(0, kItemName, 0, INT32_MAX) == 0; };
  for (YXMLItem* child = element.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    if (!isItem(*child)) continue;
    bool nested = false;
    // One nested item is enough to need a popup, which then reads the same element itself; an item
    // without any becomes a plain title.
    for (YXMLItem* sub = child->GetFirstSubitem(); sub != nullptr && !nested; sub = sub->GetNext()) nested = isItem(*sub);
    std::unique_ptr<YPopupMenu> popup;
    if (nested) {
      popup = std::make_unique<YPopupMenu>(*this, YString());
      popup->ReadProperties(*child);
    }
    YCaptionRef caption;
    caption.ReadProperties(*child);
    AddItem(std::move(caption), std::move(popup));
  }
}
