// The behaviour shared by the toolkit's menu lists: the window beside the pointer, the chain of open
// sub-menus, the choice, the keys and the menu geometry.
#include "gui/controls/menus/YMenuList.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/captions/YStandardIcons.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyRight = 39;

YControl* MenuModuleRoot(const YControl& control) noexcept {
  YWindowsModule* module = control.GetModule();
  return module != nullptr && module->HasRootControl() ? &module->GetRootControl() : nullptr;
}

int32_t ClampToInt32(int64_t v) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The menus running modally on this thread now.
thread_local constinit int32_t tModalMenus = 0;

bool IsMenuKey(int32_t key) noexcept {
  return key == kKeyEnter || key == kKeySpace || key == kKeyEscape || key == kKeyLeft || key == kKeyRight;
}

}  // namespace

YControl* YMenuList::ModuleRootOf(const YControl& control) noexcept { return MenuModuleRoot(control); }

YMenuList::YMenuList(YControlOperations& operations) : YListBox(operations) { Initialise(); }

YMenuList::YMenuList(YControl* parent, const YString& name) : YListBox(parent, name) { Initialise(); }

void YMenuList::BuildMenuWindow(YControl& owner, int32_t closeControlType) {
  SetControlType(kControlType);
  // A menu lives for one choice: it has no window state to keep, and it opens where the pointer is.
  SetFlag(YControlFlag::AutoSaveState, false);
  SetFlag(YControlFlag::MoveToScreenCenter, false);
  if (GetWindowSystem() != nullptr) InitWindow(&owner, YString(), false, {0, 0}, {1, 1}, false);
  SetControlType(kControlType);
  SetCaptionType(0);
  SetMinimumClientSize({kMinimumClientWidth, GetMinimumClientSize().height});
  // The window is as large as its rows measure: laid out before it shows, it opens at that size
  // (a window sized only by hand would keep the one pixel it was made with).
  SizeFromContent();
  SetPopupWindowFlags();
  auto* close = new YButton(this, YString("Close"), YStandardButton::Close);
  close->SetFramed(false);
  if (closeControlType >= 0) close->SetControlType(closeControlType);
  (new YSideLayout(*this, YSideLayout::kBottom))->AddControlNoSpace(*close);
  AddPlacementLayout(*this, 0, 0, 0, 8);
}

void YMenuList::Initialise() {
  auto rows = std::make_unique<YMenuItemStore>(true);
  SetSource(rows.get(), true);
  rows_ = rows.release();
  SetBoxFlags(GetBoxFlags() | kSkipDisabled | kSelectOnMove);
  SetMinimumVisibleRows(0);
  GetScrollBar().SetFlag(YControlFlag::Visible, false);
  // A menu opens with no row current.
  GetSelectionLink().Set(-1);
  ListChanged.AddCallback(this, &YMenuList::OnSelectionChanged);
}

YMenuList::~YMenuList() {
  // The callback reads the rows and the chain: no call may run while they go.
  DisconnectAll();
  CloseChain();
  if (parentMenu_ != nullptr && parentMenu_->openSubmenu_ == this) parentMenu_->openSubmenu_ = nullptr;
  parentMenu_ = nullptr;
}

YMenuList& YMenuList::GetRootMenu() noexcept {
  YMenuList* root = this;
  while (root->parentMenu_ != nullptr) root = root->parentMenu_;
  return *root;
}

// ---- showing ----

void YMenuList::PlaceAtPointer() {
  const YPoint anchor = GetCursorPosOnScreen();
  PlaceWindowAt(anchor);
  UpdateLayoutTree();
  // The second placing keeps the laid-out size on the screen.
  PlaceWindowAt(anchor);
  chosenItem_ = nullptr;
  chosenValue_ = -1;
  CloseChain();
  parentMenu_ = nullptr;
  owner_ = nullptr;
}

void YMenuList::PrepareForOwner(YControl* owner) noexcept {
  chosenItem_ = nullptr;
  chosenValue_ = -1;
  parentMenu_ = nullptr;
  owner_ = owner;
}

int32_t YMenuList::ShowModal() {
  if (tModalMenus > 0) return 2;
  PlaceAtPointer();
  ++tModalMenus;
  struct Leave {
    ~Leave() { --tModalMenus; }
  } leave;
  YControl::ShowModal();
  return chosenValue_ != -1 ? 1 : 2;
}

void YMenuList::Open() {
  PlaceAtPointer();
  YControl::Open();
}

