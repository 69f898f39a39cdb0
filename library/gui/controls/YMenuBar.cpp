#include "gui/controls/YMenuBar.h"

#include <utility>

YMenuBar::YMenuBar(YControl* parent, const YString& name) : YControl(parent, name) {
  SetControlType(kControlType);
  const YSize ratio = GetLayoutRatio();
  SetLayoutRatio({ratio.width, 0});
  SetFlag(YControlFlag::ShowsPressed, true);
}

// The members do the work, in reverse order: the event, then the items.
YMenuBar::~YMenuBar() = default;

YMenuBarItem& YMenuBar::AddItem(YCaptionRef caption, std::unique_ptr<YPopupMenu> popup) {
  auto item = std::make_unique<YMenuBarItem>(std::move(caption), popup.get(), true, true);
  popup.release();  // the item owns it now
  try {
    items_.list.Add(item.get());
  } catch (...) {
    item.reset();  // deletes the popup with it
    throw;
  }
  return *item.release();
}

void YMenuBar::ClickItem(int32_t index) {
  if (index < 0 || index >= items_.list.Count()) return;
  items_.list[index]->PostActivated();
}
