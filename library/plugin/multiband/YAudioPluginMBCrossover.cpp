// The multiband layer's crossover rebuild: every crossover type built from the band limits, the
// slope and the spectral settings, with its per-channel states, band masks, latency and the
// band-limit displays.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "core/threads/YRelaxedCell.h"
#include "plugin/multiband/YAudioPluginMB.h"

namespace {

// Bounds for the band-limit frequencies handed to the filter designs. The limits themselves are
// stored as log10 of Hz, so a value of 1.0 would mean 10 Hz and is raised to 20 Hz.
constexpr double kMinimumFrequency = 20.0;
constexpr double kMaximumFrequency = 20000.0;
// The floor of the squared position behind the lowest level, -80 dB (single precision, as stored).
constexpr double kLevelFloor = static_cast<double>(0.0001f);

}  // namespace

// Rounds up to a power of two, then takes half of it when that is at least as close. 3000 lies
// between 2048 and 4096 and gives 2048; the exact middle, 3072, also gives 2048.
int32_t YAudioPluginMB::NearestPowerOfTwo(double value) noexcept {
  // Written as a negated comparison so that NaN lands here too and becomes 0, as negative values
  // do. From 0 up to 3 the fraction is cut off, so 2.9 gives 2.
  if (!(value >= 3.0)) return value >= 0.0 ? static_cast<int32_t>(value) : 0;
  // Caps the result at 2^30, the largest power of two an int32_t holds; without it the conversions
  // below could overflow.
  if (value >= static_cast<double>(int32_t{1} << 30)) return int32_t{1} << 30;
  const auto p = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::ceil(value))));
  const int32_t half = p / 2;
  return value - half <= p - value ? half : p;
}

// The factor is 2048 / 48000. 44100 Hz gives 1882, which rounds to 2048; 96000 Hz gives 4096.
int32_t YAudioPluginMB::LinearPhaseLength(double rate) noexcept {
  return NearestPowerOfTwo(std::nearbyint(0.042666666666666665 * rate));
}

// Slopes below 4 count as 4, because slope 3 would otherwise give a length of 0. At 48 kHz slope 4
// gives 2048, slope 5 gives 4096, slope 6 gives 6144, a tie that goes down to 4096, and slope 7
// gives 8192.
int32_t YAudioPluginMB::AnalogLinearPhaseLength(int32_t slope, double rate) noexcept {
  return NearestPowerOfTwo(std::nearbyint((std::max(slope, 4) * 2048.0 - 6144.0) * rate / 48000.0));
}

int32_t YAudioPluginMB::SpectralFFTSize(double rate, double resolution) noexcept {
  // The resolution is rounded to whole powers of two, so a small change often leaves the size as
  // it was: at 48 kHz 0.5 gives 2^11 = 2048, and 0.3 gives 2^10 = 1024.
  const double exponent = 9.0 + std::nearbyint(4.0 * resolution);
  return NearestPowerOfTwo(std::nearbyint(rate / 48000.0 * std::exp2(exponent)));
}

// A position of 0.5 gives 20 log10(0.25), about -12 dB. The floor takes over at 0.01 and also
// keeps the logarithm away from zero.
double YAudioPluginMB::LimitLevel(double position) noexcept {
  return 20.0 * std::log10(std::max(position * position, kLevelFloor));
}

int32_t YAudioPluginMB::GetBandMaskBase() const noexcept {
  // Shifting a 32-bit value by 32 or more is undefined, hence the limit of 31. Three plug-ins give
  // a base of -8, with the low three bits clear.
  const int32_t plugins = std::clamp(GetBandPluginCount(), 0, 31);
  return static_cast<int32_t>(~uint32_t{0} << plugins);
}

// ---- rebuild ----

void YAudioPluginMB::ReInitializeCrossover(bool reset) {
  YGuarded("YAudioPluginMB::ReInitializeCrossover", [&] {
    YScopedLock hold(GetPluginLock());
    // Cleared before the rebuild reads the parameters: clearing it afterwards would erase a change
    // marked while the rebuild was running.
    CrossoverDirty.store(false, std::memory_order_relaxed);
    const int32_t type = std::clamp(CrossoverType.GetSetting()->GetValue(), 0, kCrossoverSerial);
    RebuildCrossover(type, reset);
  });
}

