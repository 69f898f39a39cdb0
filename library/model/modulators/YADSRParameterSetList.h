// YADSRParameterSetList: the ADSR parameter sets (YADSRParameterSet.h) whose parameters a plug-in
// shows, owned by the plug-in as a list of pointers it does not own. A set that dies first takes
// itself off; a list that dies first tells each of its sets, so none reaches back into a plug-in
// that is gone.
//
//   sets.Add(&envelopeSet);        // capacity 2: the next power of two above the count
//   sets.Get(0);                   // &envelopeSet; null outside the list
//
// Threads: the thread that defines the parameters (set-up and load, never the audio thread). No
// lock of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class YADSRParameterSet;

class YADSRParameterSetList {
 public:
  YADSRParameterSetList() = default;
  YADSRParameterSetList(const YADSRParameterSetList&) = delete;
  YADSRParameterSetList& operator=(const YADSRParameterSetList&) = delete;
  ~YADSRParameterSetList();

  // Appending grows the list to the next power of two above its count; null is ignored.
  void Add(YADSRParameterSet* set);
  // False when the set was not listed.
  bool Remove(YADSRParameterSet* set) noexcept;
  int32_t Count() const noexcept { return static_cast<int32_t>(sets_.size()); }
  int32_t Capacity() const noexcept { return static_cast<int32_t>(sets_.capacity()); }
  // Null outside the list.
  YADSRParameterSet* Get(int32_t index) const noexcept {
    return index >= 0 && index < Count() ? sets_[static_cast<size_t>(index)] : nullptr;
  }

 private:
  std::vector<YADSRParameterSet*> sets_;  // not owned
};
