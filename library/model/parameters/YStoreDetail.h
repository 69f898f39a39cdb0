// What the store routines of model/parameters share: attribute keys from literals and the exclusion
// mark of preset trees.
#pragma once

#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace ystore_detail {

inline YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }

// Whether the root of the item's tree carries YXMLItem::kFlagExcludeParameters.
inline bool CarriesExclusionMark(const YXMLItem* item) noexcept {
  if (item == nullptr) return false;
  while (item->GetParent() != nullptr) item = item->GetParent();
  return (item->GetFlags() & YXMLItem::kFlagExcludeParameters) != 0;
}

}  // namespace ystore_detail
