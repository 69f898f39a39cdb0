// The modulator's block processing: the LFO phase (rate, phase-sync group, tempo sync, MIDI reset),
// the shape read, the value of each mode, and the move of every linked target; and the link store
// its presets use.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/system/YRandom.h"
#include "core/system/YDecibels.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YFeedbackChannel.h"
#include "plugin/modulators/YLFO.h"

namespace {

using YLFO = YAudioPlugin::YLFO;

constexpr int32_t kShapeSize = YSignalGenerator::kTableSize;
constexpr double kHashScale = 1.0 / 65535.0;
// Channel pointers a feedback block can lend the detector (read from the stack).
constexpr int32_t kFeedbackPointerRoom = 64;
constexpr double kTwoToThe64 = 18446744073709551616.0;

// 0 ... 1; NaN counts as 0.
double Clamp01(double x) noexcept { return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; }

// The randomizer's step index from t = 2^Speed x position. The position comes from the host or the
// phase, so t may be negative, NaN or beyond 64 bits: the index saturates at both ends, NaN is 0.
uint64_t StepIndex(double t) noexcept {
  if (!(t > 0.0)) return 0;
  if (t >= kTwoToThe64) return UINT64_MAX;
  return static_cast<uint64_t>(t);
}

double Hash01(uint64_t x) noexcept { return static_cast<double>(YLFO::RandomHash(x)) * kHashScale; }

// How far the host's song position may lie from the one its sample position gives and still be
// taken for a rounding of it: a whole tick of a host that counts 960 a quarter note, four times the
// most Ardour's rounding to 1/1920 is off.
constexpr double kSongPositionRounding = 1.0 / 960.0;

// The randomizer's position while the transport runs, in quarter notes, at the block's first frame
// (where both of the host's positions are). Hosts that count in ticks send the song position
// rounded to them (Ardour to 1/1920 of a quarter note), and the values follow the position to the
// last bit: the song would render otherwise there than in a host that sends it exact, or than the
// stopped count. So the position the sample position gives at the tempo is taken while the two
// agree within a tick; further apart, the song position knows what the sample position cannot (a
// tempo that changed earlier in the song, a loop) and stays.
// The tempo's factor is taken whole: at 120 bpm it is 2, an exact scaling, so the position is the
// correctly rounded 2 x SamplePosition / sampleRate, the bits of the stopped count's
// frames / (sampleRate x 0.5).
// The frame is counted at the processing rate: through the oversampler the sub-blocks advance the
// sample position in its frames from the host's block start (subBlockStart of them by now), and the
// latency moves the host's frames back. So each cell reads the position of its own first frame,
// wherever the host's blocks begin.
double PlayingPosition(const YPlaybackInfo& transport, double sampleRate, int64_t factor,
                       int64_t subBlockStart) noexcept {
  const double given = transport.SongPosition;
  if (transport.SamplePosition < 0 || !(transport.Tempo > 0.0) || !(sampleRate >= 1.0)) return given;
  const int64_t blockStart = transport.SamplePosition - subBlockStart;
  const int64_t heard = (blockStart - transport.HeardLatency) * factor + subBlockStart;
  const double derived = static_cast<double>(heard) / sampleRate * (transport.Tempo / 60.0);
  return std::fabs(derived - given) <= kSongPositionRounding ? derived : given;
}

// The processing rate's multiple of the host's: the oversampling the sub-blocks run at.
int64_t ProcessingFactor(const YAudioPlugin& owner, double sampleRate) noexcept {
  if (!(owner.hostSampleRate >= 1.0) || !(sampleRate >= owner.hostSampleRate)) return 1;
  return std::max<int64_t>(1, std::llround(sampleRate / owner.hostSampleRate));
}

bool IsAudioMode(YLFOMode mode) noexcept {
  return mode == YLFOMode::Follower || mode == YLFOMode::Envelope || mode == YLFOMode::Pitch;
}

}  // namespace

// ---- shape and hash ----

double YLFO::ReadShape(double x) const noexcept {
  double position = x * kShapeSize;
  if (!std::isfinite(position)) position = 0.0;
  // A floor modulo keeps every index in the table, negative phases and projections included.
  const double whole = std::floor(position);
  double wrapped = std::fmod(whole, static_cast<double>(kShapeSize));
  if (wrapped < 0.0) wrapped += kShapeSize;
  const auto i = static_cast<int32_t>(wrapped);
  const auto f = static_cast<float>(position - whole);
  const float* table = Signal.Wavetable;
  return static_cast<double>(table[i] + f * (table[i + 1] - table[i]));
}

