/*
 * Exposes the settings of one YSignalGenerator as plug-in parameters, each bound to the
 * generator's own storage, mostly as a pair of an edited and an active cell. Four base parameters
 * exist for the object's whole life, while the larger transform block is built only when the
 * generator is assignable or ACM is on. Attach copies the target options, binds the base
 * parameters, subscribes to the list events and then asks for the block. BuildBlock and
 * RegisterParameters test the same option and group flags, so these must not change in between, or
 * parameters that were never bound would be registered. ReleaseUnusedTransformParameters can
 * withdraw the assignable state when no modulation is found.
 */
#include "model/parameters/YShapeParameters.h"

#include <algorithm>
#include <initializer_list>

#include "core/text/YFormat.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YModulationParameters.h"

namespace {

const YString kViewID("~");

// The enum value is the index into SettingChanged, so the two must keep the same order. The
// pointer leads into the generator and is valid only as long as the generator is.
YEvent<YSignalGeneratorEventArgs>* ChangeEventOf(YSignalGenerator& generator, YGeneratorSetting setting) {
  return &generator.SettingChanged[static_cast<int32_t>(setting)];
}

YString Numbered(const char* text, int32_t number) {
  YFormat format{YString(text)};
  format.AddInteger(number);
  return format.GetResult();
}

// What every binding shares after registration: the version (at least the set's), the automatable
// flag, the listening and the relay.
template <class P>
void FinishBinding(P& parameter, YSignalGenerator& generator, int32_t version, int32_t leastVersion, bool automatable,
                   YEvent<YSignalGeneratorEventArgs>* change, YGeneratorEditGroup group) {
  // The higher number wins: 78 with a set version of 90000 becomes 90000, while 150000 stays
  // 150000.
  parameter.SetVersion(std::max(version, leastVersion));
  parameter.SetFlag(YParameterFlag::Automatable, automatable);
  // change is null for elements of lists. Their changes are reported by list and index instead and
  // reach the parameter through OnListChanged.
  parameter.Connect(&generator, change, group);
}

// A range parameter over an explicit range whose default and value are the generator's value now.
void PrepareRange(YGeneratorRangeParameter& parameter, double bound1, double bound2, double* stored) {
  YGeneratorCellSetting* setting = parameter.GetSetting();
  // Sorting the bounds lets a caller pass them in either order.
  setting->SetRange(std::min(bound1, bound2), std::max(bound1, bound2));
  setting->BindCell(stored);
  // The default is whatever the generator holds at binding time, not a fixed number, so resetting
  // a parameter returns to the state in which the block was built.
  setting->SetDefault(*stored);
}

}  // namespace

// Ranges, steps and Shape's starting value do not depend on a generator, so they are set here;
// Attach binds the storage later.
YShapeParameters::YShapeParameters() {
  Shape.GetSetting()->SetRange(0.0, 15.0);
  Shape.GetSetting()->SetSteps(0.01, 0.1);
  Shape.GetSetting()->SetDefault(5.0);
  Shape.GetSetting()->SetValue(5.0);
  for (YGeneratorRangeParameter* parameter : {&CustomMorph, &StepSequencer, &Smoothness}) {
    parameter->GetSetting()->SetRange(0.0, 1.0);
    parameter->GetSetting()->SetSteps(0.00025, 0.0025);
  }
}

YShapeParameters::~YShapeParameters() {
  // The block's parameters listen to the generator's events and hear this object's: they go first.
  block_.reset();
  DisconnectAll();
}

