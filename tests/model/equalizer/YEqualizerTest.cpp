// The equalizer core both equalizers share, seen through the side-chain instance: the high-pass and
// low-pass cascades against their analytic responses, the update protocol (no design rate, the view,
// the changed post on the audio thread), allocation-free updates and the editor's fields written
// while the audio thread updates.
#include "model/equalizer/YEqualizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <thread>

#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YSideChainEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"
#include "model/parameters/YModulatorParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "support/YLockHolder.h"

namespace {

using model_test::CountAllocations;

// The response of designed sections in series at frequency (Hz), in dB.
double CascadeGainDb(const YFilterSection* sections, int32_t count, double frequency) {
  std::complex<double> h(1.0, 0.0);
  for (int32_t i = 0; i < count; ++i) {
    const YFilterSection& s = sections[i];
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / s.SampleRate);
    const std::complex<double> z2 = z1 * z1;
    h *= (s.B0 + s.B1 * z1 + s.B2 * z2) / (1.0 - s.C1 * z1 - s.C2 * z2);
  }
  return 20.0 * std::log10(std::abs(h));
}

// The repaint requests of the editor's graph control.
class FakeEqualizerView : public YEqualizerView {
 public:
  void InvalidateSelf() override { ++invalidations; }
  int32_t invalidations = 0;
};

class EqualizerPostCounter : public YEventReceiver {
 public:
  void OnChanged(const YEqualizerChangeArgs& args) {
    ++calls;
    (void)args;
  }
  int32_t calls = 0;
};

// A lock that counts its holds, to show what an update takes.
class CountingLock : public YLockable {
 public:
  bool Lock(bool wait, int32_t mode, bool spin) override {
    ++holds;
    return inner.Lock(wait, mode, spin);
  }
  void Unlock(int32_t mode) override { inner.Unlock(mode); }
  YLock inner;
  int32_t holds = 0;
};

// A six-band side-chain equalizer whose owner also created the cascade parameters.
class YEqualizerTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    eq.bandCount = 6;
    eq.bandParameters.Build(eq, YString());
    eq.ResetBands(false);
    eq.highPassFrequencyParameter = CascadeFrequency();
    eq.lowPassFrequencyParameter = CascadeFrequency();
    eq.highPassTypeParameter = std::make_unique<YListParameter>(&highNames, YEqualizer::kPassTypeCount);
    eq.lowPassTypeParameter = std::make_unique<YListParameter>(&lowNames, YEqualizer::kPassTypeCount);
    SetCascades(20.0, 0, 20000.0, 0);
  }
  static std::unique_ptr<YRangeParameter> CascadeFrequency() {
    auto p = std::make_unique<YRangeParameterOf<YValueSetting>>();
    p->GetSetting()->SetRange(1.3010299956639813, 4.301029995663981);
    return p;
  }
  void SetCascades(double highHz, int32_t highType, double lowHz, int32_t lowType) {
    eq.highPassFrequencyParameter->WriteLoaded(std::log10(highHz));
    eq.highPassTypeParameter->GetSetting()->SetIndex(highType);
    eq.lowPassFrequencyParameter->WriteLoaded(std::log10(lowHz));
    eq.lowPassTypeParameter->GetSetting()->SetIndex(lowType);
  }

  YSideChainEqualizer eq;
  const char* const* highNames = YEqualizer::HighPassTypeTable();
  const char* const* lowNames = YEqualizer::LowPassTypeTable();
};

// ---- cascades ----

