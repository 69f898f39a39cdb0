/*
 * Checks how the parameter kinds convert between a value, its 0 to 1 position and its text, and
 * how they are defined, randomized and ramped. A parameter's setting holds the range and the
 * stored value, while range parameters also keep a current value for processing and a ramp value
 * that follows it from block to block. Most range tests therefore start with the Range helper,
 * which brings all of these to one known state. The integer, switch and list tests set up their
 * parameters directly, and two small recording classes log the calls a switch makes to its control
 * and its preset manager.
 */
#include "model/parameters/YParameterKinds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/system/YRandom.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/base/YPluginComponentHost.h"

namespace {

using model_test::U;

class YParameterKindsTest : public model_test::YSystemTest {
};

// The range is set first, so that the default and value meet their final limits. Defining the
// parameter also settles the current and ramp values on this value, which is why a first
// GetBlockRamp after it reports no ramp.
template <class P>
void Range(P& parameter, double minimum, double maximum, double value) {
  parameter.GetSetting()->SetRange(minimum, maximum);
  parameter.GetSetting()->SetDefault(value);
  parameter.GetSetting()->SetValue(value);
  DefineRangeParameter(parameter, nullptr, YString("P"), YString("p"), YTinyString());
}

// Writes into a string owned by the test, because the switch takes ownership of the manager and
// the test keeps no pointer to it. The string has to outlive the switch.
class RecordingManager : public YPresetManager {
 public:
  explicit RecordingManager(std::string& log) : log_(log) {}
  void Randomize() override { log_ += "randomize;"; }
  void UpdateControl() override { log_ += "manager;"; }
  void StoreSelection(const YStoreContext&) override { log_ += "store;"; }

