// How a MultiParameter's value reaches its targets: the listener road, the per-block glide, switch,
// trigger, randomizer, banks, XY pad and meter, steps, expressions reading targets and other
// MultiParameters, the dependant chain, presets and the randomize function; that propagation
// allocates nothing, and that an editor thread and the audio thread can drive it together.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/YModelTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YRandom.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YVectorWeights.h"
#include "support/YProgressWatchdog.h"

namespace {

using Propagate = YMultiParameter::Propagate;

// A target row that counts how often each setter is called.
class CountingTarget : public YRangeParameterOf<> {
 public:
  bool SetNormalized(double position) override {
    sets.fetch_add(1, std::memory_order_relaxed);
    return YRangeParameterOf<>::SetNormalized(position);
  }
  bool SetCurrentNormalized(double position) override {
    currents.fetch_add(1, std::memory_order_relaxed);
    return YRangeParameterOf<>::SetCurrentNormalized(position);
  }
  void ResetCounts() {
    sets = 0;
    currents = 0;
  }
  std::atomic<int> sets{0};
  std::atomic<int> currents{0};
};

struct Counter : YEventReceiver {
  void OnEvent(const YParameterEventArgs&) { calls.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> calls{0};
};

constexpr int kTargets = 8;
constexpr int32_t kBlock = 480;

// A plug-in at 48 kHz whose host table holds the rows "T0" ... "T7" (all at 0).
class YMultiParameterPropagationTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    for (int i = 0; i < kTargets; ++i) {
      const std::string name = "T" + std::to_string(i);
      targets[i].Register(nullptr, YString::FromUTF8(name), YString(), YTinyString());
      YString prefix;
      plugin.AddParameter(&targets[i], prefix);
    }
    plugin.RebuildParameterTable();
    plugin.SetSampleRate(48000.0);
  }

  YMultiParameter* AddMultiParameter(YMultiParameterMode mode, double value = 0.0) {
    YMultiParameter* mp = plugin.AddMultiParameter();
    mp->mode = mode;
    mp->GetValueParameter().WriteLoaded(value);
    mp->Refresh();
    return mp;
  }
  // A link with the default mapping (base 0, maximum 1: the target receives the source value).
  YParameterLink* AddLink(YMultiParameter& mp, const char* target) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString::FromUTF8(target));
    link->ResolveTarget();
    mp.GetLinks().Append(link);
    mp.AttachLinks();
    return link;
  }
  static void SetExpression(YParameterLink& link, const char* text) {
    link.SetExpression(YString::FromUTF8(text));
    link.SetExpressionEnabled(true);
    link.UpdateExpression(false);
  }
  // The editor's road: stored value, then the current value, whose listener propagates.
  static void Edit(YMultiParameter& mp, double value) {
    mp.GetValueParameter().SetNormalized(value);
    mp.GetValueParameter().SetCurrentNormalized(value);
  }
  void SetTime(YRangeParameter& parameter, double seconds) {
    parameter.WriteLoaded(seconds);
    plugin.UpdateMultiParametersAnimate();
  }
  void Blocks(int count) {
    for (int i = 0; i < count; ++i) plugin.ProcessMultiParameters(kBlock);
  }
  double T(int i) const { return targets[i].GetNormalized(); }

  YAudioPluginBase plugin;
  CountingTarget targets[kTargets];
};

TEST_F(YMultiParameterPropagationTest, TheValueListenerPushesThroughEveryEnabledLink) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Normal);
  AddLink(*mp, "T0");
  AddLink(*mp, "T1")->SetEnabled(false);
  YParameterLink* ranged = AddLink(*mp, "T2");
  ranged->SetRangeMode(2);
  ranged->SetBaseValue(0.8);
  AddLink(*mp, "Nowhere");  // enabled, but no row: sends nothing
  Edit(*mp, 0.6);
  EXPECT_DOUBLE_EQ(T(0), 0.6);
  EXPECT_EQ(targets[1].sets, 0);
  EXPECT_DOUBLE_EQ(T(2), 0.8 + 0.6 * 0.2);
  for (int i = 3; i < kTargets; ++i) EXPECT_EQ(targets[i].sets, 0) << i;

  // An unchanged stored value: SetNormalized runs, the target's value listeners do not.
  targets[0].ResetCounts();
  EXPECT_TRUE(mp->PropagateValue(Propagate::Quietly));
  EXPECT_EQ(targets[0].sets, 1);
  EXPECT_EQ(targets[0].currents, 0);
  Edit(*mp, 0.7);
  EXPECT_EQ(targets[0].currents, 1);

  // Enabled off: nothing is pushed and PropagateValue says so.
  mp->GetEnabledParameter().SetValue(false);
  Edit(*mp, 0.1);
  EXPECT_DOUBLE_EQ(T(0), 0.7);
  EXPECT_FALSE(mp->PropagateValue(Propagate::Quietly));
  // ... unless the MultiParameter's function switch is disabled altogether.
  mp->editor.funcDisabled = true;
  EXPECT_TRUE(mp->PropagateValue(Propagate::Quietly));
  EXPECT_DOUBLE_EQ(T(0), 0.1);
}

