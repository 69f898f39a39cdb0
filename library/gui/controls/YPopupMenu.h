// YPopupMenu: the toolkit's menu, a list box of YMenuItem rows in a small window of its own beside
// the pointer. A row may open a sub-menu to its right: a popup keeps exactly one chain of open
// sub-menus below it, each pointing back at its parent, and only the root of a chain records the
// choice its caller reads.
//
//   YPopupMenu menu(knob, YString("KnobMenu"));
//   new YMenuItem(menu, YString("Default value"), YString(), YMenuItem::kNoIcon, 1);
//   menu.AddSeparator();
//   new YMenuItem(menu, YString("Help"), YString("Displays information about the control."), 30, 2);
//   if (menu.ShowModal() == 1 && menu.GetChosenValue() == 2) ShowHelp();
//
// A menu runs modally (ShowModal), modelessly (Open, its close event tells the end), or for an owner
// (the menu bar), which then learns the end as an input event of kind kMenuClosedEvent whose control
// is the root menu and whose keyCode is the result (1 chosen, 2 cancelled). Rows own their sub-menus
// when they say so; a menu never owns the sub-menu it shows. GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/YListBox.h"
#include "gui/controls/YMenuItem.h"

class YButton;
class YXMLItem;

class YPopupMenu : public YListBox {
 public:
  static constexpr int32_t kControlType = 23;
  static constexpr int32_t kMenuClosedEvent = 21;
  static constexpr int32_t kArrowIcon = 1;  // "right"
  static constexpr int32_t kDefaultArrowGap = 12;
  static constexpr int32_t kMinimumClientWidth = 100;

  // A menu outside any window module (sub-menus built without a GUI); operations must outlive it.
  explicit YPopupMenu(YControlOperations& operations = YHeadlessOperations::Shared());
  // A menu window of owner's module, owned by owner's window when the module has a window system,
  // with its unframed "Close" button at the bottom.
  YPopupMenu(YControl& owner, const YString& name);
  // Closes the open chain below and leaves the parent's chain.
  ~YPopupMenu() override;

  // ---- rows ----
  // Appends row, which the menu owns once the call returns. Throws std::bad_alloc with the menu
  // unchanged and the row still the caller's.
  void AppendItem(YMenuItem* row);
  // A disabled "<hline>" row of value 0; nothing on a menu without rows.
  void AddSeparator();
  int32_t GetItemCount() const noexcept { return rows_->GetCount(); }
  YMenuItem& GetMenuItem(int32_t index) const { return rows_->GetMenuItem(index); }
  YMenuItemStore& GetRows() const noexcept { return *rows_; }

  int32_t GetArrowGap() const noexcept { return arrowGap_; }
  void SetArrowGap(int32_t gap) noexcept { arrowGap_ = gap; }
  // Set by GetMinimumContentSize: some row has a sub-menu, so every row keeps the arrow column.
  bool HasSubmenus() const noexcept { return hasSubmenus_; }

  // ---- the chain and the choice ----
  YPopupMenu* GetOpenSubmenu() const noexcept { return openSubmenu_; }
  YPopupMenu* GetParentMenu() const noexcept { return parentMenu_; }
  YPopupMenu& GetRootMenu() noexcept;
  YControl* GetOwner() const noexcept { return owner_; }
  void SetOwner(YControl* owner) noexcept { owner_ = owner; }
  YMenuItem* GetChosenItem() const noexcept { return chosenItem_; }
  // The chosen row's value; -1 while nothing is chosen.
  int64_t GetChosenValue() const noexcept { return chosenValue_; }

  // Before an owner shows the menu itself: nothing chosen, no parent, owner reported to.
  void PrepareForOwner(YControl* owner) noexcept;
  // Places the menu at the pointer and runs it modally: 1 when a row was chosen, else 2.
  int32_t ShowModal();
  // Places the menu at the pointer and shows it modelessly.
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
  // unless submenu is open already. This menu or one of its openers is refused (nothing changes).
  void OpenSubmenu(YPopupMenu* submenu, int32_t index);
  // Enter, Space or a release on a row: a row with a sub-menu opens it; an enabled row is chosen
  // (recorded on the root, its chosen event posted, the chain closed, the root ended with 1).
  void ChooseCurrent();
  // Esc: nothing chosen, the chain closed, the root ended with 2.
  void Cancel();
  // The activation went to window: outside this menu's chain the root ends with 2; menus with an
  // owner stay open.
  void CloseIfFocusLeft(YControl* window);

  // ---- YControl and the list box ----
  // The list box's attributes, then the "item" children appended as rows ("text", "icon", "id");
  // an "item" with "item" children gets an owned sub-menu of them.
  void ReadProperties(YXMLItem& element) override;
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  void PaintItemText(YDrawer& drawer, const YCaptionRef& caption, const YRect& rectangle, uint8_t paintState,
                     int32_t index) override;
  void ActivateItem(YInputEvent& event, int32_t index) override;

 private:
  void Initialise();
  // A new menu with this one's settings and rows of its own (a sub-menu read from a description).
  YPopupMenu* NewSubmenu();
  // Closes every popup below this one and unlinks them.
  void CloseChain();
  // The root's end: the owner's input event, else the window's end.
  void Finish(int32_t result);
  void PlaceAtPointer();
  // The arrow column's width: the gap and the style's arrow icon.
  int32_t ArrowColumn();

  YMenuItemStore* rows_ = nullptr;  // the list box's source, which it owns
  YControl* ownerControl_ = nullptr;  // the control the menu was made for (sub-menus read follow it)
  YMenuItem* chosenItem_ = nullptr;
  int64_t chosenValue_ = -1;
  bool hasSubmenus_ = false;
  YPopupMenu* openSubmenu_ = nullptr;
  YPopupMenu* parentMenu_ = nullptr;
  YControl* owner_ = nullptr;
  int32_t arrowGap_ = kDefaultArrowGap;
};