 private:
  std::string& log_;
};

class StateRecordingControl : public YParameterControlBase {
 public:
  void SetEnabled(bool enabled) override { log += enabled ? "enabled;" : "disabled;"; }
  bool SetVisible(bool visible) override {
    log += visible ? "visible;" : "hidden;";
    return true;
  }
  void SetChecked(bool checked) override { log += checked ? "checked;" : "unchecked;"; }
  // Ignored on purpose in the log, so the expected strings hold only the state calls.
  void SetHelp(const YString&) override {}
  std::string log;
};

// One table over the kinds: each row builds its parameter and gives the text it shows.
TEST_F(YParameterKindsTest, TextsOfEveryKind) {
  // The function builds its parameter, asks for the text and returns it by value, so no row
  // depends on a parameter left over from another.
  struct Row {
    const char* what;
    std::function<YString()> text;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {"time zero text at the minimum",
       [] {
         YTimeParameterWithZeroText p;
         Range(p, 0.0, 2.0, 0.0);
         return p.GetValueText();
       },
       "Off"},
      {"time zero text at position 0",
       [] {
         YTimeParameterWithZeroText p;
         Range(p, 0.0, 2.0, 1.0);
         // The value is 1.0 here, so "Off" comes from the position asked for and not from the
         // value held.
         return p.ValueToText(0.0);
       },
       "Off"},
      {"time milliseconds elsewhere",
       [] {
         YTimeParameterWithZeroText p;
         Range(p, 0.0, 2.0, 0.0);
         // Position 1 is the maximum of 2 seconds, shown in milliseconds.
         return p.ValueToText(1.0);
       },
       "2000 ms"},
      {"time B zero text",
       [] {
         YTimeParameterWithZeroTextB p;
         // The minimum is 0.001 and not 0, so "Off" belongs to the lower end of the range.
         Range(p, 0.001, 2.0, 0.001);
         return p.GetValueText();
       },
       "Off"},
      {"ratio at 20",
       [] {
         YRatioParameter p;
         Range(p, 0.0, 20.0, 20.0);
         return p.GetValueText();
       },
       "Infinity"},
      {"ratio at 4",
       [] {
         YRatioParameter p;
         Range(p, 0.0, 20.0, 4.0);
         return p.GetValueText();
       },
       "4.00 : 1"},
      {"ratio at 0",
       [] {
         YRatioParameter p;
         // Below 1 the ratio is written the other way round as 1 : (2 - value), so 0 reads "1 :
         // 2.00" and 0.5 would read "1 : 1.50".
         Range(p, 0.0, 20.0, 0.0);
         return p.GetValueText();
       },
       "1 : 2.00"},
      {"level below 1e-10",
       [] {
         YLevelParameter p;
         // The amplitude is the square of the stored value: 1e-6 squared is 1e-12, which lies
         // under the 1e-10 limit for silence.
         Range(p, 0.0, 2.0, 1e-6);
         return p.GetValueText();
       },
       "silence"},
      {"level at 1",
       [] {
         YLevelParameter p;
         Range(p, 0.0, 2.0, 1.0);
         return p.GetValueText();
       },
       "0.00 dB"},
      {"quality at position 1",
       [] {
         YNumberParameter p;
         // Range is not called, so this uses the built-in range. It runs downward: position 1 is
         // the smallest quality, 0.05, and position 0 is 20.
         return p.ValueToText(1.0);
       },
       "0.05"},
      {"quality of a Butterworth section",
       [] {
         YNumberParameter p;
         return p.ValueToText(0.8746168546108438);
       },
       "0.71"},
      {"log frequency 3",
       [] {
         YLogFrequencyParameter p;
         // The value is the base 10 logarithm of the frequency, so the limits are given as
         // logarithms too and 3 reads as 1000 Hz.
         Range(p, std::log10(20.0), std::log10(20000.0), 3.0);
         return p.GetValueText();
       },
       "1000 Hz"},
      {"int-off at its minimum",
       [] {
         YIntOffParameter p;
         p.GetSetting()->SetRange(0, 10);
         return p.GetValueText();
       },
       "Off"},
      {"int-off at position 0",
       [] {
         YIntOffParameter p;
         p.GetSetting()->SetRange(0, 10);
         p.GetSetting()->SetValue(5);
         return p.ValueToText(0.0);
       },
       "Off"},
      {"int-off elsewhere",
       [] {
         YIntOffParameter p;
         p.GetSetting()->SetRange(0, 10);
         p.GetSetting()->SetValue(5);
         // The first half is the held value 5, the second the text for position 0.3 of 0 to 10,
         // which is 3.
         return p.GetValueText() + YString("/") + p.ValueToText(0.3);
       },
       "5/3"},
      {"gain",
       [] {
         YGainParameter p;
         Range(p, -24.0, 24.0, 3.0);
         return p.GetValueText();
       },
       "+3.00 dB"},
      {"percent",
       [] {
         YPercentParameter p;
         Range(p, 0.0, 1.0, 0.5);
         return p.GetValueText();
       },
       "50.0%"},
      {"value with maximum text",
       [] {
         YValueParameterWithMaxText p;
         Range(p, 0.0, 10.0, 10.0);
         return p.GetValueText() + YString("/") + p.ValueToText(0.0);
       },
       "Off/0.0000"},
      {"frequency with maximum text",
       [] {
         YFrequencyParameterWithMaxText p;
         Range(p, 20.0, 20000.0, 1000.0);
         // The special text belongs to the upper end, so the held 1000 Hz still reads as a
         // frequency and only position 1 reads "Bypass".
         p.GetSetting()->SetSpecialText(YString("Bypass"));
         return p.GetValueText() + YString("/") + p.ValueToText(1.0);
       },
       "1000 Hz/Bypass"},
      {"on/off",
       [] {
         YBoolParameter p;
         p.SetNormalized(1.0);
         return p.GetValueText() + YString("/") + p.ValueToText(0.2);
       },
       "On/Off"},
  };
  for (const Row& row : rows) EXPECT_EQ(U(row.text()), U(row.expected)) << row.what;
}

TEST_F(YParameterKindsTest, TextsReadBack) {
  YBoolParameter onOff;
  EXPECT_EQ(onOff.TextToValue(YString("Off")), 1.0);
  EXPECT_EQ(onOff.TextToValue(YString("0")), 0.0);
  EXPECT_EQ(onOff.TextToValue(YString("")), 1.0);

  YRatioParameter ratio;
  Range(ratio, 0.0, 20.0, 1.0);
  // TextToValue returns a position, so ValueAt turns it back into a ratio: "1 : 1.50" is 2 - 1.5 =
  // 0.5.
  EXPECT_NEAR(ratio.GetSetting()->ValueAt(ratio.TextToValue(YString("1 : 1.50"))), 0.5, 1e-12);
  EXPECT_NEAR(ratio.GetSetting()->ValueAt(ratio.TextToValue(YString("4.00 : 1"))), 4.0, 1e-12);
  EXPECT_NEAR(ratio.TextToValue(YString("Infinity")), 1.0, 1e-12);

  YNumberParameter quality;
  EXPECT_NEAR(quality.TextToValue(YString("0.05")), 1.0, 1e-12);
  EXPECT_NEAR(quality.TextToValue(YString("0.70710678118654757")), 0.8746168546108438, 1e-12);
  EXPECT_EQ(quality.TextToValue(YString("20")), 0.0);
  EXPECT_EQ(quality.TextToValue(YString("-100")), 1.0);  // clamped

  YLogFrequencyParameter logFrequency;
  Range(logFrequency, std::log10(20.0), std::log10(20000.0), 3.0);
  // The unit is read as well: 2 kHz is 2000 Hz, and the position is that of its logarithm.
  EXPECT_NEAR(logFrequency.TextToValue(YString("2 kHz")), logFrequency.GetSetting()->PositionOf(std::log10(2000.0)), 1e-12);
  // Zero and negative frequencies have no logarithm, so they go to the lower end of the range.
  EXPECT_EQ(logFrequency.TextToValue(YString("0 Hz")), 0.0);
  EXPECT_EQ(logFrequency.TextToValue(YString("-5")), 0.0);

  YLevelParameter level;
  Range(level, 0.0, 2.0, 1.0);
  // -6.0206 dB is an amplitude of 0.5, and the stored value is its square root.
  EXPECT_NEAR(level.GetSetting()->ValueAt(level.TextToValue(YString("-6.0206"))), std::sqrt(0.5), 1e-6);

  YTimeParameter time;
  Range(time, 0.0, 2.0, 0.0);
  // A number without a unit is taken as milliseconds, so 500 means 0.5 seconds.
  EXPECT_NEAR(time.GetSetting()->ValueAt(time.TextToValue(YString("500"))), 0.5, 1e-12);

  YPercentParameter percent;
  Range(percent, 0.0, 1.0, 0.0);
  EXPECT_NEAR(percent.TextToValue(YString("25")), 0.25, 1e-12);
}

TEST_F(YParameterKindsTest, IntegerPositionsRoundToEven) {
  YIntParameterOf<> count;
  count.GetSetting()->SetRange(0, 10);
  EXPECT_TRUE(count.SetNormalized(0.25));
  EXPECT_EQ(count.GetSetting()->GetValue(), 2);
  EXPECT_TRUE(count.SetNormalized(0.35));
  EXPECT_EQ(count.GetSetting()->GetValue(), 4);
  EXPECT_FALSE(count.SetNormalized(0.4));  // 4 again
  EXPECT_EQ(count.GetValueCount(), 11);
  EXPECT_DOUBLE_EQ(count.GetNormalized(), 0.4);

  // With a single value the span is 0, and the position must come out as 0 instead of 0 / 0.
  count.GetSetting()->SetRange(3, 3);
  EXPECT_EQ(count.GetNormalized(), 0.0);
  EXPECT_EQ(count.GetNormalizedDefault(), 0.0);
}

TEST_F(YParameterKindsTest, DefineIntParameterSetsDiscreteOptionsAndValue) {
  YPluginComponentHost owner;
  YIntParameterOf<> count;
  // Starting with all bits set shows which ones the definition clears: 0xA0 remains. The second
  // parameter starts at 0x10 and ends at 0x20, which shows that 0x20 is also set by the
  // definition.
  count.SetOptions(0xFF);
  count.GetSetting()->SetRange(1, 64);
  DefineIntParameter(count, &owner, YString("Count"), YString("count"), YTinyString(), 7);
  EXPECT_TRUE(count.HasFlag(YParameterFlag::Discrete));
  EXPECT_EQ(count.GetOptions(), 0xA0);
  EXPECT_EQ(count.GetSetting()->GetDefault(), 7);
  EXPECT_EQ(count.GetSetting()->GetValue(), 7);
  EXPECT_TRUE(count.GetSetting()->WasChanged());
  EXPECT_EQ(owner.GetParameterCount(), 1);

  YIntOffParameter steps;
  steps.SetOptions(0x10);
  steps.GetSetting()->SetRange(0, 32);
  DefineIntOffParameter(steps, &owner, YString("Step count"), YString(), YTinyString(), 0);
  EXPECT_EQ(steps.GetOptions(), 0x20);  // Randomizable cleared
  EXPECT_EQ(U(steps.GetValueText()), U("Off"));
}

TEST_F(YParameterKindsTest, RandomizersDrawOnlyWhenAllowedAndStayInRange) {
  // A fixed seed makes the draws below the same on each run.
  YRandom::Seed(12345);
  YIntOffParameter one;
  one.GetSetting()->SetRange(1, 1);
  one.SetOptions(YIntParameter::kRandomizable);
  for (int i = 0; i < 20; ++i) {
    one.Randomize();
    EXPECT_EQ(one.GetSetting()->GetValue(), 1);
  }

  // The whole int32 range has 2^32 values: counted in 32 bits it would be 0, a division by zero.
  YIntParameterOf<> wide;
  wide.GetSetting()->SetRange(INT_MIN, INT_MAX);
  wide.SetOptions(YIntParameter::kRandomizable);
  bool negative = false;
  bool positive = false;
  // With a sign that is about as likely to be negative as positive, 200 draws are plenty to see
  // both. A span cut down to 32 bits would fail here.
  for (int i = 0; i < 200; ++i) {
    wide.RandomizeValue();
    negative |= wide.GetSetting()->GetValue() < 0;
    positive |= wide.GetSetting()->GetValue() > 0;
  }
  EXPECT_TRUE(negative && positive);

  YIntParameterOf<> thousand;
  thousand.GetSetting()->SetRange(1, 1000);
  thousand.SetOptions(YIntParameter::kRandomizable);
  for (int i = 0; i < 500; ++i) {
    thousand.RandomizeValue();
    EXPECT_GE(thousand.GetSetting()->GetValue(), 1);
    EXPECT_LE(thousand.GetSetting()->GetValue(), 1000);
  }

  // Not randomizable, or an empty range: nothing changes and nothing is drawn.
  YIntParameterOf<> fixed;
  fixed.GetSetting()->SetRange(0, 100);
  fixed.GetSetting()->SetValue(50);
  // Taken after the earlier draws. The random state changes with a draw, so comparing it at the
  // end shows that the blocked calls drew nothing, even where the value alone would not tell.
  const uint64_t state = YRandom::State();
  fixed.RandomizeValue();
  YIntOffParameter off;
  off.GetSetting()->SetRange(0, 100);
  off.Randomize();
  YIntParameterOf<> empty;
  empty.SetOptions(YIntParameter::kRandomizable);
  empty.GetSetting()->SetRange(5, 5);
  // This second call is the one under test: the number of values, maximum - minimum + 1, is 0
  // here.
  empty.GetSetting()->SetRange(5, 4);  // maximum below minimum
  empty.RandomizeValue();
  EXPECT_EQ(YRandom::State(), state);
  EXPECT_EQ(fixed.GetSetting()->GetValue(), 50);
}

TEST_F(YParameterKindsTest, GainRampsFollowTheCurrentValue) {
  YGainParameter gain;
  Range(gain, -24.0, 24.0, 6.0);
  double start = -1.0;
  double step = -1.0;
  // The return value tells whether the block ramps. If not, start is the constant gain times the
  // scale and step is 0, so the caller can use both in either case.
  EXPECT_FALSE(gain.GetBlockRamp(64, start, step, 0.5));
  EXPECT_NEAR(start, std::pow(10.0, 6.0 / 20.0) * 0.5, 1e-12);
  EXPECT_EQ(step, 0.0);

  // Position 0.25 of -24 to 24 is -24 + 48 * 0.25 = -12. Only the current value moves, and the
  // ramp value still stands at 6 dB.
  gain.SetCurrentNormalized(0.25);  // -12 dB
  EXPECT_TRUE(gain.GetBlockRamp(64, start, step, 0.5));
  // The constant is ln(10) / 20, so exp(dB * constant) equals 10^(dB / 20).
  const double from = std::exp(6.0 * 0.11512925464970228) * 0.5;
  const double to = std::exp(-12.0 * 0.11512925464970228) * 0.5;
  EXPECT_NEAR(start, from, 1e-12);
  EXPECT_NEAR(step, (to - from) / 64, 1e-12);
  // The call itself moves the ramp value to the target. Asking twice for the same block would
  // therefore lose the ramp, as the next call shows.
  EXPECT_EQ(gain.GetRampValue(), -12.0);
  EXPECT_FALSE(gain.GetBlockRamp(64, start, step, 0.5));
  EXPECT_NEAR(start, to, 1e-12);

  YGainParameter factor;
  Range(factor, -24.0, 24.0, 0.0);
  // A factor of 2 adds 20 * log10(2) = 6.0206 dB, to the stored and the current value alike.
  EXPECT_TRUE(factor.ApplyFactor(2.0));
  EXPECT_NEAR(factor.GetSetting()->GetValue(), 6.0206, 1e-4);
  EXPECT_NEAR(factor.GetCurrentValue(), 6.0206, 1e-4);
  EXPECT_TRUE(factor.WasCurrentChanged());
  // Six doublings in all would reach about 36 dB, so the value stops at the maximum of 24.
  for (int i = 0; i < 5; ++i) factor.ApplyFactor(2.0);
  EXPECT_EQ(factor.GetSetting()->GetValue(), 24.0);
  EXPECT_EQ(factor.GetCurrentValue(), 24.0);
  EXPECT_FALSE(factor.ApplyFactor(std::nan("")));

  YLevelGainParameter level;
  Range(level, 0.0, 2.0, 0.5);
  EXPECT_FALSE(level.GetBlockRamp(10, start, step, 2.0));
  // The gain is the square of the value: 0.5 gives 0.25, times the scale of 2.
  EXPECT_DOUBLE_EQ(start, 0.25 * 2.0);
  level.SetCurrentNormalized(0.5);  // amplitude 1
  EXPECT_TRUE(level.GetBlockRamp(10, start, step, 2.0));
  EXPECT_DOUBLE_EQ(start, 0.25 * 2.0);
  EXPECT_DOUBLE_EQ(step, (1.0 * 2.0 - 0.5) / 10);
  // The factor applies to the amplitude of the stored value, which is still 0.5: 0.25 * 4 = 1,
  // whose square root is 1.
  EXPECT_TRUE(level.ApplyFactor(4.0));
  EXPECT_DOUBLE_EQ(level.GetSetting()->GetValue(), 1.0);
}

// A gain at rest keeps its factor from block to block: whatever the values before it, each block's
// constant is bit for bit the gain of the current value, and a ramp ends on that gain.
TEST_F(YParameterKindsTest, GainAtRestIsExactlyTheGainOfTheCurrentValue) {
  struct Case {
    double position;  // of -24 ... 24 dB
    bool ramps;       // whether the move from the case before is a ramp
  };
  // 0 dB first (the factor a new parameter holds), a move back to a value met before, and one far
  // below the ramp threshold that still changes the factor.
  const Case cases[] = {{0.5, false}, {0.75, true}, {0.75, false}, {0.25, true},
                        {0.75, true}, {0.5, true},  {0.5 + 1e-13, false}, {0.5, false}};
  YGainParameter gain;
  Range(gain, -24.0, 24.0, 0.0);
  // The value Range settled on, in dB. From here on it holds the level the last case ended at,
  // where the next ramp has to start.
  double previous = 0.0;
  for (const Case& c : cases) {
    gain.SetCurrentNormalized(c.position);
    const double current = gain.GetCurrentValue();
    // A power of two, so multiplying by it adds no rounding and the exact comparisons below are
    // fair.
    const double scale = 0.5;
    double start = -1.0;
    double step = -1.0;
    EXPECT_EQ(gain.GetBlockRamp(16, start, step, scale), c.ramps) << c.position;
    if (c.ramps) {
      // Compared exactly: the start is the gain of the previous value itself, not a sum of steps
      // that has gathered rounding errors.
      EXPECT_EQ(start, YDecibels::ToGain(previous) * scale) << c.position;
      EXPECT_EQ(step, (YDecibels::ToGain(current) * scale - start) / 16) << c.position;
    }
    // Two blocks at rest, so that a factor that is right only in the first block after a move is
    // noticed.
    for (int block = 0; block < 2; ++block) {
      EXPECT_FALSE(gain.GetBlockRamp(16, start, step, scale));
      EXPECT_EQ(start, YDecibels::ToGain(current) * scale) << c.position;
      EXPECT_EQ(step, 0.0);
    }
    previous = current;
  }
  // The smallest move above leaves the ramp alone but not the factor.
  gain.SetCurrentNormalized(0.5 + 1e-13);
  // The move is 48 * 1e-13 = 4.8e-12 dB. That is small, but the gain it gives still differs from 1
  // in double precision.
  EXPECT_NE(YDecibels::ToGain(gain.GetCurrentValue()), 1.0);
}

// The block forms give what ValueAt gives, element by element, and allocate nothing.
TEST_F(YParameterKindsTest, BlockFormsMatchValueAtWithoutAllocating) {
  YRangeParameterOf<> linear;
  YRatioParameter square;
  YTimeParameter fourth;
  YRangeParameterOf<YFrequencySetting> frequency;
  YIntParameterOf<> integer;
  Range(linear, -3.0, 5.0, 0.0);
  Range(square, 0.0, 20.0, 1.0);
  Range(fourth, 0.0, 2.0, 0.0);
  Range(frequency, 20.0, 20000.0, 1000.0);
  integer.GetSetting()->SetRange(-10, 10);
  const YValueSetting* settings[] = {linear.GetSetting(), square.GetSetting(), fourth.GetSetting(),
                                     frequency.GetSetting()};
  constexpr int32_t n = 37;  // not a multiple of any vector width
  double doubles[n];
  float floats[n];
  for (const YValueSetting* setting : settings) {
    // Fills both arrays with positions from 0 to 1, both ends included, for each setting anew
    // because the block forms overwrite them in place.
    for (int32_t i = 0; i < n; ++i) floats[i] = static_cast<float>(doubles[i] = i / (n - 1.0));
    const int64_t allocations = model_test::CountAllocations([&] {
      setting->ValuesAt(doubles, n);
      setting->ValuesAtFloat(floats, n);
    });
    EXPECT_EQ(allocations, 0);
    for (int32_t i = 0; i < n; ++i) {
      const double expected = setting->ValueAt(i / (n - 1.0));
      // The tolerance is relative for large values such as 20000 Hz and absolute below 1, where a
      // relative one would become too strict near zero.
      EXPECT_NEAR(doubles[i], expected, 1e-12 * std::max(1.0, std::fabs(expected))) << i;
      EXPECT_NEAR(floats[i], expected, 2e-6 * std::max(1.0, std::fabs(expected))) << i;
    }
  }
  for (int32_t i = 0; i < n; ++i) doubles[i] = i / (n - 1.0);
  integer.GetSetting()->ValuesAt(doubles, n);
  // The block form does not round to integers: position 1/36 gives -9.44 and not -9.
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(doubles[i], -10.0 + 20.0 * i / (n - 1.0), 1e-12);
}

// The stored form is the logarithm, and going there and back can miss a limit by a little. Values
// very close to an end are therefore returned as exactly that end, so 20.00005 Hz comes back as
// 20.
TEST_F(YParameterKindsTest, LogStoredFormSnapsToTheEnds) {
  YFrequencyParameterWithZeroTextLog frequency;
  Range(frequency, 20.0, 20000.0, 1000.0);
  EXPECT_NEAR(frequency.ToStoredForm(1000.0), 3.0, 1e-15);
  EXPECT_EQ(frequency.FromStoredForm(std::log10(20.00005)), 20.0);
  EXPECT_EQ(frequency.FromStoredForm(std::log10(19999.99995)), 20000.0);
  EXPECT_NEAR(frequency.FromStoredForm(3.0), 1000.0, 1e-9);
}

TEST_F(YParameterKindsTest, ListAndSwitchValues) {
  static const char* const kNames[] = {"Low", "Mid", "High", "Air"};
  // The list takes the address of this pointer, so both the pointer and the table have to live as
  // long as the list.
  static const char* const* names = kNames;
  YListParameter list(&names, 4);
  EXPECT_TRUE(list.SetNormalized(0.5));  // round(1.5) = 2
  EXPECT_EQ(list.GetSetting()->GetValue(), 2);
  EXPECT_EQ(U(list.GetValueText()), U("High"));
  // The name is found regardless of upper and lower case; index 1 of 4 sits at position 1/3.
  EXPECT_NEAR(list.TextToValue(YString("mid")), 1.0 / 3.0, 1e-15);
  EXPECT_FALSE(list.SetNormalized(0.5));

  // Declared before the switch and so destroyed after it, since the manager the switch owns refers
  // to log.
  std::string log;
  StateRecordingControl control;
  YSwitchParameter module;
  module.SetControl(&control);
  module.SetSecondControl(&control);
  module.RefreshControl();
  // The switch does not store its value yet, so the control is not told a checked state. That call
  // appears once kStoresValue is set.
  EXPECT_EQ(control.log, "enabled;visible;");
  module.SetSwitchFlags(YSwitchParameter::kStoresValue);
  module.SetPresetManager(std::make_unique<RecordingManager>(log));
  EXPECT_TRUE(module.SetNormalized(0.7));
  // Cleared so that only the calls of the following refresh are compared, whatever the earlier
  // ones logged.
  control.log.clear();
  module.RefreshControl();
  EXPECT_EQ(control.log, "checked;enabled;visible;");
  module.Randomize();
  // This log has been gathering since the manager was installed: one control update and then one
  // randomize, with no store in between.
  EXPECT_EQ(log, "manager;randomize;");
  module.DetachControl();
  EXPECT_EQ(module.GetControl(), nullptr);
  EXPECT_EQ(module.GetSecondControl(), nullptr);
}

TEST_F(YParameterKindsTest, PrefixDisplayNameKeepsTheShortName) {
  YGainParameter gain;
  gain.Register(nullptr, YString("Gain"), YString("gain"), YTinyString());
  gain.PrefixDisplayName(YString("Band 1"));
  EXPECT_EQ(U(gain.GetDisplayName(YNameForm::Full)), U("Band 1 - Gain"));
  // The short name is shown only with this flag. The prefixing before it must already have kept
  // the plain name for it.
  gain.SetFlag(YParameterFlag::HasShortName, true);
  EXPECT_EQ(U(gain.GetDisplayName(YNameForm::Short)), U("Gain"));
  // A further prefix goes in front of the earlier one in the full name.
  gain.PrefixDisplayName(YString("Low"));  // the short name stays
  EXPECT_EQ(U(gain.GetDisplayName(YNameForm::Full)), U("Low - Band 1 - Gain"));
  EXPECT_EQ(U(gain.GetDisplayName(YNameForm::Short)), U("Gain"));
}

TEST_F(YParameterKindsTest, DefinitionsOfTheOnOffSwitchAndListKinds) {
  YPluginComponentHost owner;
  YBoolParameter on;
  // The upper four bits are expected to survive, while the lower four are replaced: 0x3 becomes
  // 0xC.
  on.SetOptions(0xF3);
  DefineBoolParameter(on, &owner, YString("On"), YString("on"), YTinyString(), true, 9, 0);
  EXPECT_TRUE(on.HasFlag(YParameterFlag::Discrete));
  EXPECT_TRUE(on.GetValue() && on.GetDefault() && on.WasChanged());
  EXPECT_EQ(on.GetOptions(), 0xF0 | 8 | 4);
  EXPECT_EQ(on.GetExtra(), 9);

  YSwitchParameter module;
  // The flags and the collapsed state are set beforehand to show that the definition resets them
  // and does not just rely on a new object.
  module.SetSwitchFlags(0xFF);
  module.SetCollapsed(true);
  DefineSwitchParameter(module, &owner, YString("EQ"), YString("eq"), YTinyString(), 1, true);
  EXPECT_EQ(module.GetCollapseOptions(), 0x50);
  EXPECT_FALSE(module.IsCollapsed());
  EXPECT_EQ(module.GetSwitchFlags(), 0xC0 | 0x20 | YSwitchParameter::kStoresValue);
  EXPECT_EQ(module.GetFlagByte(YFlagByte::C) & 0x02, 0);
  EXPECT_TRUE(module.GetValue() && module.GetDefault());

  YSwitchParameter off;
  off.SetSwitchFlags(0xFF);
  DefineSwitchParameterOff(off, &owner, YString("Comp"), YString("comp"), YTinyString(), 0);
  // From the same starting flags, this variant leaves only the upper two bits and does not set
  // kStoresValue.
  EXPECT_EQ(off.GetSwitchFlags(), 0xC0);
  EXPECT_NE(off.GetFlagByte(YFlagByte::A) & 0x04, 0);
  EXPECT_FALSE(off.GetValue());

  static const char* const kNames[] = {"A", "B", "C"};
  static const char* const* names = kNames;
  YListParameter list(&names, 3);
  DefineListParameter(list, &owner, YString("Mode"), YString("mode"), YTinyString(), 7);
  // With three names the last index is 2, so the value is limited to it, while the default keeps
  // the 7 it was given.
  EXPECT_EQ(list.GetSetting()->GetValue(), 2);  // clamped
  EXPECT_EQ(list.GetSetting()->GetDefault(), 7);
  EXPECT_EQ(list.GetListOptions(), 0x15);
  EXPECT_EQ(owner.GetParameterCount(), 4);
}

}  // namespace
