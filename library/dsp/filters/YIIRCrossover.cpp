/*
 * Splits a signal into bands by running lists of filter sections over history that the caller
 * keeps in a YIIRCrossoverState. Design fills the chains for each limit between bands, and the
 * processing calls pick sections and history records and pass them through RunList to the vector
 * kernel. RunBand filters a band directly from the input. ProcessBand carries a running signal in
 * Scratch, so its bands must run in ascending order within a block. For slopes 0 and 1 the two
 * place history differently, so one state should serve only one of them.
 */
#include "dsp/filters/YIIRCrossover.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/system/YException.h"
#include "dsp/filters/YButterworth.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

// The capacity a chain array keeps for count entries: the exact count while it is small (the common
// two and three bands), the next power of two above, so that band-count edits rarely reallocate.
size_t ChainCapacity(int32_t count, int32_t exactBelow) {
  // With exactBelow 4, three chains get room for three and five get room for eight.
  if (count < exactBelow) return static_cast<size_t>(count);
  return std::bit_ceil(static_cast<size_t>(count));
}

void SizeChains(std::vector<YFilterChain>& chains, int32_t count, int32_t exactBelow) {
  const size_t target = ChainCapacity(count, exactBelow);
  const auto n = static_cast<size_t>(count);
  if (n > chains.capacity()) {
    chains.reserve(target);
  } else if (n < chains.size()) {
    chains.resize(n);  // the dropped chains free their fused pairs
    if (chains.capacity() > target) {
      // Shrinking a vector by resize keeps its capacity, so the remaining chains move, with their
      // pairs, into a smaller one.
      std::vector<YFilterChain> fitted;
      fitted.reserve(target);
      std::move(chains.begin(), chains.end(), std::back_inserter(fitted));
      chains.swap(fitted);
    }
  }
  chains.resize(n);
}

void DesignChain(YFilterChain& chain, YFilterType type, int32_t sections, double frequency, double rate,
                 const double* q) {
  chain.SectionCount = sections;
  for (int32_t k = 0; k < sections; ++k) {
    // A null q means 0.5, at which a second-order low pass and high pass each have half amplitude
    // at the crossover frequency.
    chain.Sections[k].Design(type, 0.0, frequency, rate, q != nullptr ? q[k] : 0.5);
  }
  // The block processing runs a chain through the fused cascade; the band run lists sections singly.
  chain.Sections[0].Fusable = 1;
  // Runs last because each Design marks its section changed and because Fusable is read from the
  // first section here.
  YFilterSection::PrepareCascade(chain.Sections.data(), sections);
}

}  // namespace

// ---- State ------------------------------------------------------------------------------------

void YIIRCrossoverState::Prepare(int32_t bandCount) {
  if (bandCount < 1) {
    preparedBandCount_ = 0;
    return;
  }
  // The processing calls come through here for each block, so an unchanged count must leave the
  // history alone.
  if (bandCount == preparedBandCount_) return;
  // Each band has four rows of bandCount records, and a record's index is (4 * band + row) *
  // bandCount + column. Three bands need 36 records.
  const int32_t records = 4 * bandCount * bandCount;
  if (records > kInlineRecords) {
    if (records > heapCapacity_) {
      // Rounding up lets a later rise reuse the block: 36 records take room for 64, which also
      // serves four bands.
      const auto capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(records)));
      heap_ = std::make_unique<YIIRCrossoverRecord[]>(static_cast<size_t>(capacity));
      heapCapacity_ = capacity;
    }
  } else {
    heap_.reset();
    heapCapacity_ = 0;
  }
  // A new band count moves the place of the records, so history from the old layout would reach
  // the wrong filters.
  std::memset(static_cast<void*>(Records()), 0, static_cast<size_t>(records) * sizeof(YIIRCrossoverRecord));
  preparedBandCount_ = bandCount;
}

// ---- Crossover --------------------------------------------------------------------------------

