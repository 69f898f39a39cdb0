// The editor's listen point: the press, move and release that drive the equalizer's listen fields,
// the listen option and the readout.
#include <gtest/gtest.h>

#include <cmath>

#include "core/system/YPrompts.h"
#include "core/text/YValueText.h"
#include "model/YModelTestSupport.h"
#include "model/equalizer/YEqListenGraph.h"
#include "model/equalizer/YSideChainEqualizer.h"
#include "model/graph/YFakeGraphSurface.h"

namespace {

// Checks how pointer events on the equalizer's plot turn into its listen state. The fixture joins
// a real side-chain equalizer, wrapped to count its updates, with a listen graph over it: the
// tests send a press, moves and a release and then read the listen fields straight from the
// equalizer. A move or release counts only after an accepted press. The last test sends window
// events through a fake surface to see the repaints and the readout.
class CountingEqualizer : public YSideChainEqualizer {
 public:
  void Update() override {
    ++updates;
    YSideChainEqualizer::Update();
  }
  int32_t updates = 0;
};

class YEqListenGraphTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    eq.SetSampleRate(2, 48000.0);
    // Cleared last, so that a flag found set in a test comes from the listen graph and not from
    // this preparation.
    eq.updatePending = false;
  }
  CountingEqualizer eq;
  YEqListenGraph listen{eq};
  const YGraphView view{{0, 0, 999, 299}};
};

TEST_F(YEqListenGraphTest, PressNeedsAutoListenOrTheModifier) {
  EXPECT_FALSE(listen.Mouse(view, {YEqListenGraph::kPress, 500, 150, false}));
  EXPECT_FALSE(eq.listening);
  EXPECT_FALSE(listen.Mouse(view, {YEqListenGraph::kPress, 1200, 150, true}));  // outside the plot
  EXPECT_FALSE(listen.Mouse(view, {YEqListenGraph::kMove, 500, 150, true}));     // not listening
  EXPECT_FALSE(listen.Mouse(view, {YEqListenGraph::kRelease, 500, 150, true}));
  EXPECT_FALSE(eq.updatePending.load());
  eq.autoListenEnabled = true;
  EXPECT_TRUE(listen.Mouse(view, {YEqListenGraph::kPress, 500, 150, false}));
  EXPECT_TRUE(eq.listening);
}

TEST_F(YEqListenGraphTest, ThePointerSetsFrequencyAndWidth) {
  // x runs logarithmically from 20 Hz to 20 kHz, y linearly from 1 at the top to 0 at the bottom:
  // row 150 of 0 to 299 gives (299 - 150) / 299. Points outside are held at the edge.
  const struct {
    int32_t x, y;
    double frequency, q;
  } cases[] = {{0, 299, 20.0, 0.0}, {500, 150, 20.0 * std::pow(1000.0, 500.0 / 999.0), 149.0 / 299.0}, {999, 0, 20000.0, 1.0},
               {2000, -50, 20000.0, 1.0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(listen.Mouse(view, {YEqListenGraph::kPress, 0, 0, true}));
    eq.updatePending = false;
    // The modifier is up here: once listening has begun, a move needs neither it nor auto-listen.
    ASSERT_TRUE(listen.Mouse(view, {YEqListenGraph::kMove, c.x, c.y, false}));
    EXPECT_NEAR(eq.listenFrequency, c.frequency, c.frequency * 1e-3) << c.x;
    EXPECT_NEAR(eq.listenQ, c.q, 1e-12) << c.y;
    EXPECT_TRUE(eq.updatePending.load());
  }
  const YGraphView even{{0, 0, 1000, 300}};  // 500 is the exact middle
  ASSERT_TRUE(listen.Mouse(even, {YEqListenGraph::kPress, 500, 0, true}));
  EXPECT_NEAR(eq.listenFrequency, 632.46, 0.01);
  EXPECT_NEAR(YEqualizerBand::QualityOf(eq.listenQ), 0.05, 1e-12);
}

TEST_F(YEqListenGraphTest, ReleaseEndsListeningWithOneUpdate) {
  ASSERT_TRUE(listen.Mouse(view, {YEqListenGraph::kPress, 500, 150, true}));
  const int32_t before = eq.updates;
  EXPECT_TRUE(listen.Mouse(view, {YEqListenGraph::kRelease, 500, 150, false}));
  EXPECT_FALSE(eq.listening);
  EXPECT_EQ(eq.updates, before + 1);
  // Listening has ended, so a second release is refused and runs no further update.
  EXPECT_FALSE(listen.Mouse(view, {YEqListenGraph::kRelease, 500, 150, false}));
  EXPECT_EQ(eq.updates, before + 1);
}

TEST_F(YEqListenGraphTest, OptionAndReadout) {
  EXPECT_TRUE(listen.ListenOption());
  eq.autoListenEnabled = true;
  EXPECT_FALSE(listen.ListenOption());
  EXPECT_TRUE(listen.Readout().IsEmpty());
  ASSERT_TRUE(listen.Mouse(view, {YEqListenGraph::kPress, 500, 150, false}));
  const double f = eq.listenFrequency;
  EXPECT_EQ(listen.Readout(), FormatFrequency(f) + YString("\n") + FormatFrequencyAsNoteCents(f));
}

}  // namespace

namespace {

TEST_F(YEqListenGraphTest, TheEditorsEventsRepaintAndShowTheReadout) {
  model_test::YFakeGraphSurface surface;
  surface.position = {100, 50};  // events come in window coordinates
  YInputEvent event;
  event.kind = YInputEvent::kLeftPress;
  // Window x 1099 less the surface's 100 is column 999, the right edge, hence 20 kHz; y 50 becomes
  // row 0 and a listen width of 1.
  event.x = 100 + 999;
  event.y = 50;
  EXPECT_FALSE(listen.HandleInput(surface, event));  // no modifier, auto-listen off
  EXPECT_EQ(surface.invalidations, 0);
  event.modifiers = kKeyModifierShift;
  ASSERT_TRUE(listen.HandleInput(surface, event));
  EXPECT_NEAR(eq.listenFrequency, 20000.0, 1e-6);
  EXPECT_NEAR(eq.listenQ, 1.0, 1e-12);
  EXPECT_EQ(surface.invalidations, 1);
  EXPECT_EQ(surface.readout, listen.Readout());
  EXPECT_EQ(surface.readoutValue, 0.0);
  event.kind = YInputEvent::kRightPress;
  EXPECT_FALSE(listen.HandleInput(surface, event));
  event.kind = YInputEvent::kLeftRelease;
  EXPECT_TRUE(listen.HandleInput(surface, event));
  EXPECT_FALSE(eq.listening);
  EXPECT_EQ(surface.invalidations, 2);
  // The press showed the readout; the release repaints but shows none.
  EXPECT_EQ(surface.readouts, 1);
}

}  // namespace
