// Text codecs: found by name (every registered name and alias, or a name made of input bytes), then
// decoding a whole block and reading it line by line through a text buffer of a chosen size.
// Decode never gives more units than the bytes allow. The lines never hold CR or LF, and are
// exactly the decoded units split at LF and at zero units with every CR left out (an empty last
// piece is no line); once the reader reports the end it keeps doing so. Decoded text encodes (and
// writes through YTextWriter) to bytes that decode to the same text.
//
// Input: a codec byte, a buffer-size byte, a flag byte, optionally a name, then the text bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/codecs/YCodePage.h"
#include "core/codecs/YTextCodec.h"
#include "core/containers/YBuffer.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

struct Known {
  const char* name;
  int32_t page;  // the code page the name belongs to, -1 for the fixed codecs
};

// Every name a codec answers to, the fixed ones in a few spellings.
const std::vector<Known>& KnownNames() {
  static const std::vector<Known> names = [] {
    std::vector<Known> list = {{"", -1},     {"utf8", -1},   {"UTF-8", -1},
                               {"utf16", -1}, {"Utf-16", -1}};
    for (int32_t p = 0; p < kCodePageCount; ++p) {
      for (int32_t n = 0; n <= kCodePageMaxNames && kCodePageData[p].names[n] != nullptr; ++n) {
        list.push_back({kCodePageData[p].names[n], p});
      }
    }
    return list;
  }();
  return names;
}

// Text buffer sizes: 2 is the least a two-byte unit needs; 1024 is what the XML reader uses.
constexpr int64_t kCapacities[] = {2, 3, 4, 5, 7, 8, 13, 16, 64, 255, 1024, 4096};

YByteBuffer Block(const uint8_t* bytes, size_t n) {
  YByteBuffer block;
  block.Resize(static_cast<int64_t>(n));
  if (n > 0) std::memcpy(block.Data(), bytes, n);
  return block;
}

// The units a codec makes of the whole input, where they can be told without the line reader.
// Single-byte codecs: one unit per byte, found by decoding each byte value alone. UTF-16: the
// little-endian pairs. UTF-8: the decoder's units only when no zero byte occurs (Decode stops at a
// zero byte between sequences, the line reader treats it as a line end; both are fine, but they
// do not give one stream of units to compare against).
bool StreamUnits(const YTextCodec& codec, const uint8_t* bytes, size_t n, std::u16string& units) {
  if (dynamic_cast<const YUTF16Codec*>(&codec) != nullptr) {
    for (size_t i = 0; i + 1 < n; i += 2) units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return true;
  }
  if (dynamic_cast<const YUTF8Codec*>(&codec) != nullptr) {
    if (std::memchr(bytes, 0, n) != nullptr) return false;
    units = yfuzz::Units(codec.Decode(Block(bytes, n)));
    return true;
  }
  // The table of a codec is made once; codecs live as long as the process.
  static std::map<const YTextCodec*, std::array<char16_t, 256>> tables;
  auto [entry, fresh] = tables.try_emplace(&codec);
  std::array<char16_t, 256>& table = entry->second;
  if (fresh) {
    table[0] = 0;
    for (int b = 1; b < 256; ++b) {
      const uint8_t one = static_cast<uint8_t>(b);
      const YString unit = codec.Decode(Block(&one, 1));
      Check(unit.Length() == 1);
      table[static_cast<size_t>(b)] = unit.At(0);
    }
  }
  for (size_t i = 0; i < n; ++i) units.push_back(table[bytes[i]]);
  return true;
}