// Every band the set-up made draws the equalizer's picture of its slot; the pictures are empty
// until an owner paints them, so the editor shows the points.
TEST_F(YEqualizerTest, BandsDrawThePictureOfTheirSlot) {
  ASSERT_EQ(eq.bands.Count(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(eq.bands[i].HandleImage, &eq.bandImages[i]) << i;
    EXPECT_EQ(eq.bandImages[i].Width(), 0) << i;
  }
  // A band replaced by a list load has no picture until the owner sets the bands up again.
  eq.bands.Truncate(5);
  eq.bands.Add(new YEqualizerBand);
  EXPECT_EQ(eq.bands[5].HandleImage, nullptr);
  eq.ResetBands(false);
  EXPECT_EQ(eq.bands[5].HandleImage, &eq.bandImages[5]);
}

TEST_F(YEqualizerTest, HighPassCascadesMatchTheirAnalyticResponses) {
  eq.SetSampleRate(1, 48000.0);
  SetCascades(1000.0, 3, 20000.0, 0);  // HP 24: two second-order sections
  eq.Update();
  ASSERT_TRUE(eq.highPassActive);
  ASSERT_EQ(eq.highPassSectionCount, 2);
  EXPECT_EQ(eq.highPassSections[0].Q, 1.3065629649);
  EXPECT_EQ(eq.highPassSections[1].Q, 0.5411961001);
  EXPECT_NEAR(CascadeGainDb(eq.highPassSections, 2, 1000.0), -3.0102999566, 1e-8);
  EXPECT_NEAR(CascadeGainDb(eq.highPassSections, 2, 500.0), -24.1364410326, 1e-8);
  EXPECT_NEAR(CascadeGainDb(eq.highPassSections, 2, 20000.0), 0.0, 1e-3);

  SetCascades(1000.0, 1, 20000.0, 0);  // HP 6: one first-order section
  eq.Update();
  ASSERT_EQ(eq.highPassSectionCount, 1);
  EXPECT_EQ(eq.highPassSections[0].Type, static_cast<int32_t>(YFilterType::OnePoleHighPass));
  EXPECT_NEAR(CascadeGainDb(eq.highPassSections, 1, 1000.0), -2.99792, 1e-5);

  SetCascades(20.0, 3, 20000.0, 0);  // 20 Hz ("Off"): inactive with the count as it was
  eq.Update();
  EXPECT_FALSE(eq.highPassActive);
  EXPECT_EQ(eq.highPassSectionCount, 1);
}

TEST_F(YEqualizerTest, LowPassIsActiveBelow20kHzWithinTheRatesLimit) {
  const struct {
    double rate, hz;
    bool active;
  } cases[] = {
      {48000.0, 20000.0, false},  // 20 kHz: "Off"
      {44100.0, 10000.0, true},
      {32000.0, 18000.0, false},  // above 0.499 x 32 kHz = 15968 Hz
      {32000.0, 15000.0, true},
  };
  for (const auto& c : cases) {
    eq.SetSampleRate(1, c.rate);
    SetCascades(20.0, 0, c.hz, 4);
    eq.Update();
    EXPECT_EQ(eq.lowPassActive, c.active) << c.rate << " " << c.hz;
    if (c.active) {
      ASSERT_EQ(eq.lowPassSectionCount, 3);
      EXPECT_NEAR(CascadeGainDb(eq.lowPassSections, 3, c.hz), -3.0102999566, 1e-8) << c.hz;
    }
  }
}

// The knobs of the equalizers read "Off" at their end of the range and a frequency everywhere else:
// the cascade is off exactly there, and at the frequency it reads next to it.
TEST_F(YEqualizerTest, ACascadeIsOffExactlyWhereItsFrequencyReadsOff) {
  auto high = std::make_unique<YLogFrequencyParameterWithMinText>();
  auto low = std::make_unique<YLogFrequencyParameterWithMaxText>();
  high->GetSetting()->SetRange(YEqualizerBandList::kMinimumX, YEqualizerBandList::kMaximumX);
  low->GetSetting()->SetRange(YEqualizerBandList::kMinimumX, YEqualizerBandList::kMaximumX);
  YRangeParameter& highRef = *high;
  YRangeParameter& lowRef = *low;
  eq.highPassFrequencyParameter = std::move(high);
  eq.lowPassFrequencyParameter = std::move(low);
  eq.SetSampleRate(1, 48000.0);
  const struct {
    bool lowPass;
    double x;  // log10 Hz
    bool active;
  } cases[] = {
      {false, YEqualizerBandList::kMinimumX, false},           // 20 Hz: "Off"
      {false, YEqualizerBandList::kMinimumX + 5e-11, false},  // still "Off"
      {false, std::log10(20.05), true},                   // reads 20.1 Hz
      {false, std::log10(20.6), true},
      {true, YEqualizerBandList::kMaximumX, false},           // 20 kHz: "Off"
      {true, std::log10(19999.5), true},                  // reads 20.0 kHz
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::pow(10.0, c.x));
    YRangeParameter& frequency = c.lowPass ? lowRef : highRef;
    SetCascades(20.0, 2, 20000.0, 2);
    frequency.WriteLoaded(c.x);
    eq.Update();
    EXPECT_EQ(c.lowPass ? eq.lowPassActive : eq.highPassActive, c.active);
    EXPECT_EQ(frequency.GetValueText().ToUTF8() == "Off", !c.active) << frequency.GetValueText().ToUTF8();
    if (c.active) {
      const YFilterSection* sections = c.lowPass ? eq.lowPassSections : eq.highPassSections;
      EXPECT_NEAR(CascadeGainDb(sections, 1, std::pow(10.0, c.x)), -3.0102999566, 1e-6);
    }
  }
}

