// The modulation's own parameters: the depth's texts through the target, the amounts' bipolar
// square law and the drift's square law.
#include "model/parameters/YModulationParameters.h"

#include <gtest/gtest.h>

#include <string>

#include "model/parameters/YModulationTestSupport.h"

namespace {

using modulation_test::ModulationFixture;

std::string Text(const YString& text) { return text.ToUTF8(); }

// A depth position p stands for the depth 2p - 1, so 0.75 reads as 50%. The part after "max" is
// the target's own text at its normalized position plus the depth: here 0.5 + 0.5 = 1.0.
TEST(YModulationDepthParameterTest, TextShowsTheDepthAndTheTargetsValueAtFullModulation) {
  ModulationFixture f;
  YParameterModulation& m = f.Modulation();
  YModulationDepthParameter& depth = m.GetMatrix().Depth;
  f.gain.SetNormalized(0.5);
  EXPECT_EQ(Text(depth.ValueToText(0.75)), "50.00% , max " + Text(f.gain.ValueToText(1.0)));

  f.gain.SetNormalized(0.25);
  EXPECT_EQ(Text(depth.ValueToText(0.75)), "50.00% , max " + Text(f.gain.ValueToText(0.75)));
  // Position 0 is depth -1, and 0.25 - 1 = -0.75 lies below the target's range, so the sum is held
  // at 0.
  EXPECT_EQ(Text(depth.ValueToText(0.0)), "-100.00% , max " + Text(f.gain.ValueToText(0.0)));

  f.gain.SetNormalized(0.75);
  // A circular modulation wraps where the other one clamps: 0.75 + 0.5 = 1.25 comes round to 0.25.
  m.SetCircular(true);
  EXPECT_EQ(Text(depth.ValueToText(0.75)), "50.00% , max " + Text(f.gain.ValueToText(0.25)));

  // WriteLoaded takes the depth itself, not a position, so 0.5 here matches position 0.75 in the
  // next line.
  depth.WriteLoaded(0.5);
  EXPECT_EQ(Text(depth.GetValueText()), Text(depth.ValueToText(0.75))) << "the value text goes through positions";
}

// TextToValue returns a position, not a depth: "50" is depth 0.5, which sits at (0.5 + 1) / 2 =
// 0.75. ParseText on the setting stores the depth directly.
TEST(YModulationDepthParameterTest, TypedNumbersArePercentagesOfDepth) {
  ModulationFixture f;
  YModulationDepthParameter& depth = f.Modulation().GetMatrix().Depth;
  EXPECT_DOUBLE_EQ(depth.TextToValue(YString("50")), 0.75);
  EXPECT_DOUBLE_EQ(depth.GetSetting()->ValueAt(depth.TextToValue(YString("50"))), 0.5);
  EXPECT_DOUBLE_EQ(depth.GetSetting()->ValueAt(depth.TextToValue(YString("-100"))), -1.0);
  EXPECT_TRUE(depth.GetSetting()->ParseText(YString("-100")));
  EXPECT_DOUBLE_EQ(depth.GetSetting()->GetValue(), -1.0);
  EXPECT_DOUBLE_EQ(depth.TextToValue(YString("nonsense")), 0.5) << "no number: depth 0";
}

TEST(YModulationDepthParameterTest, WithoutATargetTheTextIsThePlainNumber) {
  YModulationDepthParameter depth;
  depth.GetSetting()->SetRange(-1.0, 1.0);
  EXPECT_EQ(Text(depth.ValueToText(0.75)), "0.5000");
}

// The law squares the distance from the middle and keeps its sign: position 0.75 gives t = 0.5 and
// a square of 0.25. Slot 0 spans -1 to 1 and yields 0.25 itself, while the later slots span 0 to 1
// and yield (0.25 + 1) / 2 = 0.625.
TEST(YModulationAmountParameterTest, TheKnobFollowsTheBipolarSquareLaw) {
  ModulationFixture f;
  YParameterModulation& m = f.Modulation();
  struct Case {
    int32_t slot;
    double position, value;
  };
  const Case cases[] = {{0, 0.5, 0.0}, {1, 0.5, 0.5},   {0, 0.75, 0.25}, {1, 0.75, 0.625},
                        {0, 0.0, -1.0}, {0, 1.0, 1.0},  {3, 0.0, 0.0},   {2, 0.25, 0.375}};
  for (const Case& c : cases) {
    YModulationAmountParameter& amount = m.GetSlot(1, c.slot).Amount;
    EXPECT_DOUBLE_EQ(amount.GetSetting()->ValueAt(c.position), c.value) << c.slot << " at " << c.position;
    EXPECT_NEAR(amount.GetSetting()->PositionOf(c.value), c.position, 1e-12) << "and back";
    amount.SetCurrentNormalized(c.position);
    EXPECT_DOUBLE_EQ(amount.GetCurrentValue(), c.value);
  }
  // The block version converts positions to values in place and must agree with ValueAt: 0.25
  // gives t = -0.5 and so -0.25.
  float block[4] = {0.0f, 0.25f, 0.75f, 1.0f};
  m.GetSlot(0, 0).Amount.GetSetting()->ValuesAtFloat(block, 4);
  EXPECT_FLOAT_EQ(block[0], -1.0f);
  EXPECT_FLOAT_EQ(block[1], -0.25f);
  EXPECT_FLOAT_EQ(block[2], 0.25f);
  EXPECT_FLOAT_EQ(block[3], 1.0f);
  // Inverse works on fractions from 0 to 1, where the middle maps to itself, whatever range the
  // setting has.
  EXPECT_DOUBLE_EQ(YBipolarSquareShape::Inverse(0.5), 0.5);
}

TEST(YModulationDriftParameterTest, TheKnobFollowsTheSquareLaw) {
  ModulationFixture f;
  YModulationDriftParameter& drift = f.Modulation().GetMatrix().AnalogDrift;
  EXPECT_DOUBLE_EQ(drift.GetSetting()->ValueAt(0.5), 0.25);
  EXPECT_DOUBLE_EQ(drift.GetSetting()->PositionOf(0.25), 0.5);
  EXPECT_DOUBLE_EQ(drift.GetSetting()->InverseShape(-0.5), 0.0) << "a negative fraction counts as 0";
}

TEST(YModulationDepthParameterTest, DefineFloatRangeRoundsTheRangeToSinglePrecision) {
  YPluginComponentHost owner;
  YRangeParameterOf<YValueSetting> p;
  // Range and default are set before the define call, because that call rounds the ones it finds
  // and takes the current value from the rounded default. The double 0.1 and the float 0.1f
  // differ, so the exact comparisons below would fail without the rounding.
  p.GetSetting()->SetRange(0.0, 0.1);
  p.GetSetting()->SetDefault(0.1);
  DefineFloatRangeParameter(p, &owner, YString("Level 1"), YString("~"), YTinyString());
  EXPECT_EQ(p.GetSetting()->GetMaximum(), static_cast<double>(0.1f));
  EXPECT_EQ(p.GetCurrentValue(), static_cast<double>(0.1f));
  EXPECT_EQ(owner.GetParameterCount(), 1);
}

}  // namespace
