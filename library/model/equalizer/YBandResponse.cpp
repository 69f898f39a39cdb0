/*
 * Builds and manages the filter cascades of equalizer bands, together with small lists of them. An
 * adder reserves indices through Append, which makes the sections and weights exist, and then
 * writes designs and weights into those indices. Three numbers describe the section array: its
 * capacity, how many sections are constructed and how many the current cascade uses, each no
 * larger than the one before. Restarting a design resets only the last, so later designs reuse the
 * storage. The copy routines fit the destination's arrays to the source first and set the counts
 * afterwards, because the count setters clamp to what already exists.
 */
#include "model/equalizer/YBandResponse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "dsp/filters/YButterworth.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YAlignedArray.h"

namespace {

constexpr double kSqrt2 = 1.41421356234619;
constexpr double kFractionalQBase = 0.38;
constexpr double kFractionalQSpan = 0.32710678118654757;  // 1/sqrt(2) - 0.38
// An order closer to an integer than this takes a single group instead of a blend: 3.000004 gives
// one group of three sections.
constexpr double kIntegerOrderTolerance = 1e-5;
// Order n uses table row n - 1, so order 10 is the last one with a row.
constexpr double kMaximumOrder = 10.0;

// Filled once at load time from the one Butterworth formula, so designs on the audio thread only
// read it.
struct ButterworthRows {
  // Row r fills entries 0 to r; the braces leave the rest at 0, and those entries are not Q values
  // to design with.
  std::array<std::array<double, kButterworthQRows>, kButterworthQRows> q{};
  ButterworthRows() {
    for (int32_t r = 0; r < kButterworthQRows; ++r) {
      for (int32_t i = 0; i <= r; ++i) q[r][i] = ButterworthQ(i, r + 1);
    }
  }
};
const ButterworthRows kButterworthRows;

int32_t ClampRow(int32_t row) noexcept { return std::clamp(row, 0, kButterworthQRows - 1); }

// Returns raw memory with no section constructed in it. Callers construct by placement new,
// destroy by hand and free with the matching ::operator delete; delete[] would not fit.
YFilterSection* AllocateSections(int32_t capacity) {
  return static_cast<YFilterSection*>(::operator new(sizeof(YFilterSection) * static_cast<size_t>(capacity)));
}

}  // namespace

const double* ButterworthQTable(int32_t row) noexcept { return kButterworthRows.q[ClampRow(row)].data(); }

// ---- Ownership --------------------------------------------------------------------------------

YBandResponse::YBandResponse(YBandResponse&& other) noexcept { TakeFrom(other); }

YBandResponse& YBandResponse::operator=(YBandResponse&& other) noexcept {
  // Without this test a self-move would free the arrays in Clear and then have nothing left to
  // take.
  if (this != &other) {
    Clear();
    TakeFrom(other);
  }
  return *this;
}

// Overwrites the pointers without freeing them, so this record must own nothing on entry: a new
// one, or one just cleared. The source ends up empty but keeps its code.
void YBandResponse::TakeFrom(YBandResponse& other) noexcept {
  code_ = other.code_;
  sections_ = std::exchange(other.sections_, nullptr);
  sectionCapacity_ = std::exchange(other.sectionCapacity_, 0);
  sectionsBuilt_ = std::exchange(other.sectionsBuilt_, 0);
  sectionCount_ = std::exchange(other.sectionCount_, 0);
  weights_ = std::exchange(other.weights_, nullptr);
  weightCapacity_ = std::exchange(other.weightCapacity_, 0);
  weightCount_ = std::exchange(other.weightCount_, 0);
}

void YBandResponse::ReleaseSections() noexcept {
  // Only the built sections are objects; the slots from there up to the capacity are raw memory
  // and must not be destroyed.
  for (int32_t i = 0; i < sectionsBuilt_; ++i) sections_[i].~YFilterSection();
  ::operator delete(static_cast<void*>(sections_));
  sections_ = nullptr;
  sectionCapacity_ = 0;
  sectionsBuilt_ = 0;
  sectionCount_ = 0;
}

void YBandResponse::ReleaseWeights() noexcept {
  YSignalKit::Free(weights_);
  weights_ = nullptr;
  weightCapacity_ = 0;
  weightCount_ = 0;
}

void YBandResponse::Clear() noexcept {
  ReleaseSections();
  ReleaseWeights();
}

// The limit is the built count rather than the capacity, since a larger cascade would reach
// unconstructed slots.
void YBandResponse::SetSectionCount(int32_t count) noexcept { sectionCount_ = std::clamp(count, 0, sectionsBuilt_); }

