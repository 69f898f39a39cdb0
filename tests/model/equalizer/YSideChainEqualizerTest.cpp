// The side-chain equalizer: band reset, stored form, the update that designs its sections, and the
// per-channel state it clears.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YParameterKinds.h"
#include "model/equalizer/YSideChainEqualizer.h"
#include "support/YProgressWatchdog.h"

namespace {

using model_test::CompactText;
using model_test::CountAllocations;
using model_test::Parse;
using model_test::ThroughYBX;

using model_test::Loading;
using model_test::Saving;

// An equalizer as the side-chain filter sets it up: six bands with their parameters.
void SetUpSideChain(YSideChainEqualizer& eq, int32_t bands = 6) {
  // An unforced reset is enough here: a new equalizer has no bands yet, so they are created with
  // their defaults. Only on bands that already exist does the force argument make a difference.
  eq.bandCount = bands;
  eq.bandParameters.Build(eq, YString());
  eq.ResetBands(false);
}

class YSideChainEqualizerTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    SetUpSideChain(eq);
  }
  YSideChainEqualizer eq;
};

// ---- band reset ----

TEST_F(YSideChainEqualizerTest, SixBandsStartWithOnlyTheFourthInUse) {
  ASSERT_EQ(eq.bands.Count(), 6);
  for (int32_t j = 0; j < 6; ++j) {
    const YEqualizerBand& band = eq.bands[j];
    // The other five bands hold a frequency and a type but stay out of the sound until they are
    // switched on.
    EXPECT_EQ(band.Enabled, j == 3) << j;
    EXPECT_EQ(band.Y, 0.0);
    // The fourth band, for example, lies at 1.3010 + 4 * 3 / 7 = 3.0153, about 1036 Hz.
    EXPECT_NEAR(band.X, 1.3010299956639813 + (j + 1) * 3.0 / 7.0, 1e-12);
    EXPECT_EQ(band.AppliedX, band.X);
    EXPECT_EQ(band.Q, YEqualizerBand::kDefaultQ);
    // Type 2 is the low shelf, 3 the high shelf and 0 the peak, so the shelves sit at the two
    // ends.
    EXPECT_EQ(band.Type, j == 0 ? 2 : (j == 5 ? 3 : 0)) << j;
  }
  EXPECT_EQ(eq.bands.Capacity(), 8);
}

TEST_F(YSideChainEqualizerTest, ResetWithoutForceKeepsEditedBands) {
  eq.bands[1].Y = 5.0;
  // Without force the edited settings survive, but the reset still copies them into the applied
  // fields. Calling it is therefore not free of effect even when the bands are kept.
  eq.ResetBands(false);
  EXPECT_EQ(eq.bands[1].Y, 5.0);
  EXPECT_EQ(eq.bands[1].AppliedY, 5.0);  // but taken over
  eq.ResetBands(true);
  EXPECT_EQ(eq.bands[1].Y, 0.0);
}

TEST(YSideChainEqualizerResetTest, ThreeBandsForcedGetShelvesAndAPeak) {
  YSideChainEqualizer eq;
  SetUpSideChain(eq, 3);
  // Set before the forced reset, so that the last check can tell a field left alone from one put
  // back to its default.
  eq.bands[1].HarmonicsDepth = 0.5;
  eq.ResetBands(true);
  // Three bands have a layout of their own instead of the even spacing. The outer ones lie at 200
  // Hz and 10 kHz, and the middle one at the mean of their logarithms, (2.3010 + 4) / 2 = 3.1505,
  // which is the geometric mean of 1414.2 Hz.
  const struct {
    double x, y;
    int32_t type;
  } expected[] = {{2.3010299956639813, -3.0, 2}, {3.1505149978319906, 3.0, 0}, {4.0, -3.0, 3}};
  for (int32_t i = 0; i < 3; ++i) {
    const YEqualizerBand& band = eq.bands[i];
    EXPECT_NEAR(band.X, expected[i].x, 1e-15);
    EXPECT_EQ(band.Y, expected[i].y);
    EXPECT_EQ(band.Type, expected[i].type);
    EXPECT_EQ(band.Q, 0.9);
    // All three stay disabled, unlike the six-band layout with its fourth band on.
    EXPECT_FALSE(band.Enabled);
  }
  EXPECT_NEAR(std::pow(10.0, eq.bands[1].X), 1414.2, 0.1);
  EXPECT_EQ(eq.bands[1].HarmonicsDepth, 0.5);  // the three-band reset leaves the other fields
}

