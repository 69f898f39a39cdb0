#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/kit/YSignalKit.h"
#include "dsp/YTierTestSupport.h"

namespace {

bool Aligned(const void* p, uintptr_t alignment) { return (reinterpret_cast<uintptr_t>(p) % alignment) == 0; }

// Keeps the compiler from folding the denormal arithmetic at build time.
volatile float gDenormal = 1e-40f;

}  // namespace

TEST(YSignalKitTest, AlignedMemory) {
  EXPECT_EQ(YSignalKit::Allocate(0), nullptr);
  EXPECT_EQ(YSignalKit::Allocate(-4), nullptr);
  YSignalKit::Free(nullptr);
  for (int64_t bytes : {1, 31, 64, 1000, 1 << 20}) {
    auto* p = static_cast<uint8_t*>(YSignalKit::Allocate(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Aligned(p, YSignalKit::kAlignment)) << bytes;
    for (int64_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(i * 7);
    auto* q = static_cast<uint8_t*>(YSignalKit::Reallocate(p, bytes, 2 * bytes + 5));
    EXPECT_TRUE(Aligned(q, YSignalKit::kAlignment));
    for (int64_t i = 0; i < bytes; ++i) ASSERT_EQ(q[i], static_cast<uint8_t>(i * 7)) << i;
    auto* r = static_cast<uint8_t*>(YSignalKit::Reallocate(q, 2 * bytes + 5, bytes / 2 + 1));
    for (int64_t i = 0; i < bytes / 2 + 1; ++i) ASSERT_EQ(r[i], static_cast<uint8_t>(i * 7)) << i;
    EXPECT_EQ(YSignalKit::Reallocate(r, bytes / 2 + 1, 0), nullptr);
  }
  double* d = YSignalKit::AllocateArray<double>(10);
  EXPECT_TRUE(Aligned(d, 64));
  YSignalKit::Free(d);
}

TEST(YSignalKitTest, CopyMoveSetZero) {
  std::vector<float> src = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<float> dst(9, 0.0f);
  YSignalKit::Copy(dst.data(), src.data(), 9);
  EXPECT_EQ(dst, src);
  YSignalKit::Copy(dst.data(), src.data(), -1);  // counts of 0 or less do nothing
  YSignalKit::Set(dst.data(), 2.5f, 0);
  YSignalKit::Zero(dst.data(), -3);
  EXPECT_EQ(dst, src);

  // Overlapping moves both ways.
  YSignalKit::Move(dst.data() + 2, dst.data(), 7);
  EXPECT_EQ(dst, (std::vector<float>{1, 2, 1, 2, 3, 4, 5, 6, 7}));
  YSignalKit::Move(dst.data(), dst.data() + 3, 6);
  EXPECT_EQ(dst, (std::vector<float>{2, 3, 4, 5, 6, 7, 5, 6, 7}));

  YSignalKit::Set(dst.data() + 1, -1.25f, 3);
  EXPECT_EQ(dst, (std::vector<float>{2, -1.25f, -1.25f, -1.25f, 6, 7, 5, 6, 7}));
  YSignalKit::Zero(dst.data() + 4, 5);
  EXPECT_EQ(dst, (std::vector<float>{2, -1.25f, -1.25f, -1.25f, 0, 0, 0, 0, 0}));

  std::vector<double> dd(5, 1.0);
  YSignalKit::Set(dd.data(), 0.5, 4);
  YSignalKit::Zero(dd.data(), 1);
  EXPECT_EQ(dd, (std::vector<double>{0, 0.5, 0.5, 0.5, 1.0}));
  std::vector<double> dcopy(5);
  YSignalKit::Copy(dcopy.data(), dd.data(), 5);
  YSignalKit::Move(dcopy.data() + 1, dcopy.data(), 4);
  EXPECT_EQ(dcopy, (std::vector<double>{0, 0, 0.5, 0.5, 0.5}));
  uint8_t bytes[4] = {0, 0, 0, 9};
  const uint8_t from[3] = {1, 2, 3};
  YSignalKit::Copy(bytes, from, 3);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 9);
}

// The short blocks' fixed moves and the library's copy above them: every length from none to past
// the moves, each sample's bits (a signalling NaN's payload too) and nothing after the last.
TEST(YSignalKitTest, CopyOfEveryShortLengthKeepsBitsAndStopsAtTheEnd) {
  const uint32_t patterns[] = {0x7fa00001u, 0x80000000u, 0x00000001u, 0x3f800000u, 0xff800000u, 0x7fc12345u, 0x40490fdbu};
  float src[7];
  for (int32_t i = 0; i < 7; ++i) src[i] = std::bit_cast<float>(patterns[i]);
  for (int32_t n = 0; n <= 6; ++n) {
    float dst[7];
    for (float& x : dst) x = -7.5f;
    YSignalKit::Copy(dst, src, n);
    for (int32_t i = 0; i < 7; ++i) {
      const uint32_t want = i < n ? patterns[i] : std::bit_cast<uint32_t>(-7.5f);
      EXPECT_EQ(std::bit_cast<uint32_t>(dst[i]), want) << n << " " << i;
    }
  }
}

TEST(YSignalKitTest, ConversionsWidenExactlyAndNarrowWithSaturation) {
  const double inf = std::numeric_limits<double>::infinity();
  const double source[] = {1.5, -2.25, 1e300, -1e300, inf, -inf, 3.4028235677973366e38, 0.1, -0.0, 1e-50};
  const float expected[] = {1.5f, -2.25f, FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX, 0.1f, -0.0f, 0.0f};
  // Every length, so that each element passes through both the paired and the single-element path.
  for (int32_t n = 0; n <= 10; ++n) {
    std::vector<float> out(11, 42.0f);
    YSignalKit::Convert(out.data(), source, n);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(out[i], expected[i]) << n << " " << i;
      EXPECT_EQ(std::signbit(out[i]), std::signbit(expected[i])) << n << " " << i;
    }
    for (int32_t i = n; i < 11; ++i) EXPECT_EQ(out[i], 42.0f);
  }
  const double nanIn[5] = {std::nan(""), 1, std::nan(""), 2, std::nan("")};
  float nanOut[5];
  YSignalKit::Convert(nanOut, nanIn, 5);
  EXPECT_TRUE(std::isnan(nanOut[0]) && std::isnan(nanOut[2]) && std::isnan(nanOut[4]));
  EXPECT_EQ(nanOut[3], 2.0f);

  const float wide[] = {0.1f, -3.5f, FLT_MAX, std::numeric_limits<float>::infinity(), 1e-45f};
  double widened[5];
  YSignalKit::Convert(widened, wide, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(widened[i], static_cast<double>(wide[i]));
}

TEST(YSignalKitTest, FlushToZeroGuardSetsAndRestores) {
  const bool before = YSignalKit::IsFlushToZeroEnabled();
  ASSERT_FALSE(before) << "the test thread starts with denormals enabled";
  EXPECT_NE(gDenormal * 1.0f, 0.0f);
  {
    YFlushToZeroGuard guard;
    EXPECT_TRUE(YSignalKit::IsFlushToZeroEnabled());
    // Denormals-are-zero: a denormal input counts as 0; flush-to-zero: a denormal result becomes 0.
    EXPECT_EQ(gDenormal * 1.0f, 0.0f);
    volatile float small = 1e-30f;
    EXPECT_EQ(small * 1e-10f, 0.0f);
    {
      YFlushToZeroGuard nested;
      EXPECT_TRUE(YSignalKit::IsFlushToZeroEnabled());
    }
    EXPECT_TRUE(YSignalKit::IsFlushToZeroEnabled()) << "an inner guard restores the outer setting";
  }
  EXPECT_FALSE(YSignalKit::IsFlushToZeroEnabled());
  EXPECT_NE(gDenormal * 1.0f, 0.0f);
}

TEST(YSignalKitTest, LimitInPlaceTakesTheUpperBoundFirstSoNaNBecomesIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Nine elements: two packed runs and a scalar tail, each case in both.
  const float in[9] = {nan, 3e5f, -3e5f, 2.5f, -inf, inf, -7.0f, nan, 3e5f};
  const float out[9] = {1e5f, 1e5f, -1e5f, 2.5f, -1e5f, 1e5f, -7.0f, 1e5f, 1e5f};
  float x[9];
  std::memcpy(x, in, sizeof(x));
  YSignalKit::LimitInPlace(x, -1e5f, 1e5f, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(x[i], out[i]) << i;
  YSignalKit::LimitInPlace(x, -1.0f, 1.0f, 0);
  EXPECT_EQ(x[0], 1e5f);
}

// A long buffer, mostly within the bounds: each outside element (at the start, middle and end of
// runs of sixteen, in the packed rest and the tail) is limited, every other one kept bit for bit.
TEST(YSignalKitTest, LimitInPlaceKeepsElementsWithinAndLimitsTheOthersAnywhere) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr int kCount = 16 * 5 + 4 + 3;
  std::vector<float> x(kCount);
  for (int i = 0; i < kCount; ++i) x[static_cast<size_t>(i)] = (i % 2 == 0 ? -0.0f : 0.5f) + 0.25f * static_cast<float>(i - 40);
  const std::vector<float> within = x;
  const struct {
    int index;
    float value, limited;
  } outside[] = {{0, 3e5f, 1e5f}, {23, nan, 1e5f}, {47, -2e5f, -1e5f}, {81, 1e6f, 1e5f}, {85, -1e7f, -1e5f}};
  for (const auto& o : outside) x[static_cast<size_t>(o.index)] = o.value;
  YSignalKit::LimitInPlace(x.data(), -1e5f, 1e5f, kCount);
  std::vector<float> want = within;
  for (const auto& o : outside) want[static_cast<size_t>(o.index)] = o.limited;
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(x[static_cast<size_t>(i)]), std::bit_cast<uint32_t>(want[static_cast<size_t>(i)])) << i;
  }
  // Bounds just wide enough keep every element bit for bit, however close to them; bounds not
  // centred on zero limit at each side to its own bound.
  std::vector<float> tight = within;
  YSignalKit::LimitInPlace(tight.data(), -11.75f, 11.75f, kCount);
  EXPECT_EQ(std::memcmp(tight.data(), within.data(), within.size() * sizeof(float)), 0);
  for (const auto& o : outside) x[static_cast<size_t>(o.index)] = o.value;
  YSignalKit::LimitInPlace(x.data(), -1e5f, 2e5f, kCount);
  for (const auto& o : outside) {
    const float limited = o.value < 0.0f ? -1e5f : 2e5f;  // NaN takes the upper bound
    EXPECT_EQ(x[static_cast<size_t>(o.index)], limited) << o.index;
  }
  EXPECT_EQ(x[1], within[1]);
  // Bounds the wrong way round limit everything, as min then max does.
  std::vector<float> y(20, 0.0f);
  YSignalKit::LimitInPlace(y.data(), 1.0f, -1.0f, 20);
  EXPECT_EQ(y, std::vector<float>(20, 1.0f));
}

