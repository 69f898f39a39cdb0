// The bar meter's control: its size from bar mode and channels, the channel bars it hides, the
// readout texts, and the readout's click resetting the panel or (Ctrl) the one meter, fed by fake
// analysers on the kit's headless window.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/panels/YButtonPanel.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/meters/YLevelMeterControl.h"
#include "gui/meters/YMeterControlView.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"
#include "model/meters/YMeters.h"

namespace level_meter_control_test {

// An analyser whose readouts the test sets, counting its resets.
class FakeAnalyser : public YLevelHistory {
 public:
  double GetReadout() const override { return readout; }
  double GetMaximum() const override { return maximum; }
  double GetChannelReadout(int32_t channel) const override { return channelReadout[static_cast<size_t>(channel)]; }
  double GetChannelMaximum(int32_t channel) const override { return 2.0 * channelReadout[static_cast<size_t>(channel)]; }
  double GetChannelLevel(int32_t channel) const override {
    ++levelReads;
    return YLevelHistory::GetChannelLevel(channel);
  }
  void Reset() override {
    ++resets;
    YLevelHistory::Reset();
  }
  double readout = 0.0;
  double maximum = 0.0;
  std::array<double, 8> channelReadout{};
  int32_t resets = 0;
  mutable int32_t levelReads = 0;
};

// A panel of one meter per analyser, set up for channels; the panel owns both.
struct Panel {
  explicit Panel(int32_t channels, uint8_t flags = YMeters::kMeterReadout, int32_t barMode = 2, int32_t meters = 1) {
    panel.SetMeterFlags(flags);
    for (int32_t i = 0; i < meters; ++i) {
      analysers[i] = new FakeAnalyser;
      analysers[i]->SetBarMode(barMode);
      this->meters[i] = new YLevelMeter(YString::FromUTF8("Level" + std::to_string(i)), analysers[i]);
      panel.AddAnalyser(analysers[i]);
      panel.AddMeterItem(this->meters[i]);
    }
    panel.SetInUse(true);
    panel.Setup(channels, 48000.0);
    for (FakeAnalyser* a : analysers)
      if (a != nullptr) a->resets = 0;
  }
  YMeters panel;
  std::array<FakeAnalyser*, 2> analysers{};
  std::array<YLevelMeter*, 2> meters{};
};

TEST(YLevelMeterControlTest, SizeFollowsBarModeAndChannelsAlongTheLayoutDirection) {
  struct Case {
    int32_t barMode, channels;
    bool horizontal;
    int32_t extent;
  };
  const Case cases[] = {
      {2, 2, false, 100}, {4, 4, false, 200}, {4, 4, true, 200}, {1, 2, false, 100},
      {2, 8, false, 100}, {8, 3, true, 150},  {8, 8, false, 400},
  };
  for (const Case& c : cases) {
    gui_kit::YControlTestWindow window({400, 400});
    Panel p(c.channels, c.horizontal ? YMeters::kMeterHorizontal : 0, c.barMode);
    auto* control = new YLevelMeterControl(&window.Root(), *p.meters[0]);
    control->ApplyAppearance();
    const YSize minimum = control->GetMinimumSize();
    EXPECT_EQ(c.horizontal ? minimum.width : minimum.height, c.extent) << c.barMode << " x " << c.channels;
    EXPECT_EQ(YLevelMeterControl::MeterExtent(c.barMode, c.channels), c.extent);
  }
}

// The readout is a strip at the meter's start (top, or left of a horizontal meter); the shown bars
// share the rest side by side across the meter's direction.
TEST(YLevelMeterControlTest, TheReadoutStandsAtTheStartAndTheBarsShareTheRest) {
  for (const bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    gui_kit::YControlTestWindow window({200, 240});
    Panel p(2, static_cast<uint8_t>(YMeters::kMeterReadout | (horizontal ? YMeters::kMeterHorizontal : 0)), 2);
    auto* control = new YLevelMeterControl(&window.Root(), *p.meters[0]);
    (new YLinearLayout(window.Root(), YLinearLayout::kHorizontal))->AddControl(*control);
    control->ApplyAppearance();
    window.Layout();
    window.Tick();
    const YControl* readout = control->GetReadout();
    ASSERT_NE(readout, nullptr);
    const YControl* first = control->GetChannelControl(0);
    const YControl* second = control->GetChannelControl(1);
    if (horizontal) {
      EXPECT_EQ(readout->GetPosition().x, 0);
      EXPECT_GE(first->GetPosition().x, readout->GetSize().width);
      EXPECT_EQ(first->GetSize().height, second->GetSize().height);
      EXPECT_EQ(first->GetPosition().y + first->GetSize().height, second->GetPosition().y);
    } else {
      EXPECT_EQ(readout->GetPosition().y, 0);
      EXPECT_GE(first->GetPosition().y, readout->GetSize().height);
      EXPECT_EQ(first->GetSize().width, second->GetSize().width);
      EXPECT_EQ(first->GetPosition().x + first->GetSize().width, second->GetPosition().x);
    }
    EXPECT_GT(first->GetSize().width, 0);
    EXPECT_GT(first->GetSize().height, 0);
  }
}

// The meter's name stands in a label at the meter's end: below the bars, or right of a horizontal
// meter's bars at the panel's label width.
TEST(YLevelMeterControlTest, TheNameLabelStandsAtTheMetersEnd) {
  for (const bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    gui_kit::YControlTestWindow window({300, 240});
    Panel p(2, static_cast<uint8_t>(YMeters::kMeterReadout | (horizontal ? YMeters::kMeterHorizontal : 0)), 2);
    auto* control = new YLevelMeterControl(&window.Root(), *p.meters[0]);
    (new YLinearLayout(window.Root(), YLinearLayout::kHorizontal))->AddControl(*control);
    control->ApplyAppearance();
    window.Layout();
    window.Tick();
    const YControl* name = control->GetNameLabel();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetName().ToUTF8(), "name");
    const YControl* bar = control->GetChannelControl(0);
    if (horizontal) {
      EXPECT_EQ(name->GetSize().width, 80);
      EXPECT_GE(name->GetPosition().x, bar->GetPosition().x + bar->GetSize().width);
    } else {
      EXPECT_GE(name->GetPosition().y, bar->GetPosition().y + bar->GetSize().height);
      EXPECT_GT(name->GetSize().height, 0);
    }
  }
  Panel unnamed(2);
  gui_kit::YControlTestWindow window({100, 100});
  auto* meter = new YLevelMeter(YString(), nullptr);
  unnamed.panel.AddMeterItem(meter);
  EXPECT_EQ((new YLevelMeterControl(&window.Root(), *meter))->GetNameLabel(), nullptr);
}