TEST_F(YEqualizerTest, NoGainAmountDesignsOnlyTheListenFilter) {
  eq.SetSampleRate(1, 48000.0);
  for (int32_t i = 0; i < 6; ++i) eq.bands[i].Enabled = true;
  eq.gainAmount = 0.0f;
  eq.Update();
  EXPECT_EQ(eq.sectionCount, 0);
  eq.listening = true;
  eq.Update();
  EXPECT_EQ(eq.sectionCount, 1);
  eq.listening = false;
  eq.gainAmount = 1.0f;
  eq.Update();
  EXPECT_EQ(eq.sectionCount, 6);
}

// ---- the update protocol ----

TEST_F(YEqualizerTest, WithoutADesignRateNothingIsDesignedLockedOrPosted) {
  EqualizerPostCounter counter;
  eq.changedEvent.AddCallback(&counter, &EqualizerPostCounter::OnChanged);
  CountingLock lock;
  eq.lock = &lock;
  SetCascades(1000.0, 3, 10000.0, 3);
  for (double rate : {0.0, 0.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      -48000.0}) {
    eq.SetSampleRate(1, rate);
    eq.Update();
    EXPECT_FALSE(eq.HasDesignRate()) << rate;
    EXPECT_EQ(eq.sectionCount, 0) << rate;
    EXPECT_FALSE(eq.highPassActive || eq.lowPassActive) << rate;
    EXPECT_FALSE(eq.viewDirty.load()) << rate;
    EXPECT_EQ(lock.holds, 0) << rate;
    EXPECT_EQ(eq.changedEvent.GetPendingCount(), 0) << rate;
  }
  eq.SetSampleRate(1, 1.0);  // 1 Hz is enough
  eq.Update();
  EXPECT_EQ(lock.holds, 1);
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 1);
}

TEST_F(YEqualizerTest, RefreshGraphInvalidatesTheViewOncePerUpdate) {
  eq.SetSampleRate(1, 48000.0);
  FakeEqualizerView view;
  eq.view = &view;
  eq.RefreshGraph();
  EXPECT_EQ(view.invalidations, 0);  // nothing updated yet
  eq.Update();
  eq.RefreshGraph();
  eq.RefreshGraph();
  EXPECT_EQ(view.invalidations, 1);
  eq.Update();
  eq.Update();
  eq.RefreshGraph();
  EXPECT_EQ(view.invalidations, 2);

  eq.view = nullptr;
  eq.Update();
  eq.RefreshGraph();
  EXPECT_FALSE(eq.viewDirty.load());
  EXPECT_EQ(view.invalidations, 2);
}

