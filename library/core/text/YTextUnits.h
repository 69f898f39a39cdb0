// The unit helpers of the text sources that read 8-bit and UTF-16 texts in place, whatever their
// widths. Only for the sources of core/text.
#pragma once

#include <cstdint>

namespace ytext_detail {

// 8-bit text is Latin-1: the byte is the unit.
inline char16_t UnitOf(char c) noexcept { return static_cast<char16_t>(static_cast<unsigned char>(c)); }
inline char16_t UnitOf(char16_t c) noexcept { return c; }
inline char16_t Unit(const char* text, int32_t i) noexcept { return UnitOf(text[i]); }
inline char16_t Unit(const char16_t* text, int32_t i) noexcept { return text[i]; }

inline bool IsDigit(uint32_t u) noexcept { return u - '0' < 10u; }

}  // namespace ytext_detail
