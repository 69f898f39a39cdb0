// The meter source base: the objects Create makes, their hand-over to the panel, the setters and
// feeds that wait for Register, the shown test in front of every feed, the constant's pieces and the
// channel limit of a whole block.
#include "model/meters/YMeterSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeters.h"

using core_test::ExpectThrows;
using meter_test::ShowPanel;

namespace {

// Records the feeds that reach the analyser.
class ProbeHistory : public YLevelHistory {
 public:
  // Notes the call before passing it on, so the analyser still works as usual and its levels can
  // be tested too. An empty feed has no last sample and is noted as -1.
  void ProcessChannel(int32_t channel, const float* samples, int32_t count) override {
    pieces.push_back(count);
    lastValue = count > 0 ? samples[count - 1] : -1.0f;
    YLevelHistory::ProcessChannel(channel, samples, count);
  }
  void ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) override {
    // This is the channel count after the source has applied its limit, not the one the caller
    // passed.
    blockChannels = channelCount;
    YLevelHistory::ProcessBlock(channels, count, channelCount);
  }
  std::vector<int32_t> pieces;
  float lastValue = -1.0f;
  int32_t blockChannels = -1;
};

// Replaces the analyser that Create makes and leaves the rest to Build, so the source's own
// hand-over and feed paths are the ones under test.
class ProbeSource : public YMeterSource {
 public:
  void Create(const YString& meterName, const YString& seriesName) override {
    auto history = std::make_unique<ProbeHistory>();
    // The address has to be taken before the move, which empties the unique_ptr. The object itself
    // stays where it is when its owner changes.
    probe = history.get();
    Build(std::move(history), meterName, seriesName, YMeterKind::Dynamics);
  }
  ProbeHistory* probe = nullptr;
};

}  // namespace

TEST(YMeterSourceTest, CreateMakesADynamicsMeterAndACurveOverOneAnalyser) {
  YMeterSource source;
  source.Create(YString("Gain"), YString("Gain curve"));
  ASSERT_NE(source.GetHistory(), nullptr);
  ASSERT_NE(source.GetMeter(), nullptr);
  ASSERT_NE(source.GetSeries(), nullptr);
  // The meter and the curve share one analyser, so a single feed serves both.
  EXPECT_EQ(source.GetMeter()->GetSource(), source.GetHistory());
  EXPECT_EQ(source.GetSeries()->GetSource(), source.GetHistory());
  EXPECT_EQ(source.GetMeter()->GetName().ToUTF8(), "Gain");
  EXPECT_EQ(source.GetSeries()->GetName().ToUTF8(), "Gain curve");
  EXPECT_TRUE(source.GetMeter()->IsDynamicsKind());
  EXPECT_EQ(source.GetMeter()->GetRangeValue(0), 0.25);
  EXPECT_EQ(source.GetMeter()->GetRangeValue(1), 0.5);
  EXPECT_EQ(source.GetSeries()->GetFillAlpha(), 0.5f);
  EXPECT_EQ(source.GetSeries()->GetLineAlpha(), 1.0f);
  EXPECT_FALSE(source.IsRegistered());
}

TEST(YMeterSourceTest, RegisterHandsTheObjectsToThePanelOnce) {
  YMeters panel;
  {
    // The inner block destroys the source before the panel, so the checks after it would touch
    // freed objects if the source still deleted what it had handed over.
    YMeterSource source;
    source.Create(YString("A"), YString("A"));
    source.Register(panel);
    EXPECT_TRUE(source.IsRegistered());
    EXPECT_EQ(source.GetPanel(), &panel);
    ASSERT_EQ(panel.GetAnalyserCount(), 1);
    EXPECT_EQ(panel.GetAnalyser(0), source.GetHistory());
    EXPECT_EQ(panel.GetMeterItem(0), source.GetMeter());
    EXPECT_EQ(panel.GetGraphSeries(0), source.GetSeries());
    // The refusal must come before anything is added, or the panel would own the same objects
    // twice. The unchanged count confirms it.
    ExpectThrows([&] { source.Register(panel); }, "The meter source is registered already.", kErrorInvalidArgument);
    EXPECT_EQ(panel.GetAnalyserCount(), 1);
  }
  // The source is gone; the panel still owns (and later deletes) the objects.
  ASSERT_EQ(panel.GetMeterItemCount(), 1);
  EXPECT_EQ(panel.GetMeterItem(0)->GetSource(), panel.GetAnalyser(0));
}

