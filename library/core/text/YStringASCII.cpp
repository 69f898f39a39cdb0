#include <cstring>
#include <utility>

#include "core/text/YString.h"

YString& YString::AssignASCII(const char* text) {
  // The new storage is made before the old goes, so a refused length leaves the string as it was.
  const int32_t n = text == nullptr ? 0 : ystring_detail::GrownLength(0, static_cast<int64_t>(std::strlen(text)));
  YString fresh;
  fresh.SetOwnedBytes(text, n);
  *this = std::move(fresh);
  return *this;
}
