// The modulator's engines: set-up, the detector that turns the input into one level signal, the
// pitch value and the envelope's MIDI and gate actions.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/system/YRandom.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "plugin/modulators/YLFO.h"

namespace {

constexpr double kFloor = 1e-4;                       // values are raised to this before logarithms
constexpr double kSetupFrameSeconds = 0.08533333333333333;  // 4096 samples at 48 kHz
constexpr double kFrameScale = 2.0833333333333333e-05;      // 1 / 48000
constexpr double kLowestPitch = 20.0;                        // Hz; below it no pitch is known
constexpr double kDrawScale = 1.0 / 4294967296.0;            // 2^-32
// The largest frame the analyser may be given whatever the rate (2^14 at 768 kHz is 262144).
constexpr double kLargestFrame = 1 << 20;

// The negated comparison reports a NaN as moved, so such a setting is applied again instead of
// passing for unchanged.
bool Moved(double a, double b) noexcept { return !(std::fabs(a - b) < YAudioPlugin::YLFO::kChangeTolerance); }

// The power of two nearest to n: of the next one at or above n and half of it the nearer, the
// smaller on a tie; n itself below 3.
int32_t NearestPowerOfTwo(double value) noexcept {
  // Zero, negatives and NaN all fail this test, so the cast below sees only positive values,
  // capped by kLargestFrame.
  if (!(value > 0.0)) return 0;
  const int32_t n = static_cast<int32_t>(std::min(std::nearbyint(value), kLargestFrame));
  if (n < 3) return n;
  const int32_t p = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
  // For n = 3000, p is 4096 and the distances are 952 down and 1096 up, so 2048 is returned. At
  // 3072 both are 1024 and the tie again gives 2048.
  return n - p / 2 <= p - n ? p / 2 : p;
}

// A draw of the shared random state as 0 ... 1 (a draw of all ones counts as 0).
double DrawUnit() noexcept {
  const uint32_t draw = YRandom::Draw();
  return draw == 0xFFFFFFFFu ? 0.0 : static_cast<double>(draw) * kDrawScale;
}

// e[i] = e[i]^(1 - amount) * d[i]^amount through logarithms, both floored at 1e-4 first; d null
// stands for the constant dConstant.
void GeometricBlend(float* e, const float* d, double dConstant, double amount, int32_t count) noexcept {
  // The weights add up to 1, which makes this a weighted geometric mean: e = 0.01 and d = 1 with
  // amount 0.5 give 0.1. The floor keeps log away from zero and negative input.
  const double keep = 1.0 - amount;
  const double constantLog = amount * std::log(std::max(dConstant, kFloor));
  for (int32_t i = 0; i < count; ++i) {
    const double x = std::max(static_cast<double>(e[i]), kFloor);
    const double other = d != nullptr ? amount * std::log(std::max(static_cast<double>(d[i]), kFloor)) : constantLog;
    e[i] = static_cast<float>(std::exp(keep * std::log(x) + other));
  }
}

}  // namespace

// ---- set-up ----

bool YAudioPlugin::YLFO::NeedsPitch() const noexcept {
  // Pitch is wanted by its own mode and also by the level signal, which
  // ApplyPitchAndTransientModulation blends with it. Both use the same tolerance, so Setup
  // prepares the analyser exactly when the modulation would ask for it.
  return Mode == YLFOMode::Pitch || std::fabs(PitchModulation.GetCurrentValue()) >= kChangeTolerance;
}

int32_t YAudioPlugin::YLFO::PitchFrameSize(int32_t exponent, double sampleRate) noexcept {
  // The stored exponent is taken as read; clamped here, no setting can ask for a frame of any size.
  const int32_t k = std::clamp(exponent, kFFTExponentMinimum, kFFTExponentMaximum);
  // The exponent counts samples at 48 kHz, so a frame keeps about the same duration at other
  // rates. With k = 12, 44100 Hz gives 3763, rounded to 4096, and 96 kHz gives 8192.
  return NearestPowerOfTwo(sampleRate * kFrameScale * static_cast<double>(int32_t{1} << k));
}

void YAudioPlugin::YLFO::ResetEnvelopeVoice() {
  YADSRState& voice = Envelope.Voice;
  voice.Released = false;
  voice.ReleasePending = false;
  voice.Finished = false;
  // Reads the fade left by the previous run, so this line has to stay above the one that zeroes
  // TremoloFade.
  voice.FadingIn = voice.TremoloFade < 0.5;
  voice.Position = -1e50;
  voice.ReleaseCountdown = 1e50;
  voice.ReleaseScale = 1.0;
  voice.TremoloPhase = 0.0;
  voice.TremoloFade = 0.0;
}

