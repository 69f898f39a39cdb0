#include "dsp/filters/YDelayLine.h"

#include <algorithm>
#include <utility>

#include "dsp/kit/YSignalKit.h"

namespace {

// Below this ring length a shrinking line keeps its storage, so that a delay that moves back and
// forth does not reallocate; very long lines give memory back.
constexpr int32_t kShrinkStorageFrom = 1250000;

// Rings and blocks shorter than this go sample by sample; the block copies do not pay off.
constexpr int32_t kShortRun = 16;
constexpr int32_t kScratch = 128;

}  // namespace

bool YDelayLine::SetLength(int32_t delay) {
  const int32_t length = delay >= 2 ? delay : 1;
  if (length == length_) {
    requestedLength_ = delay;
    return false;
  }
  if (length > length_) {
    if (buffer_.GetLength() < length) buffer_.SetLengthAndFit(length);  // the new tail is zero
    Linearize();
    ResampleLinear(buffer_.GetData(), length_, length);
  } else {
    Linearize();
    ResampleLinear(buffer_.GetData(), length_, length);
    if (length >= kShrinkStorageFrom) buffer_.SetLengthAndFit(length);
  }
  requestedLength_ = delay;
  length_ = length;
  return true;
}

bool YDelayLine::SetLengthKeepingStorage(int32_t delay) {
  const int32_t length = delay >= 2 ? delay : 1;
  if (length == length_) {
    requestedLength_ = delay;
    return false;
  }
  if (length > buffer_.GetLength()) buffer_.SetLengthAndFit(length);  // the new tail is zero
  Linearize();
  ResampleLinear(buffer_.GetData(), length_, length);
  requestedLength_ = delay;
  length_ = length;
  return true;
}

void YDelayLine::Reserve(int32_t length) {
  if (length > buffer_.GetLength()) buffer_.SetLengthAndFit(length);
}

void YDelayLine::Linearize() noexcept {
  if (position_ > 0) {
    float* ring = buffer_.GetData();
    std::rotate(ring, ring + position_, ring + length_);
    position_ = 0;
  }
}

void YDelayLine::ZeroHistory() noexcept { YSignalKit::Zero(buffer_.GetData(), buffer_.GetLength()); }

void YDelayLine::Exchange(const float* src, float* dst, int32_t count) noexcept {
  float* ring = buffer_.GetData();
  const int32_t first = std::min(count, length_ - position_);
  YSignalKit::Copy(dst, ring + position_, first);
  YSignalKit::Copy(ring + position_, src, first);
  if (first < count) {
    YSignalKit::Copy(dst + first, ring, count - first);
    YSignalKit::Copy(ring, src + first, count - first);
  }
  position_ += count;
  if (position_ >= length_) position_ -= length_;
}

void YDelayLine::Process(const float* src, float* dst, int32_t count) noexcept {
  if (count <= 0) return;
  if (src == dst) {
    ProcessInPlace(dst, count);
    return;
  }
  if (requestedLength_ <= 0) {
    YSignalKit::Move(dst, src, count);
    return;
  }
  if (length_ < kShortRun) {
    float* ring = buffer_.GetData();
    int32_t p = position_;
    for (int32_t i = 0; i < count; ++i) {
      const float v = src[i];
      dst[i] = ring[p];
      ring[p] = v;
      if (++p == length_) p = 0;
    }
    position_ = p;
    return;
  }
  for (int32_t done = 0; done < count;) {
    const int32_t piece = std::min(count - done, length_);
    Exchange(src + done, dst + done, piece);
    done += piece;
  }
}

void YDelayLine::WriteHistory(const float* src, int32_t count) noexcept {
  if (count <= 0 || requestedLength_ <= 0 || length_ <= 0) return;
  float* ring = buffer_.GetData();
  if (count >= length_) {
    YSignalKit::Copy(ring, src + (count - length_), length_);
    position_ = 0;
    return;
  }
  const int32_t first = std::min(count, length_ - position_);
  YSignalKit::Copy(ring + position_, src, first);
  if (first < count) YSignalKit::Copy(ring, src + first, count - first);
  position_ += count;
  if (position_ >= length_) position_ -= length_;
}

