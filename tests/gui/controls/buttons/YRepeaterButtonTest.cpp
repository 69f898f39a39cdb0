// Repeater buttons on the stepped clock: the click at the press, the repeats' shrinking gaps, what
// ends them, and the deferred click events they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YSteppedClock.h"
#include "support/YTeardownLog.h"

namespace {

using gui_kit::YControlTestWindow;

// Records the clock at each click, relative to the start the test sets.
class YTimedRepeater : public YRepeaterButton {
 public:
  using YRepeaterButton::YRepeaterButton;
  void Click(YPoint point) override {
    times.push_back(static_cast<int32_t>(gui_test::gNow.load() - start));
    YRepeaterButton::Click(point);
  }
  uint32_t start = 0;
  std::vector<int32_t> times;
};

// A 40 x 20 repeater at (10, 10) of a shown window; (20, 20) lies on it.
struct YRepeaterButtonTest : ::testing::Test {
  YRepeaterButtonTest() {
    button = new YTimedRepeater(&window.Root(), YString("Up"), YCaptionRef(YString("+"), 24));
    button->SetPosition({10, 10});
    button->SetSize({40, 20});
    window.Layout();
    window.Tick();
    button->start = gui_test::gNow.load();
  }
  // Moves the clock ms by ms, running the timers that are due at each.
  static void Hold(int32_t ms) {
    for (int32_t i = 0; i < ms; ++i) {
      YControlTestWindow::Advance(1);
      YGUITimer::RunDueTimers();
    }
  }
  void Restart() {
    button->times.clear();
    button->start = gui_test::gNow.load();
  }

