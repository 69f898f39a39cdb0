// YBandResponse: one designed band of the dynamic-band equalizer, a cascade of filter sections with
// the weights that share the band's gain among them; YBandResponseList, a few of them with two kept
// inline; and the routines that copy and clear them for the update, the caches and the shape graph.
//
//   YBandResponse r;
//   r.Begin(0);
//   r.AddSection(YFilterType::Peak, 6.0, 1000.0, 48000.0, 0.7071, 1.0);   // Peak, weight 1
//   r.AddButterworthGroup(YFilterType::LowShelf, 6.0, 200.0, 48000.0, 1, 1.0);  // 2 sections, 3 dB each
//
// Weights. A weight belongs to a section of a gain-carrying type (GainSectionTypes: 0 to 3). When
// the band's gain moves to D dB, a non-zero weight w makes its section and every following one up
// to the next non-zero weight take w * D dB; weights of other section types are never read.
//
// Storage. The section array and the 32-byte-aligned weight array only grow while the record lives
// (to n up to 2 elements, then to powers of two), and a re-design overwrites sections and weights in
// place, so designing a record again with an unchanged shape allocates nothing. Sections are
// constructed (default, that is all zero) the first time an index is used and stay built until the
// record is cleared; SectionsBuilt counts them. An allocation failure throws std::bad_alloc and
// leaves the sections designed so far.
//
// Threads: none of this locks. Design and copies run at update time, which is on the audio thread
// when the owner's block runs the update; they allocate only when a record's shape grows.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "dsp/filters/YFilterSection.h"

struct YSectionStateArray;

// The section types that carry gain (Peak, PeakMatched, LowShelf, HighShelf), by type.
inline constexpr bool GainSectionTypes[16] = {true,  true,  true,  true,  false, false, false, false,
                                              false, false, false, false, false, false, false, false};
inline bool CarriesGain(int32_t type) noexcept { return type >= 0 && type < 16 && GainSectionTypes[type]; }

// Butterworth Q values, exact: row r (0 to 9) holds the r + 1 sections of order 2 (r + 1), largest
// first.
inline constexpr int32_t kButterworthQRows = 10;
const double* ButterworthQTable(int32_t row) noexcept;
// The Q of one Butterworth section, 1/sqrt(2).
inline constexpr double kButterworthSectionQ = 0.7071067811865476;

class YBandResponse {
 public:
  YBandResponse() noexcept = default;
  // Records move by their arrays (the sections stay where they are); copies go through
  // CopyBandResponse, which says what a copy keeps.
  YBandResponse(YBandResponse&& other) noexcept;
  YBandResponse& operator=(YBandResponse&& other) noexcept;
  YBandResponse(const YBandResponse&) = delete;
  YBandResponse& operator=(const YBandResponse&) = delete;
  ~YBandResponse() { Clear(); }

  int32_t Code() const noexcept { return code_; }
  // Sections 0 .. SectionCount() - 1 are the cascade, applied in index order.
  YFilterSection* Sections() noexcept { return sections_; }
  const YFilterSection* Sections() const noexcept { return sections_; }
  int32_t SectionCapacity() const noexcept { return sectionCapacity_; }
  int32_t SectionsBuilt() const noexcept { return sectionsBuilt_; }
  int32_t SectionCount() const noexcept { return sectionCount_; }
  double* Weights() noexcept { return weights_; }
  const double* Weights() const noexcept { return weights_; }
  int32_t WeightCapacity() const noexcept { return weightCapacity_; }
  int32_t WeightCount() const noexcept { return weightCount_; }

  // Starts a design: SectionCount becomes 0 and Code code; storage and built sections stay.
  void Begin(int32_t code) noexcept {
    code_ = code;
    sectionCount_ = 0;
  }
  // Sets SectionCount within the built sections (a copy's count, a cut cascade).
  void SetSectionCount(int32_t count) noexcept;
  // Frees every section (with its pair) and the weights; the counts become 0, the code stays.
  void Clear() noexcept;