TEST(YLevelMeterControlTest, ChannelBarsBeyondTheChannelCountAreHidden) {
  gui_kit::YControlTestWindow window({400, 200});
  Panel p(3);
  auto* control = new YLevelMeterControl(&window.Root(), *p.meters[0]);
  control->ApplyAppearance();
  ASSERT_EQ(control->GetChannelControlCount(), YMeters::kMaximumChannels);
  for (int32_t i = 0; i < control->GetChannelControlCount(); ++i) {
    EXPECT_EQ(control->GetChannelControl(i)->IsVisible(), i < 3) << i;
    EXPECT_EQ(control->GetChannelControl(i)->GetName().ToUTF8(), "Channel" + std::to_string(i));
  }
  EXPECT_EQ(control->GetChannelControl(8), nullptr);
  EXPECT_EQ(control->GetName().ToUTF8(), "Level0");

  Panel total(2, YMeters::kMeterReadout, 1);  // bar mode 1: one bar for the total
  auto* single = new YLevelMeterControl(&window.Root(), *total.meters[0]);
  EXPECT_EQ(single->GetChannelControlCount(), 1);
  p.meters[0]->SetActive(false);
  control->ApplyAppearance();
  EXPECT_FALSE(control->IsVisible());
}

TEST(YLevelMeterControlTest, ReadoutShowsHeldPeakOrMaximumFormatted) {
  gui_kit::YControlTestWindow window({400, 200});
  struct Case {
    const char* name;
    double readout, maximum;
    bool displayMaximum, withUnit;
    const char* text;
  };
  const Case cases[] = {
      {"silence", 0.0, 0.0, false, false, "-inf"},
      {"half", 0.5, 1.0, false, false, "-6.02"},
      {"half with unit", 0.5, 1.0, false, true, "-6.02 dB"},
      {"held maximum", 0.0, 0.5, true, false, "-6.02"},
  };
  for (const Case& c : cases) {
    Panel p(2, YMeters::kMeterReadout | (c.withUnit ? YMeters::kMeterSecondFormat : 0));
    auto* control = new YLevelMeterControl(&window.Root(), *p.meters[0]);
    ASSERT_NE(control->GetReadout(), nullptr);
    p.analysers[0]->readout = c.readout;
    p.analysers[0]->maximum = c.maximum;
    p.meters[0]->SetDisplayMaximum(c.displayMaximum);
    control->UpdateDisplay();
    EXPECT_EQ(control->GetReadoutText().ToUTF8(), c.text) << c.name;
    delete control;
  }

  // Per-channel readouts: no common readout, each shown channel its own text.
  Panel p(2, YMeters::kMeterReadout | YMeters::kMeterChannelReadouts);
  auto* control = new YLevelMeterControl(&window.Root(), *p.meters[0]);
  EXPECT_EQ(control->GetReadout(), nullptr);
  p.analysers[0]->channelReadout = {0.5, 0.0};
  control->UpdateDisplay();
  EXPECT_EQ(control->GetChannelReadoutText(0).ToUTF8(), "-6.02");
  EXPECT_EQ(control->GetChannelReadoutText(1).ToUTF8(), "-inf");
  EXPECT_EQ(control->GetChannelReadoutText(2).ToUTF8(), "");  // hidden channel: untouched
}

