#include "core/system/YSystemError.h"

#include <cstring>

#include "platform/YPlatformError.h"

YString GetLastErrorText() {
  const char* text = yplatform::DescribeError(yplatform::GetLastErrorCode());
  if (text == nullptr) return YString("No error description available.");
  return YString::FromBytes(text, static_cast<int32_t>(std::strlen(text)));
}

YString GetCRuntimeErrorText() { return GetLastErrorText(); }