// ---- the chain ----

void YMenuList::Select(int32_t index) {
  if (index == -1) {
    GetSelectionLink().Set(-1);
    return;
  }
  const int32_t before = GetSelectedIndex();
  YListBox::Select(index, true);
  // The menu follows its own selection at once; the posted change finds the chain in place.
  if (GetSelectedIndex() != before) OpenItemSubmenu(index);
}

void YMenuList::OnSelectionChanged(const YControlArgs&) { OpenItemSubmenu(GetSelectedIndex()); }

void YMenuList::OpenItemSubmenu(int32_t index) {
  if (index < 0 || index >= GetItemCount()) return;
  const YMenuItem& row = GetMenuItem(index);
  OpenSubmenu(row.IsEnabled() ? row.GetSubmenu() : nullptr, index);
}

void YMenuList::OpenSubmenu(YMenuList* submenu, int32_t index) {
  if (submenu == openSubmenu_) return;
  // A menu cannot open itself or one of its openers beside itself: the chain would loop.
  for (const YMenuList* opener = this; opener != nullptr; opener = opener->parentMenu_)
    if (opener == submenu) return;
  CloseChain();
  openSubmenu_ = submenu;
  if (submenu == nullptr) return;
  submenu->AdoptStyleOf(*this);
  submenu->UpdateLayoutTree();
  const YRect& window = GetWindowRect();
  submenu->PlaceWindowAt({ClampToInt32(int64_t{window.left} + GetPlacementWidth()),
                          ClampToInt32(int64_t{window.top} + GetItemRect(index).top)});
  submenu->chosenItem_ = nullptr;
  submenu->openSubmenu_ = nullptr;
  submenu->parentMenu_ = this;
  submenu->Show();
  // The keyboard stays with this menu until Right moves it.
  ActivateWindow();
}

void YMenuList::CloseChain() {
  YMenuList* popup = openSubmenu_;
  openSubmenu_ = nullptr;
  while (popup != nullptr) {
    popup->OnClose();
    YMenuList* next = popup->openSubmenu_;
    popup->openSubmenu_ = nullptr;
    // A closed popup no longer points at its opener, which may be destroyed before it.
    popup->parentMenu_ = nullptr;
    popup = next;
  }
}

// ---- the choice ----

void YMenuList::Finish(int32_t result) {
  if (owner_ != nullptr) {
    YInputEvent closed;
    closed.kind = kMenuClosedEvent;
    closed.control = this;
    closed.keyCode = result;
    owner_->HandleEvent(closed);
    return;
  }
  EndWindow(result);
}

void YMenuList::ChooseCurrent() {
  const int32_t index = GetSelectedIndex();
  if (index < 0 || index >= GetItemCount()) return;
  YMenuItem& row = GetMenuItem(index);
  if (row.GetSubmenu() != nullptr) {
    OpenSubmenu(row.IsEnabled() ? row.GetSubmenu() : nullptr, index);
    return;
  }
  if (!row.IsEnabled()) return;
  YMenuList& root = GetRootMenu();
  root.chosenItem_ = &row;
  row.chosen.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, &row, 0});
  root.chosenValue_ = row.GetValue();
  root.CloseChain();
  root.Finish(1);
}

void YMenuList::Cancel() {
  chosenValue_ = -1;
  YMenuList& root = GetRootMenu();
  root.CloseChain();
  root.Finish(2);
}

void YMenuList::CloseIfFocusLeft(YControl* window) {
  YMenuList& root = GetRootMenu();
  if (root.owner_ != nullptr) return;
  for (const YMenuList* menu = openSubmenu_; menu != nullptr; menu = menu->openSubmenu_)
    if (menu == window) return;
  for (const YMenuList* menu = parentMenu_; menu != nullptr; menu = menu->parentMenu_)
    if (menu == window) return;
  chosenValue_ = -1;
  root.CloseChain();
  root.EndWindow(2);
}

// ---- input ----