TEST(YSignalKitTest, SquaresProductsConstantsAndAccurateSums) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> x = {3.0f, -0.5f, inf, 1e-3f};
  std::vector<float> sq(4);
  YSignalKit::Square(sq.data(), x.data(), 4);
  EXPECT_EQ(sq, (std::vector<float>{9.0f, 0.25f, inf, 1e-3f * 1e-3f}));
  // In place, and the product rounded before the sum: 1 + (1 + 2^-12)^2 drops the 2^-24 term.
  const float e = 1.0f + 0x1p-12f;
  std::vector<float> acc = {1.0f, 2.0f};
  const std::vector<float> f = {e, 4.0f};
  YSignalKit::AddProduct(acc.data(), f.data(), f.data(), 2);
  EXPECT_EQ(acc[0], 1.0f + e * e);
  EXPECT_EQ(acc[1], 18.0f);
  YSignalKit::Square(x.data(), x.data(), 2);
  EXPECT_EQ(x[0], 9.0f);

  // Exactly 1 leaves every bit (a NaN payload too); exactly 0 writes zeros over inf and NaN.
  uint32_t payload = 0x7FC01234u;
  float odd;
  std::memcpy(&odd, &payload, sizeof odd);
  std::vector<float> v = {odd, -inf, 2.0f, -0.0f};
  YSignalKit::MultiplyByConstantInPlace(v.data(), 1.0f, 4);
  uint32_t bits;
  std::memcpy(&bits, &v[0], sizeof bits);
  EXPECT_EQ(bits, payload);
  YSignalKit::MultiplyByConstantInPlace(v.data(), -0.5f, 4);
  EXPECT_EQ(v[1], inf);
  EXPECT_EQ(v[2], -1.0f);
  v = {nan, inf, -inf, 5.0f};
  YSignalKit::MultiplyByConstantInPlace(v.data(), 0.0f, 4);
  for (float z : v) EXPECT_EQ(z, 0.0f);
  YSignalKit::MultiplyByConstantInPlace(v.data(), 0.0f, -1);

  // The accurate sum keeps what a float running sum loses: 2^24 + 1 + 1 ... rounds only at the end.
  std::vector<float> terms(1001, 1.0f);
  terms[0] = 16777216.0f;
  EXPECT_EQ(YSignalKit::SumAccurate(terms.data(), 1001), 16778216.0f);
  EXPECT_EQ(YSignalKit::SumAccurate(terms.data(), 0), 0.0f);
  EXPECT_EQ(YSignalKit::SumAccurate(terms.data() + 1, 7), 7.0f);
}