uint32_t YLFO::RandomHash(uint64_t x) noexcept {
  const uint64_t z = x * 0x7F902C850237D73DULL;
  return static_cast<uint32_t>((z ^ (z >> 19) ^ (z >> 37)) & 0xFFFFu);
}

double YLFO::NormalizeFollowerLevel(double level, int32_t mode, double levelMin, double levelMax) noexcept {
  const double lo = levelMin;
  const double hi = std::max(lo + 1.0, levelMax);
  const double k = YDecibels::ToGainByPower(lo);
  const double l = YDecibels::ToGainByPower(hi);
  const double f = level;
  double normalized;
  switch (static_cast<YLFOFollowerMode>(mode)) {
    case YLFOFollowerMode::Linear:
      normalized = (f - k) / (l - k);
      break;
    case YLFOFollowerMode::Squared:
      normalized = std::sqrt(Clamp01((f - k) / (l - k)));
      break;
    case YLFOFollowerMode::Direct:
      normalized = (f + k) / (l + k);
      break;
    default:  // "Logarithmic", also for a mode number no keyword gives
      normalized = (20.0 * std::log10(std::min(std::max(f, k), l)) - lo) / (hi - lo);
      break;
  }
  return Clamp01(normalized);
}

// ---- the block ----

void YLFO::ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount, int32_t span) {
  count = std::max(count, 0);
  channelCount = std::max(channelCount, 0);
  const int32_t advance = span >= 0 ? span : count;

  // Before set-up (or from a broken host) the rate may be below 1: the phase then stands instead
  // of running at an infinite increment.
  const double sampleRate = owner_.GetSampleRate();
  const bool rateUsable = sampleRate >= 1.0 && std::isfinite(sampleRate);
  const double usableRate = rateUsable ? sampleRate : 0.0;
  PhaseIncrement = rateUsable ? Frequency.GetCurrentValue() / sampleRate : 0.0;
  Sync.Update();

  // PhaseSyncGroup is stored unchecked; the owner keeps four groups.
  if (PhaseSyncGroup > 0 && PhaseSyncGroup <= YPluginEngineSettings::kPhaseSyncGroupCount && !Sync.Enabled.GetValue()) {
    owner_.SyncPhaseGroup(PhaseSyncGroup - 1, Phase, PhaseIncrement, advance);
  }

  const YPlaybackInfo& transport = owner_.playbackInfo;
  if (YMIDITrigger::Enabled) {
    // The notes own the phase: the song position must not move it, only the rate follows the tempo.
    double phase = Phase;
    Sync.ApplyTransport(transport, phase, PhaseIncrement, usableRate);
    const bool reset = MIDIResetParameter.GetValue();
    if (reset && !MIDIResetParameterWasOn) Phase = YMIDITrigger::Phase;
    MIDIResetParameterWasOn = reset;
  } else {
    Sync.ApplyTransport(transport, Phase, PhaseIncrement, usableRate);
  }

  if (Signal.EditPending.exchange(false)) Signal.Update();

  const double x = YMIDITrigger::Enabled && SingleShot ? std::max(0.0, std::min(Phase, GetSingleShotEnd()))
                                                       : Phase - std::floor(Phase);
  const double lfo = ReadShape(x);
  const bool perTarget = Mode == YLFOMode::Random && Randomizer.EachTargetDifferent;

  const float* feedbackPointers[kFeedbackPointerRoom];
  const float* const* analysed = channels;
  int32_t analysedCount = count;
  int32_t analysedChannels = channelCount;
  if (owner_.GetInputBusCount() != 0) {
    if (IsAudioMode(Mode)) {
      if (Advanced == nullptr) Advanced = std::make_unique<YLFOAdvancedDetector>(owner_);
      if (count > 0) {
        analysed = SelectInput(channels, analysedCount, analysedChannels, feedbackPointers, kFeedbackPointerRoom);
      }
    }
  } else if (Mode == YLFOMode::Follower || Mode == YLFOMode::Pitch) {
    Mode = YLFOMode::Normal;  // nothing to analyse, now or later
  }
  if (analysed == nullptr) analysedChannels = 0;

  double slots[kRandomSlotCount];
  switch (Mode) {
    case YLFOMode::Follower:
      slots[0] = ProcessFollower(lfo, analysed, analysedCount, analysedChannels);
      break;
    case YLFOMode::Envelope:
      slots[0] = ProcessEnvelope(lfo, analysed, analysedCount, analysedChannels);
      break;
    case YLFOMode::Random:
      ProcessRandom(lfo, advance, perTarget, slots);
      break;
    case YLFOMode::Pitch: {
      const double p = GetPitchValue(analysed, analysedCount, false);
      slots[0] = p + (lfo - p) * Pitch.LFOModulation.GetCurrentValue();
      break;
    }
    default:
      slots[0] = lfo;
      break;
  }

  Phase += advance * PhaseIncrement;
  WriteTargets(slots, perTarget);
}

