// The tab set's user side: clicks, dragging, keys and forwarded shortcuts, painting, the tab list
// menu, pages in windows of their own and the help text.
#include <algorithm>

#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/panels/YTabSet.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyle.h"

namespace {

constexpr int32_t kTabSetKeyLeft = 37;
constexpr int32_t kTabSetKeyRight = 39;
constexpr int32_t kTabSetCursorLink = 4;
constexpr int32_t kTabSetCursorMove = 9;
constexpr uint8_t kTabSetHoverState = 4;

}  // namespace

// ---- input ----

int32_t YTabSet::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  const auto overTab = [&]() -> int32_t { return GetChildArea().Contains(point) ? TabAt(point) : -1; };
  switch (event.kind) {
    case YInputEvent::kRightPress:
      return 1;
    case YInputEvent::kLeftRelease:
    case YInputEvent::kFocusLost:
      drag_ = -1;
      return YControl::HandleEvent(event);
    case YInputEvent::kRightRelease:
      if (IsFitAll()) {
        const int32_t tab = TabAt(point);
        if (tab >= 0 && ShowTabWindow(tab)) return 1;
        return YControl::HandleEvent(event);
      }
      ShowContextMenu();
      return 1;
    case YInputEvent::kLeftDoubleClick: {
      const int32_t tab = overTab();
      if (tab >= 0 && GetItemAt(tab)->GetEnableFlag() != nullptr) {
        bool* flag = GetItemAt(tab)->GetEnableFlag();
        *flag = !*flag;
        OnTabEnableToggled(tab);
        return 1;
      }
      [[fallthrough]];
    }
    case YInputEvent::kLeftPress: {
      const int32_t tab = overTab();
      if (tab >= 0) {
        YTabSetItem& item = *GetItemAt(tab);
        if ((event.modifiers & kKeyModifierControl) != 0 && item.GetPage() != nullptr) {
          if (item.IsPageDetached())
            ReattachTab(tab);
          else
            ShowTabWindow(tab);
          return 1;
        }
        Select(tab, true);
        drag_ = tab;
      }
      [[fallthrough]];
    }
    case YInputEvent::kMove: {
      const int32_t tab = TabAt(point);
      if (tab != hover_) {
        hover_ = tab;
        InvalidateSelf();
      }
      if (drag_ >= 0 && hover_ >= 0 && drag_ != hover_ && order_ != nullptr && orderCount_ > 0) {
        const int32_t from = std::clamp(drag_, 0, orderCount_ - 1);
        const int32_t to = std::clamp(hover_, 0, orderCount_ - 1);
        const int32_t moved = order_[from];
        if (from < to)
          std::copy(order_ + from + 1, order_ + to + 1, order_ + from);
        else
          std::copy_backward(order_ + to, order_ + from, order_ + from + 1);
        order_[to] = moved;
        InvalidateSelf();
        OnTabMoved.ExecuteImmediately({nullptr, this, 0, drag_, hover_}, "YTabSet::OnTabMoved");
        drag_ = hover_;
        Select(hover_, true);
      }
      return 1;
    }
    case YInputEvent::kKeyDown:
      if (event.keyCode == kTabSetKeyRight || event.keyCode == kTabSetKeyLeft) {
        const int32_t selected = GetSelected();
        if (event.keyCode == kTabSetKeyRight && selected < GetItemCount() - 1) Select(selected + 1, true);
        if (event.keyCode == kTabSetKeyLeft && selected > 0) Select(selected - 1, true);
        return 1;
      }
      return YControl::HandleEvent(event);
    case YInputEvent::kKeyUp:
      if (event.keyCode == kTabSetKeyRight || event.keyCode == kTabSetKeyLeft) return 1;
      return YControl::HandleEvent(event);
    default:
      return YControl::HandleEvent(event);
  }
}

