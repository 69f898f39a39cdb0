// YParameterLinkList: the owned links of a plug-in component, in user order (the order the link
// proxies address), and the stores that save or load a whole list as child items of one key.
//
//   YParameterLinkList links;
//   StoreLinkList(context, links, YString("Parameter"), true, &plugin);   // load: n links, capacity n
//
// A load reserves exactly the links it finds, so a loaded list has no slack; appending beyond the
// capacity doubles it, so building a list of n links copies O(n) pointers in all. No list holds
// more than kMaxLinks links: a load that would pass it is refused before it changes anything.
// Ownership: the list owns its links. Threads: the holder's component lock guards loads; saves run
// on the editor thread inside the plug-in's store lock.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YAudioPluginBase;
class YParameterLink;
class YXMLItem;
struct YStoreContext;

class YParameterLinkList {
 public:
  // The most links one component (a MultiParameter, a modulator, a controller) may hold: real
  // presets use a few dozen at most, the product's largest MultiParameter 27.
  static constexpr int32_t kMaxLinks = 16384;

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
  // Grows the array to hold at least capacity links (exactly that many when it grows).
  void Reserve(int32_t capacity);
  // Deletes every link and frees the array.
  void Clear() noexcept;

 private:
  YParameterLink** items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

// The number of children named key under item, the links a load of it would make; throws
// YException when they and the kept links are more than YParameterLinkList::kMaxLinks (counting
// stops there).
int32_t CountStoredLinks(const YXMLItem& item, const YString& key, int32_t kept = 0);
// The first step of every link-list load: the refusal of too many links, then (only then) the clear
// when asked and the reserve of exactly the kept and the stored links.
void PrepareLinkListLoad(YParameterLinkList& links, const YXMLItem& item, const YString& key, bool clearFirst);

// Save: one child named key per link, appended after the item's children. Load: refuses an item
// with more links than the list may hold (with those it keeps) before it changes anything, clears
// first when asked, then appends one new link (owner plug-in) per child named key, in document
// order; other children are skipped. A throwing link store leaves the links appended before it in
// the list.
void StoreLinkList(const YStoreContext& context, YParameterLinkList& links, const YString& key, bool clearFirst,
                   YAudioPluginBase* owner);
// The same with StoreParameterLinkWithBackup per link (modulators).
void StoreLinkListWithBackup(const YStoreContext& context, YParameterLinkList& links, const YString& key,
                             bool clearFirst, YAudioPluginBase* owner);