// Brings the modulator to its starting state for the owner's current rate and channel count, and
// makes in advance what the audio thread would otherwise have to allocate. It restarts phase,
// levels, envelope voice and random state, so a running modulation does not continue across it.
void YAudioPlugin::YLFO::Setup() {
  const double sampleRate = owner_.GetSampleRate();
  const bool hasInput = HasInputBus();
  Phase = 1.0;
  FollowerLevel = 0.0;
  EnvelopeLevel = 0.0;

  if (hasInput) {
    // An existing detector is prepared again whatever the mode; a missing one is created only for
    // the modes that analyse audio.
    if (Advanced != nullptr) {
      Advanced->Prepare(owner_);
      UpdateAdvancedDetector();
    } else if (Mode != YLFOMode::Normal && Mode != YLFOMode::Random) {
      Advanced = std::make_unique<YLFOAdvancedDetector>(owner_);  // prepared by its construction
      UpdateAdvancedDetector();
    }
    for (YMeters* meters : {&Follower.Meters2, &Envelope.Meters2}) {
      meters->Setup(1, sampleRate);
      meters->Reset();
    }
  }

  YADSR& adsr = Envelope.ADSR;
  adsr.SampleRate = sampleRate;
  ResetEnvelopeVoice();
  // ProcessNote counts held notes here, so the count has to restart together with the voice; a
  // leftover count would make the next StartSingle note look like an additional one.
  Envelope.Detector.GateCount = 0;
  Envelope.Detector.TriggerWasOn = Envelope.Trigger.GetValue();
  adsr.Update();
  // The voice gets the room a note needs now, so that a trigger on the audio thread copies only.
  adsr.PrepareState(Envelope.Voice);
  UpdateAdvancedDetector();

  FollowerSettingsChanged = false;
  DetectorSettingsChanged = false;
  Randomizer.FreeRunPosition = 0.0;
  Randomizer.FreeRunFrames = 0;
  const uint32_t seed = YRandom::Draw();
  // Every seed takes the same single draw, with all ones mapped to 0 as in DrawUnit. The held
  // value then comes from a second draw.
  for (uint64_t& s : Randomizer.RandomSeeds.Seeds) s = seed == 0xFFFFFFFFu ? 0 : seed;
  Randomizer.HeldRandomValue = DrawUnit();

  if (!hasInput) return;
  YLFOPitch& pitch = Pitch;
  if (pitch.Analyzer != nullptr && sampleRate >= 1.0) {
    YPitchFrameAnalyzer& analyzer = *pitch.Analyzer;
    // An analyser that already exists gets a frame of about 85 ms at the new rate: 44100 Hz gives
    // 3763, hence 4096. If pitch is needed, PreparePitchAnalyzer below then applies the size from
    // the FFT size setting.
    analyzer.SetFrameSize(NearestPowerOfTwo(std::nearbyint(kSetupFrameSeconds * sampleRate)));
    analyzer.settings.sampleRate = sampleRate;
    analyzer.Configure();
  }
  pitch.AutoTune.TimeScale = sampleRate;
  pitch.AutoTune.Update();
  pitch.LastValue = 0.0;

  // What the audio thread would otherwise make on its first blocks: the analyser configured as the
  // pitch detection will ask, the work buffer for the largest block, and pool blocks for the
  // filtered channels and the transient detection.
  if (NeedsPitch()) PreparePitchAnalyzer(sampleRate);
  const int32_t block = std::max(owner_.GetEffectiveMaxBlockSize(), 1);
  if (Advanced != nullptr) Advanced->GrowBuffer(block);
  // Held together, as a block holds them: the filtered channels, the period estimate's scratch and
  // the transient detection.
  const int32_t channels = std::max(owner_.processedChannels, 1);
  YScopedTempBuffer filtered(static_cast<int32_t>(std::min<int64_t>(int64_t{block} * channels * 4, INT32_MAX)));
  const int32_t correlation = pitch.Analyzer != nullptr ? pitch.Analyzer->settings.correlationFFT.GetSize() : 0;
  YScopedTempBuffer period(correlation * static_cast<int32_t>(sizeof(float)));
  YScopedTempBuffer transient(block * static_cast<int32_t>(sizeof(float)));
}

