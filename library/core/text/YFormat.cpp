#include "core/text/YFormat.h"

#include <cstring>

#include "core/image/YRect.h"
#include "core/text/YNumberText.h"
#include "core/text/YTextUnits.h"

using ytext_detail::IsDigit;

namespace {

inline uint32_t UnitAt(const char* text, int32_t i) noexcept { return static_cast<unsigned char>(text[i]); }
inline uint32_t UnitAt(const char16_t* text, int32_t i) noexcept { return text[i]; }

// Callers and logs match this text word for word, so it never changes.
[[noreturn]] void ThrowUnterminated() {
  throw YException(YString("Formatting string ends in an argument specification."), kErrorGeneral);
}

// The settings one placeholder carries.
struct PlaceholderSpec {
  int32_t index = 0;
  uint8_t flags = 0;
  bool hasWidth = false;
  uint8_t width = 0;
  uint8_t fill = ' ';
  bool hasPrecision = false;
  uint8_t precision = 0;
};

// Calls body with the text's units as stored (const char* for 8-bit text, else const char16_t*)
// and its length, so one template serves both storage kinds.
template <typename Body>
void WithUnits(const YString& text, Body&& body) {
  if (text.Is8Bit()) {
    body(text.Data8(), text.Length());
  } else {
    body(text.Data16(), text.Length());
  }
}

// An optional '-' and digits, at most maxChars characters in all (the '-' counts); advances pos.
template <typename Unit>
int32_t ReadShortNumber(const Unit* text, int32_t length, int32_t& pos, int maxChars) noexcept {
  int used = 0;
  bool negative = false;
  if (pos < length && UnitAt(text, pos) == '-') {
    negative = true;
    ++pos;
    ++used;
  }
  int32_t value = 0;
  while (used < maxChars && pos < length && IsDigit(UnitAt(text, pos))) {
    value = value * 10 + static_cast<int32_t>(UnitAt(text, pos) - '0');
    ++pos;
    ++used;
  }
  return negative ? -value : value;
}

// A width or precision: at most two characters, kept in one byte (a negative one wraps).
template <typename Unit>
uint8_t ReadByteNumber(const Unit* text, int32_t length, int32_t& pos) noexcept {
  return static_cast<uint8_t>(ReadShortNumber(text, length, pos, 2));
}

// Reads a placeholder from pos (the character after its '{') through its '}'; returns the position
// after the '}'. Shared by the formatter and the scanner so both read the same syntax.
template <typename Unit>
int32_t ReadPlaceholder(const Unit* text, int32_t length, int32_t pos, PlaceholderSpec& spec) {
  spec.index = ReadShortNumber(text, length, pos, 3);
  for (;;) {
    if (pos >= length) ThrowUnterminated();
    const uint32_t c = UnitAt(text, pos++);
    switch (c) {
      case '}':
        return pos;
      case ' ':
      case '0':
        spec.fill = static_cast<uint8_t>(c);
        spec.width = ReadByteNumber(text, length, pos);
        spec.hasWidth = true;
        break;
      case '.':
        spec.precision = ReadByteNumber(text, length, pos);
        spec.hasPrecision = true;
        break;
      case '+':
        spec.flags |= YFormat::kPlusSign;
        break;
      case 'x':
        spec.flags |= YFormat::kHexadecimal;
        break;
      default:
        break;  // ':', ';', other digits, letters: separators without meaning
    }
  }
}

inline bool InSlotRange(int32_t index) noexcept { return index >= 0 && index < YFormat::kSlots; }

}  // namespace

// ---- YFormat ----

YFormat::YFormat(const YString& format) { ParseFormat(format); }

void YFormat::ParseFormat(const YString& format) {
  for (Slot& slot : slots_) slot = Slot{-1, 0, 0, ' ', 4, 0};
  result_ = YString();
  slotCount_ = 0;
  nextArgument_ = 0;
  WithUnits(format, [this](const auto* units, int32_t length) { ParseUnits(units, length); });
}