void YIIRCrossover::Design(int32_t bandCount, const double* frequencies, double sampleRate, int32_t slope) {
  // The arguments are checked before any chain is touched, so a refused call leaves the crossover
  // as it was. With one band no frequency is read, and the pointer may be null.
  if (bandCount < 1 || bandCount > kMaxBands) {
    throw YException(YString("Invalid crossover band count."), kErrorInvalidArgument);
  }
  if (slope < 0 || slope >= kSlopeCount) throw YException(YString("Invalid crossover slope."), kErrorInvalidArgument);
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0)) {
    throw YException(YString("Invalid crossover sample rate."), kErrorInvalidArgument);
  }
  for (int32_t i = 0; i + 1 < bandCount; ++i) {
    if (frequencies == nullptr || !std::isfinite(frequencies[i]) || !(frequencies[i] > 0.0)) {
      throw YException(YString("Invalid crossover frequency."), kErrorInvalidArgument);
    }
  }

  const int32_t limits = bandCount - 1;
  SizeChains(highPass_, limits, 4);
  SizeChains(lowPass_, limits, 4);
  SizeChains(allPass_, bandCount, 3);
  bandCount_ = bandCount;
  slope_ = slope;

  for (int32_t i = 0; i < limits; ++i) {
    const double f = frequencies[i];
    if (slope <= 1) {
      const bool bilinear = slope == 0;
      DesignChain(highPass_[i], bilinear ? YFilterType::FirstOrderHighPass : YFilterType::OnePoleZeroHighPass, 1, f,
                  sampleRate, nullptr);
      DesignChain(lowPass_[i], bilinear ? YFilterType::FirstOrderLowPass : YFilterType::OnePoleZeroLowPass, 1, f,
                  sampleRate, nullptr);
      // The first-order low and high pass of a limit sum to the input, so there is no phase shift
      // for an all-pass to match.
      allPass_[i].SectionCount = 0;
    } else if (slope == 2) {
      DesignChain(highPass_[i], YFilterType::HighPass, 1, f, sampleRate, nullptr);
      DesignChain(lowPass_[i], YFilterType::LowPass, 1, f, sampleRate, nullptr);
      DesignChain(allPass_[i], YFilterType::OnePoleAllPass, 1, f, sampleRate, nullptr);
    } else {
      const YButterworthRow& row = ButterworthSections(slope - 3);
      DesignChain(highPass_[i], YFilterType::HighPass, row.Count, f, sampleRate, row.Q);
      DesignChain(lowPass_[i], YFilterType::LowPass, row.Count, f, sampleRate, row.Q);
      DesignChain(allPass_[i], YFilterType::AllPass, row.Count, f, sampleRate, row.Q);
    }
  }
}

int32_t YIIRCrossover::ListBand(int32_t band, YFilterSection** sections, int32_t* records) noexcept {
  const int32_t n = bandCount_;
  // From slope 3 on each chain is listed twice, with separate history. A Butterworth filter has
  // gain 0.707 at its corner, and two passes bring that to 0.5, so neighbouring bands meet at half
  // amplitude.
  const int32_t passes = slope_ >= 3 ? 2 : 1;
  int32_t listed = 0;
  auto list = [&](YFilterChain& chain, int32_t firstRecord, int32_t secondRecord) {
    for (int32_t pass = 0; pass < passes; ++pass) {
      for (int32_t s = 0; s < chain.SectionCount; ++s) {
        sections[listed] = &chain.Sections[s];
        records[listed] = pass == 0 ? firstRecord : secondRecord;
        ++listed;
      }
    }
  };
  if (slope_ <= 1) {
    // The serial tree: the high passes of every limit below, then the band's own low pass. Its
    // records are the first-pass rows the Linkwitz-Riley layout leaves unused.
    for (int32_t i = 0; i < band; ++i) list(highPass_[i], 4 * band * n + i, 0);
    if (band < n - 1) list(lowPass_[band], (4 * band + 2) * n + band, 0);
    return listed;
  }
  // With three bands, band 1 uses records 12 and 13 for the two passes of its high pass, and 19
  // and 22 for the low pass of limit 1.
  if (band >= 1) list(highPass_[band - 1], 4 * band * n, 4 * band * n + 1);
  for (int32_t l = band; l <= n - 2; ++l) list(lowPass_[l], (4 * band + 2) * n + l, (4 * band + 3) * n + l);
  return listed;
}

