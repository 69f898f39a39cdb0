#include "core/system/YColorConversion.h"
#include "core/text/YString.h"

// Provisional bodies; the colour texts replace them.
YString FormatColorHex(uint32_t color) {
  (void)color;
  return YString();
}

uint32_t ParseColorHex(const YString& text) {
  (void)text;
  return 0xFF000000u;
}