// ---- Storage ----------------------------------------------------------------------------------

void YBandResponse::BuildSections(int32_t n, int32_t capacity) {
  // Sections left from an earlier, longer design already exist and are reused with their old
  // contents, so the caller has to design each one it appends.
  if (n <= sectionsBuilt_) return;
  if (capacity > sectionCapacity_) {
    YFilterSection* const fresh = AllocateSections(capacity);  // may throw: nothing changed yet
    // A moved section is marked changed and drops its block matrix, which belonged to the old
    // address; its pair moves with it.
    for (int32_t i = 0; i < sectionsBuilt_; ++i) {
      new (fresh + i) YFilterSection(std::move(sections_[i]));
      sections_[i].~YFilterSection();
    }
    ::operator delete(static_cast<void*>(sections_));
    // Growth changes the address of every section, so pointers obtained from Sections() earlier no
    // longer hold.
    sections_ = fresh;
    sectionCapacity_ = capacity;
  }
  for (int32_t i = sectionsBuilt_; i < n; ++i) new (sections_ + i) YFilterSection();
  sectionsBuilt_ = n;
}

// The weight count is a high-water mark: it does not drop when a shorter design starts, so weights
// past the cascade, or in slots being reused, can hold old values.
void YBandResponse::CountWeights(int32_t n) {
  if (n <= weightCount_) return;
  const int32_t capacity = FittedArrayCapacity(n, 2);
  if (capacity > weightCapacity_) {
    // The new array is obtained before the old one is freed, so if the allocation throws, the
    // weights are still intact.
    double* const fresh = YSignalKit::AllocateArray<double>(capacity);
    if (weightCount_ > 0) std::memcpy(fresh, weights_, static_cast<size_t>(weightCount_) * sizeof(double));
    YSignalKit::Free(weights_);
    weights_ = fresh;
    weightCapacity_ = capacity;
  }
  // Only the newly counted weights are zeroed; slots from n up to the capacity stay uninitialised
  // until a later call counts them.
  std::fill(weights_ + weightCount_, weights_ + n, 0.0);
  weightCount_ = n;
}

// With 2 sections in use and k = 3, n is 5, the capacity becomes 8 and the new indices are 2 to 4.
int32_t YBandResponse::Append(int32_t k) {
  const int32_t first = sectionCount_;
  const int32_t n = first + k;
  // Appending one section to old ones grows to n below 2 and to the power of two above old beyond;
  // appending a group grows to n below 3 and to the power of two not below n beyond. Both are the
  // fitted capacity of n.
  BuildSections(n, FittedArrayCapacity(n, 2));
  CountWeights(n);
  // Set last, so an allocation that throws above leaves the cascade at its former length.
  sectionCount_ = n;
  return first;
}

// ---- Adders -----------------------------------------------------------------------------------

void YBandResponse::AddSection(int32_t type, double gain, double frequency, double sampleRate, double q,
                               double weight) {
  // Append may move both arrays, so the section and weight are reached by index afterwards.
  const int32_t i = Append(1);
  sections_[i].Design(type, gain, frequency, sampleRate, q);
  weights_[i] = weight;
}

void YBandResponse::AddButterworthGroup(int32_t type, double gain, double frequency, double sampleRate, int32_t row,
                                        double weight) {
  row = ClampRow(row);
  const int32_t k = row + 1;
  const double* const q = ButterworthQTable(row);
  const bool gained = CarriesGain(type);
  // For row 1 and 6 dB, k is 2 and each section gets 3 dB. With weight 1 the first section stores
  // 0.5, and since a zero weight follows the one before it, a later move to 4 dB gives both
  // sections 2 dB.
  const double sectionGain = gained ? gain / k : 0.0;
  const int32_t first = Append(k);
  for (int32_t j = 0; j < k; ++j) {
    sections_[first + j].Design(type, sectionGain, frequency, sampleRate, q[j]);
    // Written even for gainless types, because a reused slot may still hold the weight of an
    // earlier design.
    weights_[first + j] = 0.0;
  }
  if (gained) weights_[first] = weight / k;
}

void YBandResponse::AddButterworthFilter(int32_t type, double gain, double frequency, double sampleRate, double q,
                                         int32_t row, double weight) {
  row = ClampRow(row);
  const int32_t k = row + 1;
  const double* const rowQ = ButterworthQTable(row);
  const int32_t first = Append(k);
  // Scales the row's first and largest Q by the requested resonance. For row 0, whose only Q is
  // 1/sqrt(2), the product comes to about q itself.
  sections_[first].Design(type, gain, frequency, sampleRate, q * kSqrt2 * rowQ[0]);
  for (int32_t j = 1; j < k; ++j) sections_[first + j].Design(type, gain, frequency, sampleRate, rowQ[j]);
  weights_[first] = weight;
}