// The limit on each tier against min(x, hi) then max(.., lo) element by element, bit for bit: every
// count to 150 meets each tier's runs, single registers and tail, at an aligned and an unaligned
// start, with one element outside (or NaN) at the start, middle or end; bounds centred on zero, not
// centred, and the wrong way round. Nothing outside the array is written.
class YSignalKitLimitInPlaceTest : public YTierTest {};

TEST_P(YSignalKitLimitInPlaceTest, MatchesMinThenMaxOnEveryTier) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float lo, hi;
  } bounds[] = {{-1.0f, 1.0f}, {-0.5f, 2.0f}, {1.0f, -1.0f}, {-0.0f, 0.0f}};
  const float strays[] = {3.0f, -7.5f, nan, 1.0f};
  for (const auto& b : bounds) {
    for (int32_t count = 0; count <= 150; ++count) {
      std::vector<float> within(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) within[static_cast<size_t>(i)] = (i % 3 == 0 ? -0.0f : 0.0f) + 0.013f * static_cast<float>((i * 37) % 150 - 75);
      for (int32_t p = 0; p < 3; ++p) {
        std::vector<float> in = within;
        if (count > 0) in[static_cast<size_t>(p == 0 ? 0 : p == 1 ? count / 2 : count - 1)] = strays[(count + p) % 4];
        for (int32_t offset : kOffsets) {
          GuardedArray x(in, offset);
          YSignalKit::LimitInPlace(x.data(), b.lo, b.hi, count);
          ASSERT_TRUE(x.GuardsIntact()) << count;
          const std::vector<float> got = x.Values();
          for (int32_t i = 0; i < count; ++i) {
            const float v = in[static_cast<size_t>(i)];
            const float u = v < b.hi ? v : b.hi;
            const float want = u > b.lo ? u : b.lo;
            ASSERT_EQ(BitsOf(got[static_cast<size_t>(i)]), BitsOf(want)) << "count " << count << " at " << i << " lo " << b.lo;
          }
        }
      }
    }
  }
}

