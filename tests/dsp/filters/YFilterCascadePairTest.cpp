// RunFilterCascadePair against two calls of the single cascade kernel (bit for bit) and against the
// double-precision recursion, in every processor tier this machine runs.
#include "dsp/filters/YFilterCascadePair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace cascade_pair_test {

constexpr double kRate = 48000.0;
constexpr double kLimit = 100000.0;

YFilterSection Designed(YFilterType type, double gainDb, double frequency, double q) {
  YFilterSection s;
  s.Design(type, gainDb, frequency, kRate, q);
  return s;
}

// n sections of an equalizer's kind, the right channel's a little apart from the left's.
std::vector<YFilterSection> Bands(int32_t n, double shift, double gainDb) {
  const YFilterType types[4] = {YFilterType::LowShelf, YFilterType::Peak, YFilterType::Peak, YFilterType::HighShelf};
  std::vector<YFilterSection> s;
  for (int32_t i = 0; i < n; ++i) {
    const double frequency = 60.0 * std::pow(1.9, i) * shift;
    s.push_back(Designed(types[i % 4], (i % 2 == 0 ? gainDb : -gainDb), frequency, 0.7 + 0.3 * i));
  }
  return s;
}

std::vector<float> Noise(int32_t n, uint32_t seed, float scale) {
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0) * scale;
  }
  return v;
}

uint32_t Bits(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

// One channel's sections, states and the pointer lists the kernels take.
struct Channel {
  std::vector<YFilterSection> sections;
  std::vector<YFilterState> states;
  std::vector<YFilterSection*> sectionPointers;
  std::vector<YFilterState*> statePointers;
  explicit Channel(std::vector<YFilterSection> s) : sections(std::move(s)), states(sections.size()) {
    for (size_t i = 0; i < sections.size(); ++i) {
      sectionPointers.push_back(&sections[i]);
      statePointers.push_back(&states[i]);
    }
  }
};

class YFilterCascadePairTest : public YTierTest {};

// Section counts on both sides of the pair's room (four a channel in every tier)
// and blocks on both sides of eight samples, with ragged ends; the loud case drives the sections to
// the limit, which the wave's steady runs then take again held.
TEST_P(YFilterCascadePairTest, EachChannelIsTheSingleCascadeBitForBit) {
  struct Case {
    int32_t sections;
    float level;
    double gainDb;
  };
  const Case cases[] = {{1, 0.5f, 6.0}, {2, 0.5f, 6.0}, {3, 0.5f, 12.0}, {4, 0.5f, 6.0},
                        {5, 0.5f, 6.0}, {8, 0.5f, 9.0}, {9, 0.5f, 6.0},  {4, 60000.0f, 24.0}};
  const int32_t blocks[] = {512, 64, 13, 8, 7, 1, 100, 256};
  for (const Case& k : cases) {
    Channel pairLeft(Bands(k.sections, 1.0, k.gainDb)), pairRight(Bands(k.sections, 1.13, k.gainDb));
    Channel soloLeft(Bands(k.sections, 1.0, k.gainDb)), soloRight(Bands(k.sections, 1.13, k.gainDb));
    const std::vector<float> left = Noise(4096, 7, k.level), right = Noise(4096, 8, k.level);
    std::vector<float> pairOut[2] = {left, right};
    std::vector<float> soloOut[2] = {left, right};
    int32_t done = 0;
    for (int32_t b = 0; done < 4096; ++b) {
      const int32_t n = std::min(blocks[b % 8], 4096 - done);
      YFilterSection* const* sections[2] = {pairLeft.sectionPointers.data(), pairRight.sectionPointers.data()};
      YFilterState* const* states[2] = {pairLeft.statePointers.data(), pairRight.statePointers.data()};
      const float* in[2] = {pairOut[0].data() + done, pairOut[1].data() + done};
      float* out[2] = {pairOut[0].data() + done, pairOut[1].data() + done};
      RunFilterCascadePair(sections, states, k.sections, in, out, n);
      Channel* solo[2] = {&soloLeft, &soloRight};
      for (int32_t c = 0; c < 2; ++c) {
        float* x = soloOut[c].data() + done;
        YVectorKernelTable::ProcessFilterCascadeIndirect(solo[c]->sectionPointers.data(), solo[c]->statePointers.data(),
                                                         k.sections, x, x, n, 0);
      }
      done += n;
    }
    for (int32_t c = 0; c < 2; ++c) {
      int32_t differing = 0;
      for (size_t i = 0; i < left.size(); ++i) differing += Bits(pairOut[c][i]) != Bits(soloOut[c][i]) ? 1 : 0;
      EXPECT_EQ(differing, 0) << k.sections << " sections, level " << k.level << ", channel " << c;
    }
    const Channel* pair[2] = {&pairLeft, &pairRight};
    const Channel* solo[2] = {&soloLeft, &soloRight};
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < k.sections; ++i) {
        const YFilterState& a = pair[c]->states[i];
        const YFilterState& b = solo[c]->states[i];
        EXPECT_TRUE(a.X1 == b.X1 && a.X2 == b.X2 && a.Y1 == b.Y1 && a.Y2 == b.Y2)
            << k.sections << " sections, channel " << c << ", section " << i;
      }
    }
  }
}