void YShapeParameters::Attach(YAudioPluginBase* owner, YSignalGenerator* generator, const YString& name,
                              YProviderJoin join) {
  // Version, Groups and the automatable flags must be set before this call, because the bindings
  // made below read them once and do not follow later changes.
  owner_ = owner;
  generator_ = generator;
  Name = name;
  if (join == YProviderJoin::Yes && owner_ != nullptr) owner_->AddParameterProvider(this);
  // The order of this list is the contract with the owner's option array: entry 0 is the step
  // sequencer and entry 4 the harmonics. The values are copied, so a later change in the owner is
  // not seen until the next Attach. Without an owner all five are 0, which leaves steps, point
  // sets and both kinds of harmonics out of the block.
  uint8_t* const options[kTargetOptions] = {&StepSequencerOption, &CustomShapeOption, &TransformOption,
                                            &ShapeHarmonicsOption, &HarmonicsOption};
  for (int32_t i = 0; i < kTargetOptions; ++i) *options[i] = owner_ != nullptr ? owner_->GetAutomationTargetOptions()[static_cast<size_t>(i)] : 0;
  // From here on a generator is required; without one the base parameters keep their constructor
  // settings but are bound to nothing.
  if (generator_ == nullptr) return;
  YSignalGenerator& g = *generator_;
  struct Base {
    YGeneratorRangeParameter* parameter;
    const char* name;
    double* stored;
    double* current;
    YGeneratorSetting setting;
  };
  // Each row pairs the edited cell with the active cell of the same setting and names the event
  // that reports its changes. A row with mismatched cells would compile but show one setting and
  // drive another.
  const Base bases[] = {
      {&Shape, "Shape", &g.EditSettings.Shape, &g.ActiveSettings.Shape, YGeneratorSetting::Shape},
      {&CustomMorph, "Custom morph", &g.EditSettings.EnvelopeDepth, &g.ActiveSettings.EnvelopeDepth,
       YGeneratorSetting::CustomMorph},
      {&StepSequencer, "Step sequencer", &g.EditSettings.StepDepth, &g.ActiveSettings.StepDepth,
       YGeneratorSetting::StepSequencer},
      {&Smoothness, "Smoothness", &g.EditSettings.Smoothness, &g.ActiveSettings.Smoothness,
       YGeneratorSetting::Smoothness},
  };
  for (const Base& base : bases) {
    base.parameter->GetSetting()->BindCell(base.stored);
    // Shape is the one base parameter with a range of 0 to 15 instead of 0 to 1, and it is defined
    // through the wide variant.
    if (base.parameter == &Shape) {
      DefineRangeParameterWide(*base.parameter, nullptr, YString(base.name), kViewID, YTinyString());
    } else {
      DefineRangeParameter(*base.parameter, nullptr, YString(base.name), kViewID, YTinyString());
    }
    base.parameter->BindCells(base.stored, base.current);
    // A version of 0 means no minimum of its own, so the base parameters carry exactly the set's
    // Version if that is not negative.
    FinishBinding(*base.parameter, g, 0, Version, BaseAutomatable != 0, ChangeEventOf(g, base.setting),
                  YGeneratorEditGroup::Base);
  }
  // The list is a template argument of the handler, so one function body serves all six events and
  // each instance knows which list it was called for. The handler copes with a missing block, so
  // subscribing before the block is built does no harm.
  g.ListChanged[static_cast<int32_t>(YGeneratorList::StepValues)].AddCallback(
      this, &YShapeParameters::OnListChanged<YGeneratorList::StepValues>);
  g.ListChanged[static_cast<int32_t>(YGeneratorList::StepShapes)].AddCallback(
      this, &YShapeParameters::OnListChanged<YGeneratorList::StepShapes>);
  g.ListChanged[static_cast<int32_t>(YGeneratorList::ShapeHarmonicLevels)].AddCallback(
      this, &YShapeParameters::OnListChanged<YGeneratorList::ShapeHarmonicLevels>);
  g.ListChanged[static_cast<int32_t>(YGeneratorList::ShapeHarmonicPhases)].AddCallback(
      this, &YShapeParameters::OnListChanged<YGeneratorList::ShapeHarmonicPhases>);
  g.ListChanged[static_cast<int32_t>(YGeneratorList::HarmonicLevels)].AddCallback(
      this, &YShapeParameters::OnListChanged<YGeneratorList::HarmonicLevels>);
  g.ListChanged[static_cast<int32_t>(YGeneratorList::HarmonicPhases)].AddCallback(
      this, &YShapeParameters::OnListChanged<YGeneratorList::HarmonicPhases>);
  UpdateTransformParameters();
}

