// YFFTWorkBufferPool: the 8192-point real FFTs the signal generator's renderers and analyses share.
// A transform keeps working memory of its own, so two threads can never run one at once; the pool
// hands each caller a holder of its own instead.
//
//   YScopedFFTWorkBuffer work;              // pops a free holder, or makes one (allocates)
//   work.GetFFT().Inverse(spectrum);        // 8192 points, inverse divided by 8192
//
// Holders are never freed before process exit, so after the first use at a given level of
// concurrency Acquire and Release allocate nothing and hold the pool's lock only for a list step:
// the audio thread may use them.
#pragma once

#include <cstdint>

#include "core/threads/YLock.h"
#include "dsp/spectral/YFFT.h"

inline constexpr int32_t kGeneratorFFTSize = 8192;

struct YFFTWorkBuffer {
  YFFTWorkBuffer* nextFree = nullptr;
  YFFTWorkBuffer* nextHolder = nullptr;  // the list of all holders, for the final clean-up
  YFFT fft{true, 1.0f};
};

class YFFTWorkBufferPool {
 public:
  YFFTWorkBufferPool() noexcept = default;
  YFFTWorkBufferPool(const YFFTWorkBufferPool&) = delete;
  YFFTWorkBufferPool& operator=(const YFFTWorkBufferPool&) = delete;
  ~YFFTWorkBufferPool();

  // A holder whose FFT is prepared for 8192 points; never null (out of memory throws).
  [[nodiscard]] YFFTWorkBuffer* AcquireFFTWorkBuffer();
  // Gives a holder back; null does nothing.
  void ReleaseFFTWorkBuffer(YFFTWorkBuffer* holder) noexcept;

  // Diagnostics: holders made so far and holders free now.
  int32_t GetHolderCount() const;
  int32_t GetFreeCount() const;

 private:
  mutable YLock lock_;
  YFFTWorkBuffer* free_ = nullptr;
  YFFTWorkBuffer* all_ = nullptr;
  int32_t holderCount_ = 0;
};

// The process-wide pool.
YFFTWorkBufferPool& FFTWorkBufferPool() noexcept;

// Holds one holder of the process-wide pool for its scope.
class YScopedFFTWorkBuffer {
 public:
  YScopedFFTWorkBuffer() : holder_(FFTWorkBufferPool().AcquireFFTWorkBuffer()) {}
  ~YScopedFFTWorkBuffer() { FFTWorkBufferPool().ReleaseFFTWorkBuffer(holder_); }
  YScopedFFTWorkBuffer(const YScopedFFTWorkBuffer&) = delete;
  YScopedFFTWorkBuffer& operator=(const YScopedFFTWorkBuffer&) = delete;

  YFFT& GetFFT() noexcept { return holder_->fft; }

 private:
  YFFTWorkBuffer* holder_;
};
