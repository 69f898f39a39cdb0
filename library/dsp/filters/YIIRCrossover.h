// YIIRCrossover: the "analog" crossover of the multiband layer. At every band limit a high-pass and a
// low-pass chain of filter sections split the signal, and all-pass chains align the phase of the
// bands, in eight slopes from 6 to 120 dB per octave:
//
//   slope 0, 1   first-order complementary pairs (bilinear, or the pole-zero pair), no all-pass
//   slope 2      second-order low and high pass with Q 0.5, a first-order all-pass; odd bands negated
//   slope 3..7   Linkwitz-Riley: Butterworth chains of 1..5 sections, each applied twice, and a
//                second-order all-pass chain with the same Q values
//
// Band b of n (H, L, A the chains of limit i, applied in the order written):
//   slopes 0, 1: b = 0: L(0); else H(0) .. H(b-1), then L(b) unless b is the last band.
//   slopes 2..7: A(0) .. A(b-2), then H(b-1) for b >= 1, then L(b) .. L(n-2); slopes 3..7 apply every
//   H and L twice in a row; slope 2 negates the odd bands.
// Slope 2 with more than two bands is not flat in sum: its first-order all-pass is not the phase of
// L - H. That is the design users hear, and the tests hold it to its known deviation.
//
//   YIIRCrossover crossover;
//   const double limits[] = {200.0, 2000.0};
//   crossover.Design(3, limits, 48000.0, 3);        // set-up: may allocate
//   YIIRCrossoverState state;
//   crossover.RunBand(state, 1, in, out, count);     // band 1 without its all-pass chains
//
// Threads: Design runs under its owner's lock with no audio thread inside the crossover (it
// redesigns the sections the kernels read). RunBand allocates nothing once the state is prepared for
// the band count; with up to six bands the state never needs a heap block. No lock is taken here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YAlignedArray.h"

// Up to five sections applied in order; a new chain is all zero with SectionCount 5, the design sets
// the count.
class YFilterChain {
 public:
  static constexpr int32_t kMaxSections = 5;

  std::array<YFilterSection, kMaxSections> Sections;
  int32_t SectionCount = kMaxSections;
};

// The memories of one chain's five sections.
struct YIIRCrossoverRecord {
  YFilterState Sections[YFilterChain::kMaxSections];
};

// The filter memories of one channel across all bands, laid out for a band count: 4 n^2 records.
class YIIRCrossoverState {
 public:
  // Six bands' records (4 x 36) are held inside the object.
  static constexpr int32_t kInlineRecords = 144;

  YIIRCrossoverState() = default;
  YIIRCrossoverState(const YIIRCrossoverState&) = delete;
  YIIRCrossoverState& operator=(const YIIRCrossoverState&) = delete;

  // Lays out 4 n^2 zeroed records when bandCount differs from the prepared count; otherwise keeps
  // the memories. Above six bands this allocates (a power-of-two block, kept for later counts); a
  // failed allocation throws std::bad_alloc with the state as it was. A count below 1 empties it.
  void Prepare(int32_t bandCount);
  // Forgets the layout and zeroes nothing: the next Prepare lays the records out again.
  void Empty() noexcept { preparedBandCount_ = 0; }

  [[nodiscard]] int32_t PreparedBandCount() const noexcept { return preparedBandCount_; }
  [[nodiscard]] int32_t RecordCount() const noexcept { return preparedBandCount_ * preparedBandCount_ * 4; }
  [[nodiscard]] bool UsesHeap() const noexcept { return heap_ != nullptr; }
  [[nodiscard]] YIIRCrossoverRecord* Records() noexcept { return heap_ != nullptr ? heap_.get() : inline_.data(); }
  [[nodiscard]] YIIRCrossoverRecord& Record(int32_t i) noexcept { return Records()[i]; }

  // The block processing's running signal (32-byte aligned, power-of-two capacity).
  YAlignedArray<float> Scratch;

 private:
  std::array<YIIRCrossoverRecord, kInlineRecords> inline_{};
  std::unique_ptr<YIIRCrossoverRecord[]> heap_;
  int32_t heapCapacity_ = 0;
  int32_t preparedBandCount_ = 0;
};