// ---- stored form ----

TEST_F(YSideChainEqualizerTest, DefaultEqualizerGolden) {
  // Points leave out what equals the default for a stored point: no Y at 0 dB, no type for a peak
  // and no Enabled for a band that is on, so the fourth band has only its X. X is written with
  // twelve significant digits.
  YXMLItem root(YString("SideChainEq"));
  eq.StoreGraph(Saving(root));
  const std::string golden =
      "<SideChainEq><Graph><point X=\"1.72960142424\" Enabled=\"0\" type=\"LowShelf\"/>"
      "<point X=\"2.15817285281\" Enabled=\"0\"/><point X=\"2.58674428138\" Enabled=\"0\"/>"
      "<point X=\"3.01531570995\"/><point X=\"3.44388713852\" Enabled=\"0\"/>"
      "<point X=\"3.87245856709\" Enabled=\"0\" type=\"HighShelf\"/></Graph><Areas MaximizeRows=\"1\"/>"
      "</SideChainEq>";
  EXPECT_EQ(CompactText(root, "SideChainEq"), golden);

  // Loading it back gives the same bands, through text and through YBX.
  std::unique_ptr<YXMLItem> text = Parse(golden);
  ASSERT_NE(text, nullptr);
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*text);
  ASSERT_NE(binary, nullptr);
  for (YXMLItem* tree : {text.get(), binary.get()}) {
    YSideChainEqualizer loaded;
    SetUpSideChain(loaded);
    // The gain and the flag are moved away from the stored state first. The tree has no Y at all,
    // so the load must put the gain back to 0 by itself for the second save to match.
    loaded.bands[3].Y = 7.0;
    loaded.areaGraph.MaximizeRows = false;
    loaded.StoreGraph(Loading(*tree));
    YXMLItem again(YString("SideChainEq"));
    loaded.StoreGraph(Saving(again));
    // The loaded X is the rounded one, yet it prints the same twelve digits, so saving and loading
    // again changes nothing.
    EXPECT_EQ(CompactText(again, "SideChainEq"), golden);
    EXPECT_TRUE(loaded.areaGraph.MaximizeRows);
  }
}

TEST_F(YSideChainEqualizerTest, LoadStartsFromDefaultedUnusedBands) {
  const struct {
    const char* xml;
    int32_t loaded;
  } cases[] = {
      {"<E><Graph><point X=\"5\" Y=\"-30\"/><point X=\"2\" Y=\"4\" type=\"notch\"/></Graph></E>", 2},
      {"<E><Graph><point/><point/><point/><point/><point/><point/><point Y=\"9\"/><point/></Graph></E>", 6},
  };
  // Points fill the bands in order from the first. In the second case eight points meet six bands,
  // and the last two, one of them with a gain, are dropped.
  for (const auto& c : cases) {
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr);
    for (int32_t i = 0; i < 6; ++i) eq.bands[i].Mute = true;  // edits a load must not keep
    eq.StoreGraph(Loading(*tree));
    for (int32_t i = 0; i < 6; ++i) {
      const YEqualizerBand& band = eq.bands[i];
      // A point without an Enabled attribute switches its band on, while a band that gets no point
      // ends up off.
      EXPECT_EQ(band.Enabled, i < c.loaded) << c.xml << " band " << i;
      EXPECT_FALSE(band.Mute);
      // Only bands without a point are checked for the default frequency, because the first case
      // stores frequencies of its own.
      if (i >= c.loaded) {
        EXPECT_NEAR(band.X, 1.3010299956639813 + (i + 1) * 3.0 / 7.0, 1e-12);
      }
    }
  }
  // The loop ended with the second case, so the first is loaded again for the checks on single
  // values.
  std::unique_ptr<YXMLItem> tree = Parse(cases[0].xml);
  eq.StoreGraph(Loading(*tree));
  // Stored values outside the range are clamped: X = 5 would be 100 kHz and becomes 20 kHz, and Y
  // = -30 becomes -24.
  EXPECT_EQ(eq.bands[0].X, 4.301029995663981);
  EXPECT_EQ(eq.bands[0].Y, -24.0);
  EXPECT_EQ(eq.bands[0].AppliedX, 4.301029995663981);  // taken over after the clamp
  EXPECT_EQ(eq.bands[1].Type, 9);
  // The value is read through the parameter group, so it also shows that the group looks at the
  // band holding the loaded gain.
  EXPECT_EQ(eq.bandParameters.Group(1).Gain.GetSetting()->GetValue(), 4.0);  // rebound
}