TEST_F(YMultiParameterPropagationTest, StepCountQuantisesTheSourceValue) {
  struct Case {
    double value, sent;
  };
  // Steps of 0.25; halves round to even (0.125 -> 0, 0.375 -> 0.5).
  const Case cases[] = {{0.3, 0.25}, {0.4, 0.5}, {0.125, 0.0}, {0.375, 0.5}, {0.9, 1.0}, {0.1, 0.0}, {0.6, 0.5}};
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Normal);
  AddLink(*mp, "T0");
  mp->GetStepCountParameter().GetSetting()->SetValue(5);
  for (const Case& c : cases) {
    Edit(*mp, c.value);
    EXPECT_DOUBLE_EQ(T(0), c.sent) << c.value;
  }
  // A continuous MultiParameter in a continuous plug-in is not quantised.
  mp->editor.allowSteppedContinous = true;
  plugin.SetMultiParametersContinuous(true);
  Edit(*mp, 0.3);
  EXPECT_DOUBLE_EQ(T(0), 0.3);
}

TEST_F(YMultiParameterPropagationTest, SpeedGlidesAFullSweepInItsSeconds) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Normal, 0.0);
  AddLink(*mp, "T0");
  SetTime(mp->GetSpeedParameter(), 2.0);
  EXPECT_TRUE(plugin.GetMultiParametersAnimate());
  Edit(*mp, 1.0);
  EXPECT_EQ(T(0), 0.0);  // the glide starts from the last pushed value
  for (int block = 1; block <= 199; ++block) {
    Blocks(1);
    ASSERT_NEAR(T(0), 0.005 * block, 1e-9) << block;
  }
  EXPECT_TRUE(plugin.GetMultiParametersMoving());
  Blocks(1);
  EXPECT_EQ(T(0), 1.0);
  Blocks(1);
  EXPECT_FALSE(plugin.GetMultiParametersMoving());

  // Immediate propagation jumps past the glide.
  Edit(*mp, 0.2);
  EXPECT_EQ(T(0), 1.0);
  mp->PropagateValue(Propagate::Immediate);
  EXPECT_DOUBLE_EQ(T(0), 0.2);
}

TEST_F(YMultiParameterPropagationTest, SwitchSendsAtOnceOrFollowsItsRamp) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Switch, 0.0);
  AddLink(*mp, "T0");
  plugin.UpdateMultiParametersAnimate();
  EXPECT_FALSE(plugin.GetMultiParametersAnimate());  // Switch time 0 never moves by itself
  Edit(*mp, 1.0);
  EXPECT_EQ(T(0), 1.0);
  Edit(*mp, 0.0);
  EXPECT_EQ(T(0), 0.0);

  // 0.5 s at 48 kHz: 0.02 per block of 480, up in 50 blocks and down in 50 more.
  SetTime(mp->GetSwitchTimeParameter(), 0.5);
  Edit(*mp, 1.0);
  EXPECT_EQ(T(0), 0.0);
  for (int block = 1; block <= 50; ++block) {
    Blocks(1);
    ASSERT_NEAR(T(0), 0.02 * block, 1e-9) << block;
    ASSERT_NEAR(T(0), mp->rampPosition, 1e-12);
  }
  EXPECT_FALSE(mp->transitioning);
  Edit(*mp, 0.0);
  Blocks(25);
  EXPECT_NEAR(T(0), 0.5, 1e-9);
  Blocks(26);
  EXPECT_EQ(T(0), 0.0);
  EXPECT_FALSE(mp->transitioning);
}

