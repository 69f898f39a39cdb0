/*
 * Answers, for one unit at a time, whether a text field takes it, and reports the key groups that
 * suit the field. The filters hold no data, so Instance hands out one constant object per class,
 * and GetKeyGroups writes through the caller's pointer and returns that same pointer.
 */
#include "core/text/YCharacterFilter.h"

#include "core/text/YTextUnits.h"

using ytext_detail::IsDigit;

namespace {

// Constant-initialised, so they are usable from any static initialiser and shared by all threads.
constinit const YAnyCharacterFilter gAnyCharacterFilter;
constinit const YAlphanumericFilter gAlphanumericFilter;
constinit const YIntegerFilter gIntegerFilter;
constinit const YDecimalFilter gDecimalFilter;

}  // namespace

bool YAnyCharacterFilter::Accept(const char16_t*) const noexcept { return true; }
// The value matches kNoFilterKeyGroups, the flags of a field without a filter.
uint8_t* YAnyCharacterFilter::GetKeyGroups(uint8_t* flags) const noexcept {
  *flags = 23;
  return flags;
}
const YAnyCharacterFilter& YAnyCharacterFilter::Instance() noexcept { return gAnyCharacterFilter; }

bool YAlphanumericFilter::Accept(const char16_t* unit) const noexcept {
  const char16_t u = *unit;
  return IsDigit(u) || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}
uint8_t* YAlphanumericFilter::GetKeyGroups(uint8_t* flags) const noexcept {
  *flags = 3;
  return flags;
}
const YAlphanumericFilter& YAlphanumericFilter::Instance() noexcept { return gAlphanumericFilter; }

// The unit is judged alone, so the place of '-' in the text plays no part.
bool YIntegerFilter::Accept(const char16_t* unit) const noexcept { return IsDigit(*unit) || *unit == u'-'; }
uint8_t* YIntegerFilter::GetKeyGroups(uint8_t* flags) const noexcept {
  *flags = 2;
  return flags;
}
const YIntegerFilter& YIntegerFilter::Instance() noexcept { return gIntegerFilter; }

bool YDecimalFilter::Accept(const char16_t* unit) const noexcept {
  // ',', '-' and '.' have the consecutive codes 44, 45 and 46, so one range test covers them.
  return IsDigit(*unit) || (*unit >= u',' && *unit <= u'.');
}
uint8_t* YDecimalFilter::GetKeyGroups(uint8_t* flags) const noexcept {
  *flags = 6;
  return flags;
}
const YDecimalFilter& YDecimalFilter::Instance() noexcept { return gDecimalFilter; }
