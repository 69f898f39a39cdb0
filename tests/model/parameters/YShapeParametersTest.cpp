/*
 * Checks how a signal generator's settings become plugin parameters: four base parameters that are
 * there from construction, and a block of further ones made while the generator is assignable or
 * ACM is on. Stored values go to the generator's edit copies, current values to its active copies,
 * and the latter mark the generator as pending. Attach needs the version, groups and options set
 * first, since it builds the block from them. Other tests follow the events between generator and
 * parameters, and the order and names of the rows given to the host.
 */
#include "model/parameters/YShapeParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"

namespace {

using model_test::ACMScope;

// Answers "modulated" for one parameter and counts the questions.
class AskingPlugin : public YAudioPluginBase {
 public:
  // Counting happens in a const override, hence the mutable counter. While modulated is null no
  // parameter matches, so the caller has to go through its whole list.
  bool IsParameterModulated(const YParameterInterface* parameter) const override {
    ++questions;
    return parameter == modulated;
  }
  const YParameterInterface* modulated = nullptr;
  mutable int questions = 0;
};

struct EventCounter : YEventReceiver {
  // Leaves the events before the counter goes, as the generator and the parameters in these tests
  // outlive a local receiver.
  ~EventCounter() override { DisconnectAll(); }
  void OnGenerator(const YSignalGeneratorEventArgs&) { ++count; }
  void OnChange(const YParameterEventArgs&) { ++count; }
  int count = 0;
};


// Generator and shape are held by pointer so that a test can replace them, while the plugin stays
// the same throughout a test.
class YShapeParametersTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    generator = std::make_unique<YSignalGenerator>();
    shape = std::make_unique<YShapeParameters>();
  }
  void TearDown() override {
    // The shape goes first because it is attached to the generator, and both go before the base
    // class takes its environment down.
    shape.reset();
    generator.reset();
    YSystemTest::TearDown();
  }

  // Attached as a modulator attaches it, with every option on.
  void AttachAll(bool assignable, int32_t version = 5) {
    // Has to be decided before Attach below, which makes the block or leaves it out according to
    // this flag.
    generator->Assignable = assignable ? 1 : 0;
    shape->Version = version;
    plugin.SetAutomationTargetOptions({1, 1, 1, 1, 1, 1});
    shape->Attach(&plugin, generator.get(), YString(), YProviderJoin::No);
  }

  // Turns ACM off for the fixture, so the block depends on Assignable alone until a test switches
  // ACM on.
  ACMScope acm{false};
  AskingPlugin plugin;
  std::unique_ptr<YSignalGenerator> generator;
  std::unique_ptr<YShapeParameters> shape;
};

// Keeps the row order, so an index into the result is the row number in the plugin.
std::vector<std::string> RowNames(const YAudioPluginBase& plugin) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < plugin.GetRowCount(); ++i) names.emplace_back(plugin.GetRow(i).GetKey());
  return names;
}

