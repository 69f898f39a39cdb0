/*
 * Holds one settings value, which is a number, a text or an owned block of bytes, and converts,
 * compares and serialises it. The type tag decides which member counts: numbers are in value_,
 * strings in text_, and blocks in a pool record at buffer_ whose compressed flag is kept in
 * value_. A change of content prepares whatever can fail, calls ReleaseContent, and then sets tag
 * and content together. Blocks travel as text through EncodeBinaryText and DecodeBinaryText, and
 * any value as a tagged record through WriteBinary and ReadBinary, whose returned offset is where
 * the next record starts.
 */
#include "core/settings/YVariant.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "core/text/YAccentFolding.h"
#include "core/containers/YRecordPool.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YNumberText.h"
#include "core/streams/YStream.h"
#include "core/codecs/YTextCodec.h"
#include "core/streams/YZLIBStream.h"

namespace {

// An absolute bound, not a relative one: floating-point values no further apart than this compare
// as equal, and a float or double nearer to zero than this is false in ToBool. So 1e-11 and 2e-11
// are equal, and both are false.
constexpr double kTolerance = 1e-10;

// ---- number conversions ----

// Round to nearest with ties to even, whatever rounding mode a host has left on this thread.
double RoundHalfEven(double x) noexcept {
  const double f = std::floor(x);
  // For an infinite x this is NaN, both tests below fail, and the last line hands the infinity
  // back for the callers to saturate.
  const double diff = x - f;
  if (diff < 0.5) return f;
  if (diff > 0.5) return f + 1.0;
  // The tie goes to the even neighbour: 2.5 has the floor 2 and stays there, 3.5 has the floor 3
  // and becomes 4, and -2.5 has the floor -3 and becomes -2.
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

// NaN gives 0 and values out of range saturate. The range is tested before the cast, because
// casting a double that does not fit is undefined in C++, and after rounding, because rounding can
// cross the limit: 2147483647.5 becomes 2147483648 and gives INT32_MAX.
int32_t DoubleToInt32(double x) noexcept {
  if (std::isnan(x)) return 0;
  const double r = RoundHalfEven(x);
  if (r >= 2147483648.0) return INT32_MAX;
  if (r < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

int64_t DoubleToInt64(double x) noexcept {
  if (std::isnan(x)) return 0;
  const double r = RoundHalfEven(x);
  // The bound is 2^63 itself, with >=, because a double cannot hold INT64_MAX exactly; converted
  // to double it would become this same 2^63.
  if (r >= 9223372036854775808.0) return INT64_MAX;
  if (r < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(r);
}

// Inside the 32-bit range: the low 16 bits of the nearest integer (40000.0 gives -25536), as every
// stored value has always been read; beyond it the result saturates.
int16_t DoubleToInt16(double x) noexcept {
  if (std::isnan(x)) return 0;
  const double r = RoundHalfEven(x);
  // The limits are those of int32_t, not int16_t, so 65536.0 passes and gives its low 16 bits, 0,
  // while 3e9 saturates to 32767.
  if (r >= 2147483648.0) return INT16_MAX;
  if (r < -2147483648.0) return INT16_MIN;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(r))));
}

// An optional '-' as the very first unit, then decimal digits for as long as they follow,
// accumulated with wrap-around in the unsigned type of the target width.
template <typename U, int N>
U ParseWrapped(const YStringStorage<N>& text) noexcept {
  const int32_t n = text.Length();
  int32_t i = 0;
  bool negative = false;
  if (n > 0 && text.At(0) == u'-') {
    negative = true;
    i = 1;
  }
  // Stays 0 when no digit follows, so "", "-", "+5" and " 5" all give 0, while "12abc" gives 12.
  U value = 0;
  for (; i < n; ++i) {
    const char16_t u = text.At(i);
    if (u < u'0' || u > u'9') break;
    value = static_cast<U>(value * 10u + static_cast<U>(u - u'0'));
  }
  // Negated in the unsigned type, so that "-2147483648" reaches INT32_MIN without a signed
  // overflow on the way.
  return negative ? static_cast<U>(U(0) - value) : value;
}

template <int N>
double ParseDouble(const YStringStorage<N>& text) noexcept {
  if (text.Is8Bit()) return ParseDecimalPrefix(text.Data8(), text.Length(), true);
  return ParseDecimalPrefix(text.Data16(), text.Length(), true);
}

// ---- text comparison ----

// Accent-folded, case-kept comparison of two whole texts, whatever their storage kinds.
template <int N, int M>
int32_t CompareFoldedCase(const YStringStorage<N>& a, const YStringStorage<M>& b) noexcept {
  // Walking to the longer length meets the shorter text's terminating zero, never beyond it.
  const int32_t count = a.Length() > b.Length() ? a.Length() : b.Length();
  if (count == 0) return 0;
  if (a.Is8Bit()) {
    return b.Is8Bit() ? CompareTextFoldedCaseAA(a.Data8(), b.Data8(), count)
                      : CompareTextFoldedCaseAW(a.Data8(), b.Data16(), count);
  }
  return b.Is8Bit() ? CompareTextFoldedCaseWA(a.Data16(), b.Data8(), count)
                    : CompareTextFoldedCaseWW(a.Data16(), b.Data16(), count);
}

// Turns a difference into -1, 0 or 1. Both ends of the tolerance count as equal, so a difference
// of -1e-11 gives 0 and one of -1e-9 gives -1.
int32_t ToleranceResult(double d) noexcept {
  if (d > kTolerance) return 1;
  if (d >= -kTolerance) return 0;
  return -1;
}

// Compares instead of subtracting, because the difference of two int64_t values such as INT64_MIN
// and 1 would overflow.
template <typename T>
int32_t Sign(T a, T b) noexcept {
  return a < b ? -1 : (a == b ? 0 : 1);
}

// ---- Base64 ----

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

// Value of a Base64 unit; -1 for LF (skipped), -2 for '=' (end), -3 for anything else (stop).
struct Base64Table {
  int8_t value[256];
  constexpr Base64Table() : value() {
    for (int i = 0; i < 256; ++i) value[i] = -3;
    // Derived from kAlphabet, so that decoder and encoder cannot drift apart: 'A' gets 0, 'a' 26,
    // '0' 52, '+' 62 and '-' 63. The '/' of standard Base64 is not among them and keeps its -3.
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    value[10] = -1;
    value[static_cast<unsigned char>('=')] = -2;
  }
};
constexpr Base64Table kBase64;

// Four characters per whole group of three bytes; returns the units written.
int64_t EncodeGroups(const uint8_t* data, int64_t count, char16_t* out) noexcept {
  char16_t* start = out;
  int64_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const uint32_t b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
    // Splits 24 bits into four values of six: the bytes 4D 61 6E give 19, 22, 5 and 46, which are
    // written as "TWFu".
    out[0] = static_cast<char16_t>(kAlphabet[b0 >> 2]);
    out[1] = static_cast<char16_t>(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
    out[2] = static_cast<char16_t>(kAlphabet[((b1 & 15) << 2) | (b2 >> 6)]);
    out[3] = static_cast<char16_t>(kAlphabet[b2 & 63]);
    out += 4;
  }
  return out - start;
}

// The final one or two bytes: two characters and "==", or three and "=".
int64_t EncodeTail(const uint8_t* data, int64_t count, char16_t* out) noexcept {
  if (count <= 0) return 0;
  const uint32_t b0 = data[0];
  // A missing second byte adds zero bits: 4D alone is written as "TQ==", while 4D 61 become
  // "TWE=".
  const uint32_t b1 = count > 1 ? data[1] : 0;
  out[0] = static_cast<char16_t>(kAlphabet[b0 >> 2]);
  out[1] = static_cast<char16_t>(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
  out[2] = count > 1 ? static_cast<char16_t>(kAlphabet[(b1 & 15) << 2]) : u'=';
  out[3] = u'=';
  return 4;
}

[[noreturn]] void ThrowTextTooLong() { throw YException(YString("The text is too long."), kErrorInvalidArgument); }

// Has to run before a 64-bit count of units is narrowed, so that a length no string may have ends
// in an exception and never reaches the cast.
int32_t CheckedTextLength(int64_t units) {
  if (units > ystring_detail::kMaxLength) ThrowTextTooLong();
  return static_cast<int32_t>(units);
}

// ---- binary form ----

[[noreturn]] void ThrowRange() { throw YException(YString("Data range not available."), kErrorGeneral); }

// The range [offset, offset + count) must lie inside the block; a negative count never does.
void CheckRange(const YBuffer& data, int64_t offset, int64_t count) {
  // Compares count with what is left after offset instead of adding the two, since a size read
  // from the data could make the sum overflow. In a block of 10 bytes, offset 8 with count 3 fails
  // because 3 > 2, while offset 10 with count 0 passes.
  if (offset < 0 || count < 0 || offset > data.Size() || count > data.Size() - offset) ThrowRange();
}

template <typename T>
T ReadNumber(const YBuffer& data, int64_t offset) {
  CheckRange(data, offset, static_cast<int64_t>(sizeof(T)));
  T value;
  // Copied rather than read through a pointer, because numbers follow a one-byte code and may lie
  // at any address. The bytes are taken in the machine's own order, with no swapping.
  std::memcpy(&value, data.Data() + offset, sizeof(T));
  return value;
}

// True when the text can be stored as 's': one byte per unit, no unit 0 (the zero ends the text
// in the binary form, so a text holding one would be cut and the bytes after it misread).
template <int N>
bool FitsText8(const YStringStorage<N>& text) noexcept {
  const int32_t n = text.Length();
  if (text.Is8Bit()) {
    const char* bytes = text.Data8();
    return std::memchr(bytes, 0, static_cast<size_t>(n)) == nullptr;
  }
  const char16_t* units = text.Data16();
  for (int32_t i = 0; i < n; ++i) {
    // Units 128 to 255 pass as well: each is stored as the byte of the same value, and ReadBinary
    // widens it back to the same unit.
    if (units[i] == 0 || units[i] > 255) return false;
  }
  return true;
}

// 16-bit units of at most 255 as bytes, in pieces through a small stack buffer.
void PutNarrowed(YTextWriter& writer, const char16_t* units, int32_t n) {
  uint8_t piece[256];
  int32_t i = 0;
  while (i < n) {
    const int32_t m = n - i < 256 ? n - i : 256;
    // The cast would drop a high byte without notice, so the callers first make sure that no unit
    // is above 255.
    for (int32_t k = 0; k < m; ++k) piece[k] = static_cast<uint8_t>(units[i + k]);
    writer.PutBlock(piece, m);
    i += m;
  }
}

// A new pool record owning a copy of count bytes.
YBuffer* NewBufferCopy(const uint8_t* data, int64_t count) {
  // The caller owns the record and gives it back with YBufferPool::Delete. Until the return nobody
  // else knows of it, which is why a failing Resize has to give it back here. A count of 0 yields
  // an empty record, not null.
  YBuffer* record = YBufferPool::New();
  try {
    if (count > 0) {
      record->Resize(count);
      std::memcpy(record->Data(), data, static_cast<size_t>(count));
    }
  } catch (...) {
    YBufferPool::Delete(record);
    throw;
  }
  return record;
}

}  // namespace

// ---- life cycle ----

YVariant::YVariant(const YVariant& other) { CopyFrom(other); }

YVariant::YVariant(YVariant&& other) noexcept { StealFrom(other); }

YVariant& YVariant::operator=(YVariant&& other) noexcept {
  // Moving a value onto itself must do nothing, because ReleaseContent would destroy the very
  // content that is about to be taken.
  if (this != &other) {
    ReleaseContent();
    StealFrom(other);
  }
  return *this;
}

YVariant::~YVariant() { ReleaseContent(); }

// Drops block and text but leaves type_ and value_ alone. Except in the destructor, the caller
// must set both right afterwards, or the tag would go on announcing content that is gone.
void YVariant::ReleaseContent() noexcept {
  if (buffer_ != nullptr) {
    YBufferPool::Delete(buffer_);
    buffer_ = nullptr;
  }
  text_ = YShortString();
}

// Into a variant that holds nothing (fresh, or just released).
void YVariant::CopyFrom(const YVariant& other) {
  if (other.type_ == kVariantBuffer) {
    const YBuffer* source = other.buffer_;
    buffer_ = source != nullptr ? NewBufferCopy(source->Data(), source->Size()) : YBufferPool::New();
  } else if (other.type_ == kVariantString) {
    text_ = other.text_;
  }
  type_ = other.type_;
  // For a block this carries the compressed flag along, without which the copied bytes would be
  // taken for plain ones.
  value_ = other.value_;
}

// Overwrites buffer_ without releasing it, so this variant must hold no block when it is called.
// The source ends as an empty string, as after Clear; its pointer has to be nulled, or both
// destructors would give the same record back to the pool.
void YVariant::StealFrom(YVariant& other) noexcept {
  type_ = other.type_;
  value_ = other.value_;
  text_ = std::move(other.text_);
  buffer_ = other.buffer_;
  other.buffer_ = nullptr;
  other.type_ = kVariantString;
  other.value_.i64 = 0;
  other.text_ = YShortString();
}

void YVariant::Assign(const YVariant& other) {
  // Needed for more than speed: for a string, the ReleaseContent below would empty the source
  // before it is copied.
  if (this == &other) return;
  if (other.type_ == kVariantBuffer) {
    // The copy is made before anything is released: a failed copy leaves this value alone.
    YVariant copy(other);
    *this = std::move(copy);
    return;
  }
  ReleaseContent();
  CopyFrom(other);  // cannot fail for numbers and strings
}

void YVariant::Clear() noexcept {
  ReleaseContent();
  type_ = kVariantString;
  value_.i64 = 0;
}

void YVariant::SetInt64(int64_t value) noexcept {
  ReleaseContent();
  type_ = kVariantInt64;
  value_.i64 = value;
}

void YVariant::SetInt32(int32_t value) noexcept {
  ReleaseContent();
  type_ = kVariantInt32;
  value_.i64 = 0;
  value_.i32 = value;
}

void YVariant::SetInt16(int16_t value) noexcept {
  ReleaseContent();
  type_ = kVariantInt16;
  value_.i64 = 0;
  value_.i16 = value;
}

void YVariant::SetInt8(int8_t value) noexcept {
  ReleaseContent();
  type_ = kVariantInt8;
  value_.i64 = 0;
  value_.i8 = value;
}

void YVariant::SetFloat(float value) noexcept {
  ReleaseContent();
  type_ = kVariantFloat;
  value_.i64 = 0;
  value_.f = value;
}

void YVariant::SetDouble(double value) noexcept {
  ReleaseContent();
  type_ = kVariantDouble;
  value_.d = value;
}

void YVariant::SetString(const YString& text) noexcept {
  YShortString copy = YShortString::FromString(text);  // text may be this variant's own
  ReleaseContent();
  type_ = kVariantString;
  value_.i64 = 0;
  text_ = std::move(copy);
}

void YVariant::AppendText(const YString& text) {
  if (type_ != kVariantString) {
    // A number or a block is replaced, not turned into text first: appending "5" to the integer 12
    // gives "5", not "125".
    SetString(text);
    return;
  }
  const int32_t n = text.Length();
  if (n == 0) return;
  const int32_t old = text_.Length();
  const int32_t total = ystring_detail::GrownLength(old, n);
  // Grown in place: a block held once only grows, by powers of two, so an element whose text comes
  // in many runs (between subelements) is joined in time linear in its length. Copying the whole
  // value for every run made that quadratic. When text shares our block, Reserve moves us to a new
  // one and text keeps the old one alive, so its units stay readable.
  text_.Reserve(total);
  char16_t* out = text_.WritableData() + old;
  if (const char16_t* units = text.Data16()) {
    std::memcpy(out, units, static_cast<size_t>(n) * sizeof(char16_t));
  } else {
    const char* bytes = text.Data8();
    // Goes through unsigned char because plain char may be signed: the byte E9 has to become unit
    // 00E9, where a signed char would widen to FFE9.
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
  }
  text_.SetLength(total);
}

void YVariant::SetBuffer(const void* data, int64_t count, bool compress) {
  // An empty block is not kept as a block: the variant becomes an empty string, so a later type
  // check sees a string here.
  if (count < 1) {
    Clear();
    return;
  }
  // The new record is complete before the old content goes: data may point into it.
  YBuffer* record;
  if (!compress) {
    record = NewBufferCopy(static_cast<const uint8_t*>(data), count);
  } else {
    YMemoryStream packed;
    {
      YZLIBStream zlib;
      zlib.Open(&packed, true, 100);
      zlib.Write(data, count);
      // The compressed stream has to be ended and closed before Detach takes the bytes, or the
      // stored block could lack its last part.
      zlib.Finish();
      zlib.Close();
    }
    YBuffer bytes = packed.Detach();
    record = YBufferPool::New();
    *record = std::move(bytes);
  }
  ReleaseContent();
  type_ = kVariantBuffer;
  value_.i64 = 0;
  value_.compressed = compress ? 1 : 0;
  buffer_ = record;
}

void YVariant::TakeBuffer(YBuffer&& bytes, bool compressed) {
  YBuffer owned = std::move(bytes);
  // A borrowed block is copied, so that the record kept in the variant owns its bytes. The
  // compressed argument only says what the bytes already are; unlike in SetBuffer, nothing is
  // packed here.
  if (owned.IsBorrowed()) owned = YBuffer::Copy(owned);
  YBuffer* record = YBufferPool::New();
  *record = std::move(owned);
  // Whatever can throw has run by now, so a failure above leaves the old value in place, although
  // bytes has already been moved from.
  ReleaseContent();
  type_ = kVariantBuffer;
  value_.i64 = 0;
  value_.compressed = compressed ? 1 : 0;
  buffer_ = record;
}

bool YVariant::IsEmpty() const noexcept {
  if (type_ == kVariantBuffer) return buffer_ == nullptr || buffer_->Size() == 0;
  if (type_ == kVariantString) return text_.IsEmpty();
  // A number counts as content even when it is 0.
  return false;
}

// Gives the stored text without converting: it is empty for numbers and blocks, for which ToString
// builds a text.
const YShortString& YVariant::GetText() const noexcept { return text_; }

// ---- conversions ----

bool YVariant::ToBool() const noexcept {
  switch (type_) {
    case kVariantInt64: return value_.i64 != 0;
    case kVariantInt32: return value_.i32 != 0;
    case kVariantInt16: return value_.i16 != 0;
    case kVariantInt8: return value_.i8 != 0;
    case kVariantFloat: return std::fabs(static_cast<double>(value_.f)) >= kTolerance;
    case kVariantDouble: return std::fabs(value_.d) >= kTolerance;
    // Parsed in eight bits, so the text counts modulo 256: "1" and "-1" are true, "256" is false,
    // and so is "true", which has no digits.
    case kVariantString: return ParseWrapped<uint8_t>(text_) != 0;
    default: return false;
  }
}

int16_t YVariant::ToInt16() const noexcept {
  switch (type_) {
    // An integer keeps its low 16 bits however large it is, while a floating-point value beyond
    // the 32-bit range saturates: 3000000000 gives 24064 from an int64_t but 32767 from a double.
    case kVariantInt64: return static_cast<int16_t>(static_cast<uint16_t>(value_.i64));
    case kVariantInt32: return static_cast<int16_t>(static_cast<uint16_t>(value_.i32));
    case kVariantInt16: return value_.i16;
    case kVariantInt8: return value_.i8;
    case kVariantFloat: return DoubleToInt16(value_.f);
    case kVariantDouble: return DoubleToInt16(value_.d);
    case kVariantString: return static_cast<int16_t>(static_cast<uint16_t>(ParseWrapped<uint32_t>(text_)));
    default: return 0;
  }
}

int32_t YVariant::ToInt32() const noexcept {
  switch (type_) {
    case kVariantInt64: return static_cast<int32_t>(static_cast<uint32_t>(value_.i64));
    case kVariantInt32: return value_.i32;
    case kVariantInt16: return value_.i16;
    case kVariantInt8: return value_.i8;
    case kVariantFloat: return DoubleToInt32(value_.f);
    case kVariantDouble: return DoubleToInt32(value_.d);
    // Text is cut at its first unit that is not a digit and not rounded: "1.9" gives 1, where the
    // double 1.9 gives 2.
    case kVariantString: return static_cast<int32_t>(ParseWrapped<uint32_t>(text_));
    default: return 0;
  }
}

int64_t YVariant::ToInt64() const noexcept {
  switch (type_) {
    case kVariantInt64: return value_.i64;
    case kVariantInt32: return value_.i32;
    case kVariantInt16: return value_.i16;
    case kVariantInt8: return value_.i8;
    case kVariantFloat: return DoubleToInt64(value_.f);
    case kVariantDouble: return DoubleToInt64(value_.d);
    case kVariantString: return static_cast<int64_t>(ParseWrapped<uint64_t>(text_));
    default: return 0;
  }
}

double YVariant::ToDouble() const noexcept {
  switch (type_) {
    case kVariantInt64: return static_cast<double>(value_.i64);
    case kVariantInt32: return value_.i32;
    case kVariantInt16: return value_.i16;
    case kVariantInt8: return value_.i8;
    case kVariantFloat: return value_.f;
    case kVariantDouble: return value_.d;
    case kVariantString: return ParseDouble(text_);
    default: return 0.0;
  }
}

bool YVariant::ToFiniteDouble(double& value) const noexcept {
  if (type_ == kVariantString) {
    // Spaces, a sign and a point may come before the first digit; anything else is no number.
    const int32_t n = text_.Length();
    const auto at = [&](int32_t k) -> uint32_t {
      return text_.Is8Bit() ? static_cast<uint8_t>(text_.Data8()[k]) : static_cast<uint32_t>(text_.Data16()[k]);
    };
    int32_t i = 0;
    while (i < n && at(i) == ' ') ++i;
    if (i < n && (at(i) == '-' || at(i) == '+')) ++i;
    if (i < n && at(i) == '.') ++i;
    // Lets "  -.5" and "7 dB" through and turns away "", "-", "abc" and "inf". Without this test a
    // text that holds no number could not be told from a real 0.
    if (i >= n || at(i) < '0' || at(i) > '9') return false;
  } else if (type_ != kVariantInt64 && type_ != kVariantInt32 && type_ != kVariantInt16 && type_ != kVariantInt8 &&
             type_ != kVariantFloat && type_ != kVariantDouble) {
    return false;
  }
  const double read = ToDouble();
  // value is written only on success, so a caller may preset it with a default and ignore the
  // result.
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

float YVariant::ToFloat() const noexcept {
  switch (type_) {
    // A 64-bit integer is converted in one step, because a stop at double could round twice and
    // end at a neighbouring float.
    case kVariantInt64: return static_cast<float>(value_.i64);
    case kVariantInt32: return static_cast<float>(value_.i32);
    case kVariantFloat: return value_.f;
    default: return static_cast<float>(ToDouble());
  }
}

YString YVariant::ToString() const {
  switch (type_) {
    case kVariantInt64:
    case kVariantInt32:
    case kVariantInt16:
    case kVariantInt8: return IntegerToString(ToInt64(), 10, 0);
    case kVariantFloat: return DoubleToString(static_cast<double>(value_.f), 6);
    case kVariantDouble: return DoubleToString(value_.d, 12);
    case kVariantString: return YString(text_);
    case kVariantBuffer:
      // The text holds the bytes as they are stored, still packed when the compressed flag is set,
      // and does not say which. A missing record gives "$", the same text as an empty block.
      return buffer_ != nullptr ? EncodeBinaryText(buffer_->Data(), buffer_->Size(), true) : YString("$");
    default: return YString();
  }
}

YString& YString::AssignVariantText(const YVariant& value) {
  *this = value.ToString();
  return *this;
}

int32_t YVariant::Compare(const YVariant& other) const {
  if (type_ == other.type_) {
    switch (type_) {
      case kVariantInt64: return Sign(value_.i64, other.value_.i64);
      case kVariantInt32: return Sign(value_.i32, other.value_.i32);
      // Here and for int8_t the result is the plain difference, so callers may rely on its sign
      // but not on its size. Both operands are widened to 32 bits, so it cannot overflow.
      case kVariantInt16: return static_cast<int32_t>(value_.i16) - other.value_.i16;
      case kVariantInt8: return static_cast<int32_t>(value_.i8) - other.value_.i8;
      case kVariantFloat: {
        const float d = value_.f - other.value_.f;
        return ToleranceResult(static_cast<double>(d));
      }
      case kVariantDouble: return ToleranceResult(value_.d - other.value_.d);
      case kVariantString: return CompareFoldedCase(text_, other.text_);
      case kVariantBuffer: {
        const int64_t a = buffer_ != nullptr ? buffer_->Size() : 0;
        const int64_t b = other.buffer_ != nullptr ? other.buffer_->Size() : 0;
        // The shorter block comes first whatever its bytes are. The compressed flag takes no part,
        // so blocks with the same stored bytes are equal even when only one is marked as packed.
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
        const int c = std::memcmp(buffer_->Data(), other.buffer_->Data(), static_cast<size_t>(a));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      default: return 0;
    }
  }
  // With different types, one side that is no number is enough to make this a comparison of texts:
  // the integer 5 equals the string "5" but not "5.0".
  if (!IsNumber() || !other.IsNumber()) {
    // A string is compared in place; anything else is first turned into text.
    if (type_ == kVariantString) return CompareFoldedCase(text_, other.ToString());
    if (other.type_ == kVariantString) return CompareFoldedCase(ToString(), other.text_);
    return CompareFoldedCase(ToString(), other.ToString());
  }
  // Both go through double, so integers beyond 2^53 are rounded first: the int64_t
  // 9007199254740993 equals the double 9007199254740992.
  return ToleranceResult(ToDouble() - other.ToDouble());
}

// ---- bytes in and out ----

int64_t YVariant::WriteBytes(YStream& target, bool inflateText, bool detectForm, int64_t maximum) const {
  if (maximum < 0) maximum = 0;
  // For a block its own compressed flag decides whether to inflate; inflateText and detectForm
  // matter only for strings.
  if (type_ == kVariantBuffer) {
    if (buffer_ == nullptr) return 0;
    if (value_.compressed == 0) {
      const int64_t n = buffer_->Size() < maximum ? buffer_->Size() : maximum;
      if (n > 0) target.Write(buffer_->Data(), n);
      return n;
    }
    YMemoryStream packed;
    packed.AttachBuffer(*buffer_);
    YZLIBStream zlib;
    zlib.Open(&packed, false, 100);
    const int64_t count = CopyStream(zlib, target, maximum);
    zlib.Close();
    return count;
  }
  if (type_ != kVariantString) throw YException(YString("Not a buffer variant."), kErrorGeneral);

  YMemoryStream decoded;
  DecodeBinaryText(decoded, YString(text_), detectForm);
  // Decoding left the position behind the last byte, so without this the copy below would find
  // nothing to read.
  decoded.Seek(0, kSeekStart);
  if (!inflateText) return CopyStream(decoded, target, maximum);

  // The bytes are inflated completely before anything reaches the target, so that a text holding
  // plain bytes falls back to them without leaving a half-inflated start in the target.
  YMemoryStream inflated;
  bool isZLIB = true;
  try {
    YZLIBStream zlib;
    zlib.Open(&decoded, false, 100);
    // The maximum counts inflated bytes and is applied here, so that a short text that would
    // inflate to a huge size does not fill memory first.
    CopyStream(zlib, inflated, maximum);
    zlib.Close();
  } catch (const YException&) {
    // Any YException counts as "not packed", one from the middle of a damaged stream included;
    // what was inflated until then is dropped and the decoded bytes are delivered as they are.
    isZLIB = false;
  }
  if (!isZLIB) {
    decoded.Seek(0, kSeekStart);
    return CopyStream(decoded, target, maximum);
  }
  inflated.Seek(0, kSeekStart);
  return CopyStream(inflated, target, INT64_MAX);
}

YString EncodeBinaryText(const void* data, int64_t count, bool withDollar) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (count < 0) count = 0;
  // Each started group of three bytes takes four units: 4 bytes with the "$" need 1 + 2 * 4 = 9.
  // The count stays in 64 bits until CheckedTextLength has accepted it.
  const int64_t units = (withDollar ? 1 : 0) + (count + 2) / 3 * 4;
  YString text;
  if (units == 0) return text;
  text.Reserve(CheckedTextLength(units));
  char16_t* out = text.WritableData();
  int64_t n = 0;
  if (withDollar) out[n++] = u'$';
  const int64_t whole = count / 3 * 3;
  n += EncodeGroups(bytes, whole, out + n);
  n += EncodeTail(bytes + whole, count - whole, out + n);
  text.SetLength(static_cast<int32_t>(n));
  return text;
}

void EncodeBinaryText(YStream& source, YString& text, bool fromStart, bool withDollar) {
  if (fromStart) source.Seek(0, kSeekStart);
  text = withDollar ? YString("$") : YString();
  // Bytes that do not fill a whole group wait for the next piece, so a source that delivers short
  // pieces still gives one continuous text with padding only at its end.
  constexpr int64_t kRead = 192 * 16;
  // Two bytes more than one read, for those carried over. At most 2 + 3072 bytes then make 1024
  // whole groups, or 4096 units, and units has 4 to spare.
  uint8_t bytes[kRead + 2];
  char16_t units[(kRead + 2) / 3 * 4 + 4];
  int64_t carried = 0;
  for (;;) {
    const int64_t n = source.Read(bytes + carried, kRead);
    if (n < 1) break;
    const int64_t have = carried + n;
    const int64_t whole = have / 3 * 3;
    const int64_t m = EncodeGroups(bytes, whole, units);
    // The 4 extra units stand for a tail that may follow, so the Append after the loop needs no
    // check of its own.
    CheckedTextLength(static_cast<int64_t>(text.Length()) + m + 4);
    text.Append(units, static_cast<int32_t>(m));
    carried = have - whole;
    // With reads of 4 and 5 bytes, the first encodes 3 and carries 1; the second then has 6,
    // encodes both groups and carries none, so no padding lands in the middle of the text.
    for (int64_t i = 0; i < carried; ++i) bytes[i] = bytes[whole + i];
  }
  const int64_t m = EncodeTail(bytes, carried, units);
  if (m > 0) text.Append(units, static_cast<int32_t>(m));
}

// Writes the decoded bytes to target and returns their number. With detectForm a leading "$"
// announces Base64 and anything else is read as hexadecimal; without it the whole text is Base64
// from its first unit on.
int32_t DecodeBinaryText(YStream& target, const YString& text, bool detectForm) {
  const int32_t length = text.Length();
  if (length == 0) return 0;
  if (detectForm && text.At(0) != u'$') {
    // Hexadecimal pairs; bytes decoded before a bad digit still reach the target.
    const int32_t pairs = length / 2;
    uint8_t piece[4096];
    int32_t fill = 0;
    // Counts whole pairs, so an odd last digit is ignored: "4D6" gives the single byte 4D.
    for (int32_t i = 0; i < pairs; ++i) {
      int32_t high, low;
      try {
        high = HexDigitValue(text.At(2 * i));
        low = HexDigitValue(text.At(2 * i + 1));
      } catch (...) {
        if (fill > 0) target.Write(piece, fill);
        throw;
      }
      piece[fill++] = static_cast<uint8_t>(high * 16 + low);
      if (fill == static_cast<int32_t>(sizeof piece)) {
        target.Write(piece, fill);
        fill = 0;
      }
    }
    if (fill > 0) target.Write(piece, fill);
    return pairs;
  }

  const int32_t start = detectForm ? 1 : 0;
  YBuffer bytes;
  // Enough for the whole groups and one unfinished group: 6 units reserve 3 + 3 bytes and fill 4
  // of them. Line feeds are counted too, which only makes the block larger than needed.
  bytes.Resize(static_cast<int64_t>(length - start) / 4 * 3 + 3);
  uint8_t* out = bytes.Data();
  int64_t n = 0;
  uint32_t group = 0;
  int32_t values = 0;
  bool invalid = false;
  for (int32_t i = start; i < length; ++i) {
    const char16_t u = text.At(i);
    // The table has 256 entries, so a wider unit must not index it and is treated as invalid.
    const int32_t v = u < 256 ? kBase64.value[u] : -3;
    if (v >= 0) {
      group = (group << 6) | static_cast<uint32_t>(v);
      if (++values == 4) {
        // The four values now fill 24 bits: 19, 22, 5 and 46 from "TWFu" join to 4D616E, which is
        // written from the top byte down.
        out[n] = static_cast<uint8_t>(group >> 16);
        out[n + 1] = static_cast<uint8_t>(group >> 8);
        out[n + 2] = static_cast<uint8_t>(group);
        n += 3;
        group = 0;
        values = 0;
      }
    } else if (v == -1) {
      continue;
    } else {
      invalid = v == -3;
      break;
    }
  }
  // Leftover values count only when the text ended or '=' closed it; after an invalid unit the
  // unfinished group is dropped. Two values hold 12 bits, of which the top 8 are a byte: "TQ=="
  // gives 19 and 16, joined 1232, and 1232 >> 4 is 4D. Three values hold 18 bits and give two
  // bytes. A single value is too short for a byte and is ignored.
  if (!invalid) {
    if (values == 2) {
      out[n++] = static_cast<uint8_t>(group >> 4);
    } else if (values == 3) {
      out[n++] = static_cast<uint8_t>(group >> 10);
      out[n++] = static_cast<uint8_t>(group >> 2);
    }
  }
  if (n > 0) target.Write(out, n);
  // Base64 that breaks off raises no error, so a smaller count is the only sign of it; a bad
  // hexadecimal digit, in contrast, throws.
  return static_cast<int32_t>(n);
}

// ---- binary form ----

void WriteText8(const YString& text, YTextWriter& writer, bool terminate) {
  const int32_t n = text.Length();
  if (text.Is8Bit()) {
    writer.PutBlock(text.Data8(), n);
  } else {
    const char16_t* units = text.Data16();
    bool narrow = true;
    for (int32_t i = 0; i < n && narrow; ++i) narrow = units[i] <= 255;
    if (narrow) {
      PutNarrowed(writer, units, n);
    } else {
      // One unit above 255 is enough to send the whole text through the ANSI conversion instead of
      // storing units by value.
      const YByteBuffer bytes = text.CopyToAnsiBuffer(false);
      writer.PutBlock(bytes.Data(), bytes.Size());
    }
  }
  if (terminate) writer.PutByte(0);
}

void WriteTextUTF8(const YString& text, YTextWriter& writer, uint8_t tag) {
  const YByteBuffer bytes = YUTF8Codec::Encode(text);
  // The length counts encoded bytes, not units: the one unit 00E9 is written with length 2. No
  // zero ends the text, so it may contain units 0, which is why strings that fail FitsText8 come
  // here.
  writer.PutValue(tag, static_cast<int32_t>(bytes.Size()));
  writer.PutBlock(bytes.Data(), bytes.Size());
}

void YVariant::WriteBinary(YTextWriter& writer) const {
  switch (type_) {
    case kVariantInt64:
    case kVariantInt32:
    case kVariantInt16:
    case kVariantInt8: {
      const int64_t v = ToInt64();
      // The smallest width that holds the value is used, so the number survives but not its type:
      // an int32_t of 100 is written as '1' and comes back as int8_t, and one of 300 as '2'.
      if (v >= INT8_MIN && v <= INT8_MAX) {
        writer.PutValue('1', static_cast<int8_t>(v));
      } else if (v >= INT16_MIN && v <= INT16_MAX) {
        writer.PutValue('2', static_cast<int16_t>(v));
      } else if (v >= INT32_MIN && v <= INT32_MAX) {
        writer.PutValue('4', static_cast<int32_t>(v));
      } else {
        writer.PutValue('8', v);
      }
      return;
    }
    case kVariantFloat: writer.PutValue('f', value_.f); return;
    case kVariantDouble: writer.PutValue('d', value_.d); return;
    case kVariantString:
      if (FitsText8(text_)) {
        writer.PutByte('s');
        if (text_.Is8Bit()) {
          writer.PutBlock(text_.Data8(), text_.Length());
        } else {
          PutNarrowed(writer, text_.Data16(), text_.Length());
        }
        writer.PutByte(0);
      } else {
        WriteTextUTF8(YString(text_), writer, 'u');
      }
      return;
    case kVariantBuffer: {
      const int64_t size = buffer_ != nullptr ? buffer_->Size() : 0;
      const bool packed = value_.compressed != 0;
      // Lower-case codes carry a 4-byte length and upper-case ones an 8-byte length, which only
      // blocks beyond INT32_MAX bytes need.
      if (size <= INT32_MAX) {
        writer.PutValue(packed ? 'z' : 'b', static_cast<int32_t>(size));
      } else {
        writer.PutValue(packed ? 'Z' : 'B', size);
      }
      if (size > 0) writer.PutBlock(buffer_->Data(), size);
      return;
    }
    default: writer.PutByte('!'); return;
  }
}

// Reads one record and returns the offset just after it: an int16_t at offset 10 has its code at
// 10 and its bytes at 11 and 12, and the result is 13.
int64_t YVariant::ReadBinary(const YBuffer& data, int64_t offset) {
  CheckRange(data, offset, 1);
  const uint8_t code = data.Data()[offset];
  const int64_t at = offset + 1;
  // Every check comes before the variant changes, so a throw leaves it as it was.
  switch (code) {
    case '1': SetInt8(ReadNumber<int8_t>(data, at)); return at + 1;
    case '2': SetInt16(ReadNumber<int16_t>(data, at)); return at + 2;
    case '4': SetInt32(ReadNumber<int32_t>(data, at)); return at + 4;
    case '8': SetInt64(ReadNumber<int64_t>(data, at)); return at + 8;
    case 'f': SetFloat(ReadNumber<float>(data, at)); return at + 4;
    case 'd': SetDouble(ReadNumber<double>(data, at)); return at + 8;
    case 's': {
      CheckRange(data, at, 0);
      const uint8_t* bytes = data.Data() + at;
      const auto* zero = static_cast<const uint8_t*>(std::memchr(bytes, 0, static_cast<size_t>(data.Size() - at)));
      // No zero up to the end of the data means that the text was cut, and it is refused instead
      // of being read past the block.
      if (zero == nullptr) ThrowRange();
      const int64_t n = zero - bytes;
      YShortString text;
      if (n > 0) {
        text.Reserve(CheckedTextLength(n));
        char16_t* units = text.WritableData();
        for (int64_t i = 0; i < n; ++i) units[i] = bytes[i];
        text.SetLength(static_cast<int32_t>(n));
      }
      ReleaseContent();
      type_ = kVariantString;
      value_.i64 = 0;
      text_ = std::move(text);
      return at + n + 1;
    }
    case 'u': {
      const int32_t n = ReadNumber<int32_t>(data, at);
      // The length comes from the data and may be negative or too large; both are refused here,
      // before the decoder is given a pointer and a count.
      CheckRange(data, at + 4, n);
      YShortString text = YShortString::FromString(YUTF8Codec::DecodeBytes(data.Data() + at + 4, n));
      ReleaseContent();
      type_ = kVariantString;
      value_.i64 = 0;
      text_ = std::move(text);
      return at + 4 + n;
    }
    case 'b':
    case 'z':
    case 'B':
    case 'Z': {
      const bool wide = code == 'B' || code == 'Z';
      // A 4-byte length is widened with its sign, so a negative one stays negative and fails the
      // range check below.
      const int64_t size = wide ? ReadNumber<int64_t>(data, at) : ReadNumber<int32_t>(data, at);
      const int64_t start = at + (wide ? 8 : 4);
      CheckRange(data, start, size);
      // Copied only after the check, so an announced size can never ask for more memory than the
      // data at hand really has.
      YBuffer* record = NewBufferCopy(data.Data() + start, size);
      ReleaseContent();
      type_ = kVariantBuffer;
      value_.i64 = 0;
      value_.compressed = (code == 'z' || code == 'Z') ? 1 : 0;
      buffer_ = record;
      return start + size;
    }
    default: throw YException(YString("Unknown variant type."), kErrorGeneral);
  }
}