int32_t YMenuList::HandleEvent(YInputEvent& event) {
  if (event.kind == YInputEvent::kKeyDown) {
    switch (event.keyCode) {
      case kKeyEnter:
      case kKeySpace:
        ChooseCurrent();
        return 1;
      case kKeyEscape:
        Cancel();
        return 1;
      case kKeyLeft:
        if (YMenuList* parent = parentMenu_) {
          parent->ActivateWindow();
          parent->openSubmenu_ = nullptr;
          parentMenu_ = nullptr;
          OnClose();
          CloseChain();
        } else if (owner_ != nullptr) {
          ForwardInputEvent(*owner_, event);
        }
        return 1;
      case kKeyRight: {
        const int32_t index = GetSelectedIndex();
        if (index >= 0 && index < GetItemCount() && GetMenuItem(index).GetSubmenu() != nullptr) {
          OpenItemSubmenu(index);
          YMenuList* submenu = GetMenuItem(index).GetSubmenu();
          if (openSubmenu_ == submenu) submenu->ActivateWindow();
        } else if (owner_ != nullptr) {
          ForwardInputEvent(*owner_, event);
        }
        return 1;
      }
      default:
        break;
    }
  } else if (event.kind == YInputEvent::kKeyUp && IsMenuKey(event.keyCode)) {
    return 1;
  } else if (event.kind == YInputEvent::kActivation && !event.active && GetModalResult() == 0 &&
             HasFlag(YControlFlag::CloseOnDeactivate)) {
    CloseIfFocusLeft(event.otherWindow);
    return 1;
  }
  return YListBox::HandleEvent(event);
}

void YMenuList::ActivateItem(YInputEvent& event, int32_t index) {
  YListBox::ActivateItem(event, index);
  if (event.kind == YInputEvent::kLeftRelease) ChooseCurrent();
}

int32_t YMenuList::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  cursor = nullptr;
  return ItemAtPoint(point) >= 0 ? 4 : 5;
}

// ---- geometry and painting ----

int32_t YMenuList::ArrowColumn() {
  YStyle* style = GetStyle();
  const YAlphaMask* arrow = style != nullptr ? style->GetStandardIcon(kArrowIcon) : nullptr;
  return arrowGap_ + (arrow != nullptr ? arrow->Width() : 0);
}

int32_t YMenuList::GetAskedItemHeight() const noexcept {
  const int32_t requested = GetRequestedItemHeight();
  return requested == ownItemHeight_ ? 0 : requested;
}

