#include "plugin/modulators/YLFOStore.h"

#include <cmath>
#include <memory>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"

namespace {

using YLFO = YAudioPlugin::YLFO;

// The store's defaults where they differ from a field's definition: an absent key loads these, and
// a value at the definition's default is written.
constexpr double kFrequencyDefault = 0.1;
constexpr double kBandPassQDefault = 0.7071067811865476;
constexpr double kPhaseShiftDefault = 0.75;
constexpr double kIntervalSizeDefault = 0.5;
constexpr double kLog20Hz = 1.3010299956639813;
constexpr double kLog50Hz = 1.6989700043360187;
constexpr double kLog20kHz = 4.301029995663981;
constexpr int32_t kFFTSizeDefault = 12;
constexpr int32_t kActionStopSingle = static_cast<int32_t>(YLFOEnvelopeAction::StopSingle);
constexpr int32_t kTriggerSourceAudio = static_cast<int32_t>(YLFOTriggerSource::Audio);
// Attack and release modes from here on draw the detector's custom curves.
constexpr int32_t kFirstCustomCurve = static_cast<int32_t>(YDetectorCurve::Custom);

YString Key(const char* key) { return YString::FromStaticText(key); }

// The named sub-item, created when missing in both directions.
YStoreContext Sub(const YStoreContext& context, const char* name) {
  return context.NestedFor(&context.item->GetSubitem(Key(name)));
}

void Range(YRangeParameter& parameter, const YStoreContext& context, const char* key, double byDefault) {
  YRangeParameter::StoreValue(parameter, context, Key(key), byDefault);
}

void RangeOwn(YRangeParameter& parameter, const YStoreContext& context, const char* key) {
  Range(parameter, context, key, static_cast<const YRangeParameter&>(parameter).GetSetting()->GetDefault());
}

void Frequency(YRangeParameter& parameter, const YStoreContext& context, const char* key) {
  StoreFrequencyParameterValue(parameter, context, Key(key),
                               static_cast<const YRangeParameter&>(parameter).GetSetting()->GetDefault());
}

// A range parameter back at its own definition's default, clamped to its range.
void ResetRange(YRangeParameter& parameter) {
  parameter.WriteLoaded(static_cast<const YRangeParameter&>(parameter).GetSetting()->GetDefault());
}

// A plain 32-bit field, taken as read. A non-finite number counts as missing: it loads the default
// rather than whatever integer a NaN would convert to.
void Count(const YStoreContext& context, const char* key, int32_t& value, int32_t byDefault) {
  if (context.IsSaving()) {
    if (value != byDefault) context.item->SetAttribute(YHashedName(Key(key)), YVariant(value));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  if (stored != nullptr && stored->IsNumber() && !std::isfinite(stored->ToDouble())) stored = nullptr;
  value = stored != nullptr ? stored->ToInt32() : byDefault;
}

// An integer field stored as the text of its entry; always written. Loading: absent gives the
// default, an empty text or one that matches no entry the first entry.
template <int32_t N>
void Name(const YStoreContext& context, const char* key, int32_t& value, const YKeywordSet<N>& names,
          int32_t byDefault) {
  if (context.IsSaving()) {
    // A field outside the table (nothing a load leaves) is written as the first entry.
    const int32_t index = value >= 0 && value < N ? value : 0;
    context.item->SetAttribute(YHashedName(Key(key)), YVariant(YString::FromStaticText(names.Key(index))));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  if (stored == nullptr) {
    value = byDefault;
    return;
  }
  const YString text = stored->ToString();
  const int32_t index = text.IsEmpty() ? 0 : names.Find(text);
  value = index >= 0 ? index : 0;
}

void ModeName(const YStoreContext& context, YLFOMode& mode) {
  int32_t value = static_cast<int32_t>(mode);
  Name(context, "Mode", value, gModulatorModeKeywords, static_cast<int32_t>(YLFOMode::Normal));
  mode = static_cast<YLFOMode>(value);
}

// ---- the follower (step 7) ----

void StoreFollowerKeys(YLFOFollower& f, const YStoreContext& envelope) {
  Range(f.LFOModulation, envelope, "LFOModulation", 0.0);
  Range(f.Attack, envelope, "Attack", 0.01);
  Range(f.Release, envelope, "Release", 0.1);
  Name(envelope, "ReleaseTimeMode", f.ReleaseTimeMode, gReleaseTimeModeKeywords, 0);
  Range(f.Hold, envelope, "Hold", 0.0);
  Range(f.RMSLength, envelope, "RMSLength", 0.01);
  Range(f.Delay, envelope, "Delay", 0.0);
  StoreFlag(envelope, "Project", f.Project, true);
  Range(f.PhaseShift, envelope, "PhaseShift", kPhaseShiftDefault);
  Range(f.IntervalSize, envelope, "IntervalSize", kIntervalSizeDefault);
  StoreFlag(envelope, "Maximize", f.Maximize, false);
  Name(envelope, "FollowerMode", f.FollowerMode, gFollowerModeKeywords, 0);
  Range(f.LevelMin, envelope, "LevelMin", -50.0);
  Range(f.LevelMax, envelope, "LevelMax", 0.0);
  Range(f.Threshold, envelope, "Threshold", 0.025);
  f.Meters2.Store(Sub(envelope, "Meters2"));
  Frequency(f.BandPassMin, envelope, "BandPassMin");
  Frequency(f.BandPassMax, envelope, "BandPassMax");
  Range(f.BandPassQ, envelope, "BandPassQ", kBandPassQDefault);
}

// The meters panel keeps its settings.
void ResetFollower(YLFOFollower& f) {
  for (YRangeParameter* p : {static_cast<YRangeParameter*>(&f.LFOModulation), static_cast<YRangeParameter*>(&f.Attack),
                             static_cast<YRangeParameter*>(&f.Release), static_cast<YRangeParameter*>(&f.Hold),
                             static_cast<YRangeParameter*>(&f.RMSLength), static_cast<YRangeParameter*>(&f.Delay),
                             static_cast<YRangeParameter*>(&f.PhaseShift),
                             static_cast<YRangeParameter*>(&f.IntervalSize), static_cast<YRangeParameter*>(&f.LevelMin),
                             static_cast<YRangeParameter*>(&f.LevelMax), static_cast<YRangeParameter*>(&f.Threshold),
                             static_cast<YRangeParameter*>(&f.BandPassMin),
                             static_cast<YRangeParameter*>(&f.BandPassMax),
                             static_cast<YRangeParameter*>(&f.BandPassQ)}) {
    ResetRange(*p);
  }
  f.ReleaseTimeMode = 0;
  f.Project = true;
  f.Maximize = false;
  f.FollowerMode = static_cast<int32_t>(YLFOFollowerMode::Linear);
}

// ---- the detector (step 8) ----

void ResetDetector(YLFOAdvancedDetector& detector) {
  detector.Detector.SetDefaults();
  detector.Follower.ResetCustomShapes();
  detector.YSideChainFilter::SetDefaults();
}

void StoreDetector(YLFO& lfo, const YStoreContext& envelope) {
  YLFOAdvancedDetector& detector = *lfo.Advanced;
  const YString advancedKey = Key("Advanced");
  if (!envelope.IsSaving() && envelope.item->FindSubitem(advancedKey) == nullptr) {
    // An older state without the detector: its defaults, and no item made for it.
    ResetDetector(detector);
  } else {
    const YStoreContext advanced = envelope.NestedFor(&envelope.item->GetSubitem(advancedKey));
    detector.Detector.Store(advanced);
    // Only a custom curve reads its shape, so only then is the shape worth keeping.
    if (detector.Detector.AttackMode >= kFirstCustomCurve) {
      detector.Follower.CustomAttackShape.Store(Sub(advanced, "CustomAttackShape"), true);
    }
    if (detector.Detector.ReleaseMode >= kFirstCustomCurve) {
      detector.Follower.CustomReleaseShape.Store(Sub(advanced, "CustomReleaseShape"), true);
    }
    detector.YSideChainFilter::Store(advanced, true);
  }
  if (!envelope.IsSaving()) detector.ResetEqualizer();
}

// ---- the envelope (step 10) ----

void StoreEnvelope(YLFOEnvelope& e, const YStoreContext& context, bool inputs) {
  const YStoreContext midi = Sub(context, "MIDIEnvelope");
  e.ADSR.Store(midi);
  Name(midi, "ActionOn", e.ActionOn, gMIDIEnvelopeActionKeywords, 0);
  Name(midi, "ActionOff", e.ActionOff, gMIDIEnvelopeActionKeywords, kActionStopSingle);
  Count(midi, "MIDIChannel", e.MIDIChannel, 0);
  Count(midi, "MIDINoteMin", e.MIDINoteMin, 0);
  Count(midi, "MIDINoteMax", e.MIDINoteMax, 127);

  const YStoreContext audio = Sub(context, "AudioEnvelope");
  Range(e.LFOModulation, audio, "LFOModulation", 0.0);
  YBoolParameter::StoreValue(e.Trigger, audio, Key("Trigger"), false);
  if (inputs) {
    // Kept under "Threshold" for older states: absent means "Audio", an unknown text "MIDI".
    Name(audio, "Threshold", e.TriggerSource, gAudioEnvelopeTriggerKeywords, kTriggerSourceAudio);
    RangeOwn(e.ThresholdOn, audio, "ThresholdOn");
    RangeOwn(e.ThresholdOff, audio, "ThresholdOff");
    RangeOwn(e.Attack, audio, "Attack");
    RangeOwn(e.Release, audio, "Release");
    Name(audio, "ReleaseTimeMode", e.ReleaseTimeMode, gReleaseTimeModeKeywords, 0);
    RangeOwn(e.Hold, audio, "Hold");
    RangeOwn(e.RMSLength, audio, "RMSLength");
    Frequency(e.BandPassMin, audio, "BandPassMin");
    Frequency(e.BandPassMax, audio, "BandPassMax");
    Range(e.BandPassQ, audio, "BandPassQ", kBandPassQDefault);
  }
  StoreFlag(audio, "Project", e.Project, true);
  Range(e.PhaseShift, audio, "PhaseShift", kPhaseShiftDefault);
  Range(e.IntervalSize, audio, "IntervalSize", kIntervalSizeDefault);
  e.Meters2.Store(Sub(audio, "Meters2"));
}

// The ADSR, the MIDI channel and note range and the meters panel are kept.
void ResetEnvelope(YLFOEnvelope& e, bool inputs) {
  e.ActionOn = static_cast<int32_t>(YLFOEnvelopeAction::StartSingle);
  e.ActionOff = kActionStopSingle;
  ResetRange(e.LFOModulation);
  e.Trigger.SetValue(e.Trigger.GetDefault());
  if (inputs) {
    e.TriggerSource = kTriggerSourceAudio;
    for (YRangeParameter* p : {static_cast<YRangeParameter*>(&e.ThresholdOn),
                               static_cast<YRangeParameter*>(&e.ThresholdOff), static_cast<YRangeParameter*>(&e.Attack),
                               static_cast<YRangeParameter*>(&e.Release), static_cast<YRangeParameter*>(&e.Hold),
                               static_cast<YRangeParameter*>(&e.RMSLength),
                               static_cast<YRangeParameter*>(&e.BandPassMin),
                               static_cast<YRangeParameter*>(&e.BandPassMax),
                               static_cast<YRangeParameter*>(&e.BandPassQ)}) {
      ResetRange(*p);
    }
    e.ReleaseTimeMode = 0;
  }
  e.Project = true;
  ResetRange(e.PhaseShift);
  ResetRange(e.IntervalSize);
}

// ---- the randomizer (step 11) ----

void StoreRandomizer(YLFORandomizer& r, const YStoreContext& random) {
  Range(r.LFOModulation, random, "LFOModulation", 0.0);
  Range(r.Speed, random, "Speed", 0.0);
  Range(r.Smoothness, random, "Smoothness", 1.0);
  Name(random, "Mode", r.RandomMode, gRandomizerModeKeywords, 0);
  StoreFlag(random, "SyncToLFO", r.SyncToLFO, false);
  StoreFlag(random, "EachTargetDifferent", r.EachTargetDifferent, false);
  StoreFlag(random, "Project", r.Project, true);
  Range(r.PhaseShift, random, "PhaseShift", kPhaseShiftDefault);
  Range(r.IntervalSize, random, "IntervalSize", kIntervalSizeDefault);
  StoreFlag(random, "TrueRandom", r.TrueRandom, false);
}

void ResetRandomizer(YLFORandomizer& r) {
  for (YRangeParameter* p : {static_cast<YRangeParameter*>(&r.LFOModulation), static_cast<YRangeParameter*>(&r.Speed),
                             static_cast<YRangeParameter*>(&r.Smoothness), static_cast<YRangeParameter*>(&r.PhaseShift),
                             static_cast<YRangeParameter*>(&r.IntervalSize)}) {
    ResetRange(*p);
  }
  r.RandomMode = static_cast<int32_t>(YLFORandomMode::Smooth);
  r.SyncToLFO = false;
  r.EachTargetDifferent = false;
  r.TrueRandom = false;
  r.Project = true;
}

// ---- the pitch mode (step 12) ----

void StorePitch(YLFOPitch& p, const YStoreContext& pitch) {
  Range(p.LFOModulation, pitch, "LFOModulation", 0.0);
  YIntParameter::StoreValue(p.Shift.Octaves, pitch, Key("ShiftOctaves"), 0);
  YIntParameter::StoreValue(p.Shift.Semitones, pitch, Key("ShiftSemitones"), 0);
  Range(p.Shift.Cents, pitch, "ShiftCents", 0.0);
  // The four limits hold logarithms themselves, so the file holds the same logarithms.
  Range(p.MinFrequency, pitch, "MinFrequency", kLog20Hz);
  Range(p.MaxFrequency, pitch, "MaxFrequency", kLog20kHz);
  Range(p.MinFrequencyRec, pitch, "MinFrequencyRec", kLog50Hz);
  // These four defaults differ from the definitions (1000 Hz, 0.01, 0.75, 0.1) on purpose: older
  // states without the key load these values, so the definitions' values must be written.
  Range(p.MaxFrequencyRec, pitch, "MaxFrequencyRec", kLog20kHz);
  YListParameter::StoreValue(p.PitchDetectionMode, pitch, Key("PitchDetectionMode"));
  Range(p.Stabilization, pitch, "Stabilization", 0.0);
  Range(p.Speed, pitch, "Speed", 1.0);
  Range(p.Threshold, pitch, "Threshold", 0.0);
  Range(p.Accuracy, pitch, "Accuracy", 0.8);
  YIntParameter::StoreValue(p.FFTSize, pitch, Key("FFTSize"), kFFTSizeDefault);
  StoreFlag(pitch, "AutoTuneEnable", p.AutoTuneEnable, false);
  Range(p.AutoTuneSpeed, pitch, "AutoTuneSpeed", 0.5);
  Range(p.AutoTuneDepth, pitch, "AutoTuneDepth", 0.5);
}

// The FFT size is kept.
void ResetPitch(YLFOPitch& p) {
  for (YRangeParameter* r : {static_cast<YRangeParameter*>(&p.LFOModulation),
                             static_cast<YRangeParameter*>(&p.Shift.Cents),
                             static_cast<YRangeParameter*>(&p.MinFrequency),
                             static_cast<YRangeParameter*>(&p.MaxFrequency),
                             static_cast<YRangeParameter*>(&p.MinFrequencyRec),
                             static_cast<YRangeParameter*>(&p.MaxFrequencyRec),
                             static_cast<YRangeParameter*>(&p.Stabilization), static_cast<YRangeParameter*>(&p.Speed),
                             static_cast<YRangeParameter*>(&p.Threshold), static_cast<YRangeParameter*>(&p.Accuracy),
                             static_cast<YRangeParameter*>(&p.AutoTuneSpeed),
                             static_cast<YRangeParameter*>(&p.AutoTuneDepth)}) {
    ResetRange(*r);
  }
  for (YIntParameter* shift : {static_cast<YIntParameter*>(&p.Shift.Octaves),
                               static_cast<YIntParameter*>(&p.Shift.Semitones)}) {
    YIntSetting& setting = *shift->GetSetting();
    setting.SetValue(setting.GetDefault());  // clamped to the integer range
  }
  YEnumSetting& mode = *p.PitchDetectionMode.GetSetting();
  mode.SetIndex(mode.GetDefault());
  mode.Clamp();
  p.AutoTuneEnable = false;
}

}  // namespace

void StoreModulator(YLFO& lfo, const YStoreContext& context) {
  if (context.item == nullptr) return;
  YAudioPlugin& owner = lfo.GetOwner();
  const bool saving = context.IsSaving();
  const bool inputs = owner.GetInputBusCount() >= 1;

  // 1 to 5: the modulator's own keys.
  {
    YValueSetting& rate = *lfo.Frequency.GetSetting();
    double frequency = rate.GetValue();
    StoreDouble(context, "Frequency", frequency, kFrequencyDefault);
    if (!saving) rate.SetValue(frequency);
    lfo.Frequency.CommitValue();
  }
  StoreFlag(context, "RestoreWhenDisabled", lfo.RestoreWhenDisabled, false);
  Count(context, "PhaseSyncGroup", lfo.PhaseSyncGroup, 0);
  ModeName(context, lfo.Mode);
  if (owner.GetInputBusCount() == 2) YBoolParameter::StoreValue(lfo.SideChain, context, Key("SideChain"), false);

  // 6: the MIDI trigger, and the arpeggiator's restart beside it.
  {
    YSectionItem reset(*context.item, "MIDIReset");
    const YStoreContext midi = context.NestedFor(&reset.Get());
    lfo.YMIDITrigger::Store(midi);
    if (owner.GetArpeggiator() != nullptr) StoreFlag(midi, "ArpReset", lfo.ArpReset, false);
  }

  if (inputs) {
    // 7: the follower.
    const YStoreContext envelope = Sub(context, "Envelope");
    if (!saving) {
      // Older states switched the follower on and off here instead of choosing a mode.
      if (const YVariant* enabled = FindStoredValue(*envelope.item, "Enabled")) {
        lfo.Mode = enabled->ToBool() ? YLFOMode::Follower : YLFOMode::Normal;
      }
    }
    if (lfo.Mode == YLFOMode::Follower) {
      StoreFollowerKeys(lfo.Follower, envelope);
    } else if (!saving) {
      ResetFollower(lfo.Follower);
    }

    // 8: the detector and the blends of pitch and transients.
    if (lfo.Mode == YLFOMode::Follower || lfo.Mode == YLFOMode::Envelope) {
      if (lfo.Advanced == nullptr) lfo.Advanced = std::make_unique<YLFOAdvancedDetector>(owner);
      Range(lfo.PitchModulation, context, "PitchModulation", 0.0);
      Range(lfo.TransientModulation, context, "TransientModulation", 0.0);
      Name(context, "TransientMode", lfo.TransientMode, gTransientModeKeywords, 0);
      StoreDetector(lfo, envelope);
    } else if (!saving) {
      ResetRange(lfo.PitchModulation);
      ResetRange(lfo.TransientModulation);
      lfo.TransientMode = 0;
      if (lfo.Mode == YLFOMode::Pitch) lfo.FeedbackChannel = 0;
      if (lfo.Advanced != nullptr) ResetDetector(*lfo.Advanced);
    }

    // 9: the feedback channel, in every mode.
    if (owner.GetFeedbackChannelsEnabled()) Count(envelope, "FeedbackChannel", lfo.FeedbackChannel, 0);
  }

  // 10 and 11: the envelope and the randomizer.
  if (lfo.Mode == YLFOMode::Envelope) {
    StoreEnvelope(lfo.Envelope, context, inputs);
  } else if (!saving) {
    ResetEnvelope(lfo.Envelope, inputs);
  }
  if (lfo.Mode == YLFOMode::Random) {
    StoreRandomizer(lfo.Randomizer, Sub(context, "Random"));
  } else if (!saving) {
    ResetRandomizer(lfo.Randomizer);
  }

  // 12: the pitch mode.
  if (inputs) {
    if (lfo.Mode == YLFOMode::Pitch) {
      StorePitch(lfo.Pitch, Sub(context, "Pitch"));
    } else if (!saving) {
      ResetPitch(lfo.Pitch);
    }
  }

  // 13 and 14: the LFO's shape and its tempo sync.
  lfo.Signal.Store(Sub(context, "Signal"));
  lfo.Sync.Store(Sub(context, "Sync"));

  // 15: ready for the block processing.
  if (!saving) {
    lfo.SetBusy(false);
    owner.applyPendingAutomation.store(true, std::memory_order_relaxed);
  }
  lfo.SetSuspended(false);

  // 16: the link proxies are only wanted while there are links to show.
  bool rangesEnabled = lfo.GetParameterRangesEnabled();
  StoreFlag(context, "ParameterRangesEnabled", rangesEnabled, true);
  if (!saving) {
    if (rangesEnabled && context.item->FindSubitem(Key("Parameter")) == nullptr) rangesEnabled = false;
    lfo.SetParameterRangesEnabled(rangesEnabled);
  }
}

// ---- "Enabled" and the links ----

void YAudioPlugin::YLFO::StoreParameterList(const YStoreContext& context) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    if (Enabled.GetValue()) context.item->SetAttribute(YHashedName(Key("Enabled")), YVariant(static_cast<int8_t>(1)));
  } else {
    // Too many links are refused while the old ones and the switch are still as they were.
    (void)CountStoredLinks(*context.item, YString("Parameter"));
    // The old links go before the switch moves: switching off must not put the targets back to
    // values remembered by links the state no longer holds, over the values just loaded.
    {
      YScopedLock lock(GetComponentLock());
      GetLinks().Clear();
    }
    const YVariant* enabled = FindStoredValue(*context.item, "Enabled");
    Enabled.SetNormalized(enabled != nullptr && enabled->ToBool() ? 1.0 : 0.0);
  }
  StoreLinks(context);
  if (!context.IsSaving()) owner_.UpdateModulatorsActive();
}
