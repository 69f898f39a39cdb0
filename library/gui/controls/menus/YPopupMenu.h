// YPopupMenu: the toolkit's menu, a YMenuList whose rows the code or a description gives.
//
//   YPopupMenu menu(knob, YString("KnobMenu"));
//   new YMenuItem(menu, YString("Default value"), YString(), YMenuItem::kNoIcon, 1);
//   menu.AddSeparator();
//   new YMenuItem(menu, YString("Help"), YString("Displays information about the control."), 30, 2);
//   if (menu.ShowModal() == 1 && menu.GetChosenValue() == 2) ShowHelp();
//
// The menu bar shows it for itself (PrepareForOwner). Rows own their sub-menus when they say so; a
// menu never owns the sub-menu it shows. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/controls/menus/YMenuList.h"

class YButton;
class YMenuProvider;
class YXMLItem;

class YPopupMenu : public YMenuList {
 public:
  // A menu outside any window module (sub-menus built without a GUI); operations must outlive it.
  explicit YPopupMenu(YControlOperations& operations = YHeadlessOperations::Shared());
  // A menu window of owner's module, owned by owner's window when the module has a window system,
  // with its unframed "Close" button at the bottom.
  YPopupMenu(YControl& owner, const YString& name);

  // ---- rows ----
  // Appends row, which the menu owns once the call returns. Throws std::bad_alloc with the menu
  // unchanged and the row still the caller's.
  void AppendItem(YMenuItem* row);
  // A disabled "<hline>" row of value 0; nothing on a menu without rows.
  void AddSeparator();

  // A modeless context menu for control filled by provider: the provider's previous menu goes, the
  // new one is filled and, with at least one row, opened; its close reaches ProviderMenuClosed.
  static void ShowProviderMenu(YMenuProvider& provider, YControl& control);

  // The list box's attributes, then the "item" children appended as rows ("text", "icon", "id");
  // an "item" with "item" children gets an owned sub-menu of them.
  void ReadProperties(YXMLItem& element) override;

  // The rows; a menu that is a window of its own then draws a one-pixel border round its extent in
  // the style's main colour 1 ("Title & border"), or its colour 1 while that main colour is
  // transparent.
  void PaintContent(YDrawer& drawer) override;

 private:
  // A new menu with this one's settings and rows of its own (a sub-menu read from a description).
  YPopupMenu* NewSubmenu();

  YControl* ownerControl_ = nullptr;  // the control the menu was made for (sub-menus read follow it)
};

// The source of a modeless context menu (YPopupMenu::ShowProviderMenu): it fills the menu and hears
// how it closed. It owns the menu it made last; a closed menu is deleted at the next menu or with the
// provider, never inside its own close event.
class YMenuProvider : public YEventReceiver {
 public:
  ~YMenuProvider() override;

  virtual void FillMenu(YPopupMenu& menu) = 0;
  // chosenValue: -1 when nothing was chosen.
  virtual void MenuClosed(YPopupMenu& menu, int32_t chosenValue, YControl* control) = 0;

  YPopupMenu* GetMenu() const noexcept { return menu_.get(); }
  YControl* GetControl() const noexcept { return control_; }
  // The close event's callback: MenuClosed with the menu, its chosen value and the control, then the
  // menu is retired.
  void ProviderMenuClosed(const YControlArgs& args);

 private:
  friend class YPopupMenu;
  std::unique_ptr<YPopupMenu> menu_;
  std::unique_ptr<YPopupMenu> closed_;
  YControl* control_ = nullptr;
};
