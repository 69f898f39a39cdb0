// The level-history analysers of a meters panel: the ring operations (resize in both graph modes,
// turning to a write position, pushing), the pixel pipeline of the feeds, the linear and peak-level
// mappings and the set-up checks.
#include "model/meters/YLevelHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YMeters.h"

using core_test::ExpectThrows;
using meter_test::FillRing;
using meter_test::Values;

namespace {

using V = std::vector<float>;

// A panel owning one analyser of type T, set up for channels at rate.
template <class T = YLevelHistory>
struct PanelWith {
  // The panel is declared before the pointer because members are initialised in declaration order.
  // The struct never deletes history: AddAnalyser hands it to the panel, so the pointer is valid
  // as long as the panel lives.
  YMeters panel;
  T* history = new T;
  PanelWith(int32_t channels, double rate, bool isStatic) {
    panel.AddAnalyser(history);
    // The graph mode, channels and rate are set only after the analyser was added, so that it is
    // already in the panel when Setup and Reset run.
    panel.SetTimeGraphStatic(isStatic);
    panel.Setup(channels, rate);
    panel.Reset();
  }
};

}  // namespace

// ---- The ring ---------------------------------------------------------------------------------------------

TEST(YLevelHistoryTest, AScrollingRingKeepsItsNewestValuesInTimeOrder) {
  // In a full ring the write position is also the place of the oldest value, since the next push
  // overwrites it. The expected lists are in storage order after the resize.
  struct Case {
    int32_t position;  // write position in a full ring holding 1 .. 8
    int32_t length;
    V expected;
  };
  const Case cases[] = {
      {0, 4, {5, 6, 7, 8}},          // oldest first already
      {3, 4, {8, 1, 2, 3}},          // time order 4 5 6 7 8 1 2 3
      {0, 10, {-1, -1, 1, 2, 3, 4, 5, 6, 7, 8}},  // growing adds old fill values in front
      {5, 8, {1, 2, 3, 4, 5, 6, 7, 8}},           // same length: untouched
  };
  for (const Case& c : cases) {
    YHistoryRing ring;
    FillRing(ring, 8, c.position);
    ring.Resize(c.length, -1.0f, false);
    EXPECT_EQ(Values(ring), c.expected) << "position " << c.position << " length " << c.length;
    // A real resize stores the values oldest first, so writing goes on at place 0. At the same
    // length nothing is turned, and position 5 has to survive or the time order would be lost.
    EXPECT_EQ(ring.writePosition, c.length == 8 ? c.position : 0);
  }
  // Shrunk and grown again: the kept values stay the newest, fill goes before them.
  YHistoryRing ring;
  FillRing(ring, 8, 0);
  // The first resize keeps 5 6 7 8 and drops 1 to 4 for good. Growing to 6 then puts two fill
  // values in front instead of bringing 3 and 4 back.
  ring.Resize(4, -1.0f, false);
  ring.Resize(6, -1.0f, false);
  EXPECT_EQ(Values(ring), (V{-1, -1, 5, 6, 7, 8}));
}

// In static mode a value belongs to its place on the screen, so a resize cuts or extends at the
// end and moves nothing, whatever the write position is.
TEST(YLevelHistoryTest, AStaticRingKeepsItsPlacesAndRestartsAPositionBeyondTheEnd) {
  YHistoryRing ring;
  FillRing(ring, 8, 6);
  // Position 6 does not exist in a ring of 4, so writing restarts at 0. The later growth from 4 to
  // 6 finds position 2 still inside and leaves it alone.
  ring.Resize(4, -1.0f, true);
  EXPECT_EQ(Values(ring), (V{1, 2, 3, 4}));
  EXPECT_EQ(ring.writePosition, 0);
  ring.writePosition = 2;
  ring.Resize(6, -1.0f, true);
  EXPECT_EQ(Values(ring), (V{1, 2, 3, 4, -1, -1}));
  EXPECT_EQ(ring.writePosition, 2);
  ring.Resize(-3, 0.0f, true);  // counts as 0
  EXPECT_EQ(ring.GetLength(), 0);
}

