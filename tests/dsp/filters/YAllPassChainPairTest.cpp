// The side chain's pair of all-pass chains designed from its table.
#include "dsp/filters/YAllPassChainPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/system/YException.h"
#include "dsp/YDspTestSupport.h"
#include "dsp/filters/YFilterSection.h"

// An all-pass may alter phase only, so the magnitude of each whole chain has to stay 1 from zero
// frequency up to Nyquist, for each table row.
TEST(YAllPassChainPairTest, EachChainPassesEveryFrequencyAtUnitGain) {
  for (int32_t row = 0; row < kAllPassChainRows; ++row) {
    YFilterSection sections[kAllPassChainSections];
    DesignAllPassChainPair(sections, row);
    for (int chain = 0; chain < 2; ++chain) {
      for (int i = 0; i <= 200; ++i) {
        const double w = 3.141592653589793 * i / 200.0;
        std::complex<double> h = 1.0;
        // The two chains are interleaved in the array: one takes the even indices, the other the
        // odd ones. Sections in series multiply their complex responses.
        for (int j = chain; j < kAllPassChainSections; j += 2) h *= dsp_test::SectionResponse(sections[j], w);
        EXPECT_NEAR(std::abs(h), 1.0, 1e-12) << "row " << row << " chain " << chain << " w " << w;
      }
    }
  }
}

TEST(YAllPassChainPairTest, SectionsComeFromTheTableRowInChainOrder) {
  YFilterSection sections[kAllPassChainSections];
  DesignAllPassChainPair(sections, 0);
  // Exact comparison works because the table's frequency and Q are kept in the section unaltered.
  EXPECT_EQ(sections[0].Frequency, 11629.519168);
  EXPECT_EQ(sections[0].Q, 0.089854);
  EXPECT_EQ(sections[1].Frequency, 14284.124297);  // chain B starts with pair 5
  // Index 6 is the fourth section of the even chain, index 7 the fourth of the odd one.
  EXPECT_EQ(sections[6].Frequency, 72.411621);
  EXPECT_EQ(sections[7].Frequency, 222.787805);
  EXPECT_EQ(sections[7].Q, 0.342432);
  for (const YFilterSection& s : sections) {
    EXPECT_EQ(s.Type, static_cast<int32_t>(YFilterType::AllPass));
    EXPECT_EQ(s.Gain, 0.0);
  }
  // The same array is designed again, so row 3 must replace what row 0 left there.
  DesignAllPassChainPair(sections, 3);
  EXPECT_EQ(sections[2].Frequency, 13864.172427);
  EXPECT_EQ(sections[2].Q, 0.427956);
  EXPECT_EQ(sections[3].Frequency, 18558.467804);
  EXPECT_EQ(sections[5].Frequency, 592.129864);
}

TEST(YAllPassChainPairTest, CoefficientsAreThoseOf44100AtAnyHostRate) {
  // Sections that a host at 96 kHz had designed before get exactly the 44.1 kHz design.
  YFilterSection at96[kAllPassChainSections];
  for (YFilterSection& s : at96) s.Design(YFilterType::AllPass, 0.0, 1000.0, 96000.0, 0.7);
  DesignAllPassChainPair(at96, 0);
  YFilterSection fresh[kAllPassChainSections];
  DesignAllPassChainPair(fresh, 0);
  for (int j = 0; j < kAllPassChainSections; ++j) {
    YFilterSection direct;
    // The reference is designed from the frequency and Q read back from the section, with the rate
    // fixed at 44100.
    direct.Design(YFilterType::AllPass, 0.0, at96[j].Frequency, 44100.0, at96[j].Q);
    for (const YFilterSection* s : {&at96[j], &fresh[j]}) {
      EXPECT_EQ(s->SampleRate, 44100.0);
      // Equal inputs to the same design give equal coefficients, so no tolerance is needed; any
      // trace of the 96 kHz design would show.
      EXPECT_EQ(s->B0, direct.B0);
      EXPECT_EQ(s->C1, direct.C1);
      EXPECT_EQ(s->B1, direct.B1);
      EXPECT_EQ(s->C2, direct.C2);
      EXPECT_EQ(s->B2, direct.B2);
    }
  }
}

TEST(YAllPassChainPairTest, RowOutsideTheTableThrowsAndDesignsNothing) {
  // The rows just below and just above the valid range, and one far beyond it.
  for (const int32_t row : {-1, 4, 1000}) {
    YFilterSection sections[kAllPassChainSections];
    EXPECT_THROW(DesignAllPassChainPair(sections, row), YException);
    // A design would set Changed, so the zeros in the first section and in index 7 show that the
    // row is checked before any section is touched.
    EXPECT_EQ(sections[0].Changed, 0);
    EXPECT_EQ(sections[7].B0, 0.0);
  }
}
