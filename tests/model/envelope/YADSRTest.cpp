// The ADSR envelope: the points it builds, the tempo grid, the tremolo rates, the state machine of
// a running envelope, the tremolo stages, randomized presets, set-up order and allocations.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/system/YRandom.h"
#include "core/threads/YEventReceiver.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YParameter.h"
#include "model/envelope/YADSR.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YProcessContext.h"

namespace {

using P = YADSRParameter;

// X is a position in samples and y a level, the units the built envelope uses, so expected lists
// can be written as plain number pairs.
struct Point {
  double x;
  double y;
};

::testing::AssertionResult HasPoints(const YEnvelope& envelope, const std::vector<Point>& expected) {
  // The count is compared first because the loop below indexes expected with the envelope's own
  // indices.
  if (envelope.GetPointCount() != static_cast<int32_t>(expected.size())) {
    return ::testing::AssertionFailure() << envelope.GetPointCount() << " points, expected " << expected.size();
  }
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
    const YEnvelopePoint& p = envelope.GetPoint(i);
    // The position tolerance of 1e-9 is wider than the 1e-10 by which the sustain's end point is
    // set back, so this check cannot tell 3360 - 1e-10 from 3360. A test that cares about the gap
    // has to compare that point itself.
    if (std::fabs(p.X - expected[i].x) > 1e-9 || std::fabs(p.Y - expected[i].y) > 1e-12) {
      return ::testing::AssertionFailure() << "point " << i << " is (" << p.X << ", " << p.Y << "), expected ("
                                           << expected[i].x << ", " << expected[i].y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Fixture that owns one ADSR with default settings at 48000 samples a second, so 0.01 s reads as
// 480 samples in the tests. Nothing is built in SetUp: a test changes settings first and then
// calls Update, or a helper that does.
class YADSRTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    adsr = std::make_unique<YADSR>();
    adsr->SampleRate = 48000.0;
  }
  void TearDown() override {
    // The raw pointers are dropped before the parameters they point to, and the ADSR is destroyed
    // while the base fixture's system is still up.
    parameterSet.clear();
    parameters.clear();
    adsr.reset();
    YSystemTest::TearDown();
  }

  // Sets one value in both settings records.
  void Set(P which, double value) {
    // This writes the numbers and nothing more; the built points and DefaultState keep their old
    // values until Update runs.
    adsr->ActiveSettings[which] = value;
    adsr->EditSettings[which] = value;
  }
  // Runs the state forward by n samples in one step.
  double Advance(YADSRState& state, double n) { return adsr->GetValue(state, n); }
  // Builds, starts a note, runs it 1000 samples (into the sustain at the default times) and triggers
  // it again; `levelBefore`, where given, receives the level just before the retrigger.
  void RetriggerAfter1000(YADSRState& state, double* levelBefore = nullptr) {
    // Building here lets callers change a setting or a shape and call this helper directly. The
    // second Trigger has offset 0, so the resulting position shows just where the attack is taken
    // up again.
    adsr->Update();
    adsr->Trigger(state, 0.0, nullptr);
    Advance(state, 1000.0);
    if (levelBefore != nullptr) *levelBefore = adsr->GetValue(state, 0.0);
    adsr->Trigger(state, 0.0, nullptr);
  }

  // Hands the ADSR one parameter per setting (-1 ... 10, at the active value), as a voice context
  // reads them; parameterSet[i] may be changed before the next build.
  void UseParameterSet() {
    for (int32_t i = 0; i < YADSRSettings::kCount; ++i) {
      auto p = std::make_unique<YRangeParameterOf<YValueSetting>>();
      // The range is set before the value is written, and it is wide enough for the negative shape
      // values as well as the times in seconds.
      p->GetSetting()->SetRange(-1.0, 10.0);
      *p->GetCurrentValuePointer() = adsr->ActiveSettings.Values[i];
      // The raw pointer is taken before the owner is moved into its vector. Moving a unique_ptr
      // leaves the parameter at the same address, so the pointer stays valid.
      parameterSet.push_back(p.get());
      parameters.push_back(std::move(p));
    }
    // The array address is taken after the last push_back, since growing the vector could move it.
    // Later changes must replace entries in place and not add any.
    adsr->ParameterSet = parameterSet.data();
  }

  std::unique_ptr<YADSR> adsr;
  // Owns the parameters that parameterSet points to.
  std::vector<std::unique_ptr<YRangeParameterOf<YValueSetting>>> parameters;
  // The array the ADSR reads, indexed like the settings. An entry may be null, which stands for a
  // setting without a parameter.
  std::vector<YRangeParameter*> parameterSet;
};

// ---- building ----

TEST_F(YADSRTest, DefaultsAt48kHz) {
  adsr->Update();
  const YADSRState& s = adsr->DefaultState;
  EXPECT_DOUBLE_EQ(s.DelayEnd, 0.0);
  EXPECT_DOUBLE_EQ(s.AttackEnd, 480.0);
  EXPECT_DOUBLE_EQ(s.HoldEnd, 480.0);
  EXPECT_DOUBLE_EQ(s.DecayEnd, 960.0);
  // The sustain segment has a length of its own, 0.05 s or 2400 samples, counted from the decay's
  // end: 960 + 2400 = 3360. The release adds another 2400.
  EXPECT_DOUBLE_EQ(s.SustainEnd, 3360.0);
  EXPECT_DOUBLE_EQ(s.ReleaseEnd, 5760.0);
  EXPECT_TRUE(HasPoints(adsr->BuiltEnvelope, {{0, 0}, {480, 1}, {960, 0.5}, {3360 - 1e-10, 0.5}, {5760, 0}}));
  // HasPoints would also accept exactly 3360, so the small step back before the sustain's end is
  // checked here.
  EXPECT_LT(adsr->BuiltEnvelope.GetPoint(3).X, 3360.0);
  EXPECT_DOUBLE_EQ(adsr->BuiltEnvelope.MaxX, 5760.0);
  EXPECT_DOUBLE_EQ(s.FadeOutStep, 1.0);  // no tremolo: SetTempo's neutral steps
  for (int32_t i = 0; i < adsr->BuiltEnvelope.GetPointCount(); ++i) {
    EXPECT_EQ(adsr->BuiltEnvelope.GetPoint(i).Flags, 0x80u);
    EXPECT_EQ(adsr->BuiltEnvelope.GetPoint(i).Type, 1);
  }
}

TEST_F(YADSRTest, PointFieldsCarryShapesAndSmoothing) {
  // At 48000 samples a second 0.005 s is 240 samples, which puts the stage ends at 240, 720, 960,
  // 1440, 3840 and 6240.
  Set(P::Delay, 0.005);
  Set(P::Hold, 0.005);
  Set(P::HoldLevel, 0.8);
  Set(P::Sustain, 0.0);
  Set(P::AttackShape, 0.3);
  Set(P::DecayShape, -0.4);
  Set(P::ReleaseShape, 0.6);
  Set(P::Smoothing, 0.2);
  adsr->Update();
  // start, delay end, peak, hold end, decay end, sustain end, release start, end
  const YEnvelope& e = adsr->BuiltEnvelope;
  EXPECT_TRUE(HasPoints(e, {{0, 0}, {240, 0}, {720, 1}, {960, 0.8}, {1440, 0}, {3840 - 1e-10, 0}, {3840, 0.5},
                            {6240, 0}}));
  // The attack shape arrives with its sign reversed, 0.3 as -0.3, while the decay and release
  // shapes keep theirs. The delay and hold points carry the shape of the stage that follows them.
  const double curvatures[] = {-0.3, -0.3, -0.4, -0.4, 0.0, 0.6, 0.6, 0.0};
  const double smooth1[] = {0, 0.2, 0.2, 0.2, 0.2, 0, 0, 0};
  const double smooth2[] = {0, 0.2, 0.2, 0.2, 0, 0, 0, 0};
  for (int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(e.GetPoint(i).Curvature, curvatures[i]);
    EXPECT_DOUBLE_EQ(e.GetPoint(i).SmoothX1, smooth1[i]);
    EXPECT_DOUBLE_EQ(e.GetPoint(i).SmoothX2, smooth2[i]);
  }
}

TEST_F(YADSRTest, HoldStageAndOptionalPoints) {
  // A hold this short counts as none: no hold point is added and HoldEnd stays on AttackEnd.
  Set(P::Hold, 1e-11);
  adsr->Update();
  EXPECT_DOUBLE_EQ(adsr->DefaultState.HoldEnd, adsr->DefaultState.AttackEnd);
  EXPECT_EQ(adsr->BuiltEnvelope.GetPointCount(), 5);

  Set(P::Hold, 2e-10);  // any hold above 1e-10 s lasts at least 0.1 % of the attack
  adsr->Update();
  // By itself 2e-10 s would be about 0.00001 samples. The lower limit of 0.1 % of 480 samples
  // gives 0.48 instead, which keeps the hold point clearly apart from the peak.
  EXPECT_DOUBLE_EQ(adsr->DefaultState.HoldEnd, 480.0 + 0.48);
  EXPECT_NEAR(adsr->BuiltEnvelope.GetPoint(2).X, 480.48, 1e-9);

  Set(P::Hold, 0.0);
  // At full sustain the level does not fall after the peak, so the decay's end point is left out
  // and four points remain.
  Set(P::Sustain, 1.0);
  adsr->Update();
  EXPECT_TRUE(HasPoints(adsr->BuiltEnvelope, {{0, 0}, {480, 1}, {3360 - 1e-10, 1}, {5760, 0}}));

  // A silent sustain gets an extra point at 3360 with level 0.5. It gives the release shape a
  // height to fall from, and the 1e-10 before it keeps the two points in ascending order.
  Set(P::Sustain, 0.0);
  adsr->Update();
  EXPECT_TRUE(HasPoints(adsr->BuiltEnvelope, {{0, 0}, {480, 1}, {960, 0}, {3360 - 1e-10, 0}, {3360, 0.5}, {5760, 0}}));
}

TEST_F(YADSRTest, DecayEndIsAtLeastOneSample) {
  Set(P::Attack, 0.0);
  Set(P::Decay, 0.0);
  adsr->Update();
  EXPECT_DOUBLE_EQ(adsr->DefaultState.DecayEnd, 1.0);
}

TEST_F(YADSRTest, CustomShapeScalesAttackAndRelease) {
  adsr->CustomShape = true;
  adsr->Update();
  // The attack envelope over 480 samples, the flat 0.05 s, the release shape over 2400 samples
  // starting at the attack's last level.
  EXPECT_TRUE(HasPoints(adsr->BuiltEnvelope, {{0, 0}, {240, 1}, {480, 0.5}, {2880, 0.5}, {5280, 0}}));
  EXPECT_DOUBLE_EQ(adsr->DefaultState.AttackEnd, 480.0);
  EXPECT_DOUBLE_EQ(adsr->DefaultState.DecayEnd, 480.0);
  EXPECT_DOUBLE_EQ(adsr->DefaultState.SustainEnd, 2880.0);
  EXPECT_DOUBLE_EQ(adsr->BuiltEnvelope.MaxX, 5280.0);

  // With an attack of one sample the shape's middle point lands at 0.5, so the custom points still
  // have distinct positions.
  Set(P::Attack, 0.0);  // the attack lasts at least one sample
  adsr->Update();
  EXPECT_DOUBLE_EQ(adsr->DefaultState.AttackEnd, 1.0);
  EXPECT_DOUBLE_EQ(adsr->BuiltEnvelope.GetPoint(1).X, 0.5);
}

TEST_F(YADSRTest, CustomShapeNeverPutsTheSustainOnTheGrid) {
  adsr->CustomShape = true;
  adsr->ADSRTempoSync = 5;  // "1/16" at 120 bpm: 0.125 s
  adsr->Update();
  const YADSRState& s = adsr->DefaultState;
  EXPECT_DOUBLE_EQ(s.AttackEnd, 6000.0);
  // The attack and release of 0.01 s and 0.05 s both become 0.125 s, or 6000 samples, but the 0.05
  // s between them stays at 2400 samples.
  EXPECT_DOUBLE_EQ(s.SustainEnd, 6000.0 + 2400.0);
  EXPECT_DOUBLE_EQ(s.ReleaseEnd, 8400.0 + 6000.0);
}

TEST_F(YADSRTest, CustomReleaseStartsAtTheAttacksLastLevel) {
  adsr->CustomShape = true;
  adsr->AttackEnvelope.GetPoint(2).Y = 0.25;
  // The release shape's own first level of 0.8 differs from the attack's last level of 0.25 on
  // purpose. The built release must start at 0.25, or the level would jump where the two shapes
  // meet.
  adsr->ReleaseEnvelope.GetPoint(0).Y = 0.8;
  adsr->Update();
  const YEnvelope& e = adsr->BuiltEnvelope;
  ASSERT_EQ(e.GetPointCount(), 5);
  EXPECT_DOUBLE_EQ(e.GetPoint(3).Y, 0.25);
  EXPECT_DOUBLE_EQ(e.GetPoint(4).Y, 0.0);
}

// ---- tempo ----

TEST_F(YADSRTest, TempoGrid) {
  struct Case {
    int32_t grid;
    double seconds;
    double expected;
  } cases[] = {
      {0, 0.3, 0.3},         {1, 0.3, 0.5},          {3, 0.3, 1.0 / 3.0}, {5, 0.3, 0.375}, {3, 0.6, 1.0},
      {1, 0.5, 0.5},         {1, 0.1, 0.125},        {2, 0.5, 2.0 / 3.0}, {4, 0.1, 1.0 / 6.0},
      {4, 0.05, 1.0 / 12.0}, {6, 0.3, 0.5},          {7, 0.3, 0.5},       {7, 0.0, 0.0},
  };
  // At 120 bpm a beat lasts 0.5 s. Grid 1 halves it as long as the result still covers the time:
  // 0.1 s gives 0.5, 0.25, 0.125 and stops there, because 0.0625 would be too short. Grid 5 counts
  // steps of 0.125 s, so 0.3 s takes three of them, 0.375 s. Grid 0 returns the time as it is, and
  // a time of 0 stays 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.grid << " " << c.seconds);
    adsr->ADSRTempoSync = c.grid;
    EXPECT_NEAR(adsr->GridTime(c.seconds), c.expected, 1e-12);
  }
  adsr->ADSRTempoSync = 1;
  // GridTime reads the grid and the tempo at each call, whereas the stage ends take them in at
  // Update: 0.3 s becomes 0.5 s, or 24000 samples.
  Set(P::Attack, 0.3);
  adsr->Update();
  EXPECT_NEAR(adsr->DefaultState.AttackEnd, 0.5 * 48000.0, 1e-6);
}

