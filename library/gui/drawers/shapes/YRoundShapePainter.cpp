/*
 * Copies a pixel run, sized in bytes, between ranges that must not overlap.
 */
#include "gui/drawers/shapes/YRoundShapePainter.h"

#include <cstring>

void round_detail::CopyColourRun(uint32_t* dest, const uint32_t* run, size_t bytes) noexcept {
  std::memcpy(dest, run, bytes);
}
