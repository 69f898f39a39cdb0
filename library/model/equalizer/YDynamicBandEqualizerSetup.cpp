// The band set-up of the dynamic-band equalizer: band copies into caches and followers.
#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "core/system/YDecibels.h"
#include "dsp/filters/YEqualizerSection.h"
#include "model/dynamics/YTransferSettings.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqualizerBand.h"

namespace band_setup {

constexpr double kNoGain = 1e-10;
// A dynamic gain below this does not move the copy: its detector is not prepared.
constexpr double kLowestDynamicGain = 1e-4;
// Copies whose gains both fall below this are inaudible; the run of copies ends there.
constexpr double kLowestCopyGain = 0.001;
// A gainless band type still runs its copies at this gain.
constexpr double kGainlessCopyGain = 0.01;
constexpr double kLowestFrequency = 20.0;
constexpr double kLowestAttackFrequency = 40.0;
constexpr double kHighestAttackFrequency = 1000.0;
constexpr double kLowestAutoAttack = 0.001;
constexpr double kAutoReleaseFactor = 5.0;
constexpr int32_t kMaximumHarmonics = 16;
constexpr double kOctaveSemitones = 12.0;
// The longest detector delay: the end of its parameter's range, seconds.
constexpr double kMaximumDetectorDelay = 1.0;
constexpr double kPassFrequencyLowLog = 1.3010299956639813;    // 20 Hz
constexpr double kPassFrequencyHighLog = 4.301029995563981;    // just below 20 kHz
// Compensations of the detector filter: the dynamic gain is raised by what the filter takes from
// a broadband level. Low shelves and low passes lose most at 20 Hz (1.9) and nothing at 20 kHz;
// high shelves and high passes the other way round (1.0 at 20 Hz, 2.35 at 20 kHz).
constexpr double kLowCompensationBase = 2.290308998699194;
constexpr double kLowCompensationSlope = 0.3;
constexpr double kHighCompensationBase = 0.4145365019512084;
constexpr double kHighCompensationSlope = 0.45;
constexpr double kLowestPeakQ = 0.25;
constexpr double kInverse44100 = 2.2675736961451248e-05;
constexpr float kLowestLogThreshold = 1e-10f;
constexpr float kHighestLogThreshold = 0.99999f;
constexpr float kLowestTransient = 1e-8f;
constexpr int32_t kNoShape = 2;      // "Entire spectrum": no detector filter
constexpr int32_t kCompensated = 0;  // "Filtered compensated"

using Eq = YDynamicBandEqualizer;

int32_t CodeOfType(int32_t type) {
  if (type < 0 || type >= YEqualizerBand::kDynamicTypeCount) {
    throw YException(YString("Invalid band design code."), kErrorInvalidArgument);
  }
  return Eq::BandDesignCodes[type];
}

bool IsLowShelfCode(int32_t code) { return code == Eq::kLowShelfHO || code == Eq::kLowShelf || code == Eq::kLowSlope; }
bool IsHighShelfCode(int32_t code) {
  return code == Eq::kHighShelfHO || code == Eq::kHighShelf || code == Eq::kHighSlope;
}

double LowCompensation(double logFrequency) { return kLowCompensationBase - kLowCompensationSlope * logFrequency; }
double HighCompensation(double logFrequency) { return kHighCompensationBase + kHighCompensationSlope * logFrequency; }

// A design frequency within 20 Hz .. Nyquist - 1 Hz (NaN as 20 Hz).
double DesignFrequency(double frequency, double sampleRate) {
  const double top = sampleRate * 0.5 - 1.0;
  if (!(frequency >= kLowestFrequency)) return kLowestFrequency;
  return frequency < top ? frequency : std::max(top, kLowestFrequency);
}

// list holds count responses: growing keeps the old ones and adds empty ones, shrinking clears the
// surplus.
void SetResponseCount(YBandResponseList& list, int32_t count) {
  if (count > list.Count()) {
    if (count > list.Capacity()) SetBandResponseCapacity(list, FittedArrayCapacity(count, 2));
    list.SetCount(count);
  } else if (count < list.Count()) {
    Eq::SetBandStateCount(list, count, YKeep::Destroy);
  }
}

// The part SetupListenCache and SetupFixedCache share; entry 0 is designed by the caller.
void BeginStaticCache(YFrequencyResponseCache& cache, double gain, bool sideChain) {
  cache.Gain = gain;
  cache.DynamicGain = 0.0;
  cache.RawDynamicGain = 0.0;
  cache.LinkChannels = 1.0;
  cache.Left = true;
  cache.Right = true;
  cache.LinkGridEnabled = false;
  cache.SideChain = sideChain;
  cache.InputMeasurement = false;
  cache.DynamicActive = false;
  // A reused cache may come from a band whose detector heard the entire spectrum; the listen path
  // skips the detection filter in that mode, so the listener would hear the unfiltered signal.
  cache.Mode = kCompensated;
  cache.PerChannel = false;
  cache.HighPassOn = false;
  cache.LowPassOn = false;
  cache.GainShapeEnabled = false;
  SetResponseCount(cache.Responses, 1);
}

// Detector delay in samples, within the parameter's range: a stored 1e12 s must neither overflow
// the conversion nor make the processing allocate a line of that length.
int32_t DelaySamples(double seconds, double sampleRate) {
  if (!(seconds > 0.0)) return 0;
  const double s = std::min(seconds, kMaximumDetectorDelay) * sampleRate;
  return s < 2147483647.0 ? static_cast<int32_t>(s) : 2147483647;
}

void PrepareGainShape(YFrequencyResponseCache& cache, const YBandDynamics& d) {
  cache.GainShapeEnabled = LoadBandField(d.GainShapeEnabled);
  if (!cache.GainShapeEnabled) return;
  const double shift = LoadBandField(d.GainShapeShift);
  const double scale = LoadBandField(d.GainShapeScale);
  if (std::fabs(shift) >= kNoGain || std::fabs(scale - 1.0) >= kNoGain) {
    // The scratch copy keeps its point records, so a shape of unchanged size costs no allocation;
    // its stamp is moved so that the table always rebuilds from the new values.
    YEnvelope& copy = cache.GainShapeScratch;
    copy.CopyReusingPoints(d.GainShape);
    copy.Offset(0.0, shift, true);
    copy.ScaleY(scale, true);
    copy.AdvanceStamp();
    cache.GainShapeTable.Build(copy, false);
  } else {
    cache.GainShapeTable.Build(d.GainShape, false);
  }
}

void PrepareTransient(YFrequencyResponseCache& cache, const YBandDynamics& d, double sampleRate) {
  cache.Transient = static_cast<float>(LoadBandField(d.Transient));
  cache.TransientOn = cache.Transient >= kLowestTransient;
  if (!cache.TransientOn) return;
  const double t = cache.TransientTime;
  cache.TransientRate = sampleRate;
  cache.TransientRateRatio = sampleRate * kInverse44100;
  cache.TransientAverage1.SetLength(std::max(t, 0.01) * sampleRate);
  cache.TransientAverage2.SetLength(t * sampleRate);
  // A fit of the two averages' response to a step, in the window length t.
  const double s = t * t;
  cache.TransientCompensation = ((6571.60321045 * s + 1110.73858786) * s + 9.19609538838) * s + 0.010402976880000026 +
                                ((-4340.17949486 * s - 139.423931897) * s - 0.354776623542) * t;
}

void PreparePassSections(YFrequencyResponseCache& cache, const YBandDynamics& d, double sampleRate) {
  cache.HighPassOn = false;
  cache.LowPassOn = false;
  if (!LoadBandField(d.BandPassEnabled)) return;
  const double highPass = LoadBandField(d.HighPass);
  const double lowPass = LoadBandField(d.LowPass);
  cache.HighPassOn = highPass - kNoGain > kPassFrequencyLowLog;
  if (cache.HighPassOn) {
    cache.HighPassSection.Design(YFilterType::HighPass, 0.0, DesignFrequency(std::pow(10.0, highPass), sampleRate),
                                 sampleRate, YEqualizerBand::QualityOf(LoadBandField(d.HighPassQ)));
    cache.DynamicGain *= HighCompensation(highPass);
  }
  cache.LowPassOn = lowPass < kPassFrequencyHighLog;
  if (cache.LowPassOn) {
    cache.LowPassSection.Design(YFilterType::LowPass, 0.0, DesignFrequency(std::pow(10.0, lowPass), sampleRate),
                                sampleRate, YEqualizerBand::QualityOf(LoadBandField(d.LowPassQ)));
    cache.DynamicGain *= LowCompensation(lowPass);
  }
}

// The follower record of a band: detector defaults, the neutral transfer, and for a gain-carrying
// type the band's times.
void FillFollowerSettings(YTransferSettings& s, const YBandDynamics& d, int32_t code, double detectorFrequency,
                          double sampleRate) {
  s.SetDefaults();
  s.TransferMode = static_cast<int32_t>(YTransferMode::Root);
  if (Eq::IsGainlessCode(code)) return;
  s.SampleRate = sampleRate;
  s.RMSLength = LoadBandField(d.RMSLength);
  s.PeakHold = LoadBandField(d.PeakHold);
  const double attack = LoadBandField(d.Attack);
  if (std::fabs(attack) >= kNoGain) {
    s.Attack = attack;
  } else {
    // One period of the detector frequency; the low shelves act an octave lower.
    double f = IsLowShelfCode(code) ? detectorFrequency * 0.5 : detectorFrequency;
    f = std::max(std::min(f, kHighestAttackFrequency), kLowestAttackFrequency);
    s.Attack = 1.0 / f;
  }
  const double release = LoadBandField(d.Release);
  if (std::fabs(release) >= kNoGain) {
    s.Release = release;
  } else {
    s.Threshold = 0.0;
    s.Release = kAutoReleaseFactor * std::max(s.Attack, kLowestAutoAttack);
    s.ReleaseTimeMode = static_cast<int32_t>(YReleaseTimeMode::Opto);
  }
}

}  // namespace band_setup

