// The sonogram: the uninitialised bitmap, empty and silent samples, the gradient, FFT sizes, where a
// tone lands, the number of tasks and a picture independent of it, in both orientations.
#include "gui/audiofile/YFrameAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/image/YBitmap.h"
#include "model/audiofile/YSampleBuffer.h"
#include "platform/YPlatformThread.h"
#include "support/YProgressWatchdog.h"

namespace {

using core_test::ExpectThrows;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A render waits for its tasks on the system's worker pool: the watchdog turns one that hangs into a
// failure.
class YFrameAnalyzerTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves a test early, so a thread count set by one test does not carry
  // over into the next.
  void TearDown() override { YPlatformSetHardwareConcurrencyForTest(0); }
  YProgressWatchdog watchdog_{"renders on the worker pool", {"test thread"}};

  template <typename Value>
  static void FillSample(YSampleBuffer& sample, double rate, int32_t length, Value value) {
    // The samples can stay uncleared here because the loop below writes each one of the only
    // channel.
    sample.Setup(1, rate, length, YClearSamples::No);
    for (int32_t i = 0; i < length; ++i) sample.Channel(0)[i] = static_cast<float>(value(i));
  }
  // Deterministic white noise in -1 .. 1.
  static double Noise(int32_t i) {
    // Unsigned arithmetic wraps, so x covers 0 .. 2^32 - 1 and the division by 2^31 gives 0 to
    // just under 2, shifted down by 1. The value depends on i alone: no state is kept, and samples
    // filled in any order or in another test come out equal.
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<double>(x) / 2147483648.0 - 1.0;
  }
  static std::vector<uint32_t> PixelsOf(const YBitmap& b) {
    // Width is widened before the multiplication so that the product cannot overflow 32 bits. The
    // copy takes the rows as lying one after another without padding.
    return std::vector<uint32_t>(b.Pixels(), b.Pixels() + int64_t{b.Width()} * b.Height());
  }
};

TEST_F(YFrameAnalyzerTest, ABitmapOfNoPixelsThrowsAndAnEmptySampleFillsColourZero) {
  YFrameAnalyzer sonogram;
  YSampleBuffer sample;
  FillSample(sample, 48000.0, 100, [](int32_t) { return 0.5; });
  YBitmap none;
  ExpectThrows([&] { sonogram.Render(sample, none); }, "Bitmap is not initialized.", 0);

  YSampleBuffer empty;
  YBitmap bitmap;
  bitmap.SetSize(9, 4);
  // A colour other than 0 beforehand makes the check below prove that Render wrote each pixel, not
  // that it left them alone.
  bitmap.Fill(0x12345678u);
  sonogram.Render(empty, bitmap);
  for (uint32_t p : PixelsOf(bitmap)) ASSERT_EQ(p, 0u);
  EXPECT_EQ(sonogram.GetTaskCount(), 0);  // nothing to render, no tasks made
}

TEST_F(YFrameAnalyzerTest, TheGradientOfTheDefaultColours) {
  YFrameAnalyzer sonogram;
  struct Case {
    double level;
    uint32_t color;
  };
  // The colours sit 0.2 apart, and levels outside 0 .. 1 take the nearest end. At 0.1 the bytes of
  // 0xFF143C78 are halved: 255 to 127, 20 to 10, 60 to 30 and 120 to 60, which is 0x7F0A1E3C.
  const Case cases[] = {
      {-1.0, 0x00000000u}, {0.0, 0x00000000u}, {0.2, 0xFF143C78u}, {0.4, 0xFFBE6E00u}, {0.6, 0xFFFFBE00u},
      {0.8, kWhite},       {1.0, kWhite},      {7.0, kWhite},
      // halfway from colour 0 to colour 1: X = 128, (upper * 128 + lower * 127) / 256 per byte
      {0.1, 0x7F0A1E3Cu},
  };
  for (const Case& c : cases) EXPECT_EQ(sonogram.LevelColor(c.level), c.color) << c.level;
}

TEST_F(YFrameAnalyzerTest, TheFFTSizeIsTheNearestPowerOfTwoOf85Milliseconds) {
  struct Case {
    double rate;
    int32_t size;
  };
  // 85 ms at 44100 Hz are about 3750 samples, nearer to 4096 than to 2048; at 22050 Hz about 1875,
  // nearer to 2048.
  const Case cases[] = {{48000.0, 4096}, {44100.0, 4096}, {96000.0, 8192}, {22050.0, 2048},
                        {11025.0, 1024}, {36000.0, 2048} /* 3072: a tie takes the smaller */};
  for (const Case& c : cases) EXPECT_EQ(YFrameAnalyzer::FrameSizeFor(c.rate), c.size) << c.rate;

  YFrameAnalyzer sonogram;
  YSampleBuffer sample;
  FillSample(sample, 44100.0, 5000, Noise);
  YBitmap bitmap;
  bitmap.SetSize(4, 4);
  sonogram.Render(sample, bitmap);
  // Tasks exist only after a render that had something to draw, and GetTask(0) below needs one.
  ASSERT_GT(sonogram.GetTaskCount(), 0);
  EXPECT_EQ(sonogram.GetTask(0)->GetFFTSize(), 4096);
}