TEST_F(YADSRTest, TempoWithoutUsableBeatUsesNoGrid) {
  // Dividing 60 by these tempos gives an infinite, a negative, a NaN and a zero beat length, none
  // of which can be halved or repeated to reach a time.
  for (double tempo : {0.0, -60.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(tempo);
    for (int32_t grid = 1; grid < YADSR::kADSRTempoSyncCount; ++grid) {
      adsr->ADSRTempoSync = grid;
      adsr->Tempo = tempo;
      EXPECT_DOUBLE_EQ(adsr->GridTime(0.3), 0.3);
      adsr->Update();  // returns: the build is bounded
      EXPECT_DOUBLE_EQ(adsr->DefaultState.AttackEnd, 480.0);
    }
  }
  adsr->ADSRTempoSync = 1;
  adsr->Tempo = 120.0;
  // The results are not compared; the test passes when the calls return.
  for (double t : {-1.0, std::numeric_limits<double>::quiet_NaN(), 1e300}) adsr->GridTime(t);  // bounded
}

TEST_F(YADSRTest, TremoloRates) {
  // The amount must be above zero, because without tremolo the steps are neutral and say nothing
  // about the rate.
  Set(P::Tremolo, 0.5);
  struct Case {
    const char* name;
    double hertz;
  } cases[] = {{"Off", 6.0}, {"1/4", 2.0}, {"1/4 T", 3.0}, {"1", 0.5}, {"32", 120.0 / 240.0 / 32.0}, {"1/64 T", 48.0}};
  // The rates follow from 120 bpm: a quarter note is 2 Hz, a triplet runs 1.5 times as fast, a
  // whole note takes 2 s, and "32" is 32 whole notes or 64 s. "1/64 T" is 2 * 16 * 1.5 = 48 Hz.
  // "Off" uses a fixed 6 Hz.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The index is looked up by name so that the cases do not depend on the table's order. Each
    // name used here has to be in the table, since the search stops at a match.
    int32_t index = 0;
    while (std::string(YADSR::kTempoSyncNames[index]) != c.name) ++index;
    adsr->TempoSync = index;
    adsr->Update();
    // TremoloStep is the part of a wave cycle covered by one sample, so multiplying by the sample
    // rate gives hertz.
    EXPECT_NEAR(adsr->DefaultState.TremoloStep * 48000.0, c.hertz, 1e-9);
  }
}

