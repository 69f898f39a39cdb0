/*
 * Reads integer attributes over a caller's preset value and scales sizes in 64 bits, where the
 * product of two 32-bit values always fits, before clamping.
 */
#include "gui/layout/YLayoutSupport.h"

#include <limits>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"

void layout_detail::ReadLayoutInt(const YXMLItem& element, const char* name, int32_t& field) {
  YHashedName key;
  key.Assign(YString::FromStaticText(name));
  if (const YXMLAttribute* attribute = element.FindAttribute(key)) field = attribute->GetValue().ToInt32();
}

int32_t layout_detail::SaturateToInt32(int64_t value) noexcept {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t layout_detail::MulDivSaturated(int32_t value, int32_t numerator, int32_t denominator) noexcept {
  if (denominator == 0) return 0;
  // Multiplying before dividing keeps precision: 10 * 3 / 4 gives 7, while 10 / 4 * 3 would give
  // 6.
  return SaturateToInt32(static_cast<int64_t>(value) * numerator / denominator);
}
