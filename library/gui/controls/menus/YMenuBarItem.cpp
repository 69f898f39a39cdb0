#include "gui/controls/menus/YMenuBarItem.h"

#include <memory>
#include <utility>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/menus/YPopupMenu.h"

// Lives in a tagged entry of the popup; the popup deletes it when it goes, which tells the item.
class YMenuBarItem::Link : public YTaggedObject {
 public:
  explicit Link(YMenuBarItem* item) noexcept : item_(item) {}
  ~Link() override {
    if (item_ == nullptr) return;
    item_->popup_ = nullptr;
    item_->link_ = nullptr;
  }
  // The item is going first: nothing to tell.
  void Forget() noexcept { item_ = nullptr; }

 private:
  YMenuBarItem* item_;
};

YMenuBarItem::YMenuBarItem(YCaptionRef caption, YPopupMenu* popup, bool ownsPopup, bool enabled)
    : caption_(std::move(caption)) {
  if (popup != nullptr) {
    YTaggedEntries<YControl::kTaggedEntryCount>& entries = popup->GetTaggedEntries();
    const int32_t index = entries.FindFree(kFirstLinkEntry);
    // Overwriting an entry would lose what another part of the program keeps there.
    if (index < 0) throw YException(YString("The popup menu has no free tagged entry for the menu item's link."), kErrorGeneral);
    auto link = std::make_unique<Link>(this);
    entries.Set(index, kLinkTag, link.get(), YObjectKind::Owned);
    link_ = link.release();
    popup_ = popup;
  }
  flags_ = static_cast<uint8_t>((ownsPopup ? kOwnsPopup : 0) | (enabled ? kEnabled : 0));
}

YMenuBarItem::~YMenuBarItem() {
  DisconnectAll();
  if (popup_ != nullptr) {
    if ((flags_ & kOwnsPopup) != 0) {
      delete popup_;  // its entries delete the link, which clears popup_
    } else {
      // The popup outlives the item: take the link back so that it never calls a dead item.
      YTaggedEntries<YControl::kTaggedEntryCount>& entries = popup_->GetTaggedEntries();
      for (int32_t i = 0; i < YControl::kTaggedEntryCount; ++i) {
        if (entries[i].object != link_) continue;
        link_->Forget();
        entries[i].Release();
        break;
      }
    }
    popup_ = nullptr;
    link_ = nullptr;
  }
  ReleaseUserData();
}

void YMenuBarItem::SetUserData(int32_t kind, YTaggedObject* object) noexcept {
  ReleaseUserData();
  userDataKind_ = kind;
  userData_ = object;
}

void YMenuBarItem::ReleaseUserData() noexcept {
  YTaggedObject* owned = userDataKind_ == static_cast<int32_t>(YObjectKind::Owned) ? userData_ : nullptr;
  userData_ = nullptr;
  userDataKind_ = 1;
  delete owned;
}

bool YMenuBarItem::PostActivated() { return activated.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0}); }