TEST_F(YADSRTest, TremoloAmountAndFadeIn) {
  Set(P::Tremolo, 0.5);
  Set(P::TremoloFadeIn, 0.001);
  adsr->Update();
  EXPECT_DOUBLE_EQ(adsr->DefaultState.TremoloAmount, 0.5);
  EXPECT_DOUBLE_EQ(adsr->DefaultState.FadeInStep, 1.0 / 48.0);
  adsr->TremoloBySustain = true;
  adsr->TremoloRandomPhase = true;  // the fade-in lasts at least 0.02 s
  adsr->Update();
  // TremoloBySustain scales the amount by the sustain level: 0.5 * 0.5 = 0.25.
  EXPECT_DOUBLE_EQ(adsr->DefaultState.TremoloAmount, 0.25);
  // The 0.001 s set above is raised to 0.02 s, which is 960 samples, so each sample adds 1/960 to
  // the fade.
  EXPECT_DOUBLE_EQ(adsr->DefaultState.FadeInStep, 1.0 / 960.0);
  EXPECT_DOUBLE_EQ(adsr->DefaultState.FadeOutStep, 1.0 / 2400.0);
}

// Counts the delivered tempo events and keeps the sender of the last one, which it does not own.
class TempoListener : public YEventReceiver {
 public:
  void OnTempo(const YADSREventArgs& args) {
    ++calls;
    last = args.adsr;
  }
  int32_t calls = 0;
  YADSR* last = nullptr;
};

