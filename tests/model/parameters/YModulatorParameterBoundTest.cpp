// The parameters bound to a YADSR: an automation write reaches the active record and asks for a
// rebuild; a commit copies the whole edit record.
#include <gtest/gtest.h>

#include <cmath>

#include "model/YModelTestSupport.h"
#include "model/envelope/YADSR.h"
#include "model/parameters/YADSRBoundParameter.h"

namespace {

using P = YADSRParameter;

class YADSRBoundParameterTest : public model_test::YSystemTest {
 protected:
  YADSR adsr;
};

TEST_F(YADSRBoundParameterTest, CurrentWriteAsksForARebuildWithoutCopying) {
  YADSRBoundTimeParameter attack;
  attack.GetSetting()->SetRange(0.0, 10.0);
  attack.Bind(&adsr, P::Attack);
  adsr.EditSettings[P::Decay] = 0.5;  // a pending edit of another setting

  attack.SetCurrentNormalized(1.0);
  EXPECT_TRUE(adsr.SettingsChanged.load());
  EXPECT_DOUBLE_EQ(adsr.ActiveSettings[P::Attack], 10.0);
  EXPECT_DOUBLE_EQ(adsr.EditSettings[P::Attack], 0.01);
  EXPECT_DOUBLE_EQ(adsr.ActiveSettings[P::Decay], 0.01);

  adsr.SettingsChanged.store(false);
  attack.SetNormalized(std::pow(0.5, 0.25));  // the stored value: the edit record
  EXPECT_DOUBLE_EQ(adsr.EditSettings[P::Attack], 5.0);
  EXPECT_FALSE(adsr.SettingsChanged.load());

  attack.CommitValue();
  EXPECT_FALSE(adsr.SettingsChanged.load());
  for (int32_t i = 0; i < YADSRSettings::kCount; ++i) {
    EXPECT_EQ(adsr.ActiveSettings.Values[i], adsr.EditSettings.Values[i]) << i;  // all fourteen
  }
  EXPECT_DOUBLE_EQ(adsr.ActiveSettings[P::Decay], 0.5);
}

TEST_F(YADSRBoundParameterTest, EveryMemberKindIsBound) {
  YADSRBoundGainParameter sustain;
  YADSRBoundPercentParameter tremolo;
  YADSRBoundLogFrequencyParameter rate;
  sustain.Bind(&adsr, P::Sustain);
  tremolo.Bind(&adsr, P::Tremolo);
  rate.GetSetting()->SetRange(-2.0, 2.0);
  rate.Bind(&adsr, P::TremoloRate);
  EXPECT_EQ(sustain.GetSetting()->GetValue(), 0.5);  // the bound record's value stays
  EXPECT_EQ(sustain.GetSetting()->FormatValue().ToUTF8(), "-6.02 dB");
  EXPECT_EQ(rate.GetSetting()->FormatValue().ToUTF8(), "6.000 Hz");

  sustain.SetCurrentNormalized(0.25);
  tremolo.SetCurrentNormalized(0.5);
  rate.SetCurrentNormalized(0.75);
  EXPECT_DOUBLE_EQ(adsr.ActiveSettings[P::Sustain], 0.25);
  EXPECT_DOUBLE_EQ(adsr.ActiveSettings[P::Tremolo], 0.5);
  EXPECT_DOUBLE_EQ(adsr.ActiveSettings[P::TremoloRate], 1.0);
  EXPECT_TRUE(adsr.SettingsChanged.load());

  double start = 0.0;
  double step = 0.0;
  sustain.RememberValue();  // from the stored 0.5 to the current 0.25
  EXPECT_TRUE(sustain.GetBlockRamp(10, start, step, 1.0));
  EXPECT_DOUBLE_EQ(start, 0.5);
  EXPECT_DOUBLE_EQ(step, -0.025);

  EXPECT_TRUE(rate.GetSetting()->ParseText(YString("10 Hz")));
  EXPECT_DOUBLE_EQ(adsr.EditSettings[P::TremoloRate], 1.0);
  rate.CommitValue();
  EXPECT_DOUBLE_EQ(adsr.ActiveSettings[P::Sustain], 0.5);  // the edit record wins
}

}  // namespace
