#include "gui/controls/YMenuBar.h"

#include <utility>

YMenuBar::~YMenuBar() { items_.Clear(YKeep::Destroy, YFreeStorage::Yes); }

YMenuBarItem& YMenuBar::AddItem(YCaptionRef caption, std::unique_ptr<YPopupMenu> popup) {
  auto item = std::make_unique<YMenuBarItem>(std::move(caption), popup.get(), true, true);
  popup.release();  // the item owns it now
  try {
    items_.Add(item.get());
  } catch (...) {
    item.reset();  // deletes the popup with it
    throw;
  }
  return *item.release();
}

void YMenuBar::ClickItem(int32_t index) {
  if (index < 0 || index >= items_.Count()) return;
  items_[index]->PostActivated();
}