TEST_F(YADSRTest, TempoChangePostsOnceAndRebuildsOnlyWithAGrid) {
  TempoListener listener;
  adsr->TempoEvent().AddCallback(&listener, &TempoListener::OnTempo);
  adsr->Update();
  // The stamp changes with a rebuild, so comparing it later shows whether SetTempo built the
  // points again.
  const int32_t stamp = adsr->BuiltEnvelope.Stamp;

  adsr->SetTempo(adsr->DefaultState, 120.0);  // unchanged: nothing
  EXPECT_EQ(adsr->TempoEvent().GetPendingCount(), 0);
  // Two changes before the queue is flushed share one pending call. The listener runs in Flush and
  // not inside SetTempo.
  adsr->SetTempo(adsr->DefaultState, 90.0);
  adsr->SetTempo(adsr->DefaultState, 100.0);
  EXPECT_EQ(adsr->TempoEvent().GetPendingCount(), 1);
  EXPECT_EQ(adsr->BuiltEnvelope.Stamp, stamp);  // no grid, no rebuild
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.last, adsr.get());

  adsr->ADSRTempoSync = 1;
  adsr->SetTempo(adsr->DefaultState, 60.0);
  EXPECT_NE(adsr->BuiltEnvelope.Stamp, stamp);
  // After six halvings 0.015625 s still covers the attack of 0.01 s, while a seventh would give
  // 0.0078 s. The attack ends at 750 samples.
  EXPECT_DOUBLE_EQ(adsr->DefaultState.AttackEnd, 0.015625 * 48000.0);  // 1 s halved down to 1/64
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.calls, 2);
}

// ---- the state machine ----

TEST_F(YADSRTest, NegativePositionOnlyAdvances) {
  adsr->Update();
  YADSRState state;
  // A trigger offset is stored as a negative position, so the note begins that many samples later.
  adsr->Trigger(state, 100.0, nullptr);
  EXPECT_DOUBLE_EQ(state.Position, -100.0);
  EXPECT_EQ(adsr->GetValue(state, 64.0), 0.0);
  EXPECT_DOUBLE_EQ(state.Position, -36.0);
  // The block from -36 to 28 crosses the start of the note, yet it returns 0 because the level is
  // taken at the block's beginning. The next call starts at 28 and returns 28 / 480.
  EXPECT_EQ(adsr->GetValue(state, 64.0), 0.0);
  EXPECT_DOUBLE_EQ(state.Position, 28.0);
  EXPECT_NEAR(adsr->GetValue(state, 64.0), 28.0 / 480.0, 1e-12);
}

TEST_F(YADSRTest, TriggerContinuesOrStartsOver) {
  struct Case {
    const char* name;
    double delay;
    double hold;
    double advance;     // samples run before the second trigger
    double expected;    // position after it (offset 10)
  } cases[] = {
      {"in the attack", 0.0, 0.0, 100.0, 100.0},
      {"in the hold", 0.0, 0.01, 700.0, 700.0},
      {"with a delay", 0.01, 0.0, 700.0, -10.0},
      {"ran out", 0.0, 0.0, 1e6, -10.0},
  };
  // A retrigger during the attack or hold leaves the position alone and ignores the offset of 10.
  // With a delay, or after the envelope has run out, the note starts over at -10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(P::Delay, c.delay);
    Set(P::Hold, c.hold);
    adsr->Update();
    YADSRState state;
    adsr->Trigger(state, 0.0, nullptr);
    Advance(state, c.advance);
    if (c.advance >= 1e6) {
      // Release sets up a countdown, the next call enters the release, and the long step after it
      // runs past the end. The three calls are needed in this order.
      adsr->Release(state, 0.0, true, nullptr);
      Advance(state, 1.0);
      Advance(state, 1e6);
    }
    adsr->Trigger(state, 10.0, nullptr);
    EXPECT_DOUBLE_EQ(state.Position, c.expected);
    EXPECT_FALSE(state.Finished);
    EXPECT_FALSE(state.Released);
  }
}