TEST(YMeterSourceTest, SettersAndFeedsWaitForRegisterAndStopAfterForget) {
  YMeters panel;
  ProbeSource source;
  source.Create(YString("A"), YString("A"));
  // Kept separately because the source returns no analyser after Forget, while the object lives on
  // in the panel.
  ProbeHistory* probe = source.probe;
  const float samples[4] = {0.5f, 0.5f, 0.5f, 0.5f};

  // Before Register these calls are dropped, not stored for later: the title stays empty and the
  // colour 0, and both have to be set again once the source is registered.
  source.SetTitle(YString("Title"));
  source.SetColor(0xFF123456);
  source.ProcessChannel(0, samples, 4);
  EXPECT_TRUE(source.GetMeter()->GetTitle().IsEmpty());
  EXPECT_EQ(source.GetSeries()->GetColor(), 0u);
  EXPECT_TRUE(probe->pieces.empty());
  // Even a valid command counts as not handled until the source is registered.
  EXPECT_FALSE(source.HandleMenuCommand(YMeterItem::kMaximumValueCommand));

  source.Register(panel);
  ShowPanel(panel, 1, 48000.0);
  source.SetTitle(YString("Title"));
  source.SetSecondText(YString("Second"));
  source.SetColor(0xFF123456);
  source.SetColorEditable(false);
  // Turns off the meter and the curve's default visibility. The feed below still arrives, because
  // it depends on the active state and not on this one.
  source.SetVisible(false);
  source.SetSeriesOption(1);
  EXPECT_EQ(source.GetMeter()->GetTitle().ToUTF8(), "Title");
  EXPECT_EQ(source.GetSeries()->GetSecondText().ToUTF8(), "Second");
  EXPECT_EQ(source.GetSeries()->GetColor(), 0xFF123456u);
  // The source's colour becomes the default as well, so it is not saved as a choice of the user.
  EXPECT_EQ(source.GetSeries()->GetDefaultColor(), 0xFF123456u);
  EXPECT_FALSE(source.GetSeries()->IsColorEditable());
  EXPECT_FALSE(source.GetMeter()->IsVisible());
  EXPECT_FALSE(source.GetSeries()->IsVisibleByDefault());
  EXPECT_EQ(source.GetSeries()->GetOptions(), 1);

  source.ProcessChannel(0, samples, 4);  // the meter is active: fed
  EXPECT_EQ(probe->pieces, (std::vector<int32_t>{4}));
  EXPECT_NEAR(probe->GetLevel(), 0.5, 1e-7);

  // The source lets go of its pointers, and every feed after this must return before using them.
  // The piece count and the level stay as the single feed left them.
  source.Forget();
  EXPECT_FALSE(source.IsRegistered());
  EXPECT_EQ(source.GetHistory(), nullptr);
  source.ProcessChannel(0, samples, 4);
  source.ProcessConstant(0, 1.0, 64);
  source.ProcessBlock(nullptr, 64, 1);
  EXPECT_EQ(probe->pieces.size(), 1u);
  EXPECT_NEAR(probe->GetLevel(), 0.5, 1e-7);
  EXPECT_EQ(panel.GetAnalyserCount(), 1);  // Forget deletes nothing the panel owns
}

