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
  // The control type of a menu bar.
  static constexpr int32_t kControlType = 24;

  explicit YMenuBar(YControlOperations& operations = YHeadlessOperations::Shared()) noexcept : YControl(operations) {}
  // A bar in parent ("menubar" in a description): no item chosen, as tall as its items (layout
  // ratio y 0), repainted while pressed.
  YMenuBar(YControl* parent, const YString& name);
  // The item event goes first, then the items with the popups they own, then the control.
  ~YMenuBar() override;

  // The item under the pointer or chosen (-1: none) and the bar's state bits.
  int32_t GetItemIndex() const noexcept { return itemIndex_; }
  uint8_t GetBarFlags() const noexcept { return barFlags_; }
  // Told the item chosen from the bar.
  YEvent<YControlArgs>& ItemEvent() noexcept { return itemEvent_; }

  // Appends an item that owns popup (null: an item without one). On failure (YException, or
  // std::bad_alloc) the bar is unchanged and popup is destroyed with the argument.
  YMenuBarItem& AddItem(YCaptionRef caption, std::unique_ptr<YPopupMenu> popup);
  int32_t GetItemCount() const noexcept { return items_.list.Count(); }
  YMenuBarItem& GetItem(int32_t index) const noexcept { return *items_.list[index]; }

  // A click on item index: posts its activated event. An index outside the items does nothing.
  void ClickItem(int32_t index);

 private:
  // Deletes the items when the bar's members go, after the item event.
  struct OwnedItems {
    YPointerArray<YMenuBarItem> list;
    OwnedItems() = default;
    OwnedItems(const OwnedItems&) = delete;
    OwnedItems& operator=(const OwnedItems&) = delete;
    ~OwnedItems() { list.Clear(YKeep::Destroy, YFreeStorage::Yes); }
  };
  OwnedItems items_;
  int32_t itemIndex_ = -1;
  uint8_t barFlags_ = 0;
  YEvent<YControlArgs> itemEvent_;
};
