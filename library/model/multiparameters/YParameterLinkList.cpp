#include "model/multiparameters/YParameterLinkList.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "core/settings/YXMLItem.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"

void YParameterLinkList::Append(YParameterLink* link) {
  std::unique_ptr<YParameterLink> owned(link);
  if (count_ == capacity_) {
    void* grown = std::realloc(items_, static_cast<size_t>(count_ + 1) * sizeof(YParameterLink*));
    if (grown == nullptr) throw std::bad_alloc();
    items_ = static_cast<YParameterLink**>(grown);
    capacity_ = count_ + 1;
  }
  items_[count_++] = owned.release();
}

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
  if (clearFirst) links.Clear();
  YXMLSubitemIterator children(*context.item, key);
  while (children.Next()) {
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

void StoreLinkListWithBackup(const YStoreContext& context, YParameterLinkList& links, const YString& key,
                             bool clearFirst, YAudioPluginBase* owner) {
  StoreList<StoreParameterLinkWithBackup>(context, links, key, clearFirst, owner);
}