void YDynamicBandEqualizer::SetBandStateCount(YBandResponseList& list, int32_t count, YKeep keep) {
  using namespace band_setup;
  if (count > list.Count()) return;
  if (count < 0) count = 0;
  if (keep == YKeep::Keep) {
    list.SetCount(count);
    return;
  }
  for (int32_t i = count; i < list.Count(); ++i) list[i].Clear();
  list.SetCount(count);
  const int32_t capacity = yarray_detail::ShrunkCapacity(count);
  if (capacity != list.Capacity()) SetBandResponseCapacity(list, capacity);
}

void YDynamicBandEqualizer::ResetBandProcessors(YBandChannelStateList& list, YKeep keep,
                                                YFreeStorage releaseStorage) noexcept {
  using namespace band_setup;
  list.Clear(keep, releaseStorage);
}

void YDynamicBandEqualizer::SetupListenCache(YFrequencyResponseCache& cache, const YBandDynamics& dynamics,
                                             int32_t type, double gain, double frequency, double sampleRate,
                                             double q, double w, double order) {
  using namespace band_setup;
  const int32_t code = CodeOfType(type);
  BeginStaticCache(cache, gain, LoadBandField(dynamics.SideChain));
  cache.Listening = true;
  cache.Band = LoadBandField(dynamics.Band);
  DesignDetectorResponse(cache.Responses[0], code, gain, frequency, sampleRate, q, w, order,
                         YDetectorSide::Complement);
  CopyBandResponse(cache.Detector, cache.Responses[0]);
}