const float* const* YLFO::SelectInput(const float* const* channels, int32_t& count, int32_t& channelCount,
                                      const float** pointers, int32_t pointerRoom) noexcept {
  const float* const* analysed = channels;
  if (channels != nullptr && SideChain.GetValue() && owner_.GetInputBusCount() == 2) {
    analysed = channels + owner_.GetFirstSideChainChannel();
  }
  YFeedbackChannel* entry = nullptr;
  if (owner_.GetFeedbackChannelsEnabled() && FeedbackChannel > 0) {
    // FeedbackChannel is stored unchecked: one past the owner's table keeps the block's own input.
    entry = owner_.GetFeedbackChannel(FeedbackChannel - 1);
  }
  if (entry == nullptr) return analysed;
  count = std::max(entry->Frames, 0);
  // One pointer per channel of the block, as far as the entry holds channels.
  channelCount = std::min({channelCount, entry->Channels, pointerRoom});
  for (int32_t c = 0; c < channelCount; ++c) pointers[c] = entry->GetChannel(c);
  entry->Consume();
  return pointers;
}

double YLFO::Project(double source, bool project, double phase, double interval, double lfo, double mix,
                     bool clampLow) const noexcept {
  double d;
  if (project) {
    d = ReadShape(source * interval + phase);
  } else {
    d = std::min(1.0, 2.0 * source - 1.0);
    if (clampLow) d = std::max(-1.0, d);
  }
  return d + (lfo - d) * mix;
}

double YLFO::ProcessFollower(double lfo, const float* const* channels, int32_t count, int32_t channelCount) {
  YLFOFollower& follower = Follower;
  const double v = Project(FollowerLevel, follower.Project, follower.PhaseShift.GetCurrentValue(),
                           follower.IntervalSize.GetCurrentValue(), lfo, follower.LFOModulation.GetCurrentValue(), true);
  if (FollowerSettingsChanged) {
    FollowerSettingsChanged = false;
    UpdateAdvancedDetector();
  }
  if (count <= 0) return v;

  const auto mode = static_cast<YLFOFollowerMode>(follower.FollowerMode);
  RunDetector(channels, count, channelCount, mode == YLFOFollowerMode::Direct, follower.BandPassMin.GetCurrentValue(),
              follower.BandPassMax.GetCurrentValue(), follower.BandPassQ.GetCurrentValue(), follower.Maximize);
  follower.LevelSource.ProcessConstant(0, std::sqrt(std::max(0.0, FollowerLevel)), count);
  follower.LinearSource.ProcessConstant(0, v * 0.5 + 0.5, count);
  if (channels != nullptr && channelCount > 0) follower.ValueSource.ProcessBlock(channels, count, 1);

  // The raw level becomes 0 ... 1 for the next block. Only a level the detector just left is
  // normalized: a block without samples would otherwise map the normalized value a second time.
  FollowerLevel = NormalizeFollowerLevel(FollowerLevel, follower.FollowerMode, follower.LevelMin.GetCurrentValue(),
                                         follower.LevelMax.GetCurrentValue());
  return v;
}