// Without switch time a Switch is off or on to everything it drives, on from one half as its text
// reads: its links get 0 or 1, never the stored value between, and so does an expression of another
// MultiParameter that reads it ("mp1").
TEST_F(YMultiParameterPropagationTest, ASwitchSendsTheSideItShowsToItsLinksAndToExpressionsReadingIt) {
  struct Case {
    double stored;
    double side;
  };
  const Case cases[] = {{0.0, 0.0}, {0.3, 0.0}, {0.49, 0.0}, {0.4999999, 0.0}, {0.5, 1.0}, {0.51, 1.0}, {0.9, 1.0}, {1.0, 1.0}};
  YMultiParameter* toggle = AddMultiParameter(YMultiParameterMode::Switch, 0.0);
  YMultiParameter* reader = AddMultiParameter(YMultiParameterMode::Normal, 0.8);
  AddLink(*toggle, "T0");
  SetExpression(*AddLink(*toggle, "T1"), "0.5+(mp2-0.5)*x");
  SetExpression(*AddLink(*reader, "T2"), "0.5+(x-0.5)*mp1");
  plugin.RebuildMultiParameterDependants();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Edit(*toggle, c.stored);
    EXPECT_EQ(T(0), c.side);
    EXPECT_DOUBLE_EQ(T(1), 0.5 + 0.3 * c.side);
    EXPECT_DOUBLE_EQ(T(2), 0.5 + 0.3 * c.side);  // re-propagated as a dependant
    EXPECT_EQ(toggle->GetExpressionValue(), c.side);
    EXPECT_DOUBLE_EQ(toggle->GetValueParameter().GetNormalized(), c.stored);  // the value itself stays
  }
  // A Normal MultiParameter reads as its stored value.
  EXPECT_DOUBLE_EQ(reader->GetExpressionValue(), 0.8);
}

// A value set while Enabled is off reaches no target; Enabled on again (as a switch's link sets it:
// stored value, then current value) pushes the value held now, as a recall of that state would.
// Off again, nothing moves.
TEST_F(YMultiParameterPropagationTest, AValueSetWhileDisabledArrivesWhenEnabledComesBack) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Normal, 0.2);
  AddLink(*mp, "T0");
  mp->PropagateValue(Propagate::Immediate);
  YSwitchParameter& enabled = mp->GetEnabledParameter();
  const auto setEnabled = [&enabled](double position) {
    if (enabled.SetNormalized(position)) enabled.SetCurrentNormalized(position);
  };
  setEnabled(0.0);
  EXPECT_DOUBLE_EQ(T(0), 0.2);
  Edit(*mp, 0.7);
  EXPECT_DOUBLE_EQ(T(0), 0.2);
  setEnabled(1.0);
  EXPECT_DOUBLE_EQ(T(0), 0.7);
  setEnabled(0.0);
  Edit(*mp, 0.4);
  setEnabled(0.0);  // unchanged: still nothing
  EXPECT_DOUBLE_EQ(T(0), 0.7);

  // With a glide, what arrives is the glide's position, which moved on while the MultiParameter was
  // off: from the last value pushed (0.7), 0.05 in ten blocks.
  SetTime(mp->GetSpeedParameter(), 2.0);
  Edit(*mp, 1.0);
  Blocks(10);
  EXPECT_DOUBLE_EQ(T(0), 0.7);
  setEnabled(1.0);
  EXPECT_NEAR(T(0), 0.75, 1e-12);
  Blocks(110);
  EXPECT_EQ(T(0), 1.0);
}

TEST_F(YMultiParameterPropagationTest, ATriggerSendsOneForOneBlockAndFallsBack) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Trigger, 0.0);
  AddLink(*mp, "T0");
  plugin.UpdateMultiParametersAnimate();
  EXPECT_TRUE(plugin.GetMultiParametersAnimate());
  Edit(*mp, 1.0);
  Blocks(1);
  EXPECT_EQ(T(0), 1.0);
  EXPECT_EQ(mp->GetValueParameter().GetCurrentValue(), 0.0);
  EXPECT_EQ(mp->GetValueParameter().GetSetting()->GetValue(), 0.0);
  Blocks(1);
  EXPECT_EQ(T(0), 0.0);
  EXPECT_FALSE(mp->transitioning);
  targets[0].ResetCounts();
  Blocks(3);
  EXPECT_EQ(targets[0].sets, 0);  // idle again
}

TEST_F(YMultiParameterPropagationTest, ATriggerRandomizerFiresOncePerRisingCrossing) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Trigger, 0.0);
  mp->randomizer = true;
  for (const char* name : {"T0", "T1", "T2"}) AddLink(*mp, name);
  AddLink(*mp, "T3")->SetEnabled(false);
  plugin.UpdateMultiParametersAnimate();

  YRandom::Seed(0x1234567);
  uint64_t state = YRandom::State();
  double expected[3];
  for (double& e : expected) {
    state = YRandom::Next(state);
    e = static_cast<uint32_t>(state >> 16) / 4294967296.0;
  }
  Edit(*mp, 1.0);
  Blocks(1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(T(i), expected[i], 1e-12) << i;
  EXPECT_NE(T(0), T(1));
  EXPECT_EQ(targets[3].sets, 0);

  // The fall back and idle blocks draw nothing.
  Blocks(4);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(T(i), expected[i], 1e-12) << i;

  // While parameters are being restored the crossing does not fire.
  YAudioPluginBase::BeginParameterRestoration();
  Edit(*mp, 1.0);
  Blocks(3);
  YAudioPluginBase::EndParameterRestoration();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(T(i), expected[i], 1e-12) << i;

  Edit(*mp, 1.0);
  Blocks(1);
  EXPECT_NE(T(0), expected[0]);
}