void YBandResponse::AddFractionalOrder(int32_t type, double gain, double frequency, double sampleRate, double order,
                                       double weight) {
  // Rows end at order 10, and a negative order has no group of its own: both are clamped, so no
  // stored order reads past the table.
  if (!(order > 0.0)) order = 0.0;
  // A NaN has already become 0 through the negated test above, so the integer cast below gets a
  // number in 0 to 10.
  if (order > kMaximumOrder) order = kMaximumOrder;
  const int32_t n = static_cast<int32_t>(order);
  const double f = order - n;
  if (n <= 0) {
    // Below order 1 the Q climbs with the fraction: order 0.5 gives about 0.5436, and towards
    // order 1 it nears 1/sqrt(2), the Q of the single section that order 1 uses.
    AddSection(type, gain, frequency, sampleRate, kFractionalQBase + kFractionalQSpan * f, weight);
  } else if (n <= 9 && CarriesGain(type) && std::fabs(order - std::round(order)) > kIntegerOrderTolerance) {
    // Order 2.25 at 6 dB has n = 2 and f = 0.25: two sections share 4.5 dB (2.25 each) and three
    // share 1.5 dB (0.5 each), 6 dB in all. The weights split alike, 0.75 / 2 and 0.25 / 3 on the
    // first section of each group. The second group uses row n, which is why n stops at 9.
    AddButterworthGroup(type, gain * (1.0 - f), frequency, sampleRate, n - 1, weight * (1.0 - f));
    AddButterworthGroup(type, gain * f, frequency, sampleRate, n, weight * f);
  } else {
    // Gainless types come here with any order from 1 up and lose the fraction: 3.7 gives the three
    // sections of row 2.
    AddButterworthGroup(type, gain, frequency, sampleRate, n - 1, weight);
  }
}

void YBandResponse::SetOctaveShelves(int32_t type, double sectionGain, double weight, double startFrequency,
                                     double sampleRate, int32_t count) {
  const double nyquist = sampleRate * 0.5;
  int32_t kept = 1;
  double frequency = startFrequency * 2.0;
  // Counts the sections before any storage is requested. From 1000 Hz at 48000 Hz with count 8,
  // the frequencies 1000, 2000, 4000, 8000 and 16000 are kept and 32000 ends the loop, so kept is
  // 5.
  while (kept < count && frequency < nyquist) {
    ++kept;
    frequency *= 2.0;
  }
  // Resetting the count makes Append start at index 0, which the loop below relies on.
  sectionCount_ = 0;
  Append(kept);
  frequency = startFrequency;
  for (int32_t k = 0; k < kept; ++k) {
    sections_[k].Design(type, sectionGain, frequency, sampleRate, kButterworthSectionQ);
    weights_[k] = 0.0;
    frequency *= 2.0;
  }
  // Follows the loop, which zeroes every weight including this one; the zeros after it make the
  // whole cascade follow the first weight.
  weights_[0] = weight;
}

// ---- Copies -----------------------------------------------------------------------------------

void CopyFilterSections(YBandResponse& dst, const YBandResponse& src) {
  if (&dst == &src) return;
  const int32_t n = src.sectionsBuilt_;
  const int32_t capacity = FittedArrayCapacity(n, 2);
  if (capacity != dst.sectionCapacity_) {
    // ReleaseSections zeroes the count, so it is saved here, put back and finally limited to the
    // new built count.
    const int32_t count = dst.sectionCount_;
    YFilterSection* const fresh = capacity > 0 ? AllocateSections(capacity) : nullptr;  // may throw
    dst.ReleaseSections();
    dst.sections_ = fresh;
    dst.sectionCapacity_ = capacity;
    dst.sectionCount_ = count;
  }
  // Built sections beyond src's go; the rest are overwritten, new ones constructed first.
  for (int32_t i = n; i < dst.sectionsBuilt_; ++i) dst.sections_[i].~YFilterSection();
  for (int32_t i = dst.sectionsBuilt_; i < n; ++i) new (dst.sections_ + i) YFilterSection();
  dst.sectionsBuilt_ = n;
  for (int32_t i = 0; i < n; ++i) dst.sections_[i].CopyDesignOf(src.sections_[i]);
  dst.sectionCount_ = std::min(dst.sectionCount_, n);
}