TEST_F(YSideChainEqualizerTest, AutoListenIsStoredOnlyWhenOn) {
  YXMLItem root(YString("E"));
  eq.autoListenEnabled = true;
  eq.StoreGraph(Saving(root));
  ASSERT_NE(root.FindAttribute(YHashedName(YString("AutoListenEnabled"))), nullptr);
  std::unique_ptr<YXMLItem> binary = ThroughYBX(root);
  ASSERT_NE(binary, nullptr);
  // Turned off before the load, so that the true below can only come from the tree.
  eq.autoListenEnabled = false;
  eq.StoreGraph(Loading(*binary));
  EXPECT_TRUE(eq.autoListenEnabled);
  YXMLItem empty(YString("E"));
  // A missing attribute means off and does not keep the present state, which was on after the load
  // before.
  eq.StoreGraph(Loading(empty));
  EXPECT_FALSE(eq.autoListenEnabled);
}

// An equalizer whose owner created the cascade parameters (the side chain never does).
class YEqualizerPassParametersTest : public YSideChainEqualizerTest {
 protected:
  void SetUp() override {
    YSideChainEqualizerTest::SetUp();
    // Both passes start wide open, the high pass at 20 Hz and the low pass at 20 kHz. These are
    // the positions at which their frequencies are not stored and Update leaves them off.
    eq.highPassFrequencyParameter = MakeFrequency(1.3010299956639813);
    eq.lowPassFrequencyParameter = MakeFrequency(4.301029995663981);
    eq.highPassTypeParameter = std::make_unique<YListParameter>(&highTable, YEqualizer::kPassTypeCount);
    eq.lowPassTypeParameter = std::make_unique<YListParameter>(&lowTable, YEqualizer::kPassTypeCount);
    // Index 5 is "HP 48" in its table and index 7 is "LP 72". The two differ, so a mix-up of the
    // high and low types would show.
    eq.highPassTypeParameter->GetSetting()->SetIndex(5);
    eq.lowPassTypeParameter->GetSetting()->SetIndex(7);
  }
  static std::unique_ptr<YRangeParameter> MakeFrequency(double value) {
    auto p = std::make_unique<YRangeParameterOf<YValueSetting>>();
    // The range uses the same scale as a band's X, log10 of the frequency from 20 Hz to 20 kHz.
    p->GetSetting()->SetRange(1.3010299956639813, 4.301029995663981);
    p->WriteLoaded(value);
    return p;
  }
  int32_t HighType() const { return eq.highPassTypeParameter->GetSetting()->GetValue(); }
  int32_t LowType() const { return eq.lowPassTypeParameter->GetSetting()->GetValue(); }

  // The list parameters are handed the addresses of these two pointers, not the tables themselves,
  // so the pointers are members and not locals of SetUp.
  const char* const* highTable = YEqualizer::HighPassTypeTable();
  const char* const* lowTable = YEqualizer::LowPassTypeTable();
};

TEST_F(YEqualizerPassParametersTest, SavesTheTypesByNameAndTheFrequenciesWhenMoved) {
  YXMLItem root(YString("E"));
  // Moves the high pass to 100 Hz and leaves the low pass at its end position, so only one
  // frequency should be written. The types are written in any case.
  eq.highPassFrequencyParameter->WriteLoaded(2.0);
  eq.StoreGraph(Saving(root));
  std::string text = CompactText(root, "E");
  EXPECT_NE(text.find("HighPassF=\"2\" HighPassType=\"HP 48\" LowPassType=\"LP 72\""), std::string::npos) << text;
  EXPECT_EQ(text.find("LowPassF"), std::string::npos);

  std::unique_ptr<YXMLItem> binary = ThroughYBX(root);
  ASSERT_NE(binary, nullptr);
  // All four values are moved before the load, so each one found afterwards was set by the load
  // and is not left over. For the low pass frequency this shows that a missing attribute brings
  // the default back instead of keeping 3.0.
  eq.highPassFrequencyParameter->WriteLoaded(3.0);
  eq.lowPassFrequencyParameter->WriteLoaded(3.0);
  eq.highPassTypeParameter->GetSetting()->SetIndex(0);
  eq.lowPassTypeParameter->GetSetting()->SetIndex(0);
  eq.StoreGraph(Loading(*binary));
  EXPECT_EQ(eq.highPassFrequencyParameter->GetCurrentValue(), 2.0);
  EXPECT_EQ(eq.lowPassFrequencyParameter->GetCurrentValue(), 4.301029995663981);  // missing: the default
  EXPECT_EQ(HighType(), 5);
  EXPECT_EQ(LowType(), 7);
}