// The limit that also measures gives LimitInPlace's bits and the largest magnitude of what it left;
// the block peak is the largest magnitude and the minimum the smallest element, NaN passed over (a
// NaN first stays the minimum): each on every tier, every count to 150 at both starts, a stray at the
// start, middle or end.
TEST_P(YSignalKitLimitInPlaceTest, TheMeasuringLimitAndTheBlockPeakMatchTheScalarForms) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float strays[] = {3.0f, -7.5f, nan, -std::numeric_limits<float>::infinity()};
  for (int32_t count = 0; count <= 150; ++count) {
    std::vector<float> within(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) within[static_cast<size_t>(i)] = 0.013f * static_cast<float>((i * 37) % 150 - 75);
    for (int32_t p = 0; p < 3; ++p) {
      std::vector<float> in = within;
      if (count > 0) in[static_cast<size_t>(p == 0 ? 0 : p == 1 ? count / 2 : count - 1)] = strays[(count + p) % 4];
      float peak = 0.0f;
      for (float v : in) peak = std::fabs(v) > peak ? std::fabs(v) : peak;
      EXPECT_EQ(YSignalKit::MaximumAbsolute(in.data(), count), peak) << count;
      // The smallest element from the first on: a NaN first stays, a later one is passed over.
      float smallest = count > 0 ? in[0] : 0.0f;
      for (float v : in) smallest = v < smallest ? v : smallest;
      const float minimum = YSignalKit::Minimum(in.data(), count);
      EXPECT_TRUE(minimum == smallest || (std::isnan(minimum) && std::isnan(smallest))) << count << " " << minimum;
      // Bounds centred on zero and not.
      for (const float hi : {1.0f, 2.0f}) {
        const float lo = hi == 1.0f ? -1.0f : -0.5f;
        for (int32_t offset : kOffsets) {
          GuardedArray limited(in, offset);
          GuardedArray measured(in, offset);
          YSignalKit::LimitInPlace(limited.data(), lo, hi, count);
          const float got = YSignalKit::LimitAndMeasure(measured.data(), lo, hi, count);
          ASSERT_TRUE(measured.GuardsIntact()) << count;
          const std::vector<float> want = limited.Values();
          const std::vector<float> values = measured.Values();
          float largest = 0.0f;
          for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(BitsOf(values[static_cast<size_t>(i)]), BitsOf(want[static_cast<size_t>(i)])) << count << " at " << i;
            largest = std::max(largest, std::fabs(want[static_cast<size_t>(i)]));
          }
          EXPECT_EQ(got, largest) << count << " hi " << hi;
        }
      }
    }
  }
}