bool YShapeParameters::UpdateTransformParameters() {
  // Without a generator there is nothing to bind (and nothing was ever made).
  if (generator_ == nullptr) return false;
  // ACM alone is enough to keep the block, even if the generator is not assignable.
  const bool wanted = (generator_ != nullptr && generator_->Assignable != 0) || YAudioPluginBase::GetACMEnabled();
  if (!wanted) {
    if (!block_) return false;
    // RegisterParameters hands these parameters to the plug-in by address, and those addresses end
    // here.
    block_.reset();
    return true;
  }
  // An existing block is kept as it is. Changed options or groups show up only after the block has
  // been dropped and built again.
  if (block_) return true;
  // Built aside and kept only when every binding succeeded, so a failure leaves no half-bound block.
  auto block = std::make_unique<YShapeTransformParameters>();
  BuildBlock(*block);
  block_ = std::move(block);
  return true;
}

// Fills an empty block in a fixed order, leaving out the sections whose option or group bit is
// off. Parameters of a skipped section stay in the block but have no generator, which is how
// OnListChanged recognises them. The caller must have checked generator_, since it is dereferenced
// at once.
void YShapeParameters::BuildBlock(YShapeTransformParameters& block) {
  YSignalGenerator& g = *generator_;
  YSignalGeneratorSettings& edit = g.EditSettings;
  YSignalGeneratorSettings& active = g.ActiveSettings;
  const bool ta = TransformAutomatable != 0;
  const int32_t v = Version;
  // Minimum version for the generator and harmonic parameters. FinishBinding still raises it to
  // Version, so with Version at 90000 or more both choices give the same result.
  const int32_t h = g.Compatibility != 0 ? 78 : 90000;

  // The full sequence for one double setting: range, cell and default, then the definition, then
  // the edited and active pair, and finally version, flag and events. The range comes first so
  // that the definition works on a finished setting.
  const auto value = [&](YGeneratorValueParameter& parameter, const YString& name, double low, double high,
                         double* stored, double* current, YEvent<YSignalGeneratorEventArgs>* change,
                         YGeneratorEditGroup group, bool automatable, int32_t version) {
    PrepareRange(parameter, low, high, stored);
    DefineRangeParameter(parameter, nullptr, name, kViewID, YTinyString());
    parameter.BindCells(stored, current);
    FinishBinding(parameter, g, version, v, automatable, change, group);
  };
  const auto setting = [&](YGeneratorSetting which) { return ChangeEventOf(g, which); };
  constexpr YGeneratorEditGroup kTransform = YGeneratorEditGroup::Transformations;

  if (StepSequencerOption != 0) {
    for (int32_t i = 0; i < YShapeTransformParameters::kSteps; ++i) {
      value(block.StepValues[i], Numbered("Value {0}", i + 1), -1.0, 1.0, &edit.StepValues[i], &active.StepValues[i],
            nullptr, YGeneratorEditGroup::Steps, ta, 78);
      // Replaces the default that PrepareRange took from the current value: a step now at 0.3
      // keeps 0.3 but resets to 0.
      block.StepValues[i].GetSetting()->SetDefault(0.0);
    }
    for (int32_t i = 0; i < YShapeTransformParameters::kSteps; ++i) {
      YGeneratorListParameter& step = block.StepShapes[i];
      DefineListParameter(step, nullptr, Numbered("Shape {0}", i + 1), kViewID, YTinyString(), g.StepTypes[i]);
      // Step types have one storage cell each, with no separate active copy, so a single cell is
      // bound.
      step.BindCell(&g.StepTypes[i]);
      FinishBinding(step, g, 78, v, ta, nullptr, YGeneratorEditGroup::Steps);
    }
  }
  value(block.Phase, YString("Phase"), -1.0, 1.0, &edit.Phase, &active.Phase, setting(YGeneratorSetting::Phase),
        kTransform, ta, 78);
  value(block.Skew, YString("Skew"), -1.0, 1.0, &edit.Skew, &active.Skew, setting(YGeneratorSetting::Skew), kTransform,
        ta, 78);
  value(block.FullSkew, YString("Full skew"), -1.0, 1.0, &edit.FullSkew, &active.FullSkew,
        setting(YGeneratorSetting::FullSkew), kTransform, ta, 78);
  value(block.Halve, YString("Halve"), -1.0, 1.0, &edit.Halve, &active.Halve, setting(YGeneratorSetting::Halve),
        kTransform, ta, 78);
  DefineBoolParameter(block.Invert, nullptr, YString("Invert"), kViewID, YTinyString(), g.Invert != 0, 0, 0);
  block.Invert.BindCell(&g.Invert);
  FinishBinding(block.Invert, g, 150000, v, ta, setting(YGeneratorSetting::Invert), kTransform);
  // Automatable is fixed to false here, whatever TransformAutomatable says.
  value(block.CustomSample, YString("Custom sample"), 0.0, 1.0, &edit.CustomSampleDepth, &active.CustomSampleDepth,
        setting(YGeneratorSetting::CustomSample), kTransform, false, 130300);

  // Both the general transform flag and the group bit are needed; either one alone leaves the
  // points without automation.
  const bool pointsAutomatable = ta && (Groups & kGroupPointsAutomatable) != 0;
  const auto points = [&](YGeneratorPointSet& set, YEnvelope& envelope) {
    // All fields are filled in before Attach, since Attach may create the point parameters at once
    // and they copy version and flag on creation. The name stays empty until RegisterParameters
    // sets it, and the set does not join the providers because RegisterParameters registers it
    // directly.
    set.Generator = &g;
    set.Version = 90000;
    set.Automatable = pointsAutomatable ? 1 : 0;
    set.SetMaxPoints(YShapeParameterSet::kMaxPoints);
    set.AutomatablePoints = 5;
    set.Attach(owner_, &envelope, YString(), YProviderJoin::No);
  };
  if (CustomShapeOption != 0) points(block.CustomShapePoints, g.CustomShape);
  if (TransformOption != 0) {
    points(block.ShapeTransformationPoints, g.Transform);
    points(block.AmplitudeTransformationPoints, g.AmplitudeTransform);
  }

  // This flag also governs Scale and Offset below, which are bound even when the shape harmonics
  // are switched off.
  const bool harmonicsAutomatable = ta && (Groups & kGroupHarmonicsAutomatable) != 0;
  if (ShapeHarmonicsOption != 0) {
    for (int32_t i = 0; i < YShapeTransformParameters::kShapeHarmonics; ++i) {
      // Levels are signed, from -1 to 1, while phases run from 0 to 1. Neither has a change event
      // of its own, as both belong to lists.
      value(block.ShapeHarmonicLevels[i], Numbered("Level {0}", i + 1), -1.0, 1.0, &edit.HarmonicAmount[i],
            &active.HarmonicAmount[i], nullptr, kTransform, harmonicsAutomatable, 78);
      value(block.ShapeHarmonicPhases[i], Numbered("Phase {0}", i + 1), 0.0, 1.0, &edit.HarmonicPhase[i],
            &active.HarmonicPhase[i], nullptr, kTransform, harmonicsAutomatable, 78);
    }
  }
  value(block.Scale, YString("Scale"), 0.0, 10.0, &edit.PostScale, &active.PostScale,
        setting(YGeneratorSetting::Scale), kTransform, harmonicsAutomatable, 110500);
  value(block.Offset, YString("Offset"), -1.0, 1.0, &edit.PostAdd, &active.PostAdd, setting(YGeneratorSetting::Offset),
        kTransform, harmonicsAutomatable, 110500);

  // Everything after this line belongs to the generator group. RegisterParameters stops at the
  // same test, so the unbound parameters are not registered.
  if ((Groups & kGroupGenerator) == 0) return;
  YHarmonicSettings& editH = g.EditHarmonics;
  YHarmonicSettings& activeH = g.ActiveHarmonics;
  struct Generator {
    YGeneratorHarmonicsParameter* parameter;
    const char* name;
    double low;
    double* stored;
    double* current;
    YGeneratorSetting setting;
  };
  // The number in each row is the lower bound; the upper bound is 1 for all of them. Harmonicity,
  // Slope and Sharpen are signed and start at -1, the others at 0.
  const Generator group[] = {
      {&block.Harmonicity, "Harmonicity", -1.0, &editH.Harmonicity, &activeH.Harmonicity, YGeneratorSetting::Harmonicity},
      {&block.Slope, "Slope", -1.0, &editH.Slope, &activeH.Slope, YGeneratorSetting::Slope},
      {&block.Fullness, "Fullness", 0.0, &editH.Fullness, &activeH.Fullness, YGeneratorSetting::Fullness},
      {&block.FundamentalMinimum, "Fundamental minimum", 0.0, &editH.FundamentalMinimum, &activeH.FundamentalMinimum,
       YGeneratorSetting::FundamentalMinimum},
      {&block.SampleRatio, "Sample ratio", 0.0, &editH.SampleRatio, &activeH.SampleRatio, YGeneratorSetting::SampleRatio},
      {&block.Sharpen, "Sharpen", -1.0, &editH.Sharpen, &activeH.Sharpen, YGeneratorSetting::Sharpen},
      {&block.Noise, "Noise", 0.0, &editH.Noise, &activeH.Noise, YGeneratorSetting::Noise},
      {&block.Clean, "Clean", 0.0, &editH.Clean, &activeH.Clean, YGeneratorSetting::Clean},
      {&block.Compress, "Compress", 0.0, &editH.Compress, &activeH.Compress, YGeneratorSetting::Compress},
      {&block.Harmonize, "Harmonize", 0.0, &editH.Harmonize, &activeH.Harmonize, YGeneratorSetting::Harmonize},
  };
  for (const Generator& entry : group) {
    value(*entry.parameter, YString(entry.name), entry.low, 1.0, entry.stored, entry.current, setting(entry.setting),
          YGeneratorEditGroup::Generator, ta, h);
  }
  if (HarmonicsOption == 0) return;
  // A counterpart to value for settings stored as float; the double cells used there could not
  // point at these arrays.
  const auto harmonic = [&](YGeneratorFloatParameter& parameter, const YString& name, float* stored, float* current) {
    parameter.GetSetting()->SetRange(0.0, 1.0);
    parameter.GetSetting()->SetDefault(*stored);
    DefineFloatRangeParameter(parameter, nullptr, name, kViewID, YTinyString());
    parameter.BindFloatCells(stored, current);
    FinishBinding(parameter, g, h, v, ta, nullptr, YGeneratorEditGroup::Harmonics);
  };
  for (int32_t i = 0; i < YShapeTransformParameters::kHarmonics; ++i) {
    harmonic(block.HarmonicLevels[i], Numbered("Level {0}", i + 1), &editH.Magnitudes[i], &activeH.Magnitudes[i]);
    harmonic(block.HarmonicPhases[i], Numbered("Phase {0}", i + 1), &editH.Phases[i], &activeH.Phases[i]);
  }
}