int32_t YTabSet::PreviewInput(YControl* child, YInputEvent& event) {
  (void)child;
  if (items_.empty()) return 0;
  YControl* page = GetItemAt(GetSelected())->GetPage();
  if (page == nullptr) return 0;
  if (event.kind != YInputEvent::kKeyDown && event.kind != YInputEvent::kKeyUp) return 0;
  // The page's shortcuts for keys left to it, as if it had the focus.
  const YKeyRecord key = MakeKeyRecord(this, event.keyCode, event.modifiers, event.x, event.y, YKeyRecord::kFromDefault);
  if (event.kind == YInputEvent::kKeyDown) return page->KeyPressed.PostPendingEvent(&GetDeferredCallQueue(), key) ? 1 : 0;
  return page->KeyPressed.HasMatch(key) ? 1 : 0;
}

int32_t YTabSet::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  const int32_t tab = TabAt(point);
  if (tab >= 0) {
    cursor = nullptr;
    return tab == GetSelected() && order_ != nullptr ? kTabSetCursorMove : kTabSetCursorLink;
  }
  return YControl::GetCursorKind(point, cursor);
}

// ---- painting ----

void YTabSet::PaintContent(YDrawer& drawer) {
  const int32_t n = GetItemCount();
  YStyle* style = GetStyle();
  if (n == 0) {
    if (style != nullptr) style->PaintFocusMark(*this, drawer);
    return;
  }
  const uint8_t state = static_cast<uint8_t>(GetPaintState() & ~kTabSetHoverState);
  const bool styled = GetControlType() == kControlType;
  const YRect saved = drawer.GetClipRect();
  if (!styled) {
    const YColor face = GetStyleColor(1);
    const uint32_t alpha = ((face >> 24) * 30 + 30) / 256;
    drawer.FillRectangle(saved, (face & 0x00FFFFFF) | (alpha << 24), kDrawAlphaBlend);
  }
  const YRect& client = GetChildArea();
  const YSize size = GetSize();
  const bool vertical = (options_ & kVertical) != 0;
  int32_t left = 0, right = 0;
  if (style != nullptr) {
    left = style->GetMetric(YStyle::kMetricTabSetLeftSize);
    right = style->GetMetric(YStyle::kMetricTabSetRightSize);
  }
  const int32_t selected = GetSelected();
  const auto paintTab = [&](int32_t i) {
    const YRect tab = GetTabRect(i);
    YRect cell = vertical ? YRect{0, std::max(tab.top, client.top), size.width - 1, std::min(tab.bottom, client.bottom)}
                          : YRect{std::max(tab.left, client.left), 0, std::min(tab.right, client.right), size.height - 1};
    cell = {std::max(cell.left, saved.left), std::max(cell.top, saved.top), std::min(cell.right, saved.right),
            std::min(cell.bottom, saved.bottom)};
    if (cell.IsEmpty()) return;
    drawer.SetClipRect(cell);
    const bool isSelected = i == selected;
    if (styled) {
      if (style != nullptr) style->PaintTab(*this, drawer, cell, isSelected);
    } else if (isSelected) {
      drawer.FillRectangle(cell, GetStyleColor(1), kDrawAlphaBlend);
      SetFlag(YControlFlag::Inverted, true);
    }
    const YRect caption{tab.left + left, tab.top, tab.right - right, tab.bottom};
    PaintTabCaption(drawer, i, caption, static_cast<uint8_t>(state | (i == hover_ ? kTabSetHoverState : 0)));
    if (!styled && isSelected) SetFlag(YControlFlag::Inverted, false);
    drawer.SetClipRect(saved);
  };
  for (int32_t i = 0; i < n; ++i)
    if (i != selected) paintTab(i);
  // Tabs may overlap: the selected one lies over its neighbours.
  paintTab(selected);
  // The tabs fill the bar: the mark goes over them.
  if (style != nullptr) style->PaintFocusMark(*this, drawer);
}

