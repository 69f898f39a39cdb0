// The stored forms of the style's pictures, which the system reads but never writes: a 32-bit TGA
// picture (type 2, top-left origin, no id or colour map), a "MASK" stream of a picture's alpha
// plane, their zlib form at level 9, and C++ byte arrays for the compiled-in tables.
#pragma once

#include <cstdint>
#include <string>

#include "core/image/YBitmap.h"

class YStyleDataFormats {
 public:
  static std::string TGA(const YBitmap& picture);
  // The alpha plane of the picture as coverage bytes.
  static std::string Mask(const YBitmap& picture);
  static std::string Deflate(const std::string& bytes);
  // "alignas(16) static const uint8_t <name>[] = {...};" with the bytes, twenty a line.
  static std::string ByteArray(const std::string& name, const std::string& bytes);
};
