/*
 * Refills buffered text input, finds codecs by name and implements the ASCII and UTF-16 codecs. A
 * name is tried against the fixed codecs first and then against the registry's code-page map,
 * which the first such look-up fills under a lock. Reading a line takes bytes from the YTextInput,
 * turns them into units and passes those to a LineGatherer until one ends the line. The input's
 * position and fill carry over between calls, so the next line starts where the last one stopped.
 */
#include "core/codecs/YTextCodec.h"

#include <cstdint>

#include "core/codecs/YCodePage.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/streams/YStream.h"
#include "core/containers/YStringMap.h"
#include "core/codecs/YTextCodecLines.h"
#include "core/codecs/YTextCodecRegistry.h"

// ---- Text input ----

namespace {

// The fill and position fields are 32-bit; a larger buffer is used up to what they can count.
int64_t UsableCapacity(int64_t capacity) { return capacity < INT32_MAX ? capacity : INT32_MAX; }

}  // namespace

// Overwrites the buffer from its start, so whatever is still unread is lost; call it only once
// position has reached fill.
bool YTextInput::Refill() {
  const int64_t n = source->Read(buffer, UsableCapacity(capacity));
  position = 0;
  fill = n > 0 ? static_cast<int32_t>(n) : 0;
  return n > 0;
}

bool YTextInput::RefillKeepingPartial() {
  int32_t kept = 0;
  // Meant for fewer than two unread bytes, as in YUTF16Codec::ReadLine; a longer remainder would
  // be dropped. With position 1022 and fill 1023, the byte at 1022 moves to index 0 and the next
  // read lands at index 1.
  if (fill - position == 1) {
    buffer[0] = buffer[position];
    kept = 1;
  }
  // Set before the read, so that the kept byte is still counted when the source turns out to have
  // ended.
  fill = kept;
  position = 0;
  // The kept byte occupies one place, so the read may ask for one byte less. The buffer needs room
  // for at least two bytes, or nothing could be added to a kept one.
  const int64_t n = source->Read(buffer + kept, UsableCapacity(capacity) - kept);
  if (n < 1) return false;
  fill = kept + static_cast<int32_t>(n);
  return true;
}

// ---- Shared parts of every codec ----

void YTextCodec::ReadHeader(YStream&) const {}

// Codecs without a byte-order mark inherit these empty header methods, so callers can call them
// for any encoding.
void YTextCodec::WriteHeader(YStream&) const {}

void YTextCodec::WriteLine(YTextWriter& writer, const YString& text) const {
  Write(writer, text);
  writer.PutByte(10);
}

namespace {

// Names that reach the fixed codecs, compared with the map's folded key order.
bool IsName(const YString& name, const char* literal) { return CompareStringMapKeys(name, YString(literal)) == 0; }

}  // namespace

YTextCodecRegistry& YTextCodecRegistry::Get() noexcept {
  static YTextCodecRegistry registry;
  return registry;
}

void YTextCodecRegistry::RegisterCodePages() {
  YScopedLock hold(codePageLock_);
  // Tested again under the lock: a thread that waited while another filled the map must leave
  // without inserting the names a second time.
  if (codePagesRegistered_.load(std::memory_order_acquire)) return;
  for (int32_t i = 0; i < kCodePageCount; ++i) {
    YCodePageCodec& codec = GetCodePageCodec(i);
    const YCodePage& page = *codec.GetCodePage();
    // NameAt gives null after the last name. All names of a page lead to the same codec object.
    for (int32_t n = 0; page.NameAt(n) != nullptr; ++n) codePageNames_.Insert(YString(page.NameAt(n)), &codec);
  }
  // Readers that see the flag see the whole map; the map is never written again.
  codePagesRegistered_.store(true, std::memory_order_release);
}

void YTextCodecRegistry::ReleaseCodePageNames() noexcept {
  YScopedLock hold(codePageLock_);
  // A flag left set would send later look-ups straight to the emptied map, and no name would be
  // found.
  codePagesRegistered_.store(false, std::memory_order_release);
  codePageNames_.Clear(true, true);
}

// The acquire load pairs with the release store in RegisterCodePages, which is why Find can run
// without the lock.
YTextCodec* YTextCodecRegistry::FindCodePage(const YString& name) {
  if (!codePagesRegistered_.load(std::memory_order_acquire)) RegisterCodePages();
  return codePageNames_.Find(name);
}

YTextCodec& YTextCodec::FindByName(const YString& name) {
  YTextCodecRegistry& registry = YTextCodecRegistry::Get();
  if (name.IsEmpty()) return registry.GetASCIICodec();
  // The fixed names come before the map, so asking for UTF-8 or UTF-16 never causes the code pages
  // to be registered.
  if (IsName(name, "utf8") || IsName(name, "utf-8")) return registry.GetUTF8Codec();
  if (IsName(name, "utf16") || IsName(name, "utf-16")) return registry.GetUTF16Codec();
  if (YTextCodec* codec = registry.FindCodePage(name)) return *codec;
  YFormat message("No codec found for encoding {0}.");
  message.AddString(name);
  throw YException::FromFormat(YString(), message, kErrorGeneral);
}