// Sets frame size, overlap and rate by the same formulas as GetPitchValue, so that the first block
// finds nothing left to configure. The two have to be changed together, or the audio thread would
// configure the analyser again.
void YAudioPlugin::YLFO::PreparePitchAnalyzer(double sampleRate) {
  if (!(sampleRate >= 1.0)) return;
  YLFOPitch& pitch = Pitch;
  const int32_t size = PitchFrameSize(pitch.FFTSize.GetSetting()->GetValue(), sampleRate);
  if (pitch.Analyzer == nullptr) pitch.Analyzer = std::make_unique<YPitchFrameAnalyzer>();
  YPitchFrameAnalyzer& analyzer = *pitch.Analyzer;
  const double accuracy = 1.0 - pitch.Accuracy.GetCurrentValue();
  // The local accuracy is the complement of the parameter. A parameter of 1 gives an overlap of
  // 0.995, 0.5 gives 0.92125 and 0 gives 0.7, so higher accuracy means more analysed frames for
  // the same audio.
  const double overlap = 0.995 - 0.295 * accuracy * accuracy;
  const YFrameGeometry& geometry = analyzer.GetGeometry();
  // The length of the magnitudes is compared as well, so an analyser whose settings match but
  // whose bins do not fit the frame is still configured.
  if (geometry.frameSize == size && !Moved(analyzer.settings.sampleRate, sampleRate) &&
      !Moved(geometry.overlap, overlap) && analyzer.settings.magnitudes.GetLength() == size / 2) {
    return;
  }
  analyzer.SetFrameSize(size);
  analyzer.SetOverlap(overlap);
  analyzer.settings.sampleRate = sampleRate;
  analyzer.Configure();
}

// Copies the detector settings of the current mode into the shared detector and restarts its
// follower state, delay length, filters and channel memories. Envelope mode uses the envelope's
// own settings; every other mode uses those of the follower.
void YAudioPlugin::YLFO::UpdateAdvancedDetector() {
  if (!HasInputBus()) return;
  if (Advanced == nullptr) {
    // Only creation depends on the mode; a detector left over from an earlier mode is still
    // updated below.
    if (Mode == YLFOMode::Normal || Mode == YLFOMode::Random) return;
    Advanced = std::make_unique<YLFOAdvancedDetector>(owner_);
  }
  YLFOAdvancedDetector& detector = *Advanced;
  const double sampleRate = owner_.GetSampleRate();
  YDetectorSettings& settings = detector.Detector;
  settings.SampleRate = sampleRate;
  const bool envelope = Mode == YLFOMode::Envelope;
  if (envelope) {
    settings.Attack = Envelope.Attack.GetCurrentValue();
    settings.Release = Envelope.Release.GetCurrentValue();
    settings.RMSLength = Envelope.RMSLength.GetCurrentValue();
    settings.PeakHold = Envelope.Hold.GetCurrentValue();
    settings.ReleaseTimeMode = Envelope.ReleaseTimeMode;
  } else {
    settings.Attack = Follower.Attack.GetCurrentValue();
    settings.Release = Follower.Release.GetCurrentValue();
    settings.RMSLength = Follower.RMSLength.GetCurrentValue();
    settings.PeakHold = Follower.Hold.GetCurrentValue();
    settings.ReleaseTimeMode = Follower.ReleaseTimeMode;
  }
  detector.Follower.Setup(settings);
  detector.Follower.InitFollowerState(detector.ChannelState);

  // The delay parameter is in seconds: 0.01 at 48 kHz makes 480 samples. Envelope mode runs
  // without delay. The test below turns a negative or NaN result into 0 before the cast.
  double delay = envelope ? 0.0 : Follower.Delay.GetCurrentValue() * sampleRate;
  if (!(delay >= 0.0)) delay = 0.0;
  detector.Delay.SetLength(static_cast<int32_t>(std::min(delay, static_cast<double>(INT32_MAX / 2))));

  // The corners stay as stored, but their coefficients depend on the rate, so the filters are
  // designed again even if no corner moved. The channel memories are then cleared to match.
  detector.UpdateFilters(sampleRate);
  detector.ResizeChannels(std::max(owner_.processedChannels, 0));
}

// ---- detector ----