  YControlTestWindow window{{120, 60}};
  YTimedRepeater* button = nullptr;
};

TEST_F(YRepeaterButtonTest, AHeldPressClicksAtOnceThenFasterDownToTheMinimum) {
  window.Press(20, 20);
  Hold(1000);
  EXPECT_EQ(button->times, (std::vector<int32_t>{0, 500, 950}));
  Hold(5000);
  std::vector<int32_t> gaps;
  for (size_t i = 1; i < button->times.size(); ++i) gaps.push_back(button->times[i] - button->times[i - 1]);
  const std::vector<int32_t> expected{500, 450, 405, 364, 327, 294, 264, 237, 213, 191, 171, 153,
                                      137, 123, 110, 99,  89,  80,  72,  64,  57,  51,  45};
  ASSERT_GT(gaps.size(), expected.size() + 2);
  EXPECT_EQ(std::vector<int32_t>(gaps.begin(), gaps.begin() + expected.size()), expected);
  for (size_t i = expected.size(); i < gaps.size(); ++i) EXPECT_EQ(gaps[i], 40) << i;
  EXPECT_EQ(button->GetCurrentPeriod(), YRepeaterButton::kMinimumPeriod);
  window.Release(20, 20);
  EXPECT_FALSE(button->IsRepeating());
}

TEST_F(YRepeaterButtonTest, ReleasesNeverClickAndASecondPressStartsOver) {
  struct Case {
    int32_t x, y;  // where the release comes
    int32_t heldMs;
    std::vector<int32_t> clicks;
  };
  for (const Case& c : {Case{20, 20, 100, {0}}, Case{100, 50, 100, {0}}, Case{100, 50, 600, {0, 500}}}) {
    Restart();
    window.Press(20, 20);
    Hold(c.heldMs);
    window.Release(c.x, c.y);
    Hold(1000);
    EXPECT_EQ(button->times, c.clicks) << c.x << " " << c.heldMs;
    EXPECT_FALSE(button->IsRepeating());
  }
  // The period shrank while held; a new press begins at the initial delay again.
  Restart();
  window.Press(20, 20);
  Hold(2000);
  window.Release(20, 20);
  Restart();
  window.Press(20, 20);
  EXPECT_EQ(button->GetCurrentPeriod(), YRepeaterButton::kInitialDelay);
  Hold(960);
  window.Release(20, 20);
  EXPECT_EQ(button->times, (std::vector<int32_t>{0, 500, 950}));
}

TEST_F(YRepeaterButtonTest, EnterRepeatsUntilItsKeyUp) {
  button->SetFocus();
  window.Key(13);
  Hold(520);
  window.KeyUp(13);
  Hold(600);
  EXPECT_EQ(button->times, (std::vector<int32_t>{0, 500}));
}

TEST_F(YRepeaterButtonTest, HidingOrDisablingStopsTheRepeats) {
  for (int32_t way = 0; way < 2; ++way) {
    Restart();
    window.Press(20, 20);
    Hold(10);
    ASSERT_TRUE(button->IsRepeating());
    if (way == 0) button->SetVisible(false); else button->SetEnabled(false);
    Hold(1000);
    EXPECT_EQ(button->times, std::vector<int32_t>{0}) << way;
    EXPECT_FALSE(button->IsRepeating());
    EXPECT_FALSE(button->IsMousePressed());
    window.Release(20, 20);
    button->SetVisible(true);
    button->SetEnabled(true);
    window.Tick();
  }
}

TEST_F(YRepeaterButtonTest, EachClickPostsItsEventsForTheNextTick) {
  int32_t clicked = 0;
  struct YCounter : YEventReceiver {
    int32_t* count;
    void OnClick(const YControlClickArgs&) { ++*count; }
  } counter;
  counter.count = &clicked;
  button->ButtonClicked.AddCallback(&counter, &YCounter::OnClick);
  window.Press(20, 20);
  EXPECT_EQ(clicked, 0);  // deferred to the window manager's tick
  Hold(960);
  window.Tick();
  EXPECT_EQ(clicked, 3);
  window.Release(20, 20);
  counter.DisconnectAll();
}

TEST_F(YRepeaterButtonTest, ARepeatClicksWhereThePointerIs) {
  std::vector<YPoint> points;
  struct YPointRecorder : YEventReceiver {
    std::vector<YPoint>* points;
    void OnClick(const YControlClickArgs& args) { points->push_back({args.x, args.y}); }
  } recorder;
  recorder.points = &points;
  button->ButtonClicked.AddCallback(&recorder, &YPointRecorder::OnClick);
  window.Press(20, 20);
  window.Move(30, 25);
  Hold(500);
  window.Release(30, 25);
  window.Tick();
  EXPECT_EQ(points, (std::vector<YPoint>{{10, 10}, {20, 15}}));
  recorder.DisconnectAll();
}

}  // namespace

namespace {

// A button deleted while it repeats takes its timer along: nothing ticks into it afterwards, and
// when its timer was the process's last one, the shared window the timers live on goes too.
TEST(YRepeaterButtonTeardownTest, ADeletedRepeaterTakesItsTimerAndTheLastTimerItsWindow) {
  YControlTestWindow window{{120, 60}};
  const bool othersLive = YGUITimer::GetTimerWindow() != 0;
  auto* button = new YRepeaterButton(&window.Root(), YString("Up"), YCaptionRef(YString("+"), 24));
  EXPECT_NE(YGUITimer::GetTimerWindow(), 0u);
  button->Press({1, 1});
  ASSERT_TRUE(button->IsRepeating());
  test_support::YTeardownLog trace;
  delete button;
  EXPECT_EQ(trace.Only({"YRepeaterButton", "YRepeatTimer", "YControl"}),
            (std::vector<std::string>{"YRepeaterButton", "YRepeatTimer", "YControl"}));
  if (!othersLive) {
    EXPECT_EQ(YGUITimer::GetTimerWindow(), 0u);
  }
  for (int32_t i = 0; i < 1000; ++i) {
    YControlTestWindow::Advance(1);
    YGUITimer::RunDueTimers();
  }
}

}  // namespace