TEST(YLevelMeterControlTest, ReadoutClickResetsThePanelAndWithCtrlOnlyItsMeter) {
  struct Case {
    uint8_t mods;
    bool otherReset;
  };
  // The panel's reset reaches every analyser (through the analysers and again through the meters).
  for (const Case c : {Case{0, true}, Case{YLevelMeterControl::kResetItemOnly, false}}) {
    gui_kit::YControlTestWindow window({300, 200});
    Panel p(2, YMeters::kMeterReadout, 2, 2);
    auto* control = new YLevelMeterControl(&window.Root(), *p.meters[0]);
    auto* layout = new YLinearLayout(window.Root(), YLinearLayout::kHorizontal);
    layout->AddControl(*control);
    control->ApplyAppearance();
    window.Layout();
    window.Tick();
    // The readout's visible rectangle is its own; the click is in window coordinates.
    const YRect r = control->GetReadout()->GetVisibleRect();
    const YPoint origin = control->GetReadout()->GetWindowOrigin();
    ASSERT_LT(r.left, r.right);
    window.Click(origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2, YMouseButton::Left, c.mods);
    window.Tick(2);
    EXPECT_GE(p.analysers[0]->resets, 1) << int{c.mods};
    EXPECT_EQ(p.analysers[1]->resets > 0, c.otherReset) << int{c.mods};
  }
}

// The panel's Update through the control views: a hidden panel control reads no analyser and
// refreshes no text; shown, the meters take their values and the readout follows.
TEST(YLevelMeterControlTest, AHiddenPanelUpdatesNothingAndAShownOneItsReadouts) {
  gui_kit::YControlTestWindow window({300, 200});
  Panel p(2);
  auto* host = new YPanel(&window.Root(), YString("Meters"), false);
  (new YLinearLayout(window.Root(), YLinearLayout::kHorizontal))->AddControl(*host);
  auto* control = new YLevelMeterControl(host, *p.meters[0]);
  (new YLinearLayout(*host, YLinearLayout::kHorizontal))->AddControl(*control);
  YMeterControlView view(*host);
  view.AddMeterControl(control);
  p.panel.SetPanelControl(&view);
  p.panel.SetViews(&view, nullptr);
  window.Layout();
  window.Tick();
  p.analysers[0]->readout = 0.5;

  host->SetVisible(false);
  p.panel.Update();
  EXPECT_EQ(p.analysers[0]->levelReads, 0);
  EXPECT_EQ(control->GetReadoutText().ToUTF8(), "");

  host->SetVisible(true);
  window.Tick();
  p.panel.Update();
  EXPECT_GT(p.analysers[0]->levelReads, 0);
  EXPECT_EQ(control->GetReadoutText().ToUTF8(), "-6.02");
  p.panel.SetPanelControl(nullptr);
  p.panel.SetViews(nullptr, nullptr);
}

// The editor's half of registering the meters: each meter's control placed by the container's last
// layout and followed by an empty spacer; a container without a layout gets them unplaced.
TEST(YLevelMeterControlTest, CreateControlsPlacesEachMeterAndASpacerInTheLastLayout) {
  gui_kit::YControlTestWindow window({300, 200});
  Panel p(2, YMeters::kMeterReadout, 2, 2);
  auto* host = new YPanel(&window.Root(), YString("Meters"), false);
  (new YLinearLayout(window.Root(), YLinearLayout::kHorizontal))->AddControl(*host);
  new YLinearLayout(*host, YLinearLayout::kVertical);
  auto* last = new YLinearLayout(*host, YLinearLayout::kHorizontal);
  YMeterControlView view(*host);
  EXPECT_EQ(YLevelMeterControl::CreateControls(p.panel, *host, &view), 2);
  const std::vector<YControl*> placed = last->GetControls();
  ASSERT_EQ(placed.size(), 4u);
  auto* first = dynamic_cast<YLevelMeterControl*>(placed[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&first->GetMeter(), p.meters[0]);
  EXPECT_EQ(first->GetMinimumSize().height, 100) << "the appearance is applied";
  EXPECT_TRUE(placed[1]->GetName().IsEmpty());
  EXPECT_EQ(placed[1]->GetSize(), (YSize{0, 0}));
  EXPECT_EQ(&dynamic_cast<YLevelMeterControl*>(placed[2])->GetMeter(), p.meters[1]);

  // The view repaints what it lists: the readouts follow the panel's Update.
  p.panel.SetViews(&view, nullptr);
  window.Layout();
  window.Tick();
  p.analysers[1]->readout = 0.5;
  p.panel.Update();
  EXPECT_EQ(dynamic_cast<YLevelMeterControl*>(placed[2])->GetReadoutText().ToUTF8(), "-6.02");
  p.panel.SetViews(nullptr, nullptr);

  auto* bare = new YPanel(&window.Root(), YString("Bare"), false);
  YLevelMeterControl* loose = YLevelMeterControl::CreateControl(*bare, *p.meters[0]);
  EXPECT_EQ(loose->GetParent(), bare);
  EXPECT_EQ(bare->GetChildren().size(), 1u) << "no spacer without a layout";
}

}  // namespace level_meter_control_test
