// Helpers the layouts of this folder share (attribute reading).
#pragma once

#include <cstdint>

class YXMLItem;

namespace layout_detail {

// field = the attribute's value as an integer when the element has it; unchanged otherwise.
void ReadLayoutInt(const YXMLItem& element, const char* name, int32_t& field);

}  // namespace layout_detail
