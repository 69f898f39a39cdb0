/*
 * Splits each channel's spectrum into bands by loudness (mode 0) or by how sharply each bin's
 * level rises (mode 1), not by frequency. Setup checks its settings, then builds the frames, the
 * band edges and, in mode 1, one detector per channel and bin. ProcessSpectra turns magnitudes
 * into a decibel feature, compares it with the edges and writes one scaled copy of the input
 * spectrum per band. ProcessBand hands out bands one at a time: band 0 runs the whole split into a
 * pool and the other bands copy from it, so band 0 must come first in every block.
 */
#include "dsp/spectral/YSpectralBandSplitter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "core/system/YDecibels.h"
#include "core/system/YException.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// Magnitudes below this count as zero: such a slope is refused, such a tilt is skipped and such a
// release gives no decay.
constexpr double kTiny = 1e-10;
constexpr float kFeatureFloor = 1e-15f;
constexpr float kNepersToDecibels = 8.68588924f;        // 20 / ln 10
constexpr double kDecibelsToNepers = 0.115129254758358;  // ln 10 / 20
constexpr double kInverse44100 = 2.2675736961451248e-05;
constexpr double kMaxHistoryFloats = 268435456.0;  // 2^28 floats: 1 GiB of detector histories
constexpr double kLevelFloor = 1e-8;  // mean levels below this count as silence in the rise ratio

// The detector's ceiling as a fitted function of its time constant t (seconds).
double TransientCeiling(double t) {
  // The polynomial is evaluated by Horner's rule, highest powers first; at t = 0 only the constant
  // 0.0104 remains.
  const double high = -139.423931897 + t * (1110.73858786 + t * (-4340.17949486 + t * 6571.60321045));
  return 0.010402976880000026 + t * (-0.354776623542 + t * (9.19609538838 + t * high));
}

}  // namespace

// ---- YLevelBandEdges --------------------------------------------------------------------------------

void YLevelBandEdges::Set(int32_t bands, const double* values, double newSlope) {
  bandCount = std::max(bands, 0);
  slope = std::fabs(newSlope);
  upper.assign(static_cast<size_t>(bandCount), 0.0);
  lower.assign(static_cast<size_t>(bandCount), 0.0);
  // Neighbouring bands cross at -6 dB each, about half amplitude. With slope 2 and a crossover at
  // -30, half is 3 and the edges are -27 and -33; at level -30 both bands get -3 * 2 = -6 dB. The
  // slope must not be zero, which Setup ensures.
  const double half = 6.0 / slope;
  for (int32_t i = 0; i + 1 < bandCount; ++i) {
    upper[static_cast<size_t>(i)] = values[i] + half;
    lower[static_cast<size_t>(i)] = values[i] - half;
  }
}

// Adds up the attenuation in dB from every crossover: those below the band cut levels under their
// upper edge, those above it cut levels over their lower edge. Each term is capped at 0, so the
// gain never boosts.
double YLevelBandEdges::BandGain(int32_t band, double level) const noexcept {
  double gain = 0.0;
  for (int32_t k = 0; k + 1 < bandCount; ++k) {
    const auto i = static_cast<size_t>(k);
    gain += k < band ? std::min((level - upper[i]) * slope, 0.0) : std::min((lower[i] - level) * slope, 0.0);
  }
  return gain;
}

void YLevelBandEdges::ApplyLevelGain(int32_t band, const float* in, float* out, int32_t count,
                                     const float* levels) const noexcept {
  if (count <= 0) return;
  if (bandCount <= 1) {
    // A single band has no crossover and so unity gain; memmove allows the two buffers to overlap.
    if (in != out) std::memmove(out, in, sizeof(float) * static_cast<size_t>(count));
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const auto decibels = static_cast<float>(BandGain(band, levels[i]));
    out[i] = in[i] * static_cast<float>(YDecibels::ToGain(static_cast<double>(decibels)));
  }
}

// ---- YTransientDetectorBin -------------------------------------------------------------------------