TEST_F(YShapeParametersTest, ConstructionGivesTheBaseRanges) {
  EXPECT_EQ(shape->Groups, 0x0F);
  EXPECT_EQ(shape->GetBlock(), nullptr);
  const YValueSetting* s = shape->Shape.GetSetting();
  EXPECT_DOUBLE_EQ(s->GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(s->GetMaximum(), 15.0);
  EXPECT_DOUBLE_EQ(s->GetDefault(), 5.0);
  // Shape has a step of its own: the rule from the range would give 15 * 0.00025 = 0.00375.
  // Smoothness keeps the 0.00025 that the rule gives for a range of width 1.
  EXPECT_DOUBLE_EQ(s->GetStep(), 0.01);
  EXPECT_DOUBLE_EQ(s->GetBigStep(), 0.1);
  EXPECT_DOUBLE_EQ(shape->Smoothness.GetSetting()->GetStep(), 0.00025);
  EXPECT_DOUBLE_EQ(shape->Smoothness.GetSetting()->GetBigStep(), 0.0025);
}

TEST_F(YShapeParametersTest, BlockFollowsAssignable) {
  AttachAll(false);
  EXPECT_EQ(shape->GetBlock(), nullptr);
  // The result tells whether there was a block before the call or is one after it, so none to none
  // is false, while both making and removing the block give true.
  EXPECT_FALSE(shape->UpdateTransformParameters());
  shape->RegisterParameters(plugin);
  EXPECT_EQ(plugin.GetRowCount(), 4);  // only the base parameters

  generator->Assignable = 1;
  EXPECT_TRUE(shape->UpdateTransformParameters());
  YShapeTransformParameters* block = shape->GetBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(shape->UpdateTransformParameters());
  EXPECT_EQ(shape->GetBlock(), block);  // made once

  generator->Assignable = 0;
  // Removes the block, so the pointer taken above and any reference into the block are invalid
  // from here on.
  EXPECT_TRUE(shape->UpdateTransformParameters());
  EXPECT_EQ(shape->GetBlock(), nullptr);
  EXPECT_FALSE(shape->UpdateTransformParameters());

  YAudioPluginBase::SetACMEnabled(true);
  EXPECT_TRUE(shape->UpdateTransformParameters());
  EXPECT_NE(shape->GetBlock(), nullptr);
}

TEST_F(YShapeParametersTest, ReleaseAsksInOrderAndStopsAtTheFirstModulated) {
  AttachAll(true);
  // No parameter is modulated, so the release goes through the whole list and then clears
  // Assignable. The block itself stays until the next UpdateTransformParameters removes it.
  shape->ReleaseUnusedTransformParameters(plugin);
  EXPECT_EQ(generator->Assignable, 0);
  // 64 steps, 6 transformations, 3 x 128 points, 7 levels, scale and offset, 10 generator, 64 levels.
  EXPECT_EQ(plugin.questions, 64 + 6 + 3 * 128 + 7 + 2 + 10 + 64);
  EXPECT_TRUE(shape->UpdateTransformParameters());
  EXPECT_EQ(shape->GetBlock(), nullptr);

  generator->Assignable = 1;
  shape->UpdateTransformParameters();
  plugin.questions = 0;
  // Taken from the block just rebuilt, because the earlier block and its parameters are gone.
  plugin.modulated = &shape->GetBlock()->Skew;
  shape->ReleaseUnusedTransformParameters(plugin);
  EXPECT_EQ(generator->Assignable, 1);
  EXPECT_EQ(plugin.questions, 64 + 2);  // the steps, "Phase", then "Skew"

  // Nothing is asked without a block.
  generator->Assignable = 0;
  shape->UpdateTransformParameters();
  plugin.questions = 0;
  shape->ReleaseUnusedTransformParameters(plugin);
  EXPECT_EQ(plugin.questions, 0);
}

TEST_F(YShapeParametersTest, VersionsAndAutomatableFlags) {
  struct Case {
    int32_t version;
    uint8_t compatibility;
    int32_t base, phase, invert, customSample, scale, generatorGroup, points;
  };
  // The expected versions match the larger of the shape's own version and a lower limit per
  // member: Phase has 78, so version 5 becomes 78 and 90000 stays. The base parameters take the
  // version as it is. Compatibility 1 lowers the limit of the generator group from 90000 to 78.
  const Case cases[] = {
      {90000, 0, 90000, 90000, 150000, 130300, 110500, 90000, 90000},
      {5, 0, 5, 78, 150000, 130300, 110500, 90000, 90000},
      {5, 1, 5, 78, 150000, 130300, 110500, 78, 90000},
  };
  for (const Case& c : cases) {
    // Replaces the shape before the generator, so the old shape is destroyed while the generator
    // it was attached to still exists.
    shape = std::make_unique<YShapeParameters>();
    generator = std::make_unique<YSignalGenerator>();
    generator->Compatibility = c.compatibility;
    shape->TransformAutomatable = 1;
    shape->Groups = YShapeParameters::kGroupGenerator | YShapeParameters::kGroupPointsRegistered;
    AttachAll(true, c.version);
    const YShapeTransformParameters& b = *shape->GetBlock();
    EXPECT_EQ(shape->Shape.GetVersion(), c.base);
    EXPECT_EQ(shape->Smoothness.GetVersion(), c.base);
    EXPECT_EQ(b.Phase.GetVersion(), c.phase);
    EXPECT_EQ(b.Invert.GetVersion(), c.invert);
    EXPECT_EQ(b.CustomSample.GetVersion(), c.customSample);
    EXPECT_EQ(b.Scale.GetVersion(), c.scale);
    EXPECT_EQ(b.Harmonicity.GetVersion(), c.generatorGroup);
    EXPECT_EQ(b.HarmonicPhases[63].GetVersion(), c.generatorGroup);
    EXPECT_EQ(b.CustomShapePoints.GetParameter(0)->GetVersion(), c.points);

    // TransformAutomatable does not reach the base parameters, and within the block CustomSample
    // stays out of it as well.
    EXPECT_FALSE(shape->Shape.HasFlag(YParameterFlag::Automatable));
    EXPECT_TRUE(b.Phase.HasFlag(YParameterFlag::Automatable));
    EXPECT_FALSE(b.CustomSample.HasFlag(YParameterFlag::Automatable));
    // Groups bits 2 and 3 clear: points, shape harmonics, scale and offset not automatable.
    EXPECT_FALSE(b.CustomShapePoints.GetParameter(0)->HasFlag(YParameterFlag::Automatable));
    EXPECT_FALSE(b.ShapeHarmonicLevels[0].HasFlag(YParameterFlag::Automatable));
    EXPECT_FALSE(b.Scale.HasFlag(YParameterFlag::Automatable));
  }
}

TEST_F(YShapeParametersTest, ParametersViewTheGeneratorCells) {
  AttachAll(true);
  YShapeTransformParameters& b = *shape->GetBlock();
  // Stored values are the edit copies, current values the active copies.
  EXPECT_TRUE(b.Phase.SetNormalized(0.75));
  EXPECT_DOUBLE_EQ(generator->EditSettings.Phase, 0.5);
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.Phase, 0.0);
  // Cleared by hand, so that the flag seen after the next call comes from the current value and
  // not from the stored edit.
  generator->EditPending.store(false);
  EXPECT_TRUE(b.Phase.SetCurrentNormalized(0.25));
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.Phase, -0.5);
  EXPECT_TRUE(generator->EditPending.load());
  // Phase does not affect the harmonics, so they must not be marked for a new transformation.
  EXPECT_FALSE(generator->HarmonicsDirty.load());

  b.Scale.SetNormalized(0.2);
  EXPECT_DOUBLE_EQ(generator->EditSettings.PostScale, 2.0);
  b.Scale.CommitValue();  // the generator commits its edit copies
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.PostScale, 2.0);
  // Committing Scale commits the other edit copies too: the active phase goes from -0.5 back to
  // the stored 0.5.
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.Phase, 0.5);

  shape->Shape.SetNormalized(1.0);
  EXPECT_DOUBLE_EQ(generator->EditSettings.Shape, 15.0);
  shape->StepSequencer.SetCurrentNormalized(0.5);
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.StepDepth, 0.5);

  // A choice of 37 shapes, so position 1 is the last index, 36. Step 0 was not touched and still
  // shows the first name.
  EXPECT_TRUE(b.StepShapes[3].SetNormalized(1.0));
  EXPECT_EQ(generator->StepTypes[3], 36);
  EXPECT_EQ(b.StepShapes[0].GetValueCount(), 37);
  EXPECT_EQ(b.StepShapes[0].GetValueText().ToU16(), u"Default");

  EXPECT_TRUE(b.Invert.SetNormalized(1.0));
  EXPECT_EQ(generator->Invert, 1);
  EXPECT_DOUBLE_EQ(b.Invert.GetNormalized(), 1.0);

  b.HarmonicLevels[2].SetNormalized(0.5);
  // Harmonics are stored as float, so the comparison is in float as well.
  EXPECT_FLOAT_EQ(generator->EditHarmonics.Magnitudes[2], 0.5f);
  EXPECT_EQ(b.HarmonicLevels[2].GetValueText().ToU16(), u"50.0%");
  EXPECT_DOUBLE_EQ(b.HarmonicLevels[2].TextToValue(YString("25")), 0.25);
  b.HarmonicPhases[1].SetCurrentNormalized(0.125);
  EXPECT_FLOAT_EQ(generator->ActiveHarmonics.Phases[1], 0.125f);
}