TEST_F(YEqualizerPassParametersTest, TypeNamesLoadWithFallback) {
  // Names match without regard to case. A name that is not in the table, an empty one included,
  // falls back to index 2, and so does a low pass name given to the high pass. "Off" is a real
  // entry with index 0.
  const struct {
    const char* xml;
    int32_t high, low;
  } cases[] = {
      {"<E HighPassType=\"hp 24\" LowPassType=\"lp 24\"/>", 3, 3},
      {"<E HighPassType=\"HP 25\" LowPassType=\"LP 25\"/>", 2, 2},
      {"<E HighPassType=\"\" LowPassType=\"\"/>", 2, 2},
      {"<E/>", 5, 7},  // absent: the index stays
      {"<E HighPassType=\"LP 24\" LowPassType=\"Off\"/>", 2, 0},
  };
  for (const auto& c : cases) {
    // Set again for every case, because the case without attributes keeps whatever index it finds
    // and would otherwise see the result of the case before.
    eq.highPassTypeParameter->GetSetting()->SetIndex(5);
    eq.lowPassTypeParameter->GetSetting()->SetIndex(7);
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr);
    eq.StoreGraph(Loading(*tree));
    EXPECT_EQ(HighType(), c.high) << c.xml;
    EXPECT_EQ(LowType(), c.low) << c.xml;
  }
}

TEST_F(YEqualizerPassParametersTest, UpdateDesignsTheCascades) {
  eq.SetSampleRate(1, 44100.0);
  eq.highPassFrequencyParameter->WriteLoaded(2.0);  // 100 Hz
  // Type index 11 is built from ten sections, each with its own Q; the first has the highest,
  // 6.37, and the last about 0.50. Index 1 needs just one section and uses the one-pole filter.
  eq.highPassTypeParameter->GetSetting()->SetIndex(11);
  eq.lowPassFrequencyParameter->WriteLoaded(4.0);  // 10 kHz
  eq.lowPassTypeParameter->GetSetting()->SetIndex(1);
  eq.Update();
  ASSERT_TRUE(eq.highPassActive);
  ASSERT_EQ(eq.highPassSectionCount, 10);
  EXPECT_EQ(eq.highPassSections[0].Q, 6.3727474216);
  EXPECT_EQ(eq.highPassSections[9].Q, 0.5015460992);
  EXPECT_EQ(eq.highPassSections[0].Type, static_cast<int32_t>(YFilterType::HighPass));
  ASSERT_TRUE(eq.lowPassActive);
  EXPECT_EQ(eq.lowPassSectionCount, 1);
  EXPECT_EQ(eq.lowPassSections[0].Type, static_cast<int32_t>(YFilterType::OnePoleLowPass));

  eq.highPassTypeParameter->GetSetting()->SetIndex(0);
  eq.lowPassFrequencyParameter->WriteLoaded(4.301029995663981);  // 20 kHz: off
  eq.Update();
  // The active flag follows the frequency, which is still 100 Hz, and not the type. With type 0
  // the pass is therefore active with no sections, and code that runs the cascade has to go by the
  // section count.
  EXPECT_TRUE(eq.highPassActive);
  EXPECT_EQ(eq.highPassSectionCount, 0);
  EXPECT_FALSE(eq.lowPassActive);

  eq.highPassFrequencyParameter->WriteLoaded(1.3010299956639813);  // 20 Hz: below 21
  eq.autoListenEnabled = true;
  eq.currentBand = 2;
  eq.Update();
  EXPECT_FALSE(eq.highPassActive || eq.lowPassActive);
}

