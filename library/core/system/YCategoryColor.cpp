#include "core/system/YColorConversion.h"
#include "core/text/YString.h"

namespace {

struct CategoryColor {
  const char* name;
  uint32_t color;
};

// Whole category names, compared first and in this order. The table has room for product-line
// names of our own; none is listed.
constexpr CategoryColor kCategoryNames[] = {
    {"Dynamics", 0xFF7F5D00u},   {"Distortion", 0xFF7F0000u}, {"Modulation", 0xFF00497Fu},
    {"Stereo", 0xFF007F7Du},     {"Spectral", 0xFF7F0032u},   {"Special", 0xFF7F0000u},
    {"Synthesis", 0xFF7F2A6Eu},  {"Instrument", 0xFF7F2A6Eu}, {"Studio", 0xFF00497Fu},
    {"Guitar", 0xFF7F0000u},
};

// Words looked for anywhere in the text, in this order: "Delay FX" is a delay before it is an
// effect, so the more specific words come first.
constexpr CategoryColor kCategoryWords[] = {
    {"Reverb", 0xFF727F00u},     {"Delay", 0xFF727F00u},  {"EQ", 0xFF007F1Bu},   {"Generator", 0xFF7F2A6Eu},
    {"Filter", 0xFF007F1Bu},     {"Saturation", 0xFF7F0000u}, {"Limit", 0xFF7F0000u}, {"Time", 0xFF7F2A6Eu},
    {"Pitch", 0xFF7F0032u},      {"FX", 0xFF7F0000u},
};

constexpr uint32_t kNoCategory = 0xFF4F6C7Fu;

}  // namespace

uint32_t GetCategoryColor(const YString& text) {
  for (const CategoryColor& entry : kCategoryNames) {
    const YString name = YString::FromStaticText(entry.name);
    if (text.Length() == name.Length() && text.CompareRangeNoCase(0, name, 0, name.Length()) == 0) return entry.color;
  }
  for (const CategoryColor& entry : kCategoryWords) {
    if (text.FindNoCase(YString::FromStaticText(entry.name)) >= 0) return entry.color;
  }
  return kNoCategory;
}
