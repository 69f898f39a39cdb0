// YMenuBar: a row of items, each with a caption and the popup menu it opens. So far: the items, built
// with the flags a menu bar gives them (owns the popup, second flag), and the click that posts an
// item's activated event; reading the items from a description, painting and input come with the
// full control.
//
//   YMenuBar bar;
//   YMenuBarItem& file = bar.AddItem(YCaptionRef(YString("File"), kTextAlignVCenter), std::move(popup));
//   file.activated.AddCallback(&editor, &YEditor::OnFileMenu);
//   bar.ClickItem(0);   // queued; runs at the next flush of the deferred-call queue
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YMenuBarItem.h"
#include "gui/controls/YPopupMenu.h"

class YMenuBar : public YControl {
 public:
  explicit YMenuBar(YControlOperations& operations = YHeadlessOperations::Shared()) noexcept : YControl(operations) {}
  // The items go first, with the popups they own.
  ~YMenuBar() override;

  // Appends an item that owns popup (null: an item without one). On failure (YException, or
  // std::bad_alloc) the bar is unchanged and popup is destroyed with the argument.
  YMenuBarItem& AddItem(YCaptionRef caption, std::unique_ptr<YPopupMenu> popup);
  int32_t GetItemCount() const noexcept { return items_.Count(); }
  YMenuBarItem& GetItem(int32_t index) const noexcept { return *items_[index]; }

  // A click on item index: posts its activated event. An index outside the items does nothing.
  void ClickItem(int32_t index);

 private:
  YPointerArray<YMenuBarItem> items_;
};