void YTransientDetectorBin::Configure(double newTimeConstant, double newReleaseTime, double newFrameRate) {
  timeConstant = newTimeConstant;
  releaseTime = newReleaseTime;
  frameRate = newFrameRate;
  rateFactor = frameRate * kInverse44100;
  history.SetLength(timeConstant * frameRate);
  ceiling = TransientCeiling(timeConstant);
  const double releaseFrames = frameRate * releaseTime;
  // The state falls to 1/e after releaseFrames frames: 100 frames per second and 0.05 s give 5
  // frames and a decay of about 0.819. A zero release drops the state at once and avoids dividing
  // by zero.
  decay = std::fabs(releaseFrames) >= kTiny ? std::exp(-1.0 / releaseFrames) : 0.0;
}

void YTransientDetectorBin::Clear() noexcept {
  history.Clear();
  state = 0.0;
}

// Compares the history's mean before and after the new value, so it must run once per frame, in
// order. With rateFactor 0.1 and ceiling 0.01, a mean that grows by 5% gives 0.005, a rise of 0.5.
float YTransientDetectorBin::Process(float feature) noexcept {
  const double before = std::max(history.GetMean(), kLevelFloor);
  history.Push(&feature, 1);
  const double after = std::max(history.GetMean(), kLevelFloor);
  const double ratio = after / before;
  float rise = 0.0f;
  if (ratio > 1.0) rise = static_cast<float>(std::min((ratio - 1.0) * rateFactor, ceiling) / ceiling);
  // A stronger rise takes over immediately; otherwise the old peak fades by decay.
  state = std::max(decay * state, static_cast<double>(rise));
  return std::min(static_cast<float>(state), 1.0f);
}

// ---- YBandOutputPool --------------------------------------------------------------------------------

void YBandOutputPool::Prepare(int32_t bands, int32_t channels, int32_t stride, int32_t samples) {
  bands = std::max(bands, 0);
  channels = std::max(channels, 0);
  stride = std::max(stride, channels);
  samples = std::max(samples, 0);
  if (bands == bands_ && channels == channels_ && stride == stride_ && samples == samples_) return;
  const int64_t runs = int64_t{bands} * channels;
  // The block is kept while the number of runs is unchanged and the samples fit, so varying block
  // sizes settle without further allocation. The size limit is checked before any member changes.
  if (runs != int64_t{bands_} * channels_ || samples > blockSamples_) {
    const int64_t floats = runs * samples;
    if (floats > (int64_t{1} << 30)) throw std::bad_alloc();
    if (floats == 0) {
      block_.Resize(0);
    } else {
      block_.SetLength(0);
      block_.SetLengthAndFit(static_cast<int32_t>(floats));
    }
    blockSamples_ = floats == 0 ? 0 : samples;
  }
  samples_ = samples;
  bands_ = bands;
  channels_ = channels;
  stride_ = stride;
  table_.assign(static_cast<size_t>(int64_t{bands} * stride), nullptr);
  if (blockSamples_ == 0) return;
  for (int32_t b = 0; b < bands; ++b) {
    for (int32_t c = 0; c < channels; ++c) {
      // Runs are packed by channel count but indexed by stride, and spaced by the allocated
      // length, not the current one. With 2 channels, stride 4 and 512 samples, band 1 channel 0
      // is entry 4 and starts at float 1024. Entries past the channel count stay null.
      table_[static_cast<size_t>(b * stride + c)] = block_.GetData() + (int64_t{b} * channels + c) * blockSamples_;
    }
  }
}

void YBandOutputPool::Free() noexcept {
  samples_ = bands_ = channels_ = stride_ = blockSamples_ = 0;
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<float*>().swap(table_);
  block_.Resize(0);
}

// ---- YSpectralBandSplitter --------------------------------------------------------------------------

