// YVariant: the tagged value of the framework (four integer widths, float, double, text, bytes),
// with its conversions, its comparison, its binary form inside YBX and the Base64 / hexadecimal
// text forms of byte blocks.
//
// Binary form: one code byte, then the payload, numbers little-endian.
//   '1' '2' '4' '8'  integers, the narrowest signed width that holds the value (1, 2, 4, 8 bytes)
//   'f' 'd'          float (4 bytes), double (8 bytes)
//   's'              8-bit text, then a zero byte
//   'u'              int32 byte count n, then n bytes of UTF-8
//   'b' 'z'          int32 size, then the bytes ('z': the bytes are a zlib stream)
//   'B' 'Z'          the same with an int64 size, for blocks above 2147483647 bytes
//
// Text form of bytes: "$" and Base64 over the alphabet A-Z a-z 0-9 '+' '-' with '=' padding, or
// (where the reader allows it) pairs of hexadecimal digits.
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

class YStream;
class YTextWriter;

enum YVariantType : int32_t {
  kVariantInt64 = 0,
  kVariantInt32 = 1,
  kVariantInt16 = 2,
  kVariantInt8 = 3,  // also the type of booleans
  kVariantFloat = 4,
  kVariantDouble = 5,
  kVariantString = 6,
  kVariantBuffer = 7,
};

class YVariant {
 public:
  // The empty string.
  YVariant() noexcept = default;
  YVariant(const YVariant& other);
  YVariant(YVariant&& other) noexcept;
  YVariant& operator=(const YVariant& other) {
    Assign(other);
    return *this;
  }
  YVariant& operator=(YVariant&& other) noexcept;
  ~YVariant();

  // Typed construction. A plain int is an int32, a bool an int8 holding 0 or 1; 8-bit text is copied
  // (construct from a YString to keep a literal referenced in place).
  YVariant(int64_t value) noexcept { SetInt64(value); }
  YVariant(int32_t value) noexcept { SetInt32(value); }
  YVariant(int16_t value) noexcept { SetInt16(value); }
  YVariant(int8_t value) noexcept { SetInt8(value); }
  YVariant(bool value) noexcept { SetBool(value); }
  YVariant(float value) noexcept { SetFloat(value); }
  YVariant(double value) noexcept { SetDouble(value); }
  YVariant(const YString& text) noexcept { SetString(text); }
  YVariant(const char* text) { SetString(YString(text)); }

  // A copy of other (buffers copied deep). Safe when other is this variant. Strong guarantee: when
  // the copy throws, this variant keeps its value.
  void Assign(const YVariant& other);
  // The empty string; a buffer goes back to its pool.
  void Clear() noexcept;

  // Setters change the type; what the former type held is released.
  void SetInt64(int64_t value) noexcept;
  void SetInt32(int32_t value) noexcept;
  void SetInt16(int16_t value) noexcept;
  void SetInt8(int8_t value) noexcept;
  void SetBool(bool value) noexcept { SetInt8(value ? 1 : 0); }
  void SetFloat(float value) noexcept;
  void SetDouble(double value) noexcept;
  void SetString(const YString& text) noexcept;
  // A non-string becomes a string holding a copy of text; a string gets text appended, in place
  // (repeated appends take time linear in the total length). A result longer than the longest
  // string throws "The text is too long." and leaves the value as it was.
  void AppendText(const YString& text);

  // An owned copy of count bytes, zlib-compressed (level 9) when compress is set. A count below 1
  // leaves the empty string. Safe when data points into this variant's own buffer.
  void SetBuffer(const void* data, int64_t count, bool compress);
  // Takes the block over as the buffer (a borrowed block is copied first); compressed tells that
  // the bytes are a zlib stream. An empty block gives an empty buffer variant.
  void TakeBuffer(YBuffer&& bytes, bool compressed);

  int32_t GetType() const noexcept { return type_; }
  bool IsString() const noexcept { return type_ == kVariantString; }
  bool IsBuffer() const noexcept { return type_ == kVariantBuffer; }
  bool IsInteger() const noexcept { return type_ >= kVariantInt64 && type_ <= kVariantInt8; }
  bool IsNumber() const noexcept { return type_ >= kVariantInt64 && type_ <= kVariantDouble; }
  // A buffer of size 0 or an empty string; numbers are never empty.
  bool IsEmpty() const noexcept;
  // The buffer of a buffer variant, else null.
  const YBuffer* GetBuffer() const noexcept { return type_ == kVariantBuffer ? buffer_ : nullptr; }
  // For a buffer variant: its bytes are a zlib stream.
  bool IsCompressed() const noexcept { return type_ == kVariantBuffer && value_.compressed != 0; }
  // The text of a string variant (the empty text for the other types).
  const YShortString& GetText() const noexcept;

