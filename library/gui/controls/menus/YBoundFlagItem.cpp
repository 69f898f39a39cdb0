/*
 * Keeps a menu row's text, its flags with their one-byte mirror, and an attached object that may
 * be owned. SetFlags() updates flags and mirror together, while replacing the object and
 * destroying the row both go through ReleaseObject(). Caption, height and sort order all come from
 * the same text.
 */
#include "gui/controls/menus/YBoundFlagItem.h"

#include <algorithm>

#include "gui/controls/lists/YListBox.h"
#include "gui/drawers/base/YMeasuringDrawer.h"

YBoundFlagItem::YBoundFlagItem(const YString& text, uint8_t* bound) noexcept
    : text_(text), bound_(bound != nullptr ? bound : &ownByte_) {}

YBoundFlagItem::~YBoundFlagItem() {
  ReleaseObject();
  text_ = YString();
}

void YBoundFlagItem::ReleaseObject() noexcept {
  if (objectKind_ == YObjectKind::Owned) {
    // Set before the delete, so that a call back into the row from the object's destructor cannot
    // delete it twice.
    objectKind_ = YObjectKind::Borrowed;
    delete object_;
  }
  object_ = nullptr;
}

bool YBoundFlagItem::SetFlags(uint32_t flags) noexcept {
  flags_ = flags;
  changed_ = true;
  const uint8_t mirrored = flags != 0 ? 1 : 0;
  if (*bound_ != mirrored) *bound_ = mirrored;
  return flags != 0;
}

void YBoundFlagItem::SetObject(YTaggedObject* object, YObjectKind kind) noexcept {
  // Passing the same object again changes only its kind; releasing it here would delete the object
  // about to be kept.
  if (object == object_) {
    objectKind_ = kind;
    return;
  }
  ReleaseObject();
  object_ = object;
  objectKind_ = kind;
}

YCaptionRef YBoundFlagItem::GetCaption(YListBox&, uint32_t) { return YCaptionRef(text_, kCaptionAlignment); }

int32_t YBoundFlagItem::Measure(YListBox& list, int32_t width, uint32_t state) {
  const YCaptionRef caption = GetCaption(list, state);
  YMeasuringDrawer measuring(list);
  int32_t measuredWidth = 0, height = 0;
  (void)width;
  caption.Get().GetSize(caption, measuring.Get(), measuredWidth, height);
  return height;
}

int32_t YBoundFlagItem::CompareWithItem(const YMenuItem& other) const noexcept {
  try {
    return CompareWithText(other.GetText());
  } catch (...) {
    // A text that cannot be copied leaves the pair in its order.
    return 0;
  }
}

int32_t YBoundFlagItem::CompareWithText(const YString& text) const noexcept {
  // Using the longer length keeps a prefix from counting as equal: "Drum" and "Drums" are compared
  // over 5 characters.
  return text_.CompareRangeNoCase(0, text, 0, std::max(text_.Length(), text.Length()));
}