const float* YAudioPlugin::YLFO::RunDetector(const float* const* channels, int32_t count, int32_t channelCount,
                                             bool minMaxMode, double bandPassMin, double bandPassMax,
                                             double bandPassQ, bool maximize) {
  // This exit leaves FollowerLevel as the previous block set it, and a caller has to expect a null
  // result.
  if (count <= 0 || Advanced == nullptr) return nullptr;
  YLFOAdvancedDetector& detector = *Advanced;
  const double sampleRate = owner_.GetSampleRate();
  if (channels == nullptr) channelCount = 0;
  channelCount = std::max(channelCount, 0);

  // Comes before the IsActive test below, since the new corners decide whether the band-pass has
  // any effect on this block.
  detector.SetBandPass(bandPassMin, bandPassMax, bandPassQ, sampleRate);
  // The buffer belongs to the detector: the returned pointer is valid until the next block, which
  // overwrites it or may replace it by a larger one.
  float* const work = detector.GrowBuffer(count);

  // Up to this many channels are read from the stack; beyond, the pointer list takes a pool block
  // of its own.
  constexpr int32_t kStackChannels = 16;
  const float* stackPointers[kStackChannels];
  YTempBuffer* pointerBlock = nullptr;
  YTempBuffer* filteredBlock = nullptr;
  const float* const* analysed = channels;
  // Keeps the addresses of the two pointers, not their values, so blocks allocated further down
  // are given back on every way out of the function, exceptions included.
  struct Release {
    YTempBuffer** a;
    YTempBuffer** b;
    ~Release() {
      ReleaseTempBuffer(a);
      ReleaseTempBuffer(b);
    }
  } release{&pointerBlock, &filteredBlock};

  // With an inactive band-pass the input channels are read directly, and neither a pool block nor
  // a copy is needed.
  if (channelCount > 0 && detector.IsActive()) {
    const float** pointers = stackPointers;
    if (channelCount > kStackChannels) {
      pointerBlock = AllocateTempBuffer(static_cast<int32_t>(sizeof(float*)) * channelCount);
      pointers = pointerBlock->As<const float*>();
    }
    filteredBlock = AllocateTempBuffer(static_cast<int32_t>(
        std::min<int64_t>(int64_t{count} * channelCount * static_cast<int64_t>(sizeof(float)), INT32_MAX)));
    float* filtered = filteredBlock->As<float>();
    for (int32_t c = 0; c < channelCount; ++c) {
      // Channels lie one after another in the block: with count 512, channel 2 starts at sample
      // 1024. The input itself is not modified.
      float* out = filtered + static_cast<int64_t>(c) * count;
      if (c < detector.FollowerStates.Count()) {
        detector.Process(detector.FollowerStates[c].SideChain, channels[c], out, count, true);
      } else {
        std::copy(channels[c], channels[c] + count, out);  // a channel the set-up did not know of
      }
      pointers[c] = out;
    }
    analysed = pointers;
  }

  // Here the result is FollowerLevel alone, the midpoint of the lowest and highest sample over all
  // channels: -0.2 and 0.6 give 0.2. The returned buffer is not filled in this mode, so its
  // samples must not be read as a level.
  if (minMaxMode) {
    float lo = 0.0f;
    float hi = 0.0f;
    if (channelCount > 0) {
      lo = hi = analysed[0][0];
      for (int32_t c = 0; c < channelCount; ++c) {
        const float* x = analysed[c];
        for (int32_t i = 0; i < count; ++i) {
          lo = std::min(lo, x[i]);
          hi = std::max(hi, x[i]);
        }
      }
    }
    FollowerLevel = (static_cast<double>(lo) + static_cast<double>(hi)) * 0.5;
    return work;
  }

  if (channelCount == 0) {
    // No channel gives no level (a mean over no channels would be 1 / 0, NaN from then on).
    std::fill(work, work + count, 0.0f);
    FollowerLevel = 0.0;
    return work;
  }
  YVectorKernelTable::SumChannelSquares(work, analysed, channelCount, count);
  if (maximize) {
    const double threshold = Follower.Threshold.GetCurrentValue();
    for (int32_t i = 0; i < count; ++i) work[i] = work[i] >= threshold ? 1.0f : 0.0f;
  }
  // The signal is the mean of the squares over the channels, a power and not an amplitude: samples
  // of 0.6 and 0.8 sum to 1 and give 0.5.
  const float mean = static_cast<float>(1.0 / channelCount);
  for (int32_t i = 0; i < count; ++i) work[i] *= mean;

  // The modulation runs ahead of the follower, so attack, release and RMS smoothing act on the
  // blended signal, and the delay shifts the finished level. The flag has to be kept until after
  // the delay, where it decides on the squaring.
  const bool transient = ApplyPitchAndTransientModulation(analysed, count, work);
  detector.Follower.ProcessBlock(detector.ChannelState, work, count);
  detector.Delay.ProcessInPlace(work, count);
  if (transient) {
    for (int32_t i = 0; i < count; ++i) work[i] *= work[i];
  }
  // The last sample stands for the block; count is at least 1 here because of the check at the
  // top.
  FollowerLevel = work[count - 1];
  return work;
}

