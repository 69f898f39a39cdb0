// YParameterLinkList: the owned links of a plug-in component, in user order (the order the link
// proxies address), and the stores that save or load a whole list as child items of one key.
//
//   YParameterLinkList links;
//   StoreLinkList(context, links, YString("Parameter"), true, &plugin);   // load: n links, capacity n
//
// Appending grows the array to exactly count + 1: lists are short and loaded once, so no slack.
// Ownership: the list owns its links. Threads: the holder's component lock guards loads; saves run
// on the editor thread inside the plug-in's store lock.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YAudioPluginBase;
class YParameterLink;
struct YStoreContext;

class YParameterLinkList {
 public:
  YParameterLinkList() noexcept = default;
  YParameterLinkList(const YParameterLinkList&) = delete;
  YParameterLinkList& operator=(const YParameterLinkList&) = delete;
  ~YParameterLinkList() { Clear(); }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  YParameterLink* operator[](int32_t index) const noexcept { return items_[index]; }
  YParameterLink* First() const noexcept { return count_ > 0 ? items_[0] : nullptr; }
  // Takes ownership (also when growing throws: the link is then deleted).
  void Append(YParameterLink* link);
  // Deletes every link and frees the array.
  void Clear() noexcept;

 private:
  YParameterLink** items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

// Save: one child named key per link, appended after the item's children. Load: clears first when
// asked, then appends one new link (owner plug-in) per child named key, in document order; other
// children are skipped. A throwing link store leaves the links appended before it in the list.
void StoreLinkList(const YStoreContext& context, YParameterLinkList& links, const YString& key, bool clearFirst,
                   YAudioPluginBase* owner);
// The same with StoreParameterLinkWithBackup per link (modulators).
void StoreLinkListWithBackup(const YStoreContext& context, YParameterLinkList& links, const YString& key,
                             bool clearFirst, YAudioPluginBase* owner);
