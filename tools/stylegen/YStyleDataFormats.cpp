/*
 * Turns pictures into the bytes and source text that the generator stores. TGA and Mask write a
 * small header and then the pixels row by row, Deflate packs such a result, and ByteArray spells
 * out bytes as C++ source. The functions share no state, and numbers go out low byte first
 * whatever the machine.
 */
#include "YStyleDataFormats.h"

#include <cstdio>

#include "core/streams/YZLIBStream.h"

namespace {

// 0x11223344 becomes the bytes 44 33 22 11. The shifts work on the unsigned value, so negative
// input keeps its bit pattern.
void PutInt32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Keeps the low 16 bits only, so picture sides must stay below 65536.
void PutInt16(std::string& out, int32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string YStyleDataFormats::TGA(const YBitmap& picture) {
  std::string out;
  out.push_back(0);  // no image id
  out.push_back(0);  // no colour map
  out.push_back(2);  // uncompressed true colour
  out.append(5, '\0');  // colour map description
  PutInt16(out, 0);  // x origin
  PutInt16(out, 0);  // y origin
  PutInt16(out, picture.Width());
  PutInt16(out, picture.Height());
  out.push_back(32);
  out.push_back(0x20);  // rows from the top, no alpha-bit count
  const uint32_t* pixels = picture.Pixels();
  const int64_t count = int64_t{picture.Width()} * picture.Height();
  for (int64_t i = 0; i < count; ++i) PutInt32(out, static_cast<int32_t>(pixels[i]));  // blue, green, red, alpha
  return out;
}

std::string YStyleDataFormats::Mask(const YBitmap& picture) {
  std::string out = "MASK";
  PutInt32(out, picture.Width());
  PutInt32(out, picture.Height());
  // Two zero fields complete a 20-byte header; a 26 x 26 picture gives 20 + 676 = 696 bytes.
  PutInt32(out, 0);
  PutInt32(out, 0);
  const uint32_t* pixels = picture.Pixels();
  const int64_t count = int64_t{picture.Width()} * picture.Height();
  for (int64_t i = 0; i < count; ++i) out.push_back(static_cast<char>(pixels[i] >> 24));
  return out;
}

std::string YStyleDataFormats::Deflate(const std::string& bytes) {
  const YBuffer packed = YZLIBStream::Deflate(bytes.data(), static_cast<int64_t>(bytes.size()), 100);
  return std::string(reinterpret_cast<const char*>(packed.Data()), static_cast<size_t>(packed.Size()));
}

std::string YStyleDataFormats::ByteArray(const std::string& name, const std::string& bytes) {
  std::string out = "alignas(16) static const uint8_t " + name + "[] = {";
  char number[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 20 == 0) out += "\n   ";
    // The step through uint8_t matters where char is signed: byte 0xFF must print as 255, not as a
    // huge number. The longest text, " 255,", takes six bytes with its terminator.
    std::snprintf(number, sizeof(number), " %u,", static_cast<unsigned>(static_cast<uint8_t>(bytes[i])));
    out += number;
  }
  out += "\n};\n";
  return out;
}