// ---- update ----

TEST_F(YSideChainEqualizerTest, ListeningDesignsOneBandPass) {
  eq.SetSampleRate(1, 48000.0);
  // While listening, the bands play no part: the result is one band-pass, although the fourth band
  // is enabled.
  eq.listening = true;
  const struct {
    double q, frequency, expectedQ, expectedFrequency;
  } cases[] = {{0.0, 1000.0, 20.0, 1000.0}, {1.0, 1000.0, 0.05, 1000.0}, {0.5, 30000.0, 20.0 - 19.95 * std::pow(0.5, 0.25),
                                                                          0.499 * 48000.0}};
  for (const auto& c : cases) {
    // The listening quality is a position from 0 to 1 like a band's Q, mapped as 20 - 19.95 *
    // position^(1/4). Position 0.5 gives 20 - 19.95 * 0.8409, about 3.22.
    eq.listenQ = c.q;
    eq.listenFrequency = c.frequency;
    eq.Update();
    ASSERT_EQ(eq.sectionCount, 1);
    const YEqualizerSection& s = eq.sections[0];
    EXPECT_EQ(s.Filter.Type, static_cast<int32_t>(YFilterType::BandPass));
    EXPECT_NEAR(s.Filter.Q, c.expectedQ, 1e-12);
    // The frequency is held below half the rate: 30 kHz at a rate of 48 kHz becomes 0.499 * 48000
    // = 23952 Hz.
    EXPECT_EQ(s.Filter.Frequency, c.expectedFrequency);
    EXPECT_TRUE(s.Channels[0] && s.Channels[1]);
    // The section comes from no band, so code that follows this pointer must be ready for null.
    EXPECT_EQ(s.Band, nullptr);
  }
}

TEST_F(YSideChainEqualizerTest, SectionCountsOfTheBands) {
  struct Case {
    const char* what;
    void (*arrange)(YSideChainEqualizer&);
    int32_t sections;
  };
  // The default case counts one section although the fourth band has 0 dB, so an enabled band is
  // designed even when flat. Being disabled or muted, or a gain amount of 0, removes it. With
  // auto-listen only the listened band remains, here with two sections, although six bands are on.
  const Case cases[] = {
      {"defaults: the fourth band", [](YSideChainEqualizer&) {}, 1},
      {"peak with harmonics depth 0",
       [](YSideChainEqualizer& e) {
         e.bands[3].HarmonicsDepth = 0.0;
         e.bands[3].Y = 6.0;
       },
       1},
      {"disabled band", [](YSideChainEqualizer& e) { e.bands[3].Enabled = false; }, 0},
      {"muted band", [](YSideChainEqualizer& e) { e.bands[3].Mute = true; }, 0},
      {"six enabled peaks",
       [](YSideChainEqualizer& e) {
         for (int32_t i = 0; i < 6; ++i) {
           e.bands[i].Enabled = true;
           e.bands[i].Type = 0;
           e.bands[i].Y = 3.0;
         }
       },
       6},
      {"no gain amount", [](YSideChainEqualizer& e) { e.gainAmount = 0.0f; }, 0},
      {"auto-listen on a LowPass of order 1",
       [](YSideChainEqualizer& e) {
         for (int32_t i = 0; i < 6; ++i) e.bands[i].Enabled = true;
         e.bands[2].Type = 4;
         e.bands[2].Order = 1;
         e.autoListenEnabled = true;
         e.currentBand = 2;
       },
       2},
  };
  for (const Case& c : cases) {
    // Each case gets an equalizer of its own, so that the arrangements do not pile up.
    YSideChainEqualizer e;
    SetUpSideChain(e);
    // The edits come before SetSampleRate because that call takes the settings over into the
    // applied copies, from which Update designs. A gain written later would wait for the next
    // take-over.
    c.arrange(e);
    e.SetSampleRate(1, 44100.0);
    e.Update();
    EXPECT_EQ(e.sectionCount, c.sections) << c.what;
    EXPECT_EQ(e.sections.Count(), c.sections) << c.what;
    EXPECT_FALSE(e.channelsDiffer) << c.what;  // one channel
  }
}