// The edges of the kernel's roads, each against two calls of the single cascade kernel: one to
// eight sections (the pair's wave of one or two vectors and the single cascades beyond), blocks of
// 0, 1, 7, 8, 9 and 512 samples in turn, sections at rest (0 dB: not an identity in floating
// point) or redesigned after every block, and inputs with denormals, signed zeros, NaN and
// infinities. Outputs and histories are compared by their bits, NaN payloads included.
TEST_P(YFilterCascadePairTest, EdgesAreTheSingleCascadesBitForBit) {
  enum class Input { Noise, Denormal, NonFinite };
  struct Case {
    Input input;
    double gainDb;  // 0: every section at rest
    bool moving;    // redesigned with another gain after every block
  };
  const Case cases[] = {{Input::Noise, 6.0, false},    {Input::Noise, 0.0, false},    {Input::Noise, 6.0, true},
                        {Input::Denormal, 6.0, false}, {Input::Denormal, 0.0, true}, {Input::NonFinite, 6.0, false},
                        {Input::NonFinite, 0.0, false}};
  const int32_t blocks[] = {0, 1, 7, 8, 9, 512};
  constexpr int32_t kRounds = 2;
  constexpr int32_t kLength = kRounds * (0 + 1 + 7 + 8 + 9 + 512);
  auto source = [](Input input, uint32_t seed) {
    std::vector<float> v = Noise(kLength, seed, 0.5f);
    if (input == Input::Denormal) {
      for (size_t i = 0; i < v.size(); ++i) v[i] = i % 3 == 0 ? v[i] * 1e-38f : (i % 3 == 1 ? v[i] : v[i] * 1e-44f);
    } else if (input == Input::NonFinite) {
      const float specials[] = {-0.0f, 0.0f, INFINITY, -INFINITY, NAN, -0.0f};
      for (int32_t k = 0; k < 6; ++k) v[static_cast<size_t>(40 + 180 * k)] = specials[k];
    }
    return v;
  };
  auto design = [](Channel& c, double gainDb, double shift) {
    const std::vector<YFilterSection> s = Bands(static_cast<int32_t>(c.sections.size()), shift, gainDb);
    for (size_t i = 0; i < s.size(); ++i) {
      c.sections[i].Design(s[i].Type, gainDb == 0.0 ? 0.0 : (i % 2 == 0 ? gainDb : -gainDb),
                           60.0 * std::pow(1.9, static_cast<double>(i)) * shift, kRate, 0.7 + 0.3 * static_cast<double>(i));
    }
  };
  for (const Case& k : cases) {
    for (int32_t n = 1; n <= 8; ++n) {
      Channel pair[2] = {Channel(Bands(n, 1.0, k.gainDb)), Channel(Bands(n, 1.13, k.gainDb))};
      Channel solo[2] = {Channel(Bands(n, 1.0, k.gainDb)), Channel(Bands(n, 1.13, k.gainDb))};
      const std::vector<float> input[2] = {source(k.input, 11), source(k.input, 12)};
      std::vector<float> pairOut[2] = {std::vector<float>(kLength, 7.0f), std::vector<float>(kLength, 7.0f)};
      std::vector<float> soloOut[2] = {pairOut[0], pairOut[1]};
      int32_t done = 0;
      for (int32_t b = 0; b < kRounds * 6; ++b) {
        const int32_t count = blocks[b % 6];
        YFilterSection* const* sections[2] = {pair[0].sectionPointers.data(), pair[1].sectionPointers.data()};
        YFilterState* const* states[2] = {pair[0].statePointers.data(), pair[1].statePointers.data()};
        const float* in[2] = {input[0].data() + done, input[1].data() + done};
        float* out[2] = {pairOut[0].data() + done, pairOut[1].data() + done};
        RunFilterCascadePair(sections, states, n, in, out, count);
        for (int32_t c = 0; c < 2; ++c) {
          YVectorKernelTable::ProcessFilterCascadeIndirect(solo[c].sectionPointers.data(), solo[c].statePointers.data(),
                                                           n, input[c].data() + done, soloOut[c].data() + done, count, 0);
        }
        done += count;
        if (k.moving) {
          const double gain = (b % 2 == 0 ? -1.0 : 1.0) * (3.0 + b);
          for (int32_t c = 0; c < 2; ++c) {
            design(pair[c], gain, c == 0 ? 1.0 : 1.13);
            design(solo[c], gain, c == 0 ? 1.0 : 1.13);
          }
        }
      }
      for (int32_t c = 0; c < 2; ++c) {
        int32_t differing = 0;
        for (int32_t i = 0; i < kLength; ++i) differing += Bits(pairOut[c][i]) != Bits(soloOut[c][i]) ? 1 : 0;
        EXPECT_EQ(differing, 0) << n << " sections, case " << (&k - cases) << ", channel " << c;
        for (int32_t i = 0; i < n; ++i) {
          EXPECT_EQ(std::memcmp(&pair[c].states[i], &solo[c].states[i], sizeof(YFilterState)), 0)
              << n << " sections, case " << (&k - cases) << ", channel " << c << ", section " << i;
        }
      }
    }
  }
}