TEST_F(YShapeParametersTest, HarmonicsParametersTransformOrMark) {
  AttachAll(true);
  YShapeTransformParameters& b = *shape->GetBlock();
  // The stored value transforms the edited harmonics at once: the same as transforming a copy.
  auto expected = std::make_unique<YSignalGenerator>();
  // Seed and harmonics are copied so that both generators start from the same state; then the
  // results can be compared byte by byte.
  expected->Seed = generator->Seed;
  expected->EditHarmonics = generator->EditHarmonics;
  expected->EditHarmonics.Harmonicity = -0.5;
  expected->TransformHarmonics(expected->EditHarmonics);
  // Position 0.25 is -0.5 in the range -1..1, the value given to the copy by hand.
  b.Harmonicity.SetNormalized(0.25);
  EXPECT_DOUBLE_EQ(generator->EditHarmonics.Harmonicity, -0.5);
  EXPECT_EQ(std::memcmp(generator->EditHarmonics.Magnitudes, expected->EditHarmonics.Magnitudes,
                        sizeof(expected->EditHarmonics.Magnitudes)), 0);

  // The current value only marks the generator, harmonics included.
  const YHarmonicSettings before = generator->EditHarmonics;
  // Both marks are cleared first, since the stored edit above may have set them.
  generator->EditPending.store(false);
  generator->HarmonicsDirty.store(false);
  b.Slope.SetCurrentNormalized(1.0);
  EXPECT_DOUBLE_EQ(generator->ActiveHarmonics.Slope, 1.0);
  EXPECT_TRUE(generator->EditPending.load());
  EXPECT_TRUE(generator->HarmonicsDirty.load());
  // The edited magnitudes are untouched: a current value leaves the transformation for later
  // instead of running it inside the call.
  EXPECT_EQ(std::memcmp(before.Magnitudes, generator->EditHarmonics.Magnitudes, sizeof(before.Magnitudes)), 0);
}

