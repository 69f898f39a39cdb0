// Reading a style definition element's attributes: the look loaders' one way to find a key and to
// take its value as an integer or a number, with the loader's default when the key is absent.
//
//   const int32_t border = ReadStyleInteger(element, "borderx", 2);
#pragma once

#include <cstdint>

class YXMLAttribute;
class YXMLItem;

// The attribute named key (an ASCII literal), or null.
[[nodiscard]] const YXMLAttribute* FindStyleAttribute(const YXMLItem& element, const char* key);
// The attribute's value as an integer, or fallback without the attribute.
[[nodiscard]] int32_t ReadStyleInteger(const YXMLItem& element, const char* key, int32_t fallback);
// The attribute's value as a number, or fallback without the attribute.
[[nodiscard]] double ReadStyleNumber(const YXMLItem& element, const char* key, double fallback);
