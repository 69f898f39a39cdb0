// YFrameAnalyzer: the sonogram of a sample view. Render draws channel 0 of a range of a sample
// buffer into a bitmap, time along one axis and logarithmic frequency (1024 points, 20 Hz to 20 kHz)
// along the other, each level as a colour of a five-point gradient.
//
//   YFrameAnalyzer sonogram;            // levels -140 .. 0 dB, the default gradient
//   sonogram.LastSample = 44099;
//   sonogram.Render(sample, bitmap);    // GUI thread; blocks while the pool's workers draw
//
// Render splits the time axis into bands, one per task, and hands them to the system's task pool
// (started with its default workers when it is not running); the tasks share the sample and the
// bitmap, read-only and in disjoint lines, so the buffer must not change during a render. The tasks
// are made on the first render (one per hardware thread but one, at least one) and keep their window,
// FFT and bin map, so only a new sample rate rebuilds them. The picture does not depend on the number
// of tasks. Throws "Bitmap is not initialized." (YException, code 0) for a bitmap of no pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/threads/YTask.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"
#include "dsp/spectral/YSpectrumBinMap.h"

class YBitmap;
class YSampleBuffer;

class YFrameAnalyzer {
 public:
  static constexpr int32_t kDisplayBins = 1024;
  static constexpr int32_t kGradientPoints = 5;

  // One band of lines of a render, on a worker thread.
  class RenderTask final : public YTask {
   public:
    explicit RenderTask(const YFrameAnalyzer& owner) noexcept : owner_(&owner) {}
    void Run(YTaskPool& pool, YWorkerThread* worker) override;
    bool IsReady() override { return true; }

    // The lines [firstLine, endLine) of the render of sample into bitmap.
    void Assign(const YSampleBuffer* sample, YBitmap* bitmap, int64_t lines, int64_t firstLine, int64_t endLine) noexcept;
    // Sizes the window, FFT, bin map and scratch for the rate (only when it changed). Allocates:
    // Render calls it on its own thread before the task is queued.
    void Prepare(double rate);
    int32_t GetFFTSize() const noexcept { return fftSize_; }

   private:

    const YFrameAnalyzer* owner_;
    const YSampleBuffer* sample_ = nullptr;
    YBitmap* bitmap_ = nullptr;
    int64_t lines_ = 0;
    int64_t firstLine_ = 0;
    int64_t endLine_ = 0;
    int32_t fftSize_ = 0;
    double rate_ = 0.0;
    YSignalWindow window_;
    YFFT fft_;
    YSpectrumBinMap map_;
    YAlignedArray<float> frame_;     // the transform's scratch block, kept between renders
    YAlignedArray<float> display_;   // kDisplayBins levels
  };

  YFrameAnalyzer() = default;
  YFrameAnalyzer(const YFrameAnalyzer&) = delete;
  YFrameAnalyzer& operator=(const YFrameAnalyzer&) = delete;
  ~YFrameAnalyzer();

  void Render(const YSampleBuffer& sample, YBitmap& bitmap);

  // The FFT size for a sample rate: the power of two nearest to 85.33 ms of samples (the smaller on
  // a tie), from 16 to 2^20.
  static int32_t FrameSizeFor(double rate) noexcept;
  // The gradient colour of a normalised level (0 at the minimum, 1 at the maximum).
  uint32_t LevelColor(double level) const noexcept;

  int32_t GetTaskCount() const noexcept { return static_cast<int32_t>(tasks_.size()); }
  const RenderTask* GetTask(int32_t index) const noexcept { return tasks_[static_cast<size_t>(index)].get(); }

  uint8_t Orientation = 0;  // 0: time along x, frequency upward; 1: time upward, frequency along x
  int32_t FirstSample = 0;
  int32_t LastSample = 2147483647;
  double FrequencyStart = 0.0;  // fractions of the 1024-point axis
  double FrequencyEnd = 1.0;
  double LevelMinimum = -140.0;  // dB
  double LevelMaximum = 0.0;
  uint32_t Colors[kGradientPoints] = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu};

 private:
  std::vector<std::unique_ptr<RenderTask>> tasks_;
};
