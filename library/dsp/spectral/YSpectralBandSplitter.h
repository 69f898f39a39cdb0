// YSpectralBandSplitter: splits a signal into bands that are not frequency ranges. Every FFT bin is
// shared out between the bands by a feature of the bin: its level (mode 0, the "Spectrum"
// crossover) or how sharply its level has just risen (mode 1, the "Tonal/Transient" crossover, whose
// feature is a transient mask in 0 .. 1 per bin, in dB). Band b gets the bin at full level while the
// feature lies well inside its range and fades by `slope` dB per dB of feature across each
// crossover; adjacent bands meet at -6 dB each.
// The bands therefore sum to the input only approximately, and every band lags the input by N.
//
//   YSpectralSplitSettings settings;        // mode 0, 2 channels, N 2048, 2 bands, ...
//   settings.crossoverValues = {-20.0};
//   splitter.Setup(settings);               // allocates: outside the audio thread
//   splitter.Clear();
//   for (int32_t b = 0; b < bands; ++b) splitter.ProcessBand(b, inputs, bandOutputs[b], count);
//
// Per block the owner asks for the bands in order 0, 1, ...: band 0 runs the engine for all bands
// into a pool, later bands copy from it. The splitter has no lock; its owner serialises Setup,
// Clear and processing.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/filters/YMovingAverage.h"
#include "dsp/spectral/YOverlapAddEngine.h"

// The parameters of a splitter, as the multiband layer derives them from its own.
struct YSpectralSplitSettings {
  int32_t mode = 0;        // 0 level split; 1 transient split
  int32_t channels = 1;
  int32_t stride = 1;      // output table stride; raised to channels when smaller
  int32_t frameSize = 2048;
  int32_t bands = 1;
  double sampleRate = 48000.0;
  double overlap = 0.75;
  std::vector<double> crossoverValues;  // bands - 1 values in dB of the bin feature
  double slope = 1.0;                   // dB of gain per dB of feature
  double tilt = 0.0;                    // spectral tilt of the feature; below 1e-10 skips it
  int32_t smoothingWidth = 0;           // centred smoothing of the feature in bins; 0 or less skips it
  double timeConstant = 0.01;           // transient detector history, seconds
  double releaseTime = 0.1;             // transient mask decay, seconds
};

// Where each crossover's transition starts and ends: upper[i] = value[i] + 6 / slope and
// lower[i] = value[i] - 6 / slope for the bandCount - 1 crossovers, 0 beyond.
struct YLevelBandEdges {
  void Set(int32_t bands, const double* values, double slope);
  // The gain in dB of band b at a level of v dB: for each limit k below the band
  // min((v - upper[k]) slope, 0), for each limit from b up min((lower[k] - v) slope, 0). Both bands
  // next to a limit are at -6 dB when v is its value.
  double BandGain(int32_t band, double level) const noexcept;
  // out[i] = in[i] x 10^(BandGain(band, levels[i]) / 20), in single precision (in may be out); with
  // one band or fewer a copy.
  void ApplyLevelGain(int32_t band, const float* in, float* out, int32_t count, const float* levels) const noexcept;

  int32_t bandCount = 0;
  std::vector<double> upper;
  std::vector<double> lower;
  double slope = 0.0;  // stored as its magnitude
};

// The transient detector of one bin of one channel. It compares the bin's mean level over the last
// w frames before and after each new frame: a rise jumps the mask up (a ratio r gives
// min((r - 1) x rateFactor, ceiling) / ceiling), and otherwise the mask falls by `decay` per frame.
// The ceiling is a fitted curve of the time constant that keeps the mask's reach about the same
// whatever the history length. Process never allocates.
struct YTransientDetectorBin {
  // Takes the detector's timing from the splitter: w = max(1, truncate(timeConstant x frameRate))
  // frames of history (kept when w is unchanged), decay = exp(-1 / (frameRate x releaseTime)), or 0
  // when that product is below 1e-10 in magnitude. The state is kept.
  void Configure(double newTimeConstant, double newReleaseTime, double newFrameRate);
  // Forgets the history and drops the mask to 0.
  void Clear() noexcept;
  // Takes the bin's feature for a new frame and returns the mask, min(state, 1).
  float Process(float feature) noexcept;