// Works in place on the power signal, first blending it with the pitch and then with the transient
// detection, which therefore sees the pitch-blended signal. It returns true only when a detection
// ran, and RunDetector then squares the follower's output.
bool YAudioPlugin::YLFO::ApplyPitchAndTransientModulation(const float* const* channels, int32_t count,
                                                          float* signal) {
  const int32_t n = std::max(count, 0);
  float* const e = signal;

  const double p = PitchModulation.GetCurrentValue();
  if (std::fabs(p) >= kChangeTolerance) {
    double h = GetPitchValue(channels, count, true);
    // GetPitchValue can return a held value that a bipolar call left negative; such a value does
    // not describe a level, and the blend is skipped.
    if (h >= 0.0) {
      // Squared to match the power signal: a pitch value of 0.5 counts as 0.25. Blended at p = 0.5
      // with a sample of 0.01, that gives 0.05.
      h *= h;
      if (std::fabs(p - 1.0) < kChangeTolerance) {
        std::fill(e, e + n, static_cast<float>(h));
      } else {
        GeometricBlend(e, nullptr, h, p, n);
      }
    }
  }

  const double t = TransientModulation.GetCurrentValue();
  if (std::fabs(t) < kChangeTolerance || Advanced == nullptr) return false;
  const bool whole = std::fabs(t - 1.0) < kChangeTolerance;
  // At 100 % the detection replaces the signal in place; otherwise it needs a block of its own.
  YTempBuffer* scratch = whole ? nullptr : AllocateTempBuffer(n * static_cast<int32_t>(sizeof(float)));
  struct Release {
    YTempBuffer** block;
    ~Release() { ReleaseTempBuffer(block); }
  } release{&scratch};
  float* const d = whole ? e : scratch->As<float>();
  YTransientDetector& detector = Advanced->Transient;
  switch (TransientMode) {
    case 0:  // "Enhanced"
      detector.DetectChanges(e, d, n, true);
      break;
    case 1:  // "Basic"
      detector.DetectChanges(e, d, n, false);
      break;
    case 2:  // "Enhanced (attack only)"
      detector.DetectRises(e, d, n, true);
      break;
    case 3:  // "Basic (attack only)"
      detector.DetectRises(e, d, n, false);
      break;
    default:
      // An unknown mode leaves the signal without transient blending, and the guard still returns
      // the scratch block.
      return false;
  }
  // At 100 % this raises the detection itself, which gets no other floor because GeometricBlend is
  // not called then.
  for (int32_t i = 0; i < n; ++i) e[i] = std::max(e[i], static_cast<float>(kFloor));
  if (!whole) GeometricBlend(e, d, 0.0, t, n);
  return true;
}

// ---- pitch ----

