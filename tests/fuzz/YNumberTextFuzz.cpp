// Number texts and YScanner, with a comma-decimal process locale set so that any dependence on it
// shows. Decimal prefixes parse to the same double as the C library's strtod in the "C" locale, and
// scanned integer fields to the same value as strtoll / strtoull, wherever the two grammars agree.
// Where ours deliberately differs the harness checks our documented result instead:
//   - "inf", "infinity", "nan" are no number to us (0.0, sign dropped); strtod reads them.
//   - "0x..." is the number 0 followed by other text to us; strtod reads a hexadecimal float, and
//     strtoll in base 16 skips the "0x".
//   - with commaIsPoint (YString::ToDouble, user text) ',' is the decimal point: compared against
//     strtod of the text with ',' replaced by '.'.
//   - integer fields take no '+' and no leading blanks, and wrap around in their width where strtoll
//     saturates: compared only where strtoll reports no overflow and the value fits the width.
// Integers and doubles printed by IntegerToString / DoubleToString read back to the same value, and
// any pattern scans any text without fault, each field a piece of the text; YFormat takes the same
// patterns as formats.
//
// Input: a flag byte, a getter byte, a pattern length byte, the pattern, then the text.
#include <clocale>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "core/text/YString.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The units as C text: units beyond ASCII become DEL, which is neither a blank, a sign nor a digit
// to either grammar; a zero unit ends both.
std::string ToC(const std::u16string& units, bool commaIsPoint) {
  std::string text;
  for (char16_t u : units) {
    char c = u < 0x80 ? static_cast<char>(u) : '\x7F';
    if (commaIsPoint && c == ',') c = '.';
    text.push_back(c);
  }
  return text;
}

bool IsCBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

bool StartsWithNoCase(const char* text, const char* word) {
  for (; *word != 0; ++text, ++word) {
    if ((*text | 0x20) != *word) return false;
  }
  return true;
}

// strtod where both grammars read the same number, our documented result elsewhere.
double ExpectedDouble(std::string text) {
  const char* p = text.c_str();
  while (IsCBlank(*p)) ++p;
  const char* afterSign = (*p == '+' || *p == '-') ? p + 1 : p;
  if (StartsWithNoCase(afterSign, "inf") || StartsWithNoCase(afterSign, "nan")) return 0.0;
  if (afterSign[0] == '0' && (afterSign[1] == 'x' || afterSign[1] == 'X')) {
    text.resize(static_cast<size_t>(afterSign + 1 - text.c_str()));  // "0" and no further
  }
  return strtod_l(text.c_str(), nullptr, CLocale());
}

// 8-bit text is read through the byte overload straight from the input, as Latin-1.
void CheckDecimalPrefix(const uint8_t* bytes, size_t n, const YString& text, bool wide) {
  const std::u16string units = yfuzz::Units(text);
  for (bool commaIsPoint : {false, true}) {
    const double ours = wide ? ParseDecimalPrefix(units.data(), static_cast<int32_t>(units.size()), commaIsPoint)
                             : ParseDecimalPrefix(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(n), commaIsPoint);
    Check(SameDouble(ours, ExpectedDouble(ToC(units, commaIsPoint))));
  }
  Check(SameDouble(text.ToDouble(), ExpectedDouble(ToC(units, true))));
}

// strtoll / strtoull's reading of a field where both grammars agree; false where they do not.
template <typename T>
bool ExpectedInteger(const std::u16string& field, bool hex, T* value) {
  const std::string text = ToC(field, false);
  const char* p = text.c_str();
  const char* digits = *p == '-' ? p + 1 : p;
  if (*p == '+' || IsCBlank(*p)) return false;
  if (hex && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    *value = 0;  // our reading stops at the 'x'
    return true;
  }
  errno = 0;
  const long long v = strtoll_l(text.c_str(), nullptr, hex ? 16 : 10, CLocale());
  if (errno == ERANGE) return false;
  if (v < static_cast<long long>(std::numeric_limits<T>::min()) || v > static_cast<long long>(std::numeric_limits<T>::max())) {
    return false;
  }
  *value = static_cast<T>(v);
  return true;
}

template <typename T>
void CheckIntegerField(const YString& text, bool hex, YScanner& (YScanner::*get)(T*), bool alwaysAdvance) {
  YScanner scanner(hex ? YString("{0x}") : YString("{0}"), text);
  const YString field = scanner.GetField(0);
  // The field runs up to the first blank or control unit.
  const std::u16string units = yfuzz::Units(text);
  size_t end = 0;
  while (end < units.size() && units[end] > 32) ++end;
  Check(yfuzz::Units(field) == units.substr(0, end));
  if (units.empty()) {
    Check(scanner.GetFieldCount() == 0);
    return;
  }
  Check(scanner.GetFieldCount() == 1);

  T ours = 99;
  (scanner.*get)(&ours);
  T expected;
  if (ExpectedInteger(yfuzz::Units(field), hex, &expected)) Check(ours == expected);
  // A field without a leading digit or '-' consumed nothing; all but the 64-bit reader then stop.
  const bool consumed = !field.IsEmpty() && (field.At(0) == u'-' || (field.At(0) >= u'0' && field.At(0) <= u'9') ||
                                             (hex && ((field.At(0) | 0x20) >= u'a' && (field.At(0) | 0x20) <= u'f')));
  if (consumed || alwaysAdvance) {
    Check(scanner.GetReadIndex() == 1 && scanner.GetFieldCount() == 1);
  } else {
    Check(ours == 0 && scanner.GetReadIndex() == 0 && scanner.GetFieldCount() == 0);
  }
}

