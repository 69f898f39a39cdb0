// The record of the whole-state loads under way in a plug-in tree.
#include "plugin/core/YStateLoads.h"

#include <utility>

void YStateLoads::Enter() noexcept {
  if (depth_ == 0) missingResources_.clear();
  ++depth_;
}

void YStateLoads::ClearFailures() noexcept {
  failures_ = 0;
  failureText_ = YString();
}

void YStateLoads::NoteFailure(const YString& message) noexcept {
  if (failures_ == 0 && failureText_.IsEmpty()) {
    try {
      failureText_ = message;
    } catch (...) {
      // The count alone still undoes the load.
    }
  }
  ++failures_;
}

std::vector<YString> YStateLoads::TakeMissingResources() {
  if (depth_ > 0) return {};
  return std::exchange(missingResources_, {});
}