TEST_F(YMultiParameterPropagationTest, BanksBlendTheirNeighbours) {
  struct Case {
    bool cyclic, interpolate;
    double power;
    bool shape;
    double value, plain;  // plain: the bank value before power and shape
  };
  // Banks 0.1, 0.2, 0.6, 0.9; at 0.5 the non-cyclic position is 1.5 and the cyclic one 2.
  const Case cases[] = {
      {false, true, 1.0, false, 0.5, 0.4}, {true, true, 1.0, false, 0.5, 0.6},  {false, true, 2.0, false, 0.5, 0.4},
      {false, true, 1.0, true, 0.5, 0.4},  {false, false, 1.0, false, 0.5, 0.6}, {false, true, 1.0, false, 1.0, 0.9},
      {true, true, 1.0, false, 0.875, 0.5}, {true, false, 1.0, false, 0.9, 0.1},
  };
  for (const Case& c : cases) {
    YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Banks, 0.0);
    YParameterLink* link = AddLink(*mp, "T0");
    const double banks[] = {0.1, 0.2, 0.6, 0.9};
    std::copy(banks, banks + 4, link->GetBankValues());
    mp->cyclicMode = c.cyclic;
    link->SetInterpolate(c.interpolate);
    mp->bankValuePower = c.power;
    if (c.shape) {
      link->GetShape().AddPoint(0.5, 0.9);
      link->GetShape().Changed();
      link->UpdateShape();
      link->SetShapeEnabled(true);
    }
    Edit(*mp, c.value);
    double expected = std::pow(c.plain, c.power);
    if (c.shape) {
      expected = link->GetShapeTable().ValueAt(expected);
      EXPECT_GT(std::fabs(expected - c.plain), 0.05);
    }
    EXPECT_NEAR(T(0), expected, 1e-12) << c.cyclic << c.interpolate << " " << c.power << c.shape << " " << c.value;
    EXPECT_NEAR(mp->GetBankValue(*link, c.value), expected, 1e-12);
  }
}

TEST_F(YMultiParameterPropagationTest, BankCountStaysWithinOneTo128) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Banks, 1.0);
  const std::pair<int32_t, int32_t> counts[] = {{0, 1}, {-5, 1}, {129, 128}, {100000, 128}, {7, 7}};
  for (const auto& [set, kept] : counts) {
    mp->SetBankCount(set);
    EXPECT_EQ(mp->GetBankCount(), kept) << set;
  }
  // 128 banks, not cyclic, at 1: the last bank, read without running past the 129 values.
  YParameterLink* link = AddLink(*mp, "T0");
  mp->SetBankCount(128);
  link->GetBankValues()[127] = 0.25;
  Edit(*mp, 1.0);
  EXPECT_EQ(T(0), 0.25);
}

TEST_F(YMultiParameterPropagationTest, TheXYPadBlendsFourCornersThroughTheXAxis) {
  YMultiParameter* x = AddMultiParameter(YMultiParameterMode::Banks, 0.0);
  YMultiParameter* y = AddMultiParameter(YMultiParameterMode::Normal, 0.0);
  x->xyPad4Banks = true;
  YParameterLink* link = AddLink(*x, "T0");
  const double banks[] = {0.1, 0.2, 0.6, 0.9};
  std::copy(banks, banks + 4, link->GetBankValues());
  AddLink(*y, "T1");
  struct Case {
    double x, y, sent;
  };
  const Case cases[] = {{0.0, 1.0, 0.1}, {1.0, 0.0, 0.9}, {1.0, 1.0, 0.2}, {0.0, 0.0, 0.6}, {0.5, 0.5, 0.45}};
  for (const Case& c : cases) {
    Edit(*x, c.x);
    Edit(*y, c.y);  // the Y axis propagates through the X MultiParameter
    EXPECT_NEAR(T(0), c.sent, 1e-12) << c.x << " " << c.y;
    EXPECT_EQ(y->outputValue, c.y);
  }
  EXPECT_EQ(targets[1].sets, 0);  // the Y axis's own links never receive values
}