template <YGeneratorList List>
void YShapeParameters::OnListChanged(const YGeneratorListEventArgs& args) {
  const int32_t index = args.index;
  // A negative index names no single element, so nothing is done for it here.
  if (generator_ == nullptr || index < 0) return;
  YParameterInterface* parameter = nullptr;
  if (YShapeTransformParameters* block = block_.get(); block != nullptr) {
    // Yields a parameter only if the index lies inside the list and the element was bound. The
    // second test matters when the block exists but the section's option is off: the element is
    // there, yet it has no generator.
    const auto pick = [index](auto& list, int32_t count) -> YParameterInterface* {
      return index < count && list[index].GetGenerator() != nullptr ? &list[index] : nullptr;
    };
    switch (List) {
      case YGeneratorList::StepValues: parameter = pick(block->StepValues, YShapeTransformParameters::kSteps); break;
      case YGeneratorList::StepShapes: parameter = pick(block->StepShapes, YShapeTransformParameters::kSteps); break;
      case YGeneratorList::ShapeHarmonicLevels:
        parameter = pick(block->ShapeHarmonicLevels, YShapeTransformParameters::kShapeHarmonics);
        break;
      case YGeneratorList::ShapeHarmonicPhases:
        parameter = pick(block->ShapeHarmonicPhases, YShapeTransformParameters::kShapeHarmonics);
        break;
      case YGeneratorList::HarmonicLevels:
        parameter = pick(block->HarmonicLevels, YShapeTransformParameters::kHarmonics);
        break;
      case YGeneratorList::HarmonicPhases:
        parameter = pick(block->HarmonicPhases, YShapeTransformParameters::kHarmonics);
        break;
      default: break;
    }
  }
  if (parameter != nullptr) {
    // A bound parameter reports the change itself, and the direct copy below is skipped.
    parameter->NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
    return;
  }
  // A harmonic without a parameter of its own is brought into effect here.
  if (List != YGeneratorList::HarmonicLevels && List != YGeneratorList::HarmonicPhases) return;
  // The index comes from the event and is checked against the array size before it is used on both
  // arrays.
  if (index >= YHarmonicSettings::kHarmonics) return;
  YSignalGenerator& g = *generator_;
  if (List == YGeneratorList::HarmonicLevels) {
    g.ActiveHarmonics.Magnitudes[index] = g.EditHarmonics.Magnitudes[index];
  } else {
    g.ActiveHarmonics.Phases[index] = g.EditHarmonics.Phases[index];
  }
  // Marked only after the copy, so whoever reacts to the mark finds the new active value.
  g.MarkEdited(YGeneratorEdit::Settings);
}

