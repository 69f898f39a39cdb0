// A row set to its own value changes nothing, through the built module in each format's host: a
// host that sends back what it reads of a row (VST2 a float, VST3 the double) leaves every target,
// ramp and module state where it was, so the instance renders as one that was never touched, bit
// for bit. Each row alone and every row together, before the first block and between blocks; for
// VST3 on the audio thread's road and on the host thread's. The signal opens with digital silence
// and then strikes, as a session's first bars do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/stress/CorvaneStressHost.h"

namespace corvane_defaults {

using Format = CorvaneStressHost::Format;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// A quarter of a second of silence, then a strike every 4000 frames.
constexpr int32_t kSilentFrames = 12000;
constexpr int32_t kFrames = 36000;
// The block before which the sets between blocks come: inside the silence, so that whatever a set
// disturbs is heard on the strikes; one row per block from here reaches well into them.
constexpr int32_t kSetBlock = 4;

// Both channels one after the other.
using Frames = std::vector<float>;

// Decaying noise strikes after the silence, different on each channel, the same every time.
const Frames& Signal() {
  static const Frames signal = [] {
    Frames s(2 * static_cast<size_t>(kFrames), 0.0f);
    uint32_t state = 308;
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = kSilentFrames; i < kFrames; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        const int32_t since = (i - kSilentFrames) % 4000;
        s[static_cast<size_t>(c * kFrames + i)] = static_cast<float>((c == 0 ? 0.7 : 0.5) * std::exp(-since / 500.0) * noise);
      }
    }
    return s;
  }();
  return signal;
}

std::string FirstDifference(const Frames& expected, const Frames& actual) {
  size_t count = 0;
  size_t first = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (std::memcmp(&expected[i], &actual[i], sizeof(float)) == 0) continue;
    if (count++ == 0) first = i;
  }
  if (count == 0) return {};
  std::ostringstream text;
  text << std::setprecision(9) << count << " samples differ, the first at " << first << " (" << expected[first] << " vs "
       << actual[first] << ")";
  return text.str();
}

enum class Road { kAudioThread, kHostThread };

// Which rows a take sets to their own value, and when: every row before the first block (row -1),
// or one row; all of them before block kSetBlock, or row r before block kSetBlock + r.
struct Plan {
  bool together = true;
  int32_t row = -1;  // the one row of a take before the first block, else -1 for all
  bool beforeFirstBlock = true;
  Road road = Road::kAudioThread;
};

class CorvaneDefaultsTest : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    host_ = std::make_unique<CorvaneStressHost>(GetParam());
    ASSERT_TRUE(host_->Load()) << host_->LastError();
  }

  // Each row the host's own value, as it reads it at that moment.
  void SetOwnValue(int32_t row, Road road) {
    const double value = host_->Value(row);
    if (road == Road::kAudioThread) {
      host_->Automate(row, value);
    } else {
      host_->SetFromHostThread(row, value);
    }
  }

  // A new instance's render of the signal with plan's sets (nullptr: none).
  Frames Take(const Plan* plan) {
    EXPECT_TRUE(host_->Create());
    host_->Start(kRate, kBlock);
    const int32_t rows = host_->ParameterCount();
    if (plan != nullptr && plan->beforeFirstBlock) {
      for (int32_t row = 0; row < rows; ++row) {
        if (plan->row < 0 || plan->row == row) SetOwnValue(row, plan->road);
      }
    }
    const Frames output = host_->Play(Signal(), kFrames, kBlock, [&](int32_t block) {
      if (plan == nullptr || plan->beforeFirstBlock) return;
      for (int32_t row = 0; row < rows; ++row) {
        if (block == kSetBlock + (plan->together ? 0 : row)) SetOwnValue(row, plan->road);
      }
    });
    host_->Destroy();
    return output;
  }

  std::unique_ptr<CorvaneStressHost> host_;
};

std::string FormatLabel(const ::testing::TestParamInfo<Format>& info) { return CorvaneStressHost::FormatName(info.param); }

TEST_P(CorvaneDefaultsTest, EveryRowSetToItsOwnValueRendersAsAnUntouchedInstance) {
  const Frames untouched = Take(nullptr);
  double energy = 0.0;
  for (const float x : untouched) energy += static_cast<double>(x) * x;
  ASSERT_GT(energy, 1.0) << "the strip played silence";

  const std::vector<Road> roads = GetParam() == Format::kVST3 ? std::vector<Road>{Road::kAudioThread, Road::kHostThread}
                                                              : std::vector<Road>{Road::kAudioThread};
  for (const Road road : roads) {
    const char* roadName = road == Road::kAudioThread ? " (audio thread)" : " (host thread)";
    const Plan allBefore{true, -1, true, road};
    EXPECT_EQ(FirstDifference(untouched, Take(&allBefore)), "") << "every row before the first block" << roadName;
    const Plan allBetween{true, -1, false, road};
    EXPECT_EQ(FirstDifference(untouched, Take(&allBetween)), "") << "every row between blocks" << roadName;
    // One row in each block from kSetBlock on: every set alone between blocks, in one take.
    const Plan eachBetween{false, -1, false, road};
    EXPECT_EQ(FirstDifference(untouched, Take(&eachBetween)), "") << "one row after another between blocks" << roadName;
  }
  // Each row alone before the first block.
  EXPECT_TRUE(host_->Create());
  const int32_t rows = host_->ParameterCount();
  host_->Destroy();
  for (int32_t row = 0; row < rows; ++row) {
    const Plan one{true, row, true, Road::kAudioThread};
    EXPECT_EQ(FirstDifference(untouched, Take(&one)), "") << "host row " << row << " alone before the first block";
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CorvaneDefaultsTest, ::testing::Values(Format::kVST2, Format::kVST3), FormatLabel);

}  // namespace corvane_defaults