TEST(YVectorWeightsTest, WeightsSumToOneAndFavourTheNearestBank) {
  double w[kVectorWeightCount];
  ComputeVectorWeights(4, {0.25, 0.5}, w, nullptr, 3.0);
  EXPECT_DOUBLE_EQ(w[0], 0.375);
  EXPECT_DOUBLE_EQ(w[1], 0.125);
  EXPECT_DOUBLE_EQ(w[2], 0.375);
  EXPECT_DOUBLE_EQ(w[3], 0.125);

  struct Case {
    int32_t n;
    double x, y, power;
    int32_t nearest;  // the bank the point sits on, or -1
  };
  // Three banks: bank 0 at the top (0.5, 0), then clockwise on screen; five: bank 0 at the right.
  const Case cases[] = {
      {3, 0.5, 0.0, 3.0, 0},  {3, 0.5, 0.5, 1.0, -1}, {3, 0.2, 0.7, 0.5, -1}, {5, 1.0, 0.5, 2.0, 0},
      {5, 0.3, 0.9, 4.0, -1}, {5, 0.5, 0.5, 2.5, -1}, {6, 0.0, 0.5, 3.0, 3},  {128, 0.9, 0.1, 1.0, -1},
  };
  for (const Case& c : cases) {
    ComputeVectorWeights(c.n, {c.x, c.y}, w, nullptr, c.power);
    double sum = 0.0;
    for (int32_t k = 0; k < c.n; ++k) {
      EXPECT_GE(w[k], 0.0);
      sum += w[k];
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << c.n << " " << c.x << " " << c.y;
    if (c.nearest >= 0) {
      EXPECT_NEAR(w[c.nearest], 1.0, 1e-6) << c.n;
    }
  }
  // The centre is equally far from every bank of the circle.
  ComputeVectorWeights(5, {0.5, 0.5}, w, nullptr, 3.0);
  for (int32_t k = 0; k < 5; ++k) EXPECT_NEAR(w[k], 0.2, 1e-12);
  // The exact powers agree with the general one.
  for (double power : {0.5, 1.0, 2.0, 3.0, 4.0}) {
    double near[kVectorWeightCount];
    ComputeVectorWeights(5, {0.3, 0.8}, w, nullptr, power);
    ComputeVectorWeights(5, {0.3, 0.8}, near, nullptr, power * (1.0 + 1e-12));
    for (int32_t k = 0; k < 5; ++k) EXPECT_NEAR(w[k], near[k], 1e-9) << power;
  }
}

TEST(YVectorWeightsTest, PointsAndTheirWeightsAsThePadDrawsThem) {
  YVectorPoint points[kVectorWeightCount];
  double w[kVectorWeightCount];
  // Three points: the first at the top centre, then anticlockwise on screen.
  ComputeVectorWeights(3, {0.5, 0.0}, w, &points, 2.0);
  EXPECT_NEAR(points[0].x, 0.5, 1e-12);
  EXPECT_NEAR(points[0].y, 0.0, 1e-12);
  EXPECT_NEAR(points[1].x, 0.5 - std::sqrt(3.0) / 4.0, 1e-12);
  EXPECT_NEAR(points[1].y, 0.75, 1e-12);
  EXPECT_NEAR(w[0], 1.0, 1e-9);
  EXPECT_NEAR(w[1], 0.0, 1e-9);
  EXPECT_NEAR(w[2], 0.0, 1e-9);
  for (double exponent : {0.5, 1.0, 2.7, 3.0}) {
    ComputeVectorWeights(3, {0.5, 0.5}, w, nullptr, exponent);
    for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(w[k], 1.0 / 3.0, 1e-12) << exponent;
  }
  // Exponent 0 weighs every point alike, wherever the position.
  ComputeVectorWeights(7, {0.9, 0.2}, w, nullptr, 0.0);
  for (int32_t k = 0; k < 7; ++k) EXPECT_NEAR(w[k], 1.0 / 7.0, 1e-12);
  // Four points are the corners; the weights ignore the exponent.
  ComputeVectorWeights(4, {0.25, 0.5}, w, &points, 0.0);
  EXPECT_DOUBLE_EQ(w[0], 0.375);
  EXPECT_DOUBLE_EQ(points[3].x, 1.0);
  EXPECT_DOUBLE_EQ(points[3].y, 1.0);
  YVectorPoint alone[kVectorWeightCount];
  ComputeVectorPoints(8, alone);
  ComputeVectorWeights(8, {0.3, 0.6}, w, &points, 3.0);
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(points[k].x, alone[k].x) << k;
  EXPECT_NEAR(alone[2].x, 0.5, 1e-12);  // a quarter turn on: the bottom centre
  EXPECT_NEAR(alone[2].y, 1.0, 1e-12);
  // The exact exponents, and those within 1e-10 of them, agree with the general power.
  for (double exponent : {0.5, 1.0, 2.0, 3.0, 4.0}) {
    double exact[kVectorWeightCount], general[kVectorWeightCount];
    ComputeVectorWeights(5, {0.3, 0.8}, exact, nullptr, exponent + 5e-11);
    ComputeVectorWeights(5, {0.3, 0.8}, general, nullptr, exponent + 1e-9);
    for (int32_t k = 0; k < 5; ++k) EXPECT_NEAR(exact[k], general[k], 1e-8) << exponent;
  }
}

TEST_F(YMultiParameterPropagationTest, ExpressionsReadTargetsAndMultiParameters) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Normal);
  YMultiParameter* second = AddMultiParameter(YMultiParameterMode::Normal, 0.35);
  (void)second;
  AddLink(*mp, "T0");
  SetExpression(*AddLink(*mp, "T1"), "p1");
  SetExpression(*AddLink(*mp, "T2"), "mp2");
  SetExpression(*AddLink(*mp, "T3"), "p9 + mp7 + x*0.5");  // indices outside read 0
  targets[0].SetNormalized(0.3);
  Edit(*mp, 0.8);
  EXPECT_DOUBLE_EQ(T(0), 0.8);
  EXPECT_DOUBLE_EQ(T(1), 0.3);  // the variables are read before any link sends
  EXPECT_DOUBLE_EQ(T(2), 0.35);
  EXPECT_DOUBLE_EQ(T(3), 0.4);
  Edit(*mp, 0.6);
  EXPECT_DOUBLE_EQ(T(1), 0.8);
}

