// Sonogram: the analyzer's scrolling time-frequency graph, receiving side. The analyzer registers it
// as a frame receiver of its source A; every new frame of that source queues one display spectrum
// of curve slot 0, and the GUI side moves the queued spectra into its ring of rows, one row per
// pixel line of the plot, the oldest replaced first.
//
//   sonogram.BindSource(&analyzer, &analyzer.Source(0), 0);
//   analyzer.RegisterReceiver(analyzer.Source(0), sonogram);   // set-up or GUI thread
//   sonogram.SetRowCount(plotHeight);    // GUI thread: sizes the ring; the first call makes the queue
//   ... frames arrive on the feeding thread (ReceiveFrame) ...
//   sonogram.TakeQueuedFrames();         // GUI thread, at paint
//
// Threads: ReceiveFrame runs on the thread that feeds the analyzer and allocates nothing; the
// sonogram's lock guards the queue, the pending count and the write index. The ring and everything
// else belong to the GUI thread. SetRowCount allocates (std::bad_alloc).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/spectrum/YAnalyzerGraph.h"
#include "analysis/spectrum/YAnalyzerSource.h"
#include "core/threads/YLock.h"

class Sonogram final : public YAnalyzerGraph, public YAnalyzerSourceReceiver {
 public:
  static constexpr int32_t kMaxPending = 256;
  using Row = std::array<float, kPoints>;

  Sonogram() = default;
  ~Sonogram() override;

  // The display spectrum of curve slot of source, computed by owner.
  void BindSource(YSpectralProcessor* owner, YAnalyzerSource* source, int32_t slot) noexcept;
  // The owner's display spectrum in this receiver's scratch (no allocation once it is sized).
  void GetSpectrum(float* out) override;

  // Feeding thread: while the ring has rows and fewer than kMaxPending frames wait, the next queue
  // buffer gets the frame's display spectrum; otherwise the frame is dropped.
  void ReceiveFrame(YAnalyzerSource& source) noexcept override;

  // GUI thread: n rows (one per pixel line). A changed count starts a silent picture; the first
  // sizing makes all kMaxPending queue buffers, so the feeding thread never allocates.
  void SetRowCount(int32_t n);
  // GUI thread: the queued spectra in arrival order into the ring, each replacing the oldest row.
  // Returns how many were taken.
  int32_t TakeQueuedFrames();
  // Deletes rows and queue and empties the picture, under the lock; frames are ignored until the
  // next SetRowCount.
  void Clear() noexcept;

  // Set by the analyzer's settings with the sonogram's "Enabled"; the display settings make the graph
  // object's opacity "Alpha" x the sonogram's "Alpha".
  bool shown = false;

  [[nodiscard]] int32_t RowCount() const noexcept { return rowCount_; }
  [[nodiscard]] int32_t WriteIndex() const noexcept { return writeIndex_; }
  [[nodiscard]] int32_t Pending() const noexcept;
  // Ring row r (0 .. RowCount() - 1); the row at WriteIndex() is the oldest.
  [[nodiscard]] const Row& RingRow(int32_t r) const noexcept { return rows_[static_cast<size_t>(r)]; }

 private:
  mutable YLock lock_;
  std::vector<Row> rows_;                    // GUI thread
  std::vector<std::unique_ptr<Row>> queue_;  // made once, reused
  int32_t rowCount_ = 0;                     // read by the feed under the lock
  int32_t writeIndex_ = 0;
  int32_t pending_ = 0;
  YAnalyzerSource* source_ = nullptr;
  int32_t slot_ = 0;
};
