/*
 * Checks the texts shown for times, levels, frequencies, notes, pan and phase, and the reading of
 * a typed frequency. Most tests are tables of an input and its exact UTF-8 text, so a change in
 * rounding, precision, sign or unit shows up as a failed row. The fixture switches the locale of
 * the whole process before each test and puts it back afterwards. Where no comma locale is
 * installed the tables still run, but only under the locale that was already set.
 */
#include "core/text/YValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// NaN compares false with everything, itself included, so a range check written as a plain
// comparison can let it through or stop it depending on its direction.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every test runs with the C library switched to a locale whose decimal separator is ',' (a host may
// set one), to show that no text here depends on it.
class YValueTextTest : public ::testing::Test {
 protected:
  // Tries several spellings because locale names differ between systems, and keeps the first that
  // really uses a comma.
  void SetUp() override {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the string setlocale returns may be overwritten by the next call,
    // and the loop below makes such calls.
    saved_ = old != nullptr ? old : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
        commaLocale_ = true;
        return;
      }
    }
    // A name may have been accepted without giving a comma, so the earlier locale is set again
    // before the test runs.
    std::setlocale(LC_ALL, saved_.c_str());
  }
  // The locale belongs to the process, not to the test, so leaving it switched would affect
  // whatever runs next. This also runs after a skipped test.
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

  // Stays false when no name in SetUp gave a comma; only the test that probes the locale depends
  // on it.
  bool commaLocale_ = false;

 private:
  std::string saved_;
};

using DoubleFormatter = YString (*)(double);

// One table row. The function's name is kept beside its pointer so that a failure can say which
// formatter gave the wrong text.
struct FormatterCase {
  const char* function;
  DoubleFormatter format;
  double value;
  const char* expected;  // UTF-8
};

// Expands to two initializers, the name as a string and the function itself, which fill the first
// two fields of FormatterCase. F(FormatPan) becomes "FormatPan", FormatPan, so the two cannot
// drift apart.
#define F(fn) #fn, fn

// Runs the rows from begin up to but not including end. EXPECT_EQ does not stop the loop, so one
// run reports every wrong row.
void ExpectTexts(const FormatterCase* begin, const FormatterCase* end) {
  for (const FormatterCase* c = begin; c != end; ++c) {
    EXPECT_EQ(c->format(c->value).ToUTF8(), c->expected) << c->function << "(" << c->value << ")";
  }
}

