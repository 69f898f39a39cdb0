#pragma once
// Host values a save writes in place of their parameters' own: values a host set that still wait
// for the next block (a running block keeps the save from applying them). A host read answers the
// waiting value; the state a save takes must hold it too, while the live parameter keeps its value
// until the block applies the set.
//
//   std::vector<YPendingStoreValues::Value> waiting;
//   plugin.CollectWaitingHostSets(waiting);
//   YPendingStoreValues scope(std::move(waiting));   // this thread's stores write them
//   plugin.Store(YStoreContext{YStoreContext::kSaving, &tree});
#include <cstdint>
#include <vector>

class YParameterInterface;

class YPendingStoreValues {
 public:
  // A parameter and the normalized position a host set it to.
  struct Value {
    const YParameterInterface* parameter;
    double position;
  };

  // The values stand for their parameters in the saves this thread runs until the scope ends; an
  // outer scope's values stay found beneath the inner one's.
  explicit YPendingStoreValues(std::vector<Value> values) noexcept;
  ~YPendingStoreValues();
  YPendingStoreValues(const YPendingStoreValues&) = delete;
  YPendingStoreValues& operator=(const YPendingStoreValues&) = delete;

  // The waiting position of the parameter in the scopes of this thread, or null (at once when no
  // scope is open: every store outside a save with waiting values).
  static const double* Find(const YParameterInterface& parameter) noexcept;

 private:
  std::vector<Value> values_;
  const YPendingStoreValues* outer_;
};
