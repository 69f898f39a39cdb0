// YFeedbackChannelTable: a plug-in's feedback channels (YFeedbackChannel.h) and the product option
// that lets its modulators analyse one of them instead of their input. The table holds kCount
// channels once made (Ensure) and none before, so a plug-in that never sends feedback pays nothing.
//
//   YFeedbackChannelTable table;
//   table.Ensure();                        // set-up thread; allocates once
//   YFeedbackChannel* send = table.Get(2);  // null outside 0 ... kCount - 1, or before Ensure
//
// Threads: the option and Ensure on the set-up thread, before blocks run; Get on the audio thread
// too, which then only reads the table. No lock.
#pragma once

#include <cstdint>
#include <memory>

#include "plugin/core/YFeedbackChannel.h"

class YFeedbackChannelTable {
 public:
  static constexpr int32_t kCount = 16;

  // Whether modulators may choose a feedback channel, and store their choice ("FeedbackChannel").
  bool IsEnabled() const noexcept { return enabled_; }
  void SetEnabled(bool on) noexcept { enabled_ = on; }
  // Makes the kCount channels unless they exist (allocates).
  void Ensure();
  // 0 until Ensure.
  int32_t GetCount() const noexcept { return channels_ != nullptr ? kCount : 0; }
  // Null outside the table (or without one).
  YFeedbackChannel* Get(int32_t index) const noexcept;

 private:
  bool enabled_ = false;
  std::unique_ptr<YFeedbackChannel[]> channels_;
};
