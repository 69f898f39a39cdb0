// Short-time Fourier analysis with overlap-add resynthesis for several channels and signals.
//
// YOverlapAddEngine holds what every overlap-add engine shares: the frame geometry, the read and
// fill positions, the FFT and the analysis window (a complementary Hann window, whose overlapped
// copies sum to a constant at overlaps 0.5 and 0.75). YMultiOverlapAddEngine cuts every channel of
// every input signal into overlapping windowed frames, hands their spectra to ProcessSpectra (a
// subclass fills the output spectra there) and overlap-adds the inverse transforms of the output
// spectra into per-channel queues. Each input sample reaches the outputs exactly N samples later,
// whatever the host's block sizes.
//
// Tables: entry i * stride + j of an input or output table belongs to signal i, channel j; entries
// j >= channels are never read or written (they may be null).
//
//   YMultiOverlapAddEngine& engine = splitter;    // a subclass with its own ProcessSpectra
//   engine.SetFrameSize(2048); engine.SetOverlap(0.75); engine.SetLayout(2, 2, 1, 3);
//   engine.Configure();                           // allocates: outside the audio thread
//   engine.Process(inputTable, outputTable, count);   // audio thread: allocates nothing
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"
#include "dsp/spectral/YSpectralFrameProcessor.h"

class YOverlapAddEngine {
 public:
  YOverlapAddEngine();
  virtual ~YOverlapAddEngine() = default;
  YOverlapAddEngine(const YOverlapAddEngine&) = default;
  YOverlapAddEngine& operator=(const YOverlapAddEngine&) = default;

  // Frame size (0 or a power of two) and overlap; they take effect at the next Configure.
  void SetFrameSize(int32_t frameSize) noexcept { geometry_.frameSize = frameSize; }
  void SetOverlap(double overlap) noexcept { geometry_.overlap = overlap; }

  // Applies the geometry; a new N regenerates the window (complementary Hann) and resets, a new
  // overlap alone resets. A frame size that is neither 0 nor a power of two throws YException
  // ("The frame size must be 0 or a power of two.", kErrorInvalidArgument) before anything changes.
  virtual void Configure();
  // Starts over: the first frame completes after one hop of input.
  virtual void Reset();

  const YFrameGeometry& GetGeometry() const noexcept { return geometry_; }
  const YSignalWindow& GetWindow() const noexcept { return window_; }
  int32_t GetInputFill() const noexcept { return inputFill_; }
  int32_t GetOutputRead() const noexcept { return outputRead_; }

 protected:
  // The shared part of Configure: validates N, applies the geometry and regenerates the window;
  // true when N or the overlap changed, so the engine must restart.
  bool ApplyGeometry();

  YFrameGeometry geometry_;
  int32_t outputRead_ = 0;  // read offset in the output queues
  int32_t inputFill_ = 0;   // samples present in the input frames
  YFFT fft_{true, 1.0f};
  YSignalWindow window_;
};

class YMultiOverlapAddEngine : public YOverlapAddEngine {
 public:
  YMultiOverlapAddEngine() = default;

  // Audio channels, table stride (raised to channels when smaller; only kept above it when there
  // is more than one input or output signal), input and output signals. Take effect at Configure;
  // counts below 1 throw YException ("Invalid overlap-add layout.", kErrorInvalidArgument) there.
  void SetLayout(int32_t channels, int32_t stride, int32_t inputs, int32_t outputs) noexcept;
  void SetSynthesisWindow(bool on) noexcept { synthesisWindow_ = on; }

  // Lays out the frames, queues, spectra and tables (allocates). The queues restart from silence
  // when N, the overlap or the layout changed.
  void Configure() override;
  // Zeroes the frames and queues (nothing while N is 0).
  void Reset() override;

  // Consumes count samples of every input channel and writes count samples of every output channel
  // (outputs may be null: analysis only). Inputs and outputs must not share memory: outputs run up
  // to one hop ahead of the inputs consumed. A null input channel counts as silence. With N below 2
  // nothing is consumed and the given outputs are zeroed. Allocates nothing.
  void Process(const float* const* inputs, float* const* outputs, int32_t count);

  // Called once per completed frame with the input spectra (Perm packing, N floats each) and the
  // output spectra to fill; both tables are indexed like the signal tables. Empty here.
  virtual void ProcessSpectra(float* const* inputSpectra, float* const* outputSpectra, int32_t frameSize);

  int32_t GetChannels() const noexcept { return channels_; }
  int32_t GetStride() const noexcept { return stride_; }
  int32_t GetInputs() const noexcept { return inputs_; }
  int32_t GetOutputs() const noexcept { return outputs_; }
  float* const* GetInputSpectra() const noexcept { return inputSpectra_.data(); }
  float* const* GetOutputSpectra() const noexcept { return outputSpectra_.data(); }

 protected:
  bool synthesisWindow_ = false;
  YAlignedArray<float> inputData_;
  YAlignedArray<float> queueData_;
  std::vector<float*> inputFrames_;
  std::vector<float*> outputQueues_;
  YAlignedArray<float> inputSpectraData_;
  YAlignedArray<float> outputSpectraData_;
  std::vector<float*> inputSpectra_;
  std::vector<float*> outputSpectra_;
  int32_t channels_ = 1;
  int32_t stride_ = 1;
  int32_t inputs_ = 1;
  int32_t outputs_ = 1;
};
