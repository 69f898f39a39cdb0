// YEmptySubitemDrop: a store step that looks up its child item creates it on a load and leaves it
// behind when nothing was stored in it (a save with nothing to say, a load of a tree that had no
// such child, a store that throws half-way). The drop removes the child again on every way out
// when it holds no attribute and no subitem, so a round trip never grows the tree.
//
//   YXMLItem& child = item.GetSubitem(YString("Arp"));
//   const YEmptySubitemDrop drop(item, child);
//   StoreArpSettings(arp, context.NestedFor(&child));
#pragma once

#include "core/settings/YXMLItem.h"

class YEmptySubitemDrop {
 public:
  YEmptySubitemDrop(YXMLItem& parent, YXMLItem& child) noexcept : parent_(parent), child_(child) {}
  YEmptySubitemDrop(const YEmptySubitemDrop&) = delete;
  YEmptySubitemDrop& operator=(const YEmptySubitemDrop&) = delete;
  ~YEmptySubitemDrop() {
    if (child_.GetAttributeCount() == 0 && child_.GetSubitemCount() == 0) {
      parent_.RemoveSubitem(&child_, YSubitemRemoval::Destroy);
    }
  }

 private:
  YXMLItem& parent_;
  YXMLItem& child_;
};