// ---- ASCII ----

YString YASCIICodec::Decode(const YByteBuffer& bytes) const {
  const uint8_t* data = bytes.Data();
  int64_t n = 0;
  while (n < bytes.Size() && data[n] != 0) ++n;
  // CheckedLength throws for a count that a YString cannot hold, before it is narrowed to 32 bits.
  return YString::FromBytes(reinterpret_cast<const char*>(data), ycodec_detail::CheckedLength(n));
}

YByteBuffer YASCIICodec::Encode(const YString& text, bool terminate) const { return text.CopyToAnsiBuffer(terminate); }

bool YASCIICodec::ReadLine(YTextInput& input, YString& line) const {
  struct Latin1 {
    int32_t Feed(uint8_t byte, char16_t* out) noexcept {
      // The byte value is the unit itself: 0xE9 becomes U+00E9.
      out[0] = byte;
      return 1;
    }
  } decoder;
  return ycodec_detail::ReadByteLine(input, line, decoder);
}

void YASCIICodec::Write(YTextWriter& writer, const YString& text) const {
  const int32_t n = text.Length();
  // The cast keeps the low byte only: U+20AC is written as 0xAC.
  for (int32_t i = 0; i < n; ++i) writer.PutByte(static_cast<uint8_t>(text.At(i)));
}

// ---- UTF-16 ----

YString YUTF16Codec::Decode(const YByteBuffer& bytes) const {
  const uint8_t* data = bytes.Data();
  // Halving ignores an odd last byte: 5 bytes hold 2 units.
  const int64_t units = bytes.Size() > 0 ? bytes.Size() / 2 : 0;
  // Only a unit with both bytes zero ends the text. The bytes 41 00 are the letter A, although one
  // of them is zero.
  int64_t n = 0;
  while (n < units && (data[2 * n] | data[2 * n + 1]) != 0) ++n;
  YString text;
  const int32_t length = ycodec_detail::CheckedLength(n);
  if (length == 0) return text;
  text.Reserve(length);
  char16_t* out = text.WritableData();
  for (int32_t i = 0; i < length; ++i) {
    // Built from single bytes, low one first, so neither the machine's byte order nor the buffer's
    // alignment matters: AC 20 gives 0x20AC.
    out[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  text.SetLength(length);
  return text;
}

YByteBuffer YUTF16Codec::Encode(const YString& text, bool terminate) const {
  const int32_t n = text.Length();
  YByteBuffer out;
  out.Resize(2 * (static_cast<int64_t>(n) + (terminate ? 1 : 0)));
  uint8_t* bytes = out.Data();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t unit = text.At(i);
    bytes[2 * i] = static_cast<uint8_t>(unit);
    bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
  }
  if (terminate) {
    bytes[2 * n] = 0;
    bytes[2 * n + 1] = 0;
  }
  return out;
}

// Reads from the stream itself and not through a YTextInput, so it must run before the first
// refill takes the mark into the buffer.
void YUTF16Codec::ReadHeader(YStream& stream) const {
  uint8_t mark[2];
  for (uint8_t& byte : mark) {
    // A stream that ends inside the mark raises a read error; a missing mark is not accepted as an
    // empty text.
    if (stream.Read(&byte, 1) != 1) ThrowStreamReadError();
  }
  if (mark[0] != 0xFF || mark[1] != 0xFE) throw YException(YString("Invalid UTF8 header."), kErrorGeneral);
}

void YUTF16Codec::WriteHeader(YStream& stream) const {
  const uint8_t first = 0xFF;
  const uint8_t second = 0xFE;
  stream.Write(&first, 1);
  stream.Write(&second, 1);
}

bool YUTF16Codec::ReadLine(YTextInput& input, YString& line) const {
  ycodec_detail::LineGatherer gather(line);
  for (;;) {
    // One refill may not be enough: a source that delivers a single byte into an empty buffer
    // leaves half a unit, and the loop reads again.
    while (input.fill - input.position < 2) {
      // A lone last byte is half a unit: it is dropped with the end of the source.
      if (!input.RefillKeepingPartial()) return gather.EndOfSource();
    }
    const uint8_t* pair = input.buffer + input.position;
    // Advanced before Take, so the unit that ends the line is consumed and the next call starts
    // after it.
    input.position += 2;
    if (gather.Take(static_cast<char16_t>(pair[0] | (pair[1] << 8)))) return true;
  }
}

void YUTF16Codec::Write(YTextWriter& writer, const YString& text) const {
  const int32_t n = text.Length();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t unit = text.At(i);
    writer.PutBytePair(static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8));
  }
}