TEST_F(YADSRTest, NeverStartedStateIsMarkedFinished) {
  adsr->Update();
  YADSRState state;
  // A state that was never triggered has nothing to release. It is marked finished with no
  // countdown pending, so the following Trigger starts over from its offset.
  adsr->Release(state, 0.0, false, nullptr);
  EXPECT_TRUE(state.Finished);
  EXPECT_FALSE(state.ReleasePending);
  adsr->Trigger(state, 5.0, nullptr);
  EXPECT_DOUBLE_EQ(state.Position, -5.0);
  EXPECT_FALSE(state.Finished);
}

TEST_F(YADSRTest, RetriggerFromSustainRestartsWhereTheAttackReachesTheLevel) {
  YADSRState state;
  double levelBefore = 0.0;
  RetriggerAfter1000(state, &levelBefore);
  EXPECT_DOUBLE_EQ(levelBefore, 0.5);
  // Jumping back to 0 would make the level drop from 0.5 to silence. The linear attack passes 0.5
  // at half of its 480 samples, so the note resumes at 240 and rises from there.
  EXPECT_DOUBLE_EQ(state.Position, 0.0 + 0.5 * 480.0);

  Set(P::Delay, 0.0);
  Set(P::AttackShape, 0.7);  // shaped: 20 rounds of bisection
  YADSRState shaped;
  RetriggerAfter1000(shaped);
  EXPECT_NE(shaped.Position, 240.0);
  // Twenty halvings of 480 samples leave an interval of about 0.0005 samples, so the level found
  // is close to 0.5 without being exact.
  EXPECT_NEAR(shaped.Segments.ValueAtNoCursor(shaped.Position), 0.5, 1e-3);
  EXPECT_GT(std::fabs(shaped.Segments.ValueAtNoCursor(shaped.Position) - 0.5), 1e-9);  // 20 rounds, not 40
}

TEST_F(YADSRTest, RetriggerWithCustomShapeBisectsFortyRounds) {
  adsr->CustomShape = true;
  YADSRState state;
  double levelBefore = 0.0;
  RetriggerAfter1000(state, &levelBefore);
  EXPECT_DOUBLE_EQ(levelBefore, 0.5);
  // Attack (0, 0) - (240, 1): the first place at level 0.5 is 120.
  EXPECT_NEAR(state.Position, 120.0, 1e-8);

  // The shape now starts at 1, stays there and falls to 0.5, so no rising part passes the level.
  adsr->AttackEnvelope.GetPoint(0).Y = 1.0;  // no rising attack: start at 0
  adsr->AttackEnvelope.Changed();
  YADSRState falling;
  RetriggerAfter1000(falling);
  EXPECT_EQ(falling.Position, 0.0);
}

TEST_F(YADSRTest, ReleaseCompletesTheDecayUnlessImmediate) {
  adsr->Update();
  struct Case {
    bool option;
    bool immediate;
    double offset;
    double countdown;
  } cases[] = {{true, false, 0.0, 860.0}, {true, false, 16.0, 876.0}, {true, true, 16.0, 16.0}, {false, true, 16.0, 876.0}};
  // The release waits for the decay to end at 960. From position 100 that is 860 samples, plus the
  // offset of 16 makes 876. The wait is skipped when both the option and the argument ask for it,
  // and then the offset alone remains.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.option << c.immediate << c.offset);
    adsr->ImmediateRelease = c.option;
    YADSRState state;
    adsr->Trigger(state, 0.0, nullptr);
    Advance(state, 100.0);
    adsr->Release(state, c.offset, c.immediate, nullptr);
    EXPECT_TRUE(state.ReleasePending);
    EXPECT_DOUBLE_EQ(state.ReleaseCountdown, c.countdown);
    adsr->Release(state, 0.0, true, nullptr);  // a second release changes nothing
    EXPECT_DOUBLE_EQ(state.ReleaseCountdown, c.countdown);
    // Using up the countdown exactly does not start the release yet; the call after it does.
    Advance(state, c.countdown);
    EXPECT_FALSE(state.Released);
    Advance(state, 1.0);
    EXPECT_TRUE(state.Released);
    // The call that enters the release jumps to SustainEnd and does not add its own sample, hence
    // 3360 and not 3361.
    EXPECT_DOUBLE_EQ(state.Position, 3360.0);
  }
}

TEST_F(YADSRTest, ReleaseContinuesFromTheLevelReached) {
  Set(P::Sustain, 0.0);
  adsr->Update();
  YADSRState state;
  adsr->Trigger(state, 0.0, nullptr);
  Advance(state, 384.0);  // 0.8 of the linear attack
  adsr->Release(state, 0.0, true, nullptr);
  EXPECT_DOUBLE_EQ(adsr->GetValue(state, 1.0), 0.8);
  EXPECT_TRUE(state.Released);
  // The built release falls from 0.5, but the note is at 0.8. The factor 0.8 / 0.5 = 1.6 joins the
  // two without a step, and half-way down it gives 0.25 * 1.6 = 0.4.
  EXPECT_DOUBLE_EQ(state.ReleaseScale, 1.6);  // against the 0.5 of the release start point
  EXPECT_DOUBLE_EQ(adsr->GetValue(state, 1200.0), 0.8);
  EXPECT_DOUBLE_EQ(adsr->GetValue(state, 1.0), 0.4);  // half-way through the release
  adsr->GetValue(state, 1e5);
  EXPECT_EQ(adsr->GetValue(state, 1.0), 0.0);  // past the end: the last value

  adsr->Release(state, 0.0, true, nullptr);
  EXPECT_FALSE(state.Finished);  // released already: nothing happens
}

