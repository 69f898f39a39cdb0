// 16-bit text to and from hosts that speak UTF-16 (VST3 names, host names, track names).
#include <cstring>

#include "core/containers/YBuffer.h"
#include "core/text/YString.h"

YByteBuffer& YString::ToWideBuffer(YByteBuffer& out, bool terminate) const {
  const int32_t n = length_;
  const int64_t size = (static_cast<int64_t>(n) + (terminate ? 1 : 0)) * static_cast<int64_t>(sizeof(char16_t));
  if (kind_ != kNarrow) {
    // Both 16-bit kinds keep a zero unit after the text, so the terminator is lent as well.
    out.AttachExternal(const_cast<char16_t*>(Data16()), size);
    return out;
  }
  out.Clear();
  out.Resize(size);
  char16_t* units = reinterpret_cast<char16_t*>(out.Data());
  // Bytes are Latin-1: zero-extended, never sign-extended (0xE9 would become U+FFE9).
  WidenBytes(units, narrow_, n);
  if (terminate) units[n] = 0;
  return out;
}

YString& YString::AssignWide(const char16_t* text) {
  if (text == nullptr) {
    Release();
    return *this;
  }
  int64_t n = 0;
  while (text[n] != 0) {
    if (++n > ystring_detail::kMaxLength) ystring_detail::GrownLength(0, n);
  }
  // Built aside first: text may point into this string's own storage.
  YString fresh;
  fresh.SetOwnedUnits(text, static_cast<int32_t>(n));
  *this = static_cast<YString&&>(fresh);
  return *this;
}
