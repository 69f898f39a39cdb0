/*
 * Checks the pitch detector's mode object in its construction state, after CreateParameters, and
 * after a second CreateParameters that follows changes to its values. Real-valued and integer
 * parameters have separate tables of expected rows, and one shared function compares an object
 * with both of them and with the remaining members. Unlike the follower, this mode must be defined
 * in the same way whether or not there is an input bus. The last tests cover the conversion
 * between values and texts, and the help texts.
 */
#include "plugin/modulators/YLFOPitch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "YLFOModeTestSupport.h"
#include "core/text/YValueText.h"

namespace {

using lfo_mode_test::IsUndefined;
using lfo_mode_test::kAny;
using lfo_mode_test::MatchesRow;
using lfo_mode_test::NameOf;
using lfo_mode_test::RangeRow;
using lfo_mode_test::Text;

class YLFOPitchTest : public lfo_mode_test::LFOModeTest {};

// The frequency parameters hold the base-10 logarithm of the frequency in Hz. Their range runs
// from about 1.301 to 4.301, three decades, so equal steps of the value are equal frequency
// ratios.
const double kLow = std::log10(20.0);
const double kHigh = std::log10(20000.0);

// Defaults of the frequency rows are logarithms too: 50 Hz is about 1.699 and 1000 Hz is 3. The
// rows point into p, which must outlive them.
std::vector<RangeRow> DefinitionTable(YLFOPitch& p) {
  return {
      {&p.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, false, false, nullptr, kAny},
      {&p.Shift.Cents, "Shift cents", -100.0, 100.0, 0.0, false, false, nullptr, 0.5},
      {&p.MinFrequency, "Min frequency", kLow, kHigh, kLow, false, false, nullptr, kAny},
      {&p.MaxFrequency, "Max frequency", kLow, kHigh, kHigh, false, false, nullptr, 1.0},
      {&p.MinFrequencyRec, "Min recognized frequency", kLow, kHigh, std::log10(50.0), true, false, "Min recognized",
       kAny},
      {&p.MaxFrequencyRec, "Max recognized frequency", kLow, kHigh, std::log10(1000.0), true, false,
       "Max recognized", 1.0},
      {&p.Stabilization, "Stabilization", 0.0, 1.0, 0.01, true, false, nullptr, kAny},
      {&p.Speed, "Speed", 0.0, 1.0, 0.75, true, false, nullptr, 0.5},
      {&p.Threshold, "Threshold", 0.0, 1.0, 0.1, true, false, nullptr, kAny},
      {&p.Accuracy, "Detection accuracy", 0.0, 1.0, 0.8, true, false, nullptr, kAny},
      {&p.AutoTuneSpeed, "Auto-tune speed", 0.0, 1.0, 0.5, false, false, nullptr, kAny},
      {&p.AutoTuneDepth, "Auto-tune depth", 0.0, 1.0, 0.5, false, false, nullptr, kAny},
  };
}

// Integer parameters have their own setting type and option accessor, so RangeRow and MatchesRow
// cannot describe them.
struct IntRow {
  YIntParameter* parameter;
  const char* name;
  int32_t minimum;
  int32_t maximum;
  int32_t byDefault;
  uint8_t lowOptionBits;
};

// The FFT size is stored as an exponent of two: 8 to 14 stands for 256 to 16384, and the default
// 12 for 4096.
std::vector<IntRow> IntTable(YLFOPitch& p) {
  return {
      {&p.Shift.Octaves, "Shift octaves", -10, 10, 0, 0},
      {&p.Shift.Semitones, "Shift semitones", -24, 24, 0, 0},
      {&p.FFTSize, "FFT size", 8, 14, 12, 2},
  };
}

// Serves the first and the repeated definition alike, so both are held to the same state. A
// parameter added to one of the tables is then checked in both cases.
void ExpectDefined(YLFOPitch& p) {
  for (const RangeRow& row : DefinitionTable(p)) EXPECT_TRUE(MatchesRow(row, 1e-12));
  for (const IntRow& row : IntTable(p)) {
    SCOPED_TRACE(row.name);
    const YIntSetting& s = *static_cast<const YIntParameter&>(*row.parameter).GetSetting();
    EXPECT_EQ(NameOf(*row.parameter), row.name);
    EXPECT_FALSE(row.parameter->HasFlag(YParameterFlag::Storable));
    // Expected of each integer row, which is why IntRow has no column for it. The range rows of
    // this mode expect the flag clear.
    EXPECT_TRUE(row.parameter->HasFlag(YParameterFlag::Discrete));
    EXPECT_EQ(s.GetMinimum(), row.minimum);
    EXPECT_EQ(s.GetMaximum(), row.maximum);
    EXPECT_EQ(s.GetDefault(), row.byDefault);
    EXPECT_EQ(s.GetValue(), row.byDefault);
    // Only the lowest three option bits are compared; a change in the higher ones goes unnoticed
    // here.
    EXPECT_EQ(row.parameter->GetOptions() & 0x07, row.lowOptionBits);
  }
  EXPECT_DOUBLE_EQ(p.Shift.Octaves.GetSetting()->GetReferencePosition(), 0.5);
  EXPECT_DOUBLE_EQ(p.Shift.Semitones.GetSetting()->GetReferencePosition(), 0.5);

  // In contrast to the table parameters, this one keeps an ID and stays storable, and it carries a
  // version number. It is therefore checked by hand.
  EXPECT_EQ(NameOf(p.PitchDetectionMode), "Pitch detection mode");
  EXPECT_EQ(Text(p.PitchDetectionMode.GetID().ToString()), "PitchDetectionMode");
  EXPECT_TRUE(p.PitchDetectionMode.HasFlag(YParameterFlag::Storable));
  EXPECT_EQ(p.PitchDetectionMode.GetVersion(), 160500);
  // The option sets do not overlap, so the exact value is 0x17. The whole number is compared, and
  // an additional bit would fail.
  EXPECT_EQ(p.PitchDetectionMode.GetListOptions(), 0x15 | 0x02);
  EXPECT_EQ(p.PitchDetectionMode.GetSetting()->GetValue(), 0);
  EXPECT_EQ(Text(p.PitchDetectionMode.GetValueText()), "Robust");
  EXPECT_EQ(Text(p.PitchDetectionMode.ValueToText(1.0)), "Loudest frequency");
  EXPECT_FALSE(p.AutoTuneEnable);
}

TEST_F(YLFOPitchTest, ConstructionState) {
  YLFOPitch p;
  // The four frequencies start at 440 Hz, stored as about 2.643, and differ only once they are
  // defined. Raising 10 to the stored value must lead back to 440.
  for (YRangeParameter* f : {&p.MinFrequency, &p.MaxFrequency, &p.MinFrequencyRec, &p.MaxFrequencyRec}) {
    EXPECT_TRUE(IsUndefined(*f, kLow, kHigh, std::log10(440.0)));
    EXPECT_NEAR(std::pow(10.0, f->GetSetting()->GetValue()), 440.0, 1e-9);
  }
  // These two start at the top of their range, while their definitions set 0.01 and 0.1.
  EXPECT_TRUE(IsUndefined(p.Stabilization, 0.0, 1.0, 1.0));
  EXPECT_TRUE(IsUndefined(p.Threshold, 0.0, 1.0, 1.0));
  EXPECT_TRUE(IsUndefined(p.Speed, 0.0, 1.0, 0.0));
  EXPECT_DOUBLE_EQ(p.Speed.GetSetting()->GetReferencePosition(), 0.5);
  EXPECT_TRUE(IsUndefined(p.Accuracy, 0.0, 1.0, 0.0));
  EXPECT_TRUE(IsUndefined(p.Shift.Cents, -12.0, 12.0, 0.0));
  EXPECT_EQ(p.FFTSize.GetSetting()->GetMinimum(), 0);
  EXPECT_EQ(p.FFTSize.GetSetting()->GetMaximum(), 1);
  EXPECT_EQ(p.FFTSize.GetSetting()->GetValue(), 0);
  // The selection has no name and no text for its value before definition; "Robust" appears only
  // after CreateParameters.
  EXPECT_EQ(Text(p.PitchDetectionMode.GetValueText()), "");
  EXPECT_TRUE(NameOf(p.PitchDetectionMode).empty());
  EXPECT_EQ(p.Analyzer, nullptr);
  EXPECT_EQ(p.AutoTune.GlideSpeed, 0.5);
  EXPECT_EQ(p.AutoTune.Smoothing, 0.5);
  EXPECT_EQ(p.AutoTune.CurrentNote, -1);
  EXPECT_EQ(p.AutoTune.LastInput, -1.0);
  for (bool note : p.AutoTune.NoteMask) EXPECT_TRUE(note);
  // Compared with the formatter's own result, so the test follows its notation. It shows that the
  // logarithm is turned back into Hz before formatting.
  EXPECT_EQ(Text(p.MinFrequency.GetValueText()), Text(FormatFrequency(440.0)));
}

TEST_F(YLFOPitchTest, DefinitionsWithAndWithoutAnInputBus) {
  for (bool hasInputBus : {true, false}) {
    SCOPED_TRACE(hasInputBus ? "input bus" : "no input bus");
    // A new object for each pass, so that the case without a bus cannot pass on what the first
    // pass defined.
    YLFOPitch p;
    p.CreateParameters(*lfo, hasInputBus);
    ExpectDefined(p);
  }
}

TEST_F(YLFOPitchTest, SecondDefinitionResetsEverything) {
  YLFOPitch p;
  p.CreateParameters(*lfo, true);
  // 0xFE clears the lowest option bit, which several rows want set, and sets bits 1 and 2, which
  // must come out clear. The two positions differ so that stored and current values are both seen
  // to be reset.
  for (const RangeRow& row : DefinitionTable(p)) {
    row.parameter->SetNormalized(0.3);
    row.parameter->SetCurrentNormalized(0.7);
    row.parameter->SetRangeOptions(0xFE);
  }
  for (const IntRow& row : IntTable(p)) {
    // Moves each integer to its maximum, for instance the FFT exponent to 14, and sets the low
    // option bits, of which the table expects none or just the value 2.
    row.parameter->SetNormalized(1.0);
    row.parameter->SetOptions(0xFF);
  }
  p.PitchDetectionMode.SetNormalized(1.0);
  p.AutoTuneEnable = true;
  p.CreateParameters(*lfo, true);
  ExpectDefined(p);
}

TEST_F(YLFOPitchTest, ValueTexts) {
  YLFOPitch p;
  p.CreateParameters(*lfo, true);
  EXPECT_EQ(Text(p.FFTSize.GetValueText()), "4096");
  // Moves the exponent down to 8 first. Otherwise the 12 expected below could simply be the
  // default left in place.
  p.FFTSize.SetNormalized(0.0);
  ASSERT_EQ(p.FFTSize.GetSetting()->GetValue(), 8);
  // 5000 is no power of two. Its logarithm to base 2 is about 12.3, and the nearest exponent, 12,
  // is what the position must select.
  const double position = p.FFTSize.TextToValue(YString("5000"));
  p.FFTSize.SetNormalized(position);
  EXPECT_EQ(p.FFTSize.GetSetting()->GetValue(), 12);
  EXPECT_EQ(Text(p.FFTSize.ValueToText(1.0)), "16384");
  // Asking for the text of position 1.0, which is 2^14 = 16384, must not move the stored value.
  EXPECT_EQ(p.FFTSize.GetSetting()->GetValue(), 12);

  // 20 log10 0.1 = -20 dB.
  const std::string threshold = Text(p.Threshold.GetValueText());
  EXPECT_EQ(threshold, "-20.0 dB");
  EXPECT_EQ(Text(p.MaxFrequency.GetValueText()), Text(FormatFrequency(20000.0)));
  // "1 kHz" is read as 1000 Hz, whose logarithm is 3.0. The unit prefix has to be applied before
  // the logarithm is taken.
  EXPECT_NEAR(p.MinFrequencyRec.TextToValue(YString("1 kHz")),
              p.MinFrequencyRec.GetSetting()->PositionOf(3.0), 1e-12);
  EXPECT_EQ(Text(p.Shift.Cents.GetValueText()), "0");
  // Position 1.0 is the maximum of 10 octaves. Positive shifts carry a sign, while zero, as in the
  // line before, does not.
  EXPECT_EQ(Text(p.Shift.Octaves.ValueToText(1.0)), "+10");
}

TEST_F(YLFOPitchTest, HelpTexts) {
  YLFOPitch p;
  p.CreateParameters(*lfo, true);
  EXPECT_EQ(Text(p.Shift.Cents.GetHelp()),
            "<name>Cents</name> shifts the detected pitch by the specified number of cents of a semitone. The actual "
            "pitch change is the sum of these 3 control values.");
  EXPECT_EQ(Text(p.Accuracy.GetHelp()),
            "<name>Accuracy</name> defines how quickly and accurately the detector will work at the expense of "
            "higher CPU usage.");
  EXPECT_EQ(Text(p.FFTSize.GetHelp()),
            "<name>FFT size</name> defines the resolution of the pitch detector (for 44/48kHz sampling rates, "
            "automatically converted when needed). The higher it is, the more accurate the pitch will be, but its "
            "response will also be slower.");
  const std::string maxRecognized = Text(p.MaxFrequencyRec.GetHelp());
  // Looks for the spot where one paragraph ends and the next begins, so the join is checked
  // without fixing the whole text.
  EXPECT_NE(maxRecognized.find("fundamental. <p>The pitch detector uses a smart search"), std::string::npos);
  EXPECT_THAT(Text(p.LFOModulation.GetHelp()),
              ::testing::StartsWith("<name>LFO modulation</name> defines the amount of LFO modulation applied in "
                                    "addition to the pitch detector. With 0% the modulator uses only the pitch "
                                    "detector;"));
}

}  // namespace
