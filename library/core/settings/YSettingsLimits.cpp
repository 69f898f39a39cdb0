/*
 * Raises the refusals of a load budget and charges the bytes a wrapped stream delivers.
 */
#include "core/settings/YSettingsLimits.h"

#include "core/text/YFormat.h"

void YSettingsBudget::Refuse(int64_t limit, const char* what) {
  // Set before the throw, so that a handler asking Refused already sees it.
  refused_ = true;
  YFormat message{YString("Invalid file contents. The settings exceed the limit of {0} {1}.")};
  message.AddInteger(limit);
  message.AddString(YString::FromStaticText(what));
  throw YException::FromFormat(YString(), message, kErrorInvalidData);
}

void YSettingsBudget::RefuseOutOfMemory() {
  refused_ = true;
  throw YException(YString("Not enough memory to load the settings."), kErrorInvalidData);
}

int64_t YBudgetedStream::Read(void* destination, int64_t count) {
  const int64_t n = source_.Read(destination, count);
  if (n > 0) budget_.CountBytes(n);
  return n;
}