TEST_F(YMultiParameterPropagationTest, DependantsRepropagateOnceEach) {
  // A's link reads B ("mp2"), B's link reads A ("mp1"): each is the other's dependant.
  YMultiParameter* a = AddMultiParameter(YMultiParameterMode::Normal, 0.2);
  YMultiParameter* b = AddMultiParameter(YMultiParameterMode::Normal, 0.6);
  SetExpression(*AddLink(*a, "T6"), "x*0.5 + mp2*0.5");
  SetExpression(*AddLink(*b, "T7"), "mp1");
  plugin.RebuildMultiParameterDependants();
  EXPECT_EQ(a->GetDependants(), std::vector<int32_t>{1});
  EXPECT_EQ(b->GetDependants(), std::vector<int32_t>{0});

  Edit(*a, 0.4);
  EXPECT_EQ(targets[6].sets, 1);
  EXPECT_EQ(targets[7].sets, 1);
  EXPECT_DOUBLE_EQ(T(6), 0.5);
  EXPECT_DOUBLE_EQ(T(7), 0.4);
  Edit(*b, 0.8);
  EXPECT_EQ(targets[6].sets, 2);
  EXPECT_EQ(targets[7].sets, 2);
  EXPECT_DOUBLE_EQ(T(6), 0.6);

  // Removal and a rebuild after the expressions were switched off.
  a->GetLinks()[0]->RegisterDependencies(0, YDependency::Remove);
  EXPECT_TRUE(b->GetDependants().empty());
  a->GetLinks()[0]->SetExpressionEnabled(false);
  b->GetLinks()[0]->SetExpressionEnabled(false);
  plugin.RebuildMultiParameterDependants();
  EXPECT_TRUE(a->GetDependants().empty());
  EXPECT_TRUE(b->GetDependants().empty());
}

TEST_F(YMultiParameterPropagationTest, WithEnabledOffAGlideStillLetsTheEditorFollow) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Normal, 0.0);
  AddLink(*mp, "T0");
  SetTime(mp->GetSpeedParameter(), 2.0);
  mp->GetEnabledParameter().SetValue(false);
  Counter editor;
  mp->GetValueParameter().EditedEvent().AddCallback(&editor, &Counter::OnEvent);
  Edit(*mp, 1.0);
  GetDeferredCallQueue().Flush();
  for (int block = 1; block <= 3; ++block) {
    const int before = editor.calls;
    Blocks(1);
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(editor.calls, before + 1) << block;
  }
  EXPECT_NEAR(mp->outputValue, 0.015, 1e-12);
  EXPECT_EQ(targets[0].sets, 0);
}

TEST_F(YMultiParameterPropagationTest, AMeterFollowsItsFirstEnabledLinksTarget) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Meter, 0.0);
  AddLink(*mp, "T5")->SetEnabled(false);
  YParameterLink* link = AddLink(*mp, "T0");
  link->SetBaseValue(0.2);
  link->SetMaxValue(0.6);
  plugin.UpdateMultiParametersAnimate();
  const std::pair<double, double> readings[] = {{0.4, 0.5}, {0.3, 0.25}, {0.9, 1.0}, {0.1, 0.0}};
  for (const auto& [target, shown] : readings) {
    targets[0].SetNormalized(target);
    Blocks(1);
    EXPECT_NEAR(mp->GetValueParameter().GetCurrentValue(), shown, 1e-12) << target;
    EXPECT_NEAR(mp->GetValueParameter().GetSetting()->GetValue(), shown, 1e-12) << target;
  }
  EXPECT_TRUE(plugin.GetMultiParametersMetering());
  EXPECT_FALSE(mp->PropagateValue(Propagate::Quietly));  // a meter pushes nothing
}