template <typename Unit>
void YFormat::ParseUnits(const Unit* format, int32_t length) {
  // The literal text is never longer than the format, so it is written straight into one buffer.
  if (length == 0) return;
  result_.Reserve(length);
  char16_t* out = result_.WritableData();
  int32_t written = 0;
  int32_t pos = 0;
  while (pos < length) {
    const uint32_t c = UnitAt(format, pos);
    if (c == '}') {
      // An escape: the next character is literal; a final '}' is dropped.
      if (pos + 1 < length) out[written++] = static_cast<char16_t>(UnitAt(format, pos + 1));
      pos += 2;
      continue;
    }
    if (c != '{') {
      out[written++] = static_cast<char16_t>(c);
      ++pos;
      continue;
    }
    if (pos + 1 < length && UnitAt(format, pos + 1) == '{') {
      out[written++] = u'{';
      pos += 2;
      continue;
    }
    PlaceholderSpec spec;
    pos = ReadPlaceholder(format, length, pos + 1, spec);
    // Indices outside the 32 slots have nowhere to go: such a placeholder produces nothing.
    if (!InSlotRange(spec.index)) continue;
    const int32_t i = spec.index;
    if (slotCount_ < i + 1) slotCount_ = i + 1;
    Slot& slot = slots_[i];
    slot.position = written;
    int32_t same = 0;
    for (int32_t k = 0; k < slotCount_; ++k)
      if (k != i && slots_[k].position == written) ++same;
    slot.order = static_cast<int8_t>(slot.order + same);
    slot.flags |= spec.flags;
    if (spec.hasWidth) {
      slot.width = spec.width;
      slot.fill = spec.fill;
    }
    if (spec.hasPrecision) slot.precision = spec.precision;
  }
  result_.SetLength(written);
}

template <typename Unit>
void YFormat::Insert(const Unit* units, int32_t n) {
  const int32_t s = nextArgument_;
  if (s >= kSlots) return;  // an Add beyond the 32 slots is ignored
  nextArgument_ = s + 1;
  const Slot& slot = slots_[s];
  if (slot.position < 0) return;  // no placeholder names this slot
  const int32_t length = result_.Length();
  const int32_t p = slot.position < length ? slot.position : length;
  if (n > 0) {
    result_.Reserve(ystring_detail::GrownLength(length, n));
    char16_t* text = result_.WritableData();
    std::memmove(text + p + n, text + p, static_cast<size_t>(length - p) * sizeof(char16_t));
    for (int32_t k = 0; k < n; ++k) text[p + k] = static_cast<char16_t>(UnitAt(units, k));
    result_.SetLength(length + n);
  }
  for (int32_t k = s + 1; k < slotCount_; ++k) {
    Slot& later = slots_[k];
    if (later.position > p || (later.position == p && later.order > slot.order)) later.position += n;
  }
}

YFormat& YFormat::AddString(const YString& text) {
  if (&text == &result_) {
    const YString copy(text);
    return AddString(copy);
  }
  WithUnits(text, [this](const auto* units, int32_t length) { Insert(units, length); });
  return *this;
}

YFormat& YFormat::AddInteger(int64_t value) {
  if (nextArgument_ >= kSlots) return *this;
  const Slot& slot = slots_[nextArgument_];
  char16_t buffer[ynumber_detail::kIntegerUnits];
  char16_t* const end = buffer + ynumber_detail::kIntegerUnits;
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const unsigned width = slot.width > 62 ? 62u : slot.width;
  char16_t* p = ynumber_detail::WriteUnsigned(end, magnitude, (slot.flags & kHexadecimal) ? 16 : 10, width,
                                              static_cast<char16_t>(slot.fill));
  if (value < 0) {
    *--p = u'-';
  } else if ((slot.flags & kPlusSign) && value > 0) {
    *--p = u'+';
  }
  Insert(p, static_cast<int32_t>(end - p));
  return *this;
}