  // Appends one section designed with YFilterSection::Design and stores its weight.
  void AddSection(int32_t type, double gain, double frequency, double sampleRate, double q, double weight);
  void AddSection(YFilterType type, double gain, double frequency, double sampleRate, double q, double weight) {
    AddSection(static_cast<int32_t>(type), gain, frequency, sampleRate, q, weight);
  }
  // Appends the row + 1 sections of one Butterworth row (row clamped to 0 .. 9) at one frequency.
  // A gain-carrying type shares the gain: every section gets gain / k dB and the first the weight
  // weight / k, the others 0. Any other type gets gain 0 and weight 0 on every section.
  void AddButterworthGroup(int32_t type, double gain, double frequency, double sampleRate, int32_t row, double weight);
  void AddButterworthGroup(YFilterType type, double gain, double frequency, double sampleRate, int32_t row,
                           double weight) {
    AddButterworthGroup(static_cast<int32_t>(type), gain, frequency, sampleRate, row, weight);
  }
  // Appends one Butterworth row (clamped to 0 .. 9) with the full gain on every section and a
  // resonance on the first: its Q is q * sqrt(2) * Q_1 (q = 1/sqrt(2) gives the Butterworth value).
  // The first section's weight is weight; the others' stay as they are (the types are gainless).
  void AddButterworthFilter(int32_t type, double gain, double frequency, double sampleRate, double q, int32_t row,
                            double weight);
  // Appends a Butterworth group of a fractional order in 0 .. 10 (outside: clamped, NaN as 0). With
  // n the truncated order and f the fraction: n = 0 is one section of Q 0.38 + (1/sqrt(2) - 0.38) f;
  // a gain-carrying type with n from 1 to 9 and an order more than 1e-5 from an integer blends an
  // order-n group of gain (1 - f) g with an order-(n + 1) group of gain f g; otherwise one
  // order-n group.
  void AddFractionalOrder(int32_t type, double gain, double frequency, double sampleRate, double order,
                          double weight);
  // Replaces the cascade by count sections (at least 1) one octave apart from startFrequency, each
  // with sectionGain and Q 1/sqrt(2); the first weighs weight, the others 0. The cascade ends
  // before the first section at or above half the sample rate (the first is always there); the
  // arrays grow for the sections kept only.
  void SetOctaveShelves(int32_t type, double sectionGain, double weight, double startFrequency, double sampleRate,
                        int32_t count);

  // ---- Processing (YBandResponseProcess.cpp; audio thread, no lock) ----
  //
  // Amounts of kAnalogThreshold and above make every section feed back a soft-saturated output
  // (y1 := y + c (S(y) - y), c the amount in single precision) while the output itself follows the
  // recurrence, limited to +-kFilterOutputLimit; below it the cascade is linear. The memories grow
  // to SectionCount (zeroed) and are zeroed when the count they were prepared for changes; they
  // allocate only then. A block that leaves a memory non-finite (a NaN or infinite input) ends with
  // that channel's memories zeroed, so the next block starts from silence.

  static constexpr double kAnalogThreshold = 1e-8;

  // The memory rules above for a caller that runs the sections itself (several linear cascades as
  // one, through the indirect cascade kernel): Prepare before, Finish after the block.
  void PrepareStates(YSectionStateArray& states) const;
  void FinishStates(YSectionStateArray& states) const;

  // The cascade over one channel's block: section 0 from in to out, the rest in place on out; no
  // section leaves out alone. in may equal out. Throws std::bad_alloc only when the memories grow.
  void ProcessBlock(YSectionStateArray& states, const float* in, float* out, int32_t count, double amount);
  // The cascade over channels buffers in place (outputs[c] becomes inputs[c]), its gain-carrying
  // sections re-designed at every sample from gainDB (dB per sample): a section of weight w takes
  // w x gainDB dB, and a section of weight 0 the last non-zero weight before it. amplitudes is
  // count floats of scratch (it may be gainDB). Fixed sections run the linear kernel whatever the
  // amount. The sections keep the last sample's design. Bit for bit the same as designing with
  // YFilterSection::DesignBiquad and stepping once per sample (ProcessModulatedPerSample, kept for
  // comparison and measurement).
  void ProcessModulated(YSectionStateArray* const* states, float** outputs, float* const* inputs, int32_t count,
                        int32_t channels, const float* gainDB, float* amplitudes, double amount);
  void ProcessModulatedPerSample(YSectionStateArray* const* states, float** outputs, float* const* inputs,
                                 int32_t count, int32_t channels, const float* gainDB, float* amplitudes,
                                 double amount);

