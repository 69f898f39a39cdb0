#include "core/system/YColorConversion.h"
#include "core/text/YFormat.h"
#include "core/text/YString.h"

YString FormatColorHex(uint32_t color) {
  YFormat format("{0x;02}{1x;02}{2x;02}{3x;02}");
  format.AddInteger((color >> 16) & 0xFF).AddInteger((color >> 8) & 0xFF).AddInteger(color & 0xFF);
  format.AddInteger(color >> 24);
  return format.GetResult();
}

uint32_t ParseColorHex(const YString& text) {
  // The digits wrap in 64 bits and only the low bytes are read, so an overlong run of digits gives
  // some colour rather than an error: colour texts come from hand-edited style and settings files.
  uint64_t n = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.At(i);
    uint64_t digit;
    if (unit >= u'0' && unit <= u'9') {
      digit = static_cast<uint64_t>(unit - u'0');
    } else if (unit >= u'A' && unit <= u'F') {
      digit = static_cast<uint64_t>(unit - u'A' + 10);
    } else if (unit >= u'a' && unit <= u'f') {
      digit = static_cast<uint64_t>(unit - u'a' + 10);
    } else {
      break;
    }
    n = n * 16 + digit;
  }
  // The length test counts the whole text, digits or not ("#00FF00" is opaque black).
  if (text.Length() == 8) {
    const uint32_t rgba = static_cast<uint32_t>(n);
    return (rgba >> 8) | (rgba << 24);
  }
  return 0xFF000000u | static_cast<uint32_t>(n & 0xFFFFFF);
}