// A block within centred bounds is read once for its largest magnitude; any other goes through the
// runs. Either way the measuring limit leaves LimitInPlace's bits, and its peak is the scalar largest
// magnitude of what it left and the block peak of it, bit for bit, also with denormals read as zero
// (the audio thread's setting, under which a denormal peak is left to the runs): long blocks with a
// stray in the last register or the scalar tail, zeros of both signs, denormals alone and beside a
// normal peak, elements at the bounds, infinite bounds, a negative hi.
TEST_P(YSignalKitLimitInPlaceTest, TheMeasuringLimitReadsAWithinBlockOnceAndGivesTheRunsAnswer) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min() * 3.0f;
  const struct {
    const char* name;
    float hi;
    float fill;       // every element, alternating in sign
    float stray;      // put at the place below, 0 for none
    int32_t place;    // 0 first, 1 last full register, 2 last element
  } cases[] = {
      {"program", 1e5f, 0.8f, 0.0f, 0},
      {"zeros", 1e5f, 0.0f, 0.0f, 0},
      {"negative zeros", 1e5f, -0.0f, 0.0f, 0},
      {"denormals", 1e5f, tiny, 0.0f, 0},
      {"denormals and a normal peak", 1e5f, tiny, 0.25f, 2},
      {"a normal peak among zeros", 1e5f, 0.0f, -0.5f, 1},
      {"a peak at hi", 1.0f, 0.5f, 1.0f, 2},
      {"a peak at -hi", 1.0f, 0.5f, -1.0f, 1},
      {"over hi last", 1e5f, 0.8f, 2e5f, 2},
      {"over hi in the last register", 1e5f, 0.8f, -3e5f, 1},
      {"NaN last", 1e5f, 0.8f, nan, 2},
      {"NaN first", 1e5f, 0.8f, nan, 0},
      {"infinity within infinite bounds", inf, 0.8f, -inf, 1},
      {"a negative hi", -1.0f, 0.25f, 0.0f, 0},
  };
  for (const bool denormalsAreZero : {false, true}) {
    const uint32_t saved = denormalsAreZero ? YSignalKit::EnableFlushToZero() : 0;
    for (const auto& c : cases) {
      for (const int32_t count : {0, 1, 7, 8, 9, 31, 32, 33, 64, 100, 511, 512, 513}) {
        std::vector<float> in(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) in[static_cast<size_t>(i)] = i % 2 == 0 ? c.fill : -c.fill;
        if (count > 0 && c.stray != 0.0f) {
          const int32_t at = c.place == 0 ? 0 : c.place == 2 ? count - 1 : std::max(0, (count / 8) * 8 - 3);
          in[static_cast<size_t>(at)] = c.stray;
        }
        for (int32_t offset : kOffsets) {
          GuardedArray limited(in, offset);
          GuardedArray measured(in, offset);
          YSignalKit::LimitInPlace(limited.data(), -c.hi, c.hi, count);
          const float got = YSignalKit::LimitAndMeasure(measured.data(), -c.hi, c.hi, count);
          ASSERT_TRUE(measured.GuardsIntact()) << c.name << " " << count;
          const std::vector<float> want = limited.Values();
          const std::vector<float> values = measured.Values();
          // A block within the bounds (by the magnitudes' bits, whatever the setting) is left as it
          // came; denormals read as zero compare equal to their limit, so which of them a run
          // writes back is the runs' own matter and only the peak of what is left is checked.
          bool within = true;
          for (float v : in) within = within && (BitsOf(v) & 0x7fffffffu) <= BitsOf(c.hi) && c.hi >= 0.0f;
          float largest = 0.0f;
          for (int32_t i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (!denormalsAreZero) {
              ASSERT_EQ(BitsOf(values[k]), BitsOf(want[k])) << c.name << " " << count << " at " << i;
            } else if (within) {
              ASSERT_EQ(BitsOf(values[k]), BitsOf(in[k])) << c.name << " " << count << " at " << i;
            }
            const float m = std::fabs(values[k]);
            largest = m > largest ? m : largest;
          }
          const float peak = YSignalKit::MaximumAbsolute(values.data(), count);
          EXPECT_EQ(BitsOf(got), BitsOf(peak)) << c.name << " " << count << " zero denormals " << denormalsAreZero;
          if (!denormalsAreZero) {
            EXPECT_EQ(BitsOf(got), BitsOf(largest)) << c.name << " " << count;
          }
        }
      }
    }
    if (denormalsAreZero) YSignalKit::RestoreFloatingPointControl(saved);
  }
}

