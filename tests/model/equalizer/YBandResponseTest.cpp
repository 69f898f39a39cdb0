// Band response storage: capacities as the cascade grows, re-designs and copies that allocate
// nothing, a cascade that runs the same after its array moved, and the list routines (copy into an
// empty list and back, capacity changes between inline and heap records, clearing with and without
// the storage).
#include "model/equalizer/YBandResponse.h"

#include <gtest/gtest.h>

#include <vector>

#include "dsp/runtime/YVectorKernelTable.h"
#include "model/YModelTestSupport.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace band_response_test {

using model_test::CountAllocations;

constexpr double kRate = 48000.0;
constexpr double kW = 0.8746168546108438;
constexpr double kQ = 0.7071067811865476;

// Records of 1, 2 and 3 sections.
void DesignThree(YBandResponse* r) {
  // The array must hold at least three records. The order of the designs matters to the list
  // tests, which expect section capacities of 1, 2 and 4 for these three records after a copy.
  YDynamicBandEqualizer::DesignBandResponse(r[0], YDynamicBandEqualizer::kPeak, 6.0, 1000.0, kRate, kQ, kW, 5.0);
  YDynamicBandEqualizer::DesignBandResponse(r[1], YDynamicBandEqualizer::kLowPass, 0.0, 500.0, kRate, kQ, kW, 1.0);
  YDynamicBandEqualizer::DesignBandResponse(r[2], YDynamicBandEqualizer::kAllPass, 0.0, 800.0, kRate, kQ, kW, 2.0);
}

::testing::AssertionResult SameResponse(const YBandResponse& a, const YBandResponse& b) {
  // Codes and counts are compared first, so the loops below can index both records up to a's
  // counts without running past b's arrays. Capacities are left out, because two equal designs may
  // sit in arrays of different size.
  if (a.Code() != b.Code() || a.SectionCount() != b.SectionCount() || a.SectionsBuilt() != b.SectionsBuilt() ||
      a.WeightCount() != b.WeightCount()) {
    return ::testing::AssertionFailure() << "code, counts or built sections differ";
  }
  // The loop runs to the built sections, not just the ones in use, so sections left over from a
  // larger earlier design must match too. Pair and Changed are not compared: a copy is expected to
  // differ there.
  for (int32_t i = 0; i < a.SectionsBuilt(); ++i) {
    const YFilterSection& s = a.Sections()[i];
    const YFilterSection& t = b.Sections()[i];
    if (s.Type != t.Type || s.Gain != t.Gain || s.Frequency != t.Frequency || s.Q != t.Q || s.B0 != t.B0 ||
        s.B1 != t.B1 || s.B2 != t.B2 || s.C1 != t.C1 || s.C2 != t.C2 || s.CosW != t.CosW || s.Alpha != t.Alpha) {
      return ::testing::AssertionFailure() << "section " << i << " differs";
    }
  }
  for (int32_t i = 0; i < a.WeightCount(); ++i) {
    if (a.Weights()[i] != b.Weights()[i]) return ::testing::AssertionFailure() << "weight " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

// Takes a non-const record because preparing the cascade writes into its sections. Each call
// starts with new filter states, so two calls on equal records can be compared sample by sample.
std::vector<float> RunCascade(YBandResponse& r) {
  std::vector<float> in(256, 0.0f);
  // A unit impulse at sample 0 and an inverted one of half the height at sample 100, with zeros
  // elsewhere. The output is the cascade's impulse response, overlaid from sample 100 on by a
  // second response, so wrong coefficients and wrong state handling both show.
  in[0] = 1.0f;
  in[100] = -0.5f;
  std::vector<float> out(in.size());
  std::vector<YFilterState> states(static_cast<size_t>(r.SectionCount()));
  // Preparation has to come before the kernel call, since it sets up data inside the sections that
  // depends on where the array lies.
  YFilterSection::PrepareCascade(r.Sections(), r.SectionCount());
  YVectorKernelTable::ProcessFilterCascade(r.Sections(), states.data(), r.SectionCount(), in.data(), out.data(),
                                           static_cast<int32_t>(in.size()), 0);
  return out;
}


TEST(YBandResponseTest, SectionsGrowToPowersOfTwoAndWeightsAreAligned) {
  YBandResponse r;
  // Capacity after each added section. The third finds an array of 2 full and moves it to 4, the
  // fourth still fits, the fifth moves it to 8. The weights follow the same steps.
  const int32_t expected[] = {1, 2, 4, 4, 8};
  for (int32_t i = 0; i < 5; ++i) {
    r.AddSection(YFilterType::Peak, 1.0, 100.0 * (i + 1), kRate, kQ, 1.0);
    EXPECT_EQ(r.SectionCapacity(), expected[i]) << i + 1;
    EXPECT_EQ(r.SectionsBuilt(), i + 1);
    EXPECT_EQ(r.WeightCapacity(), expected[i]) << i + 1;
  }
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r.Weights()) % 32, 0u);
  // A group of three on an empty record takes 4; a design of fewer keeps what was built.
  YBandResponse group;
  group.AddButterworthGroup(YFilterType::LowShelf, 6.0, 200.0, kRate, 2, 1.0);
  EXPECT_EQ(group.SectionCapacity(), 4);
  EXPECT_EQ(group.SectionCount(), 3);
  // Begin restarts the count but keeps the sections: after one more section the count is 1, while
  // three remain built from the group.
  group.Begin(0);
  group.AddSection(YFilterType::Peak, 1.0, 100.0, kRate, kQ, 1.0);
  EXPECT_EQ(group.SectionCount(), 1);
  EXPECT_EQ(group.SectionsBuilt(), 3);
}

