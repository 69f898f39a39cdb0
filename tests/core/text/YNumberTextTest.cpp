#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"

namespace {

struct IntegerCase {
  int64_t value;
  int base;
  int width;
  char16_t fill;
  const char* expected;
};

struct DoubleCase {
  double value;
  int precision;
  const char* expected;
};

// Switches the C library to a locale whose decimal separator is ',' and back.
class CommaLocale {
 public:
  CommaLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    saved_ = old != nullptr ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
        active_ = true;
        return;
      }
    }
    std::setlocale(LC_ALL, saved_.c_str());
  }
  ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool Active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

}  // namespace

TEST(YNumberTextTest, IntegerToStringDigitsWidthAndSign) {
  const IntegerCase cases[] = {
      {0, 10, 0, u' ', "0"},
      {-1234, 10, 6, u'0', "-001234"},
      {1234, 10, 2, u'0', "1234"},
      {255, 16, 4, u'0', "00FF"},
      {-255, 16, 0, u' ', "-FF"},
      {-5, 10, 3, u'0', "-005"},
      {-5, 10, 3, u' ', "-  5"},
      {5, 2, 0, u' ', "101"},
      {INT64_MAX, 10, 0, u' ', "9223372036854775807"},
      {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
      {INT64_MIN, 16, 0, u' ', "-8000000000000000"},
      {-1, 16, 0, u' ', "-1"},
      // Bases outside 2 to 16 are clamped into that range.
      {5, 0, 0, u' ', "101"},
      {5, 1, 0, u' ', "101"},
      {255, 17, 0, u' ', "FF"},
      {255, 255, 0, u' ', "FF"},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.expected);
    const YString s = IntegerToString(c.value, static_cast<uint8_t>(c.base), static_cast<uint8_t>(c.width), &c.fill);
    EXPECT_EQ(s.ToUTF8(), c.expected);
    EXPECT_EQ(s.GetKind(), 1);
  }
  EXPECT_EQ(IntegerToString(-7, 10, 3).ToUTF8(), "-  7");  // no fill given: blanks
}

TEST(YNumberTextTest, IntegerToStringExtremesStayInBuffer) {
  const char16_t star = u'*';
  // The 64-digit binary magnitude of the smallest value, with its sign: 65 units in a heap block.
  const YString binary = IntegerToString(INT64_MIN, 2, 0, &star);
  EXPECT_EQ(binary.ToUTF8(), "-1" + std::string(63, '0'));
  EXPECT_EQ(binary.GetKind(), 2);
  EXPECT_EQ(IntegerToString(-1, 2, 64, &star).ToUTF8(), "-" + std::string(61, '*') + "1");
  // Widths above 62 are taken as 62; the sign comes on top.
  EXPECT_EQ(IntegerToString(7, 10, 62, &star).ToUTF8(), std::string(61, '*') + "7");
  EXPECT_EQ(IntegerToString(7, 10, 63, &star).ToUTF8(), std::string(61, '*') + "7");
  EXPECT_EQ(IntegerToString(-7, 10, 255, &star).ToUTF8(), "-" + std::string(61, '*') + "7");
  EXPECT_EQ(IntegerToString(INT64_MIN, 2, 255, &star).Length(), 65);
}

TEST(YNumberTextTest, ParseIntegerPrefixReadsTheLeadingDigitsOnly) {
  const struct {
    const char16_t* text;
    int64_t expected;
  } cases[] = {
      // No digits: 0, whatever stands there; no blanks are skipped and '+' is no sign.
      {u"", 0}, {u"x12", 0}, {u"-", 0}, {u"-x", 0}, {u"--5", 0}, {u"+5", 0}, {u" 5", 0},
      // The digits up to the first other unit; only a first '-' is a sign.
      {u"5-", 5}, {u"007", 7}, {u"-0", 0}, {u"64 (E4)", 64}, {u"-3,4", -3}, {u"12.9", 12},
      {u"1\u0660", 1},  // a digit of another script ends the number
  };
  for (const auto& c : cases) {
    const YString text = YString::FromUnits(std::u16string_view(c.text));
    SCOPED_TRACE(text.ToUTF8());
    EXPECT_EQ(ParseIntegerPrefix(text), c.expected);
  }
}

