#include "core/system/YColorConversion.h"
#include "core/text/YString.h"

// Provisional body; the category table replaces it.
uint32_t GetCategoryColor(const YString& text) {
  (void)text;
  return 0xFF4F6C7Fu;
}
