// What the zlib and bzip2 streams share when the compressed data they read turns out corrupt. Only for
// YZLIBStream.cpp and YBZIP2Stream.cpp.
#pragma once

#include <cstdint>

#include "core/system/YException.h"
#include "core/text/YString.h"

namespace ycompressed_stream_detail {

[[noreturn]] inline void ThrowInvalidContent(int32_t code) {
  throw YException(YString("Source compressed stream has invalid content."), code);
}

}  // namespace ycompressed_stream_detail