void YDynamicBandEqualizer::SetupFixedCache(YFrequencyResponseCache& cache, bool sideChain, int32_t code,
                                            double gain, double frequency, double sampleRate, double q, double w,
                                            double order) {
  using namespace band_setup;
  BeginStaticCache(cache, gain, sideChain);
  cache.Listening = false;
  cache.Band = nullptr;
  DesignBandResponse(cache.Responses[0], code, gain, frequency, sampleRate, q, w, order);
  CopyBandResponse(cache.Detector, cache.Responses[0]);
}

void YDynamicBandEqualizer::SetupBandCache(YFrequencyResponseCache& cache, const YBandDynamics& d,
                                           const YBandCopyDesign& copy) {
  using namespace band_setup;
  const int32_t code = CodeOfType(copy.Type);
  cache.Mode = LoadBandField(d.Mode);
  cache.Shape = LoadBandField(d.Shape);
  cache.Gain = copy.Gain;
  cache.LinkChannels = LoadBandField(d.LinkChannels);
  cache.LinkGridEnabled = LoadBandField(d.LinkGridEnabled);
  if (cache.LinkGridEnabled) cache.LinkGrid.Assign(d.LinkGrid);
  cache.Left = copy.Left;
  cache.Right = copy.Right;
  cache.PerChannel = cache.LinkGridEnabled || std::fabs(cache.LinkChannels - 1.0) >= kNoGain;
  cache.DetectorDelay = DelaySamples(LoadBandField(d.DetectorDelay), copy.SampleRate);
  cache.Band = LoadBandField(d.Band);

  const bool gainless = IsGainlessCode(code);
  const double dynamicGain = gainless ? 0.0 : copy.DynamicGain;
  cache.DynamicGain = dynamicGain;
  cache.RawDynamicGain = dynamicGain;
  cache.DynamicActive = !gainless && std::fabs(dynamicGain) >= kLowestDynamicGain;
  double designGain = copy.DesignGain;
  const double* channelGains = copy.ChannelGains;
  if (!cache.DynamicActive) {
    designGain = copy.Gain;
    channelGains = nullptr;
  }

  const float t = static_cast<float>(LoadBandField(d.Threshold));
  const float t2 = t * t;
  switch (cache.Shape) {
    case 2:  // "Logarithmic"
      cache.Threshold = std::log(std::min(std::max(t2, kLowestLogThreshold), kHighestLogThreshold));
      break;
    case 1:  // "Squared"
      cache.Threshold = std::sqrt(t2);
      break;
    default:  // "Linear"
      cache.Threshold = t2;
      break;
  }
  cache.Listening = false;
  cache.SideChain = LoadBandField(d.SideChain);
  cache.InputMeasurement = LoadBandField(d.InputMeasurement);

  const int32_t channels = std::max(copy.Channels, 1);
  SetResponseCount(cache.Responses, cache.PerChannel ? channels : 1);
  DesignBandResponse(cache.Responses[0], code, designGain, copy.Frequency, copy.SampleRate, copy.Q, copy.W,
                     copy.Order);
  if (cache.PerChannel) {
    for (int32_t c = 1; c < channels; ++c) {
      if (channelGains != nullptr) {
        DesignBandResponse(cache.Responses[c], code, channelGains[c], copy.Frequency, copy.SampleRate, copy.Q,
                           copy.W, copy.Order);
      } else {
        CopyBandResponse(cache.Responses[c], cache.Responses[0]);
      }
    }
  }
  if (!cache.DynamicActive) {
    // Nothing of the detector runs for this copy; flags a former use of the cache left go too.
    cache.LevelGainOn = false;
    cache.HighPassOn = false;
    cache.LowPassOn = false;
    cache.TransientOn = false;
    cache.GainShapeEnabled = false;
    return;
  }

  const double levelGain = LoadBandField(d.LevelGain);
  cache.LevelGainOn = std::fabs(levelGain) >= kNoGain;
  if (cache.LevelGainOn) cache.LevelGain = static_cast<float>(YDecibels::ToGainByPower(levelGain));

  if (cache.Mode != kNoShape) {
    DesignDetectorResponse(cache.Detector, code, 0.0, copy.DetectorFrequency, copy.SampleRate, copy.DetectorQ,
                           copy.DetectorW, copy.Order, YDetectorSide::Same);
    if (cache.Mode == kCompensated) {
      if (code == kPeak || code == kPeakAnalog) {
        cache.DynamicGain *= 2.0 * std::sqrt(std::max(copy.DetectorQ, kLowestPeakQ));
      } else if (IsLowShelfCode(code)) {
        cache.DynamicGain *= LowCompensation(std::log10(copy.DetectorFrequency));
      } else if (IsHighShelfCode(code)) {
        cache.DynamicGain *= HighCompensation(std::log10(copy.DetectorFrequency));
      }
    }
  }
  PreparePassSections(cache, d, copy.SampleRate);
  PrepareTransient(cache, d, copy.SampleRate);
  PrepareGainShape(cache, d);
}

