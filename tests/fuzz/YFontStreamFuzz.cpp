// YFont::SelectFromStream on any bytes: it either opens a face, sized, whose glyphs and measures can
// be read, or throws a YException and leaves a face without a FreeType face that measures 0; never a
// crash, a hang or a stray access.
//
// Input: the first byte picks bold (bit 0), italic (bit 1) and a height of 6 to 37 (bits 2 to 6); the
// rest is the font file.
#include <cstddef>
#include <cstdint>

#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Started once for the whole run, on the first input: FreeType itself is not what is fuzzed here.
  static const bool engineStarted = (YFontEngineStart(), true);
  Check(engineStarted);
  yfuzz::Input input(data, size);
  const uint8_t control = input.Byte();
  const double height = 6.0 + ((control >> 2) & 31);
  YMemoryStream stream;
  stream.Write(input.Rest(), static_cast<int64_t>(input.RestSize()));
  stream.Seek(0, 0);

  YFont font;
  bool opened = true;
  try {
    font.SelectFromStream(stream, (control & 1) != 0, (control & 2) != 0, height, 0.0);
  } catch (const YException&) {
    opened = false;
  }
  const YString text = YString::FromUTF8("Hamburg \xC3\xA9\xC4\x80\xE4\xB8\x80");
  if (!opened) {
    Check(font.GetFace() != nullptr);
    if (!font.GetFace()->HasFreeTypeFace()) Check(font.GetTextWidth(text) == 0);
    return 0;
  }
  Check(font.GetFace()->lineHeight >= font.GetFace()->ascent + font.GetFace()->descent);
  int32_t width = 0;
  font.GetTextWidth(text);
  Check(font.FitCharacters(text, 50, width) <= text.Length());
  Check(font.FitLine(text, 50, width) <= text.Length());
  for (int32_t i = 0; i < text.Length(); ++i) {
    const YGlyph* glyph = font.GetFace()->GetGlyph(text.At(i));
    if (glyph->mask != nullptr) Check(glyph->mask->Width() > 0 && glyph->mask->Height() > 0);
  }
  return 0;
}
