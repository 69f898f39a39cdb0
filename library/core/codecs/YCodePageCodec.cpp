// The single-byte code-page codecs and their process-wide objects.
#include <array>
#include <utility>

#include "core/codecs/YCodePage.h"
#include "core/streams/YStream.h"
#include "core/codecs/YTextCodec.h"
#include "core/codecs/YTextCodecLines.h"

namespace {

// Each codec needs its page at construction and YTextCodec forbids copying, so the array cannot be
// filled in a loop. Expanding the indices builds every element in place: element 0 on code page 0,
// element 1 on code page 1, and so on.
template <size_t... I>
std::array<YCodePageCodec, sizeof...(I)> MakeCodecs(std::index_sequence<I...>) {
  return {YCodePageCodec(&GetCodePage(static_cast<int32_t>(I)))...};
}

}  // namespace

// The index must lie in 0 to kCodePageCount - 1. The returned reference stays valid for the life
// of the process, which lets the registry's name map hold plain pointers to these codecs.
YCodePageCodec& GetCodePageCodec(int32_t index) {
  // Built on first use; the records they point at are constant-initialised.
  static std::array<YCodePageCodec, kCodePageCount> codecs = MakeCodecs(std::make_index_sequence<kCodePageCount>());
  return codecs[static_cast<size_t>(index)];
}

YString YCodePageCodec::GetName() const { return YString(page_->Name()); }

YString YCodePageCodec::Decode(const YByteBuffer& bytes) const {
  const uint8_t* data = bytes.Data();
  int64_t n = 0;
  while (n < bytes.Size() && data[n] != 0) ++n;
  YString text;
  const int32_t length = ycodec_detail::CheckedLength(n);
  if (length == 0) return text;
  text.Reserve(length);
  char16_t* out = text.WritableData();
  // Bytes below 0x80 are ASCII in this codec and bypass the page's table; only the upper half is
  // looked up.
  for (int32_t i = 0; i < length; ++i) out[i] = data[i] < 0x80 ? data[i] : page_->HighUnit(data[i]);
  text.SetLength(length);
  return text;
}

YByteBuffer YCodePageCodec::Encode(const YString& text, bool terminate) const {
  const int32_t n = text.Length();
  YByteBuffer out;
  // One byte per unit is the most that can be needed. Dropped units make the result shorter, so
  // the last Resize trims it: three units with one not in the page, plus the zero, take 4 bytes
  // here and keep 3.
  out.Resize(static_cast<int64_t>(n) + (terminate ? 1 : 0));
  uint8_t* bytes = out.Data();
  int64_t written = 0;
  // Fetched at the first unit outside ASCII, so plain ASCII text never asks the page for its
  // reverse map.
  const YCodePageReverseMap* reverse = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t unit = text.At(i);
    if (unit < 0x80) {
      bytes[written++] = static_cast<uint8_t>(unit);
      continue;
    }
    if (reverse == nullptr) reverse = &page_->Reverse();
    const int32_t byte = reverse->Find(unit);
    // A negative result means the page has no byte for this unit, and nothing is written for it.
    if (byte >= 0) bytes[written++] = static_cast<uint8_t>(byte);
  }
  if (terminate) bytes[written++] = 0;
  out.Resize(written);
  return out;
}

bool YCodePageCodec::ReadLine(YTextInput& input, YString& line) const {
  struct TableDecoder {
    const YCodePage* page;
    // One byte always makes one unit, so the decoder carries no state from byte to byte or across
    // refills.
    int32_t Feed(uint8_t byte, char16_t* out) const noexcept {
      out[0] = byte < 0x80 ? byte : page->HighUnit(byte);
      return 1;
    }
  } decoder{page_};
  return ycodec_detail::ReadByteLine(input, line, decoder);
}

// Maps units as Encode does, but sends each byte straight to the writer, with no buffer and no
// terminating zero.
void YCodePageCodec::Write(YTextWriter& writer, const YString& text) const {
  const int32_t n = text.Length();
  const YCodePageReverseMap* reverse = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t unit = text.At(i);
    if (unit < 0x80) {
      writer.PutByte(static_cast<uint8_t>(unit));
      continue;
    }
    if (reverse == nullptr) reverse = &page_->Reverse();
    const int32_t byte = reverse->Find(unit);
    if (byte >= 0) writer.PutByte(static_cast<uint8_t>(byte));
  }
}
