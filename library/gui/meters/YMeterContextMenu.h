// YMeterContextMenu: the context menu of a meter's controls, filled from its visualisation source
// (YMeterSource::AddContextMenu, e.g. "Maximum value") and handing the chosen entry back to it
// (HandleMenuCommand).
//
//   YMeterContextMenu menu(source);
//   menu.Attach(*meterControl);   // the control and its children open the menu on a right click
//
// Each right click makes a new menu, the previous one deleted (YMenuProvider); a source not
// registered with a panel, or without entries, opens nothing. The source and the attached
// controls outlive the menu object. GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/menus/YPopupMenu.h"

class YControl;
class YMeterSource;

class YMeterContextMenu : public YMenuProvider {
 public:
  explicit YMeterContextMenu(YMeterSource& source) : source_(source) {}
  ~YMeterContextMenu() override;

  // control and every control below it send their context-menu requests here.
  void Attach(YControl& control);
  // Remembers the clicked control and opens a new menu for it when the source has entries.
  void OnContextMenu(const YControlClickArgs& args);

  void FillMenu(YPopupMenu& menu) override;
  void MenuClosed(YPopupMenu& menu, int32_t chosenValue, YControl* control) override;

  // The control the last menu was opened for (null before the first).
  [[nodiscard]] YControl* GetClickedControl() const noexcept { return clicked_; }

 private:
  YMeterSource& source_;
  YControl* clicked_ = nullptr;
};