// The bound the header states: each output within one float ulp (plus 1e-12 of full scale) of the
// recursion in long double, section after section, held at the limit, rounded once at the end.
TEST_P(YFilterCascadePairTest, StaysWithinAFloatUlpOfTheDoublePrecisionCascade) {
  for (const int32_t n : {4, 8}) {
    Channel left(Bands(n, 1.0, 6.0)), right(Bands(n, 1.21, 6.0));
    const std::vector<float> input[2] = {Noise(2048, 3, 0.5f), Noise(2048, 4, 0.5f)};
    std::vector<float> out[2] = {std::vector<float>(2048), std::vector<float>(2048)};
    for (int32_t done = 0; done < 2048; done += 64) {
      YFilterSection* const* sections[2] = {left.sectionPointers.data(), right.sectionPointers.data()};
      YFilterState* const* states[2] = {left.statePointers.data(), right.statePointers.data()};
      const float* in[2] = {input[0].data() + done, input[1].data() + done};
      float* to[2] = {out[0].data() + done, out[1].data() + done};
      RunFilterCascadePair(sections, states, n, in, to, 64);
    }
    const Channel* channels[2] = {&left, &right};
    for (int32_t c = 0; c < 2; ++c) {
      std::vector<long double> x1(n), x2(n), y1(n), y2(n);
      double worst = 0.0;
      for (size_t i = 0; i < input[c].size(); ++i) {
        long double v = input[c][i];
        for (int32_t s = 0; s < n; ++s) {
          const YFilterSection& f = channels[c]->sections[s];
          long double y = f.B0 * v + f.B1 * x1[s] + f.B2 * x2[s] + f.C1 * y1[s] + f.C2 * y2[s];
          y = y > kLimit ? kLimit : (y < -kLimit ? -kLimit : y);
          x2[s] = x1[s];
          x1[s] = v;
          y2[s] = y1[s];
          y1[s] = y;
          v = y;
        }
        const double want = static_cast<double>(v);
        const double ulp = std::nextafter(static_cast<float>(std::fabs(want)), INFINITY) - static_cast<float>(std::fabs(want));
        worst = std::max(worst, std::fabs(static_cast<double>(out[c][i]) - want) / (ulp + 1e-12));
      }
      EXPECT_LE(worst, 1.0) << n << " sections, channel " << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFilterCascadePairTest, testing::ValuesIn(kTierLevels), ::TierName);

}  // namespace cascade_pair_test
