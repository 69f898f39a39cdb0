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
  // The minimum first, so that a stored view left of the data or past its end cannot drag the
  // maximum along; then the maximum inside what is left, 1 winning over the least width.
  if (context.IsSaving()) {
    minimum = std::min(minimum, kGraphRangeHighestMin);
    return;
  }
  minimum = std::clamp(minimum, 0.0, kGraphRangeHighestMin);
  maximum = std::min(std::max(maximum, minimum + kGraphRangeTolerance), 1.0);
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
