/*
 * Keeps a per-thread chain of open scopes, linked through outer_, which Find walks from the
 * innermost outwards, matching parameters by address.
 */
#include "model/parameters/YPendingStoreValues.h"

#include <utility>

namespace {

thread_local const YPendingStoreValues* tInnermost = nullptr;

}  // namespace

YPendingStoreValues::YPendingStoreValues(std::vector<Value> values) noexcept
    : values_(std::move(values)), outer_(tInnermost) {
  tInnermost = this;
}

// Scopes have to end in reverse order on the thread that opened them, since this puts back the
// head saved at construction.
YPendingStoreValues::~YPendingStoreValues() { tInnermost = outer_; }

const double* YPendingStoreValues::Find(const YParameterInterface& parameter) noexcept {
  for (const YPendingStoreValues* scope = tInnermost; scope != nullptr; scope = scope->outer_) {
    // The newest of a parameter's entries wins: a nested scope's set came later.
    for (auto it = scope->values_.rbegin(); it != scope->values_.rend(); ++it) {
      if (it->parameter == &parameter) return &it->position;
    }
  }
  return nullptr;
}
