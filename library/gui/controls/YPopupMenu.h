// YPopupMenu: a menu window of items shown in a list box, any of which may open a submenu beside it.
// A popup keeps exactly one chain of open submenus below it: moving the selection to another item
// closes the chain and opens the new item's submenu, if it has one.
//
//   YPopupMenu menu;
//   menu.AddItem(YCaptionRef(YString("Open"), kTextAlignVCenter));
//   auto recent = std::make_unique<YPopupMenu>();
//   menu.AddItem(YCaptionRef(YString("Recent"), kTextAlignVCenter), YPopupMenuItem::kHasSubmenu, std::move(recent));
//   menu.Select(1);      // opens "Recent" beside row 1
//   menu.Select(0);      // closes it again
//
// A menu made for a control is a window of that control's module owned by the control's window;
// its rows (YMenuItem) carry an id, and after ShowModal the menu answers the id of the row chosen:
//
//   YPopupMenu menu(knob, YString("KnobMenu"));
//   new YMenuItem(menu, YString("Help"), YString("Displays information about the control."), 30, 2);
//   menu.ShowModal();
//   if (menu.GetChosenId() == 2) ...
//
// So far the menu has its items, the selection and the submenu chain; painting, layout from a
// description and input come with the full control. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "gui/controls/YCaptionRef.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YListItem.h"

class YPopupMenu;

class YPopupMenuItem {
 public:
  // State flag: the item opens its submenu.
  static constexpr uint32_t kHasSubmenu = 4;

  // The item owns submenu.
  YPopupMenuItem(YCaptionRef caption, uint32_t flags, std::unique_ptr<YPopupMenu> submenu) noexcept;
  virtual ~YPopupMenuItem();

  uint32_t GetStateFlags() const noexcept { return flags_; }
  void SetStateFlags(uint32_t flags) noexcept { flags_ = flags; }
  YPopupMenu* GetSubmenu() const noexcept { return submenu_.get(); }
  const YCaptionRef& GetCaption() const noexcept { return caption_; }

 private:
  YCaptionRef caption_;
  uint32_t flags_;
  std::unique_ptr<YPopupMenu> submenu_;
};

// A menu row with a text, a help text, a standard icon and the id the menu answers when it is chosen.
class YMenuItem : public YPopupMenuItem {
 public:
  // Built with new: the row appends itself to menu, which owns it from then on.
  YMenuItem(YPopupMenu& menu, const YString& text, const YString& helpText, int32_t icon, int32_t id);

  const YString& GetText() const noexcept { return text_; }
  const YString& GetHelpText() const noexcept { return helpText_; }
  int32_t GetIcon() const noexcept { return icon_; }
  int32_t GetId() const noexcept { return id_; }

 private:
  YString text_;
  YString helpText_;
  int32_t icon_;
  int32_t id_;
};

class YPopupMenu : public YControl {
 public:
  // Builds the item list and registers OnSelectionChanged on its selection event. Throws
  // std::bad_alloc.
  explicit YPopupMenu(YControlOperations& operations = YHeadlessOperations::Shared());
  // A menu window for parent: a window of parent's module (a window of its own outside one), with
  // a native window owned by parent's window when the module has a window system.
  YPopupMenu(YControl& parent, const YString& name);
  // Closes the open chain below and leaves the parent's chain.
  ~YPopupMenu() override;

  // Appends an item (one more row of the list). Throws std::bad_alloc, the menu unchanged.
  YPopupMenuItem& AddItem(YCaptionRef caption, uint32_t flags = 0, std::unique_ptr<YPopupMenu> submenu = nullptr);
  // Appends item, which the menu owns once the call returns (a YMenuItem appends itself). Throws
  // std::bad_alloc with the menu unchanged and the item still the caller's.
  void AppendItem(YPopupMenuItem* item);
  int32_t GetItemCount() const noexcept { return items_.Count(); }
  YPopupMenuItem& GetItem(int32_t index) const noexcept { return *items_[index]; }
  YListBox& GetList() noexcept { return *list_; }
  const YListBox& GetList() const noexcept { return *list_; }

  int32_t GetSelectedIndex() const noexcept { return list_->GetSelectedIndex(); }
  // Moves the list's selection to a row and opens its submenu; -1 leaves the list without a current
  // row and the chain as it is; other indexes outside the rows change nothing.
  void Select(int32_t index);
  // The right-arrow key: opens the selected item's submenu.
  void OnRightArrow() { OpenSubmenuOfItem(GetSelectedIndex()); }

  YPopupMenu* GetOpenChild() const noexcept { return openChild_; }
  YPopupMenu* GetParent() const noexcept { return parent_; }
  YPopupMenuItem* GetChosenItem() const noexcept { return chosen_; }
  void SetChosenItem(YPopupMenuItem* item) noexcept { chosen_ = item; }
  // The id of the chosen row; -1 when none was chosen (or the row has no id).
  int32_t GetChosenId() const noexcept;
  // The user's choice: row index (none for an index outside the rows) becomes the chosen item and
  // the menu's window ends, with 1 for a row and 2 for none.
  void Choose(int32_t index);

  // The list's selection moved (its posted change event): opens the submenu of the selected item.
  void OnSelectionChanged(const YControlArgs& args);
  // Opens the submenu of item index (none closes the open chain); an index outside the items does
  // nothing.
  void OpenSubmenuOfItem(int32_t index);
  // Makes submenu (or none) the open child, beside row index: the open chain is closed first unless
  // submenu is already the open child. This menu or one of its openers is refused (nothing changes).
  void OpenSubmenu(YPopupMenu* submenu, int32_t index);

 private:
  // The list's source, owned by the list.
  void AttachRows();
  // Closes every popup below this one and unlinks them.
  void CloseChain();

  std::unique_ptr<YListBox> list_;
  YListItemStore* rows_ = nullptr;  // the list's source: one plain row per item, with its caption
  YPointerArray<YPopupMenuItem> items_;
  YPopupMenu* openChild_ = nullptr;
  YPopupMenu* parent_ = nullptr;
  YPopupMenuItem* chosen_ = nullptr;
};
