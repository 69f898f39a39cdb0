#include "platform/YPlatformError.h"

#include <cerrno>
#include <cstring>

namespace yplatform {

namespace {
thread_local int tLastError = 0;
}

void CaptureLastError() noexcept { tLastError = errno; }

void SetLastErrorCode(int code) noexcept { tLastError = code; }

int GetLastErrorCode() noexcept { return tLastError; }

const char* DescribeError(int code) noexcept {
  if (code == 0) return nullptr;
  if (code == kErrorNotRegularFile) return "Not a regular file";
  // strerrordesc_np gives the untranslated text and is safe to call from any thread.
  return strerrordesc_np(code);
}

}  // namespace yplatform