TEST_F(YShapeParametersTest, PointSetCurrentValueBeyondThePointsStillMarks) {
  AttachAll(true);
  EventCounter edited;
  generator->EditedEvent.AddCallback(&edited, &EventCounter::OnGenerator);
  YGeneratorPointSet& points = shape->GetBlock()->CustomShapePoints;
  ASSERT_EQ(points.GetParameterCount(), 128);
  const int32_t stamp = generator->CustomShape.Stamp;
  generator->EditPending.store(false);
  // Index 80 is x of point 20, which the shape does not have. The snapshot and its stamp stay as
  // they are, but the generator is still marked and its edit event posted.
  points.GetParameter(4 * 20)->SetCurrentNormalized(0.5);  // the custom shape has 4 points
  EXPECT_EQ(generator->CustomShape.Stamp, stamp);
  EXPECT_TRUE(generator->EditPending.load());
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(edited.count, 1);

  // Index 1 * 4 + 1. This point exists, so the value reaches the snapshot and the stamp changes.
  points.GetParameter(5)->SetCurrentNormalized(1.0);  // point 1 y
  EXPECT_NE(generator->CustomShape.Stamp, stamp);
  EXPECT_DOUBLE_EQ(generator->CustomShape.Snapshot[1].Y, 1.0);
}