void YIIRCrossover::RunList(YIIRCrossoverState& state, YFilterSection** sections, const int32_t* records,
                            int32_t listed, const float* in, float* out, int32_t count) {
  YFilterState* states[kListRoom];
  // Records 12, 12, 13, 13 give the slots 0, 1, 0, 1. Two neighbouring passes must therefore have
  // different record numbers, or the second would go on counting past the first one's slots.
  for (int32_t i = 0, s = 0; i < listed; ++i) {
    // Section s of a chain uses the s-th slot of its record; a new record starts a new chain pass.
    s = i > 0 && records[i] == records[i - 1] ? s + 1 : 0;
    states[i] = &state.Record(records[i]).Sections[s];
  }
  if (listed == 0) {
    // An empty list means no filtering, as for the only band of a one-band crossover. The blocks
    // may overlap, hence memmove.
    if (in != out) std::memmove(out, in, sizeof(float) * static_cast<size_t>(count));
    return;
  }
  // Unfused: a section list joins sections of different chains, whose fused pairs would differ from
  // band to band, and the unfused wavefront is as fast on the wide tiers and faster on SSE.
  YVectorKernelTable::ProcessFilterCascadeIndirect(sections, states, listed, in, out, count, 0);
}

void YIIRCrossover::RunChain(YIIRCrossoverState& state, YFilterChain& chain, int32_t record, const float* in,
                             float* out, int32_t count) {
  YFilterSection* sections[YFilterChain::kMaxSections];
  int32_t records[YFilterChain::kMaxSections];
  // The count fills fixed arrays, so it is held to their size.
  const int32_t listed = std::clamp(chain.SectionCount, 0, YFilterChain::kMaxSections);
  for (int32_t s = 0; s < listed; ++s) {
    sections[s] = &chain.Sections[s];
    records[s] = record;
  }
  RunList(state, sections, records, listed, in, out, count);
}

// Uses no other band's result, so bands may run singly or in any order. For slopes of 2 and up it
// leaves out the all-pass chains that ProcessBand applies from band 2 on.
void YIIRCrossover::RunBand(YIIRCrossoverState& state, int32_t band, const float* in, float* out, int32_t count) {
  if (band < 0 || band >= bandCount_ || count <= 0) return;
  state.Prepare(bandCount_);
  YFilterSection* sections[kListRoom];
  int32_t records[kListRoom];
  const int32_t listed = ListBand(band, sections, records);
  RunList(state, sections, records, listed, in, out, count);
  // At the crossover frequency the second-order low and high pass are half a cycle apart and would
  // cancel when added. Reversing the odd bands keeps neighbours in step.
  if (slope_ == 2 && band % 2 == 1) YVectorKernelTable::NegateArray(out, count);
}

