// YAlignedSectionState on every processor tier: the section's output has the same bits however the
// blocks are cut (single samples, odd sizes, sizes that change from block to block, in place or
// apart), the bits of one long block through the single-section kernel, and follows the plain
// recursion within the kernels' own bound.
#include "dsp/filters/YAlignedSectionState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

class YAlignedSectionStateTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YAlignedSectionStateTest, testing::ValuesIn(kTierLevels), TierName);

uint32_t BitsOf(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Decaying noise bursts after a stretch of silence, as drums after a count-in.
std::vector<float> Input(int32_t count) {
  std::vector<float> x(static_cast<size_t>(count), 0.0f);
  uint32_t seed = 99u;
  for (int32_t i = 300; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    x[static_cast<size_t>(i)] = static_cast<float>(0.8 * noise * std::exp(-((i - 300) % 700) / 90.0));
  }
  return x;
}

// The input through a fresh state in blocks of the sizes (repeated), in place or apart.
std::vector<float> RunInBlocks(YFilterSection& section, const std::vector<float>& in, const std::vector<int32_t>& sizes,
                       bool inPlace) {
  YAlignedSectionState state{};
  std::vector<float> out(in.size(), 7.0f);
  std::vector<float> buffer = in;
  const auto total = static_cast<int32_t>(in.size());
  for (int32_t done = 0, k = 0; done < total; ++k) {
    const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
    if (inPlace) {
      state.Process(section, buffer.data() + done, buffer.data() + done, n);
    } else {
      state.Process(section, in.data() + done, out.data() + done, n);
    }
    done += n;
  }
  return inPlace ? buffer : out;
}

TEST_P(YAlignedSectionStateTest, EveryWayOfCuttingTheBlocksGivesTheBitsOfOneLongBlock) {
  // The product's DC blocker (10 Hz, Butterworth Q), a resonant low pass and a high shelf.
  struct Design {
    YFilterType type;
    double gain, frequency, q;
  };
  const Design designs[] = {{YFilterType::HighPass, 0.0, 10.0, 0.7071067811865476},
                            {YFilterType::LowPass, 0.0, 2000.0, 4.0},
                            {YFilterType::HighShelf, 6.0, 8000.0, 0.7}};
  const std::vector<float> in = Input(4099);
  for (const Design& d : designs) {
    YFilterSection section;
    section.Design(d.type, d.gain, d.frequency, 48000.0, d.q);
    SCOPED_TRACE(static_cast<int32_t>(d.type));
    // One long block straight through the kernel, from silence.
    std::vector<float> want = in;
    YFilterState plain{};
    YVectorKernelTable::ProcessFilterSection(&section, &plain, want.data(), want.data(), static_cast<int32_t>(in.size()));
    const std::vector<std::vector<int32_t>> cuts = {{4099}, {1},     {7},    {511}, {8},
                                                    {9},    {3, 5},  {6, 10}, {2, 1, 1, 7, 9, 1},
                                                    {1, 300, 17, 4096, 64, 511, 2, 1000}};
    for (const auto& sizes : cuts) {
      for (const bool inPlace : {false, true}) {
        const std::vector<float> got = RunInBlocks(section, in, sizes, inPlace);
        for (size_t i = 0; i < in.size(); ++i) {
          ASSERT_EQ(BitsOf(got[i]), BitsOf(want[i])) << "blocks from " << sizes[0] << " (" << sizes.size()
                                                     << " sizes), in place " << inPlace << ", sample " << i;
        }
      }
    }
    // The plain recursion in double, within the step forms' rounding.
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, worst = 0.0;
    for (size_t i = 0; i < in.size(); ++i) {
      const double x = in[i];
      const double y = section.B0 * x + section.B1 * x1 + section.B2 * x2 + section.C1 * y1 + section.C2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      worst = std::max(worst, std::fabs(static_cast<double>(want[i]) - y));
    }
    EXPECT_LT(worst, 1e-6);
  }
}

// After every block, whatever its length and wherever it leaves the open group, the record holds the
// open inputs and then zeros (positive ones), which a block of a frame or two takes as its group in
// one move: the zeros the kernel's group must be padded with.
TEST_P(YAlignedSectionStateTest, TheOpenInputsAreFollowedByZerosAfterEveryBlock) {
  YFilterSection section;
  section.Design(YFilterType::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);
  const std::vector<float> in = Input(1200);
  const auto holdsZerosAfterTheOpenInputs = [](const YAlignedSectionState& s) -> testing::AssertionResult {
    for (int32_t i = s.OpenCount; i < YAlignedSectionState::kGroup - 1; ++i) {
      if (BitsOf(s.Open[i]) != 0u) return testing::AssertionFailure() << "Open[" << i << "] of " << s.OpenCount;
    }
    return testing::AssertionSuccess();
  };
  for (const bool stereo : {false, true}) {
    YAlignedSectionState a{}, b{};
    std::vector<float> outA(in.size()), outB(in.size());
    const int32_t sizes[] = {1, 7, 1, 9, 3, 5, 8, 2, 300, 6, 1};
    int32_t done = 0;
    for (int32_t k = 0; done < 1200; ++k) {
      const int32_t n = std::min(sizes[k % 11], 1200 - done);
      if (stereo) {
        const float* const from[2] = {in.data() + done, in.data() + done};
        float* const to[2] = {outA.data() + done, outB.data() + done};
        YAlignedSectionState::ProcessSideBySide(section, a, b, from, to, n);
      } else {
        a.Process(section, in.data() + done, outA.data() + done, n);
      }
      done += n;
      ASSERT_TRUE(holdsZerosAfterTheOpenInputs(a)) << "after " << done << (stereo ? ", side by side" : "");
      ASSERT_TRUE(holdsZerosAfterTheOpenInputs(b)) << "after " << done << (stereo ? ", side by side" : "");
    }
    a.SkipSilence(3);
    EXPECT_TRUE(holdsZerosAfterTheOpenInputs(a));
  }
}

// A caller asleep on the input's opening silence passes over part of it, then wakes in odd blocks:
// the groups still begin where one long block's do.
TEST_P(YAlignedSectionStateTest, SkippedSilenceKeepsTheGroupsOfOneLongBlock) {
  YFilterSection section;
  section.Design(YFilterType::HighPass, 0.0, 120.0, 48000.0, 0.5);
  const std::vector<float> in = Input(2000);  // silent up to sample 300
  std::vector<float> want = in;
  YFilterState plain{};
  YVectorKernelTable::ProcessFilterSection(&section, &plain, want.data(), want.data(), 2000);
  struct Case {
    int32_t processed, skipped, block;  // silence processed, then skipped, then blocks to the end
  };
  const Case cases[] = {{0, 1, 7}, {3, 6, 7}, {0, 13, 1}, {5, 290, 64}, {8, 8, 3}, {299, 1, 511}};
  for (const Case& c : cases) {
    YAlignedSectionState state{};
    std::vector<float> got(in.size(), 7.0f);
    state.Process(section, in.data(), got.data(), c.processed);
    state.SkipSilence(c.skipped);
    std::fill_n(got.begin() + c.processed, c.skipped, 0.0f);
    for (int32_t done = c.processed + c.skipped; done < 2000; done += c.block) {
      const int32_t n = std::min(c.block, 2000 - done);
      state.Process(section, in.data() + done, got.data() + done, n);
    }
    for (size_t i = 0; i < in.size(); ++i) {
      ASSERT_EQ(BitsOf(got[i]), BitsOf(want[i])) << c.processed << " processed, " << c.skipped << " skipped, blocks of "
                                                 << c.block << ", sample " << i;
    }
  }
}

// The block matrix a wide tier's kernel would otherwise derive per call is built once per design,
// with the bits of the derived one: before any build, built already, redesigned at a group's end
// (the new design's matrix from there on), and a fused pair's first section, whose Changed mark
// the pair's recombination still needs and which is therefore left unbuilt. Blocks of one frame
// run a group per sample, as a host's smallest blocks do.
TEST_P(YAlignedSectionStateTest, KeepsTheBlockMatrixOfTheCurrentDesign) {
  enum class Start { Unbuilt, Built, Redesigned, Paired };
  const Start starts[] = {Start::Unbuilt, Start::Built, Start::Redesigned, Start::Paired};
  const std::vector<float> in = Input(700);
  constexpr int32_t kSwitch = 400;  // a multiple of the group: the redesign meets no open group
  for (const Start start : starts) {
    SCOPED_TRACE(static_cast<int>(start));
    YFilterSection section;
    YFilterSection second;
    section.Design(YFilterType::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);
    second.Design(YFilterType::LowPass, 0.0, 2000.0, 48000.0, 4.0);
    if (start == Start::Built) YVectorKernelTable::BuildSectionBlockMatrix(&section);
    if (start == Start::Paired) {
      YFilterSection::GetFusedPair(section, second, nullptr, nullptr);
      section.Design(YFilterType::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);  // changed since
    }
    // Each design unbuilt, straight through the kernel with the history running on.
    YFilterSection first;
    first.Design(YFilterType::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);
    YFilterSection later;
    later.Design(YFilterType::LowPass, 0.0, 2000.0, 48000.0, 4.0);
    const bool redesigned = start == Start::Redesigned;
    std::vector<float> want = in;
    YFilterState plain{};
    YVectorKernelTable::ProcessFilterSection(&first, &plain, want.data(), want.data(), kSwitch);
    YVectorKernelTable::ProcessFilterSection(redesigned ? &later : &first, &plain, want.data() + kSwitch,
                                             want.data() + kSwitch, 700 - kSwitch);
    YAlignedSectionState state{};
    std::vector<float> got(in.size(), 7.0f);
    for (int32_t i = 0; i < 700; ++i) {
      if (redesigned && i == kSwitch) {
        section.Design(YFilterType::LowPass, 0.0, 2000.0, 48000.0, 4.0);
        ASSERT_EQ(section.Changed, 1);
      }
      state.Process(section, in.data() + i, got.data() + i, 1);
    }
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(BitsOf(got[i]), BitsOf(want[i])) << "sample " << i;
    if (start == Start::Paired) {
      EXPECT_EQ(section.Changed, 1);
    } else if (Fused()) {
      EXPECT_EQ(section.HasBlockMatrix, 1);
      EXPECT_EQ(section.Changed, 0);
    } else if (start == Start::Unbuilt || start == Start::Redesigned) {
      EXPECT_EQ(section.Changed, 1);  // the SSE kernel reads no matrix, so none is built
    }
  }
}

TEST_P(YAlignedSectionStateTest, NoSamplesLeaveEverythingAsItWas) {
  YFilterSection section;
  section.Design(YFilterType::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);
  YAlignedSectionState state{};
  const float in[3] = {0.5f, -0.25f, 0.125f};
  float out[3] = {0.0f, 0.0f, 0.0f};
  state.Process(section, in, out, 3);
  const YAlignedSectionState before = state;
  float untouched = 9.0f;
  state.Process(section, in, &untouched, 0);
  state.Process(section, in, &untouched, -4);
  EXPECT_EQ(untouched, 9.0f);
  state.SkipSilence(0);
  state.SkipSilence(-8);
  EXPECT_EQ(std::memcmp(&before, &state, sizeof state), 0);
  EXPECT_EQ(state.OpenCount, 3);
}

// Two channels side by side (ProcessStereo, and its stereo-kernel road on every tier) against
// Process on each channel in turn, bit for bit, outputs and records: every cut of the blocks above,
// in place and apart, channels whose open groups differ (the right one started a few samples late),
// and one buffer for both channels, which the channels then run through one after the other.
TEST_P(YAlignedSectionStateTest, TwoChannelsSideBySideGiveTheBitsOfEachInTurn) {
  YFilterSection section;
  section.Design(YFilterType::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);
  const std::vector<float> left = Input(4099);
  std::vector<float> right(left.size());
  for (size_t i = 0; i < right.size(); ++i) {
    right[i] = -0.5f * left[(i * 7) % left.size()] + (i == 2000 ? 0.75f : 0.0f);
  }
  enum class Layout { Apart, InPlace, RightLate, OneBuffer };
  const std::vector<std::vector<int32_t>> cuts = {{4099}, {1},    {7},
                                                  {511},  {8},    {3, 5},
                                                  {1, 300, 17, 4096, 64, 511, 2, 1000}};
  for (const bool road : {false, true}) {
    for (const Layout layout : {Layout::Apart, Layout::InPlace, Layout::RightLate, Layout::OneBuffer}) {
      for (const auto& sizes : cuts) {
        SCOPED_TRACE(testing::Message() << (road ? "stereo kernel" : "ProcessStereo") << ", layout "
                                        << static_cast<int>(layout) << ", blocks from " << sizes[0] << " ("
                                        << sizes.size() << " sizes)");
        YAlignedSectionState pair[2] = {};
        YAlignedSectionState alone[2] = {};
        std::vector<float> pairOut[2] = {std::vector<float>(left.size(), 7.0f), std::vector<float>(left.size(), 7.0f)};
        std::vector<float> aloneOut[2] = {pairOut[0], pairOut[1]};
        if (layout != Layout::Apart) {
          pairOut[0] = aloneOut[0] = left;
          pairOut[1] = aloneOut[1] = right;
        }
        const auto total = static_cast<int32_t>(left.size());
        int32_t done = 0;
        if (layout == Layout::RightLate) {
          // Only the left channel's first three samples: its open group is three ahead from here on.
          pair[0].Process(section, pairOut[0].data(), pairOut[0].data(), 3);
          alone[0].Process(section, aloneOut[0].data(), aloneOut[0].data(), 3);
          done = 3;
        }
        for (int32_t k = 0; done < total; ++k) {
          const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
          const int32_t second = layout == Layout::OneBuffer ? 0 : 1;
          const float* const pairIn[2] = {
              (layout == Layout::Apart ? left.data() : pairOut[0].data()) + done,
              (layout == Layout::Apart ? right.data() : pairOut[second].data()) + done};
          float* const pairTo[2] = {pairOut[0].data() + done, pairOut[second].data() + done};
          if (road) {
            YAlignedSectionState::ProcessSideBySide(section, pair[0], pair[1], pairIn, pairTo, n);
          } else {
            YAlignedSectionState::ProcessStereo(section, pair[0], pair[1], pairIn, pairTo, n);
          }
          for (int32_t c = 0; c < 2; ++c) {
            const int32_t to = c == 0 ? 0 : second;
            const float* const from =
                (layout == Layout::Apart ? (c == 0 ? left : right).data() : aloneOut[to].data()) + done;
            alone[c].Process(section, from, aloneOut[to].data() + done, n);
          }
          done += n;
        }
        for (int32_t c = 0; c < 2; ++c) {
          for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(BitsOf(pairOut[c][i]), BitsOf(aloneOut[c][i])) << "channel " << c << ", sample " << i;
          }
          EXPECT_EQ(std::memcmp(&pair[c], &alone[c], sizeof(YAlignedSectionState)), 0) << "channel " << c;
        }
      }
    }
  }
  // Nothing for no samples.
  YAlignedSectionState a{}, b{};
  float untouched[2] = {9.0f, 9.0f};
  const float* const in[2] = {untouched, untouched + 1};
  float* const out[2] = {untouched, untouched + 1};
  YAlignedSectionState::ProcessStereo(section, a, b, in, out, 0);
  YAlignedSectionState::ProcessStereo(section, a, b, in, out, -3);
  YAlignedSectionState::ProcessSideBySide(section, a, b, in, out, 0);
  YAlignedSectionState::ProcessSideBySide(section, a, b, in, out, -3);
  EXPECT_EQ(untouched[0], 9.0f);
  EXPECT_EQ(untouched[1], 9.0f);
  EXPECT_EQ(a.OpenCount + b.OpenCount, 0);
}

}  // namespace