TEST_F(YMultiParameterPropagationTest, PresetValuesStoreAndApply) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Normal, 1.0);
  YMultiParameter* stepped = AddMultiParameter(YMultiParameterMode::Normal, 0.3);
  stepped->GetStepCountParameter().GetSetting()->SetValue(5);
  stepped->Refresh();
  AddLink(*mp, "T0");
  YXMLItem item(YString("Preset"));
  mp->StorePresetValue(item, YMultiParameter::ValueScope::Preset);
  stepped->StorePresetValue(item, YMultiParameter::ValueScope::Preset);
  EXPECT_EQ(item.GetAttributeText(YHashedName(YString("1")), YString()).ToUTF8(), "1.0000000000");
  EXPECT_EQ(item.GetAttributeText(YHashedName(YString("2")), YString()).ToUTF8(), "0.2500000000");

  // Not storable in that scope: no attribute, and nothing applied.
  YXMLItem state(YString("State"));
  mp->editor.storable = false;
  mp->StorePresetValue(state, YMultiParameter::ValueScope::State);
  EXPECT_EQ(state.GetAttributeCount(), 0);

  item.SetAttribute(YHashedName(YString("1")), YVariant(YString("0.75")));
  double values[2] = {-1.0, -1.0};
  mp->ApplyPresetValue(item, values, YMultiParameter::ValueScope::Preset);
  EXPECT_EQ(mp->GetValueParameter().GetSetting()->GetValue(), 0.75);
  EXPECT_EQ(mp->GetValueParameter().GetCurrentValue(), 0.75);
  EXPECT_EQ(values[0], 0.75);
  EXPECT_EQ(T(0), 0.75);

  // A missing attribute applies the default value.
  mp->ApplyPresetValue(YXMLItem(YString("Empty")), nullptr, YMultiParameter::ValueScope::Preset);
  EXPECT_EQ(mp->GetValueParameter().GetSetting()->GetValue(), 0.5);
  EXPECT_EQ(T(0), 0.5);
  mp->ApplyPresetValue(item, nullptr, YMultiParameter::ValueScope::State);
  EXPECT_EQ(T(0), 0.5);

  // An engaged external lock keeps the value; a released one does not.
  uint8_t engaged = 1;
  mp->externalLock = &engaged;
  mp->ApplyPresetValue(item, nullptr, YMultiParameter::ValueScope::Preset);
  EXPECT_EQ(mp->GetValueParameter().GetSetting()->GetValue(), 0.5);
  engaged = 0;
  mp->ApplyPresetValue(item, nullptr, YMultiParameter::ValueScope::Preset);
  EXPECT_EQ(mp->GetValueParameter().GetSetting()->GetValue(), 0.75);
}

TEST_F(YMultiParameterPropagationTest, RandomizeSmallStaysWithinATenth) {
  YMultiParameter* mp = AddMultiParameter(YMultiParameterMode::Normal, 0.5);
  AddLink(*mp, "T0");
  SetTime(mp->GetSpeedParameter(), 5.0);  // Randomize propagates at once, past the glide
  YRandom::Seed(42);
  double previous = 0.5;
  for (int i = 0; i < 300; ++i) {
    mp->Randomize(YMultiParameter::RandomizeRange::Small);
    const double v = mp->GetValueParameter().GetCurrentValue();
    ASSERT_LE(std::fabs(v - previous), 0.1 + 1e-12) << i;
    ASSERT_GE(v, 0.0);
    ASSERT_LE(v, 1.0);
    ASSERT_NEAR(T(0), v, 1e-12) << i;
    ASSERT_EQ(mp->outputValue, v);
    ASSERT_EQ(mp->rampPosition, v >= 0.5 ? 1.0 : 0.0);
    previous = v;
  }
  mp->editor.randomizable = false;
  mp->Randomize(YMultiParameter::RandomizeRange::Full);
  EXPECT_EQ(mp->GetValueParameter().GetCurrentValue(), previous);
}