void CopyWeights(YBandResponse& dst, const YBandResponse& src) {
  if (&dst == &src) return;
  const int32_t n = src.weightCount_;
  const int32_t capacity = FittedArrayCapacity(n, 2);
  if (capacity != dst.weightCapacity_) {
    double* const fresh = capacity > 0 ? YSignalKit::AllocateArray<double>(capacity) : nullptr;  // may throw
    dst.ReleaseWeights();
    dst.weights_ = fresh;
    dst.weightCapacity_ = capacity;
  }
  // With no weights the pointers may be null, which memcpy does not accept even for zero bytes.
  if (n > 0) std::memcpy(dst.weights_, src.weights_, static_cast<size_t>(n) * sizeof(double));
  dst.weightCount_ = n;
}

void CopyBandResponse(YBandResponse& dst, const YBandResponse& src) {
  // On the same record, Begin below would zero the section count before it was read back, losing
  // the cascade.
  if (&dst == &src) return;
  CopyFilterSections(dst, src);
  CopyWeights(dst, src);
  dst.Begin(src.Code());
  // Must come after the sections are copied, as the count is clamped to the built ones.
  dst.SetSectionCount(src.SectionCount());
}

// ---- Lists ------------------------------------------------------------------------------------

YBandResponseList::~YBandResponseList() { ClearBandResponses(*this, YFreeStorage::Yes); }

void YBandResponseList::SetCount(int32_t count) noexcept { count_ = std::clamp(count, 0, capacity_); }

// Capacity alone tells where the records live: none at 0, the inline pair at 1 or 2, a heap array
// above. Each branch therefore uses the old capacity to decide what to free, and capacity_ is
// updated only at the end.
void SetBandResponseCapacity(YBandResponseList& list, int32_t n) {
  if (n < 0) n = 0;
  const int32_t old = list.capacity_;
  if (n == old) return;
  const int32_t kept = std::min(old, n);
  if (n > YBandResponseList::kInlineCount) {
    YBandResponse* const fresh = new YBandResponse[static_cast<size_t>(n)];  // may throw: nothing changed
    // Moving hands over each record's arrays without copying sections, and leaves the inline
    // originals empty when the list grows out of them.
    for (int32_t i = 0; i < kept; ++i) fresh[i] = std::move(list.items_[i]);
    for (int32_t i = kept; i < old; ++i) list.items_[i].Clear();
    if (old > YBandResponseList::kInlineCount) delete[] list.items_;
    list.items_ = fresh;
  } else {
    YBandResponse* const inlineItems = list.inline_;
    if (old > YBandResponseList::kInlineCount) {
      // Going from 5 records to 2, records 0 and 1 move inline before the array holding 2 to 4 is
      // deleted.
      for (int32_t i = 0; i < kept; ++i) inlineItems[i] = std::move(list.items_[i]);
      delete[] list.items_;  // the records beyond n go with it
    } else {
      // The records are already inline, so those kept stay where they are and only the dropped
      // ones give up their arrays.
      for (int32_t i = kept; i < old; ++i) inlineItems[i].Clear();
    }
    list.items_ = n > 0 ? inlineItems : nullptr;
  }
  list.capacity_ = n;
  list.count_ = std::min(list.count_, n);
}

void ClearBandResponses(YBandResponseList& list, YFreeStorage freeStorage) {
  // Runs over the capacity rather than the count, because records past the count can still own
  // arrays.
  for (int32_t i = 0; i < list.capacity_; ++i) list.items_[i].Clear();
  list.count_ = 0;
  if (freeStorage == YFreeStorage::Yes) {
    // Inline records belong to the list object and must not be deleted; the capacity is tested
    // before it is reset for that reason.
    if (list.capacity_ > YBandResponseList::kInlineCount) delete[] list.items_;
    list.items_ = nullptr;
    list.capacity_ = 0;
  }
}

void CopyBandResponses(YBandResponseList& dst, const YBandResponseList& src) {
  if (&dst == &src) return;
  const int32_t n = src.Count();
  const int32_t capacity = FittedArrayCapacity(n, 2);
  // Comes before the copies, which index dst up to n - 1. Three responses give a capacity of 4,
  // and the spare record is cleared below.
  if (capacity != dst.Capacity()) SetBandResponseCapacity(dst, capacity);
  for (int32_t i = 0; i < n; ++i) CopyBandResponse(dst[i], src[i]);
  for (int32_t i = n; i < dst.Capacity(); ++i) dst[i].Clear();
  // Set after the capacity, which limits it, and after the copies, so the new count appears only
  // once every record has been copied.
  dst.SetCount(n);
}