// The GUI thread (a holder thread here) keeps the global lock while the audio thread updates.
TEST_F(YEqualizerTest, AudioThreadLeavesABusyPostToTheNextRefreshThreads) {
  EqualizerPostCounter counter;
  eq.changedEvent.AddCallback(&counter, &EqualizerPostCounter::OnChanged);
  YLock pluginLock;
  eq.lock = &pluginLock;
  eq.SetSampleRate(1, 48000.0);
  {
    YLockHolder busy(GetGlobalLock());
    // An update that waited for the lock would not return while it is held: the holder's watchdog
    // fails the test.
    std::thread([&] {
      YAudioPluginBase::AudioThreadScope scope;
      YScopedLock held(pluginLock);  // the audio thread holds the plug-in lock: Update re-enters it
      eq.Update();
    }).join();
  }
  EXPECT_EQ(eq.sectionCount, 1);
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 0);
  eq.RefreshGraph();
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(counter.calls, 1);
  eq.RefreshGraph();  // the left post was made once
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(counter.calls, 1);

  // With the global lock free the audio thread posts at once.
  {
    YAudioPluginBase::AudioThreadScope scope;
    eq.Update();
  }
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(counter.calls, 2);
}

TEST_F(YEqualizerTest, AudioThreadUpdatesAllocateNothingAfterTheFirst) {
  EqualizerPostCounter counter;
  eq.changedEvent.AddCallback(&counter, &EqualizerPostCounter::OnChanged);
  YLock pluginLock;
  eq.lock = &pluginLock;
  for (int32_t i = 0; i < 6; ++i) {
    eq.bands[i].Enabled = true;
    eq.bands[i].Y = 4.0;
    eq.bands[i].HarmonicsDepth = 0.8;
  }
  SetCascades(100.0, 11, 10000.0, 11);
  eq.SetSampleRate(1, 48000.0);
  YAudioPluginBase::AudioThreadScope scope;
  YScopedLock held(pluginLock);
  eq.Update();  // the section records and the first post
  GetDeferredCallQueue().Flush();
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(CountAllocations([&] { eq.Update(); }), 0) << k;
    EXPECT_EQ(eq.changedEvent.GetPendingCount(), 1);
    GetDeferredCallQueue().Flush();
  }
  EXPECT_EQ(counter.calls, 6);
  EXPECT_EQ(eq.highPassSectionCount, 10);
}

// An editor thread moves the listen fields and the band values while the audio thread updates:
// both sides use relaxed atomic access, so ThreadSanitizer sees no race.
TEST_F(YEqualizerTest, EditorFieldsWhileUpdatingThreads) {
  YLock pluginLock;
  eq.lock = &pluginLock;
  eq.SetSampleRate(1, 48000.0);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    int32_t updates = 0;
    while (!done.load() || updates < 50) {
      eq.Update();
      ++updates;
    }
  });
  for (int32_t k = 0; k < 400; ++k) {
    const double x = (k % 97) / 96.0;
    StoreBandField(eq.listening, k % 3 == 0);
    StoreBandField(eq.listenFrequency, 100.0 + 10000.0 * x);
    StoreBandField(eq.listenQ, x);
    StoreBandField(eq.autoListenEnabled, k % 5 == 0);
    StoreBandField(eq.widthDragging, k % 7 == 0);
    StoreBandField(eq.currentBand, k % 4 - 1);
    YEqualizerBand& band = eq.bands[k % 6];
    StoreBandField(band.X, 1.5 + 2.5 * x);
    StoreBandField(band.Y, 12.0 * x - 6.0);
    StoreBandField(band.Q, x);
    StoreBandField(band.Enabled, true);
    if (k % 50 == 0) band.ResetForEditor();
    eq.updatePending.store(true);
  }
  done.store(true);
  audio.join();
  eq.Update();
  for (int32_t i = 0; i < eq.sectionCount; ++i) EXPECT_TRUE(std::isfinite(eq.sections[i].Filter.B0));
}

}  // namespace