void YSpectralBandSplitter::Setup(const YSpectralSplitSettings& settings) {
  const auto invalid = [] { return YException("Invalid spectral split settings.", kErrorInvalidArgument); };
  const int32_t n = settings.frameSize;
  if ((settings.mode != 0 && settings.mode != 1) || settings.bands < 1 || settings.channels < 1 || n < 0 ||
      (n & (n - 1)) != 0) {
    throw invalid();
  }
  // Written as a negated range so that NaN is refused too.
  if (!(settings.overlap >= 0.0 && settings.overlap < 1.0)) throw invalid();
  if (settings.crossoverValues.size() + 1 < static_cast<size_t>(settings.bands)) throw invalid();
  if (!std::isfinite(settings.slope) || std::fabs(settings.slope) < kTiny || !std::isfinite(settings.tilt) ||
      !std::isfinite(settings.sampleRate)) {
    throw invalid();
  }
  if (settings.mode == 1) {
    if (!std::isfinite(settings.timeConstant) || !std::isfinite(settings.releaseTime)) throw invalid();
    // Every bin of every channel keeps timeConstant x frameRate values of history: refuse a total
    // that could not be had (or would take the machine's memory) before anything changes.
    YFrameGeometry geometry;
    geometry.frameSize = n;
    geometry.overlap = settings.overlap;
    geometry.Apply();
    // A frame size of 0 may leave no hop, hence the lower bound of 1. At 48000 Hz, hop 512 gives
    // 93.75 frames per second, so 0.1 s needs 9.375 values per bin.
    const double frameRate = settings.sampleRate / std::max(1, geometry.GetHop());
    const double history = std::max(1.0, settings.timeConstant * frameRate);
    if (double(n / 2) * settings.channels * history > kMaxHistoryFloats) throw invalid();
  }
  for (int32_t i = 0; i + 1 < settings.bands; ++i) {
    if (!std::isfinite(settings.crossoverValues[static_cast<size_t>(i)])) throw invalid();
  }

  // Nothing is stored until all checks have passed, so refused settings leave the splitter as it
  // was.
  settings_ = settings;
  settings_.stride = std::max(settings_.stride, settings_.channels);
  SetLayout(settings_.channels, settings_.stride, 1, settings_.bands);
  SetFrameSize(n);
  SetOverlap(settings_.overlap);
  Configure();
  edges_.Set(settings_.bands, settings_.crossoverValues.data(), settings_.slope);
  // Detectors from an earlier mode 1 setup stay allocated, but ProcessSpectra ignores them in mode
  // 0.
  if (settings_.mode != 1) return;

  detectors_.resize(static_cast<size_t>(settings_.channels));
  if (n < 2) {
    for (auto& bins : detectors_) bins.clear();
    return;
  }
  // Read after Configure, so that the hop belongs to the new frame size and overlap.
  const double frameRate = settings_.sampleRate / geometry_.GetHop();
  for (auto& bins : detectors_) {
    bins.resize(static_cast<size_t>(n / 2));
    for (YTransientDetectorBin& bin : bins) bin.Configure(settings_.timeConstant, settings_.releaseTime, frameRate);
  }
}

void YSpectralBandSplitter::Clear() {
  if (geometry_.frameSize != 0) Reset();
  for (auto& bins : detectors_) {
    for (YTransientDetectorBin& bin : bins) bin.Clear();
  }
}