// The frequency of a MIDI note number in equal temperament, A4 = 440 Hz.
double NoteFrequency(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

// Shows that the fixture's switch takes effect: snprintf follows the C locale, so 1.5 must print
// with a comma. Without this check the other tests could pass without ever having met a comma
// locale.
TEST_F(YValueTextTest, ACommaLocaleIsInEffect) {
  if (!commaLocale_) GTEST_SKIP() << "no de_DE locale installed";
  char probe[16];
  std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");
}

TEST_F(YValueTextTest, DoubleValuesGiveTheirDisplayTexts) {
  // Times are given in seconds, percentages, pan and phase as fractions, and levels as linear
  // gain. A gain of 0.5 is 20 * log10(0.5) = -6.02 dB, a phase of 0.25 turns is 90 degrees, and
  // 445 Hz lies 1200 * log2(445 / 440) = 19.6 cents above A4, shown as +20. The rows on both sides
  // of a threshold matter most, since there the number of decimals or the unit changes.
  const FormatterCase cases[] = {
      {F(FormatMilliseconds), 0.00005, "0.050 ms"},
      {F(FormatMilliseconds), 0.0005, "0.50 ms"},
      {F(FormatMilliseconds), 0.005, "5.0 ms"},
      {F(FormatMilliseconds), 0.0125, "12 ms"},  // 12.5 ties to even
      {F(FormatMilliseconds), 0.0135, "14 ms"},
      {F(FormatMilliseconds), 0.0001, "0.10 ms"},  // each threshold belongs to the coarser step
      {F(FormatMilliseconds), 0.01, "10 ms"},
      {F(FormatMilliseconds), -0.0125, "-12 ms"},
      {F(FormatMilliseconds), 1e-11, "0 ms"},
      {F(FormatMilliseconds), 2.5, "2500 ms"},

      {F(FormatPercent), 0.5, "50.0%"},
      {F(FormatPercent), 0.005, "0.50%"},
      {F(FormatPercent), 0.01, "1.0%"},
      {F(FormatPercent), -0.005, "-0.50%"},
      {F(FormatPercent), 0.0, "0.00%"},
      {F(FormatPercentSigned), 0.005, "+0.50%"},
      {F(FormatPercentSigned), 0.5, "+50.0%"},
      {F(FormatPercentSigned), 0.0, "0.00%"},
      {F(FormatPercentSigned), -0.25, "-25.0%"},
      {F(FormatPercentSigned), 1e-13, "0.00%"},  // 1e-11 % is below the sign threshold

      {F(FormatDecibels), 1.0, "0.00 dB"},
      {F(FormatDecibels), 0.5, "-6.02 dB"},
      {F(FormatDecibels), 0.1, "-20.0 dB"},
      {F(FormatDecibels), 3.0, "9.54 dB"},
      {F(FormatDecibels), 1e-10, "-200.0 dB"},
      {F(FormatDecibels), 0.0, "silence"},
      {F(FormatDecibels), -1.0, "silence"},
      {F(FormatDecibelsNumber), 0.5, "-6.02"},
      {F(FormatDecibelsNumber), 10.0, "20.0"},
      {F(FormatDecibelsNumber), 0.0, "-inf"},

      {F(FormatFrequency), 440.0, "440.0 Hz"},
      {F(FormatFrequency), 1000.0, "1000 Hz"},
      {F(FormatFrequency), 1000.5, "1000 Hz"},  // ties to even
      {F(FormatFrequency), 12345.0, "12.3 kHz"},
      {F(FormatFrequency), 0.5, "0.5000 Hz"},
      {F(FormatFrequency), 2.5, "2.500 Hz"},
      {F(FormatFrequency), 25.0, "25.00 Hz"},
      {F(FormatFrequency), -25.0, "-25.00 Hz"},
      {F(FormatFrequency), 0.0, "0 Hz"},
      {F(FormatFrequency), 9e-6, "0 Hz"},
      // A hair below a decade shows the decade's digits, not a rounded-up longer text.
      {F(FormatFrequency), 0.99999999995, "1.000 Hz"},
      {F(FormatFrequency), 99.99999999995, "100.0 Hz"},
      {F(FormatFrequency), 999.99999999995, "1000 Hz"},
      {F(FormatFrequency), 9999.99999999995, "10.0 kHz"},

      {F(FormatFrequencyAsNote), 440.0, "A4"},
      {F(FormatFrequencyAsNote), 261.63, "C4"},
      {F(FormatFrequencyAsNote), 8.1758, "C-1"},
      {F(FormatFrequencyAsNote), 0.0, ""},
      {F(FormatFrequencyAsNote), -440.0, ""},
      {F(FormatCents), 445.0, "+20 cents"},
      {F(FormatCents), 435.0, "-20 cents"},
      {F(FormatCents), 440.0, "0 cents"},
      {F(FormatCents), 0.0, ""},
      {F(FormatFrequencyAsNoteCents), 445.0, "A4 (+20 cents)"},
      {F(FormatFrequencyAsNoteCents), 440.0, "A4 (0 cents)"},
      {F(FormatFrequencyAsNoteCents), 261.63, "C4 (0 cents)"},
      {F(FormatFrequencyAsNoteCents), 0.0, ""},

      {F(FormatPan), 1.0, "100% right"},
      {F(FormatPan), -0.25, "25% left"},
      {F(FormatPan), -1.0, "100% left"},
      {F(FormatPan), 0.001, "0% right"},
      {F(FormatPan), 0.125, "12% right"},  // ties to even
      {F(FormatPan), 0.0, "center"},
      {F(FormatPan), -1e-11, "center"},

      {F(FormatPhase), 0.25, "90° (25.0%)"},
      {F(FormatPhase), -0.5, "-180° (-50.0%)"},
      {F(FormatPhase), 1.0, "360° (100.0%)"},
      {F(FormatPhase), 0.0, "0° (0%)"},
      {F(FormatPhase), 1e-11, "0° (0%)"},
      {F(FormatPhase), -1e-9, "0° (0.0%)"},  // never "-0"
  };
  ExpectTexts(std::begin(cases), std::end(cases));
}

// Where no text is defined for a value the functions still give one, and no NaN, infinity or huge
// value reaches an integer conversion (the sanitizer build would stop on one).
TEST_F(YValueTextTest, NonFiniteAndHugeValuesGiveDefinedTexts) {
  // NaN has no common text: depending on the function it reads as zero, "nan", silence, center or
  // nothing, so each formatter needs its own row. The large finite rows pass the int32 limit only
  // after scaling: a pan of 3e7 is 3000000000 percent and a phase of 1e7 turns is 3600000000
  // degrees. The frequency 1e-300 is finite and positive, but its note would be near -11995, far
  // below the lowest one that is named.
  const FormatterCase cases[] = {
      {F(FormatMilliseconds), kNaN, "0 ms"},
      {F(FormatMilliseconds), kInf, "inf ms"},
      {F(FormatMilliseconds), -kInf, "-inf ms"},
      {F(FormatPercent), kNaN, "nan%"},
      {F(FormatPercent), -kInf, "-inf%"},
      {F(FormatPercentSigned), kInf, "+inf%"},
      {F(FormatDecibels), kNaN, "silence"},
      {F(FormatDecibels), -kInf, "silence"},
      {F(FormatDecibels), kInf, "inf dB"},
      {F(FormatDecibelsNumber), kNaN, "-inf"},
      {F(FormatFrequency), kNaN, "0 Hz"},
      {F(FormatFrequency), kInf, "inf kHz"},
      {F(FormatFrequency), -kInf, "-inf kHz"},
      {F(FormatFrequencyAsNote), kNaN, ""},
      {F(FormatFrequencyAsNote), kInf, ""},
      {F(FormatFrequencyAsNote), -kInf, ""},
      {F(FormatFrequencyAsNote), 1e-300, ""},
      {F(FormatCents), kNaN, ""},
      {F(FormatCents), kInf, ""},
      {F(FormatCents), -kInf, ""},
      {F(FormatFrequencyAsNoteCents), kNaN, ""},
      {F(FormatFrequencyAsNoteCents), kInf, ""},
      {F(FormatFrequencyAsNoteCents), -kInf, ""},
      {F(FormatPan), kNaN, "center"},
      {F(FormatPan), kInf, "inf% right"},
      {F(FormatPan), -kInf, "inf% left"},
      {F(FormatPan), 3e7, "3000000000% right"},  // beyond int32 once in percent
      {F(FormatPhase), kNaN, "0° (0%)"},
      {F(FormatPhase), kInf, "inf° (inf%)"},
      {F(FormatPhase), -kInf, "-inf° (-inf%)"},
      {F(FormatPhase), 1e7, "3600000000° (1000000000.0%)"},
  };
  ExpectTexts(std::begin(cases), std::end(cases));
}

TEST_F(YValueTextTest, NoteNumbersNameTheNoteAndOctave) {
  // The octave is the note divided by 12, rounded down, minus 1, and the remainder picks the name.
  // For -1 that gives -1 - 1 = -2 and remainder 11, so B-2; C++ division rounds toward zero and
  // would give octave -1 instead. INT32_MIN rounds down to -178956971 with remainder 4, which is E
  // in octave -178956972.
  const struct {
    int32_t note;
    const char* expected;
  } cases[] = {
      {60, "C4"},  {69, "A4"},   {0, "C-1"},  {61, "C#4"}, {127, "G9"}, {11, "B-1"},
      {-1, "B-2"},  // negative numbers continue the scale downwards
      {-12, "C-2"}, {-13, "B-3"},
      {INT32_MIN, "E-178956972"}, {INT32_MAX, "G178956969"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNoteNumber(c.note).ToUTF8(), c.expected) << c.note;
}

// The note of a frequency and the note of its MIDI number are the same text over the whole MIDI
// range, and the note range ends exactly 1200 semitones below note 0.
TEST_F(YValueTextTest, FrequencyNotesAgreeWithNoteNumbers) {
  // The range includes both ends, so 128 notes are checked.
  for (int32_t note = 0; note <= 127; ++note) {
    const double hertz = NoteFrequency(note);
    EXPECT_EQ(FormatFrequencyAsNote(hertz).ToUTF8(), FormatNoteNumber(note).ToUTF8()) << note;
    EXPECT_EQ(FormatFrequencyAsNoteCents(hertz).ToUTF8(), FormatNoteNumber(note).ToUTF8() + " (0 cents)") << note;
    // A quarter tone up is still this note; just past it the next one.
    EXPECT_EQ(FormatCents(NoteFrequency(note + 0.49)).ToUTF8(), "+49 cents") << note;
    // 0.51 semitones up is nearer to the next note. For note 127 the expected text is that of 128,
    // G#9, so the names must go on past the MIDI range.
    EXPECT_EQ(FormatFrequencyAsNote(NoteFrequency(note + 0.51)).ToUTF8(), FormatNoteNumber(note + 1).ToUTF8());
  }
  // -1200 / 12 - 1 = -101 with remainder 0, hence C-101.
  EXPECT_EQ(FormatFrequencyAsNote(NoteFrequency(-1200)).ToUTF8(), "C-101");
  EXPECT_EQ(FormatFrequencyAsNoteCents(NoteFrequency(-1200)).ToUTF8(), "C-101 (0 cents)");
  // This frequency is still an ordinary positive double, about 2 to the power -97, so the empty
  // text comes from the note limit and not from a value that became zero.
  EXPECT_EQ(FormatFrequencyAsNote(NoteFrequency(-1201)).ToUTF8(), "");
  EXPECT_EQ(FormatCents(NoteFrequency(-1201)).ToUTF8(), "");
  EXPECT_EQ(FormatFrequencyAsNoteCents(NoteFrequency(-1201)).ToUTF8(), "");
}

TEST_F(YValueTextTest, TimeLabelsDropTrailingZerosAndKeepTheSign) {
  const auto kMs = YTimeLabelUnit::MillisecondsAllowed;
  const auto kS = YTimeLabelUnit::SecondsOnly;
  // A multiple of 1000 reads as whole seconds in either unit; otherwise the unit decides. The
  // fraction keeps its leading zeros and loses its trailing ones: 1050 has the fraction 050 and
  // gives "1,05". For -5 the whole part is 0 and carries no sign, so the minus has to come from
  // the input. INT32_MIN is here because its magnitude does not fit in int32. The comma is part of
  // the expected text whether or not a comma locale was found.
  const struct {
    int32_t milliseconds;
    YTimeLabelUnit unit;
    const char* expected;
  } cases[] = {
      {1500, kMs, "1500ms"},
      {1500, kS, "1,5"},
      {1005, kS, "1,005"},
      {1050, kS, "1,05"},
      {1105, kS, "1,105"},
      {999, kS, "0,999"},
      {10500, kS, "10,5"},
      {2000, kS, "2 s"},
      {2000, kMs, "2 s"},
      {0, kS, "0 s"},
      {0, kMs, "0 s"},
      {-1500, kS, "-1,5"},
      {-1500, kMs, "-1500ms"},
      {-5, kS, "-0,005"},
      {-2000, kMs, "-2 s"},
      {INT32_MIN, kS, "-2147483,648"},
      {INT32_MIN, kMs, "-2147483648ms"},
      {INT32_MAX, kS, "2147483,647"},
      {-2147483000, kMs, "-2147483 s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTimeLabel(c.milliseconds, c.unit).ToUTF8(), c.expected) << c.milliseconds;
  }
}

TEST_F(YValueTextTest, TypedFrequenciesReadKilohertzInAnyCase) {
  // Both a point and a comma must work as the decimal separator, whatever the locale: "1,5 kHz" is
  // 1.5 * 1000 = 1500. Text without a number gives 0 and no error, so a caller cannot take 0 as
  // proof that a number was typed.
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"1.5 kHz", 1500.0}, {"2KHZ", 2000.0}, {"440", 440.0},   {"1,5 kHz", 1500.0},  // a decimal comma
      {" 12.5 Hz", 12.5},  {"0.5khz", 500.0}, {"kHz", 0.0},    {"", 0.0},
      {"abc", 0.0},        {"-3 kHz", -3000.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseFrequency(YString::FromUTF8(c.text)), c.expected) << c.text;
}

}  // namespace