// Destroys the states and also asks the vector to give up its storage, so a later return to the
// analog type allocates again and starts with fresh filter memories.
void YAudioPluginMB::ClearIIRStates() noexcept {
  IIRCrossoverStates.clear();
  IIRCrossoverStates.shrink_to_fit();
}

// Only the per-channel states go; the design in LinearPhaseCrossover stays and is reused by the
// next linear-phase build.
void YAudioPluginMB::ClearLinearPhaseStates() noexcept {
  LinearPhaseStates.clear();
  LinearPhaseStates.shrink_to_fit();
}

void YAudioPluginMB::ClearSpectralCrossovers() noexcept {
  SpectralCrossovers.clear();
  SpectralCrossovers.shrink_to_fit();
}

void YAudioPluginMB::SetBandMasks() {
  // Per layer: a layer's bands must have masks of their own whatever other layers run in the process.
  const int32_t base = GetBandMaskBase();
  // Covers every band plug-in, in use or not. With three plug-ins band 1 gets -8 | 2 = -6: its own
  // bit plus all bits above the layer's bands.
  for (int32_t i = 0; i < GetBandPluginCount(); ++i) {
    BandPlugins[static_cast<size_t>(i)]->BandMask = i < 31 ? base | static_cast<int32_t>(uint32_t{1} << i) : base;
  }
}

// Writes BandCount - 1 values, so the caller's array must hold that many. A limit with no
// parameter behind it reads as the default.
void YAudioPluginMB::ReadLimits(double* values) const noexcept {
  const int32_t n = std::min(BandCount - 1, static_cast<int32_t>(BandLimits.size()));
  for (int32_t i = 0; i < BandCount - 1; ++i) {
    values[i] = i < n ? BandLimits[static_cast<size_t>(i)]->GetCurrentValue() : YBandLimitSetting::kDefault;
  }
}

void YAudioPluginMB::BuildSpectralCrossovers(int32_t type, const double* positions) {
  YSpectralSplitSettings& settings = SpectralSettings;
  const double rate = GetSampleRate();
  const double resolution = CSSpectralResolution.GetCurrentValue();
  // Gives 0 for "Spectrum" and 1 for "Tonal/Transient"; the type must be one of these two.
  settings.mode = type - kCrossoverSpectrum;
  settings.channels = std::max(processedChannelsPerBus, 1);
  settings.stride = std::max(channelPointerCount, settings.channels);
  settings.frameSize = SpectralFFTSize(rate, resolution);
  settings.bands = BandCount;
  settings.sampleRate = rate;
  settings.overlap = 0.6 + 0.3 * resolution;
  // Relies on at least two bands, which RebuildCrossover ensures by returning early for fewer; a
  // count of 0 would turn into a huge size here.
  settings.crossoverValues.resize(static_cast<size_t>(BandCount - 1));
  for (int32_t i = 0; i + 1 < BandCount; ++i) settings.crossoverValues[static_cast<size_t>(i)] = LimitLevel(positions[i]);
  const double u = CrossoverLevelSlope.GetCurrentValue();
  // The cube gives fine control at low settings, and the 0.1 keeps the slope above zero: 0.5 gives
  // 1.35. The "Level" type uses the same formula.
  settings.slope = 10.0 * u * u * u + 0.1;
  settings.tilt = CSSlope.GetCurrentValue();
  const double w = CSSmoothing.GetCurrentValue();
  // The width follows the frame size, which must be set first: a smoothing of 0.5 with 2048
  // samples gives 128.
  settings.smoothingWidth = static_cast<int32_t>(std::nearbyint(w * w * 0.25 * settings.frameSize));
  settings.timeConstant = CSTransientResolution.GetCurrentValue();
  settings.releaseTime = CSTransientRelease.GetCurrentValue();

  const auto buses = static_cast<size_t>(std::max(GetInputBusCount(), 1));
  // One splitter per input bus. Those already present are kept and only set up again.
  if (SpectralCrossovers.size() > buses) SpectralCrossovers.resize(buses);
  while (SpectralCrossovers.size() < buses) SpectralCrossovers.push_back(std::make_unique<YSpectralBandSplitter>());
  for (auto& splitter : SpectralCrossovers) splitter->Setup(settings);
  StoreRelaxed(CrossoverLatency, settings.frameSize);
}

