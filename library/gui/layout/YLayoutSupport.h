// Helpers the layouts of this folder share (attribute reading, overflow-safe scaling).
#pragma once

#include <cstdint>

class YXMLItem;

namespace layout_detail {

// field = the attribute's value as an integer when the element has it; unchanged otherwise.
void ReadLayoutInt(const YXMLItem& element, const char* name, int32_t& field);

// Clamps a 64-bit intermediate back to the 32-bit range, so huge sizes or ratios saturate instead of wrapping.
int32_t SaturateToInt32(int64_t value) noexcept;
// value * numerator / denominator with the product in 64 bits, saturated; 0 when denominator is 0.
int32_t MulDivSaturated(int32_t value, int32_t numerator, int32_t denominator) noexcept;

}  // namespace layout_detail
