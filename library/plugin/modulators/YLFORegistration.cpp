// The modulator's share of the plug-in's host list, and the plug-in's collection that calls it.
#include <algorithm>

#include "core/text/YNumberText.h"
#include "plugin/modulators/YLFO.h"

namespace {

// A row's order value on the host list: "at least n" means not below the modulator's base.
struct Registrar {
  YAudioPlugin& plugin;
  int32_t base;

  // Keeps a larger value the parameter already has and its automatable flag.
  void AtLeast(YParameterInterface& parameter, const YString& prefix, int32_t n) const {
    // With a base of 100, n = 10 gives 100 and n = 110000 stays 110000.
    Exactly(parameter, prefix, std::max(base, n));
  }
  // The same with n whatever the base is.
  void Exactly(YParameterInterface& parameter, const YString& prefix, int32_t n) const {
    // Each call gets its own copy of the name, so the prefix shared by a whole group of rows stays
    // as it is.
    YString name = prefix;
    plugin.SetParameterAutomatable(&parameter, name, n, YAutomatable::Keep, YVersionRule::KeepLarger);
  }
  // Rows whose positions are fixed: the value replaced and the owner no longer marked by them.
  void Replaced(YParameterInterface& parameter, const YString& prefix, int32_t n) const {
    parameter.SetFlag(YParameterFlag::MarksOwner, false);
    YString name = prefix;
    plugin.SetParameterAutomatable(&parameter, name, n, YAutomatable::Keep, YVersionRule::Replace);
  }
};

}  // namespace

