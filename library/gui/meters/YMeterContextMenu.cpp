/*
 * Opens a menu of the source's own commands for a right click on a meter, and passes the choice
 * back to the source. OnContextMenu decides whether to open one, FillMenu builds the items, and
 * MenuClosed acts on the result.
 */
#include "gui/meters/YMeterContextMenu.h"

#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/controls/menus/YMenuItem.h"
#include "model/meters/YMeterItem.h"
#include "model/meters/YMeterSource.h"

YMeterContextMenu::~YMeterContextMenu() { DisconnectAll(); }

// Walks the tree as it stands now; children added later need an Attach of their own.
void YMeterContextMenu::Attach(YControl& control) {
  control.ContextMenuRequested.AddCallback(this, &YMeterContextMenu::OnContextMenu);
  for (YControl* child : control.GetChildren()) Attach(*child);
}

void YMeterContextMenu::OnContextMenu(const YControlClickArgs& args) {
  // A source taken off its panel has no meter to act on: its entries would reach nothing.
  if (!source_.IsRegistered() || args.control == nullptr) return;
  // Collected only to learn whether there are entries; FillMenu asks the source again.
  std::vector<YMeterMenuEntry> entries;
  source_.AddContextMenu(entries);
  if (entries.empty()) return;
  clicked_ = args.control;
  YPopupMenu::ShowProviderMenu(*this, *args.control);
}

void YMeterContextMenu::FillMenu(YPopupMenu& menu) {
  std::vector<YMeterMenuEntry> entries;
  source_.AddContextMenu(entries);
  for (const YMeterMenuEntry& entry : entries) {
    const int32_t icon = entry.icon != 0 ? entry.icon : YMenuItem::kNoIcon;
    new YMenuItem(menu, entry.text, entry.helpText, icon, entry.commandId);
  }
}

void YMeterContextMenu::MenuClosed(YPopupMenu&, int32_t chosenValue, YControl*) {
  // Registration is checked once more, since the source may have left its panel while the menu was
  // open.
  if (chosenValue <= 0 || !source_.IsRegistered()) return;
  if (source_.HandleMenuCommand(chosenValue) && clicked_ != nullptr) clicked_->Invalidate();
}