double YAudioPlugin::YLFO::GetPitchValue(const float* const* channels, int32_t count, bool unipolar) {
  // Analyses the first channel only and maps the detected frequency to a modulation value. While
  // no frequency of 20 Hz or more is detected, the previous value is returned, so the modulator
  // holds its position instead of jumping.
  YLFOPitch& pitch = Pitch;
  const double sampleRate = owner_.GetSampleRate();
  // Without a usable rate there is no frame to analyse.
  if (!(sampleRate >= 1.0)) return pitch.LastValue;

  const int32_t size = PitchFrameSize(pitch.FFTSize.GetSetting()->GetValue(), sampleRate);
  if (pitch.Analyzer == nullptr) {
    pitch.Analyzer = std::make_unique<YPitchFrameAnalyzer>();
    pitch.Analyzer->SetFrameSize(size);
    pitch.Analyzer->settings.sampleRate = sampleRate;
    pitch.Analyzer->Configure();
  } else if (pitch.Analyzer->GetGeometry().frameSize != size || Moved(pitch.Analyzer->settings.sampleRate, sampleRate)) {
    pitch.Analyzer->SetFrameSize(size);
    pitch.Analyzer->settings.sampleRate = sampleRate;
    pitch.Analyzer->Configure();
  }
  YPitchFrameAnalyzer& analyzer = *pitch.Analyzer;
  YSpectralFrameSettings& s = analyzer.settings;

  const double threshold = pitch.Threshold.GetCurrentValue();
  // The threshold is squared before it is handed over, so a setting of 0.01 arrives as 0.0001.
  s.minLevel = threshold * threshold;
  // Both limits are stored as base-10 logarithms: 2 stands for 100 Hz and 3 for 1000 Hz.
  s.minFrequency = std::pow(10.0, pitch.MinFrequencyRec.GetCurrentValue());
  s.maxFrequency = std::pow(10.0, pitch.MaxFrequencyRec.GetCurrentValue());
  s.peakMethod = pitch.PitchDetectionMode.GetSetting()->GetValue();
  s.ComputeBinRange();
  const double inaccuracy = 1.0 - pitch.Accuracy.GetCurrentValue();
  const double overlap = 0.995 - 0.295 * inaccuracy * inaccuracy;
  if (Moved(analyzer.GetGeometry().overlap, overlap)) {
    analyzer.SetOverlap(overlap);
    if (analyzer.GetGeometry().frameSize > 0) analyzer.Configure();
  }
  const double stabilization = pitch.Stabilization.GetCurrentValue();
  const double speed = pitch.Speed.GetCurrentValue();
  // The derived averaging and smoothing values are worked out again only after one of their
  // settings moved.
  if (Moved(s.averagingTime, stabilization) || Moved(s.smoothingSpeed, speed)) {
    s.averagingTime = stabilization;
    s.smoothingSpeed = speed;
    s.ComputeAveragingFrames();
    s.ComputeSmoothing();
  }

  // Without audio the analyser is not advanced, and its last detected frequency is used again
  // below.
  if (count > 0 && channels != nullptr && channels[0] != nullptr) analyzer.Process(channels[0], count);

  double f = s.detectedFrequency;
  if (!(f >= kLowestPitch)) return pitch.LastValue;

  if (pitch.AutoTuneEnable) {
    YPitchQuantizer& tune = pitch.AutoTune;
    const double glide = pitch.AutoTuneSpeed.GetCurrentValue();
    const double depth = pitch.AutoTuneDepth.GetCurrentValue();
    if (Moved(tune.GlideSpeed, glide) || Moved(tune.Smoothing, depth)) {
      tune.GlideSpeed = glide;
      tune.Smoothing = depth;
      tune.Update();
    }
    // Converts to a MIDI note number, where 440 Hz is 69 and each octave adds 12, so 880 Hz is 81.
    // The way back subtracts 5.75 because 69 / 12 = 5.75.
    tune.Process(12.0 * std::log2(f / 440.0) + 69.0, std::max(count, 0));
    f = 440.0 * std::exp2(tune.Output / 12.0 - 5.75);
  }

  double lo = pitch.MinFrequency.GetCurrentValue();
  double hi = pitch.MaxFrequency.GetCurrentValue();
  // An empty or reversed range falls back to the full one, which also keeps the division by hi -
  // lo below away from zero.
  if (lo + kChangeTolerance >= hi) {
    lo = YLFOLogFrequencyParameter::kLogLowest;
    hi = YLFOLogFrequencyParameter::kLogHighest;
  }
  // Expressed in octaves: 1 octave, 6 semitones and 0 cents make 1.5, which multiplies the
  // frequency by about 2.83.
  const double shift = pitch.Shift.Octaves.GetSetting()->GetValue() +
                       pitch.Shift.Semitones.GetSetting()->GetValue() / 12.0 +
                       pitch.Shift.Cents.GetCurrentValue() / 1200.0;
  f *= std::exp2(shift);

  double value;
  // The unipolar value is linear in Hz, starting from 0.0001 at the lower limit: between 100 and
  // 1000 Hz, 550 Hz gives about 0.5. The bipolar value is linear in the logarithm, so there about
  // 316 Hz is the centre and gives 0.
  if (unipolar) {
    const double a = std::pow(10.0, lo);
    const double b = std::max(std::pow(10.0, hi), a + 1e-5);
    value = std::clamp((f - a) * static_cast<double>(0.9999f) / (b - a) + static_cast<double>(0.0001f), 0.0, 1.0);
  } else {
    value = 2.0 * std::clamp((std::log10(f) - lo) / (hi - lo), 0.0, 1.0) - 1.0;
  }
  pitch.LastValue = value;
  return value;
}