// Hands the modulator's parameters to the owner under names that start with "Modulators" and the
// modulator's number, counted from 1: Index 0 is "Mod 1". Which rows exist depends on the link
// proxies, the Sync options and the input bus, so those must be settled before this runs.
void YAudioPlugin::YLFO::RegisterParameters() {
  YString prefix("Mod ");
  prefix.Append(IntegerToString(static_cast<int64_t>(Index) + 1));
  const YString p = YString::JoinWithDash(YString("Modulators"), prefix);
  const auto group = [&p](const char* name) { return YString::JoinWithDash(p, YString(name)); };
  const Registrar r{owner_, OrderBase};
  // Without an input bus ProcessBlock turns the Follower and Pitch modes into Normal, so their
  // rows are left out below.
  const bool inputs = HasInputBus();

  r.Replaced(Enabled, p, OrderBase);
  if (HasLinkProxies()) {
    constexpr YLinkProxyKind kOrder[] = {YLinkProxyKind::Range, YLinkProxyKind::Value, YLinkProxyKind::MaxValue};
    for (int32_t g = 0; g < kLinkProxyGroups; ++g) {
      for (YLinkProxyKind kind : kOrder) {
        // With a base of 1, the first group gets 1 for Range, 3 for Value and 1 for MaxValue, and
        // each later group gets 71 for all three.
        int32_t order = std::max(OrderBase, 71);
        if (g == 0) order = kind == YLinkProxyKind::Value ? std::max(OrderBase, 3) : OrderBase;
        // Proxies lie three to a group, so the kind's number is the offset within the group,
        // whatever order kOrder visits them in.
        r.Replaced(GetLinkProxy(3 * g + static_cast<int32_t>(kind)), p, order);
      }
    }
  }

  r.Exactly(Frequency, p, OrderBase);
  r.AtLeast(Sync.Enabled, p, 110000);
  r.AtLeast(Sync.Length, p, 75);
  r.AtLeast(Sync.Type, p, 75);
  if ((Sync.Options & YNoteLengthSync::kPhase) != 0) r.AtLeast(Sync.Phase, p, 75);
  // Either option brings in the count. This row goes past the Registrar because it forces the
  // automatable flag on and replaces the order value, where AtLeast would keep the flag and a
  // larger value.
  if ((Sync.Options & (YNoteLengthSync::kCount | YNoteLengthSync::kCount110300)) != 0) {
    YString name = p;
    owner_.SetParameterAutomatable(&Sync.Count, name, std::max(OrderBase, 100200), YAutomatable::Yes,
                                   YVersionRule::Replace);
  }
  // The number holds even for a modulator whose base is above it; AtLeast would raise it to the
  // base.
  r.Exactly(MIDIResetParameter, p, 120000);

  // The group name is set before Shape registers its own rows; the ADSR parameters below follow
  // the same order.
  Shape.Name = group("Shape");
  Shape.RegisterParameters(owner_);

  if (inputs) {
    r.AtLeast(SideChain, p, 120000);
    const YString f = group("Follower");
    r.AtLeast(Follower.LFOModulation, f, 10);
    r.AtLeast(Follower.Attack, f, 5);
    r.AtLeast(Follower.Release, f, 5);
    r.AtLeast(Follower.Hold, f, 62);
    r.AtLeast(Follower.RMSLength, f, 62);
    r.AtLeast(Follower.Delay, f, 100300);
    r.AtLeast(Follower.PhaseShift, f, 5);
    r.AtLeast(Follower.IntervalSize, f, 5);
    r.AtLeast(Follower.Threshold, f, 5);
    r.AtLeast(Follower.LevelMin, f, 9);
    r.AtLeast(Follower.LevelMax, f, 9);
    r.AtLeast(Follower.BandPassMin, f, 6);
    r.AtLeast(Follower.BandPassMax, f, 6);
    r.AtLeast(Follower.BandPassQ, f, 6);
    // These two take the modulator's own prefix, not the Follower group's, though they too need an
    // input.
    r.AtLeast(PitchModulation, p, 90000);
    r.AtLeast(TransientModulation, p, 90000);
  }

  const YString e = group("Envelope");
  r.AtLeast(Envelope.LFOModulation, e, 10);
  // The trigger button works without audio, as ProcessEnvelope acts on its edges whatever the
  // input, so its row stays outside the input test.
  r.AtLeast(Envelope.Trigger, e, 140000);
  // These rows shape the level detector and its thresholds, which ProcessEnvelope runs only when
  // there is an input bus.
  if (inputs) {
    r.AtLeast(Envelope.ThresholdOn, e, 5);
    r.AtLeast(Envelope.ThresholdOff, e, 5);
    r.AtLeast(Envelope.Attack, e, 90000);
    r.AtLeast(Envelope.Release, e, 90000);
    r.AtLeast(Envelope.Hold, e, 90000);
    r.AtLeast(Envelope.RMSLength, e, 5);
    r.AtLeast(Envelope.BandPassMin, e, 90000);
    r.AtLeast(Envelope.BandPassMax, e, 90000);
    r.AtLeast(Envelope.BandPassQ, e, 90000);
  }
  r.AtLeast(Envelope.PhaseShift, e, 5);
  r.AtLeast(Envelope.IntervalSize, e, 5);
  Envelope.ADSRParameters.Name = e;
  Envelope.ADSRParameters.RegisterParameters(owner_);

  const YString rnd = group("Randomizer");
  // The list mixes percent and phase parameters, so each pointer is cast to the common base; the
  // braces could not deduce one element type otherwise.
  for (YParameterInterface* parameter : {static_cast<YParameterInterface*>(&Randomizer.LFOModulation),
                                         static_cast<YParameterInterface*>(&Randomizer.Speed),
                                         static_cast<YParameterInterface*>(&Randomizer.Smoothness),
                                         static_cast<YParameterInterface*>(&Randomizer.PhaseShift),
                                         static_cast<YParameterInterface*>(&Randomizer.IntervalSize)}) {
    r.AtLeast(*parameter, rnd, 10);
  }

  // Everything below needs an input bus. A row meant for every modulator has to be registered
  // above this return.
  if (!inputs) return;
  const YString q = group("Pitch");
  r.AtLeast(Pitch.LFOModulation, q, 50);
  r.AtLeast(Pitch.Shift.Octaves, q, 50);
  r.AtLeast(Pitch.Shift.Semitones, q, 50);
  r.AtLeast(Pitch.Shift.Cents, q, 50);
  r.AtLeast(Pitch.MinFrequency, q, 50);
  r.AtLeast(Pitch.MaxFrequency, q, 50);
  r.AtLeast(Pitch.MinFrequencyRec, q, 54);
  r.AtLeast(Pitch.MaxFrequencyRec, q, 54);
  // Fixed at this number whatever the base, unlike the other Pitch rows, which rise with it.
  r.Exactly(Pitch.PitchDetectionMode, q, 160500);
  r.AtLeast(Pitch.Stabilization, q, 55);
  r.AtLeast(Pitch.Speed, q, 74);
  r.AtLeast(Pitch.Threshold, q, 51);
  r.AtLeast(Pitch.Accuracy, q, 51);
  r.AtLeast(Pitch.FFTSize, q, 150000);
  r.AtLeast(Pitch.AutoTuneSpeed, q, 50);
  r.AtLeast(Pitch.AutoTuneDepth, q, 50);
}