TEST_F(YFrameAnalyzerTest, SilenceIsTransparentBlackAndAnyLevelAboveTheRangeIsWhite) {
  YSampleBuffer silence;
  FillSample(silence, 48000.0, 20000, [](int32_t) { return 0.0; });
  YSampleBuffer noise;
  FillSample(noise, 48000.0, 20000, Noise);
  for (uint8_t orientation : {0, 1}) {
    YFrameAnalyzer sonogram;
    sonogram.Orientation = orientation;
    YBitmap bitmap;
    bitmap.SetSize(13, 17);
    sonogram.Render(silence, bitmap);
    for (uint32_t p : PixelsOf(bitmap)) ASSERT_EQ(p, 0u);
    // The same object renders again, so changed levels must take effect on the next Render. With
    // the range ending at -300 dB, the noise lies above the maximum everywhere.
    sonogram.LevelMinimum = -400.0;
    sonogram.LevelMaximum = -300.0;
    sonogram.Render(noise, bitmap);
    for (uint32_t p : PixelsOf(bitmap)) ASSERT_EQ(p, kWhite);
  }
}

TEST_F(YFrameAnalyzerTest, AFullScaleToneShowsAtItsFrequencyAtTheTopLevel) {
  YSampleBuffer sample;
  FillSample(sample, 44100.0, 44100, [](int32_t i) { return std::sin(2.0 * 3.14159265358979 * 1000.0 * i / 44100.0); });
  YFrameAnalyzer sonogram;  // -140 .. 0 dB
  YBitmap bitmap;
  bitmap.SetSize(6, 1024);  // one pixel per display point
  sonogram.Render(sample, bitmap);
  // Display point j lies at 20 Hz * 1000^(j / 1023): 1 kHz between points 579 and 580.
  for (int32_t x = 1; x < 5; ++x) {
    // Low frequencies are at the bottom, so point j is in row 1023 - j. Point 580 is about 1004
    // Hz; the bins of a 4096-point FFT are 10.8 Hz apart at this rate, so it lies within one bin
    // of the tone.
    EXPECT_EQ(bitmap.Pixel(x, 1023 - 580), kWhite) << x;
    EXPECT_NE(bitmap.Pixel(x, 1023 - 300), kWhite) << x;  // about 100 Hz
    EXPECT_NE(bitmap.Pixel(x, 1023 - 900), kWhite) << x;  // about 9 kHz
  }
}

TEST_F(YFrameAnalyzerTest, TheFirstRenderMakesATaskPerHardwareThreadButOne) {
  struct Case {
    uint32_t threads;
    int32_t tasks;
  };
  // One thread still gives one task, not zero; from two threads on it is the count less one.
  const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {8, 7}};
  YSampleBuffer sample;
  FillSample(sample, 48000.0, 3000, Noise);
  for (const Case& c : cases) {
    // Must come before the first Render, which fixes the number of tasks for the life of the
    // object. That is also why each case makes its own YFrameAnalyzer.
    YPlatformSetHardwareConcurrencyForTest(c.threads);
    YFrameAnalyzer sonogram;
    YBitmap bitmap;
    bitmap.SetSize(5, 3);
    sonogram.Render(sample, bitmap);
    EXPECT_EQ(sonogram.GetTaskCount(), c.tasks) << c.threads;
    YPlatformSetHardwareConcurrencyForTest(16);  // later renders keep their tasks
    sonogram.Render(sample, bitmap);
    EXPECT_EQ(sonogram.GetTaskCount(), c.tasks) << c.threads;
  }
}

TEST_F(YFrameAnalyzerTest, ThePictureDoesNotDependOnTheNumberOfTasks) {
  YSampleBuffer sample;
  // The tone rises from 0.05 to about 0.11 radians per sample, so columns differ from each other
  // and one drawn in the wrong place would change the picture.
  FillSample(sample, 44100.0, 30000, [](int32_t i) {
    return 0.3 * std::sin(0.05 * i + 1e-6 * i * i) + 0.01 * Noise(i);
  });
  for (uint8_t orientation : {0, 1}) {
    std::vector<uint32_t> pictures[2];
    int32_t index = 0;
    // These give one task and seven tasks.
    for (uint32_t threads : {2u, 8u}) {
      YPlatformSetHardwareConcurrencyForTest(threads);
      YFrameAnalyzer sonogram;
      sonogram.Orientation = orientation;
      sonogram.FirstSample = 1000;
      sonogram.LastSample = 28000;
      sonogram.FrequencyStart = 0.1;
      sonogram.FrequencyEnd = 0.9;
      YBitmap bitmap;
      // Neither 37 nor 23 divides by seven, so the shares of seven tasks are uneven whichever side
      // is split.
      bitmap.SetSize(37, 23);
      sonogram.Render(sample, bitmap);
      pictures[index++] = PixelsOf(bitmap);
    }
    EXPECT_EQ(pictures[0], pictures[1]) << "orientation " << int{orientation};
  }
}

TEST_F(YFrameAnalyzerTest, OneLineShowsTheCentreOfTheRange) {
  // Silence with a burst of noise around sample 5000 only: the middle of 0 .. 10000.
  YSampleBuffer sample;
  // The length of 10001 puts the last sample at 10000 and the exact middle at 5000. A 4096-sample
  // frame centred on either end would reach about 2048 samples inwards and miss the burst, leaving
  // the line black.
  FillSample(sample, 48000.0, 10001, [](int32_t i) { return i >= 4990 && i <= 5010 ? Noise(i) : 0.0; });
  YFrameAnalyzer sonogram;
  sonogram.LevelMinimum = -400.0;
  sonogram.LevelMaximum = -300.0;
  YBitmap bitmap;
  bitmap.SetSize(1, 8);
  sonogram.Render(sample, bitmap);
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(bitmap.Pixel(0, y), kWhite) << y;
}

}  // namespace