TEST(YLevelHistoryTest, MovingTheWritePositionTurnsTheNewestValuesToTheFront) {
  YHistoryRing ring;
  FillRing(ring, 8, 5);  // the values written at 2, 3 and 4 are the three newest
  // Before the call the next push would replace the 6 at place 5. The turn carries that 6 to place
  // 3, where the new write position is, so the oldest value is still the next to be overwritten.
  ring.MoveWritePosition(3);
  EXPECT_EQ(Values(ring), (V{3, 4, 5, 6, 7, 8, 1, 2}));
  EXPECT_EQ(ring.writePosition, 3);
  EXPECT_EQ(ring.GetLength(), 8);

  ring.MoveWritePosition(-1);  // nothing
  EXPECT_EQ(ring.writePosition, 3);
  EXPECT_EQ(ring.GetLength(), 8);

  // The position is taken over even though no place is left, so it now lies outside the empty
  // ring. Push has to check for that before it writes.
  ring.MoveWritePosition(8);  // the whole ring or more: released
  EXPECT_EQ(ring.GetLength(), 0);
  EXPECT_EQ(ring.values.GetCapacity(), 0);
  EXPECT_EQ(ring.writePosition, 8);
  ring.Push(1.0f);  // no place to write: nothing
  EXPECT_EQ(ring.GetLength(), 0);
}