// Looks for a reason to keep the block and, finding none, only clears the assignable flag. The
// block itself stays alive until the next UpdateTransformParameters, which drops it unless ACM is
// on.
void YShapeParameters::ReleaseUnusedTransformParameters(const YAudioPluginBase& plugin) {
  YShapeTransformParameters* block = block_.get();
  if (block == nullptr || generator_ == nullptr || generator_->Assignable == 0) return;
  const auto modulated = [&plugin](const YParameterInterface& parameter) { return plugin.IsParameterModulated(&parameter); };
  const auto anyOf = [&modulated](auto& list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      if (modulated(list[i])) return true;
    }
    return false;
  };
  const bool inUse = [&] {
    // The option is tested before the lists, so steps that were never bound are not asked about.
    // The search ends at the first modulated parameter.
    if (StepSequencerOption != 0 && (anyOf(block->StepValues, YShapeTransformParameters::kSteps) ||
                                     anyOf(block->StepShapes, YShapeTransformParameters::kSteps))) {
      return true;
    }
    for (const YParameterInterface* p : std::initializer_list<const YParameterInterface*>{&block->Phase, &block->Skew,
                                         &block->FullSkew, &block->Halve, &block->Invert, &block->CustomSample}) {
      if (modulated(*p)) return true;
    }
    // A point set answers false by itself when its envelope is not assignable.
    if (CustomShapeOption != 0 && block->CustomShapePoints.IsAnyParameterModulated(plugin)) return true;
    if (TransformOption != 0 && (block->ShapeTransformationPoints.IsAnyParameterModulated(plugin) ||
                                 block->AmplitudeTransformationPoints.IsAnyParameterModulated(plugin))) {
      return true;
    }
    if (ShapeHarmonicsOption != 0 && anyOf(block->ShapeHarmonicLevels, YShapeTransformParameters::kShapeHarmonics)) {
      return true;
    }
    if (modulated(block->Scale) || modulated(block->Offset)) return true;
    // Without the generator group the remaining parameters are unbound, so the answer is already
    // known to be no.
    if ((Groups & kGroupGenerator) == 0) return false;
    for (const YParameterInterface* p :
         std::initializer_list<const YParameterInterface*>{&block->Harmonicity, &block->Slope, &block->Fullness,
          &block->FundamentalMinimum, &block->SampleRatio, &block->Sharpen, &block->Noise, &block->Clean,
          &block->Compress, &block->Harmonize}) {
      if (modulated(*p)) return true;
    }
    return HarmonicsOption != 0 && anyOf(block->HarmonicLevels, YShapeTransformParameters::kHarmonics);
  }();
  if (!inUse) generator_->Assignable = 0;
}