void YMenuList::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  // The list box's minimum without its row measure: each row is measured once, below. A height
  // asked for is all the list box needs to find its item height without measuring the rows.
  YStyle& layoutStyle = GetLayoutStyle();
  if (GetAskedItemHeight() > 0) UpdateItemHeight();
  SetCheckBoxSize(layoutStyle.ScaleX(layoutStyle.GetMetric(kMetricListBoxItemCheckBoxSize)));
  const int64_t checkArea = 2 * int64_t{GetCheckBoxMargin()} + GetCheckBoxSize();
  minimum = {ClampToInt32(checkArea * std::max(GetColumnCount(), 1)),
             ClampToInt32(int64_t{GetMinimumVisibleRows()} * std::max(GetItemHeight(), 0))};
  preferred = minimum;
  if (GetSource() == nullptr) return;
  YSize area = GetWorkAreaSize();
  // Without a screen (no window system) nothing bounds the menu.
  if (area.width <= 0 || area.height <= 0) area = {INT32_MAX / 4, INT32_MAX / 4};
  const int64_t W = area.width, H = area.height;
  YMeasuringDrawer measuring(*this);
  YDrawer& drawer = measuring.Get();
  const int32_t count = GetItemCount();
  hasSubmenus_ = false;
  for (int32_t i = 0; i < count && !hasSubmenus_; ++i) hasSubmenus_ = GetMenuItem(i).GetSubmenu() != nullptr;
  // An icon column only for a menu that shows an icon somewhere.
  bool anyIcon = false;
  for (int32_t i = 0; i < count && !anyIcon; ++i) anyIcon = GetMenuItem(i).HasIcon();
  for (int32_t i = 0; i < count; ++i) GetMenuItem(i).SetIconCellShown(anyIcon);
  int64_t extra = hasSubmenus_ ? ArrowColumn() : 0;
  if (HasItemChecks()) extra += int64_t{GetCheckBoxSize()} + 2 * int64_t{GetCheckBoxMargin()};
  YStyle* style = GetStyle();
  const int64_t L = style != nullptr ? style->ScaleY(style->GetMetric(kMetricDefaultListBoxItemHeight)) : 0;
  // Each row is as high as its own lines: a title alone takes one, a title with its description
  // two. A height a description or the caller asked for is every row's least; the one the menu set
  // itself last time is not, or a menu measured twice would grow its short rows.
  const int64_t asked = GetAskedItemHeight() > 0 ? GetItemHeight() : 0;
  // Every row measuring 0 with no metric and no item height would give rows of 0 pixels, and no
  // number of rows that fit: a row is at least 1 pixel high.
  const int64_t least = std::max({L, asked, int64_t{1}});
  // One measure a row, at the screen's width: a row that fits keeps its one line (and gives its
  // natural width), a wider one is wrapped to the screen.
  int64_t width = extra + 1;
  std::vector<int32_t> heights(static_cast<size_t>(std::max(count, 0)), ClampToInt32(least));
  for (int32_t i = 0; i < count; ++i) {
    const YCaptionRef caption = GetMenuItem(i).GetCaption(*this, 0);
    if (caption.IsNull()) continue;
    int32_t used = 0;
    const int64_t h = caption.Get().GetHeightForWidth(caption, drawer, ClampToInt32(std::max<int64_t>(W - extra, 1)), &used);
    width = std::max(width, int64_t{used} + extra);
    heights[static_cast<size_t>(i)] = ClampToInt32(std::max(h + 2, least));
  }
  int64_t lowest = INT32_MAX, tallest = 1;
  for (const int32_t h : heights) {
    lowest = std::min<int64_t>(lowest, h);
    tallest = std::max<int64_t>(tallest, h);
  }
  if (count == 0) lowest = least;
  // The grid's height with c columns: row i lies in grid row i / c, as high as its tallest cell.
  const auto gridHeight = [&](int64_t c) {
    int64_t total = 0;
    for (int64_t r = 0; r * c < count; ++r) {
      int64_t row = 0;
      for (int64_t i = r * c; i < std::min<int64_t>((r + 1) * c, count); ++i) row = std::max<int64_t>(row, heights[static_cast<size_t>(i)]);
      total += row;
    }
    return total;
  };
  const int64_t columnWidth = width + 4;
  // The fewest columns whose grid fits the screen's height lie between those that rows of the
  // lowest and of the tallest height would need; the tallest rows' count always fits.
  const auto columnsFor = [&](int64_t rowHeight) {
    const int64_t fit = std::max<int64_t>(H / rowHeight, 1);
    return std::max<int64_t>((count - 1 + fit) / fit, 1);
  };
  int64_t needed = columnsFor(lowest);
  const int64_t most = columnsFor(tallest);
  while (needed < most && gridHeight(needed) > H) ++needed;
  int64_t columns = std::max<int64_t>(GetColumnCount(), needed);
  columns = std::max<int64_t>(std::min<int64_t>(columns, W / std::max<int64_t>(columnWidth, 1)), 1);
  // The shortest row is the list's item height, which its own later updates keep.
  ownItemHeight_ = ClampToInt32(lowest);
  SetRequestedItemHeight(ownItemHeight_);
  SetListFlags(GetListFlags() | kDevicePixelHeight);
  SetItemHeight(ownItemHeight_);
  SetColumnCount(ClampToInt32(columns));
  SetColumnWidth(ClampToInt32(columnWidth));
  const int32_t wantedWidth = ClampToInt32(columnWidth * columns);
  const int32_t wantedHeight = ClampToInt32(gridHeight(columns));
  SetItemHeights(std::move(heights));
  minimum = {std::max(minimum.width, wantedWidth), std::max(minimum.height, wantedHeight)};
  preferred = {std::max(preferred.width, wantedWidth), std::max(preferred.height, wantedHeight)};
}

void YMenuList::PaintItemText(YDrawer& drawer, const YCaptionRef& caption, const YRect& rectangle, uint8_t paintState,
                               int32_t index) {
  YRect text = rectangle;
  if (hasSubmenus_) {
    const int32_t column = ArrowColumn();
    if (index >= 0 && index < GetItemCount() && GetMenuItem(index).GetSubmenu() != nullptr) {
      YStyle* style = GetStyle();
      const YAlphaMask* arrow = style != nullptr ? style->GetStandardIcon(kArrowIcon) : nullptr;
      if (arrow != nullptr) {
        const YRect target{ClampToInt32(int64_t{rectangle.right} - column + 1), rectangle.top, rectangle.right,
                           rectangle.bottom};
        drawer.PaintImageAligned(target, arrow, {0, 0, arrow->Width() - 1, arrow->Height() - 1}, 0,
                                 style->GetColor(1, this, paintState), kDrawAlphaBlend, -1);
      }
    }
    text.right = ClampToInt32(int64_t{text.right} - column);
  }
  YListBox::PaintItemText(drawer, caption, text, paintState, index);
}

