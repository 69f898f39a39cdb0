// YMenuList: the list box that behaves as a menu: YMenuItem rows in a small window of its own beside
// the pointer, a chain of open sub-menus, the choice its caller reads, the menu keys and the menu
// geometry (rows wrapped into columns that fit the work area). YPopupMenu and the combo edit's list
// are both built on it.
//
// A row may open a sub-menu to its right: a list keeps exactly one chain of open sub-menus below it,
// each pointing back at its parent, and only the root of a chain records the choice. A list runs
// modally (ShowModal), modelessly (Open, its close event tells the end), or for an owner, which then
// learns the end as an input event of kind kMenuClosedEvent whose control is the root list and whose
// keyCode is the result (1 chosen, 2 cancelled). GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/lists/YListBox.h"
#include "gui/controls/menus/YMenuItem.h"

class YMenuList : public YListBox {
 public:
  static constexpr int32_t kControlType = 23;
  static constexpr int32_t kMenuClosedEvent = 21;
  static constexpr int32_t kArrowIcon = 1;  // "right"
  static constexpr int32_t kDefaultArrowGap = 12;
  static constexpr int32_t kMinimumClientWidth = 100;

  // Closes the open chain below and leaves the parent's chain.
  ~YMenuList() override;

  int32_t GetItemCount() const noexcept { return rows_->GetCount(); }
  YMenuItem& GetMenuItem(int32_t index) const { return rows_->GetMenuItem(index); }
  YMenuItemStore& GetRows() const noexcept { return *rows_; }

  int32_t GetArrowGap() const noexcept { return arrowGap_; }
  void SetArrowGap(int32_t gap) noexcept { arrowGap_ = gap; }
  // The row height a description or the caller asked for (0 for none): not the one the menu set
  // itself when it measured its rows.
  int32_t GetAskedItemHeight() const noexcept;
  // Set by GetMinimumContentSize: some row has a sub-menu, so every row keeps the arrow column.
  bool HasSubmenus() const noexcept { return hasSubmenus_; }

  // ---- the chain and the choice ----
  YMenuList* GetOpenSubmenu() const noexcept { return openSubmenu_; }
  YMenuList* GetParentMenu() const noexcept { return parentMenu_; }
  YMenuList& GetRootMenu() noexcept;
  YControl* GetOwner() const noexcept { return owner_; }
  void SetOwner(YControl* owner) noexcept { owner_ = owner; }
  YMenuItem* GetChosenItem() const noexcept { return chosenItem_; }
  // The chosen row's value; -1 while nothing is chosen.
  int64_t GetChosenValue() const noexcept { return chosenValue_; }

  // Before an owner shows the list itself: nothing chosen, no parent, owner reported to.
  void PrepareForOwner(YControl* owner) noexcept;
  // Places the list at the pointer and runs it modally: 1 when a row was chosen, else 2. A menu is
  // never shown over another that runs modally on this thread (a second right click whose call
  // comes while the first menu is open): that request answers 2 at once.
  int32_t ShowModal();
  // Places the list at the pointer and shows it modelessly.
  void Open();

  using YListBox::Select;
  // Makes index the current row and opens its sub-menu; -1 leaves no current row and the chain as
  // it is; other indexes outside the rows change nothing.
  void Select(int32_t index);
  // The change event's callback: the current row's sub-menu (none for a disabled row) opens.
  void OnSelectionChanged(const YControlArgs& args);
  // The sub-menu of row index when the row is enabled, else none; an index outside the rows does nothing.
  void OpenItemSubmenu(int32_t index);
  // Makes submenu (or none) the open sub-menu, beside row index: the open chain is closed first
  // unless submenu is open already. This list or one of its openers is refused (nothing changes).
  void OpenSubmenu(YMenuList* submenu, int32_t index);
  // Enter, Space or a release on a row: a row with a sub-menu opens it; an enabled row is chosen
  // (recorded on the root, its chosen event posted, the chain closed, the root ended with 1).
  void ChooseCurrent();
  // Esc: nothing chosen, the chain closed, the root ended with 2.
  void Cancel();
  // The activation went to window: outside this list's chain the root ends with 2; lists with an
  // owner stay open.
  void CloseIfFocusLeft(YControl* window);

  // ---- YControl and the list box ----
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  void PaintItemText(YDrawer& drawer, const YCaptionRef& caption, const YRect& rectangle, uint8_t paintState,
                     int32_t index) override;
  void ActivateItem(YInputEvent& event, int32_t index) override;

 protected:
  // A list of its own rows (an owning YMenuItemStore), skipping disabled rows, selecting on move,
  // with no minimum rows and its bar hidden.
  explicit YMenuList(YControlOperations& operations);
  YMenuList(YControl* parent, const YString& name);
  // The menu window: a top-level window of owner's module owned by owner's window (when the module
  // has a window system), with its unframed "Close" button at the bottom, of closeControlType
  // unless that is negative.
  void BuildMenuWindow(YControl& owner, int32_t closeControlType);
  // The module root a menu window of control's goes under; none without one.
  static YControl* ModuleRootOf(const YControl& control) noexcept;

  YMenuItemStore* rows_ = nullptr;  // the list box's source, which it owns

 private:
  void Initialise();
  // Closes every popup below this one and unlinks them.
  void CloseChain();
  // The root's end: the owner's input event, else the window's end.
  void Finish(int32_t result);
  void PlaceAtPointer();
  // The arrow column's width: the gap and the style's arrow icon.
  int32_t ArrowColumn();

  YMenuItem* chosenItem_ = nullptr;
  int64_t chosenValue_ = -1;
  bool hasSubmenus_ = false;
  YMenuList* openSubmenu_ = nullptr;
  YMenuList* parentMenu_ = nullptr;
  YControl* owner_ = nullptr;
  int32_t arrowGap_ = kDefaultArrowGap;
  int32_t ownItemHeight_ = -1;  // the requested height the menu set itself (-1 before it measured)
};