YFormat& YFormat::AddUInt64(uint64_t value) {
  if (nextArgument_ >= kSlots) return *this;
  const Slot& slot = slots_[nextArgument_];
  char16_t buffer[ynumber_detail::kIntegerUnits];
  char16_t* const end = buffer + ynumber_detail::kIntegerUnits;
  // The writer clamps the width to the 63 units it has room for.
  char16_t* p = ynumber_detail::WriteUnsigned(end, value, (slot.flags & kHexadecimal) ? 16 : 10, slot.width,
                                              static_cast<char16_t>(slot.fill));
  if ((slot.flags & kPlusSign) && value != 0) *--p = u'+';
  Insert(p, static_cast<int32_t>(end - p));
  return *this;
}

YFormat& YFormat::AddDouble(double value) {
  if (nextArgument_ >= kSlots) return *this;
  const Slot& slot = slots_[nextArgument_];
  char buffer[ynumber_detail::kDoubleChars + 1];
  char* text = buffer + 1;
  int32_t n = ynumber_detail::PrintDouble(text, value, static_cast<int8_t>(slot.precision));
  if ((slot.flags & kPlusSign) && value > 1e-10) {
    *--text = '+';
    ++n;
  }
  Insert(text, n);
  return *this;
}

YFormat& YFormat::AddPoint(const YPoint& point) {
  YFormat pair("{0.6},{1.6}");
  pair.AddInteger(point.x).AddInteger(point.y);
  return AddString(pair.GetResult());
}

// ---- YScanner ----

YScanner::YScanner(const YString& pattern, const YString& text) : text_(text) {
  WithUnits(pattern, [this](const auto* units, int32_t length) { Scan(units, length); });
}

template <typename Unit>
void YScanner::Scan(const Unit* pattern, int32_t patternLength) {
  auto blank = [](uint32_t u) { return u >= 1 && u <= 32; };
  const int32_t textLength = text_.Length();
  int32_t pi = 0;
  int32_t ti = 0;
  while (pi < patternLength && ti < textLength) {
    uint32_t c = UnitAt(pattern, pi);
    if (c == '{' && !(pi + 1 < patternLength && UnitAt(pattern, pi + 1) == '{')) {
      PlaceholderSpec spec;
      pi = ReadPlaceholder(pattern, patternLength, pi + 1, spec);
      // Where the capture ends: at a blank or control when the pattern goes on with one (or ends),
      // else at the pattern's next character.
      const uint32_t delimiter = pi < patternLength ? UnitAt(pattern, pi) : 0u;
      const int32_t start = ti;
      if (delimiter <= 32) {
        while (ti < textLength && text_.At(ti) > 32) ++ti;
      } else {
        while (ti < textLength && text_.At(ti) != delimiter) ++ti;
      }
      // A placeholder outside the 32 fields has nowhere to store its text: it is skipped over.
      if (!InSlotRange(spec.index)) continue;
      if (highest_ < spec.index + 1) highest_ = spec.index + 1;
      ++fieldCount_;
      flags_[spec.index] |= spec.flags;
      fields_[spec.index] = text_.Substring(start, ti - start);
      continue;
    }
    // A literal: '{{' is '{', and '}' makes the next character literal (a final '}' is dropped).
    if (c == '{') {
      pi += 2;
    } else if (c == '}') {
      if (pi + 1 >= patternLength) break;
      c = UnitAt(pattern, pi + 1);
      pi += 2;
    } else {
      ++pi;
    }
    const uint32_t t = text_.At(ti);
    if (blank(c)) {
      // One blank in the pattern matches any run of blanks and controls in the text.
      if (!blank(t)) break;
      while (pi < patternLength && blank(UnitAt(pattern, pi))) ++pi;
      while (ti < textLength && blank(text_.At(ti))) ++ti;
      continue;
    }
    if (c != t) break;
    ++ti;
  }
}