TEST_F(YADSRTest, ReleaseFromSilentSustainStaysSilent) {
  Set(P::Sustain, 0.0);
  adsr->Update();
  YADSRState state;
  adsr->Trigger(state, 0.0, nullptr);
  Advance(state, 2000.0);  // sustaining at 0
  // The extra release point at 0.5 matters here: with a start level of 0 the scale would be 0 / 0,
  // which is NaN.
  adsr->Release(state, 0.0, true, nullptr);
  adsr->GetValue(state, 1.0);
  EXPECT_TRUE(state.Released);
  EXPECT_DOUBLE_EQ(state.ReleaseScale, 0.0);  // v / 0.5 with v = 0
  EXPECT_EQ(adsr->GetValue(state, 100.0), 0.0);
}

// The tremolo's dip at one state position, with the phase on the wave's crest and full fade.
struct StageCase {
  const char* name;
  bool decayOption;
  bool releaseOption;
  // Samples to run before the level is read, counted from the trigger, or from the start of the
  // release when release is set.
  double advance;
  bool release;
  bool dips;
};

TEST_F(YADSRTest, TremoloRunsOnlyInItsStages) {
  const StageCase cases[] = {
      {"delay", false, false, 100.0, false, false},
      {"attack", true, true, 700.0, false, false},
      {"hold", true, true, 1000.0, false, false},
      {"decay without option", false, false, 1500.0, false, false},
      {"decay with option", true, false, 1500.0, false, true},
      {"sustain", false, false, 3000.0, false, true},
      {"release without option", false, false, 1000.0, true, false},
      {"release with option", false, true, 1000.0, true, true},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new ADSR for each case keeps options and the generator from carrying over to the next.
    adsr = std::make_unique<YADSR>();
    adsr->SampleRate = 48000.0;
    Set(P::Delay, 0.005);  // delay 240, attack to 720, hold to 1200, decay to 1680
    Set(P::Hold, 0.01);
    Set(P::Tremolo, 0.25);
    adsr->TremoloInDecayStage = c.decayOption;
    adsr->TremoloInReleaseStage = c.releaseOption;
    adsr->Update();
    ASSERT_NE(adsr->TremoloGenerator, nullptr);  // created by Update
    // A quarter of the way into the table is the wave's crest, the same place that phase 0.25
    // selects below.
    const float crest = adsr->TremoloGenerator->Wavetable[YSignalGenerator::kTableSize / 4];
    ASSERT_GT(crest, 0.5f);

    YADSRState state;
    adsr->Trigger(state, 0.0, nullptr);
    EXPECT_EQ(state.TremoloFade, 1.0);  // no fade-in
    if (c.release) {
      Advance(state, 3000.0);
      adsr->Release(state, 0.0, true, nullptr);
      Advance(state, 1.0);
      ASSERT_TRUE(state.Released);
    }
    // Phase and fade are overwritten after the run, since running the envelope moves them in the
    // tremolo stages. The positions reached lie inside the named stage, for example 1499 between
    // 1200 and 1680 for the decay.
    Advance(state, c.advance - 1.0);
    state.TremoloPhase = 0.25;
    state.TremoloFade = 1.0;
    const double plain = state.ReleaseScale * state.Segments.ValueAtNoCursor(state.Position);
    // A step of 0 reads the level at the very position used for the plain value, so the difference
    // is the tremolo's share: amount times crest.
    const double value = adsr->GetValue(state, 0.0);
    EXPECT_NEAR(plain - value, c.dips ? 0.25 * crest : 0.0, 1e-6) << "position " << state.Position;
  }
}

TEST_F(YADSRTest, TremoloFadesInFromTrigger) {
  Set(P::Tremolo, 0.5);
  Set(P::TremoloFadeIn, 0.01);  // 480 samples
  adsr->Update();
  YADSRState state;
  adsr->Trigger(state, 0.0, nullptr);
  EXPECT_EQ(state.TremoloFade, 0.0);
  EXPECT_TRUE(state.FadingIn);
  // This step starts in the attack, where the tremolo does not run, so its 2000 samples move
  // neither fade nor phase. The 240 samples after it bring the fade to 240 / 480, and the 480
  // after those would reach 1.5 but stop at 1. The phase counts 240 + 480 = 720 samples.
  Advance(state, 2000.0);  // sustain
  Advance(state, 240.0);
  EXPECT_DOUBLE_EQ(state.TremoloFade, 0.5);
  Advance(state, 480.0);
  EXPECT_DOUBLE_EQ(state.TremoloFade, 1.0);
  EXPECT_NEAR(state.TremoloPhase, 720.0 * 6.0 / 48000.0, 1e-12);
}

