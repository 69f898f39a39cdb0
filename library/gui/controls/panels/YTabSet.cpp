/*
 * Lays out a strip of tabs, switches the pages behind them and keeps the selection. Measuring
 * stores each caption's extent in its item; GetTabRect() turns those extents, the style's metrics
 * and the scroll offset into rectangles, on which hit testing, scrolling and button placement
 * rest. A selection passes through SetSelected() to Actualise(), which swaps the pages, scrolls
 * and lays out, and then the window is laid out and the change event posted. Positions are display
 * positions, mapped to items through the optional order array.
 */
#include "gui/controls/panels/YTabSet.h"

#include <algorithm>
#include <climits>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"

namespace {

constexpr uint8_t kDimmedOpacity = 80;
// Opacity of the enable icon while it is switched off; the switched-on caption is left undimmed.
constexpr uint8_t kEnableIconOpacity = 60;

// Geometry is summed in 64 bits and narrowed only here, so large extents stop at the limit instead
// of wrapping: 3,000,000,000 becomes 2,147,483,647.
int32_t TabCoordinate(int64_t v) noexcept { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The position a button keeps in its tagged entry 0, -1 without one.
int32_t TaggedPosition(const YControl* control) {
  if (control == nullptr) return -1;
  const auto* number = dynamic_cast<const YTaggedNumber*>(control->GetTaggedValue(0));
  return number != nullptr ? static_cast<int32_t>(number->GetValue()) : -1;
}

// Clears entry 0 before filling it, and hands the new number over as owned by the control.
void SetTaggedPosition(YControl& control, int32_t position) {
  control.ClearTaggedValue(0);
  control.SetTaggedValue(0, new YTaggedNumber(position), YObjectKind::Owned);
}

}  // namespace

// ---- items ----

YTabSetItem::YTabSetItem(const YCaptionRef& caption, YControl* page) : page_(page), caption_(caption), dimmedCaption_(caption) {
  YCaption& dimmed = dimmedCaption_.Edit();
  dimmed.SetTextAlpha(kDimmedOpacity);
  dimmed.SetPictureAlpha(kDimmedOpacity);
}

// Redock() is called for every item, also when its page was never detached.
YTabSetItem::~YTabSetItem() {
  tagged_.ReleaseAll();
  YDetachedControl::Redock(detached_);
}

// ---- construction ----

YTabSet::YTabSet(YControl* parent, const YString& name, bool fitAll) : YControl(parent, name) {
  SetControlType(kControlType);
  SetLayoutRatio({GetLayoutRatio().width, 0});
  SetFlag(YControlFlag::ShowsHover, true);
  options_ = static_cast<uint8_t>(kEnableButtons | (fitAll ? kFitAll : 0));
  left_ = MakeScrollButton("Left", kLeftIcon, YSideLayout::kLeft, &YTabSet::OnLeftClicked);
  right_ = MakeScrollButton("Right", kRightIcon, YSideLayout::kRight, &YTabSet::OnRightClicked);
}

YRepeaterButton* YTabSet::MakeScrollButton(const char* name, int32_t icon, int32_t side,
                                           void (YTabSet::*click)(const YControlClickArgs&)) {
  auto* button = new YRepeaterButton(this, YString(name), YCaptionRef::FromIcon(icon, 0));
  button->ButtonClicked.AddCallback(this, click);
  button->UpdateLayoutTree();
  // Keyboard focus skips the scroll buttons.
  button->SetFlag(YControlFlag::TabStop, false);
  button->SetFlag(YControlFlag::UseParentHelp, true);
  auto* layout = new YSideLayout(*this, side);
  layout->AddControl(*button);
  return button;
}

// Clearing the items by hand runs their destructors, which put detached pages back while the other
// members and the base control still exist.
YTabSet::~YTabSet() {
  OnParentDestroy();
  // The items' pages are not ours; their containers and buttons are children and go with the tree.
  items_.clear();
}

YTabSetItem& YTabSet::AddItem(const YCaptionRef& caption, YControl* page) {
  auto item = std::make_unique<YTabSetItem>(caption, page);
  // Tested before the item is appended, so only the first tab finds the list empty and has its
  // page shown.
  if (page != nullptr) page->SetFlag(YControlFlag::Visible, items_.empty());
  // Room grows 4, 8, 16 and so on. The items live on the heap, so a reference returned earlier
  // stays valid when the vector moves.
  if (items_.size() == items_.capacity()) items_.reserve(std::max<size_t>(4, items_.capacity() * 2));
  items_.push_back(std::move(item));
  return *items_.back();
}

// Positions beyond the order array's count map to themselves: with a count of 2, position 3 is
// item 3.
int32_t YTabSet::ItemIndex(int32_t position) const noexcept {
  if (order_ != nullptr && position >= 0 && position < orderCount_) return order_[position];
  return position;
}

// The geometry and layout loops use the result unchecked, so an order array must hold a valid item
// index at each position it covers.
YTabSetItem* YTabSet::GetItemAt(int32_t position) const noexcept {
  const int32_t index = ItemIndex(position);
  if (position < 0 || index < 0 || index >= GetItemCount()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

// Does nothing when the container exists, so callers need not test first. The container is a child
// of the tab set; the item only points to it.
void YTabSet::EnsureTabContainer(YTabSetItem& item) {
  if (item.container_ != nullptr) return;
  auto* container = new YContainer(this, YString("TabContainer"));
  container->SetFlag(YControlFlag::OverlayControl, true);
  container->SetFlag(YControlFlag::Passive, true);
  container->SetFlag(YControlFlag::ManualSubControls, true);  // the manual documents the page's controls
  item.container_ = container;
  item.containerLayout_ = new YLinearLayout(*container, YLinearLayout::kHorizontal);
}

void YTabSet::AddControlToTab(YTabSetItem& item, YControl& control, bool spacer) {
  EnsureTabContainer(item);
  YLinearLayout& layout = *item.containerLayout_;
  // The first control gets no gap before it. The spacer itself is not recorded in
  // containerControls_, which lists just the controls handed in.
  if (spacer && !layout.GetControls().empty()) {
    auto* gap = new YControl(item.container_, YString());
    gap->SetControlType(0);
    gap->SetMinimumClientSize({6, 6});
    gap->SetLayoutRatio({0, 0});
    layout.AddControlNoSpace(*gap);
  }
  // Type and layout ratio set earlier by the caller are overwritten here.
  control.SetControlType(YButton::kFlatControlType);
  control.SetLayoutRatio({0, 0});
  if (auto* button = dynamic_cast<YButton*>(&control)) button->SetOnLevel(0);
  layout.AddControlNoSpace(control);
  item.containerControls_.push_back(&control);
}

// ---- geometry ----

YTabSet::Metrics YTabSet::GetMetrics() {
  YStyle* style = GetStyle();
  // Without a style the tabs have no sides and no overlap, and the container gap is an unscaled 8.
  if (style == nullptr) return {0, 0, 0, 8};
  return {style->GetMetric(YStyle::kMetricTabSetLeftSize), style->GetMetric(YStyle::kMetricTabSetRightSize),
          style->GetMetric(YStyle::kMetricTabSetOverlapSize), style->ScaleX(8)};
}

int32_t YTabSet::ContainerWidth(const YTabSetItem& item) const {
  return item.container_ != nullptr ? item.container_->GetMinimumSize().width : 0;
}

// The position is clamped to the tabs, and an empty strip or area gives the whole area. Widths
// come from captionExtent_, which stays 0 until GetMinimumContentSize() has measured the captions.
YRect YTabSet::GetTabRect(int32_t position) {
  const YRect& client = GetChildArea();
  const int32_t n = GetItemCount();
  if (n == 0 || client.IsEmpty()) return client;
  const int64_t i = std::clamp(position, 0, n - 1);
  const Metrics m = GetMetrics();
  const int64_t l = client.left, t = client.top, r = client.right, b = client.bottom;
  // The distance between two tabs' starts, apart from their content: with L = R = 10 and O = 5 it
  // is 15.
  const int64_t d = int64_t{m.left} + m.right - m.overlap;
  const int64_t sides = int64_t{m.left} + m.right;
  const auto rect = [](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return YRect{TabCoordinate(x0), TabCoordinate(y0), TabCoordinate(x1), TabCoordinate(y1)};
  };
  if (IsFitAll() && (options_ & kVertical) != 0) {
    const int64_t h = b - t + 1;
    // Multiplying before dividing spreads the remainder: a height of 100 over 3 tabs gives
    // boundaries at 0, 33, 66 and 100.
    return rect(l, t + h * i / n, r, t + h * (i + 1) / n);
  }
  if (IsFitAll() && (options_ & kEqualWidths) != 0) {
    // What is left for content after sides and overlaps. With L = R = 10, O = 5, three tabs and an
    // area from 0 to 200, w is 150 and the tabs span 0 to 70, 65 to 135 and 130 to 200.
    const int64_t w = (r - l) - sides - (n - 1) * d;
    return rect(l + d * i + w * i / n, t, l + d * i + sides + w * (i + 1) / n, b);
  }
  const auto width = [this](int32_t j) { return int64_t{GetItemAt(j)->captionExtent_}; };
  if (IsFitAll()) {
    int64_t sum = 0;
    for (int32_t j = 0; j < n; ++j) sum += d + width(j) + ContainerWidth(*GetItemAt(j));
    int64_t spare = r - (sum + l);
    int64_t x = 0;
    // Each tab takes an equal part of the room still spare, so 10 over 3 tabs is shared as 3, 3,
    // 4; a negative spare narrows them instead. The loop needs no end test: i is at most n - 1, so
    // it returns before n - j reaches 0.
    for (int32_t j = 0;; ++j) {
      const int64_t share = spare / (n - j);
      spare -= share;
      const int64_t own = width(j) + ContainerWidth(*GetItemAt(j));
      if (j == i) return rect(l + d * i + x, t, l + d * i + x + share + own + sides, b);
      x += share + own;
    }
  }
  // Scrolling tabs keep their natural width. With L = R = 10, O = 5, a caption of 40 and no
  // container, the first tab covers 0 to 59 and the next starts at 55.
  int64_t x = l - scrollOffset_;
  for (int32_t j = 0; j < i; ++j) {
    x += d + width(j);
    if (GetItemAt(j)->container_ != nullptr) x += m.gap + ContainerWidth(*GetItemAt(j));
  }
  int64_t right = x + sides + width(static_cast<int32_t>(i)) - 1;
  if (const YTabSetItem* item = GetItemAt(static_cast<int32_t>(i)); item->container_ != nullptr)
    right += m.gap + ContainerWidth(*item);
  return rect(x, t, right, b);
}

// Where two tabs overlap, the one with the lower position wins.
int32_t YTabSet::TabAt(YPoint point) {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (GetTabRect(i).Contains(point)) return i;
  return -1;
}

void YTabSet::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  const int32_t n = GetItemCount();
  if (n == 0) {
    minimum = preferred = {0, 0};
    return;
  }
  // Laying out first creates missing enable buttons and their containers, so that the container
  // sizes read below include them.
  LayOutTabs();
  YMeasuringDrawer measuring(*this);
  YDrawer& drawer = measuring.Get();
  const int64_t l = drawer.GetMetric(YStyle::kMetricTabSetLeftSize);
  const int64_t r = drawer.GetMetric(YStyle::kMetricTabSetRightSize);
  const int64_t o = drawer.GetMetric(YStyle::kMetricTabSetOverlapSize);
  const int64_t gap = GetMetrics().gap;
  const bool vertical = (options_ & kVertical) != 0;
  int64_t maxW = 0, maxH = 0, sumW = 0, sumH = 0;
  for (int32_t i = 0; i < n; ++i) {
    YTabSetItem& item = *GetItemAt(i);
    int32_t cw = 0, ch = 0;
    if (!item.caption_.IsNull()) {
      const YCaption& caption = item.caption_.Get();
      caption.GetSize(item.caption_, drawer, cw, ch);
      // Stored before the wrapping below, so the extent is that of the unwrapped caption.
      item.captionExtent_ = vertical ? ch : cw;
      // A caption lower than the tallest tab so far may wrap up to that height to save width. Only
      // earlier tabs count, so the order of the tabs can affect the result.
      if (ch < maxH && caption.CanWrap(item.caption_)) {
        const int32_t narrow = caption.GetWidthForHeight(item.caption_, drawer, static_cast<int32_t>(maxH));
        if (narrow < cw) {
          cw = narrow;
          ch = static_cast<int32_t>(maxH);
        }
      }
    } else {
      item.captionExtent_ = 0;
    }
    int64_t w = cw, h = ch;
    if (item.container_ != nullptr) {
      const YSize inner = item.container_->GetMinimumSize();
      w += inner.width + gap;
      h = std::max<int64_t>(h, inner.height);
    }
    sumW += w;
    sumH += h;
    maxW = std::max(maxW, w);
    maxH = std::max(maxH, h);
  }
  int64_t width = 0, height = 0;
  // A scrolling strip needs room for its widest tab only. With L = R = 10, O = 5 and contents of
  // 40, 60 and 50, that is 80; fit-all needs 60 + 150 - 10 = 200, and equal widths 3 * 80 - 10 =
  // 230.
  if (!vertical) {
    height = maxH;
    if (!IsFitAll())
      width = r + l + maxW;
    else if ((options_ & kEqualWidths) == 0)
      width = (r + l) * n + sumW - (n - 1) * o;
    else
      width = (r + l + maxW) * n - o * (n - 1);
  } else {
    width = r + l + maxW;
    if (!IsFitAll())
      height = maxH;
    else if ((options_ & kEqualWidths) == 0)
      height = sumH;
    else
      height = maxH * n;
  }
  minimum = preferred = {TabCoordinate(width), TabCoordinate(height)};
}

uint8_t YTabSet::GetResizableAxes() { return IsFitAll() ? 0 : 3; }

// Moves the offset just far enough to bring the tab into view. With one tab or none the offset
// returns to 0; with fit-all it is left alone.
void YTabSet::ScrollToTab(int32_t position) {
  const int32_t n = GetItemCount();
  if (n <= 1) {
    scrollOffset_ = 0;
    return;
  }
  if (IsFitAll()) return;
  const YRect& client = GetChildArea();
  const int32_t old = scrollOffset_;
  const YRect last = GetTabRect(n - 1);
  // Takes back empty room after the last tab: at offset 100, a last tab ending at 180 in an area
  // ending at 200 lowers the offset to 80. The wanted tab is measured afterwards, with the new
  // offset.
  if (last.right < client.right) scrollOffset_ = TabCoordinate(int64_t{scrollOffset_} - (int64_t{client.right} - last.right));
  const YRect tab = GetTabRect(position);
  if (tab.left < client.left) {
    scrollOffset_ = TabCoordinate(int64_t{scrollOffset_} + tab.left - client.left);
  } else if (tab.top < client.top || tab.right > client.right || tab.bottom > client.bottom) {
    // A tab narrower than the control is aligned at its right end; a wider one at its left, so
    // that its beginning shows.
    if (GetSize().width > int64_t{tab.right} - tab.left + 1)
      scrollOffset_ = TabCoordinate(int64_t{scrollOffset_} + tab.right - client.right);
    else
      scrollOffset_ = TabCoordinate(int64_t{scrollOffset_} + tab.left - client.left);
  }
  // When all tabs fit, the step for empty room can go below 0; this brings the strip back to its
  // start.
  if (scrollOffset_ < 0) scrollOffset_ = 0;
  if (scrollOffset_ != old) {
    InvalidateSelf();
    // The tabs' containers are real controls and must be moved along with the offset.
    LayOutTabs();
  }
}

// Goes to the tab before the one at the left corner: from 3 to 2. Positions 1, 0 and -1 (no tab
// there) all lead to tab 0.
void YTabSet::OnLeftClicked(const YControlClickArgs&) {
  if (scrollOffset_ <= 0) return;
  const YRect& client = GetChildArea();
  const int32_t first = TabAt({client.left, client.top});
  ScrollToTab(first <= 1 ? 0 : first - 1);
}

void YTabSet::OnRightClicked(const YControlClickArgs&) {
  const YRect& client = GetChildArea();
  const int32_t last = TabAt({client.right, client.bottom});
  // From tab 4 of six this goes to 5 and then stays there; with no tab at the corner it goes back
  // to tab 0.
  ScrollToTab(last < 0 ? 0 : std::min(last + 1, GetItemCount() - 1));
}

void YTabSet::LayOutTabs() {
  const int32_t n = GetItemCount();
  const YRect& client = GetChildArea();
  const Metrics m = GetMetrics();
  if (!IsFitAll() && n > 0) {
    // Probing R inside the left end, and L inside the right end below, ignores a neighbour of
    // which just the outer edge shows. No tab at a probe gives -1, which disables that button.
    const int32_t first = TabAt({TabCoordinate(int64_t{client.left} + m.right), client.top});
    left_->SetEnabled(first > 0);
    left_->SetVisible(true);
    const int32_t last = TabAt({TabCoordinate(int64_t{client.right} - m.left), client.bottom});
    right_->SetEnabled(last >= 0 && last != n - 1);
    right_->SetVisible(true);
  } else {
    left_->SetVisible(false);
    right_->SetVisible(false);
  }
  for (int32_t i = 0; i < n; ++i) {
    YTabSetItem& item = *GetItemAt(i);
    // An item whose flag was reset keeps its button, merely hidden, and can use it again once a
    // flag is set.
    if (item.enableFlag_ == nullptr) {
      if (item.enableButton_ != nullptr) item.enableButton_->SetFlag(YControlFlag::Visible, false);
    } else if ((options_ & kEnableButtons) != 0) {
      if (item.enableButton_ == nullptr) MakeEnableButton(item, i);
      YButton& button = *item.enableButton_;
      button.SetFlag(YControlFlag::Visible, true);
      button.SetSwitchable(true);
      // Bound again only when the item's flag pointer has changed.
      if (button.GetSwitchValue().GetBinding() != item.enableFlag_) button.SetSwitchValue(YBoolRef::Bind(*item.enableFlag_));
    }
    if (item.container_ != nullptr) {
      const YRect tab = GetTabRect(i);
      const int32_t cw = ContainerWidth(item);
      // The container ends R before the tab's end: with the tab's right at 159, R = 10 and a width
      // of 30 it starts at 119.
      item.container_->SetPosition({TabCoordinate(int64_t{tab.right} - m.right - cw), tab.top});
      item.container_->SetSize({TabCoordinate(int64_t{cw} + 1), TabCoordinate(int64_t{tab.bottom} - tab.top + 1)});
    }
  }
}

void YTabSet::MakeEnableButton(YTabSetItem& item, int32_t position) {
  EnsureTabContainer(item);
  YCaptionRef caption = YCaptionRef::FromIcon(kEnableIcon, 0);
  caption.Edit().SetTextAlpha(kEnableIconOpacity);
  caption.Edit().SetPictureAlpha(kEnableIconOpacity);
  auto* button = new YButton(item.container_, YString("Enable"), caption);
  AddControlToTab(item, *button, true);
  button->SetSwitchable(true);
  YCaptionRef on = YCaptionRef::FromIcon(kEnableIcon, 0);
  button->SetSwitchedCaption(on);
  // All enable buttons share one callback, which reads the tab's position back from this entry.
  SetTaggedPosition(*button, position);
  button->ButtonClicked.AddCallback(this, &YTabSet::OnEnableButtonClicked);
  item.enableButton_ = button;
}

// ---- selection ----

int32_t YTabSet::GetSelected() const noexcept {
  const int32_t n = GetItemCount();
  return n == 0 ? 0 : std::clamp(selected_.Get(), 0, n - 1);
}

// The depth counter makes a nested call return at once, should showing a page or laying out lead
// back here.
void YTabSet::Actualise() {
  if (actualiseDepth_ > 0 || items_.empty()) return;
  ++actualiseDepth_;
  YGuarded("YTabSet::Actualise", [this] {
    const int32_t selected = GetSelected();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
      YTabSetItem& item = *GetItemAt(i);
      if (i != selected && item.page_ != nullptr && !item.IsPageDetached()) item.page_->SetVisible(false);
    }
    // Shown after the others are hidden, so a page shared by two tabs ends up visible when either
    // is selected.
    if (YControl* page = GetItemAt(selected)->page_) page->SetVisible(true);
    ScrollToTab(selected);
    // ScrollToTab() lays out only when the offset changed, so this call covers the other case.
    LayOutTabs();
  });
  --actualiseDepth_;
}

void YTabSet::RelayoutWindowAfterSelection() {
  YControl* window = GetWindow();
  if (window == nullptr) return;
  if (window->HasFlag(YControlFlag::AutoSize)) {
    // The new page may need more or less room than the old one: the window follows it both ways.
    window->FitToContent(YControl::YFitMode::Exact);
    window->InvalidateSelf();
    return;
  }
  // The former state is remembered and put back, also on an exception, so a window that was not
  // shown is not marked as shown.
  const bool shown = window->HasFlag(YControlFlag::WindowShown);
  window->SetFlag(YControlFlag::WindowShown, false);
  try {
    if ((options_ & kRelayoutWindow) != 0) window->UpdateLayoutTree();
  } catch (...) {
    window->SetFlag(YControlFlag::WindowShown, shown);
    throw;
  }
  window->SetFlag(YControlFlag::WindowShown, shown);
  window->InvalidateSelf();
}

void YTabSet::SetSelected(const YValueLink<int32_t>& link, bool notify) {
  const int32_t n = GetItemCount();
  if (n == 0) return;
  YTabSetItem& requested = *GetItemAt(std::clamp(link.Get(), 0, n - 1));
  // A tab whose page has its own window brings up that window instead; the selection stays as it
  // was and no change event is posted.
  if (requested.IsPageDetached()) {
    ShowTabWindow(std::clamp(link.Get(), 0, n - 1));
    if ((options_ & kRelayoutWindow) != 0 && GetWindow() != nullptr) GetWindow()->UpdateLayoutTree();
    return;
  }
  if (!selected_.Receive(link)) return;
  // Writes the clamped position back into the link: a request for 9 with three tabs is stored as
  // 2.
  selected_.Set(GetSelected());
  YControl* window = GetWindow();
  const bool shown = window != nullptr && window->HasFlag(YControlFlag::WindowShown);
  if (window != nullptr) window->SetFlag(YControlFlag::WindowShown, false);
  Actualise();
  // Put back before the relayout, because RelayoutWindowAfterSelection() saves and restores the
  // same flag itself.
  if (window != nullptr) window->SetFlag(YControlFlag::WindowShown, shown);
  RelayoutWindowAfterSelection();
  // Posted last, when pages, scroll offset and layout already match the new selection.
  if (notify) PostControlChangeEvent(*this);
  // A refit window (its sizes no longer detected) is painted again after the owner was told.
  if (window != nullptr && !window->HasFlag(YControlFlag::SizesDetected)) window->InvalidateSelf();
}

// A position without an item, such as the -1 of an untagged button, still posts the tab set's
// event but no item event.
void YTabSet::OnTabEnableToggled(int32_t position) {
  OnTabEnableChanged.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0, position, 0});
  if (YTabSetItem* item = GetItemAt(position)) item->TabEvent.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
  if (YControl* window = GetWindow()) window->InvalidateSelf();
}