 private:
  friend void CopyFilterSections(YBandResponse& dst, const YBandResponse& src);
  friend void CopyWeights(YBandResponse& dst, const YBandResponse& src);

  // Makes n sections exist, growing the array to capacity when n exceeds the built ones.
  void BuildSections(int32_t n, int32_t capacity);
  // Makes n weights exist (new ones 0) when fewer are counted.
  void CountWeights(int32_t n);
  // Appends k sections' room: SectionCount grows by k; returns the first new index.
  int32_t Append(int32_t k);
  void ReleaseSections() noexcept;
  void ReleaseWeights() noexcept;
  void TakeFrom(YBandResponse& other) noexcept;

  int32_t code_ = 0;
  YFilterSection* sections_ = nullptr;  // raw storage; sections 0 .. sectionsBuilt_ - 1 constructed
  int32_t sectionCapacity_ = 0;
  int32_t sectionsBuilt_ = 0;
  int32_t sectionCount_ = 0;
  double* weights_ = nullptr;  // 32-byte aligned
  int32_t weightCapacity_ = 0;
  int32_t weightCount_ = 0;
};

// Becomes a copy of src's built sections: dst's pairs freed, then each section the design of src's
// (CopyDesignOf: no pair, marked changed). The array is re-made only when its fitted capacity
// (the count up to 2, then the next power of two; none at 0) differs from dst's; SectionCount is
// kept within the new built count.
void CopyFilterSections(YBandResponse& dst, const YBandResponse& src);
// Becomes a copy of src's counted weights, the capacity fitted the same way.
void CopyWeights(YBandResponse& dst, const YBandResponse& src);
// Code, sections, SectionCount and weights of src: what a cache's or a channel's copy of a design
// keeps. Allocates only when the fitted capacities change.
void CopyBandResponse(YBandResponse& dst, const YBandResponse& src);

// A list of band responses, the first two kept inline. A capacity of 1 or 2 uses the inline
// records, a larger one a heap array; records beyond the count keep their storage until the
// capacity drops below them or the list is cleared.
class YBandResponseList {
 public:
  static constexpr int32_t kInlineCount = 2;

  YBandResponseList() noexcept = default;
  YBandResponseList(const YBandResponseList&) = delete;
  YBandResponseList& operator=(const YBandResponseList&) = delete;
  ~YBandResponseList();

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool UsesInlineStorage() const noexcept { return items_ == inline_; }
  YBandResponse& operator[](int32_t i) noexcept { return items_[i]; }
  const YBandResponse& operator[](int32_t i) const noexcept { return items_[i]; }
  // Count within the capacity.
  void SetCount(int32_t count) noexcept;

 private:
  friend void SetBandResponseCapacity(YBandResponseList& list, int32_t n);
  friend void ClearBandResponses(YBandResponseList& list, YFreeStorage freeStorage);

  YBandResponse* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  YBandResponse inline_[kInlineCount];
};

// Resizes the list to n records (n = 0 releases the heap storage, n <= 2 uses the inline ones):
// records that move keep their contents; records beyond n are cleared; the count is kept within n.
// Throws std::bad_alloc with the list unchanged.
void SetBandResponseCapacity(YBandResponseList& list, int32_t n);
// Clears every record of the list's storage and sets the count to 0; with YFreeStorage::Yes the
// heap storage goes as well (the capacity becomes 0).
void ClearBandResponses(YBandResponseList& list, YFreeStorage freeStorage);
// dst becomes a copy of src: src's count (the capacity set to the count up to 2, then the next
// power of two, when it differs) and a CopyBandResponse of every record; dst's records beyond the
// count are cleared. Records keep their storage where the shapes allow, so copying the same
// responses again allocates nothing.
void CopyBandResponses(YBandResponseList& dst, const YBandResponseList& src);