void CheckScanner(const YString& pattern, const YString& text, uint8_t getters) {
  const std::u16string units = yfuzz::Units(text);
  YScanner* scanner;
  try {
    scanner = new YScanner(pattern, text);
  } catch (const YException&) {
    return;  // the pattern ended inside a placeholder
  }
  Check(scanner->GetHighestIndex() >= 0 && scanner->GetHighestIndex() <= YScanner::kFields);
  Check(scanner->GetFieldCount() >= 0);
  for (int32_t i = -1; i <= YScanner::kFields; ++i) {
    const std::u16string field = yfuzz::Units(scanner->GetField(i));
    if (i < 0 || i >= YScanner::kFields) Check(field.empty());
    Check(units.find(field) != std::u16string::npos);
  }
  uint32_t choice = getters;
  for (int32_t step = 0; step < 40; ++step) {
    const int32_t before = scanner->GetReadIndex();
    const std::u16string field = yfuzz::Units(scanner->GetField(before));
    int64_t i64;
    int32_t i32;
    int16_t i16;
    int8_t i8;
    double d = -1.0;
    float f;
    switch (choice % 6) {
      case 0: scanner->GetInt64(&i64); break;
      case 1: scanner->GetInt32(&i32); break;
      case 2: scanner->GetInt16(&i16); break;
      case 3: scanner->GetInt8(&i8); break;
      case 4:
        scanner->GetDouble(&d);
        if (scanner->GetReadIndex() == before + 1) {
          Check(SameDouble(d, ParseDecimalPrefix(field.data(), static_cast<int32_t>(field.size()), true)));
        }
        break;
      default: scanner->GetFloat(&f); break;
    }
    choice = choice / 6 + 7 * static_cast<uint32_t>(step + 1);
    Check(scanner->GetReadIndex() >= before && scanner->GetReadIndex() <= YScanner::kFields);
  }
  delete scanner;
}

void CheckFormat(const YString& pattern, const YString& text, uint8_t getters) {
  try {
    YFormat format(pattern);
    for (int32_t i = 0; i < format.GetSlotCount() && i < YFormat::kSlots; ++i) {
      switch ((getters + i) % 4) {
        case 0: format.AddString(text); break;
        case 1: format.AddInteger(static_cast<int64_t>(getters) * -1234567891011LL); break;
        case 2: format.AddUInt64(~uint64_t{0} - getters); break;
        default: format.AddDouble(static_cast<double>(getters) / 7.0 - 3.0); break;
      }
    }
    (void)format.GetResult().Length();
  } catch (const YException&) {
  }
}

void CheckPrinting(const uint8_t* bytes, size_t n) {
  if (n < 11) return;
  int64_t value;
  std::memcpy(&value, bytes, 8);
  const uint8_t base = static_cast<uint8_t>(2 + bytes[8] % 15);
  const uint8_t width = bytes[9];
  const char16_t zero = u'0';
  const std::string text = ToC(yfuzz::Units(IntegerToString(value, base, width, &zero)), false);
  const size_t digits = text.size() - (value < 0 ? 1 : 0);
  Check(digits >= (width > 62 ? 62u : width));
  errno = 0;
  char* end = nullptr;
  const long long back = strtoll_l(text.c_str(), &end, base, CLocale());
  Check(errno == 0 && *end == 0 && back == value);

  double x;
  std::memcpy(&x, bytes, 8);
  if (!std::isfinite(x)) return;
  const YString shortest = DoubleToString(x, 17);
  Check(SameDouble(strtod_l(ToC(yfuzz::Units(shortest), false).c_str(), nullptr, CLocale()), x) || x == 0.0);
  Check(shortest.ToDouble() == x);
  const int8_t precision = static_cast<int8_t>(bytes[10] % 10);
  if (std::fabs(x) < 1e12) {
    const std::string fixed = ToC(yfuzz::Units(DoubleToString(x, precision)), false);
    Check(fixed.find_first_of("eE") == std::string::npos);
    const double read = strtod_l(fixed.c_str(), nullptr, CLocale());
    const double step = precision == 0 ? 1.0 : std::pow(10.0, -precision);
    const double slack = std::fabs(x) < 1e-6 && precision > 0 ? 1e-6 : 0.5 * step;
    const double ulp = std::nextafter(std::fabs(x) + 1.0, INFINITY) - (std::fabs(x) + 1.0);
    Check(std::fabs(read - x) <= slack + 4 * ulp);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A decimal comma in the process locale must change nothing (the lookup fails quietly where the
  // locale is not installed; ./build.sh deps installs it).
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  const uint8_t getters = input.Byte();
  const uint8_t* patternBytes;
  const size_t patternLength = input.Take(input.Byte() % 64, &patternBytes);
  const YString pattern = yfuzz::MakeText(patternBytes, patternLength, (flags & 1) != 0);
  const YString text = yfuzz::MakeText(input.Rest(), input.RestSize(), (flags & 2) != 0);

  CheckDecimalPrefix(input.Rest(), input.RestSize(), text, (flags & 2) != 0);
  CheckScanner(pattern, text, getters);
  CheckFormat(pattern, text, getters);
  const bool hex = (flags & 4) != 0;
  switch ((flags >> 3) % 4) {
    case 0: CheckIntegerField<int64_t>(text, hex, &YScanner::GetInt64, true); break;
    case 1: CheckIntegerField<int32_t>(text, hex, &YScanner::GetInt32, false); break;
    case 2: CheckIntegerField<int16_t>(text, hex, &YScanner::GetInt16, false); break;
    default: CheckIntegerField<int8_t>(text, hex, &YScanner::GetInt8, false); break;
  }
  CheckPrinting(input.Rest(), input.RestSize());
  return 0;
}