TEST_F(YADSRTest, RandomPhaseDrawsFromTheContextOrTheSharedState) {
  Set(P::Tremolo, 0.5);
  adsr->TremoloRandomPhase = true;
  adsr->Update();

  YProcessContext context;
  context.RandomState = 12345;
  // Next works on the value passed in and leaves the shared state alone, so the expected number
  // can be computed beforehand. Finding it in the context afterwards shows that Trigger drew
  // exactly once and wrote the result back.
  const uint64_t next = YRandom::Next(12345);
  YADSRState state;
  adsr->Trigger(state, 0.0, &context);
  EXPECT_DOUBLE_EQ(state.TremoloPhase, static_cast<double>(next >> 16) / 4294967295.0);
  EXPECT_EQ(context.RandomState, next);

  YRandom::Seed(777);
  // Without a context the draw comes from the shared random state, and the phase is drawn anew
  // although the note is still running.
  adsr->Trigger(state, 0.0, nullptr);
  EXPECT_DOUBLE_EQ(state.TremoloPhase, static_cast<double>(YRandom::Next(777) >> 16) / 4294967295.0);
  EXPECT_EQ(YRandom::State(), YRandom::Next(777));
}

TEST_F(YADSRTest, RandomPresetsKeepTheTremoloOneTimeInThree) {
  int32_t kept = 0;
  int32_t cleared = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    // The amount is set again in each round because the round before may have cleared it.
    Set(P::Tremolo, 0.5);
    adsr->Update();
    ASSERT_TRUE(adsr->DefaultState.TremoloActive);
    YRandom::Seed(seed);
    adsr->PostProcessRandomPreset();
    // Repeats the draw from the same seed: a remainder of 0 keeps the tremolo, 1 or 2 clears it.
    // The preset step must update both settings records and DefaultState itself, as no Update
    // follows.
    const bool keep = ((YRandom::Next(seed) >> 16) % 3) == 0;
    EXPECT_EQ(adsr->EditSettings[P::Tremolo], keep ? 0.5 : 0.0);
    EXPECT_EQ(adsr->ActiveSettings[P::Tremolo], keep ? 0.5 : 0.0);
    EXPECT_EQ(adsr->DefaultState.TremoloActive, keep);
    (keep ? kept : cleared)++;
  }
  // Both outcomes have to occur among the twelve fixed seeds, otherwise the loop would have tested
  // one branch alone.
  EXPECT_GT(kept, 0);
  EXPECT_GT(cleared, 0);
}

// ---- set-up order, per-voice settings, allocations ----

