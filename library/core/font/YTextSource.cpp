#include "core/font/YTextSource.h"

#include <algorithm>
#include <limits>

#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextMeasure.h"
#include "core/system/YClamp32.h"


namespace {

// Unbounded right and bottom edges of the size queries' rectangles.
constexpr int32_t kOpenRight = 0x7FFFFFFD;
constexpr int32_t kOpenBottom = 0x7FFFFFFE;

}  // namespace

int32_t YTextSource::GetLongestWord() {
  SetPosition(0);
  int64_t word = 0;
  int64_t longest = 0;
  while (!AtEnd()) {
    if (!IsCharacter()) {
      int32_t ow = 0;
      int32_t oh = 0;
      NextObject(ow, oh);
      word += std::max(ow, 0);
      continue;
    }
    char16_t c = 0;
    const YFont* font = NextChar(c);
    YFontFace* face = text_measure::UsableFace(font);
    if (face == nullptr) continue;
    if (c <= 32) {
      longest = std::max(longest, word);
      word = 0;
      continue;
    }
    word += text_measure::AdvanceOf(*font, *text_measure::GlyphOf(*font, *face, c));
  }
  return Clamp32(std::max(longest, word));
}

int32_t YTextSource::GetHeightForWidth(int32_t width, int32_t* widest, uint32_t flags) {
  YTextLayout layout;
  layout.Measure(YRect{0, 0, Clamp32(int64_t{width} - 1), kOpenBottom}, *this, flags);
  if (widest != nullptr) *widest = layout.WidestLine();
  return layout.TotalHeight();
}

int32_t YTextSource::GetMinimumWidth(uint32_t flags) {
  if ((flags & kTextSingleLine) == 0) return GetLongestWord();
  YTextLayout layout;
  layout.Measure(YRect{0, 0, kOpenRight, kOpenRight}, *this, flags);
  return layout.WidestLine();
}

int32_t YTextSource::GetWidthForHeight(int32_t height, uint32_t flags) {
  YTextLayout layout;
  if ((flags & kTextSingleLine) != 0) {
    layout.Measure(YRect{0, 0, kOpenRight, kOpenRight}, *this, 0);
    return layout.WidestLine();
  }
  int32_t lo = GetLongestWord();
  layout.Measure(YRect{0, 0, kOpenRight, kOpenBottom}, *this, 0);
  int32_t hi = layout.WidestLine();
  while (int64_t{hi} - lo > 1) {
    const int32_t mid = static_cast<int32_t>((int64_t{lo} + hi) / 2);
    layout.Measure(YRect{0, 0, mid - 1, kOpenBottom}, *this, 0);
    if (layout.TotalHeight() > height) {
      lo = mid;
    } else {
      hi = layout.WidestLine();
    }
  }
  return hi;
}
