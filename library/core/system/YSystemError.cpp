#include "core/system/YSystemError.h"

#include <cstring>

#include "core/text/YFormat.h"
#include "platform/YPlatformError.h"

YString GetLastErrorText() {
  const char* text = yplatform::DescribeError(yplatform::GetLastErrorCode());
  if (text == nullptr) return YString("No error description available.");
  return YString::FromBytes(text, static_cast<int32_t>(std::strlen(text)));
}

YString GetCRuntimeErrorText() { return GetLastErrorText(); }

YException SystemFailure(const YFormat& message) {
  // The text is read before the message is built, so nothing the formatting does can change it.
  const YString reason = GetLastErrorText();
  YString text = message.GetResult();
  if (!reason.IsEmpty()) {
    text.AppendChar(u' ');
    text.Append(reason);
  }
  return YException(text);
}