TEST_F(YSideChainEqualizerTest, ListenedLowPassBecomesTwoHighPasses) {
  for (int32_t i = 0; i < 6; ++i) eq.bands[i].Enabled = true;
  // Type 4 is the low pass. When it is listened to, its sections are designed as high passes, so
  // the expected type is the opposite of the band's own.
  eq.bands[2].Type = 4;
  eq.bands[2].Order = 1;
  eq.autoListenEnabled = true;
  eq.currentBand = 2;
  eq.SetSampleRate(1, 44100.0);
  eq.Update();
  ASSERT_EQ(eq.sectionCount, 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(eq.sections[i].Filter.Type, static_cast<int32_t>(YFilterType::HighPass));
    // Both sections point to the same design record of the band, so the link from section to band
    // is many to one.
    EXPECT_EQ(eq.sections[i].Band, &eq.bands[2].GetDesign());
  }
}

TEST_F(YSideChainEqualizerTest, ChannelDifferenceNeedsTwoChannels) {
  eq.bands[3].Right = false;
  eq.SetSampleRate(1, 44100.0);
  eq.Update();
  // The band is off in the right channel, but with a single channel there is nothing to differ
  // from. The same bands give true as soon as the channel count is two.
  EXPECT_FALSE(eq.channelsDiffer);
  eq.SetSampleRate(2, 44100.0);
  eq.Update();
  EXPECT_TRUE(eq.channelsDiffer);
  // The band is made equal in both channels again, so a tracked value would turn false; that it
  // stays true shows Update did not touch it.
  eq.trackChannelDifference = false;
  eq.bands[3].Right = true;
  eq.Update();
  EXPECT_TRUE(eq.channelsDiffer);  // not tracked: left as it was
}

TEST_F(YSideChainEqualizerTest, NothingIsDesignedWithoutARate) {
  eq.Update();  // rate 0
  EXPECT_EQ(eq.sectionCount, 0);
  EXPECT_FALSE(eq.viewDirty);
  // A rate of 0.5 Hz is treated like no rate at all, so the check is not merely one against zero.
  eq.SetSampleRate(1, 0.5);
  eq.Update();
  EXPECT_EQ(eq.sectionCount, 0);

  // Cleared so that the check further down shows the request made by SetSampleRate itself.
  eq.updatePending.store(false);
  eq.bands[3].X = 3.0;
  eq.SetSampleRate(1, 44100.0);  // takes over and asks, designs nothing
  EXPECT_EQ(eq.bands[3].AppliedX, 3.0);
  EXPECT_EQ(eq.sectionCount, 0);
  EXPECT_TRUE(eq.updatePending.load());
  eq.Update();
  ASSERT_EQ(eq.sectionCount, 1);
  // The frequency is 10 to the power of X, so X = 3 is 1000 Hz.
  EXPECT_NEAR(eq.sections[0].Filter.Frequency, 1000.0, 1e-9);
  EXPECT_TRUE(eq.viewDirty);
}

// Counts the deliveries of the changed event and keeps the equalizer named by the last one.
class EqualizerChangeCounter : public YEventReceiver {
 public:
  void OnChanged(const YEqualizerChangeArgs& args) {
    ++calls;
    equalizer = args.equalizer;
  }
  int32_t calls = 0;
  YEqualizer* equalizer = nullptr;
};

TEST_F(YSideChainEqualizerTest, UpdatePostsOneChangedRecordUnderTheLock) {
  EqualizerChangeCounter counter;
  YLock lock;
  eq.lock = &lock;
  eq.changedEvent.AddCallback(&counter, &EqualizerChangeCounter::OnChanged);
  eq.SetSampleRate(1, 44100.0);
  eq.Update();
  // The second update finds the record of the first still waiting and adds none, so the flush
  // delivers a single call.
  eq.Update();
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.equalizer, &eq);
  // Update works with the lock set above, and it has to be released again by the time control
  // returns here.
  EXPECT_FALSE(lock.IsHeldByCaller());
}

