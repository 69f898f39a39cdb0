#include "model/graph/YGraphRange.h"

#include <algorithm>

#include "core/settings/YStoreContext.h"
#include "model/parameters/YValueStore.h"

namespace {

constexpr double kGraphRangeTolerance = 1e-10;
// A view must keep some width: a minimum of 1 would leave none below the cap of every maximum.
constexpr double kGraphRangeHighestMin = 0.9999999999;

void StoreAxis(const YStoreContext& context, const char* minKey, const char* maxKey, double& minimum,
               double& maximum) {
  StoreDouble(context, minKey, minimum, 0.0);
  StoreDouble(context, maxKey, maximum, 1.0);
  if (!context.IsSaving()) maximum = std::max(std::min(maximum, 1.0), minimum + kGraphRangeTolerance);
  minimum = std::min(minimum, kGraphRangeHighestMin);
}

}  // namespace

void StoreGraphRange(YGraphRange& range, const YStoreContext& context, const char* key) {
  if (context.item == nullptr) return;
  const YSectionItem section(*context.item, key);
  const YStoreContext nested = context.NestedFor(&section.Get());
  StoreAxis(nested, "MinX", "MaxX", range.MinX, range.MaxX);
  StoreAxis(nested, "MinY", "MaxY", range.MinY, range.MaxY);
  StoreFlag(nested, "LX", range.LX, false);
  StoreFlag(nested, "LY", range.LY, false);
}
