/*
 * Checks the value type YVariant from the outside: its binary form, numeric and text conversions,
 * comparison, the text encoding of bytes, and copying, moving and clearing. Most tests walk a
 * table of cases that holds inputs next to hand-written expected results, so a new rule is usually
 * one more row. Values are written through a text writer into a memory stream, and the resulting
 * bytes are either compared directly or copied into an exactly sized block and read back. No state
 * is shared between tests; the small builders at the top make the byte strings, buffers and 16-bit
 * texts that the tables need.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YBuffer.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/settings/YVariant.h"

namespace {

using namespace core_test;

// Returns the bytes one value writes. The writer buffers its output, so it is closed before the
// stream's contents are taken.
Bytes BinaryOf(const YVariant& v) {
  YMemoryStream stream;
  {
    YTextWriter writer(&stream);
    v.WriteBinary(writer);
    writer.Close();
  }
  return Contents(stream);
}

// An owned block of exactly the given bytes, so that a read past its end is a heap overflow.
YBuffer Block(const Bytes& bytes) {
  YBuffer b;
  b.Resize(static_cast<int64_t>(bytes.size()));
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(b.Data(), bytes.data(), bytes.size());
  return b;
}

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Only labels the bytes as compressed and does not compress them: ten bytes taken with the flag
// set are later written unchanged behind a 'z'. Tests that need really deflated content call
// SetBuffer instead.
YVariant Buffer(const Bytes& bytes, bool compressed) {
  YVariant v;
  v.TakeBuffer(Block(bytes), compressed);
  return v;
}

// Builds text from 16-bit units even where 8 bits would do, so that "abc" can be tested from both
// kinds of source.
YString Text16(std::u16string_view units) { return YString::FromUnits(units); }

}  // namespace

// ---- binary form ----

TEST(YVariantTest, BinaryFormIsByteExact) {
  const Bytes tenBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    const char* what;
    YVariant value;
    Bytes expected;
  };
  // The first byte names the type and numbers follow with the low byte first. The integer's value,
  // not its declared type, picks the width: an int64 of 5 takes one byte, while 300 is 0x012C and
  // gives '2', 2C, 01. Text whose units all fit Latin-1 is written as 's' with a closing zero; the
  // euro sign does not fit, so it becomes 'u', a four-byte count of 3 and its three UTF-8 bytes.
  const Case cases[] = {
      {"int32 100", YVariant(int32_t{100}), {'1', 0x64}},
      {"int32 300", YVariant(int32_t{300}), {'2', 0x2C, 0x01}},
      {"int32 70000", YVariant(int32_t{70000}), {'4', 0x70, 0x11, 0x01, 0x00}},
      {"int64 2^40", YVariant(int64_t{1} << 40), {'8', 0, 0, 0, 0, 0, 1, 0, 0}},
      {"int8 -1", YVariant(int8_t{-1}), {'1', 0xFF}},
      {"int64 5", YVariant(int64_t{5}), {'1', 0x05}},
      {"int16 -129", YVariant(int16_t{-129}), {'2', 0x7F, 0xFF}},
      {"int64 -2^31", YVariant(int64_t{INT32_MIN}), {'4', 0, 0, 0, 0x80}},
      {"float 1", YVariant(1.0f), {'f', 0, 0, 0x80, 0x3F}},
      {"double 1", YVariant(1.0), {'d', 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"16-bit abc", YVariant(Text16(u"abc")), {'s', 'a', 'b', 'c', 0}},
      {"8-bit abc", YVariant("abc"), {'s', 'a', 'b', 'c', 0}},
      {"empty", YVariant(), {'s', 0}},
      {"Latin-1", YVariant(Text16(u"\u00e9")), {'s', 0xE9, 0}},
      {"euro", YVariant(Text16(u"\u20ac")), {'u', 3, 0, 0, 0, 0xE2, 0x82, 0xAC}},
      {"buffer", Buffer(Of("ab"), false), {'b', 2, 0, 0, 0, 'a', 'b'}},
      {"compressed 10 bytes", Buffer(tenBytes, true), {'z', 10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"empty buffer", Buffer({}, false), {'b', 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BinaryOf(c.value), c.expected);
  }
}

TEST(YVariantTest, BinaryRoundTripGivesNarrowestIntegerAndKeepsOtherTypes) {
  const Bytes plain = Of("plain bytes");
  YVariant packed;
  // Unlike the Buffer helper, this call really deflates the bytes, so the round trip also covers
  // genuine compressed content.
  packed.SetBuffer(plain.data(), static_cast<int64_t>(plain.size()), true);
  struct Case {
    YVariant value;
    int32_t type;  // type after reading back
  };
  // The stored form does not record the integer's original type, so an int64 of 70000 comes back
  // as int32 and an int16 of -1 as int8. Floats, doubles, strings and buffers return as what they
  // were.
  const Case cases[] = {
      {YVariant(int64_t{5}), kVariantInt8},
      {YVariant(int32_t{-128}), kVariantInt8},
      {YVariant(int32_t{300}), kVariantInt16},
      {YVariant(int64_t{70000}), kVariantInt32},
      {YVariant(int16_t{-1}), kVariantInt8},
      {YVariant(int64_t{1} << 40), kVariantInt64},
      {YVariant(std::numeric_limits<int64_t>::min()), kVariantInt64},
      {YVariant(0.25f), kVariantFloat},
      {YVariant(-1e300), kVariantDouble},
      {YVariant("eight-bit text"), kVariantString},
      {YVariant(Text16(u"\u00e9t\u00e9 au-del\u00e0 des vingt-trois unit\u00e9s")), kVariantString},
      {YVariant(Text16(u"\u20ac and \U0001F600")), kVariantString},
      {YVariant(), kVariantString},
      {Buffer(Of("raw"), false), kVariantBuffer},
      {packed, kVariantBuffer},
  };
  // All values in one block, read back one after the other.
  YMemoryStream stream;
  {
    YTextWriter writer(&stream, 16);  // a small buffer: values straddle the writer's flushes
    for (const Case& c : cases) c.value.WriteBinary(writer);
    writer.Close();
  }
  const YBuffer block = Block(Contents(stream));
  int64_t offset = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.ToString().ToUTF8());
    // Starts as a number that is in none of the cases, so a read that left the variant untouched
    // could not pass.
    YVariant read(int32_t{99});
    const int64_t next = read.ReadBinary(block, offset);
    // ReadBinary returns the offset just behind the value, not a length. The difference must equal
    // what the value writes on its own, or every later value in the block would be read from the
    // wrong place.
    EXPECT_EQ(next - offset, static_cast<int64_t>(BinaryOf(c.value).size()));
    offset = next;
    EXPECT_EQ(read.GetType(), c.type);
    EXPECT_EQ(read.Compare(c.value), 0);
    // Checked apart from Compare, which treats two empty buffers as equal even when their
    // compressed flags differ.
    EXPECT_EQ(read.IsCompressed(), c.value.IsCompressed());
    if (c.value.IsInteger()) {
      EXPECT_EQ(read.ToInt64(), c.value.ToInt64());
    }
    if (c.value.IsString()) {
      EXPECT_TRUE(read.ToString() == c.value.ToString());
    }
  }
  // Ending exactly at the block's size shows that no bytes were skipped or left over.
  EXPECT_EQ(offset, block.Size());

  // The 64-bit size forms read like the 32-bit ones.
  YVariant wide;
  // The capital letters carry an eight-byte size: one code byte, eight size bytes and two data
  // bytes put the next offset at 11. The 'B' block below has one data byte and so ends at 10.
  EXPECT_EQ(wide.ReadBinary(Block({'Z', 2, 0, 0, 0, 0, 0, 0, 0, 'x', 'y'}), 0), 11);
  EXPECT_TRUE(wide.IsCompressed());
  EXPECT_EQ(wide.GetBuffer()->Size(), 2);
  EXPECT_EQ(wide.ReadBinary(Block({'B', 1, 0, 0, 0, 0, 0, 0, 0, 'x'}), 0), 10);
  EXPECT_FALSE(wide.IsCompressed());
}

TEST(YVariantTest, HostileBinaryInputThrowsAndLeavesTheVariantAlone) {
  struct Case {
    const char* what;
    Bytes block;
    int64_t offset;
    const char* message;
  };
  const char* kRange = "Data range not available.";
  const char* kUnknown = "Unknown variant type.";
  // Builds a 25-byte block: the code 'b', a size field that claims 100, and only 20 bytes of data
  // behind it.
  Bytes twenty(21, 'x');
  twenty[0] = 'b';
  twenty.insert(twenty.begin() + 1, {100, 0, 0, 0});
  // The extreme sizes and offsets are there for the arithmetic of the range check. Adding
  // INT64_MAX to a position would overflow, and a negative size would slip under a plain upper
  // limit, so both must be refused before anything is added or copied.
  const Case cases[] = {
      {"unknown code", {'!'}, 0, kUnknown},
      {"zero code", {0, 1, 2}, 0, kUnknown},
      {"size beyond the block", twenty, 0, kRange},
      {"string without zero", {'s', 'a', 'b', 'c'}, 0, kRange},
      {"string at the very end", {'s'}, 0, kRange},
      {"negative size", {'b', 0xFF, 0xFF, 0xFF, 0xFF, 'x'}, 0, kRange},
      {"negative 64-bit size", {'Z', 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, kRange},
      {"largest 64-bit size", {'B', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}, 0, kRange},
      {"'u' count beyond the block", {'u', 5, 0, 0, 0, 'a', 'b'}, 0, kRange},
      {"negative 'u' count", {'u', 0xFF, 0xFF, 0xFF, 0xFF}, 0, kRange},
      {"'u' count cut off", {'u', 1, 0}, 0, kRange},
      {"int32 cut off", {'4', 1, 2}, 0, kRange},
      {"int64 cut off", {'8', 1, 2, 3, 4, 5, 6, 7}, 0, kRange},
      {"double cut off", {'d', 0}, 0, kRange},
      {"size cut off", {'z', 1}, 0, kRange},
      {"empty block", {}, 0, kRange},
      {"offset at the end", {'1', 5}, 2, kRange},
      {"negative offset", {'1', 5}, -1, kRange},
      {"offset far beyond", {'1', 5}, INT64_MAX, kRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const YBuffer block = Block(c.block);
    // The old value has to outlive the failure: a read may replace it only after the whole new
    // value has been found inside the block.
    YVariant v("kept");
    EXPECT_EQ(ThrownMessage([&] { v.ReadBinary(block, c.offset); }), c.message);
    EXPECT_TRUE(v.IsString());
    EXPECT_EQ(v.ToString().ToUTF8(), "kept");
  }
  // A buffer value survives a failed read too.
  YVariant held = Buffer(Of("held"), true);
  // Announces nine bytes and supplies none. The held buffer must keep both its four bytes and its
  // compressed flag.
  EXPECT_THROW(held.ReadBinary(Block({'b', 9, 0, 0, 0}), 0), YException);
  EXPECT_TRUE(held.IsCompressed());
  EXPECT_EQ(held.GetBuffer()->Size(), 4);
}

// Damages a valid block in a systematic way and reads each result to its end or to the first
// exception. A damaged block may still decode to some other value, so the test asks only that
// reads advance, stay inside the block and fail with YException.
TEST(YVariantTest, MutatedBlocksEitherThrowOrReadInsideTheBlock) {
  YVariant values[] = {YVariant(int32_t{300}),  YVariant(int64_t{1} << 40), YVariant(0.5f), YVariant(2.0),
                       YVariant("text"),        YVariant(Text16(u"\u20ac\u00e9")), Buffer(Of("buffer"), false),
                       Buffer(Of("zz"), true),  YVariant(int8_t{-1})};
  YMemoryStream stream;
  {
    YTextWriter writer(&stream);
    for (const YVariant& v : values) v.WriteBinary(writer);
    writer.Close();
  }
  const Bytes fixture = Contents(stream);
  std::vector<Bytes> inputs;
  for (size_t i = 0; i < fixture.size(); ++i) {
    inputs.emplace_back(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(i));  // cut short
    // Each position yields ten altered copies besides the shortened one. The values hit the edges
    // of signed and unsigned bytes, near misses of the original byte, and type codes that make the
    // following bytes be taken as text or as a size.
    for (uint8_t replacement : {uint8_t{0}, uint8_t{0xFF}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t(fixture[i] ^ 1),
                                uint8_t(fixture[i] + 1), uint8_t{'s'}, uint8_t{'u'}, uint8_t{'b'}, uint8_t{'Z'}}) {
      Bytes mutated = fixture;
      mutated[i] = replacement;
      inputs.push_back(std::move(mutated));
    }
  }
  int32_t thrown = 0;
  for (const Bytes& input : inputs) {
    const YBuffer block = Block(input);
    YVariant v;
    int64_t offset = 0;
    while (offset < block.Size()) {
      try {
        const int64_t next = v.ReadBinary(block, offset);
        // Progress is required for the loop to end: a read that returned its own offset would
        // repeat for ever.
        ASSERT_GT(next, offset);
        ASSERT_LE(next, block.Size());
        offset = next;
      } catch (const YException&) {
        ++thrown;
        break;
      }
    }
  }
  // Guards against a test that proves nothing: if no input were refused, the error paths would not
  // have been run.
  EXPECT_GT(thrown, 0);
}

// ---- conversions ----

// Values read back from a stored state: a finite number is taken, NaN, infinities, buffers and
// texts that are no decimal number (which ToDouble would read as 0) leave the value alone.
TEST(YVariantTest, ToFiniteDoubleTakesOnlyFiniteNumbers) {
  struct Case {
    const char* what;
    YVariant value;
    bool taken;
    double expected;
  };
  const Case cases[] = {
      {"'1.5'", YVariant("1.5"), true, 1.5},
      {"'-2'", YVariant("-2"), true, -2.0},
      {"'+.25'", YVariant("+.25"), true, 0.25},
      {"'7 dB'", YVariant("7 dB"), true, 7.0},
      {"'nan'", YVariant("nan"), false, 0.0},
      {"'inf'", YVariant("inf"), false, 0.0},
      {"'-inf'", YVariant("-inf"), false, 0.0},
      {"'abc'", YVariant("abc"), false, 0.0},
      {"''", YVariant(""), false, 0.0},
      {"'-'", YVariant("-"), false, 0.0},
      {"int32 3", YVariant(int32_t{3}), true, 3.0},
      {"double NaN", YVariant(std::numeric_limits<double>::quiet_NaN()), false, 0.0},
      {"double -inf", YVariant(-std::numeric_limits<double>::infinity()), false, 0.0},
      {"float 0.5", YVariant(0.5f), true, 0.5},
  };
  for (const Case& c : cases) {
    double value = 99.0;
    EXPECT_EQ(c.value.ToFiniteDouble(value), c.taken) << c.what;
    EXPECT_EQ(value, c.taken ? c.expected : 99.0) << c.what;
  }
}

TEST(YVariantTest, IntegerConversions) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    YVariant value;
    int16_t i16;
    int32_t i32;
    int64_t i64;
  };
  // Integer text is read from its first character up to the first non-digit, with '-' as the only
  // sign, so " 12" and "+5" give 0. Too large results wrap: 70000 - 65536 = 4464 as int16. Doubles
  // round halves to the even neighbour, and their int16 result depends on the size: 40000 still
  // fits int32 and wraps to 40000 - 65536 = -25536, whereas 3e9 does not fit and gives the int16
  // maximum.
  const Case cases[] = {
      {"'12abc'", YVariant("12abc"), 12, 12, 12},
      {"' 12'", YVariant(" 12"), 0, 0, 0},
      {"'-'", YVariant("-"), 0, 0, 0},
      {"'+5'", YVariant("+5"), 0, 0, 0},
      {"'70000'", YVariant("70000"), 4464, 70000, 70000},
      {"'4294967297' wraps", YVariant("4294967297"), 1, 1, 4294967297},
      {"'9223372036854775808' wraps", YVariant("9223372036854775808"), 0, 0, INT64_MIN},
      {"'-1'", YVariant("-1"), -1, -1, -1},
      {"int64 2^32+5", YVariant((int64_t{1} << 32) + 5), 5, 5, (int64_t{1} << 32) + 5},
      {"int32 70000", YVariant(int32_t{70000}), 4464, 70000, 70000},
      {"int8 -1", YVariant(int8_t{-1}), -1, -1, -1},
      {"double 2.5 (ties to even)", YVariant(2.5), 2, 2, 2},
      {"double 3.5", YVariant(3.5), 4, 4, 4},
      {"double -2.5", YVariant(-2.5), -2, -2, -2},
      {"double 40000", YVariant(40000.0), -25536, 40000, 40000},
      {"double 3e9", YVariant(3e9), INT16_MAX, INT32_MAX, 3000000000},
      {"double -3e9", YVariant(-3e9), INT16_MIN, INT32_MIN, -3000000000},
      {"double 1e19", YVariant(1e19), INT16_MAX, INT32_MAX, INT64_MAX},
      {"double -1e300", YVariant(-1e300), INT16_MIN, INT32_MIN, INT64_MIN},
      {"double NaN", YVariant(nan), 0, 0, 0},
      {"float 0.5", YVariant(0.5f), 0, 0, 0},
      {"float 1.5", YVariant(1.5f), 2, 2, 2},
      {"buffer", Buffer(Of("12"), false), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value.ToInt16(), c.i16);
    EXPECT_EQ(c.value.ToInt32(), c.i32);
    EXPECT_EQ(c.value.ToInt64(), c.i64);
  }
}

TEST(YVariantTest, BoolDoubleAndTextConversions) {
  struct BoolCase {
    YVariant value;
    bool expected;
  };
  // Text is not true merely for being non-empty: "true" and "256" are both false. Doubles have a
  // threshold, with 1e-10 just counting as true and 1e-11 not. The 2^40 case has 32 zero low bits,
  // so it would turn false if the integer were cut to int32 first.
  const BoolCase bools[] = {{YVariant("256"), false}, {YVariant("true"), false}, {YVariant("-1"), true},
                            {YVariant("1"), true},    {YVariant(1e-11), false},  {YVariant(1e-10), true},
                            {YVariant(-0.5f), true},  {YVariant(int64_t{1} << 40), true},
                            {YVariant(int8_t{0}), false}, {Buffer(Of("1"), false), false}};
  for (const BoolCase& c : bools) EXPECT_EQ(c.value.ToBool(), c.expected) << c.value.ToString().ToUTF8();

  // Conversion to double is more lenient than to integers: a comma serves as the decimal point,
  // leading spaces are skipped, and reading stops at the first character that no longer belongs to
  // the number.
  EXPECT_DOUBLE_EQ(YVariant("1,5").ToDouble(), 1.5);
  EXPECT_DOUBLE_EQ(YVariant("  -2.25e1xyz").ToDouble(), -22.5);
  EXPECT_DOUBLE_EQ(YVariant(Text16(u"3.5\u20ac")).ToDouble(), 3.5);
  EXPECT_DOUBLE_EQ(YVariant("abc").ToDouble(), 0.0);
  EXPECT_FLOAT_EQ(YVariant(0.1).ToFloat(), 0.1f);
  EXPECT_DOUBLE_EQ(YVariant(int64_t{-7}).ToDouble(), -7.0);

  struct TextCase {
    YVariant value;
    const char* expected;
  };
  // Floats print with six decimals, so 1e-7f shows as zero, while doubles keep up to twelve
  // significant digits. A buffer becomes '$' followed by its encoded bytes, which leaves a bare
  // '$' for an empty one.
  const TextCase texts[] = {
      {YVariant(0.5f), "0.500000"},
      {YVariant(1e-7f), "0.000000"},
      {YVariant(0.1), "0.1"},
      {YVariant(1.0 / 3.0), "0.333333333333"},
      {YVariant(int16_t{-7}), "-7"},
      {YVariant(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Buffer(Of("abc"), false), "$YWJj"},
      {Buffer({}, false), "$"},
      {YVariant("as is"), "as is"},
  };
  for (const TextCase& c : texts) EXPECT_EQ(c.value.ToString().ToUTF8(), c.expected);
}

TEST(YVariantTest, Compare) {
  struct Case {
    const char* what;
    YVariant a;
    YVariant b;
    int32_t sign;
  };
  // A number against a string is compared as text, which puts 2 after "10". The pairs at the
  // integer limits rule out comparing by subtraction: INT32_MIN - 1 overflows and could come out
  // positive. The tolerance of 1e-10 is absolute, so 1.0 and 1.00000000005 are equal, but two
  // neighbouring floats near 1 are about 1.2e-7 apart and differ.
  const Case cases[] = {
      {"doubles within 1e-10", YVariant(1.0), YVariant(1.00000000005), 0},
      {"doubles apart", YVariant(1.0), YVariant(1.0000001), -1},
      {"int32 2 vs '10' as texts", YVariant(int32_t{2}), YVariant("10"), 1},
      {"int32 5 vs '5'", YVariant(int32_t{5}), YVariant("5"), 0},
      {"buffers ab vs abc", Buffer(Of("ab"), false), Buffer(Of("abc"), false), -1},
      {"buffers abc vs ab", Buffer(Of("abc"), false), Buffer(Of("ab"), false), 1},
      {"buffers abc vs abd", Buffer(Of("abc"), false), Buffer(Of("abd"), false), -1},
      {"empty buffers", Buffer({}, false), Buffer({}, true), 0},
      {"buffer vs its text", Buffer(Of("abc"), false), YVariant("$YWJj"), 0},
      {"int32 min vs 1", YVariant(INT32_MIN), YVariant(int32_t{1}), -1},
      {"int32 1 vs min", YVariant(int32_t{1}), YVariant(INT32_MIN), 1},
      {"int32 max vs -1", YVariant(INT32_MAX), YVariant(int32_t{-1}), 1},
      {"int64 min vs max", YVariant(std::numeric_limits<int64_t>::min()), YVariant(std::numeric_limits<int64_t>::max()), -1},
      {"int8 -128 vs 127", YVariant(int8_t{-128}), YVariant(int8_t{127}), -1},
      {"int16 vs int16", YVariant(int16_t{-32768}), YVariant(int16_t{32767}), -1},
      {"int8 3 vs double 3", YVariant(int8_t{3}), YVariant(3.0), 0},
      {"int64 vs float", YVariant(int64_t{4}), YVariant(3.5f), 1},
      {"floats", YVariant(1.0f), YVariant(1.0f + 1e-7f), -1},
      {"strings case kept", YVariant("abc"), YVariant("ABC"), 1},
      {"strings accents folded", YVariant(Text16(u"\u00e9t\u00e9")), YVariant("ete"), 0},
      {"string prefix", YVariant("ab"), YVariant(Text16(u"abc")), -1},
      {"empty strings", YVariant(), YVariant(""), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t r = c.a.Compare(c.b);
    // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1. The swapped call must
    // give the opposite sign, as sorting relies on.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    const int32_t back = c.b.Compare(c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
}

// ---- text forms of bytes ----

TEST(YVariantTest, EncodeBinaryText) {
  struct Case {
    Bytes bytes;
    const char* text;
  };
  // The bytes FB FF split into the six-bit values 62, 63 and 60, which are written '+', '-' and
  // '8' plus one '=' of padding. The alphabet thus differs from standard Base64 in using '-' where
  // that has '/'.
  const Case cases[] = {{{0xFB, 0xFF}, "+-8="}, {Of("abc"), "YWJj"}, {Of("a"), "YQ=="}, {Of("ab"), "YWI="}, {{}, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeBinaryText(c.bytes.data(), static_cast<int64_t>(c.bytes.size()), false).ToUTF8(), c.text);
    EXPECT_EQ(EncodeBinaryText(c.bytes.data(), static_cast<int64_t>(c.bytes.size()), true).ToUTF8(),
              std::string("$") + c.text);
  }
  // From a stream, in whatever pieces it delivers: one continuous text, padding only at the end.
  Bytes many(1000);
  // A length of 1000 is 333 groups of three and one byte over, so padding belongs at the very end
  // and would appear too early if each delivered piece were encoded by itself.
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint8_t>(i * 7 + 3);
  const std::string whole = EncodeBinaryText(many.data(), 1000, true).ToUTF8();
  TrickleStream trickle(many);
  trickle.Read(many.data(), 1);  // fromStart rewinds first
  // The old content must be replaced, not appended to.
  YString text("stale");
  EncodeBinaryText(trickle, text, true, true);
  EXPECT_EQ(text.ToUTF8(), whole);
  YMemoryStream memory;
  memory.Write(many.data(), 1000);
  // The stream stands behind its last written byte, so the rewind is needed here as well. The last
  // argument leaves out the '$', which is why the expected text starts one character later.
  EncodeBinaryText(memory, text, true, false);
  EXPECT_EQ(text.ToUTF8(), whole.substr(1));
}

TEST(YVariantTest, DecodeBinaryText) {
  struct Case {
    YString text;
    bool detect;
    Bytes bytes;
  };
  // With detection on, a leading '$' selects the encoded form and its absence means hexadecimal
  // digits; with detection off the text is taken as encoded without a '$'. U+0130 is in the table
  // because its low byte 0x30 is the digit '0': a decoder that cut units to 8 bits would accept it
  // and produce a further byte.
  const Case cases[] = {
      {YString("$YWJj"), true, Of("abc")},
      {YString("616263"), true, Of("abc")},
      {YString("6162636"), true, Of("abc")},  // a lone last digit is ignored
      {YString("YWJj"), false, Of("abc")},
      {YString("YW\rJj"), false, {}},           // CR stops before a group is complete
      {YString("YW\nJj"), false, Of("abc")},    // LF is skipped
      {YString("YWI="), false, Of("ab")},
      {YString("YWJjZA"), false, Of("abcd")},   // two values give one more byte
      {YString("YWJjZ"), false, Of("abc")},     // one value gives nothing
      {YString("YWJjZA!x"), false, Of("abc")},  // an invalid unit drops the incomplete group
      {YString("YWJj/A"), false, Of("abc")},    // '/' is not in this alphabet
      {Text16(u"YWJj\u0130A"), false, Of("abc")},
      {YString("+-8="), false, {0xFB, 0xFF}},
      {YString("$"), true, {}},
      {YString(""), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.ToUTF8());
    YMemoryStream out;
    // The return value counts the decoded bytes, not the characters read.
    EXPECT_EQ(DecodeBinaryText(out, c.text, c.detect), static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(Contents(out), c.bytes);
  }
  YMemoryStream out;
  EXPECT_EQ(ThrownMessage([&] { DecodeBinaryText(out, YString("616g"), true); }),
            "Invalid character to be converted to a number.");
  EXPECT_EQ(Contents(out), Of("a"));  // what came before the bad pair was written

  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - i);
  // The same flag goes to both calls because they must agree: encoded text without its '$' would
  // be taken for hexadecimal if detection were on.
  for (const bool dollar : {true, false}) {
    YMemoryStream back;
    DecodeBinaryText(back, EncodeBinaryText(all.data(), 256, dollar), dollar);
    EXPECT_EQ(Contents(back), all);
  }
}

// ---- bytes in and out ----

TEST(YVariantTest, SetBufferCopiesOrCompressesWithZLIB) {
  YVariant v(int32_t{3});
  // A size of zero gives the empty string, not an empty buffer, whatever the variant held before.
  // TakeBuffer differs: an empty block taken that way stays a buffer.
  v.SetBuffer("x", 0, false);
  EXPECT_TRUE(v.IsString());
  EXPECT_TRUE(v.IsEmpty());
  // A number is not empty even when it is zero.
  EXPECT_FALSE(YVariant(int8_t{0}).IsEmpty());

  const Bytes plain = Of(std::string(200, 'q') + "tail");
  v.SetBuffer(plain.data(), static_cast<int64_t>(plain.size()), false);
  EXPECT_EQ(Bytes(v.GetBuffer()->Data(), v.GetBuffer()->Data() + v.GetBuffer()->Size()), plain);
  EXPECT_FALSE(v.IsCompressed());

  v.SetBuffer(plain.data(), static_cast<int64_t>(plain.size()), true);
  ASSERT_TRUE(v.IsCompressed());
  const Bytes stored(v.GetBuffer()->Data(), v.GetBuffer()->Data() + v.GetBuffer()->Size());
  EXPECT_EQ(stored, DirectDeflate(plain, 9));  // a complete zlib stream at level 9
  Bytes inflated(plain.size());
  // uncompress reads this as the room available and overwrites it with the length produced.
  uLongf size = static_cast<uLongf>(inflated.size());
  ASSERT_EQ(uncompress(inflated.data(), &size, stored.data(), static_cast<uLong>(stored.size())), Z_OK);
  EXPECT_EQ(inflated, plain);

  // The source may be the variant's own bytes.
  YVariant self = Buffer(Of("own bytes"), false);
  // The source points into the block that the call replaces, so the bytes must be copied before
  // that block is released. Offset 4 with length 5 selects "bytes" out of "own bytes".
  self.SetBuffer(self.GetBuffer()->Data() + 4, 5, false);
  EXPECT_EQ(self.ToString().ToUTF8(), EncodeBinaryText("bytes", 5, true).ToUTF8());
}

TEST(YVariantTest, WriteBytes) {
  const Bytes plain = Of("The quick brown fox jumps over the lazy dog, twice: the quick brown fox.");
  // Runs WriteBytes into a new stream and returns what arrived, checking on the way that the
  // returned count matches the bytes in the stream.
  const auto written = [](const YVariant& v, bool inflate, bool detect, int64_t maximum, int64_t* count = nullptr) {
    YMemoryStream out;
    const int64_t n = v.WriteBytes(out, inflate, detect, maximum);
    if (count != nullptr) *count = n;
    EXPECT_EQ(n, out.Size());
    return Contents(out);
  };
  EXPECT_EQ(ThrownMessage([&] { written(YVariant(int32_t{1}), false, true, 100); }), "Not a buffer variant.");
  EXPECT_EQ(ThrownMessage([&] { written(YVariant(1.5), false, true, 100); }), "Not a buffer variant.");

  EXPECT_EQ(written(Buffer(plain, false), false, true, INT64_MAX), plain);
  EXPECT_EQ(written(Buffer(plain, false), false, true, 3), Of("The"));
  YVariant packed;
  packed.SetBuffer(plain.data(), static_cast<int64_t>(plain.size()), true);
  // A buffer flagged as compressed is inflated although the inflate argument is false; that
  // argument matters for text values, as the cases below show. The maximum counts delivered bytes
  // after inflating, so 9 gives "The quick" and not nine bytes of zlib data.
  EXPECT_EQ(written(packed, false, true, INT64_MAX), plain);
  EXPECT_EQ(written(packed, false, true, 9), Of("The quick"));

  const Bytes deflated = DirectDeflate(plain, 9);
  const YVariant deflatedText(EncodeBinaryText(deflated.data(), static_cast<int64_t>(deflated.size()), true));
  EXPECT_EQ(written(deflatedText, true, true, INT64_MAX), plain);
  EXPECT_EQ(written(deflatedText, true, true, 9), Of("The quick"));
  EXPECT_EQ(written(deflatedText, false, true, INT64_MAX), deflated);
  // Plain bytes in a text that is said to be compressed are delivered as they are.
  const YVariant plainText(EncodeBinaryText(plain.data(), static_cast<int64_t>(plain.size()), true));
  EXPECT_EQ(written(plainText, true, true, INT64_MAX), plain);
  EXPECT_EQ(written(plainText, true, true, 5), Of("The q"));
  // The detect argument decides how text without a '$' is understood: as hexadecimal when true, as
  // encoded bytes when false. Both calls arrive at "abc".
  EXPECT_EQ(written(YVariant("616263"), false, true, INT64_MAX), Of("abc"));
  EXPECT_EQ(written(YVariant("YWJj"), false, false, INT64_MAX), Of("abc"));
  EXPECT_EQ(written(YVariant(""), true, true, INT64_MAX), Bytes());
}

// ---- life cycle ----

TEST(YVariantTest, CopiesAreDeepAndAssignmentIsSafe) {
  YVariant a = Buffer(Of("bytes"), true);
  YVariant b(a);
  // Each copy must own its own block: with a shared one, changing or destroying either variant
  // would affect the other.
  ASSERT_NE(a.GetBuffer(), b.GetBuffer());
  EXPECT_NE(a.GetBuffer()->Data(), b.GetBuffer()->Data());
  EXPECT_TRUE(b.IsCompressed());
  EXPECT_EQ(a.Compare(b), 0);

  YVariant c(int32_t{1});
  c = a;
  EXPECT_EQ(c.Compare(a), 0);
  // An assignment that released its own buffer before copying from the source would lose the value
  // here.
  c = c;  // self-assignment keeps the value
  EXPECT_EQ(c.Compare(a), 0);
  c.Assign(YVariant(Text16(u"a text longer than twenty-three units")));
  // Assigning a string must drop the old buffer as well, since GetBuffer is expected to be null
  // for a value that is not a buffer.
  EXPECT_EQ(c.GetBuffer(), nullptr);
  EXPECT_EQ(c.ToString().ToUTF8(), "a text longer than twenty-three units");

  YVariant moved(std::move(a));
  EXPECT_TRUE(moved.IsCompressed());
  EXPECT_TRUE(a.IsString());  // NOLINT(bugprone-use-after-move): a moved-from variant is the empty string
  EXPECT_TRUE(a.IsEmpty());

  YVariant text(int32_t{42});
  text.AppendText(YString("x"));
  EXPECT_EQ(text.ToString().ToUTF8(), "x");
  text.AppendText(Text16(u"\u20ac"));
  // Appending the euro sign to 8-bit text needs 16-bit units, and the "x" already there must
  // survive the change.
  EXPECT_TRUE(text.ToString() == Text16(u"x\u20ac"));
  text.AppendText(YString("abcdefghijklmnopqrstuvwxyz"));
  // One "x", one euro sign and 26 letters make 28; the length counts units, not UTF-8 bytes, of
  // which the euro sign alone would need three.
  EXPECT_EQ(text.GetText().Length(), 28);

  YVariant cleared = Buffer(Of("x"), false);
  // Clearing gives the empty string, the same state as a default-constructed variant.
  cleared.Clear();
  EXPECT_TRUE(cleared.IsString());
  EXPECT_EQ(cleared.GetBuffer(), nullptr);
}