void YTabSet::PaintTabCaption(YDrawer& drawer, int32_t position, const YRect& rectangle, uint8_t state) {
  YTabSetItem* item = GetItemAt(position);
  if (item == nullptr) return;
  const bool dimmed = item->GetEnableFlag() != nullptr && !*item->GetEnableFlag();
  const YCaptionRef& caption = dimmed ? item->GetDimmedCaption() : item->GetCaption();
  if (!caption.IsNull()) {
    uint8_t saved = 0;
    drawer.GetControlState(saved);
    drawer.SetControlState(state);
    caption.Get().Paint(caption, drawer, rectangle, nullptr, 255);
    drawer.SetControlState(saved);
  }
  const int8_t forced = HasFlag(YControlFlag::BrightBackground) ? 1 : 0;
  for (YControl* control : item->GetContainerControls())
    if (auto* button = dynamic_cast<YButton*>(control)) button->SetForcedState(forced);
}

// ---- the tab list ----

void YTabSet::ShowContextMenu() {
  contextMenu_.reset();
  contextMenu_ = std::make_unique<YPopupMenu>(*this, YString("YTabSetContextMenu"));
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    auto* row = new YMenuItem();
    row->InitFromCaption(GetItemAt(i)->GetCaption(), i);
    contextMenu_->AppendItem(row);
  }
  contextMenu_->Closed.AddCallback(this, &YTabSet::OnContextMenuClosed);
  contextMenu_->Open();
}

void YTabSet::OnContextMenuClosed(const YControlArgs&) {
  if (contextMenu_ == nullptr) return;
  const int64_t chosen = contextMenu_->GetChosenValue();
  if (chosen < 0) return;
  Select(static_cast<int32_t>(std::min<int64_t>(chosen, INT32_MAX)), false);
  PostControlChangeEvent(*this);
}

// ---- tab windows ----

bool YTabSet::ShowTabWindow(int32_t position) {
  if ((options_ & kPopupPages) == 0) return false;
  YTabSetItem* item = GetItemAt(position);
  if (item == nullptr || item->GetPage() == nullptr) return false;
  YControl& page = *item->GetPage();
  if (item->IsPageDetached()) {
    page.Invalidate();
    page.Show();
    page.ActivateWindow();
    return true;
  }
  page.ClearTaggedValue(0);
  page.SetTaggedValue(0, new YTaggedNumber(position), YObjectKind::Owned);
  page.Closed.AddCallback(this, &YTabSet::OnTabWindowClosed);
  YDetachedControl::Detach(item->GetDetachedPage(), page, this, item->GetCaption().GetText());
  return true;
}

void YTabSet::ReattachTab(int32_t position) {
  YTabSetItem* item = GetItemAt(position);
  if (item == nullptr || item->GetPage() == nullptr || !item->IsPageDetached()) return;
  YDetachedControl::Redock(item->GetDetachedPage());
}

void YTabSet::OnTabWindowClosed(const YControlArgs& args) {
  if (args.control == nullptr) return;
  const auto* number = dynamic_cast<const YTaggedNumber*>(args.control->GetTaggedValue(0));
  if (number != nullptr) ReattachTab(static_cast<int32_t>(number->GetValue()));
}

void YTabSet::OnParentDestroy() {
  for (const auto& item : items_) YDetachedControl::Redock(item->GetDetachedPage());
}

// ---- help ----

void YTabSet::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString::FromStaticText("controlname")), YVariant(YString("Tab-set")));
  item.SetAttribute(YHashedName(YString::FromStaticText("control")),
                    YVariant(YString("Tab-set is typically used wherever there is too much to edit, but not enough space "
                                     "to display it all. It can be also used to switch between possible alternatives.")));
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control>Left mouse button</control> selects a tab.");
  line("<control>Ctrl + Left mouse button or Right mouse button</control> displays the whole tab in a pop-up window "
       "(this is not used for all sets of tabs). This comes handy when you want to have multiple tabs visible at the "
       "same time.");
  line("<control>Left and Right arrows</control> select the neighbouring tab.");
  line("Click on one of the buttons on the border to scroll the control and show tabs that are currently invisible.");
}