void YShapeParameters::RegisterParameters(YAudioPluginBase& plugin) {
  // Gives the generator a way back to this object; the link is made on registration, not in
  // Attach.
  if (generator_ != nullptr) generator_->ShapeParameters = this;
  const auto add = [&plugin](YParameterInterface& parameter, const YString& prefix) {
    // A local copy for each call, so that nothing done to the argument can reach the prefix shared
    // by the following parameters.
    YString name = prefix;
    plugin.AddParameter(&parameter, name);
  };
  for (YParameterInterface* base : std::initializer_list<YParameterInterface*>{&Shape, &CustomMorph, &StepSequencer, &Smoothness}) {
    add(*base, Name);
  }
  YShapeTransformParameters* block = block_.get();
  // Without a block the four base parameters are the whole registration.
  if (block == nullptr) return;
  const auto section = [this](const char* title) { return YString::JoinWithDash(Name, YString(title)); };
  // Placed directly under Name, although it is edited as part of the transformations.
  add(block->CustomSample, Name);
  if (StepSequencerOption != 0) {
    const YString prefix = section("Step sequencer");
    for (auto& step : block->StepValues) add(step, prefix);
    for (auto& step : block->StepShapes) add(step, prefix);
  }
  {
    const YString prefix = section("Transformations");
    for (YParameterInterface* p : std::initializer_list<YParameterInterface*>{&block->Phase, &block->Skew, &block->FullSkew,
                                   &block->Halve, &block->Invert}) {
      add(*p, prefix);
    }
  }
  // Separate from the bit that makes points automatable: a point set can be bound and usable in
  // the block without being registered with the plug-in.
  const bool pointsRegistered = (Groups & kGroupPointsRegistered) != 0;
  const auto points = [&](YGeneratorPointSet& set, const char* title) {
    // The set was attached with an empty name. It has to be set before the next call, which uses
    // it as the prefix for each point parameter.
    set.Name = section(title);
    set.RegisterParameters(plugin);
  };
  if (CustomShapeOption != 0 && pointsRegistered) points(block->CustomShapePoints, "Custom shape");
  if (TransformOption != 0 && pointsRegistered) {
    points(block->ShapeTransformationPoints, "Shape transformation");
    points(block->AmplitudeTransformationPoints, "Shape amplitude transformation");
  }
  if (ShapeHarmonicsOption != 0) {
    const YString prefix = section("Shape harmonics");
    // Level and phase alternate here: Level 1, Phase 1, Level 2 and so on. The steps above are
    // added differently, all values first and then all shapes.
    for (int32_t i = 0; i < YShapeTransformParameters::kShapeHarmonics; ++i) {
      add(block->ShapeHarmonicLevels[i], prefix);
      add(block->ShapeHarmonicPhases[i], prefix);
    }
  }
  {
    const YString prefix = section("Shape post-processing");
    add(block->Scale, prefix);
    add(block->Offset, prefix);
  }
  if ((Groups & kGroupGenerator) == 0) return;
  {
    // The ten parameters bound as one edit group in BuildBlock are split into two titled sections,
    // five under this title and five under the next.
    const YString prefix = section("Generator");
    for (YParameterInterface* p : std::initializer_list<YParameterInterface*>{&block->Harmonicity, &block->Slope,
                                   &block->Fullness, &block->FundamentalMinimum, &block->SampleRatio}) {
      add(*p, prefix);
    }
  }
  {
    const YString prefix = section("Post-processor");
    for (YParameterInterface* p : std::initializer_list<YParameterInterface*>{&block->Sharpen, &block->Noise, &block->Clean,
                                   &block->Compress, &block->Harmonize}) {
      add(*p, prefix);
    }
  }
  // Reached only with the generator group on, so the harmonics need both that bit and their own
  // option, just as in BuildBlock.
  if (HarmonicsOption != 0) {
    const YString prefix = section("Harmonics");
    for (int32_t i = 0; i < YShapeTransformParameters::kHarmonics; ++i) {
      add(block->HarmonicLevels[i], prefix);
      add(block->HarmonicPhases[i], prefix);
    }
  }
}