void YDelayLine::ProcessInPlace(float* buffer, int32_t count) noexcept {
  if (count <= 0 || requestedLength_ <= 0) return;
  // Each piece is at most the length, so the samples it reads were stored before the piece.
  int32_t pieceLength = kShortRun;
  if (count >= kScratch && length_ >= kScratch) {
    pieceLength = kScratch;
  } else if (count < kShortRun || length_ < kShortRun) {
    pieceLength = 1;
  }
  if (pieceLength == 1) {
    // One sample at a time, the scratch is a register: swap each sample with the ring's oldest.
    float* ring = buffer_.GetData();
    int32_t p = position_;
    for (int32_t i = 0; i < count; ++i) {
      const float v = buffer[i];
      buffer[i] = ring[p];
      ring[p] = v;
      if (++p == length_) p = 0;
    }
    position_ = p;
    return;
  }
  alignas(32) float scratch[kScratch];
  for (int32_t done = 0; done < count;) {
    const int32_t piece = std::min(count - done, pieceLength);
    Exchange(buffer + done, scratch, piece);
    YSignalKit::Copy(buffer + done, scratch, piece);
    done += piece;
  }
}

YDelayLineArray::~YDelayLineArray() {
  for (int32_t i = count_ - 1; i >= 0; --i) items_[i].~YDelayLine();
  if (items_ != nullptr && !IsInline()) ::operator delete(items_, std::align_val_t{alignof(YDelayLine)});
}

void YDelayLineArray::ReserveSmallArray(int32_t c) {
  if (c < count_) c = count_;
  const bool heap = items_ != nullptr && !IsInline();
  YDelayLine* target;
  if (c <= kInlineCount) {
    if (!heap) {  // already inline (or empty): only the capacity changes
      items_ = c == 0 ? nullptr : InlineItems();
      capacity_ = c;
      return;
    }
    target = InlineItems();
  } else {
    if (heap && c == capacity_) return;
    target = static_cast<YDelayLine*>(::operator new(sizeof(YDelayLine) * static_cast<size_t>(c),
                                                     std::align_val_t{alignof(YDelayLine)}));
  }
  // Moving a line cannot throw: its ring takes over the heap block or copies its inline samples.
  for (int32_t i = 0; i < count_; ++i) {
    new (&target[i]) YDelayLine(std::move(items_[i]));
    items_[i].~YDelayLine();
  }
  if (heap) ::operator delete(items_, std::align_val_t{alignof(YDelayLine)});
  items_ = c == 0 ? nullptr : target;
  capacity_ = c;
}

void YDelayLineArray::Resize(int32_t n) {
  if (n < 0) n = 0;
  if (n > capacity_) ReserveSmallArray(n);
  for (int32_t i = count_; i < n; ++i) new (&items_[i]) YDelayLine();
  for (int32_t i = count_ - 1; i >= n; --i) items_[i].~YDelayLine();
  count_ = n;
}

void YDelayLineArray::Truncate(int32_t n) {
  if (n < 0) n = 0;
  if (n >= count_) return;
  for (int32_t i = count_ - 1; i >= n; --i) items_[i].~YDelayLine();
  count_ = n;
  const int32_t target = FittedArrayCapacity(n, kInlineCount);
  if (target != capacity_) ReserveSmallArray(target);
}

bool YDelayLine::SetLengthReset(int32_t n) {
  if (n == length_) return false;
  const int32_t length = n >= 1 ? n : 1;
  const int32_t capacity = FittedArrayCapacity(length, 2);  // may throw: nothing changed yet
  if (length > buffer_.GetLength() ? buffer_.GetCapacity() < capacity : buffer_.GetCapacity() != capacity) {
    buffer_.Resize(capacity);
  }
  buffer_.SetLength(length);
  // Not the old signal, but never stale memory either: a fresh block would otherwise reach the output.
  YSignalKit::Zero(buffer_.GetData(), length);
  requestedLength_ = n;
  length_ = length;
  position_ = 0;
  return true;
}