TEST(YNumberTextTest, ParseIntegerPrefixSaturatesAtTheLimitOnBothSides) {
  const struct {
    const char* text;
    int64_t limit;
    int64_t expected;
  } cases[] = {
      {"127", 127, 127},
      {"128", 127, 127},
      {"-128", 127, -127},
      {"99999999999999999999999999", 127, 127},
      {"-99999999999999999999999999", 127, -127},
      {"9223372036854775807", INT64_MAX, INT64_MAX},
      {"9223372036854775808", INT64_MAX, INT64_MAX},
      {"-9223372036854775807", INT64_MAX, -INT64_MAX},
      {"-9223372036854775808", INT64_MAX, -INT64_MAX},
      {"18446744073709551616", INT64_MAX, INT64_MAX},  // would wrap to 0 in 64 bits
      {"5", 0, 0},
      {"-5", -3, 0},  // a negative limit reads as 0
      {"9", 9, 9},
      {"10", 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " within " + std::to_string(c.limit));
    EXPECT_EQ(ParseIntegerPrefix(YString::FromUTF8(c.text), c.limit), c.expected);
  }
  EXPECT_EQ(ParseIntegerPrefix(YString("99999999999999999999")), INT64_MAX) << "the default limit";
}

TEST(YNumberTextTest, DoubleToStringByPrecision) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const DoubleCase cases[] = {
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      {-0.4, 0, "0"},
      {-0.0000004, 3, "0.000"},
      {0.0000004, 1, "0.0"},
      {1.23456, 2, "1.23"},
      {1.5, 4, "1.5000"},
      {0.1, 12, "0.1"},
      {1e20, 12, "1e+20"},
      {1234.5, 10, "1234.5"},
      {-0.0000004, 10, "-4e-07"},  // significant digits keep tiny values
      // Negative precision counts as 0.
      {-1.5, -3, "-2"},
      {2.7, -128, "3"},
      // Precision 0 beyond the 32-bit range: the 64-bit path, then the exact integral digits.
      {3e9, 0, "3000000000"},
      {-3e9, 0, "-3000000000"},
      {9.3e18, 0, "9300000000000000000"},
      {-9223372036854775808.0, 0, "-9223372036854775808"},
      {1e20, 0, "100000000000000000000"},
      {nan, 0, "nan"},
      {inf, 0, "inf"},
      {-inf, 0, "-inf"},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(DoubleToString(c.value, static_cast<int8_t>(c.precision)).ToUTF8(), c.expected);
  }
  // The largest double with 9 decimals is far longer than an inline text.
  const YString big = DoubleToString(std::numeric_limits<double>::max(), 9);
  EXPECT_EQ(big.Length(), 309 + 10);
  EXPECT_EQ(big.GetKind(), 2);
  EXPECT_EQ(big.ToUTF8().substr(0, 6), "179769");
}

TEST(YNumberTextTest, DoubleToStringMatchesCPrintfRounding) {
  // Fixed and significant-digit texts round exactly as the C library's printing in the C locale,
  // including exact ties such as 0.125 (to even).
  const double values[] = {0.125, 0.375, 2.675, 1.005, 1e-5, -1e-5, 123456.789, -98765.4321, 1.0 / 3.0,
                           6.02214076e23, 1.7e-300, 4.9e-324, 0.5, 1.5, 1e15 + 0.3, -2.5e-6};
  for (double v : values) {
    for (int precision : {1, 2, 3, 5, 9, 10, 12, 17, 25}) {
      double printed = v;
      if (precision < 10 && std::fabs(v) < 1e-6) printed = 0.0;
      char format[16];
      std::snprintf(format, sizeof(format), "%%.0%d%c", precision, precision < 10 ? 'f' : 'g');
      char expected[512];
      std::snprintf(expected, sizeof(expected), format, printed);
      SCOPED_TRACE(std::string(format) + " " + expected);
      EXPECT_EQ(DoubleToString(v, static_cast<int8_t>(precision)).ToUTF8(), expected);
    }
  }
}

TEST(YNumberTextTest, NumbersKeepThePointUnderACommaLocale) {
  CommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no comma-decimal locale installed";
  char probe[16];
  std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");  // the C library does switch
  EXPECT_EQ(DoubleToString(1234.5, 2).ToUTF8(), "1234.50");
  EXPECT_EQ(DoubleToString(1234.5, 10).ToUTF8(), "1234.5");
  EXPECT_EQ(DoubleToString(1e-7, 12).ToUTF8(), "1e-07");
  EXPECT_EQ(YString("2.25").ToDouble(), 2.25);
  EXPECT_EQ(YString("2,25").ToDouble(), 2.25);
  EXPECT_EQ(YFormat("{0.3} dB").AddDouble(-0.5).GetResult().ToUTF8(), "-0.500 dB");
}
