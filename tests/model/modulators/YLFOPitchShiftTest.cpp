// The pitch shift block: two unit-range integers with signed texts and the signed cents, built on
// their own storage and destroyed in reverse.
#include "model/modulators/YLFOPitchShift.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/YDestructionProbe.h"
#include "model/YModelTestSupport.h"

namespace {

class YLFOPitchShiftTest : public model_test::YSystemTest {};

TEST_F(YLFOPitchShiftTest, ConstructionState) {
  YLFOPitchShift shift;
  for (YIntParameterOf<YIntSetting>* integer : {&shift.Octaves, &shift.Semitones}) {
    const YIntSetting* setting = integer->GetSetting();
    EXPECT_EQ(YString::FromTinyString(setting->GetID()).ToUTF8(), "value");
    EXPECT_EQ(setting->GetMinimum(), 0);
    EXPECT_EQ(setting->GetMaximum(), 1);
    EXPECT_EQ(setting->GetValue(), 0);
    EXPECT_EQ(setting->GetStep(), 1);
    EXPECT_EQ(setting->GetBigStep(), 10);
    EXPECT_EQ(integer->GetValueText().ToUTF8(), "0");  // the plus sign marks positive values only
    EXPECT_EQ(integer->ValueToText(1.0).ToUTF8(), "+1");
  }
  const YSignedValueSetting* cents = shift.Cents.GetSetting();
  EXPECT_EQ(cents->GetMinimum(), -12.0);
  EXPECT_EQ(cents->GetMaximum(), 12.0);
  EXPECT_EQ(cents->GetValue(), 0.0);
  EXPECT_EQ(cents->GetDefault(), 0.0);
  EXPECT_EQ(shift.Cents.GetValueText().ToUTF8(), "0");
  EXPECT_EQ(shift.Cents.GetNormalizedDefault(), 0.5);

  // Each on its own storage: one moves alone.
  shift.Semitones.SetNormalized(1.0);
  shift.Cents.SetNormalized(0.25);
  EXPECT_EQ(shift.Octaves.GetSetting()->GetValue(), 0);
  EXPECT_EQ(shift.Semitones.GetSetting()->GetValue(), 1);
  EXPECT_EQ(shift.Cents.GetValueText().ToUTF8(), "-6.00");
}

TEST_F(YLFOPitchShiftTest, DestroyedInReverse) {
  model_test::YDestructionProbe probe;
  auto shift = std::make_unique<YLFOPitchShift>();
  const std::vector<const YEventReceiver*> built = {&shift->Octaves, &shift->Semitones, &shift->Cents};
  for (const YEventReceiver* receiver : built) probe.Watch(*const_cast<YEventReceiver*>(receiver));
  shift.reset();
  EXPECT_EQ(probe.Order(), std::vector<const YEventReceiver*>(built.rbegin(), built.rend()));
}

}  // namespace