TEST_F(YSideChainEqualizerTest, SteadyUpdateAllocatesNothing) {
  for (int32_t i = 0; i < 6; ++i) {
    eq.bands[i].Enabled = true;
    eq.bands[i].Type = 0;
    eq.bands[i].Y = 6.0;
    // A harmonics depth above 0 gives a peak extra sections, whereas depth 0 gives exactly one.
    // Six such bands therefore need more than six records, which makes the growth in the first
    // update larger than the bands alone would cause.
    eq.bands[i].HarmonicsDepth = 0.9;
  }
  eq.SetSampleRate(1, 96000.0);
  eq.Update();  // grows the section records once
  const int32_t sections = eq.sectionCount;
  EXPECT_GT(sections, 6);
  EXPECT_EQ(CountAllocations([&] {
              for (int32_t k = 0; k < 10; ++k) eq.Update();
            }),
            0);
  // The repeated updates must also give the same number of sections; otherwise zero allocations
  // could simply mean that nothing was designed.
  EXPECT_EQ(eq.sectionCount, sections);
}

// A GUI thread edits the bands through their parameters while an audio thread updates: every band
// field is shared through atomics, so ThreadSanitizer sees no race.
TEST_F(YSideChainEqualizerTest, ParameterChangesWhileUpdatingThreads) {
  YLock lock;
  eq.lock = &lock;
  eq.SetSampleRate(1, 48000.0);
  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("band edits against updates", {"audio thread", "editor thread"});
  std::thread audio([&] {
    int32_t updates = 0;
    // The thread makes at least 50 rounds even when the editor has already finished, so it takes
    // part however the threads are scheduled.
    while (!done.load() || updates < 50) {
      // The flag is cleared before the update and not after it. An edit that arrives during the
      // design sets it again and is picked up in a later round; clearing afterwards would lose
      // that edit.
      if (eq.updatePending.exchange(false)) eq.Update();
      ++updates;
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  for (int32_t k = 0; k < 400; ++k) {
    watchdog.Advance(1);
    YSideChainBandParameters& g = eq.bandParameters.Group(k % 6);
    // The position runs from 0 to 1 in 97 steps while the band changes every round. As 97 and 6
    // share no factor, no pair of band and position repeats within the 400 rounds.
    const double x = (k % 97) / 96.0;
    g.Enable.SetNormalized(1.0);
    g.Frequency.SetNormalized(x);
    g.Frequency.SetCurrentNormalized(x);
    g.Gain.SetCurrentNormalized(1.0 - x);
    g.Q.SetCurrentNormalized(x);
    // The factor keeps the type index between 0 and 4: the largest position, 0.4, gives 0.4 * 10 -
    // 0.5 = 3.5, which rounds to 4.
    g.Type.SetNormalized(x * 0.4);
    g.Harmonics.SetNormalized(x);
    g.HarmonicsSemitones.SetCurrentNormalized(x);
    // A commit takes over the settings of all bands at once, so it is mixed in rarely, in eight of
    // the 400 rounds.
    if (k % 50 == 0) g.Gain.CommitValue();
  }
  done.store(true);
  audio.join();
  watchdog.Done(1);
  // The audio thread may have left its loop before the last edits were designed. After the join
  // this update runs alone and sees them all.
  eq.Update();
  EXPECT_GE(eq.sectionCount, 6);
  // Checks that no mixture of old and new band fields led to a coefficient that is infinite or
  // NaN.
  for (int32_t i = 0; i < eq.sectionCount; ++i) EXPECT_TRUE(std::isfinite(eq.sections[i].Filter.B0));
}

// ---- channel state ----

TEST(YSideChainEqualizerStateTest, ClearStateZeroesEveryMemory) {
  YSideChainEqualizer eq;
  YEqualizerChannelState state;
  state.SetSectionCount(7);
  for (int32_t i = 0; i < 7; ++i) state.Sections[i].History.Y1 = 1.0 + i;
  // Index 9 belongs to the tenth section, the last one that a ten-section high pass uses, so a
  // clear that stopped early would be noticed.
  state.HighPassStates[9].X2 = 3.0;
  state.LowPassStates[0].Y2 = 4.0;
  eq.ClearState(state);
  // Clearing empties the histories but keeps the number of sections, so the state still fits the
  // equalizer it was sized for.
  EXPECT_EQ(state.Sections.Count(), 7);
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(state.Sections[i].History.Y1, 0.0);
  EXPECT_EQ(state.HighPassStates[9].X2, 0.0);
  EXPECT_EQ(state.LowPassStates[0].Y2, 0.0);
}


}  // namespace