TEST(YLevelHistoryTest, PushWritesAtTheWritePositionAndWraps) {
  YHistoryRing ring;
  ring.Resize(3, 0.0f, true);
  // Three places take 1, 2 and 3, then the position wraps to 0 and the 4 replaces the 1. Place 1,
  // holding the 2, is next.
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) ring.Push(v);
  EXPECT_EQ(Values(ring), (V{4, 2, 3}));
  EXPECT_EQ(ring.writePosition, 1);
  // Clear keeps the length and overwrites every place with the given value, and it also restarts
  // the write position.
  ring.Clear(0.5f);
  EXPECT_EQ(Values(ring), (V{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(ring.writePosition, 0);
}

// ---- The feeds ---------------------------------------------------------------------------------------------

TEST(YLevelHistoryTest, ABlockIsCutIntoPixelsAndAPartialPixelCarriesOver) {
  // At 44100 samples per second a pixel takes 220 samples. The 1100 samples of the ramp therefore
  // make exactly five pixels.
  PanelWith<> p(1, 44100.0, true);
  ASSERT_EQ(p.panel.GetSamplesPerPixel(), 220);
  p.history->SetHistoryLength(16);
  std::vector<float> ramp(1100);
  // The ramp rises all the way, so the largest sample of a pixel is its last one. It ends at
  // 1.099, which also shows that the linear analyser does not limit values to 1.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) * 0.001f;

  p.history->ProcessChannel(0, ramp.data(), 1000);
  EXPECT_EQ(p.history->GetRing().writePosition, 4);
  // Four pixels use 880 of the 1000 samples. The other 120 wait in the analyser, and the next feed
  // needs only 100 more to complete a pixel.
  EXPECT_EQ(p.history->GetFillPosition(), 120);
  // Pixel k covers the samples 220k to 220k + 219, for example 220 to 439 for k = 1, and keeps the
  // one at 439.
  for (int32_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(p.history->GetRing().values[k], ramp[220 * k + 219]) << k;

  p.history->ProcessChannel(0, ramp.data() + 1000, 100);  // completes the fifth pixel
  EXPECT_EQ(p.history->GetRing().writePosition, 5);
  EXPECT_EQ(p.history->GetFillPosition(), 0);
  EXPECT_FLOAT_EQ(p.history->GetRing().values[4], ramp[1099]);
  EXPECT_NEAR(p.history->GetLevel(), ramp[1099], 1e-7);
  EXPECT_NEAR(p.history->GetMaximum(), ramp[1099], 1e-7);
}

TEST(YLevelHistoryTest, MissingInputCountsAsTheResetValue) {
  PanelWith<> p(2, 44100.0, true);
  p.history->SetResetValue(0.25f);
  p.history->SetHistoryLength(4);
  // The samples that are present are all 0, so a 0.25 in the ring can only be the reset value
  // standing in for missing input.
  const float quiet[220] = {};
  const float* channels[2] = {quiet, nullptr};
  p.history->ProcessBlock(channels, 100, 2);  // partial pixel: the missing channel is staged as 0.25
  p.history->ProcessBlock(nullptr, 120, 2);   // no channel array at all
  p.history->ProcessBlock(nullptr, 220, 2);   // a whole pixel straight from the (missing) input
  EXPECT_EQ(p.history->GetRing().writePosition, 2);
  EXPECT_FLOAT_EQ(p.history->GetRing().values[0], 0.25f);
  EXPECT_FLOAT_EQ(p.history->GetRing().values[1], 0.25f);
}

// With no ring there are no pixels to cut, so the levels move once per block. Channels fed one by
// one are held back until the last configured channel has arrived.
TEST(YLevelHistoryTest, WithoutARingTheWholeBlockIsOneStepPerChannel) {
  PanelWith<> p(2, 48000.0, false);
  // The peaks, 0.6 and 0.9, lie at different places in the two blocks, so taking just the first or
  // the last sample would not pass for both channels.
  const float left[3] = {0.1f, 0.6f, 0.2f};
  const float right[3] = {0.3f, 0.4f, 0.9f};
  p.history->ProcessChannel(0, left, 3);
  EXPECT_EQ(p.history->GetChannelLevel(0), 0.0);  // waits for the last channel
  p.history->ProcessChannel(1, right, 3);
  EXPECT_NEAR(p.history->GetChannelLevel(0), 0.6, 1e-7);
  EXPECT_NEAR(p.history->GetChannelLevel(1), 0.9, 1e-7);
  // The total follows the loudest channel: the larger of 0.6 and 0.9.
  EXPECT_NEAR(p.history->GetLevel(), 0.9, 1e-7);
  EXPECT_NEAR(p.history->GetHold(), 0.9, 1e-7);
  EXPECT_NEAR(p.history->GetChannelMaximum(1), 0.9, 1e-7);
  // An index outside the configured channels, too high or negative, is answered with -1, which
  // cannot be mistaken for a level of silence.
  EXPECT_EQ(p.history->GetChannelLevel(2), -1.0);
  EXPECT_EQ(p.history->GetChannelHold(-1), -1.0);
  EXPECT_EQ(p.history->GetRing().GetLength(), 0);

  p.history->ProcessChannel(5, left, 3);  // outside the configured channels: ignored
  p.panel.Reset();
  EXPECT_EQ(p.history->GetLevel(), 0.0);
  EXPECT_EQ(p.history->GetHold(), 0.0);
  EXPECT_EQ(p.history->GetMaximum(), p.history->GetResetValue());
}

TEST(YLevelHistoryTest, CopyHistoryHandsThePositionToAStaticPanel) {
  for (bool isStatic : {false, true}) {
    // At 100 samples per second a pixel is a single sample, so three samples fill the places 0 to
    // 2 and place 3 keeps its 0.
    PanelWith<> p(1, 100.0, isStatic);  // one sample per pixel
    p.history->SetHistoryLength(4);
    const float samples[3] = {0.1f, 0.2f, 0.3f};
    p.history->ProcessChannel(0, samples, 3);
    YAlignedArray<float> copy;
    // Starting from -1 proves that the call writes the position itself, also when the result is 0.
    int32_t position = -1;
    p.history->CopyHistory(copy, position);
    EXPECT_EQ(Values(copy), (V{0.1f, 0.2f, 0.3f, 0.0f})) << isStatic;
    // In static mode the panel takes the position and the caller gets 0. In scrolling mode the
    // caller gets it and the panel's own stays 0. The copied values are in storage order in both
    // modes.
    EXPECT_EQ(position, isStatic ? 0 : 3);
    EXPECT_EQ(p.panel.GetStaticWritePosition(), isStatic ? 3 : 0);
  }
}

TEST(YLevelHistoryTest, PeakLevelMappingsPutTheFloorAtZeroAndFullScaleAtOne) {
  PanelWith<YPeakLevelHistory> p(1, 48000.0, true);
  struct Case {
    double x, display, history;
  };
  // Display is 1 + dB / 20 and history is 1 + dB / 40, so 0.1 at -20 dB gives 0 and 0.5. Zero
  // comes out as -400 dB, finite because the value is limited before the logarithm. Neither
  // mapping cuts off results below 0.
  const Case cases[] = {{1.0, 1.0, 1.0}, {0.1, 0.0, 0.5}, {0.01, -1.0, 0.0}, {0.0, -19.0, -9.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(p.history->ToDisplay(c.x), c.display, 1e-12) << c.x;
    EXPECT_NEAR(p.history->ToHistory(c.x), c.history, 1e-12) << c.x;
  }
  // The base analyser maps nothing and needs no panel for it, so the values come back exactly
  // equal.
  YLevelHistory linear;
  EXPECT_EQ(linear.ToDisplay(0.37), 0.37);
  EXPECT_EQ(linear.ToHistory(0.37), 0.37);
}

// ---- Set-up -------------------------------------------------------------------------------------------------

TEST(YLevelHistoryTest, SetChannelsDerivesTheReleaseAndHoldFromTheRate) {
  YLevelHistory history;
  // Until SetChannels is called, the total already has a usable release and a hold of 256 samples.
  EXPECT_NEAR(history.GetTotal().decay, std::exp(-1.0 / 256.0), 1e-7);
  EXPECT_EQ(history.GetTotal().holdLength, 256);

  history.SetChannels(2, 48000.0);
  // The decay applies per sample and reaches exp(-10) after one second at any rate. Release is its
  // complement to 1, and the hold is two seconds, 2 * 48000 = 96000 samples.
  EXPECT_DOUBLE_EQ(history.GetTotal().decay, std::exp(-10.0 / 48000.0));
  EXPECT_DOUBLE_EQ(history.GetTotal().release, 1.0 - std::exp(-10.0 / 48000.0));
  EXPECT_EQ(history.GetTotal().holdLength, 96000);
  ASSERT_EQ(history.GetChannelCount(), 2);
  EXPECT_EQ(history.GetChannel(1).holdLength, 96000);

  // A rate of 0 is accepted, although -10 / rate has no value there. With decay 0 and release 1 a
  // level drops at once to the current value.
  history.SetChannels(1, 0.0);  // no rate: no release, no hold
  EXPECT_EQ(history.GetTotal().decay, 0.0);
  EXPECT_EQ(history.GetTotal().release, 1.0);
  EXPECT_EQ(history.GetChannel(0).holdLength, 0);
}

TEST(YLevelHistoryTest, SetChannelsReleasesARingThatWasWrittenInto) {
  PanelWith<> p(1, 100.0, true);
  p.history->SetHistoryLength(4);
  const float one = 1.0f;
  p.history->ProcessChannel(0, &one, 1);
  ASSERT_EQ(p.history->GetRing().writePosition, 1);
  // The count and the rate are the same as before, yet the ring goes. A caller has to set the
  // history length again before pixels are kept.
  p.history->SetChannels(1, 100.0);
  EXPECT_EQ(p.history->GetRing().GetLength(), 0);
  EXPECT_EQ(p.history->GetRing().writePosition, 0);
}

TEST(YLevelHistoryTest, SetChannelsRefusesBadArgumentsBeforeChangingAnything) {
  YLevelHistory history;
  history.SetChannels(2, 44100.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExpectThrows([&] { history.SetChannels(-1, 44100.0); }, "Invalid channel count.", kErrorInvalidArgument);
  ExpectThrows([&] { history.SetChannels(9, 44100.0); }, "Invalid channel count.", kErrorInvalidArgument);
  // NaN compares false with everything, so a test for negative rates alone would let it through.
  // At 1.0e12 a hold of two seconds would be 2e12 samples, more than a 32-bit integer can count.
  for (double rate : {-1.0, nan, 1.0e12, std::numeric_limits<double>::infinity()}) {
    ExpectThrows([&] { history.SetChannels(1, rate); }, "Invalid sample rate.", kErrorInvalidArgument);
  }
  // The values of the first, valid call are still in place after all six refusals, so the checks
  // have to come before the first assignment.
  EXPECT_EQ(history.GetChannelCount(), 2);
  EXPECT_EQ(history.GetSampleRate(), 44100.0);
}
