/*
 * Sizes the source buffers, activity bits and drift storage ahead of processing, then rewinds
 * lengths and drift cursor at each block start. Drift records carry no owner: a parameter meets
 * its own record again only if the requests come in the same order in every block. The shared
 * settings add a note table and one default object built on first use.
 */
#include "model/parameters/YProcessContext.h"

#include <cmath>

void YModulationSourceCache::Prepare(int32_t sourceCount, int32_t capacity, int32_t driftRecords) {
  if (sourceCount < 0) sourceCount = 0;
  buffers_.resize(static_cast<size_t>(sourceCount));
  for (YModulationSourceBuffer& buffer : buffers_) {
    // Buffers only grow here, so a later call with a smaller capacity keeps the larger storage.
    if (capacity > buffer.Buffer.GetCapacity()) buffer.Buffer.Resize(capacity);
  }
  // Rounds up to whole words: 64 sources take one, 65 take two. Words that remain keep their bits.
  active_.resize((static_cast<size_t>(sourceCount) + 63) / 64, 0);
  if (driftRecords > 0) driftStates_.reserve(static_cast<size_t>(driftRecords));
}

void YModulationSourceCache::BeginBlock() noexcept {
  for (YModulationSourceBuffer& buffer : buffers_) buffer.RenderedLength = 0;
  nextDrift_ = 0;
}

YModulationSourceBuffer* YModulationSourceCache::GetBuffer(int32_t index) noexcept {
  if (index < 0 || index >= GetSourceCount()) return nullptr;
  return &buffers_[static_cast<size_t>(index)];
}

bool YModulationSourceCache::IsActive(int32_t index) const noexcept {
  if (index < 0 || static_cast<size_t>(index) >= active_.size() * 64) return false;
  return ((active_[static_cast<size_t>(index) / 64] >> (index % 64)) & 1u) != 0;
}

void YModulationSourceCache::SetActive(int32_t index, bool active) {
  if (index < 0) return;
  const size_t word = static_cast<size_t>(index) / 64;
  if (word >= active_.size()) active_.resize(word + 1, 0);
  const uint64_t bit = uint64_t{1} << (index % 64);
  active_[word] = active ? (active_[word] | bit) : (active_[word] & ~bit);
}

YDriftState& YModulationSourceCache::NextDriftState(YProcessContext& context) {
  // Appending may move the records once the reserved room is used up, so a returned reference must
  // not be held across later requests.
  if (static_cast<size_t>(nextDrift_) >= driftStates_.size()) {
    YDriftState state;
    state.p0 = static_cast<float>(context.NextRandom());
    state.p1 = static_cast<float>(context.NextRandom());
    state.p2 = static_cast<float>(context.NextRandom());
    state.p3 = static_cast<float>(context.NextRandom());
    driftStates_.push_back(state);
  }
  return driftStates_[static_cast<size_t>(nextDrift_++)];
}

std::array<double, YSharedProcessSettings::kNoteCount> YSharedProcessSettings::EqualTemperedFrequencies() noexcept {
  std::array<double, kNoteCount> frequencies{};
  // Twelve notes double the frequency: k = 81 gives 880.
  for (int32_t k = 0; k < kNoteCount; ++k) frequencies[static_cast<size_t>(k)] = 440.0 * std::exp2((k - 69) / 12.0);
  return frequencies;
}

const YSharedProcessSettings& YSharedProcessSettings::Default() noexcept {
  // Plain data: made on first use, whichever static initialiser asks first.
  static const YSharedProcessSettings settings;
  return settings;
}