TEST(YBandResponseTest, RedesignWithAnUnchangedShapeAllocatesNothing) {
  YBandResponse r;
  YBandResponse copy;
  for (const int32_t code : {2, 3, 6, 7, 13}) {
    // The first design and the first copy may allocate, so both stay outside the counted block.
    // Inside it only gains change, and each code keeps its number of sections.
    YDynamicBandEqualizer::DesignBandResponse(r, code, 6.0, 1000.0, kRate, kQ, kW, 5.0);
    CopyBandResponse(copy, r);
    EXPECT_EQ(CountAllocations([&] {
                YDynamicBandEqualizer::DesignBandResponse(r, code, -3.0, 1000.0, kRate, kQ, kW, 5.0);
                // The detector design goes into the same record between two band designs, so
                // switching between the two must not resize the arrays either.
                YDynamicBandEqualizer::DesignDetectorResponse(r, code, -3.0, 1000.0, kRate, kQ, kW, 5.0);
                YDynamicBandEqualizer::DesignBandResponse(r, code, 6.0, 1000.0, kRate, kQ, kW, 5.0);
                CopyBandResponse(copy, r);
              }),
              0)
        << code;
  }
}

TEST(YBandResponseTest, CascadeRunsTheSameAfterItsArrayMoved) {
  YBandResponse moved;
  moved.AddSection(YFilterType::Peak, 6.0, 1000.0, kRate, kQ, 1.0);
  RunCascade(moved);  // prepares the block matrix at the first address
  const YFilterSection* const before = moved.Sections();
  // The record holds one section in an array of 1. Three more need an array of 4, which forces the
  // move this test is about.
  moved.AddButterworthGroup(YFilterType::LowShelf, -4.0, 300.0, kRate, 2, 1.0);
  // If the array had stayed in place, the comparison below would pass without testing anything, so
  // the test stops here.
  ASSERT_NE(moved.Sections(), before);
  YBandResponse fresh;
  fresh.AddSection(YFilterType::Peak, 6.0, 1000.0, kRate, kQ, 1.0);
  fresh.AddButterworthGroup(YFilterType::LowShelf, -4.0, 300.0, kRate, 2, 1.0);
  // The outputs are compared exactly. Any pointer still leading into the old array would make the
  // moved record differ from one that was prepared only at its final address.
  EXPECT_EQ(RunCascade(moved), RunCascade(fresh));
}

TEST(YBandResponseTest, CopiesKeepTheDesignWithoutPairs) {
  YBandResponse r;
  YDynamicBandEqualizer::DesignBandResponse(r, YDynamicBandEqualizer::kLowPass, 0.0, 500.0, kRate, kQ, kW, 3.0);
  // The flag is set by hand so that PrepareCascade builds a pair. The check on Pair makes sure
  // there is one that the copy could wrongly take over.
  r.Sections()[0].Fusable = 1;
  YFilterSection::PrepareCascade(r.Sections(), r.SectionCount());
  ASSERT_NE(r.Sections()[0].Pair, nullptr);
  YBandResponse copy;
  CopyBandResponse(copy, r);
  EXPECT_TRUE(SameResponse(copy, r));
  // A copy starts without a pair and with Changed set, so it has to be prepared itself before it
  // runs.
  EXPECT_EQ(copy.Sections()[0].Pair, nullptr);
  EXPECT_EQ(copy.Sections()[0].Changed, 1);
  EXPECT_EQ(copy.SectionCapacity(), 4);
  // A copy of a smaller design re-fits the arrays; the weights follow src's count.
  YBandResponse small;
  small.AddSection(YFilterType::Peak, 1.0, 100.0, kRate, kQ, 0.5);
  CopyBandResponse(copy, small);
  EXPECT_TRUE(SameResponse(copy, small));
  EXPECT_EQ(copy.SectionCapacity(), 1);
  EXPECT_EQ(copy.WeightCapacity(), 1);
  YBandResponse empty;
  CopyBandResponse(copy, empty);
  // Copying an empty record releases both arrays instead of keeping them at count 0.
  EXPECT_EQ(copy.Sections(), nullptr);
  EXPECT_EQ(copy.Weights(), nullptr);
}