  double timeConstant = 0.01;
  double frameRate = 0.0;
  double rateFactor = 0.0;  // frameRate / 44100
  double ceiling = 0.0;
  YMovingAverage history;
  double releaseTime = 0.0;
  double decay = 0.0;
  double state = 0.0;
};

// One block of bands x channels x samples floats and the output table into it: for each band,
// channels pointers to consecutive runs of samples values, then stride - channels null entries.
class YBandOutputPool {
 public:
  // Rebuilds the table when anything changed; reallocates only when bands x channels changed or
  // samples exceeds what the block was sized for (so the contents survive a shorter block).
  void Prepare(int32_t bands, int32_t channels, int32_t stride, int32_t samples);
  void Free() noexcept;

  float* const* GetTable() const noexcept { return table_.data(); }
  int32_t GetSamples() const noexcept { return samples_; }
  int32_t GetBands() const noexcept { return bands_; }
  int32_t GetChannels() const noexcept { return channels_; }
  int32_t GetStride() const noexcept { return stride_; }

 private:
  YAlignedArray<float> block_;
  int32_t blockSamples_ = 0;  // samples per run the block was sized for
  std::vector<float*> table_;
  int32_t samples_ = 0;
  int32_t bands_ = 0;
  int32_t channels_ = 0;
  int32_t stride_ = 0;
};

class YSpectralBandSplitter : public YMultiOverlapAddEngine {
 public:
  YSpectralBandSplitter() = default;

  // Copies the settings and lays out the engine: one input signal, one output signal per band.
  // Throws YException before anything changes: "Invalid spectral split settings."
  // (kErrorInvalidArgument) for fewer than 1 band or channel, a frame size that is not 0 or a power
  // of two, an overlap outside 0 .. 1, fewer crossover values than bands - 1, a slope of magnitude
  // below 1e-10, a mode other than 0 or 1 or a value that is not finite, and in mode 1 for detector
  // histories of more than 2^28 floats in all. Mode 1 keeps one detector per bin (N / 2) and
  // channel; N below 2 leaves the detector lists empty.
  void Setup(const YSpectralSplitSettings& settings);
  // Restarts the engine from silence (nothing while N is 0) and every detector from a zero mask.
  void Clear();

  // Band 0 runs the engine over count samples of inputs (a table of stride entries, channels used)
  // into the pool; every band then copies its count samples per channel to outputs[c]. A later band
  // without a band-0 call in the same block gets the previous block's pool contents; samples beyond
  // what the pool holds, and every sample of a band outside 0 .. bands - 1, are silence.
  void ProcessBand(int32_t band, const float* const* inputs, float* const* outputs, int32_t count);

  // Turns every input spectrum into one masked spectrum per band (see the header comment).
  void ProcessSpectra(float* const* inputSpectra, float* const* outputSpectra, int32_t frameSize) override;

  const YSpectralSplitSettings& GetSettings() const noexcept { return settings_; }
  const YLevelBandEdges& GetEdges() const noexcept { return edges_; }
  const YBandOutputPool& GetPool() const noexcept { return pool_; }
  // The detector list of a channel (0 .. GetDetectorChannels() - 1), as the last mode 1 Setup left it.
  const std::vector<YTransientDetectorBin>& GetDetectors(int32_t channel) const {
    return detectors_.at(static_cast<size_t>(channel));
  }
  int32_t GetDetectorChannels() const noexcept { return static_cast<int32_t>(detectors_.size()); }

 private:
  YLevelBandEdges edges_;
  YSpectralSplitSettings settings_;
  YBandOutputPool pool_;
  std::vector<std::vector<YTransientDetectorBin>> detectors_;  // one list per channel, mode 1 only
};