TEST_F(YADSRTest, TremoloBeforeSetUpStaysFinite) {
  // With a rate of 0 the step per sample cannot be computed by division, so it stays 0.
  adsr->SampleRate = 0.0;
  Set(P::Tremolo, 0.5);
  adsr->Update();
  EXPECT_EQ(adsr->TremoloGenerator, nullptr);  // no rate yet: created by the first note
  EXPECT_EQ(adsr->DefaultState.TremoloStep, 0.0);
  YADSRState state;
  adsr->Trigger(state, 0.0, nullptr);
  ASSERT_NE(adsr->TremoloGenerator, nullptr);
  for (double phase : {0.0, -3.7, 1e30, -1e30, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(phase);
    // Writing the phase directly gives GetValue numbers far outside one cycle, or not finite at
    // all, which must not end up as a table index or in the result.
    state.TremoloPhase = phase;
    EXPECT_TRUE(std::isfinite(adsr->GetValue(state, 16.0)));
  }
}

TEST_F(YADSRTest, ContextTakesTheParametersCurrentValues) {
  UseParameterSet();
  *parameterSet[static_cast<int32_t>(P::Attack)]->GetCurrentValuePointer() = 0.02;
  *parameterSet[static_cast<int32_t>(P::Tremolo)]->GetCurrentValuePointer() = 0.5;
  adsr->Update();

  YProcessContext context;
  YADSRState voice;
  // With a context the voice builds its own segments from the parameters: 0.02 s is 960 samples.
  // The active settings still hold 0.01 s and no tremolo, which is what the voice triggered
  // without a context gets below.
  adsr->Trigger(voice, 0.0, &context);
  EXPECT_TRUE(voice.OwnSettings);
  EXPECT_DOUBLE_EQ(voice.AttackEnd, 960.0);
  EXPECT_TRUE(voice.TremoloActive);
  EXPECT_NEAR(voice.TremoloStep * 48000.0, 6.0, 1e-9);  // its own tremolo steps
  EXPECT_DOUBLE_EQ(voice.TremoloAmount, 0.5);

  YADSRState plain;
  adsr->Trigger(plain, 0.0, nullptr);
  EXPECT_FALSE(plain.OwnSettings);
  EXPECT_DOUBLE_EQ(plain.AttackEnd, 480.0);
  EXPECT_FALSE(plain.TremoloActive);
}

// A setting the host does not see (no parameter) follows the active settings, also for a voice
// triggered before with other values.
TEST_F(YADSRTest, ContextTakesActiveValuesWhereNoParameterIsDefined) {
  UseParameterSet();
  // The entry is replaced in place, so the array address the ADSR holds stays valid.
  parameterSet[static_cast<int32_t>(P::Attack)] = nullptr;
  adsr->ActiveSettings[P::Attack] = 0.02;
  adsr->Update();
  YProcessContext context;
  YADSRState voice;
  voice.Settings[P::Attack] = 0.5;  // left over from an earlier note
  adsr->Trigger(voice, 0.0, &context);
  EXPECT_DOUBLE_EQ(voice.Settings[P::Attack], 0.02);
  EXPECT_DOUBLE_EQ(voice.AttackEnd, 960.0);
}

TEST_F(YADSRTest, NoteHandlingAllocatesNothingAfterSetUp) {
  Set(P::Tremolo, 0.3);
  adsr->TremoloRandomPhase = true;
  adsr->Update();
  YADSRState state;
  // State and tables are prepared outside the counted part, because the notes themselves must run
  // without touching the heap.
  adsr->PrepareState(state);
  const int64_t allocations = model_test::CountAllocations([&] {
    for (int32_t note = 0; note < 4; ++note) {
      adsr->Trigger(state, 3.0, nullptr);
      // 40 blocks of 64 are 2560 samples and reach the sustain; the 100 blocks after the release
      // are 6400 and run past its 2400. Each round thus covers all stages, the random phase and
      // both kinds of release.
      for (int32_t block = 0; block < 40; ++block) adsr->GetValue(state, 64.0);
      adsr->Release(state, 5.0, note % 2 == 0, nullptr);
      for (int32_t block = 0; block < 100; ++block) adsr->GetValue(state, 64.0);
    }
    // The tempo is the one already set, so this call counts the cost of an unchanged tempo.
    adsr->SetTempo(adsr->DefaultState, 120.0);
  });
  EXPECT_EQ(allocations, 0);
}

TEST_F(YADSRTest, PerVoiceNotesAllocateNothingOnceWarm) {
  UseParameterSet();
  adsr->Update();
  YProcessContext context;
  YADSRState state;
  adsr->PrepareState(state);
  adsr->Trigger(state, 0.0, &context);  // the first build sizes the state's own tables
  const int64_t allocations = model_test::CountAllocations([&] {
    for (int32_t note = 0; note < 4; ++note) {
      // Each trigger with a context fills the voice's own settings again, so this covers repeated
      // per-voice builds in tables that already have their size.
      adsr->Trigger(state, 0.0, &context);
      adsr->GetValue(state, 64.0);
      adsr->Release(state, 0.0, true, &context);
      adsr->GetValue(state, 64.0);
    }
  });
  EXPECT_EQ(allocations, 0);
}

TEST_F(YADSRTest, StoreLoadCommitsAndUpdates) {
  YXMLItem item(YString("adsr"));
  item.SetAttribute(YHashedName(YString("Attack")), YVariant(0.02));
  // Store reads the item's attributes into the ADSR. The new stage end appears in DefaultState
  // without the test calling Update.
  adsr->Store(YStoreContext{0, &item});
  EXPECT_DOUBLE_EQ(adsr->ActiveSettings[P::Attack], 0.02);
  EXPECT_TRUE(adsr->SettingsChanged.load());
  EXPECT_DOUBLE_EQ(adsr->DefaultState.AttackEnd, 960.0);
  EXPECT_TRUE(adsr->LoadPreset(item, nullptr));
}

class YEnvelopeCopyConstructTest : public model_test::YSystemTest {};

TEST_F(YEnvelopeCopyConstructTest, CopiesEverythingButTheEvents) {
  YEnvelope source;
  for (int32_t i = 0; i < 11; ++i) source.AddPoint(i / 10.0, (i % 3) / 2.0).Curvature = 0.1 * i;
  source.MinY = -1.0;
  source.MaxX = 2.0;
  source.Options = 0x05;
  source.Assignable = 0;
  // The receiver is registered on the source alone; a copied callback would report the copy's
  // changes to a listener that never asked for them.
  class Receiver : public YEventReceiver {
   public:
    void On(const YEnvelopePointsChangedArgs&) {}
  } receiver;
  source.PointsChanged.AddCallback(&receiver, &Receiver::On);

  YEnvelope copy;
  copy.CopyConstruct(source);
  ASSERT_EQ(copy.GetPointCount(), 11);
  EXPECT_EQ(copy.GetPointCapacity(), 16);
  for (int32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(copy.GetPoint(i).X, source.GetPoint(i).X);
    EXPECT_EQ(copy.GetPoint(i).Curvature, source.GetPoint(i).Curvature);
    // Different addresses show that the copy has its own records, so editing one envelope leaves
    // the other unchanged.
    EXPECT_NE(&copy.GetPoint(i), &source.GetPoint(i));
  }
  EXPECT_EQ(copy.Stamp, source.Stamp);
  EXPECT_EQ(copy.MinY, -1.0);
  EXPECT_EQ(copy.MaxX, 2.0);
  EXPECT_EQ(copy.Options, 0x05);
  EXPECT_EQ(copy.Assignable, 0);
  EXPECT_EQ(copy.PointsChanged.GetCallbackCount(), 0);
  EXPECT_EQ(source.PointsChanged.GetCallbackCount(), 1);
}

TEST_F(YEnvelopeCopyConstructTest, ReusingCopyOverwritesRecordsOfTheSameCount) {
  YEnvelope source;
  for (int32_t i = 0; i < 11; ++i) source.AddPoint(i / 10.0, 0.5);
  YEnvelope copy;
  copy.CopyReusingPoints(source);  // another count: a fresh copy
  ASSERT_EQ(copy.GetPointCount(), 11);
  // The address is kept to show later that the second copy wrote into this same record instead of
  // making a new one.
  const YEnvelopePoint* record = &copy.GetPoint(4);
  source.GetPoint(4).Y = 0.25;
  source.MaxY = 3.0;
  // With 11 points on both sides the records are overwritten, so pointers into the copy stay valid
  // and the heap is not used. The ranges and the stamp are copied too.
  EXPECT_EQ(model_test::CountAllocations([&] { copy.CopyReusingPoints(source); }), 0);
  EXPECT_EQ(&copy.GetPoint(4), record);
  EXPECT_EQ(copy.GetPoint(4).Y, 0.25);
  EXPECT_EQ(copy.MaxY, 3.0);
  EXPECT_EQ(copy.Stamp, source.Stamp);
}

}  // namespace