class YIIRCrossover {
 public:
  static constexpr int32_t kMaxBands = 16;
  static constexpr int32_t kSlopeCount = 8;  // 6, 6 (second pair), 12, 24, 48, 72, 96, 120 dB/oct

  YIIRCrossover() = default;
  YIIRCrossover(const YIIRCrossover&) = delete;
  YIIRCrossover& operator=(const YIIRCrossover&) = delete;
  YIIRCrossover(YIIRCrossover&&) noexcept = default;
  YIIRCrossover& operator=(YIIRCrossover&&) noexcept = default;

  // Designs every chain for bandCount bands (1 .. kMaxBands) split at frequencies[0 .. bandCount - 2]
  // (Hz, finite and positive) at sampleRate, with slope 0 .. 7. Bad arguments throw YException with
  // kErrorInvalidArgument before anything changes. Allocates (chains, fused pairs).
  void Design(int32_t bandCount, const double* frequencies, double sampleRate, int32_t slope);

  // Band b through its high- and low-pass chains (the all-pass chains only turn the phase), from in
  // to out (may be the same), count samples; slope 2 negates odd bands. Prepares the state for the
  // band count first. Nothing for a band outside the design.
  void RunBand(YIIRCrossoverState& state, int32_t band, const float* in, float* out, int32_t count);

  // Band b as the block processing hears it, from in to out (may be the same), count samples:
  // slopes 0 and 1 carry the high part of the limits below in the state's scratch, so the bands of
  // one channel must run in order 0 .. n - 1 within a block; from slope 2 on, band b >= 2 first
  // passes the all-pass chains A(0) .. A(b - 2) (accumulated in the scratch), which aligns its phase
  // with the bands below. The scratch grows (allocating) only for a longer block than any before.
  void ProcessBand(YIIRCrossoverState& state, int32_t band, const float* in, float* out, int32_t count);
  // A channel left out of the processing through the all-pass chains of every limit (from slope 2
  // on; slopes 0 and 1 copy), with the records (4 channel + 1) n + i that the band runs of channels
  // 0 and 1 never touch.
  void ProcessBypassed(YIIRCrossoverState& state, int32_t channel, const float* in, float* out, int32_t count);

  // Frees the chains' fused pairs, sets every count to 0 and leaves no bands; releaseStorage also
  // gives the arrays' memory back.
  void Clear(bool releaseStorage) noexcept;

  [[nodiscard]] int32_t BandCount() const noexcept { return bandCount_; }
  [[nodiscard]] int32_t Slope() const noexcept { return slope_; }
  // Limit i's chains (0 .. BandCount() - 2); AllPass(BandCount() - 1) exists and is never designed.
  [[nodiscard]] const YFilterChain& HighPass(int32_t i) const noexcept { return highPass_[i]; }
  [[nodiscard]] const YFilterChain& LowPass(int32_t i) const noexcept { return lowPass_[i]; }
  [[nodiscard]] const YFilterChain& AllPass(int32_t i) const noexcept { return allPass_[i]; }
  YFilterChain& HighPass(int32_t i) noexcept { return highPass_[i]; }
  YFilterChain& LowPass(int32_t i) noexcept { return lowPass_[i]; }
  YFilterChain& AllPass(int32_t i) noexcept { return allPass_[i]; }

 private:
  // At most one high-pass chain and n - 1 low-pass chains, each listed twice.
  static constexpr int32_t kListRoom = 2 * kMaxBands * YFilterChain::kMaxSections;

  // Band's sections in run order and the state record of each; returns the count.
  int32_t ListBand(int32_t band, YFilterSection** sections, int32_t* records) noexcept;
  // Runs listed sections with their records (one record per chain pass) from in to out.
  static void RunList(YIIRCrossoverState& state, YFilterSection** sections, const int32_t* records, int32_t listed,
                      const float* in, float* out, int32_t count);
  // One pass of a chain with one record.
  static void RunChain(YIIRCrossoverState& state, YFilterChain& chain, int32_t record, const float* in, float* out,
                       int32_t count);

  std::vector<YFilterChain> highPass_;
  std::vector<YFilterChain> lowPass_;
  std::vector<YFilterChain> allPass_;
  int32_t bandCount_ = 0;
  int32_t slope_ = 0;
};