TEST(YBandResponseTest, ListCopiesThereAndBackAreEqual) {
  YBandResponseList source;
  SetBandResponseCapacity(source, 3);
  source.SetCount(3);
  YBandResponse* records[] = {&source[0], &source[1], &source[2]};
  YBandResponse designed[3];
  DesignThree(designed);
  for (int32_t i = 0; i < 3; ++i) CopyBandResponse(*records[i], designed[i]);

  YBandResponseList there;
  CopyBandResponses(there, source);
  EXPECT_EQ(there.Count(), 3);
  // Three records round up to a capacity of 4, which is past what the list keeps inline; the next
  // test shows 2 still fitting there.
  EXPECT_EQ(there.Capacity(), 4);
  EXPECT_FALSE(there.UsesInlineStorage());
  const int32_t sectionCapacities[] = {1, 2, 4};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(SameResponse(there[i], designed[i])) << i;
    EXPECT_EQ(there[i].SectionCapacity(), sectionCapacities[i]) << i;
  }
  YBandResponseList back;
  CopyBandResponses(back, there);
  // Compared with the original designs and not with the list in between, so an error in either
  // copy shows.
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(SameResponse(back[i], designed[i])) << i;
  // Copying the same responses again allocates nothing.
  EXPECT_EQ(CountAllocations([&] { CopyBandResponses(back, there); }), 0);

  // One record: the list goes inline, the heap records go.
  YBandResponseList one;
  SetBandResponseCapacity(one, 1);
  one.SetCount(1);
  CopyBandResponse(one[0], designed[2]);
  CopyBandResponses(back, one);
  EXPECT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Capacity(), 1);
  EXPECT_TRUE(back.UsesInlineStorage());
  EXPECT_TRUE(SameResponse(back[0], designed[2]));
}

TEST(YBandResponseTest, CapacityChangesKeepRecordsAndClearingReleasesThem) {
  YBandResponseList list;
  SetBandResponseCapacity(list, 2);
  list.SetCount(2);
  YBandResponse designed[3];
  DesignThree(designed);
  CopyBandResponse(list[0], designed[0]);
  CopyBandResponse(list[1], designed[1]);
  EXPECT_TRUE(list.UsesInlineStorage());
  SetBandResponseCapacity(list, 8);  // to the heap
  EXPECT_FALSE(list.UsesInlineStorage());
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(SameResponse(list[0], designed[0]));
  EXPECT_TRUE(SameResponse(list[1], designed[1]));
  SetBandResponseCapacity(list, 1);  // back inline, the second record gone
  EXPECT_TRUE(list.UsesInlineStorage());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(SameResponse(list[0], designed[0]));

  SetBandResponseCapacity(list, 4);
  list.SetCount(3);
  for (int32_t i = 0; i < 3; ++i) CopyBandResponse(list[i], designed[i]);
  // The storage stays but the records in it are emptied. That is why list[2] can still be read
  // below although the count is 0.
  ClearBandResponses(list, YFreeStorage::No);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_EQ(list[2].Sections(), nullptr);
  EXPECT_EQ(list[2].SectionsBuilt(), 0);
  // Fills a record again, so that the clearing with YFreeStorage::Yes has section arrays to
  // release along with the list's own storage.
  list.SetCount(3);
  CopyBandResponse(list[2], designed[2]);
  ClearBandResponses(list, YFreeStorage::Yes);  // the sanitizer build proves nothing is left
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Count(), 0);
  // Setting capacity 0 on a list that has no storage must simply run through; nothing is checked
  // after it.
  SetBandResponseCapacity(list, 0);
}

}  // namespace band_response_test