TEST_F(YMultiParameterPropagationTest, PropagationAllocatesNothing) {
  YMultiParameter* plain = AddMultiParameter(YMultiParameterMode::Normal, 0.0);
  YMultiParameter* shaped = AddMultiParameter(YMultiParameterMode::Normal, 0.0);
  YMultiParameter* banks = AddMultiParameter(YMultiParameterMode::Banks, 0.0);
  YMultiParameter* pad = AddMultiParameter(YMultiParameterMode::Banks, 0.0);
  YMultiParameter* padY = AddMultiParameter(YMultiParameterMode::Normal, 0.0);
  YMultiParameter* trigger = AddMultiParameter(YMultiParameterMode::Trigger, 0.0);
  pad->xyPad4Banks = true;
  pad->SetBankCount(5);
  trigger->randomizer = true;
  for (int i = 0; i < 4; ++i) AddLink(*plain, ("T" + std::to_string(i)).c_str());
  YParameterLink* curve = AddLink(*shaped, "T4");
  curve->GetShape().AddPoint(0.3, 0.7);
  curve->GetShape().Changed();
  curve->UpdateShape();
  curve->SetShapeEnabled(true);
  SetExpression(*AddLink(*shaped, "T5"), "p1*0.5 + mp1*x");
  AddLink(*banks, "T6");
  AddLink(*pad, "T7");
  AddLink(*trigger, "T1");
  plugin.RebuildMultiParameterDependants();
  for (YMultiParameter* mp : {plain, shaped, banks, pad}) SetTime(mp->GetSpeedParameter(), 0.1);

  double x = 0.0;
  const auto drive = [&] {
    for (int round = 0; round < 20; ++round) {
      x = x > 0.9 ? 0.05 : x + 0.07;
      for (YMultiParameter* mp : {plain, shaped, banks, pad, padY, trigger}) Edit(*mp, x);
      for (YMultiParameter* mp : {plain, shaped, banks, pad, padY})
        (void)mp->PropagateValue(Propagate::Immediate);
      Blocks(3);
    }
  };
  drive();  // warm-up
  EXPECT_EQ(model_test::CountAllocations(drive), 0);
}

// An editor thread moves the Values (holding the plug-in lock, as the host's parameter calls do)
// while the audio thread runs the per-block step; every target ends at its MultiParameter's value.
TEST_F(YMultiParameterPropagationTest, EditorAndAudioThreadsPropagateTogetherThreads) {
  std::vector<YMultiParameter*> mps;
  for (int i = 0; i < 4; ++i) {
    YMultiParameter* mp = AddMultiParameter(i == 3 ? YMultiParameterMode::Switch : YMultiParameterMode::Normal, 0.0);
    AddLink(*mp, ("T" + std::to_string(i)).c_str());
    mps.push_back(mp);
  }
  SetTime(mps[0]->GetSpeedParameter(), 0.05);
  SetTime(mps[3]->GetSwitchTimeParameter(), 0.02);
  SetExpression(*AddLink(*mps[1], "T4"), "mp1");
  plugin.RebuildMultiParameterDependants();

  std::atomic<bool> stop{false};
  YProgressWatchdog watchdog("edits against blocks", {"audio thread", "editor thread"});
  std::thread audio([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      plugin.ProcessMultiParameters(kBlock);
      watchdog.Advance(0);
      std::this_thread::yield();  // a block, then a pause, as a host plays
    }
    watchdog.Done(0);
  });
  std::thread editor([&] {
    double v = 0.0;
    for (int i = 0; i < 3000; ++i) {
      v = v > 0.95 ? 0.0 : v + 0.013;
      YMultiParameter* mp = mps[static_cast<size_t>(i) % mps.size()];
      YScopedLock hold(plugin.GetPluginLock());
      Edit(*mp, i >= 2996 ? 1.0 : v);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  editor.join();
  // Let the glides and the switch ramp arrive.
  for (int i = 0; i < 400; ++i) std::this_thread::yield();
  stop.store(true);
  audio.join();
  Blocks(200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(T(i), 1.0) << i;
  EXPECT_EQ(T(4), 1.0);
}


// A load rebuilds the dependant lists under the plug-in lock while another thread propagates a
// MultiParameter that has a dependant; the dependant's push waits for the plug-in lock, so the
// propagation must not hold the dependant lock meanwhile, or the two wait for each other.
TEST_F(YMultiParameterPropagationTest, DependantsRebuiltUnderThePluginLockWhileAnotherThreadPropagatesThreads) {
  YMultiParameter* source = AddMultiParameter(YMultiParameterMode::Normal, 0.0);
  YMultiParameter* reader = AddMultiParameter(YMultiParameterMode::Normal, 0.0);
  AddLink(*source, "T0");
  SetExpression(*AddLink(*reader, "T1"), "mp1");
  plugin.RebuildMultiParameterDependants();
  ASSERT_EQ(source->GetDependants(), std::vector<int32_t>{1});

  constexpr int kRounds = 2000;
  YProgressWatchdog watchdog("dependant rebuilds against a propagation", {"loader", "editor"});
  std::thread editor([&] {
    for (int i = 0; i < kRounds; ++i) {
      Edit(*source, (i % 100) / 100.0);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  for (int i = 0; i < kRounds; ++i) {
    YScopedLock hold(plugin.GetPluginLock());
    plugin.RebuildMultiParameterDependants();
    watchdog.Advance(0);
  }
  watchdog.Done(0);
  editor.join();
  EXPECT_EQ(source->GetDependants(), std::vector<int32_t>{1});
  Edit(*source, 0.75);
  EXPECT_DOUBLE_EQ(T(0), 0.75);
  EXPECT_DOUBLE_EQ(T(1), 0.75);
}

}  // namespace
