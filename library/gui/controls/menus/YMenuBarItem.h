// YMenuBarItem: one item of a menu bar: its caption and the popup menu it opens.
//
//   auto popup = std::make_unique<YPopupMenu>();
//   YMenuBarItem file(YCaptionRef(YString("File"), kTextAlignVCenter), popup.release(), true, true);
//
// The item leaves a link in one of the popup's tagged entries, so that a popup destroyed by someone
// else clears the item's pointer: the item never refers to a deleted popup. An item that does not own
// its popup takes the link back when it is destroyed first. GUI thread only.
#pragma once

#include <cstdint>

#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "core/containers/YTaggedEntries.h"

class YPopupMenu;
class YMenuBarItem;

// Argument of an item's activated event (24 bytes).
struct YMenuItemActivatedArgs {
  void* queue;  // reserved for the event
  YMenuBarItem* item;
  int64_t reserved;
};

class YMenuBarItem : public YEventReceiver {
 public:
  static constexpr uint8_t kOwnsPopup = 1;
  static constexpr uint8_t kEnabled = 2;
  // The tag of the link entry on the popup.
  static constexpr int32_t kLinkTag = YTag("mbil");
  // Where the search for a free entry starts (it wraps around after the last).
  static constexpr int32_t kFirstLinkEntry = 5;

  // Takes over caption. With a popup, the link goes into the popup's first free tagged entry from
  // entry 5 on, wrapping; a popup with none throws YException ("The popup menu has no free tagged
  // entry for the menu item's link.", code 0), the caption is released and the popup, owned or not,
  // stays the caller's. Throws std::bad_alloc the same way.
  YMenuBarItem(YCaptionRef caption, YPopupMenu* popup, bool ownsPopup, bool enabled);
  // Deletes an owned popup (or takes the link back from one it does not own), then the user data.
  ~YMenuBarItem() override;

  const YCaptionRef& GetCaption() const noexcept { return caption_; }
  YPopupMenu* GetPopup() const noexcept { return popup_; }
  uint8_t GetFlags() const noexcept { return flags_; }
  bool IsEnabled() const noexcept { return (flags_ & kEnabled) != 0; }
  void SetEnabled(bool on) noexcept { flags_ = static_cast<uint8_t>(on ? flags_ | kEnabled : flags_ & ~kEnabled); }
  // The caption's measured size (the bar's MeasureItems).
  int32_t GetWidth() const noexcept { return width_; }
  int32_t GetHeight() const noexcept { return height_; }
  void SetMeasuredSize(int32_t width, int32_t height) noexcept {
    width_ = width;
    height_ = height;
  }
  YCaptionRef& EditCaption() noexcept { return caption_; }
  uint64_t GetState() const noexcept { return state_; }
  void SetState(uint64_t state) noexcept { state_ = state; }

  // User data: kind 1 (none) at construction; an object given with kind 2 is deleted with the item.
  int32_t GetUserDataKind() const noexcept { return userDataKind_; }
  YTaggedObject* GetUserData() const noexcept { return userData_; }
  // Replaces the user data, deleting an owned object held before.
  void SetUserData(int32_t kind, YTaggedObject* object) noexcept;

  // Queues the clicked event on the process-wide deferred-call queue (nothing without callbacks).
  bool PostActivated();

  // The click on a title without popup.
  YEvent<YMenuItemActivatedArgs> activated;

 private:
  class Link;
  void ReleaseUserData() noexcept;

  YCaptionRef caption_;
  YPopupMenu* popup_ = nullptr;
  uint8_t flags_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint64_t state_ = 0;
  int32_t userDataKind_ = 1;
  YTaggedObject* userData_ = nullptr;
  Link* link_ = nullptr;  // the link in the popup's entries while the popup is alive
};