std::vector<std::u16string> SplitLines(const std::u16string& units) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (char16_t u : units) {
    if (u == 0 || u == 10) {
      lines.push_back(line);
      line.clear();
    } else if (u != 13) {
      line.push_back(u);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void CheckLines(const YTextCodec& codec, const uint8_t* bytes, size_t n, int64_t capacity) {
  YMemoryStream source;
  source.AttachMemory(const_cast<uint8_t*>(bytes), static_cast<int64_t>(n));
  std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
  YTextInput input(&source, buffer.data(), capacity);
  std::vector<std::u16string> lines;
  int64_t total = 0;
  YString line;
  while (codec.ReadLine(input, line)) {
    const std::u16string units = yfuzz::Units(line);
    for (char16_t u : units) Check(u != 10 && u != 13);
    total += static_cast<int64_t>(units.size());
    lines.push_back(units);
    // Every line takes at least one byte, so more lines than bytes means the reader is stuck.
    Check(lines.size() <= n);
  }
  Check(line.Length() == 0);
  Check(!codec.ReadLine(input, line));
  Check(total <= static_cast<int64_t>(n));

  std::u16string units;
  if (StreamUnits(codec, bytes, n, units)) Check(lines == SplitLines(units));
}

void CheckDecode(const YTextCodec& codec, const uint8_t* bytes, size_t n) {
  const YString text = codec.Decode(Block(bytes, n));
  const bool utf16 = dynamic_cast<const YUTF16Codec*>(&codec) != nullptr;
  Check(static_cast<size_t>(text.Length()) <= (utf16 ? n / 2 : n));
  for (int32_t i = 0; i < text.Length(); ++i) Check(text.At(i) != 0);

  // Decode stops at the first zero (byte, or unit for UTF-16): what comes before it is all it reads.
  if (!utf16 && dynamic_cast<const YUTF8Codec*>(&codec) == nullptr) {
    const void* zero = std::memchr(bytes, 0, n);
    const size_t before = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : n;
    Check(static_cast<size_t>(text.Length()) == before);
  }

  // Every unit a decoder produces can be encoded and decodes to itself.
  const YByteBuffer encoded = codec.Encode(text, false);
  Check(yfuzz::Units(codec.Decode(encoded)) == yfuzz::Units(text));
  const YByteBuffer terminated = codec.Encode(text, true);
  Check(terminated.Size() == encoded.Size() + (utf16 ? 2 : 1));
  Check(encoded.Size() == 0 || std::memcmp(terminated.Data(), encoded.Data(), static_cast<size_t>(encoded.Size())) == 0);

  // The writer gives the encoder's bytes, and WriteLine adds one LF.
  YMemoryStream written;
  {
    YTextWriter writer(&written, 16);
    codec.WriteLine(writer, text);
    writer.Close();
  }
  Check(written.Size() == encoded.Size() + 1);
  Check(encoded.Size() == 0 || std::memcmp(written.GetData(), encoded.Data(), static_cast<size_t>(encoded.Size())) == 0);
  Check(written.GetData()[encoded.Size()] == 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const uint8_t which = input.Byte();
  const int64_t capacity = kCapacities[input.Byte() % (sizeof kCapacities / sizeof kCapacities[0])];
  const uint8_t flags = input.Byte();

  const YTextCodec* codec = nullptr;
  if ((flags & 1) == 0) {
    const Known& known = KnownNames()[which % KnownNames().size()];
    YTextCodec& found = YTextCodec::FindByName(YString::FromBytes(known.name, static_cast<int32_t>(std::strlen(known.name))));
    if (known.page >= 0) {
      // An alias may be shared; the codec found must at least list the name.
      const auto* page = dynamic_cast<YCodePageCodec*>(&found);
      Check(page != nullptr);
      bool listed = false;
      for (int32_t n = 0; page->GetCodePage()->NameAt(n) != nullptr; ++n) {
        listed = listed || std::strcmp(page->GetCodePage()->NameAt(n), known.name) == 0;
      }
      Check(listed);
    }
    codec = &found;
  } else {
    // A name from the input: found or refused with a YException, in either storage kind.
    const uint8_t* name;
    const size_t length = input.Take(which % 24, &name);
    try {
      codec = &YTextCodec::FindByName(yfuzz::MakeText(name, length, (flags & 2) != 0));
    } catch (const YException&) {
      return 0;
    }
  }

  yfuzz::ExactCopy text(input.Rest(), input.RestSize());
  CheckDecode(*codec, text.Data(), text.Size());
  CheckLines(*codec, text.Data(), text.Size(), capacity);
  return 0;
}
