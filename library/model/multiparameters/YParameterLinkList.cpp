/*
 * Keeps an owning, growable array of link pointers and stores it as one subitem per link. Loading
 * runs over the subitems twice: PrepareLinkListLoad counts them, checks the limit and reserves
 * room, then StoreList creates, fills and appends the links one at a time.
 */
#include "model/multiparameters/YParameterLinkList.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"

// Only ever grows. When realloc fails the old block is still valid, so throwing before items_ is
// assigned leaves the list as it was.
void YParameterLinkList::Reserve(int32_t capacity) {
  if (capacity <= capacity_) return;
  void* grown = std::realloc(items_, static_cast<size_t>(capacity) * sizeof(YParameterLink*));
  if (grown == nullptr) throw std::bad_alloc();
  items_ = static_cast<YParameterLink**>(grown);
  capacity_ = capacity;
}

// Owns the link from the first line on, so a failed growth deletes it and the caller must not.
void YParameterLinkList::Append(YParameterLink* link) {
  std::unique_ptr<YParameterLink> owned(link);
  // Doubling: a realloc per link copies the whole array each time where realloc cannot grow in
  // place (always, under the address checker).
  if (count_ == capacity_) {
    if (capacity_ > INT32_MAX / 2) throw std::bad_alloc();
    Reserve(capacity_ > 0 ? capacity_ * 2 : 4);
  }
  items_[count_++] = owned.release();
}

// Deletes the links as well as the array, so pointers taken from the list earlier become invalid.
// The list can be filled again afterwards.
void YParameterLinkList::Clear() noexcept {
  if (items_ != nullptr) {
    for (int32_t i = 0; i < count_; ++i) {
      delete items_[i];
      items_[i] = nullptr;
    }
    std::free(items_);
    items_ = nullptr;
    capacity_ = 0;
  }
  count_ = 0;
}

// kept is the number of links staying in the list, which use up part of the limit.
int32_t CountStoredLinks(const YXMLItem& item, const YString& key, int32_t kept) {
  const int32_t room = YParameterLinkList::kMaxLinks - kept;
  int32_t count = 0;
  YXMLSubitemIterator children(item, key);
  while (children.Next()) {
    if (++count > room) {
      throw YException::FromFormat(YString(), YFormat(YString("More than {0} links in one list (item '{1}')."))
                                                  .AddInteger(YParameterLinkList::kMaxLinks)
                                                  .AddString(item.GetName()));
    }
  }
  return count;
}

// Counting comes before Clear, so a list over the limit throws while the present links are still
// intact.
void PrepareLinkListLoad(YParameterLinkList& links, const YXMLItem& item, const YString& key, bool clearFirst) {
  const int32_t kept = clearFirst ? 0 : links.Count();
  const int32_t stored = CountStoredLinks(item, key, kept);
  if (clearFirst) links.Clear();
  links.Reserve(kept + stored);
}

namespace {

template <void (*StoreOne)(YParameterLink&, const YStoreContext&)>
void StoreList(const YStoreContext& context, YParameterLinkList& links, const YString& key, bool clearFirst,
               YAudioPluginBase* owner) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    for (int32_t i = 0; i < links.Count(); ++i) {
      YXMLItem& child = context.item->AppendSubitem(key);
      StoreOne(*links[i], context.NestedFor(&child));
    }
    return;
  }
  PrepareLinkListLoad(links, *context.item, key, clearFirst);
  YXMLSubitemIterator children(*context.item, key);
  while (children.Next()) {
    // StoreOne can throw on a bad expression; the unique_ptr then frees the unfinished link, and
    // those appended before it stay in the list.
    auto link = std::make_unique<YParameterLink>(owner);
    StoreOne(*link, context.NestedFor(children.GetCurrent()));
    links.Append(link.release());
  }
}

}  // namespace

void StoreLinkList(const YStoreContext& context, YParameterLinkList& links, const YString& key, bool clearFirst,
                   YAudioPluginBase* owner) {
  StoreList<StoreParameterLink>(context, links, key, clearFirst, owner);
}

// Lists saved here should be loaded here too: StoreLinkList does not read the backups, and its new
// links keep -1.
void StoreLinkListWithBackup(const YStoreContext& context, YParameterLinkList& links, const YString& key,
                             bool clearFirst, YAudioPluginBase* owner) {
  StoreList<StoreParameterLinkWithBackup>(context, links, key, clearFirst, owner);
}