// The first bands read in and later ones read X. For slopes of 2 and up band 2 still starts from
// in, so the outputs of bands 0 and 1 must not overwrite it. The bands of one block need the same
// count.
void YIIRCrossover::ProcessBand(YIIRCrossoverState& state, int32_t band, const float* in, float* out,
                                int32_t count) {
  if (band < 0 || band >= bandCount_ || count <= 0) return;
  const int32_t n = bandCount_;
  state.Prepare(n);
  if (n == 1) {
    if (in != out) std::memmove(out, in, sizeof(float) * static_cast<size_t>(count));
    return;
  }
  // The running signal X: grown to the block (n itself below 3, else a power of two).
  if ((slope_ <= 1 && band >= 1) || (slope_ >= 2 && band >= 2)) {
    // The first band that needs X makes the room. Later bands of the block find it large enough,
    // so X is not reallocated while it carries signal.
    if (state.Scratch.GetCapacity() < count) state.Scratch.Resize(FittedArrayCapacity(count, 2));
    if (state.Scratch.GetLength() < count) state.Scratch.SetLength(count);
  }
  float* const x = state.Scratch.GetData();
  if (slope_ <= 1) {
    // The serial tree: X carries the high part of every limit below band b.
    if (band == 0) {
      // This is (4 * band + 2) * n + band for band 0, the record ListBand would give.
      RunChain(state, lowPass_[0], 2 * n, in, out, count);
      return;
    }
    // X has already been through the high passes of the lower limits, so each band adds just one.
    // Band 3 adds limit 2 to the work of bands 1 and 2.
    RunChain(state, highPass_[band - 1], 4 * band * n, band == 1 ? in : x, x, count);
    if (band < n - 1) {
      RunChain(state, lowPass_[band], (4 * band + 2) * n + band, x, out, count);
    } else if (x != out) {
      // No limit lies above the top band, so what remains in X is its output.
      std::memmove(out, x, sizeof(float) * static_cast<size_t>(count));
    }
    return;
  }
  const float* source = in;
  if (band >= 2) {
    // The bands on either side of limit band - 2 add up to an all-pass response. X takes on the
    // same phase shift here, so that this band and those above line up with the ones below.
    RunChain(state, allPass_[band - 2], (4 * band + 1) * n + (band - 2), band == 2 ? in : x, x, count);
    source = x;
  }
  YFilterSection* sections[kListRoom];
  int32_t records[kListRoom];
  const int32_t listed = ListBand(band, sections, records);
  RunList(state, sections, records, listed, source, out, count);
  // The one-pole all-pass reverses the sign at 0 Hz, once for each limit that X has passed. Band 2
  // has one such reversal and needs no negation; band 3 has two, which cancel, and band 1 has
  // none, so those are negated here.
  if (slope_ == 2 && band % 2 == 1) YVectorKernelTable::NegateArray(out, count);
}

void YIIRCrossover::ProcessBypassed(YIIRCrossoverState& state, int32_t channel, const float* in, float* out,
                                    int32_t count) {
  if (count <= 0) return;
  // The bands of slopes 0 and 1 sum to the input itself, so a copy already matches them.
  if (slope_ <= 1 || bandCount_ < 2) {
    if (in != out) std::memmove(out, in, sizeof(float) * static_cast<size_t>(count));
    return;
  }
  const int32_t n = bandCount_;
  state.Prepare(n);
  YFilterSection* sections[kListRoom];
  int32_t records[kListRoom];
  int32_t listed = 0;
  // Channels beyond those whose records the layout holds share the last row (1 + 4 (n - 1)).
  const int32_t row = std::clamp(channel, 0, n - 1);
  // The all-pass chains of all limits join one list, which shifts the phase and leaves the level
  // alone. With three bands, channel 1 keeps its history in records 15 and 16.
  for (int32_t i = 0; i + 1 < n; ++i) {
    YFilterChain& chain = allPass_[i];
    for (int32_t s = 0; s < chain.SectionCount && listed < kListRoom; ++s) {
      sections[listed] = &chain.Sections[s];
      records[listed] = (4 * row + 1) * n + i;
      ++listed;
    }
  }
  RunList(state, sections, records, listed, in, out, count);
}

void YIIRCrossover::Clear(bool releaseStorage) noexcept {
  for (std::vector<YFilterChain>* chains : {&allPass_, &lowPass_, &highPass_}) {
    for (YFilterChain& chain : *chains) {
      for (YFilterSection& section : chain.Sections) section.FreePair();
      chain.SectionCount = 0;
    }
    chains->clear();
    if (releaseStorage) chains->shrink_to_fit();
  }
  // With a count of 0, RunBand and ProcessBand return at once and ProcessBypassed only copies,
  // until the next Design.
  bandCount_ = 0;
}
