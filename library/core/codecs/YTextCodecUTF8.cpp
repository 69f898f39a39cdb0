// The UTF-8 codec.
#include <cstring>

#include "core/streams/YStream.h"
#include "core/codecs/YTextCodec.h"
#include "core/codecs/YTextCodecLines.h"
#include "core/text/YUTF8.h"

YString YUTF8Codec::DecodeBytes(const uint8_t* data, int64_t size) {
  YString text;
  if (data == nullptr || size <= 0) return text;
  // Every byte gives at most one unit (four bytes give two).
  text.Reserve(ycodec_detail::CheckedLength(size));
  char16_t* out = text.WritableData();
  int32_t n = 0;
  YUTF8Decoder decoder;
  int64_t i = 0;
  while (i < size) {
    // The shortcuts below hold only between sequences; inside one, the next byte belongs to the
    // decoder's pending state.
    if (!decoder.InSequence()) {
      // Runs of ASCII without a zero byte, eight at a time.
      while (i + 8 <= size) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        // Subtracting 1 from each byte sets the top bit of a zero byte (00 becomes FF), and ~word
        // masks bytes that already had it. 41 becomes 40 and stays clear. A borrow may also mark
        // the byte above a zero, which is harmless because only the yes or no for the whole word
        // counts.
        const bool hasZero = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
        if ((word & 0x8080808080808080ull) != 0 || hasZero) break;
        // Takes the lowest byte of the word as the first character, which matches the memcpy above
        // on a little-endian machine.
        for (int32_t k = 0; k < 8; ++k) out[n + k] = static_cast<char16_t>((word >> (8 * k)) & 0xFF);
        n += 8;
        i += 8;
      }
      // The eight-byte loop may have consumed the last byte, and data[i] would then lie past the
      // end.
      if (i >= size) break;
      const uint8_t byte = data[i];
      if (byte == 0) break;
      if (byte < 0x80) {
        out[n++] = byte;
        ++i;
        continue;
      }
    }
    n += decoder.Feed(data[i++], out + n);
  }
  text.SetLength(n);
  return text;
}

YString YUTF8Codec::Decode(const YByteBuffer& bytes) const { return DecodeBytes(bytes.Data(), bytes.Size()); }

YByteBuffer YUTF8Codec::EncodeText(const YString& text, bool terminate) {
  const int32_t n = text.Length();
  YByteBuffer out;
  // A unit needs at most three bytes, and a surrogate pair needs four for its two units. The extra
  // byte is for the terminator: 3 units reserve 10 bytes.
  out.Resize(3 * static_cast<int64_t>(n) + 1);
  uint8_t* end;
  if (text.Is8Bit()) {
    end = YUTF8::EncodeLatin1(reinterpret_cast<const uint8_t*>(text.Data8()), n, out.Data());
  } else {
    char16_t held = 0;
    end = YUTF8::EncodeUnits(text.Data16(), n, held, out.Data());
  }
  if (terminate) *end++ = 0;
  out.Resize(end - out.Data());
  return out;
}

YByteBuffer YUTF8Codec::Encode(const YString& text, bool terminate) const { return EncodeText(text, terminate); }

bool YUTF8Codec::ReadLine(YTextInput& input, YString& line) const {
  // One decoder serves the whole line, so a sequence split by a refill continues, while nothing
  // pending carries over to the next line.
  YUTF8Decoder decoder;
  return ycodec_detail::ReadByteLine(input, line, decoder);
}

void YUTF8Codec::Write(YTextWriter& writer, const YString& text) const {
  YUTF8::EncodeInPieces(text, [&writer](const uint8_t* bytes, int64_t count) {
    for (int64_t i = 0; i < count; ++i) writer.PutByte(bytes[i]);
  });
}