// Expects a crossover already built, since the filters decide the number of states and their
// sizes. There is one list per input channel across all buses, holding one state per band.
void YAudioPluginMB::PrepareLinearPhaseStates(bool reset) {
  const auto slots = static_cast<size_t>(std::max(GetInputBusCount(), 1) * std::max(channelPointerCount, 2));
  if (LinearPhaseStates.size() != slots) LinearPhaseStates.resize(slots);
  const YLinearPhaseCrossover& crossover = *LinearPhaseCrossover;
  const auto bands = static_cast<size_t>(crossover.BandCount);
  const int32_t block = std::max(GetEffectiveMaxBlockSize(), 1);
  for (LinearPhaseStateList& list : LinearPhaseStates) {
    // Dropping the states discards their signal history; the loop below creates new ones, so a
    // reset allocates.
    if (reset) list.clear();
    if (list.size() > bands) list.resize(bands);
    while (list.size() < bands) list.push_back(std::make_unique<YLinearPhaseFilterState>());
    for (size_t b = 0; b < bands; ++b) {
      const YLinearPhaseFilter& filter = *crossover.Filters[b];
      YLinearPhaseFilterState& state = *list[b];
      // A state of another FFT size would restart from silence (and allocate) on the audio thread.
      if (state.Overlap.GetLength() != filter.GetFFTSize() / 2) state.Reset(filter);
      state.Reserve(filter, block);
    }
  }
}

// Reads ActiveCrossoverType, so callers store the new type first. The filter types fall to the
// default case and get a null display setting.
void YAudioPluginMB::BindLimitDisplays() {
  const YValueSettingBase* display = nullptr;
  switch (ActiveCrossoverType) {
    case kCrossoverLevel:
    case kCrossoverSpectrum:
      display = &LimitSettingA;
      break;
    case kCrossoverPanorama:
      display = &LimitSettingC;
      break;
    case kCrossoverMidSide:
    case kCrossoverParallel:
    case kCrossoverTonalTransient:
    case kCrossoverSerial:
      display = &LimitSettingB;
      break;
    default:
      break;
  }
  // Only a change takes the limit's lock: a rebuild of the same type never waits for a text.
  for (auto& limit : BandLimits) {
    if (limit->GetDisplaySetting() != display) limit->SetDisplaySetting(display);
  }
}