bool YDynamicBandEqualizer::SetupBand(YDynamicBandEqualizerCore& core, YEqualizerBand& band, float scale) {
  using namespace band_setup;
  YBandDynamics& d = band.Dynamics;
  const int32_t type = LoadBandField(band.Type);
  const int32_t code = CodeOfType(type);
  const bool gainless = IsGainlessCode(code);
  const double curve = static_cast<double>(core.gainCurve);
  const double s = static_cast<double>(scale);
  double gain = CurvedBandGain(LoadBandField(band.AppliedY), curve) * s;
  double dynamicGain = LoadBandField(d.Enabled) ? CurvedBandGain(LoadBandField(band.AppliedDepth), curve) * s : 0.0;
  const bool result = !gainless && std::fabs(dynamicGain) >= kNoGain;
  const bool listened = core.IsBandListened();
  if (!listened && !gainless && std::fabs(gain) < kNoGain && std::fabs(dynamicGain) < kNoGain) return false;

  const double rate = core.sampleRate;
  const double detectorFrequency =
      DesignFrequency(std::pow(10.0, LoadBandField(band.AppliedX)) * core.frequencyFactor, rate);
  StoreBandField(d.Band, &band);
  const double w0 = LoadBandField(band.AppliedQ);
  const double q0 = YEqualizerBand::QualityOf(w0);
  const double order = static_cast<double>(LoadBandField(band.Order));

  if (listened) {
    core.caches.Resize(core.sectionCount + 1, YTrim::No);
    SetupListenCache(core.caches[core.sectionCount], d, type, gain, detectorFrequency, rate, q0, w0, order);
    ++core.sectionCount;
    return result;
  }

  YTransferSettings& follower = core.followerSettings_;
  FillFollowerSettings(follower, d, code, detectorFrequency, rate);

  // A negative count would leave not even the fundamental; more than 16 harmonics have no switch.
  const int32_t harmonics = std::clamp(LoadBandField(band.HarmonicsMaxCount), 0, kMaximumHarmonics);
  const double depth = LoadBandField(band.HarmonicsDepth);
  const bool linear = LoadBandField(band.HarmonicsLinear);
  const bool byFundamental = LoadBandField(d.HarmonicsByFundamental);
  const double semitones = LoadBandField(band.HarmonicsSemitones);
  const bool octaves = std::fabs(semitones - kOctaveSemitones) < kNoGain;
  if (gainless) gain = kGainlessCopyGain;

  YBandCopyDesign copy;
  copy.Type = type;
  copy.Channels = core.channelCount;
  copy.SampleRate = rate;
  copy.Order = order;
  copy.Left = LoadBandField(band.Left);
  copy.Right = LoadBandField(band.Right);
  double frequency = detectorFrequency;
  double q = q0;
  double w = w0;
  double detectorQ = q0;
  double detectorW = w0;
  double detectorAt = detectorFrequency;
  for (int32_t i = 0; i <= harmonics; ++i) {
    if (i == 0 || LoadBandField(band.HarmonicEnabled[i - 1])) {
      const int32_t index = core.sectionCount;
      core.caches.Resize(index + 1, YTrim::No);
      YSectionValueList& values = core.sectionValues;
      const int32_t channels = std::max(core.channelCount, 1);
      if (values.Count() <= index || values[0].Count != channels) {
        const bool layoutChanged = values.Count() > 0 && values[0].Count != channels;
        values.Resize(index + 1, channels);
        // Gains of another channel layout mean nothing here; new entries start at 0 dB.
        if (layoutChanged) values.Zero();
      }
      copy.Gain = gain;
      copy.DynamicGain = dynamicGain;
      if (core.sectionValuesValid) {
        copy.DesignGain = values[index][0];
        copy.ChannelGains = values[index].Values;
      } else {
        copy.DesignGain = gain;
        copy.ChannelGains = nullptr;
      }
      copy.Frequency = DesignFrequency(frequency, rate);
      copy.Q = q;
      copy.W = w;
      copy.DetectorFrequency = DesignFrequency(detectorAt, rate);
      copy.DetectorQ = detectorQ;
      copy.DetectorW = detectorW;
      SetupBandCache(core.caches[index], d, copy);
      if (!gainless) {
        core.followers.Resize(index + 1, YTrim::No);
        core.followers[index].SetupWithTransfer(follower);
        core.followersSetUp_ = index + 1;
      }
      ++core.sectionCount;
    }
    gain *= depth;
    dynamicGain *= depth;
    if (std::fabs(gain) < kLowestCopyGain && std::fabs(dynamicGain) < kLowestCopyGain) break;
    if (linear) {
      const double n = static_cast<double>(i + 2);
      frequency = octaves ? detectorFrequency * n : detectorFrequency * std::pow(n, std::exp2(semitones / 12.0) / 2.0);
      const double nextQ = 0.9 * q + 2.0;
      w = std::max(w * q / nextQ, 0.0);
      q = nextQ;
    } else {
      frequency = octaves ? frequency * 2.0 : frequency * std::exp2(semitones / 12.0);
    }
    if (!(frequency < rate * 0.5)) break;
    if (!byFundamental) {
      detectorAt = frequency;
      detectorQ = q;
      detectorW = w;
    }
  }
  return result;
}
