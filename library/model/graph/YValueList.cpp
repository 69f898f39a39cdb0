/*
 * Fills a list with the captions, positions and tick levels of a decibel axis, silence first and
 * then rising levels; a failure part-way empties the list and passes the exception on.
 */
#include "model/graph/YValueList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/text/YFormat.h"

void YValueList::BuildDecibelScale(YValueList& list, int32_t top) {
  list.Clear();
  try {
    list.items_.reserve(static_cast<size_t>(std::max(top - kDecibelFloor + 1, 0)) + 1);
    list.Add({YString::FromStaticText("silence"), 0.0, 0});
    for (int64_t d = kDecibelFloor; d <= top; ++d) {
      YFormat caption("{0} dB");
      caption.AddInteger(d);
      // With top 0, -90 dB gives 90 / 24 = 3 and -23 dB gives 0, so the levels nearest the top are
      // major ticks.
      const int64_t level = std::min<int64_t>(std::llabs(int64_t{top} - d) / kDecibelsPerTickLevel, kMaximumTickLevel);
      list.Add({caption.GetResult(), std::pow(10.0, static_cast<double>(d - top) / 20.0), static_cast<int32_t>(level)});
    }
  } catch (...) {
    list.Clear();
    throw;
  }
}
