// Helpers shared by the YString tests: the same Latin-1 text in either storage width, and a table of
// searches checked forwards and backwards over every pairing of widths.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/YString.h"

namespace text_test {

// The same Latin-1 text as a borrowed 8-bit literal or as an owned 16-bit string.
inline YString Make(const char* latin1, bool wide) {
  return wide ? YString::FromBytes(latin1, static_cast<int32_t>(std::char_traits<char>::length(latin1)))
              : YString::FromStaticText(latin1);
}

struct FindCase {
  const char* hay;
  const char* needle;
  int32_t start;
  int32_t forward;  // the forward search
  int32_t reverse;  // the reverse search
};

using FindMember = int32_t (YString::*)(const YString&, int32_t) const noexcept;

// Every case with the haystack and the needle in each of the four pairings of widths.
template <size_t N>
void ExpectFinds(const FindCase (&cases)[N], FindMember forward, FindMember reverse) {
  for (const FindCase& c : cases) {
    for (int widths = 0; widths < 4; ++widths) {
      SCOPED_TRACE(std::string(c.hay) + " / " + c.needle + " from " + std::to_string(c.start) + " widths " +
                   std::to_string(widths));
      const YString hay = Make(c.hay, widths & 1);
      const YString needle = Make(c.needle, widths & 2);
      EXPECT_EQ((hay.*forward)(needle, c.start), c.forward);
      EXPECT_EQ((hay.*reverse)(needle, c.start), c.reverse);
    }
  }
}

}  // namespace text_test
