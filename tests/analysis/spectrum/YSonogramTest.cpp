// The sonogram's receiving side: frames queued in order, the queue's limit, nothing queued before
// the ring is sized, and no allocation on the feeding thread.
#include <gtest/gtest.h>

#include "analysis/spectrum/YAnalyzerSource.h"
#include "analysis/spectrum/YSonogram.h"
#include "analysis/spectrum/YSpectralProcessor.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/threads/YLock.h"
#include "support/YAllocationCounter.h"

#include <vector>

namespace {

// Every display spectrum it computes is the number of the call, so the rows show arrival order.
class CountingProcessor final : public YSpectralProcessor {
 public:
  void ComputeDisplaySpectrum(YAnalyzerSource&, float* out, int32_t, double, YDisplayScratch&) noexcept override {
    ++calls;
    for (int32_t k = 0; k < YAnalyzerGraph::kPoints; ++k) out[k] = static_cast<float>(calls);
  }
  int32_t calls = 0;
};

class YSonogramTest : public ::testing::Test {
 protected:
  YSonogramTest() { sonogram.BindSource(&processor, &source, 0); }
  void Receive(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) sonogram.ReceiveFrame(source);
  }

  CountingProcessor processor;
  YAnalyzerSource source;
  Sonogram sonogram;
};

TEST_F(YSonogramTest, FramesArriveInOrderAndReplaceTheOldestRow) {
  Receive(2);
  EXPECT_EQ(sonogram.Pending(), 0) << "nothing is queued while the ring is empty";
  EXPECT_EQ(processor.calls, 0);

  sonogram.SetRowCount(4);
  Receive(3);
  EXPECT_EQ(sonogram.TakeQueuedFrames(), 3);
  for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(sonogram.RingRow(r)[100], static_cast<float>(r + 1)) << r;
  EXPECT_EQ(sonogram.RingRow(3)[0], 0.0f);
  EXPECT_EQ(sonogram.WriteIndex(), 3);
  Receive(2);
  sonogram.TakeQueuedFrames();
  EXPECT_EQ(sonogram.RingRow(3)[0], 4.0f);
  EXPECT_EQ(sonogram.RingRow(0)[0], 5.0f) << "the ring wraps onto its oldest row";
  EXPECT_EQ(sonogram.WriteIndex(), 1);

  sonogram.Clear();
  EXPECT_EQ(sonogram.RowCount(), 0);
  Receive(1);
  EXPECT_EQ(sonogram.Pending(), 0);
}

TEST_F(YSonogramTest, The257thPendingFrameIsDropped) {
  sonogram.SetRowCount(300);
  Receive(Sonogram::kMaxPending + 1);
  EXPECT_EQ(sonogram.Pending(), Sonogram::kMaxPending);
  EXPECT_EQ(processor.calls, Sonogram::kMaxPending);
  EXPECT_EQ(sonogram.TakeQueuedFrames(), Sonogram::kMaxPending);
  EXPECT_EQ(sonogram.RingRow(Sonogram::kMaxPending - 1)[0], static_cast<float>(Sonogram::kMaxPending));
}

TEST_F(YSonogramTest, TheFeedAllocatesNothing) {
  sonogram.SetRowCount(64);
  sonogram.SetRowCount(32);  // resizing the ring keeps the queue
  const int64_t allocations = test_support::CountAllocations([&] { Receive(Sonogram::kMaxPending + 10); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(sonogram.Pending(), Sonogram::kMaxPending);
}

// The analyzer's own sonogram: fed frames of source A queue spectra once it is sized and on, without
// allocating; switching the sonogram off clears it.
TEST_F(YSonogramTest, TheAnalyzerFeedsAndClearsItsSonogram) {
  YLock lock;
  YSpectrumAnalyzer analyzer;
  analyzer.settings.sourceFlags = YSpectrumAnalyzerSettings::kInputOffered;
  analyzer.settings.source = 0;
  analyzer.settings.enableWhenHidden = true;
  analyzer.settings.sonogramEnabled = true;
  analyzer.Setup(lock, 48000.0);
  Sonogram& sonogram = analyzer.SonogramGraph();
  sonogram.SetRowCount(128);
  std::vector<float> tone(4096);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (i % 48) < 24 ? 0.5f : -0.5f;
  const float* channels[] = {tone.data()};
  const int64_t allocations = test_support::CountAllocations([&] {
    for (int32_t block = 0; block < 4; ++block) analyzer.AnalyzeInput(channels, channels, 4096, 1);
  });
  EXPECT_EQ(allocations, 0);
  ASSERT_GT(sonogram.Pending(), 0);
  sonogram.TakeQueuedFrames();
  float largest = 0.0f;
  for (float v : sonogram.RingRow(0)) largest = std::max(largest, v);
  EXPECT_GT(largest, 0.0f) << "the queued row is the display spectrum of the tone";

  analyzer.settings.sonogramEnabled = false;
  analyzer.settings.enabled = false;
  analyzer.UpdateConfiguration(true);
  EXPECT_EQ(sonogram.RowCount(), 0);
}

}  // namespace
