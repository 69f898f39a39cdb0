/*
 * Checks the building of text from a pattern with numbered placeholders, and the reverse, which
 * cuts a text into fields along such a pattern. A formatter parses its pattern on construction and
 * then takes its arguments one by one, the first for index 0, the next for index 1, wherever these
 * stand in the text. A scanner captures its fields on construction, and its getters then read them
 * in index order from a shared read position, so the order of calls decides which field a getter
 * sees. Both throw at construction if a placeholder is left open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image/YRect.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"

namespace {

// One Add of a formatting case.
struct Arg {
  enum Kind { kString, kInteger, kUInt64, kDouble } kind;
  const char* text = "";
  int64_t integer = 0;
  uint64_t unsignedValue = 0;
  double real = 0;
};
Arg S(const char* t) { return Arg{Arg::kString, t}; }
Arg I(int64_t v) { return Arg{Arg::kInteger, "", v}; }
Arg U(uint64_t v) { return Arg{Arg::kUInt64, "", 0, v}; }
Arg D(double v) { return Arg{Arg::kDouble, "", 0, 0, v}; }

struct FormatCase {
  const char* format;
  std::vector<Arg> args;
  std::string expected;
};

// Feeds the arguments in list order, since an Add names no index of its own, and takes the result
// after the last one.
std::string Format(const YString& format, const std::vector<Arg>& args) {
  YFormat f(format);
  for (const Arg& a : args) {
    switch (a.kind) {
      case Arg::kString: f.AddString(YString::FromUTF8(a.text)); break;
      case Arg::kInteger: f.AddInteger(a.integer); break;
      case Arg::kUInt64: f.AddUInt64(a.unsignedValue); break;
      case Arg::kDouble: f.AddDouble(a.real); break;
    }
  }
  return f.GetResult().ToUTF8();
}

void ExpectUnterminated(const char* format) {
  SCOPED_TRACE(format);
  try {
    // Braces, because YFormat f(YString(format)) would declare a function.
    YFormat f{YString(format)};
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(),
              "Formatting string ends in an argument spec"
              "ification.");
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

}  // namespace

TEST(YFormatTest, PlaceholdersAndSettings) {
  // When an index is repeated, its last placeholder wins, so "{0} and {0}" leaves the first empty.
  // A lone } is dropped. A width needs a fill before it: 02 pads 5 to 05, while a plain 2 has no
  // effect. The width covers the digits and the sign goes in front, so -5 in 3 places is -005.
  // Zero gets no plus, nor does a double as small as 1e-11.
  const std::vector<FormatCase> cases = {
      {"Gain {0} dB", {D(1.5)}, "Gain 1.5000 dB"},
      {"{1} then {0}", {S("a"), S("b")}, "b then a"},
      {"{0}{1}", {S("a"), S("b")}, "ab"},
      {"{1}{0}", {S("a"), S("b")}, "ba"},
      {"{2}{0}{1}", {S("a"), S("b"), S("c")}, "cab"},
      {"x{1}y{0}z", {S("a"), S("bb")}, "xbbyaz"},
      {"{0} and {0}", {S("x")}, " and x"},
      {"{{0}}", {}, "{0}"},
      {"a}b", {}, "ab"},
      {"a}", {}, "a"},
      {"}{x", {}, "{x"},
      {"{0:02}", {I(5)}, "05"},
      {"{0x;02}", {U(10)}, "0A"},
      {"{0+}", {I(0)}, "0"},
      {"{0+}", {I(3)}, "+3"},
      {"{0+}", {I(-3)}, "-3"},
      {"{0+03}", {I(-5)}, "-005"},
      {"{0+03}", {I(5)}, "+005"},
      {"{0+.1}", {D(0)}, "0.0"},
      {"{0+.1}", {D(2)}, "+2.0"},
      {"{0+.1}", {D(1e-11)}, "0.0"},
      {"{0 3}", {I(7)}, "  7"},
      {"{0:2}", {I(5)}, "5"},
      {"{0x}", {I(255)}, "FF"},
      {"{0x}", {I(-255)}, "-FF"},
      {"{0x08}", {U(0xDEADBEEFull)}, "DEADBEEF"},
      {"{0+}", {U(0)}, "0"},
      {"{0+ 3}", {U(7)}, "+  7"},
      {"{0}", {U(18446744073709551615ull)}, "18446744073709551615"},
      {"{0.2}", {D(1.23456)}, "1.23"},
      {"{0.0}", {D(2.5)}, "2"},
      {"{0.12}", {D(0.1)}, "0.1"},
      {"{0 5.1}", {D(2)}, "2.0"},  // width and fill do not apply to doubles
      {"{0}/{1}/{2}", {I(1), D(0.5), S("z")}, "1/0.5000/z"},
      {"{00}", {S("q")}, "q"},
      {"", {}, ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Format(YString(c.format), c.args), c.expected);
    // A 16-bit format gives the same text.
    EXPECT_EQ(Format(YString::FromUTF8(c.format), c.args), c.expected);
  }
}

TEST(YFormatTest, LongAndNonAsciiTexts) {
  EXPECT_EQ(Format(YString::FromUTF8("Größe {0} – {1}"), {S("é"), S("€")}), "Größe é – €");
  // Literal text and arguments beyond the inline room.
  const std::string head(70, 'h');
  const std::string arg(100, 'a');
  const std::string tail(30, 't');
  const std::string format = head + "{1}" + tail + "{0}";
  // The first argument belongs to {0} at the end, so the result is 70 + 1 + 30 + 100 units.
  EXPECT_EQ(Format(YString::FromUTF8(format), {S(arg.c_str()), S("B")}), head + "B" + tail + arg);
}

TEST(YFormatTest, UnterminatedPlaceholderThrows) {
  // The texts stop at different points of a placeholder: after the brace, index, colon, fill,
  // precision or sign. In "{{{" the first two braces are a literal and the third opens a
  // placeholder.
  for (const char* format : {"{", "Value {0", "{0:", "{0 ", "{0.1", "x{-", "{{{"}) ExpectUnterminated(format);
  EXPECT_EQ(Format(YString("ok {{"), {}), "ok {");
}

TEST(YFormatTest, OutOfRangeIndicesAndSurplusAddsAreIgnored) {
  // Indices outside the 32 slots produce nothing and name no slot.
  YFormat f("{-1}a{32}b{999}c{0}");
  // Only {0} counts; the 160 Adds after the first find no slot and must not disturb the x already
  // placed.
  EXPECT_EQ(f.GetSlotCount(), 1);
  f.AddString(YString("x"));
  for (int i = 0; i < 40; ++i) f.AddInteger(i).AddDouble(i).AddUInt64(i).AddString(YString("surplus"));
  EXPECT_EQ(f.GetResult().ToUTF8(), "abcx");
  // The highest slot is 31; a slot that no placeholder names gets nothing.
  EXPECT_EQ(Format(YString("{31}|{1}"), {S("a"), S("b"), S("c")}), "|b");
  std::vector<Arg> adds;
  for (int i = 0; i < 32; ++i) adds.push_back(I(i));
  EXPECT_EQ(Format(YString("{31}"), adds), "31");
}

TEST(YFormatTest, WideAndNegativeSettingsAreClamped) {
  // A width read with '-' wraps in its byte (251 here) and is clamped like any width above 63.
  EXPECT_EQ(Format(YString("{0 99}"), {I(-5)}), "-" + std::string(61, ' ') + "5");
  // Signed integers get 62 places for fill and digits, unsigned ones 63, and a sign stands in
  // front: 1 + 61 + 1 for -5, 47 + 16 for the hex value.
  EXPECT_EQ(Format(YString("{0 -5}"), {I(5)}), std::string(61, ' ') + "5");
  EXPECT_EQ(Format(YString("{0:099}"), {U(5)}), std::string(62, '0') + "5");
  EXPECT_EQ(Format(YString("{0+099}"), {U(5)}), "+" + std::string(62, '0') + "5");
  EXPECT_EQ(Format(YString("{0x099}"), {U(UINT64_MAX)}), std::string(47, '0') + "FFFFFFFFFFFFFFFF");
  // A precision written with '-' counts as 0.
  EXPECT_EQ(Format(YString("{0.-1}"), {D(2.5)}), "2");
}

TEST(YFormatTest, ExceptionFromFormatKeepsQuotes) {
  YFormat message("Could not create path \"{0}\".");
  message.AddString(YString::FromUTF8("/tmp/new folder"));
  const YException e = YException::FromFormat(YString(), message, kErrorOpenFailed);
  EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not create path \"/tmp/new folder\".");
  EXPECT_EQ(e.GetCode(), kErrorOpenFailed);
  EXPECT_TRUE(e.GetContext().IsEmpty());
}

TEST(YScannerTest, PairsAndBlanks) {
  {
    YScanner scan(YString("{0},{1}"), YString("3,4"));
    int32_t a = -1, b = -1;
    scan.GetInt32(&a).GetInt32(&b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(scan.GetFieldCount(), 2);
  }
  {
    // No ',' follows, so field 0 takes everything and the scan stops there.
    YScanner scan(YString("{0},{1}"), YString("3;4"));
    EXPECT_EQ(scan.GetField(0).ToUTF8(), "3;4");
    int32_t a = -1, b = -1;
    scan.GetInt32(&a).GetInt32(&b);
    // Reading 3;4 stops at the semicolon. Field 1 was not captured, so b keeps its -1.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(scan.GetFieldCount(), 1);
  }
  {
    // One blank in the pattern matches a whole run of blanks and tabs.
    YScanner scan(YString("{0} {1}"), YString("a  \t b"));
    EXPECT_EQ(scan.GetField(0).ToUTF8(), "a");
    EXPECT_EQ(scan.GetField(1).ToUTF8(), "b");
    EXPECT_EQ(scan.GetFieldCount(), 2);
    // One more than the greatest index in the pattern.
    EXPECT_EQ(scan.GetHighestIndex(), 2);
  }
  {
    // Fields are read in index order, whatever their order in the pattern.
    YScanner scan(YString::FromUTF8("{1}×{0}"), YString::FromUTF8("640×480"));
    int64_t first = 0, second = 0;
    scan.GetInt64(&first).GetInt64(&second);
    EXPECT_EQ(first, 480);
    EXPECT_EQ(second, 640);
  }
  {
    // '{{' and '}}' are literal braces in the pattern too.
    YScanner scan(YString("{{{0}}}"), YString("{42}"));
    EXPECT_EQ(scan.GetField(0).ToUTF8(), "42");
    EXPECT_EQ(scan.GetFieldCount(), 1);
  }
  {
    YScanner scan(YString("y={0}"), YString("x=3"));
    // The literal y does not match x, so the scan ends before it reaches a field.
    EXPECT_EQ(scan.GetFieldCount(), 0);
  }
}

TEST(YScannerTest, ScanIntPairReadsCommaThenSemicolonPairs) {
  const struct {
    const char* text;
    YPoint expected;
  } cases[] = {
      {"3,4", {3, 4}}, {"3;-2", {3, -2}}, {"3", {3, 0}}, {"", {0, 0}}, {"x,y", {0, 0}}, {"-7,", {-7, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanIntPair(YString(c.text)), c.expected) << c.text;
}

TEST(YScannerTest, ScanDoublePairFollowsTheSameSeparatorRule) {
  const struct {
    const char* text;
    double x, y;
  } cases[] = {
      {"3,4", 3.0, 4.0}, {"0.6;-0.8", 0.6, -0.8}, {"2.5", 2.5, 0.0}, {"", 0.0, 0.0}, {"x,y", 0.0, 0.0},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that a missing or unreadable number is stored as 0 and not just left
    // alone.
    double x = -1.0, y = -1.0;
    ScanDoublePair(YString(c.text), x, y);
    EXPECT_DOUBLE_EQ(x, c.x) << c.text;
    EXPECT_DOUBLE_EQ(y, c.y) << c.text;
  }
}

TEST(YScannerTest, IntegerGetters) {
  {
    // An empty field stores 0 and ends reading.
    YScanner scan(YString("{0},{1}"), YString(",4"));
    int32_t a = -1, b = -1;
    scan.GetInt32(&a).GetInt32(&b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, -1);
    // The next block counts 2 fields for the same texts, so the failed GetInt32 has cut the count
    // to 0. The read index stays put, and later getters leave their targets alone.
    EXPECT_EQ(scan.GetFieldCount(), 0);
    EXPECT_EQ(scan.GetReadIndex(), 0);
  }
  {
    // GetInt64 moves on even when nothing was read.
    YScanner scan(YString("{0},{1}"), YString(",4"));
    int64_t a = -1, b = -1;
    scan.GetInt64(&a).GetInt64(&b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(scan.GetFieldCount(), 2);
  }
  {
    YScanner scan(YString("{0x} {1x} {2x} {3}"), YString("ff -1A 0x1A 1A"));
    int32_t v[4] = {-1, -1, -1, -1};
    scan.GetInt32(&v[0]).GetInt32(&v[1]).GetInt32(&v[2]).GetInt32(&v[3]);
    EXPECT_EQ(v[0], 255);
    // The x after the index makes a field hexadecimal, with a sign allowed: -(16 + 10).
    EXPECT_EQ(v[1], -26);
    EXPECT_EQ(v[2], 0);  // no '0x' prefix: reading stops at 'x'
    EXPECT_EQ(v[3], 1);  // decimal field
    EXPECT_EQ(scan.GetFieldCount(), 4);
  }
  {
    // Values wrap in the target's width.
    YScanner scan(YString("{0} {1} {2}"), YString("300 -70000 -"));
    int8_t small = 0;
    int16_t medium = 0;
    int32_t dash = -1;
    scan.GetInt8(&small).GetInt16(&medium).GetInt32(&dash);
    // 300 - 256 = 44, and -70000 + 65536 = -4464.
    EXPECT_EQ(small, 44);
    EXPECT_EQ(medium, -4464);
    EXPECT_EQ(dash, 0);  // the '-' alone counts as read
    EXPECT_EQ(scan.GetFieldCount(), 3);
  }
}

TEST(YScannerTest, DoubleGetters) {
  // A comma counts as a decimal point, and text after a number is ignored, so x ends -2.5e3.
  // Without a number, abc stores 0 over the 1 in c and the reading still moves on.
  YScanner scan(YString("{0};{1};{2}"), YString("1,5;-2.5e3x;abc"));
  double a = 0, c = 1;
  float b = 0;
  scan.GetDouble(&a).GetFloat(&b).GetDouble(&c);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, -2500.0f);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(scan.GetReadIndex(), 3);
}

TEST(YScannerTest, UnterminatedPatternThrows) {
  EXPECT_THROW(YScanner(YString("{0"), YString("1")), YException);
  EXPECT_THROW(YScanner(YString("a {"), YString("a 1")), YException);
}

TEST(YScannerTest, OutOfRangeAndRepeatedPlaceholdersStayInFields) {
  {
    YScanner scan(YString("{40} {0}"), YString("a b"));
    // {40} takes up the a without storing or counting it.
    EXPECT_EQ(scan.GetFieldCount(), 1);
    EXPECT_EQ(scan.GetField(0).ToUTF8(), "b");
  }
  {
    // 40 placeholders all naming field 0: reading stops at the end of the 32 fields.
    std::string pattern, text;
    for (int i = 0; i < 40; ++i) {
      pattern += "{0} ";
      text += std::to_string(i) + " ";
    }
    YScanner scan(YString::FromUTF8(pattern), YString::FromUTF8(text));
    // Repeated placeholders are counted each time, so the count can pass 32, and the getters need
    // their own stop at the last field.
    EXPECT_EQ(scan.GetFieldCount(), 40);
    int64_t value = 0;
    for (int i = 0; i < 40; ++i) scan.GetInt64(&value);
    EXPECT_EQ(scan.GetReadIndex(), 32);
    EXPECT_EQ(value, 0);  // fields 1 to 31 were never captured
  }
}

TEST(YScannerTest, HexDigitValue) {
  const struct {
    char16_t unit;
    int value;
  } digits[] = {{u'0', 0}, {u'9', 9}, {u'A', 10}, {u'F', 15}, {u'a', 10}, {u'f', 15}};
  for (const auto& d : digits) EXPECT_EQ(HexDigitValue(d.unit), d.value);
  // The direct neighbours of the three digit ranges, a blank, zero and the fullwidth 0, U+FF10,
  // which is not taken as a digit.
  for (char16_t bad : {u'/', u':', u'@', u'G', u'`', u'g', u' ', u'\0', static_cast<char16_t>(0xFF10)}) {
    SCOPED_TRACE(static_cast<int>(bad));
    try {
      HexDigitValue(bad);
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "Invalid character to be converted to a number.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}
