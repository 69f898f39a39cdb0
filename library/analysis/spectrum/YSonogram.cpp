/*
 * Hands display spectra from the feeding thread to the GUI thread. ReceiveFrame fills preallocated
 * queue buffers and TakeQueuedFrames copies them into the ring, both under lock_. SetRowCount has
 * to come first, since a frame arriving without rows or queue is dropped.
 */
#include "analysis/spectrum/YSonogram.h"

#include <algorithm>

#include "dsp/kit/YSignalKit.h"

Sonogram::~Sonogram() { LeaveSources(); }

void Sonogram::BindSource(YSpectralProcessor* owner, YAnalyzerSource* source, int32_t slot) noexcept {
  analyzer = owner;
  source_ = source;
  slot_ = slot;
}

void Sonogram::GetSpectrum(float* out) {
  if (source_ != nullptr && analyzer != nullptr) {
    analyzer->ComputeDisplaySpectrum(*source_, out, slot_, GetDeharmonize(), Scratch());
  } else {
    YSignalKit::Zero(out, kPoints);
  }
}

void Sonogram::ReceiveFrame(YAnalyzerSource& /*source*/) noexcept {
  YScopedLock hold(lock_);
  if (rowCount_ <= 0 || pending_ >= kMaxPending || static_cast<size_t>(pending_) >= queue_.size()) return;
  GetSpectrum(queue_[static_cast<size_t>(pending_)]->data());
  ++pending_;
}

void Sonogram::SetRowCount(int32_t n) {
  n = std::max(n, 0);
  std::vector<std::unique_ptr<Row>> made;
  if (queue_.empty() && n > 0) {
    made.reserve(kMaxPending);
    for (int32_t i = 0; i < kMaxPending; ++i) made.push_back(std::make_unique<Row>());
  }
  // Declared before the lock guard, so the replaced ring is freed after the lock is released and
  // the feed does not wait for it.
  std::vector<Row> rows;
  const bool resized = n != rowCount_;
  if (resized) rows.assign(static_cast<size_t>(n), Row{});
  YScopedLock hold(lock_);
  if (!made.empty()) queue_.swap(made);
  if (resized) {
    rows_.swap(rows);
    rowCount_ = n;
    // pending_ is kept, so spectra already queued still enter the new ring.
    writeIndex_ = 0;
  }
}

int32_t Sonogram::TakeQueuedFrames() {
  YScopedLock hold(lock_);
  const int32_t taken = pending_;
  // With 3 rows and 5 queued spectra, starting at row 0, the writes go to 0, 1, 2, 0, 1 and
  // writeIndex_ ends at 2, the oldest. Zero rows discard the queue and skip the modulo.
  for (int32_t i = 0; i < taken && rowCount_ > 0; ++i) {
    rows_[static_cast<size_t>(writeIndex_)] = *queue_[static_cast<size_t>(i)];
    writeIndex_ = (writeIndex_ + 1) % rowCount_;
  }
  pending_ = 0;
  return taken;
}

void Sonogram::Clear() noexcept {
  std::vector<Row> rows;
  std::vector<std::unique_ptr<Row>> queue;
  {
    YScopedLock hold(lock_);
    rows.swap(rows_);
    queue.swap(queue_);
    rowCount_ = 0;
    writeIndex_ = 0;
    pending_ = 0;
  }
}

int32_t Sonogram::Pending() const noexcept {
  YScopedLock hold(lock_);
  return pending_;
}
