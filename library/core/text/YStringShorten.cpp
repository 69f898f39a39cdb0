#include <algorithm>
#include <vector>

#include "core/text/YString.h"

YString YString::Shorten(int32_t maximum) const {
  const int32_t length = Length();
  if (length <= maximum) return *this;
  if (maximum <= 0) return YString();

  // Words as (start, length) into this text; a white-space unit closes the current word, so k
  // units in a row give k - 1 empty words and leading white space one empty word per unit.
  struct Word {
    int32_t start;
    int32_t length;
  };
  std::vector<Word> words;
  int32_t start = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (At(i) <= 32) {
      words.push_back({start, i - start});
      start = i + 1;
    }
  }
  if (start < length) words.push_back({start, length - start});

  int32_t total = 0;
  int32_t widest = 0;
  for (const Word& word : words) {
    total += word.length;
    widest = std::max(widest, word.length);
  }

  const auto join = [&](int32_t cut) {
    YString out;
    for (const Word& word : words) {
      const int32_t take = std::min(cut, word.length);
      for (int32_t k = 0; k < take; ++k) {
        char16_t unit = At(word.start + k);
        if (k == 0 && unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
        out.AppendChar(unit);
      }
    }
    return out;
  };

  if (total <= maximum) return join(widest);
  int32_t cut = widest;
  while (cut > 1) {
    --cut;
    total = 0;
    for (const Word& word : words) total += std::min(cut, word.length);
    if (total <= maximum) return join(cut);
  }
  YString initials = join(1);
  return initials.Length() > maximum ? initials.Substring(0, maximum) : initials;
}
