#include "gui/controls/menus/YPresetListEntry.h"

YPresetListEntry::YPresetListEntry(const YCaptionRef& caption, const YString& text) : text_(text) {
  InitFromCaption(caption, 0);
}

YPresetListEntry::~YPresetListEntry() {
  text_ = YString();
  Release(objects_[1]);
  Release(objects_[0]);
  // The caption is the menu row's and goes with it.
}

void YPresetListEntry::Release(Held& held) noexcept {
  if (held.kind == YObjectKind::Owned) {
    held.kind = YObjectKind::Borrowed;
    delete held.object;
  }
  held.object = nullptr;
}

void YPresetListEntry::SetObject(int32_t index, YTaggedObject* object, YObjectKind kind) noexcept {
  if (index < 0 || index >= kObjectCount) return;
  Held& held = objects_[index];
  if (held.object != object) Release(held);
  held.object = object;
  held.kind = kind;
}

YTaggedObject* YPresetListEntry::GetObject(int32_t index) const noexcept {
  return index >= 0 && index < kObjectCount ? objects_[index].object : nullptr;
}

YObjectKind YPresetListEntry::GetObjectKind(int32_t index) const noexcept {
  return index >= 0 && index < kObjectCount ? objects_[index].kind : YObjectKind::Borrowed;
}
