// YFormat builds a text from a format with numbered placeholders ('{0}', '{1}' ...) and arguments
// added in index order; YScanner matches a text against a pattern in the same syntax and hands the
// captured fields back as numbers.
//
// Placeholder syntax: '{{' is a literal '{'; a '}' outside a placeholder makes the next character
// literal ('}}' is '}'). Inside '{' the index (an optional '-' and up to three characters) is followed
// by format characters up to '}': ' ' or '0' set the fill and read a width, '.' reads a
// precision, '+' asks for a plus sign, 'x' for hexadecimal; everything else is ignored. So "{0:02}"
// is fill '0' and width 2, "{0x;02}" hexadecimal with fill '0' and width 2, "{0.2}" precision 2.
#pragma once

#include <cstdint>

#include "core/system/YException.h"
#include "core/text/YString.h"

struct YPoint;

class YFormat {
 public:
  static constexpr int32_t kSlots = 32;
  static constexpr uint8_t kHexadecimal = 1;
  static constexpr uint8_t kPlusSign = 2;

  // Parses the format at once; a format that ends inside a placeholder throws.
  explicit YFormat(const YString& format);
  explicit YFormat(const char* format) : YFormat(YString(format)) {}

  // Each Add fills the next slot (0, 1, 2 ...), wherever its placeholder stands in the format.
  YFormat& AddString(const YString& text);
  YFormat& AddInteger(int64_t value);
  YFormat& AddUInt64(uint64_t value);
  YFormat& AddDouble(double value);
  // The pair as one argument, formatted "{0.6},{1.6}": "60,600" (sizes and points in messages).
  YFormat& AddPoint(const YPoint& point);

  // The text built so far; copy it once all arguments are added.
  const YString& GetResult() const noexcept { return result_; }
  // The highest placeholder index seen plus one.
  int32_t GetSlotCount() const noexcept { return slotCount_; }

 private:
  struct Slot {
    int32_t position;   // unit offset in result_, or -1 when no placeholder names the slot
    uint8_t flags;      // kHexadecimal, kPlusSign
    uint8_t width;
    uint8_t fill;
    uint8_t precision;  // read as signed: a precision written with '-' counts as 0
    int8_t order;       // placeholders met earlier at the same position (keeps '{0}{1}' in order)
  };

  void ParseFormat(const YString& format);
  template <typename Unit>
  void ParseUnits(const Unit* format, int32_t length);
  // Inserts units for the next slot and moves the later placeholders behind them.
  template <typename Unit>
  void Insert(const Unit* units, int32_t n);

  Slot slots_[kSlots];
  YString result_;
  int32_t slotCount_;
  int32_t nextArgument_;
};

class YScanner {
 public:
  static constexpr int32_t kFields = 32;

  // Scans at once; the scan stops quietly at the first mismatch, keeping what it captured.
  // A pattern that ends inside a placeholder throws.
  YScanner(const YString& pattern, const YString& text);

  // Each reads the field at the read index into target and moves on; the integer getters that
  // consume nothing end reading by lowering the field count to the read index.
  YScanner& GetInt64(int64_t* target);
  YScanner& GetInt32(int32_t* target);
  YScanner& GetInt16(int16_t* target);
  YScanner& GetInt8(int8_t* target);
  YScanner& GetDouble(double* target);
  YScanner& GetFloat(float* target);

  // The number of values obtained (placeholders reached, lowered by a failed integer read).
  int32_t GetFieldCount() const noexcept { return fieldCount_; }
  int32_t GetReadIndex() const noexcept { return readIndex_; }
  // The highest placeholder index seen plus one.
  int32_t GetHighestIndex() const noexcept { return highest_; }
  const YString& GetField(int32_t index) const noexcept;

 private:
  template <typename Unit>
  void Scan(const Unit* pattern, int32_t patternLength);
  template <typename T>
  YScanner& GetInteger(T* target, bool alwaysAdvance);

  // Declared before text_ so that the scanned text is released first, then fields 31 down to 0.
  YString fields_[kFields];
  uint8_t flags_[kFields] = {};
  YString text_;
  int32_t fieldCount_ = 0;
  int32_t highest_ = 0;
  int32_t readIndex_ = 0;
};

struct YPoint;

// The two integers of a pair text as layout and state files write it: "x,y", else the older "x;y".
// Fields that do not scan stay 0, so "3" gives (3, 0) and an empty text (0, 0). Never throws for a
// malformed text.
YPoint ScanIntPair(const YString& text);
// The same rule for two doubles (a direction stored as "0.6,0.8"); fields that do not scan stay 0.
// Values are returned as scanned, not checked: "nan" or "1e999" may come back as they read.
void ScanDoublePair(const YString& text, double& x, double& y);

// The value of one hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'); any other unit throws
// "Invalid character to be converted to a number.".
int32_t HexDigitValue(uint16_t unit);
