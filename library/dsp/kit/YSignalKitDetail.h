// What the kit's element-wise sources share: the plain loop for the few elements a register does
// not take. Include only from library/dsp/kit/*.cpp. (The tier sources keep their own in
// dsp/tier/YTierMap.h: they share no inline code with baseline sources, see tools/check_tiers.sh.)
#pragma once

#include <cstdint>

namespace ysignalkit_detail {

// element(i) for i from first to count - 1, one at a time. Left to itself g++ vectorizes such a
// loop, behind alias checks and a register's set-up that cost a block of a frame more than its
// element; the empty asm statement keeps it a plain loop. The same scalar operation either way, so
// the same bits.
template <typename Element>
inline void EachLeft(int32_t first, int32_t count, Element element) {
  for (int32_t i = first; i < count; ++i) {
    element(i);
    asm("");
  }
}

}  // namespace ysignalkit_detail
