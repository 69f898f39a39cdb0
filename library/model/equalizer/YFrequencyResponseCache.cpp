#include "model/equalizer/YFrequencyResponseCache.h"

#include <memory>

// Every member starts empty by its own construction: the averages at length 1, the table never
// built, the two detector sections all zero.
YFrequencyResponseCache::YFrequencyResponseCache() = default;

void YFrequencyResponseCacheList::Resize(int32_t count, YTrim trim) {
  while (caches_.Count() < count) {
    auto cache = std::make_unique<YFrequencyResponseCache>();
    caches_.Add(cache.get());  // throws with the list as it was; the cache goes with the pointer
    cache.release();
  }
  if (count < caches_.Count() && trim == YTrim::Yes) Shrink(count, YKeep::Destroy);
}

void YFrequencyResponseCacheList::Shrink(int32_t count, YKeep keep) { caches_.Truncate(count, keep); }