// A feed passes when the panel is in use and enabled and at least one of meter and curve is
// active. The steps below take these conditions away in turn.
TEST(YMeterSourceTest, FeedsReachTheAnalyserOnlyWhileTheMeterOrTheCurveIsShown) {
  YMeters panel;
  ProbeSource source;
  source.Create(YString("A"), YString("A"));
  source.Register(panel);
  panel.Setup(1, 48000.0);
  const float one = 1.0f;
  // Setup alone is not enough: the channels and the rate are known, but the panel is not in use.
  source.ProcessChannel(0, &one, 1);  // not in use yet
  panel.SetInUse(true);
  panel.SetEnabled(false);
  source.ProcessChannel(0, &one, 1);
  EXPECT_TRUE(source.probe->pieces.empty());

  panel.SetEnabled(true);
  source.GetMeter()->SetActive(false);  // the curve alone still wants data
  source.ProcessChannel(0, &one, 1);
  EXPECT_EQ(source.probe->pieces.size(), 1u);
  // Now neither the meter nor the curve is active, so the feed is dropped although the panel
  // itself is in use and enabled.
  source.GetSeries()->SetActive(false);
  source.ProcessChannel(0, &one, 1);
  EXPECT_EQ(source.probe->pieces.size(), 1u);
}

TEST(YMeterSourceTest, AConstantArrivesInPiecesOfAtMost64Samples) {
  YMeters panel;
  ProbeSource source;
  source.Create(YString("A"), YString("A"));
  source.Register(panel);
  ShowPanel(panel, 1, 48000.0);
  source.ProcessConstant(0, 0.75, 150);
  // 150 samples are two full pieces and a rest of 150 - 128 = 22.
  EXPECT_EQ(source.probe->pieces, (std::vector<int32_t>{64, 64, 22}));
  EXPECT_EQ(source.probe->lastValue, 0.75f);
  // A count of exactly 64 makes one piece with no empty one after it. Counts of 0 and below make
  // none, so only a single 64 is added.
  source.ProcessConstant(0, 0.25, 64);
  source.ProcessConstant(0, 0.25, 0);
  source.ProcessConstant(0, 0.25, -5);
  EXPECT_EQ(source.probe->pieces, (std::vector<int32_t>{64, 64, 22, 64}));
  EXPECT_EQ(source.probe->lastValue, 0.25f);
}

TEST(YMeterSourceTest, AWholeBlockIsLimitedToThePanelsChannels) {
  YMeters panel;
  ProbeSource source;
  source.Create(YString("A"), YString("A"));
  source.Register(panel);
  ShowPanel(panel, 12, 48000.0);
  std::vector<float> quiet(32, 0.1f);
  std::vector<float> loud(32, 0.9f);
  const float* channels[12];
  // Only the channels from index 8 on are loud. Reading even one of them would lift the total from
  // 0.1 to 0.9.
  for (int32_t i = 0; i < 12; ++i) channels[i] = i < 8 ? quiet.data() : loud.data();
  source.ProcessBlock(channels, 32, 12);
  EXPECT_EQ(source.probe->blockChannels, 8);
  EXPECT_NEAR(source.probe->GetLevel(), 0.1, 1e-7);  // the four loud channels beyond the limit are not read
}

TEST(YMeterSourceTest, TheMenuForwardersReachTheMeter) {
  YMeters panel;
  YMeterSource source;
  source.Create(YString("A"), YString("A"));
  source.Register(panel);
  std::vector<YMeterMenuEntry> menu;
  source.AddContextMenu(menu);
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text.ToUTF8(), "Maximum value");
  EXPECT_EQ(menu[0].helpText.ToUTF8(), "Displays maximum value instead of current temporary maximum");
  EXPECT_EQ(menu[0].icon, 92);
  EXPECT_EQ(menu[0].commandId, 1000);

  EXPECT_TRUE(source.HandleMenuCommand(1000));
  EXPECT_TRUE(source.GetMeter()->GetDisplayMaximum());
  // Entries are appended, so without clearing, index 0 would still be the old entry with icon 92.
  menu.clear();
  source.AddContextMenu(menu);
  EXPECT_EQ(menu[0].icon, 93);
  EXPECT_FALSE(source.HandleMenuCommand(999));
  EXPECT_TRUE(source.HandleMenuCommand(1000));  // twice: back to the held peak
  EXPECT_FALSE(source.GetMeter()->GetDisplayMaximum());
}
