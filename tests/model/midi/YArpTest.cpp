// The arpeggiator's banks and the tests that tell whether a matrix is at its default.
#include "model/midi/YArp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "core/YCoreTestSupport.h"

TEST(YArpTest, TheFirstBankExistsAtItsDefaultsAndOthersComeOnFirstUse) {
  YArp arp(nullptr);
  ASSERT_NE(arp.FindBank(1), nullptr);
  EXPECT_EQ(arp.FindBank(2), nullptr);
  const YArpMatrix& first = *arp.FindBank(1);
  EXPECT_TRUE(YArp::IsNoteMatrixDefault(first));
  EXPECT_TRUE(YArp::IsOctaveMatrixDefault(first));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(first.velocities));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(first.lengths));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(first.probabilities));
  // The stored record: the note rows' "up" row, the octave row of no shift at bytes 864 ... 895,
  // the first row of each factor matrix.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&first);
  for (int32_t b = 0; b < static_cast<int32_t>(sizeof(YArpMatrix)); ++b) {
    const bool set = (b >= 18 * 32 && b < 19 * 32) || (b >= 864 && b < 896) || (b >= 960 && b < 992) ||
                     (b >= 1088 && b < 1120) || (b >= 1216 && b < 1248);
    ASSERT_EQ(bytes[b], set ? 1 : 0) << "byte " << b;
  }

  YArpMatrix& later = arp.GetBank(64);
  EXPECT_EQ(arp.FindBank(64), &later);
  EXPECT_TRUE(YArp::IsNoteMatrixDefault(later));
  core_test::ExpectThrows([&] { arp.GetBank(0); }, "Index out of range.", 0);
  core_test::ExpectThrows([&] { arp.GetBank(65); }, "Index out of range.", 0);
  EXPECT_EQ(arp.FindBank(0), nullptr);
  EXPECT_EQ(arp.FindBank(65), nullptr);
}

// Every test answers false for a default row missing one step, for a cell set elsewhere, and for
// a default row moved to another row; any non-zero cell counts as set.
TEST(YArpTest, EachDefaultTestSeesOneCellOff) {
  using Rows = std::function<YArpMatrix::Row*(YArpMatrix&, int32_t)>;
  struct Case {
    const char* what;
    Rows row;
    int32_t defaultRow;
    int32_t rowCount;
    std::function<bool(const YArpMatrix&)> test;
  };
  const Case cases[] = {
      {"notes", [](YArpMatrix& m, int32_t r) { return &m.notes[static_cast<size_t>(r)]; }, 18, 25,
       [](const YArpMatrix& m) { return YArp::IsNoteMatrixDefault(m); }},
      {"octaves", [](YArpMatrix& m, int32_t r) { return &m.octaves[static_cast<size_t>(r)]; }, 2, 5,
       [](const YArpMatrix& m) { return YArp::IsOctaveMatrixDefault(m); }},
      {"velocities", [](YArpMatrix& m, int32_t r) { return &m.velocities[static_cast<size_t>(r)]; }, 0, 4,
       [](const YArpMatrix& m) { return YArp::IsStepMatrixDefault(m.velocities); }},
      {"lengths", [](YArpMatrix& m, int32_t r) { return &m.lengths[static_cast<size_t>(r)]; }, 0, 4,
       [](const YArpMatrix& m) { return YArp::IsStepMatrixDefault(m.lengths); }},
      {"probabilities", [](YArpMatrix& m, int32_t r) { return &m.probabilities[static_cast<size_t>(r)]; }, 0, 4,
       [](const YArpMatrix& m) { return YArp::IsStepMatrixDefault(m.probabilities); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YArpMatrix m;
    m.SetDefaults();
    ASSERT_TRUE(c.test(m));
    for (int32_t step : {0, 17, 31}) {
      (*c.row(m, c.defaultRow))[static_cast<size_t>(step)] = 0;
      EXPECT_FALSE(c.test(m)) << "default row misses step " << step;
      (*c.row(m, c.defaultRow))[static_cast<size_t>(step)] = 1;
    }
    const int32_t other = c.defaultRow == c.rowCount - 1 ? 0 : c.rowCount - 1;
    (*c.row(m, other))[5] = 1;
    EXPECT_FALSE(c.test(m)) << "a cell of row " << other << " set";
    (*c.row(m, other))[5] = 0;

    (*c.row(m, c.defaultRow))[9] = 0xFF;
    EXPECT_TRUE(c.test(m)) << "a non-zero cell is set";
    (*c.row(m, c.defaultRow))[9] = 1;

    std::swap(*c.row(m, c.defaultRow), *c.row(m, other));
    EXPECT_FALSE(c.test(m)) << "the full row elsewhere";
    std::swap(*c.row(m, c.defaultRow), *c.row(m, other));
    EXPECT_TRUE(c.test(m));
  }
}

// Each test reads its own matrix only: a change to the others leaves it at its default.
TEST(YArpTest, TheTestsLookAtTheirOwnMatrixOnly) {
  YArpMatrix m;
  m.SetDefaults();
  m.notes[18][3] = 0;
  m.velocities[1][0] = 1;
  EXPECT_FALSE(YArp::IsNoteMatrixDefault(m));
  EXPECT_TRUE(YArp::IsOctaveMatrixDefault(m));
  EXPECT_FALSE(YArp::IsStepMatrixDefault(m.velocities));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(m.lengths));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(m.probabilities));
}
