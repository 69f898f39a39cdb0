// YSettingsLimits: how much one load of a settings tree may read and build. Stored settings come
// from presets, states and the clipboard, so a loader cannot trust their sizes: a small compressed
// file can announce gigabytes. Every loader (LoadFromStream, LoadFromFile, LoadFromText, ParseText,
// LoadYBX) takes limits, the defaults unless the caller passes others, and refuses data that goes
// past one of them before it has built much more than the limit allows.
//
//   YSettingsLimits limits = YSettingsLimits::Default();
//   limits.maxInflatedBytes = int64_t{1} << 30;  // a library of sampled presets
//   const YLoadResult loaded = tree.LoadFromFile(path, limits);
//
// A limit that is reached throws a YException with code kErrorInvalidData and the message
// "Invalid file contents. The settings exceed the limit of N <what>.", <what> being "bytes of
// data", "items", "attributes" or "units in one text". Running out of memory during a load throws
// "Not enough memory to load the settings." (kErrorInvalidData) instead of std::bad_alloc. Both are
// reported by LoadFromStream and LoadFromFile too, not turned into kNoForm: the data may well be a
// tree, only not one this load was allowed to build. Either way the tree is left empty.
//
// Why the defaults are what they are (measured: an item record is 304 bytes, an attribute record 160
// bytes, a text unit 2 bytes):
//   maxInflatedBytes  256 MiB. The largest real trees, states with embedded impulse responses or
//                     samples, are a few MiB; 256 MiB leaves room for a hundred times that. It also
//                     bounds what a reader holds: YBX is read as one block of at most this size,
//                     and a line of text XML decodes to at most this many units.
//   maxItems          2^20. A channel-strip state has some thousands of items and a preset bank
//                     some tens of thousands; at the limit the records take 304 MiB.
//   maxAttributes     2^21, two per item at the item limit (parameter items carry one or two);
//                     320 MiB of records at the limit.
//   maxTextUnits      2^26 units (128 MiB), one text: a value, an attribute value or a name. Text
//                     XML stores byte blocks as Base64, so one value may carry 48 MiB of data.
// Together a load with the defaults stays below about 1 GiB whatever the data, where the same data
// without limits asked for tens of gigabytes.
#pragma once

#include <cstdint>
#include <new>

#include "core/streams/YStream.h"
#include "core/system/YException.h"

struct YSettingsLimits {
  // Bytes a reader takes in, counted after inflating and after decoding a "$" line.
  int64_t maxInflatedBytes;
  // Elements read, the root included.
  int64_t maxItems;
  // Attributes read, in the whole tree.
  int64_t maxAttributes;
  // Units of any one text: a value (text XML joins the text runs of an element into one value),
  // an attribute value, a name.
  int32_t maxTextUnits;

  static constexpr YSettingsLimits Default() noexcept {
    return YSettingsLimits{int64_t{256} << 20, int64_t{1} << 20, int64_t{1} << 21, int32_t{1} << 26};
  }
};

// ---- internals of the readers ----

// The running counts of one load against its limits. The readers call it as they go; Refused tells
// afterwards whether a failure was a limit or running out of memory (LoadFromStream passes those
// on, where other failures of a reader mean that the data is not the form its first bytes announced).
class YSettingsBudget {
 public:
  explicit YSettingsBudget(const YSettingsLimits& limits) noexcept : limits_(limits) {}

  const YSettingsLimits& GetLimits() const noexcept { return limits_; }
  // Each throws the limit's exception when the new total goes past it. They run for every item,
  // attribute and word a reader meets, so they are inline and only the refusal is a call.
  void CountBytes(int64_t count) {
    // Compared before adding, so that no count can wrap the total.
    if (count > limits_.maxInflatedBytes - bytes_) Refuse(limits_.maxInflatedBytes, "bytes of data");
    bytes_ += count;
  }
  void CountItem() {
    if (items_ >= limits_.maxItems) Refuse(limits_.maxItems, "items");
    ++items_;
  }
  void CountAttribute() {
    if (attributes_ >= limits_.maxAttributes) Refuse(limits_.maxAttributes, "attributes");
    ++attributes_;
  }
  // For a text about to reach units units.
  void CheckText(int64_t units) {
    if (units > limits_.maxTextUnits) Refuse(limits_.maxTextUnits, "units in one text");
  }
  // A data block of size bytes to be read whole.
  void CheckBlock(int64_t size) {
    if (size > limits_.maxInflatedBytes) Refuse(limits_.maxInflatedBytes, "bytes of data");
  }
  // Throws "Not enough memory to load the settings." and marks the load refused.
  [[noreturn]] void RefuseOutOfMemory();
  // Runs a reader that fills tree. When it fails, the tree is emptied (half a tree read before a
  // failure is not a tree to use), and running out of memory is refused like a limit.
  template <typename Tree, typename Body>
  auto ReadWhole(Tree& tree, Body&& body) -> decltype(body());

  bool Refused() const noexcept { return refused_; }

 private:
  [[noreturn]] void Refuse(int64_t limit, const char* what);

  YSettingsLimits limits_;
  int64_t bytes_ = 0;
  int64_t items_ = 0;
  int64_t attributes_ = 0;
  bool refused_ = false;
};

template <typename Tree, typename Body>
auto YSettingsBudget::ReadWhole(Tree& tree, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    tree.Clear();
    tree.SetName(YString());
    RefuseOutOfMemory();
  } catch (...) {
    tree.Clear();
    tree.SetName(YString());
    throw;
  }
}

// Reads through to another stream and counts every byte against the budget.
class YBudgetedStream final : public YStream {
 public:
  YBudgetedStream(YStream& source, YSettingsBudget& budget) noexcept : source_(source), budget_(budget) {}
  int64_t Read(void* destination, int64_t count) override;

 private:
  YStream& source_;
  YSettingsBudget& budget_;
};
