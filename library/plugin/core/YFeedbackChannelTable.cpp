/*
 * Makes the channel array once and looks channels up by checked index.
 */
#include "plugin/core/YFeedbackChannelTable.h"

void YFeedbackChannelTable::Ensure() {
  // A repeated call keeps the array, so pointers from Get stay valid.
  if (channels_ == nullptr) channels_ = std::make_unique<YFeedbackChannel[]>(kCount);
}

YFeedbackChannel* YFeedbackChannelTable::Get(int32_t index) const noexcept {
  if (channels_ == nullptr || index < 0 || index >= kCount) return nullptr;
  return &channels_[static_cast<size_t>(index)];
}