double YLFO::ProcessEnvelope(double lfo, const float* const* channels, int32_t count, int32_t channelCount) {
  YLFOEnvelope& envelope = Envelope;
  YADSR& adsr = envelope.ADSR;
  if (adsr.SettingsChanged.exchange(false)) adsr.Update();
  if (DetectorSettingsChanged) {
    DetectorSettingsChanged = false;
    adsr.Update();
    UpdateAdvancedDetector();
  }

  const bool audioTrigger = envelope.TriggerSource == static_cast<int32_t>(YLFOTriggerSource::Audio);
  if (count > 0 && owner_.GetInputBusCount() != 0 && audioTrigger) {
    const float* level = RunDetector(channels, count, channelCount, false, envelope.BandPassMin.GetCurrentValue(),
                                     envelope.BandPassMax.GetCurrentValue(), envelope.BandPassQ.GetCurrentValue(), false);
    if (level != nullptr) {
      const double on = YDecibels::ToGainByPower(envelope.ThresholdOn.GetCurrentValue());
      const double off = YDecibels::ToGainByPower(envelope.ThresholdOff.GetCurrentValue());
      const bool wasOpen = envelope.Detector.GateCount > 0;
      bool open = wasOpen;
      // One crossing per block: a gate that opened here is tested for closing in the next block.
      for (int32_t i = 0; i < count; ++i) {
        const double r = level[i];
        if (!wasOpen && r > on) {
          open = true;
          break;
        }
        if (wasOpen && r < off) {
          open = false;
          break;
        }
      }
      if (envelope.Meters2.IsEnabled()) {
        // The level is the detector's own buffer, finished with for this block.
        float* shown = Advanced->Buffer.GetData();
        for (int32_t i = 0; i < count; ++i) shown[i] = std::sqrt(std::max(shown[i], 0.0f));
        envelope.LevelSource.ProcessChannel(0, shown, count);
      }
      if (open != wasOpen) ApplyEnvelopeAction(open);
      envelope.Detector.GateCount = open ? 1 : 0;
    }
  } else if (count > 0) {
    envelope.LevelSource.ProcessConstant(0, 0.0, count);
  }

  // The button acts on its edges only: a press released between two blocks is never seen.
  const bool pressed = envelope.Trigger.GetValue();
  if (pressed != envelope.Detector.TriggerWasOn) RunEnvelopeAction(pressed ? envelope.ActionOn : envelope.ActionOff, 0.0);
  envelope.Detector.TriggerWasOn = pressed;

  adsr.SetTempo(adsr.DefaultState, owner_.playbackInfo.Tempo);
  if (adsr.SettingsChanged.exchange(false)) adsr.Update();
  const double e = Clamp01(adsr.GetValue(envelope.Voice, static_cast<double>(count)));
  EnvelopeLevel = e;

  const double v = Project(e, envelope.Project, envelope.PhaseShift.GetCurrentValue(),
                           envelope.IntervalSize.GetCurrentValue(), lfo, envelope.LFOModulation.GetCurrentValue(), true);
  if (count > 0) {
    envelope.LinearSource.ProcessConstant(0, v * 0.5 + 0.5, count);
    if (channels != nullptr && channelCount > 0) envelope.ValueSource.ProcessBlock(channels, count, 1);
  }
  return v;
}

int32_t YLFO::ProcessRandom(double lfo, int32_t count, bool perTarget, double* slots) noexcept {
  YLFORandomizer& random = Randomizer;
  const int32_t n = perTarget ? std::clamp(GetLinks().Count(), 1, kRandomSlotCount) : 1;
  std::fill(slots, slots + kRandomSlotCount, random.HeldRandomValue);

  const auto mode = static_cast<YLFORandomMode>(random.RandomMode);
  if (mode == YLFORandomMode::ChangeOnMIDINote) {
    if (perTarget) {
      const auto s = static_cast<uint64_t>(std::llround(Clamp01(random.HeldRandomValue) * 2147483647.0));
      for (int32_t i = 1; i < n; ++i) slots[i] = Hash01(256u * static_cast<uint64_t>(i) + s);
    }
  } else {
    const double sampleRate = owner_.GetSampleRate();
    const YPlaybackInfo& transport = owner_.playbackInfo;
    double position;
    double speed;
    if (random.SyncToLFO) {
      position = Phase;
      speed = random.Speed.GetCurrentValue() + 1.0;
    } else {
      // Before the song's start (a block heard earlier than it by the latency) the values run free.
      const double playing = transport.IsPlaying() && std::isfinite(transport.SongPosition)
                                 ? PlayingPosition(transport, sampleRate, ProcessingFactor(owner_, sampleRate),
                                                   owner_.subBlockStart)
                                 : -1.0;
      if (playing >= 0.0) {
        position = playing;
      } else {
        position = random.AdvanceFreeRun(count, sampleRate);
      }
      speed = random.Speed.GetCurrentValue();
    }
    const double t = std::exp2(speed) * position;
    const uint64_t k = StepIndex(t);

    uint64_t seeds[4] = {k, k + 1, k + 2, k + 3};
    if (random.TrueRandom) {
      YLFORandomSeeds& kept = random.RandomSeeds;
      if (kept.Index != k) {
        kept.Seeds[0] = kept.Seeds[1];
        kept.Seeds[1] = kept.Seeds[2];
        kept.Seeds[2] = kept.Seeds[3];
        const uint32_t draw = YRandom::Draw();
        kept.Seeds[3] = draw == 0xFFFFFFFFu ? 0 : draw;
        kept.Index = k;
      }
      std::copy(kept.Seeds, kept.Seeds + 4, seeds);
    }

    const double smoothness = random.Smoothness.GetCurrentValue();
    const double f = std::isfinite(t) ? t - std::floor(t) : 0.0;
    for (int32_t i = 0; i < n; ++i) {
      const uint64_t base = 256u * static_cast<uint64_t>(i);
      double y;
      if (mode == YLFORandomMode::Steps) {
        y = Hash01(base + seeds[0]);
        if (std::fabs(smoothness - 1.0) >= kChangeTolerance) {
          const double q = static_cast<double>(std::max<long long>(std::llround(smoothness * 100.0), 2) - 1);
          y = std::nearbyint(y * q) / q;
        }
      } else {
        const double y0 = Hash01(base + seeds[0]);
        const double y1 = Hash01(base + seeds[1]);
        const double y2 = Hash01(base + seeds[2]);
        const double y3 = Hash01(base + seeds[3]);
        const double lin = (y2 - y1) * f;
        const double cr =
            f * ((y2 - y0) / 2.0 +
                 f * (y0 - 2.5 * y1 + 2.0 * y2 - 0.5 * y3 + f * (1.5 * (y1 - y2) + 0.5 * (y3 - y0))));
        y = std::max(0.0, y1 + lin + smoothness * (cr - lin));
      }
      slots[i] = y;
    }
  }

  const double phase = random.PhaseShift.GetCurrentValue();
  const double interval = random.IntervalSize.GetCurrentValue();
  const double mix = random.LFOModulation.GetCurrentValue();
  for (int32_t i = 0; i < n; ++i) slots[i] = Project(slots[i], random.Project, phase, interval, lfo, mix, false);
  return n;
}