TEST_F(YShapeParametersTest, IndexedEventsNotifyOrCopyHarmonics) {
  AttachAll(true);
  YShapeTransformParameters& b = *shape->GetBlock();
  EventCounter changes;
  b.StepValues[7].ChangeEvent().AddCallback(&changes, &EventCounter::OnChange);
  b.HarmonicLevels[10].ChangeEvent().AddCallback(&changes, &EventCounter::OnChange);
  // Runs the handlers at once, so what they do to parameters and generator can be checked without
  // a flush.
  const auto raise = [&](YGeneratorList list, int32_t index) {
    generator->ListChanged[static_cast<int32_t>(list)].ExecuteImmediately(
        YGeneratorListEventArgs{nullptr, generator.get(), index, 0});
  };
  raise(YGeneratorList::StepValues, 7);
  raise(YGeneratorList::HarmonicLevels, 10);
  EXPECT_EQ(changes.count, 2);

  EventCounter edited;
  generator->EditedEvent.AddCallback(&edited, &EventCounter::OnGenerator);
  // Harmonics beyond the first 64 have no parameter to notify. For those the event itself copies
  // the edited value to the active copy and marks the generator.
  generator->EditHarmonics.Magnitudes[100] = 0.75f;
  generator->EditHarmonics.Phases[200] = 0.5f;
  raise(YGeneratorList::HarmonicLevels, 100);
  raise(YGeneratorList::HarmonicPhases, 200);
  EXPECT_FLOAT_EQ(generator->ActiveHarmonics.Magnitudes[100], 0.75f);
  EXPECT_FLOAT_EQ(generator->ActiveHarmonics.Phases[200], 0.5f);
  EXPECT_TRUE(generator->EditPending.load());
  GetDeferredCallQueue().Flush();
  // Two copied values, one call: the posted edit events are merged.
  EXPECT_EQ(edited.count, 1);

  // Indices outside every table change nothing.
  raise(YGeneratorList::HarmonicLevels, 256);
  raise(YGeneratorList::StepValues, -1);
  raise(YGeneratorList::StepValues, 32);
  EXPECT_EQ(changes.count, 2);
}

TEST_F(YShapeParametersTest, SettingEventsAndEditRelays) {
  AttachAll(true);
  YShapeTransformParameters& b = *shape->GetBlock();
  EventCounter changes;
  b.Skew.ChangeEvent().AddCallback(&changes, &EventCounter::OnChange);
  shape->CustomMorph.ChangeEvent().AddCallback(&changes, &EventCounter::OnChange);
  // Writes the edit copy without going through the parameter. The event raised next is what tells
  // the parameter's listeners.
  generator->EditSettings.Skew = 0.5;
  generator->SettingChanged[static_cast<int32_t>(YGeneratorSetting::Skew)].ExecuteImmediately(
      YSignalGeneratorEventArgs{nullptr, generator.get()});
  generator->SettingChanged[static_cast<int32_t>(YGeneratorSetting::CustomMorph)].ExecuteImmediately(
      YSignalGeneratorEventArgs{nullptr, generator.get()});
  EXPECT_EQ(changes.count, 2);
  GetDeferredCallQueue().Flush();  // the edits those notices posted reach groups nobody hears yet

  EventCounter transform;
  EventCounter base;
  generator->GroupEdited[static_cast<int32_t>(YGeneratorEditGroup::Transformations)].AddCallback(
      &transform, &EventCounter::OnGenerator);
  generator->GroupEdited[static_cast<int32_t>(YGeneratorEditGroup::Base)].AddCallback(&base,
                                                                                        &EventCounter::OnGenerator);
  // Immediate edits are passed on at once; queued ones are posted to the group's event.
  b.Halve.EditedEvent().ExecuteImmediately(YParameterEventArgs{nullptr, &b.Halve, 0});
  EXPECT_EQ(transform.count, 1);
  shape->Smoothness.SetNormalized(0.5);
  // Two rounds are needed: the first delivers the parameter's own edit, whose handler posts the
  // group event, and the second delivers that one.
  GetDeferredCallQueue().Flush();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(base.count, 1);
  EXPECT_EQ(transform.count, 1);
}

