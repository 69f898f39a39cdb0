/*
 * Keeps a plug-in's list of borrowed parameter sets and cuts each set's link back when the list
 * dies.
 */
#include "model/modulators/YADSRParameterSetList.h"

#include <algorithm>
#include <bit>

#include "model/modulators/YADSRParameterSet.h"

YADSRParameterSetList::~YADSRParameterSetList() {
  for (YADSRParameterSet* set : sets_) set->ForgetOwner();
}

void YADSRParameterSetList::Add(YADSRParameterSet* set) {
  if (set == nullptr) return;
  // The next power of two above the count after the append.
  const size_t capacity = std::bit_ceil(sets_.size() + 2);
  // An empty list reserves 2 and a list of one reserves 4.
  if (sets_.capacity() < capacity) sets_.reserve(capacity);
  sets_.push_back(set);
}

bool YADSRParameterSetList::Remove(YADSRParameterSet* set) noexcept {
  // Add accepts duplicates, so every entry of the set is dropped.
  const auto kept = std::remove(sets_.begin(), sets_.end(), set);
  const bool found = kept != sets_.end();
  sets_.erase(kept, sets_.end());
  return found;
}