// Handles half = frameSize / 2 complex bins per channel, stored as real and imaginary pairs.
// Outputs are indexed by band * stride_ + channel.
void YSpectralBandSplitter::ProcessSpectra(float* const* inputSpectra, float* const* outputSpectra, int32_t frameSize) {
  const int32_t half = frameSize / 2;
  if (half < 1) return;
  const int32_t bands = settings_.bands;
  YScopedTempBuffer scratch(4 * half * static_cast<int32_t>(sizeof(float)));
  float* magnitudes = scratch.As<float>();
  float* feature = magnitudes + half;
  float* smoothed = feature + half;
  float* gain = smoothed + half;
  const float featureScale = static_cast<float>(std::sqrt(1.0 / frameSize));
  // The detectors run even for a single band, so that their masks follow the signal all the same.
  const bool transient = settings_.mode == 1 && frameSize >= 2;

  for (int32_t c = 0; c < channels_; ++c) {
    const float* input = inputSpectra[c];
    YTransientDetectorBin* bins = nullptr;
    if (transient && c < static_cast<int32_t>(detectors_.size()) &&
        static_cast<int32_t>(detectors_[static_cast<size_t>(c)].size()) >= half) {
      bins = detectors_[static_cast<size_t>(c)].data();
    }
    if (bands == 1 && bins == nullptr) {
      // Every gain is 0 dB: the band is the input spectrum.
      YSignalKit::Copy(outputSpectra[c], input, 2 * half);
      continue;
    }
    YSignalKit::Magnitude(magnitudes, input, half);
    YSignalKit::MultiplyByConstant(feature, magnitudes, featureScale, half);
    if (std::fabs(settings_.tilt) >= kTiny) {
      YVectorKernelTable::ApplySpectralTilt(feature, feature, half, settings_.tilt, settings_.sampleRate);
    }
    if (settings_.smoothingWidth > 0) {
      YVectorKernelTable::SmoothCentered(smoothed, feature, half, settings_.smoothingWidth, 1);
      YSignalKit::Copy(feature, smoothed, half);
    }
    if (bins != nullptr) {
      // From here on the feature is the detector's state from 0 to 1, so in mode 1 the crossovers
      // apply to that state in dB: 0 dB is a full transient.
      for (int32_t k = 0; k < half; ++k) feature[k] = bins[k].Process(feature[k]);
    }
    // Keeps the logarithm finite for silent bins; the floor corresponds to -300 dB.
    for (int32_t k = 0; k < half; ++k) feature[k] = std::max(feature[k], kFeatureFloor);
    YSignalKit::Log(feature, feature, half);
    YSignalKit::MultiplyByConstantInPlace(feature, kNepersToDecibels, half);

    const double slope = edges_.slope;
    // Same sum as BandGain, with the slope factored out and the result in nepers for Exp. With
    // slope 2 and edges -27 and -33, a bin at -36 leaves band 0 at gain 1 and gives band 1 -9 * 2
    // = -18 dB, about 0.126.
    for (int32_t b = 0; b < bands; ++b) {
      for (int32_t k = 0; k < half; ++k) {
        const double f = feature[k];
        double decibels = 0.0;
        for (int32_t j = 0; j < b; ++j) decibels += std::min(0.0, f - edges_.upper[static_cast<size_t>(j)]);
        for (int32_t j = b; j < bands - 1; ++j) decibels += std::min(0.0, edges_.lower[static_cast<size_t>(j)] - f);
        gain[k] = static_cast<float>(slope * decibels * kDecibelsToNepers);
      }
      YSignalKit::Exp(gain, gain, half);
      // A real gain keeps the phase: scaling the complex bin equals rebuilding it from the scaled
      // magnitude and the phase, without the angle's round trip through atan2, cos and sin.
      float* output = outputSpectra[b * stride_ + c];
      // The input is read again for every band, so an output sharing its memory would pass one
      // band's gain on to the next.
      for (int32_t k = 0; k < half; ++k) {
        output[2 * k] = input[2 * k] * gain[k];
        output[2 * k + 1] = input[2 * k + 1] * gain[k];
      }
    }
  }
}

void YSpectralBandSplitter::ProcessBand(int32_t band, const float* const* inputs, float* const* outputs, int32_t count) {
  if (count <= 0) return;
  const int32_t bands = settings_.bands;
  if (band == 0) {
    // The pool must have its final shape before Process receives its table of pointers.
    pool_.Prepare(bands, channels_, stride_, count);
    Process(inputs, pool_.GetTable(), count);
  }
  const bool inRange = band >= 0 && band < bands;
  assert(inRange && "band outside 0 .. bands - 1");
  // After a change of layout the pool still has the old shape until band 0 runs; a mismatch yields
  // silence instead of another band's samples.
  const bool pooled = inRange && pool_.GetBands() == bands && pool_.GetChannels() == channels_ && pool_.GetStride() == stride_;
  const int32_t have = pooled ? std::min(count, pool_.GetSamples()) : 0;
  for (int32_t c = 0; c < channels_; ++c) {
    if (outputs[c] == nullptr) continue;
    const float* source = have > 0 ? pool_.GetTable()[band * stride_ + c] : nullptr;
    if (source != nullptr) YSignalKit::Copy(outputs[c], source, have);
    // Whatever the pool cannot supply is zeroed: if band 0 ran with 256 samples and this band asks
    // for 512, the last 256 are silent.
    YSignalKit::Zero(outputs[c] + (source != nullptr ? have : 0), count - (source != nullptr ? have : 0));
  }
}