TEST_F(YShapeParametersTest, HostRegistrationInSections) {
  AttachAll(true);
  // Set after Attach and still used, so the prefix of the rows is taken when the parameters are
  // registered.
  shape->Name = YString("LFO 1");
  shape->RegisterParameters(plugin);
  // Registration also gives the generator a pointer back to the shape.
  EXPECT_EQ(generator->ShapeParameters, shape.get());
  const std::vector<std::string> names = RowNames(plugin);
  // 612 rows in all, so the last index is 611. They add up in host order: base, custom sample,
  // steps, transformations, three point sets, shape harmonics, post-processing, generator and
  // harmonics.
  ASSERT_EQ(names.size(), 4u + 1 + 64 + 5 + 3 * 128 + 14 + 2 + 10 + 128);
  // Step values and step shapes form two runs of 32, while levels and phases alternate: level n of
  // the harmonics is in row 484 + 2 * (n - 1) and its phase in the row after, so phase 64 is in
  // row 611. Each point set takes 128 rows, hence 74, 202 and 330.
  const std::pair<size_t, const char*> golden[] = {
      {0, "LFO 1 - Shape"},
      {3, "LFO 1 - Smoothness"},
      {4, "LFO 1 - Custom sample"},
      {5, "LFO 1 - Step sequencer - Value 1"},
      {36, "LFO 1 - Step sequencer - Value 32"},
      {37, "LFO 1 - Step sequencer - Shape 1"},
      {69, "LFO 1 - Transformations - Phase"},
      {73, "LFO 1 - Transformations - Invert"},
      {74, "LFO 1 - Custom shape - Point 1 X"},
      {202, "LFO 1 - Shape transformation - Point 1 X"},
      {330, "LFO 1 - Shape amplitude transformation - Point 1 X"},
      {457, "LFO 1 - Shape amplitude transformation - Point 32 smoothness"},
      {458, "LFO 1 - Shape harmonics - Level 1"},
      {459, "LFO 1 - Shape harmonics - Phase 1"},
      {471, "LFO 1 - Shape harmonics - Phase 7"},
      {472, "LFO 1 - Shape post-processing - Scale"},
      {473, "LFO 1 - Shape post-processing - Offset"},
      {474, "LFO 1 - Generator - Harmonicity"},
      {478, "LFO 1 - Generator - Sample ratio"},
      {479, "LFO 1 - Post-processor - Sharpen"},
      {483, "LFO 1 - Post-processor - Harmonize"},
      {484, "LFO 1 - Harmonics - Level 1"},
      {485, "LFO 1 - Harmonics - Phase 1"},
      {611, "LFO 1 - Harmonics - Phase 64"},
  };
  for (const auto& [row, name] : golden) EXPECT_EQ(names[row], name) << row;
  // Registering the shape binds the custom envelope too, as registering a point set on its own
  // does.
  EXPECT_NE(generator->CustomShape.Options & YEnvelope::kOptionBoundToParameters, 0);
}

TEST_F(YShapeParametersTest, OptionsAndGroupsChooseTheBlockMembers) {
  shape->Groups = YShapeParameters::kGroupPointsRegistered;  // no generator group
  generator->Assignable = 1;
  // Has to come before Attach, which picks the members of the block from these options and from
  // Groups together.
  plugin.SetAutomationTargetOptions({0, 1, 0, 0, 1, 0});
  shape->Attach(&plugin, generator.get(), YString(), YProviderJoin::No);
  const YShapeTransformParameters& b = *shape->GetBlock();
  // A member that is not chosen still exists in the block, but it has no generator. A point set
  // that is left out has no parameters at all.
  EXPECT_EQ(b.StepValues[0].GetGenerator(), nullptr);
  EXPECT_EQ(b.Harmonicity.GetGenerator(), nullptr);
  EXPECT_EQ(b.ShapeTransformationPoints.GetParameterCount(), 0);
  EXPECT_EQ(b.CustomShapePoints.GetParameterCount(), 128);
  shape->RegisterParameters(plugin);
  // base 4, custom sample, 5 transformations, 128 custom shape points, scale and offset.
  EXPECT_EQ(plugin.GetRowCount(), 4 + 1 + 5 + 128 + 2);
}

TEST_F(YShapeParametersTest, WithoutAGeneratorNothingIsMade) {
  // ACM would call for a block, so a missing generator has to be what prevents it. Releasing must
  // then return without asking the plugin anything.
  YAudioPluginBase::SetACMEnabled(true);
  shape->Attach(&plugin, nullptr, YString(), YProviderJoin::No);
  EXPECT_FALSE(shape->UpdateTransformParameters());
  EXPECT_EQ(shape->GetBlock(), nullptr);
  shape->ReleaseUnusedTransformParameters(plugin);
  EXPECT_EQ(plugin.questions, 0);
}

}  // namespace
