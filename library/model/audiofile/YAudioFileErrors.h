// The errors the audio file readers and the sample buffer share, in the words callers match.
#pragma once

#include "core/system/YException.h"
#include "core/text/YString.h"

namespace audiofile_errors {

// A file whose contents do not follow its format; message names what is wrong.
[[noreturn]] inline void ThrowInvalid(const char* message) { throw YException(YString(message), kErrorInvalidData); }
[[noreturn]] inline void ThrowOutOfMemory() { throw YException(YString("Out of memory.")); }

}  // namespace audiofile_errors