void YTabSet::OnEnableButtonClicked(const YControlClickArgs& args) { OnTabEnableToggled(TaggedPosition(args.control)); }

// Containers are laid out before the tabs, since tab geometry depends on their minimum sizes.
// Buttons are all made visible here; LayOutTabs() then hides those whose item has no flag.
void YTabSet::UpdateAppearance() {
  for (const auto& item : items_) {
    if (item->enableButton_ != nullptr) item->enableButton_->SetFlag(YControlFlag::Visible, true);
    if (item->container_ != nullptr) item->container_->UpdateLayoutTree();
  }
  YControl::UpdateAppearance();
  Actualise();
  // Needed besides Actualise(), which returns early for an empty strip and in a nested call; the
  // scroll buttons are still updated then.
  LayOutTabs();
  // Hidden pages are updated too, not just the selected one.
  for (const auto& item : items_)
    if (item->page_ != nullptr) item->page_->UpdateAppearance();
}

// ---- state ----

bool YTabSet::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  item.SetAttribute(YHashedName(YString::FromStaticText("selected")), YVariant(GetSelected()));
  return true;
}

// The tabs must be added before the state is loaded, as an empty strip drops the stored value. A
// missing attribute keeps the current selection, and a stored 5 with three tabs selects 2. No
// change event is posted.
void YTabSet::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  int32_t selected = GetSelected();
  if (const YXMLAttribute* stored = item.FindAttribute(YHashedName(YString::FromStaticText("selected"))))
    selected = stored->GetValue().ToInt32();
  if (items_.empty()) return;
  Select(std::clamp(selected, 0, GetItemCount() - 1), false);
}

// ---- description ----

void YTabSet::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kFitAllKey(YString::FromStaticText("fitallbuttons"));
  if (element.HasAttribute(kFitAllKey)) {
    // GetAttribute() takes no key and relies on the HasAttribute() call just before it, so keep
    // the two together. Without the attribute the constructor's choice stands.
    const bool on = element.GetAttribute().ToBool();
    options_ = static_cast<uint8_t>(on ? options_ | kFitAll : options_ & ~kFitAll);
  }
  static const YString kItems(YString::FromStaticText("items"));
  static const YString kItem(YString::FromStaticText("item"));
  YXMLItem* items = element.FindSubitem(kItems);
  if (items == nullptr) return;
  for (YXMLItem* child = items->GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    // Names are compared without regard to case; other children are skipped.
    if (child->GetName().CompareRangeNoCase(0, kItem, 0, INT32_MAX) != 0) continue;
    YCaptionRef caption;
    caption.ReadProperties(*child);
    // Described tabs start without a page, which the owner can give them through SetPage().
    // Existing tabs are kept, so reading a description twice appends its tabs twice.
    AddItem(caption, nullptr);
  }
}
