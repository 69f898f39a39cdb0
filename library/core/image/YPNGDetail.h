// What the PNG reader and writer share: libpng's error and warning handlers. Only for YPNGReader.cpp
// and YPNGWriter.cpp.
#pragma once

#include <png.h>

namespace ypng_detail {

// The library's default handlers print to stderr; failures reach the caller as YException instead.
[[noreturn]] inline void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void QuietWarning(png_structp, png_const_charp) {}

}  // namespace ypng_detail
