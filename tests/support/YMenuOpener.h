// YMenuOpener: a window procedure that opens a popup menu of the editor when the message
// kMessageUser + 1 comes, as a right click's handler does, and keeps what each ShowModal answered.
// The adapters' editor tests post that message to show that a menu opened inside a host's idle call
// lets the call return, and that closing the instance ends the menu.
//
//   YMenuOpener opener;
//   opener.editor = plugin->GetPluginWindow();
//   ... post kMessageUser + 1 to the opener, idle, close ...
//   EXPECT_EQ(opener.results, (std::vector<int32_t>{2}));
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"

class YMenuOpener : public YWindowProcedure {
 public:
  int64_t HandleMessage(const YMessage& message) override {
    if (message.message == kMessageUser + 1 && editor != nullptr) {
      YPopupMenu menu(*editor, YString("menu"));
      new YMenuItem(menu, YString("Copy settings"), YString(), YMenuItem::kNoIcon, 1);
      new YMenuItem(menu, YString("Paste settings"), YString(), YMenuItem::kNoIcon, 2);
      results.push_back(menu.ShowModal());
    }
    return YWindowProcedure::HandleMessage(message);
  }
  YControl* editor = nullptr;
  std::vector<int32_t> results;
};
