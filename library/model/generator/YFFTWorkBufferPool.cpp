/*
 * Recycles FFT holders through two intrusive lists guarded by one lock: each holder stays on all_
 * from its creation, and is on free_ only between a release and the next acquire.
 */
#include "model/generator/YFFTWorkBufferPool.h"

#include <memory>

YFFTWorkBufferPool::~YFFTWorkBufferPool() {
  // Walks all_ because free_ lacks holders still in use; the link is read before delete destroys
  // it.
  while (all_ != nullptr) {
    YFFTWorkBuffer* next = all_->nextHolder;
    delete all_;
    all_ = next;
  }
}

YFFTWorkBuffer* YFFTWorkBufferPool::AcquireFFTWorkBuffer() {
  {
    YScopedLock hold(lock_);
    if (free_ != nullptr) {
      YFFTWorkBuffer* holder = free_;
      free_ = holder->nextFree;
      holder->nextFree = nullptr;
      return holder;
    }
  }
  // Prepared outside the lock: the set-up allocates the transform's tables.
  auto holder = std::make_unique<YFFTWorkBuffer>();
  holder->fft.SetSize(kGeneratorFFTSize);
  YScopedLock hold(lock_);
  // The new holder joins all_ only, because its caller owns it until release.
  holder->nextHolder = all_;
  all_ = holder.get();
  ++holderCount_;
  return holder.release();
}

void YFFTWorkBufferPool::ReleaseFFTWorkBuffer(YFFTWorkBuffer* holder) noexcept {
  if (holder == nullptr) return;
  YScopedLock hold(lock_);
  holder->nextFree = free_;
  free_ = holder;
}

int32_t YFFTWorkBufferPool::GetHolderCount() const {
  YScopedLock hold(lock_);
  return holderCount_;
}

int32_t YFFTWorkBufferPool::GetFreeCount() const {
  YScopedLock hold(lock_);
  int32_t count = 0;
  for (const YFFTWorkBuffer* h = free_; h != nullptr; h = h->nextFree) ++count;
  return count;
}

YFFTWorkBufferPool& FFTWorkBufferPool() noexcept {
  static YFFTWorkBufferPool pool;
  return pool;
}