void YAudioPluginMB::RebuildCrossover(int32_t type, bool reset) {
  type = std::clamp(type, 0, kCrossoverSerial);
  // With one band there is nothing to split: the first plug-in gets a mask with all bits set, the
  // states of every kind are released and the latency is 0.
  if (BandCount <= 1) {
    if (GetBandPluginCount() > 0) BandPlugins.front()->BandMask = -1;
    ClearIIRStates();
    ClearLinearPhaseStates();
    ClearSpectralCrossovers();
    StoreRelaxed(CrossoverLatency, 0);
    StoreRelaxed(ActiveCrossoverType, type);
    BindLimitDisplays();
    return;
  }
  SetBandMasks();
  double values[kMaxBands] = {};
  ReadLimits(values);
  const double rate = GetSampleRate();

  if (type >= kCrossoverLevel) {
    ClearIIRStates();
    ClearLinearPhaseStates();
    // The spectral types keep their splitters, because BuildSpectralCrossovers reuses them.
    if (type <= kCrossoverParallel) ClearSpectralCrossovers();
    if (type == kCrossoverParallel || type == kCrossoverSerial) {
      StoreRelaxed(CrossoverLatency, 0);
    } else {
      double positions[kMaxBands] = {};
      // Everything here but "Parallel" and "Serial" uses the limits as positions on a 0 to 1 scale
      // instead of as frequencies.
      for (int32_t i = 0; i + 1 < BandCount; ++i) positions[i] = LimitPosition(values[i]);
      if (type == kCrossoverLevel) {
        double levels[kMaxBands] = {};
        for (int32_t i = 0; i + 1 < BandCount; ++i) levels[i] = LimitLevel(positions[i]);
        const double u = CrossoverLevelSlope.GetCurrentValue();
        LevelCrossover.Set(BandCount, levels, 10.0 * u * u * u + 0.1);
        StoreRelaxed(CrossoverLatency, 0);
      } else if (type == kCrossoverPanorama || type == kCrossoverMidSide) {
        StoreRelaxed(CrossoverLatency, 0);
        if (reset) StereoCrossover.Reset();
        StereoCrossover.Setup(BandCount, positions, type == kCrossoverMidSide);
      } else {
        BuildSpectralCrossovers(type, positions);
      }
    }
    StoreRelaxed(ActiveCrossoverType, type);
    BindLimitDisplays();
    return;
  }

  ClearSpectralCrossovers();
  double frequencies[kMaxBands] = {};
  for (int32_t i = 0; i + 1 < BandCount; ++i) {
    frequencies[i] = std::clamp(std::pow(10.0, values[i]), kMinimumFrequency, kMaximumFrequency);
  }
  const int32_t slope = std::clamp(CrossoverMode.GetSetting()->GetValue(), 0, kCrossoverModeCount - 1);
  // "Analog LP" at slope 0 or 1 is built as plain "Analog", with IIR states and no latency.
  const int32_t kind = type == kCrossoverAnalogLP && slope <= 1 ? kCrossoverAnalog : type;

  if (kind == kCrossoverAnalog) {
    StoreRelaxed(CrossoverLatency, 0);
    IIRCrossover.Design(BandCount, frequencies, rate, slope);
    // A state for every channel of every input bus, with room for at least two channels per bus.
    const auto slots = static_cast<size_t>(std::max(GetInputBusCount(), 1) * std::max(channelPointerCount, 2));
    if (IIRCrossoverStates.size() > slots) IIRCrossoverStates.resize(slots);
    while (IIRCrossoverStates.size() < slots) IIRCrossoverStates.push_back(std::make_unique<YIIRCrossoverState>());
    // Emptied, a state lays its records out zeroed at the next band it runs; its scratch block stays
    // for the audio thread.
    if (reset) {
      for (auto& state : IIRCrossoverStates) state->Empty();
    }
    ClearLinearPhaseStates();
  } else {
    if (!LinearPhaseCrossover) LinearPhaseCrossover = std::make_unique<YLinearPhaseCrossover>();
    if (kind == kCrossoverAnalogLP) {
      // The IIR design has to come first, since the linear-phase filters are derived from it.
      IIRCrossover.Design(BandCount, frequencies, rate, slope);
      LinearPhaseCrossover->BuildFromIIR(BandCount, IIRCrossover, AnalogLinearPhaseLength(slope, rate));
    } else {
      LinearPhaseCrossover->BuildWindowedSinc(BandCount, frequencies, rate, LinearPhaseLength(rate),
                                              kind == kCrossoverHybrid);
    }
    // Read after the build, as the latency belongs to the filters just designed.
    StoreRelaxed(CrossoverLatency, LinearPhaseCrossover->GetLatency());
    ClearIIRStates();
    PrepareLinearPhaseStates(reset);
  }
  // Stores the kind that was built, not the one selected, so later code picks the states that
  // exist: "Analog LP" at slope 1 is recorded as "Analog".
  StoreRelaxed(ActiveCrossoverType, kind);
  BindLimitDisplays();
}

// ---- run state ----

void YAudioPluginMB::ResetCrossoverRunState() {
  // Goes by the kind last built. Memories are cleared in place while the designs and settings
  // stay, so this has to follow a rebuild.
  switch (ActiveCrossoverType) {
    case kCrossoverAnalog:
      for (auto& state : IIRCrossoverStates) state->Empty();
      break;
    case kCrossoverAnalogLP:
    case kCrossoverLinearPhase:
    case kCrossoverHybrid:
      if (LinearPhaseCrossover) {
        const int32_t block = std::max(GetEffectiveMaxBlockSize(), 1);
        for (LinearPhaseStateList& list : LinearPhaseStates) {
          // Bounded by both the states and the filters, so a list longer than the current design
          // is not matched with a filter that does not exist.
          for (size_t b = 0; b < list.size() && b < LinearPhaseCrossover->Filters.size(); ++b) {
            const YLinearPhaseFilter& filter = *LinearPhaseCrossover->Filters[b];
            list[b]->Reset(filter);
            // Sized again at once, so the first blocks after the set-up do not grow the queues.
            list[b]->Reserve(filter, block);
          }
        }
      }
      break;
    case kCrossoverPanorama:
      StereoCrossover.Reset();
      break;
    case kCrossoverSpectrum:
    case kCrossoverTonalTransient:
      for (auto& splitter : SpectralCrossovers) splitter->Clear();
      break;
    default:
      break;
  }
}