  // Conversions; they never fail. Strings are parsed as an optional '-' and decimal digits (with
  // wrap-around in the target width), floating-point values are rounded to nearest (ties to even)
  // and saturate at the ends of the target range (NaN gives 0), buffers give 0.
  bool ToBool() const noexcept;
  int16_t ToInt16() const noexcept;
  int32_t ToInt32() const noexcept;
  int64_t ToInt64() const noexcept;
  float ToFloat() const noexcept;
  double ToDouble() const noexcept;
  // The value as a finite number, for values read back from a stored state: false (value
  // untouched) for NaN, an infinity, a buffer, or a text that does not start as a decimal number
  // (ToDouble reads "nan" and "inf" as 0).
  bool ToFiniteDouble(double& value) const noexcept;
  // Integers in decimal, float with six decimals, double with up to twelve significant digits,
  // buffers as "$" + Base64 of the stored bytes.
  YString ToString() const;

  // 0 when equal, negative when this is smaller, positive when greater. Numbers of any width and
  // type compare by value within 1e-10; a string or buffer against another type compares texts.
  int32_t Compare(const YVariant& other) const;

  // Writes this variant's bytes to target and returns their number: a buffer's bytes (inflated
  // when compressed), or the bytes of a string's "$"+Base64 or hexadecimal text (hexadecimal only
  // with detectForm), inflated when inflateText is set and the bytes are a zlib stream (plain bytes
  // are delivered as they are). At most maximum bytes. Numbers throw "Not a buffer variant.".
  int64_t WriteBytes(YStream& target, bool inflateText, bool detectForm, int64_t maximum) const;

  // The code and payload of the binary form.
  void WriteBinary(YTextWriter& writer) const;
  // Reads one value at offset inside the block and returns the offset after it. Nothing is read
  // outside the block: "Data range not available." for a payload, count, size or text that does
  // not lie inside it (a negative count included), "Unknown variant type." for any other code.
  // On a throw the variant keeps its value.
  int64_t ReadBinary(const YBuffer& data, int64_t offset);

 private:
  void ReleaseContent() noexcept;
  void CopyFrom(const YVariant& other);
  void StealFrom(YVariant& other) noexcept;

  int32_t type_ = kVariantString;
  union Value {
    int64_t i64;
    int32_t i32;
    int16_t i16;
    int8_t i8;
    float f;
    double d;
    uint8_t compressed;  // buffers: the bytes are a zlib stream
  } value_{0};
  YShortString text_;
  YBuffer* buffer_ = nullptr;  // from YBufferPool; only while the type is buffer
};
static_assert(sizeof(YVariant) == 80, "type, value, text and buffer pointer");

// The string payloads of the binary form. WriteText8: every unit as one byte (a unit above 255 as
// the low byte of its unaccented base), then a zero byte with terminate. WriteTextUTF8: tag, the
// int32 byte count (kept together with the tag) and the UTF-8 bytes.
void WriteText8(const YString& text, YTextWriter& writer, bool terminate);
void WriteTextUTF8(const YString& text, YTextWriter& writer, uint8_t tag = 'u');

// Base64 ("$"-prefixed with withDollar) of the rest of source (of all of it with fromStart).
void EncodeBinaryText(YStream& source, YString& text, bool fromStart, bool withDollar);
// The same for a block in memory.
YString EncodeBinaryText(const void* data, int64_t count, bool withDollar);
// Decodes text into target and returns the number of bytes written. With detectForm a text that
// does not start with '$' is hexadecimal (pairs of digits; a lone last digit is ignored; a
// non-digit throws "Invalid character to be converted to a number."); otherwise Base64, after the
// '$' when detectForm is set. Base64 skips LF, ends at '=' and stops at any other foreign unit
// (dropping an incomplete group).
int32_t DecodeBinaryText(YStream& target, const YString& text, bool detectForm);