// ---- MIDI and gate actions ----

void YAudioPlugin::YLFO::RunEnvelopeAction(int32_t action, double offset) {
  // The three ordinary start actions do the same here; what tells them apart is the note counting
  // in ProcessNote. StartForced resets the voice first, so the envelope begins anew instead of
  // going on from its current state.
  YADSR& adsr = Envelope.ADSR;
  switch (static_cast<YLFOEnvelopeAction>(action)) {
    case YLFOEnvelopeAction::StartSingle:
    case YLFOEnvelopeAction::Start:
    case YLFOEnvelopeAction::StartLegato:
      adsr.Trigger(Envelope.Voice, offset, nullptr);
      break;
    case YLFOEnvelopeAction::StopSingle:
    case YLFOEnvelopeAction::Stop:
      adsr.Release(Envelope.Voice, offset, true, nullptr);
      break;
    case YLFOEnvelopeAction::StartForced:
      ResetEnvelopeVoice();
      adsr.Trigger(Envelope.Voice, offset, nullptr);
      break;
    default:  // "Ignore", or a value no store should hold
      break;
  }
}

// A gate bypasses the note counting, so StartSingle and StartLegato simply trigger here, at offset
// 0.
void YAudioPlugin::YLFO::ApplyEnvelopeAction(bool gateOpen) {
  RunEnvelopeAction(gateOpen ? Envelope.ActionOn : Envelope.ActionOff, 0.0);
}

void YAudioPlugin::YLFO::ProcessNote(YMIDINoteEvent& event) {
  // Checked first, so a disabled or suspended modulator does not pass the note on to YMIDITrigger
  // either.
  if (!Enabled.GetValue() || IsSuspended()) return;
  YMIDITrigger::ProcessNote(event);
  const bool noteOn = event.Kind == YMIDINoteEvent::kNoteOn;
  const bool noteOff = event.Kind == YMIDINoteEvent::kNoteOff;

  if (Mode == YLFOMode::Random) {
    if (noteOn && Randomizer.RandomMode == static_cast<int32_t>(YLFORandomMode::ChangeOnMIDINote)) {
      Randomizer.HeldRandomValue = DrawUnit();
    }
    return;
  }
  if (Mode != YLFOMode::Envelope || Envelope.TriggerSource != static_cast<int32_t>(YLFOTriggerSource::MIDI)) return;
  if (!noteOn && !noteOff) return;
  // Channel 0 in the setting accepts all channels; otherwise it counts from 1 and the event from
  // 0, so a setting of 1 matches event channel 0.
  if (Envelope.MIDIChannel > 0 && Envelope.MIDIChannel != event.Channel + 1) return;
  if (event.Note < Envelope.MIDINoteMin || event.Note > Envelope.MIDINoteMax) return;

  // With single actions, one envelope spans overlapping notes. A first note takes the count from 0
  // to 1 and starts it; a note on another channel makes it 2 and is ignored. The first release
  // brings it to 1 and returns, the second to 0 and stops the envelope. Plain and forced actions
  // set the count to 0 and run for every accepted note; a legato start leaves it alone.
  int32_t& gates = Envelope.Detector.GateCount;
  const int32_t action = noteOn ? Envelope.ActionOn : Envelope.ActionOff;
  const bool single = action == static_cast<int32_t>(YLFOEnvelopeAction::StartSingle) ||
                      action == static_cast<int32_t>(YLFOEnvelopeAction::StopSingle);
  if (noteOn) {
    if (single) {
      if (event.ChannelCount > 1) return;
      if (gates++ != 0) return;
    } else if (action == static_cast<int32_t>(YLFOEnvelopeAction::StartLegato)) {
      // A legato start needs at least two notes in the event's channel count, so an isolated note
      // does not trigger.
      if (event.ChannelCount < 2) return;
    } else {
      gates = 0;
    }
  } else if (single) {
    if (event.ChannelCount > 0) return;
    // Raising the count to 1 first keeps it from going negative: a release that finds 0 ends at 0
    // and still runs the stop action.
    gates = std::max(gates, 1) - 1;
    if (gates != 0) return;
  } else {
    gates = 0;
  }
  RunEnvelopeAction(action, static_cast<double>(event.Offset));
}