// A bus limited and measured in one call leaves each channel as the single form does and answers the
// largest of their peaks: null channels passed over, none at all 0; blocks shorter than a register
// on every tier, one register, the whole read and the runs; a channel over the bounds, one holding a
// NaN, one of negative zeros.
TEST_P(YSignalKitLimitInPlaceTest, TheChannelFormIsTheSingleFormOverEachChannel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    float fills[3];   // one per channel, alternating in sign; NaN: that channel is null
    float stray;      // put at the middle of channel 1, 0 for none
  } cases[] = {
      {"within", {0.25f, -0.5f, 0.125f}, 0.0f},
      {"a null channel", {0.25f, nan, 0.75f}, 0.0f},
      {"over the bounds", {0.25f, -0.5f, 0.125f}, 3e5f},
      {"a NaN", {0.25f, 0.5f, 0.125f}, nan},
      {"negative zeros", {-0.0f, -0.0f, -0.0f}, 0.0f},
  };
  for (const auto& c : cases) {
    for (const int32_t count : {1, 2, 3, 5, 8, 15, 64, 200}) {
      for (const int32_t channels : {0, 1, 3}) {
        std::vector<std::vector<float>> single(3), joint(3);
        float* pointers[3] = {};
        float want = 0.0f;
        for (int32_t k = 0; k < channels; ++k) {
          if (std::isnan(c.fills[k])) continue;
          std::vector<float> in(static_cast<size_t>(count));
          for (int32_t i = 0; i < count; ++i) in[static_cast<size_t>(i)] = i % 2 == 0 ? c.fills[k] : -c.fills[k];
          if (k == 1 && c.stray != 0.0f) in[static_cast<size_t>(count / 2)] = c.stray;
          single[k] = in;
          joint[k] = in;
          pointers[k] = joint[k].data();
          want = std::max(want, YSignalKit::LimitAndMeasure(single[k].data(), -1e5f, 1e5f, count));
        }
        const float got = YSignalKit::LimitAndMeasureChannels(pointers, channels, -1e5f, 1e5f, count);
        EXPECT_EQ(BitsOf(got), BitsOf(want)) << c.name << " " << count << " x" << channels;
        for (int32_t k = 0; k < channels; ++k) {
          for (size_t i = 0; i < joint[k].size(); ++i) {
            ASSERT_EQ(BitsOf(joint[k][i]), BitsOf(single[k][i])) << c.name << " " << count << " channel " << k;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSignalKitLimitInPlaceTest, testing::ValuesIn(kTierLevels), ::TierName);

// The constant gain and the product of two arrays on each tier against the plain product, element
// by element and bit for bit: counts 0, 1, 7, 8, 9, 15-17, 31-33, 63-65 and 512 (each tier's
// four-register steps, single registers and tail), at an aligned and an unaligned start, apart and
// in place, with denormals,
// signed zeros, infinities and a NaN with a payload among the elements, gains of every kind (the
// in-place form's exact 1 and 0 keep their own rules), and flush-to-zero off and on. Nothing outside
// the array is written; the channel set's form gives each channel the in-place form's bits.
class YSignalKitScaleTest : public YTierTest {};

TEST_P(YSignalKitScaleTest, TheConstantGainIsThePlainProductOnEveryTier) {
  const float inf = std::numeric_limits<float>::infinity();
  const float payload = FloatFromBits(0x7FC01234u);
  const float specials[] = {1e-40f, -1e-42f, -0.0f, 0.0f, inf, -inf, payload, 3.5f};
  const float gains[] = {0.5f, -1.25f, 1e-39f, -0.0f, 0.0f, 1.0f, inf, payload, 2e38f};
  const int32_t counts[] = {0, 1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 512};
  for (const bool flush : {false, true}) {
    const unsigned int mxcsr = _mm_getcsr();
    if (flush) _mm_setcsr(mxcsr | 0x8040u);
    for (const int32_t count : counts) {
      std::vector<float> in(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        in[static_cast<size_t>(i)] = i % 5 == 2 ? specials[(i / 5) % 8] : 0.37f * static_cast<float>((i * 29) % 61 - 30);
      }
      for (const float gain : gains) {
        for (const int32_t offset : kOffsets) {
          GuardedArray source(in, offset);
          GuardedArray apart(std::vector<float>(in.size(), 9.0f), offset);
          GuardedArray inPlace(in, offset);
          YSignalKit::MultiplyByConstant(apart.data(), source.data(), gain, count);
          // The product of two arrays: the gain's array times the elements, apart and in place of
          // either factor.
          const std::vector<float> gainArray(in.size(), gain);
          GuardedArray factor(gainArray, offset);
          GuardedArray product(std::vector<float>(in.size(), 9.0f), offset);
          GuardedArray intoFirst(in, offset);
          GuardedArray intoSecond(gainArray, offset);
          YSignalKit::Multiply(product.data(), source.data(), factor.data(), count);
          YSignalKit::Multiply(intoFirst.data(), intoFirst.data(), factor.data(), count);
          YSignalKit::Multiply(intoSecond.data(), source.data(), intoSecond.data(), count);
          ASSERT_TRUE(product.GuardsIntact() && intoFirst.GuardsIntact() && intoSecond.GuardsIntact()) << count;
          for (const std::vector<float>& got : {product.Values(), intoFirst.Values(), intoSecond.Values()}) {
            for (int32_t i = 0; i < count; ++i) {
              const float want = in[static_cast<size_t>(i)] * gain;
              ASSERT_EQ(BitsOf(got[static_cast<size_t>(i)]), BitsOf(want)) << "product, count " << count << " at " << i;
            }
          }
          YSignalKit::MultiplyByConstantInPlace(inPlace.data(), gain, count);
          // The channel set's form: the same on each of two channels.
          GuardedArray first(in, offset);
          GuardedArray second(in, 1 - offset);
          float* const pair[2] = {first.data(), second.data()};
          YSignalKit::MultiplyChannelsByConstantInPlace(pair, 2, gain, count);
          ASSERT_TRUE(apart.GuardsIntact() && inPlace.GuardsIntact() && first.GuardsIntact() && second.GuardsIntact())
              << count;
          const std::vector<float> got = apart.Values();
          const std::vector<float> gotInPlace = inPlace.Values();
          for (const std::vector<float>& channel : {first.Values(), second.Values()}) {
            for (int32_t i = 0; i < count; ++i) {
              ASSERT_EQ(BitsOf(channel[static_cast<size_t>(i)]), BitsOf(gotInPlace[static_cast<size_t>(i)]))
                  << "channel set, count " << count << " at " << i;
            }
          }
          for (int32_t i = 0; i < count; ++i) {
            const float x = in[static_cast<size_t>(i)];
            const float want = x * gain;
            const float wantInPlace = gain == 1.0f ? x : (gain == 0.0f ? 0.0f : want);
            ASSERT_EQ(BitsOf(got[static_cast<size_t>(i)]), BitsOf(want))
                << "count " << count << " at " << i << " gain " << gain << " flush " << flush;
            ASSERT_EQ(BitsOf(gotInPlace[static_cast<size_t>(i)]), BitsOf(wantInPlace))
                << "in place, count " << count << " at " << i << " gain " << gain << " flush " << flush;
          }
        }
      }
    }
    _mm_setcsr(mxcsr);
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSignalKitScaleTest, testing::ValuesIn(kTierLevels), ::TierName);

