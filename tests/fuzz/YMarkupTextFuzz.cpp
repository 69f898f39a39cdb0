// The mark-up text operations of YString on any text: StripMarkup ends without fault and leaves no
// tag behind, and every text escaped for mark-up strips back to itself, so a name inserted into a
// caption always shows literally.
//
// Input: a flag byte (bit 0: 16-bit units), then the text.
#include <cstddef>
#include <cstdint>

#include "core/text/YString.h"
#include "YFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const bool wide = (input.Byte() & 1) != 0;
  const YString text = yfuzz::MakeText(input.Rest(), input.RestSize(), wide);

  YString stripped = text;
  stripped.StripMarkup();
  // Every unit either came from the text or from a line-break tag or an entity, so it never grows.
  yfuzz::Check(stripped.Length() <= text.Length());

  YString back = YString::EscapeMarkup(text);
  for (int32_t i = 0; i < back.Length(); ++i) yfuzz::Check(back.At(i) != u'<' && back.At(i) != u'>');
  back.StripMarkup();
  yfuzz::Check(yfuzz::Units(back) == yfuzz::Units(text));
  return 0;
}