void YLFO::WriteTargets(const double* slots, bool perTarget) {
  YScopedLock lock(GetComponentLock());
  YParameterLinkList& links = GetLinks();
  const int32_t tableCount = owner_.GetHostParameterCount();
  YParameterLink* const first = links.First();
  for (int32_t i = 0; i < links.Count(); ++i) {
    YParameterLink* link = links[i];
    if (link == nullptr || !link->IsEnabled()) continue;
    double u = perTarget ? slots[i % kRandomSlotCount] : slots[0];
    if (link->IsShapeEnabled()) u = 2.0 * link->GetShapeTable().ValueAt(u * 0.5 + 0.5) - 1.0;
    const YParameterLink& source = i > 0 && link->GetUseFirstRange() && first != nullptr ? *first : *link;
    if (link->GetInvert()) u = -u;

    const double b = source.GetBaseValue();
    const double r = source.GetRange();
    const double w = u * 0.5 + 0.5;
    double value;
    switch (source.GetRangeMode()) {
      case 0:
        value = b + std::min({b, 1.0 - b, r / 2.0}) * u;
        break;
      case 1:
        value = r / 2.0 * u + std::max(std::min(b, 1.0 - r / 2.0), r / 2.0);
        break;
      case 2:
        value = b + std::min(r, 1.0 - b) * w;
        break;
      case 3:
        value = b - std::min(r, b) * w;
        break;
      case 4:
        value = b + (source.GetMaxValue() - b) * w;
        break;
      default:
        value = b;
        break;
    }
    value = std::min(value, 1.0);

    const int32_t index = link->GetTargetIndex();
    if (index < 0 || index >= tableCount) continue;
    if (!(value >= 0.0)) value = 0.0;  // NaN from a broken source counts as below the range
    YParameterInterface* target = owner_.GetHostParameter(index);
    if (target != nullptr) owner_.WriteModulatorTarget(*target, value);
  }
}

// ---- link store ----

void YLFO::StoreLinks(const YStoreContext& context) {
  if (context.item == nullptr) return;
  const YString key("Parameter");
  if (context.IsSaving()) {
    StoreLinkListWithBackup(context, GetLinks(), key, false, &owner_);
    return;
  }
  // Too many links are refused while the old ones are still in place.
  (void)CountStoredLinks(*context.item, key);
  {
    YScopedLock lock(GetComponentLock());
    GetLinks().Clear();
    StoreLinkListWithBackup(context, GetLinks(), key, false, &owner_);
    AttachLinks();
  }
  // The link count is one of the tests of the plug-in's any-modulator-active flag.
  owner_.UpdateModulatorsActive();
}