const YString& YScanner::GetField(int32_t index) const noexcept {
  return index >= 0 && index < kFields ? fields_[index] : YString::Empty();
}

template <typename T>
YScanner& YScanner::GetInteger(T* target, bool alwaysAdvance) {
  // Also stops at the end of the 32 fields: repeated placeholders may count more than 32.
  if (readIndex_ >= fieldCount_ || readIndex_ >= kFields) return *this;
  using U = std::make_unsigned_t<T>;
  const YString& field = fields_[readIndex_];
  const bool hex = (flags_[readIndex_] & YFormat::kHexadecimal) != 0;
  const int32_t length = field.Length();
  int32_t i = 0;
  bool negative = false;
  if (length > 0 && field.At(0) == u'-') {
    negative = true;
    i = 1;
  }
  U value = 0;
  for (; i < length; ++i) {
    const uint32_t u = field.At(i);
    uint32_t digit;
    if (IsDigit(u)) {
      digit = u - '0';
    } else if (hex && u - 'A' < 6u) {
      digit = u - 'A' + 10;
    } else if (hex && u - 'a' < 6u) {
      digit = u - 'a' + 10;
    } else {
      break;
    }
    value = static_cast<U>(value * (hex ? 16u : 10u) + digit);
  }
  if (negative) value = static_cast<U>(0u - value);
  *target = static_cast<T>(value);
  if (i == 0 && !alwaysAdvance) {
    fieldCount_ = readIndex_;
  } else {
    ++readIndex_;
  }
  return *this;
}

YScanner& YScanner::GetInt64(int64_t* target) { return GetInteger(target, true); }
YScanner& YScanner::GetInt32(int32_t* target) { return GetInteger(target, false); }
YScanner& YScanner::GetInt16(int16_t* target) { return GetInteger(target, false); }
YScanner& YScanner::GetInt8(int8_t* target) { return GetInteger(target, false); }

YScanner& YScanner::GetDouble(double* target) {
  if (readIndex_ >= fieldCount_ || readIndex_ >= kFields) return *this;
  *target = fields_[readIndex_++].ToDouble();
  return *this;
}

YScanner& YScanner::GetFloat(float* target) {
  if (readIndex_ >= fieldCount_ || readIndex_ >= kFields) return *this;
  *target = static_cast<float>(fields_[readIndex_++].ToDouble());
  return *this;
}

// ---- the rest ----

int32_t HexDigitValue(uint16_t unit) {
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
  if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
  throw YException(YString("Invalid character to be converted to a number."), kErrorGeneral);
}

YException YException::FromFormat(const YString& context, const YFormat& message, int32_t code) {
  return YException(context, message.GetResult(), code);
}

namespace {

// "x,y", else the older "x;y"; when neither gives a pair the first reading's fields stand (a lone
// "3" is (3, 0)). Get reads one field into its target.
template <typename T, YScanner& (YScanner::*Get)(T*)>
void ScanPair(const YString& text, T& x, T& y) {
  x = T();
  y = T();
  {
    YScanner scanner(YString("{0},{1}"), text);
    (scanner.*Get)(&x);
    (scanner.*Get)(&y);
    if (scanner.GetFieldCount() >= 2) return;
  }
  YScanner scanner(YString("{0};{1}"), text);
  if (scanner.GetFieldCount() >= 2) {
    x = T();
    y = T();
    (scanner.*Get)(&x);
    (scanner.*Get)(&y);
  }
}

}  // namespace

YPoint ScanIntPair(const YString& text) {
  YPoint pair;
  ScanPair<int32_t, &YScanner::GetInt32>(text, pair.x, pair.y);
  return pair;
}

void ScanDoublePair(const YString& text, double& x, double& y) { ScanPair<double, &YScanner::GetDouble>(text, x, y); }
