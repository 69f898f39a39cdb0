// The equalizer editor graph's model half: set-up, geometry, colours and texts of the painting,
// and the mouse, wheel, cursor and help controller against a fake editor surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqEditorGraph.h"
#include "model/equalizer/YEqListenGraph.h"
#include "model/equalizer/YSideChainEqualizer.h"
#include "model/graph/YFakeGraphSurface.h"

namespace {

using model_test::CountAllocations;

// Counts its holds, so a callback can see whether the editor still holds it.
class HoldCountingLock final : public YLockable {
 public:
  bool Lock(bool, int32_t mode, bool) override {
    ++depth;
    ++holds;
    if (mode != 0) ++exclusiveHolds;
    return true;
  }
  void Unlock(int32_t) override { --depth; }
  int32_t depth = 0;
  int32_t holds = 0;
  int32_t exclusiveHolds = 0;
};

// Subscribes to the graph's events and writes them to one log in order of arrival, so a test can
// compare both the kind and the sequence of notifications. The band's index stands beside each
// name.
class EditorRecorder : public YEventReceiver {
 public:
  EditorRecorder(YEqEditorGraph& graph, const HoldCountingLock& lock) : lock_(lock) {
    graph.OnPointSelected.AddCallback(this, &EditorRecorder::Selected);
    graph.OnPointPressed.AddCallback(this, &EditorRecorder::Pressed);
    graph.OnPointMenu.AddCallback(this, &EditorRecorder::Menu);
    graph.OnBandChanged.AddCallback(this, &EditorRecorder::Changed);
    graph.OnBandToggled.AddCallback(this, &EditorRecorder::Toggled);
    graph.OnPointInput.AddCallback(this, &EditorRecorder::PointInput);
    graph.OnWidthInput.AddCallback(this, &EditorRecorder::WidthInput);
    graph.OnDynamicGainInput.AddCallback(this, &EditorRecorder::GainInput);
  }
  void Selected(const YEqEditorBandArgs& a) { Log("selected", a.band); }
  void Pressed(const YEqEditorBandArgs& a) { Log("pressed", a.band); }
  void Menu(const YEqEditorBandArgs& a) { Log("menu", a.band); }
  void Changed(const YEqEditorBandArgs& a) { Log("changed", a.band); }
  void Toggled(const YEqEditorBandArgs& a) { Log("toggled", a.band); }
  void PointInput(const YEqEditorInputArgs& a) { LogInput("point input", a); }
  void WidthInput(const YEqEditorInputArgs& a) { LogInput("width input", a); }
  void GainInput(const YEqEditorInputArgs& a) { LogInput("gain input", a); }

  std::vector<std::pair<std::string, int32_t>> log;
  // Sums the lock depth seen by each callback, so 0 at the end of a test means that no callback
  // ran while the editor lock was held.
  int32_t heldInCallbacks = 0;

 private:
  void Log(const char* what, int32_t band) {
    log.emplace_back(what, band);
    heldInCallbacks += lock_.depth;
  }
  void LogInput(const char* what, const YEqEditorInputArgs& a) {
    // ASSERT_NE returns from the function on failure, which compiles only because this one returns
    // void; a missing event then leaves no log entry.
    ASSERT_NE(a.event, nullptr);
    Log(what, static_cast<int32_t>(a.band));
  }
  const HoldCountingLock& lock_;
};

using EditorLog = std::vector<std::pair<std::string, int32_t>>;

// Connects an equalizer, a counting lock and a 600 x 300 fake surface. Tests place bands by pixel,
// send input events to the graph and compare what the bands, the pointer states and the log then
// hold.
class YEqEditorGraphTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    eq.SetSampleRate(2, 48000.0);
    eq.lock = &lock;
    eq.Update();  // hands the lock to the editor graph
    ASSERT_EQ(graph.Lock, &lock);
    // The mapping must be set before AddBand, which converts pixels to X and Y through it.
    ASSERT_TRUE(graph.UpdateMapping(surface));
  }
  // A peak band whose point lies at pixel (x, y) of the 600 x 300 plot.
  YEqualizerBand& AddBand(double x, double y, bool enabled = true) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    band->X = eq.bands.mapping.PixelToX(x);
    band->Y = eq.bands.mapping.PixelToY(y);
    band->Enabled = enabled;
    return *band;
  }
  int32_t Send(int32_t kind, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t contact = 0, int32_t wheel = 0) {
    YInputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.modifiers = modifiers;
    event.contact = contact;
    event.wheelDelta = wheel;
    return graph.HandleInput(surface, event);
  }
  EditorLog Take() {
    // Some notifications are posted as deferred calls, so the queue is flushed before the log is
    // read. The clear afterwards is needed because a moved-from vector has no specified content.
    GetDeferredCallQueue().Flush();
    EditorLog out = std::move(recorder.log);
    recorder.log.clear();
    return out;
  }
  double PixelX(const YEqualizerBand& b) const { return eq.bands.mapping.XToPixel(b.X); }
  double PixelY(const YEqualizerBand& b) const { return eq.bands.mapping.YToPixel(b.Y); }

  // Members are destroyed in reverse order, so the recorder goes first and the lock outlives the
  // equalizer that points to it.
  HoldCountingLock lock;
  YDynamicBandEqualizerCore eq;
  YEqEditorGraph& graph = eq.editorGraph;
  model_test::YFakeGraphSurface surface{{0, 0, 600, 300}};
  EditorRecorder recorder{graph, lock};
};

// X is the base-10 logarithm of the frequency, from 20 Hz to 20 kHz: 3 decades over 600 pixels, or
// 0.005 per pixel.
constexpr double kXPerPixel = (YEqualizerBandList::kMaximumX - YEqualizerBandList::kMinimumX) / 600.0;
constexpr double kYPerPixel = 48.0 / 300.0;  // dB per pixel upwards

TEST_F(YEqEditorGraphTest, ConstructionAndSetUp) {
  EXPECT_EQ(graph.GetFlags(), 0x73);
  EXPECT_EQ(graph.GetColorIndex(), 1);
  EXPECT_EQ(graph.GetColor(), 0x00FFFFFFu);
  EXPECT_EQ(graph.GetAlphaFactor(), 1.0f);
  EXPECT_EQ(graph.BaseRadius, 8);
  EXPECT_EQ(graph.HandleFlags, 0x7F);
  EXPECT_EQ(graph.DisplayFlags, 0x7B);
  // The graph reports through pointers into the equalizer, which is why later tests read
  // eq.currentBand and eq.widthDragging after an input.
  EXPECT_EQ(graph.CurrentBandOut, &eq.currentBand);
  EXPECT_EQ(graph.WidthDragOut, &eq.widthDragging);
  for (const YEqPointerState& s : graph.Pointers) {
    EXPECT_FALSE(s.Drags());
    EXPECT_FALSE(s.grabbedSide);
  }
  YSideChainEqualizer sideChain;
  // Only the lowest bit differs from the 0x7F above; with it clear the side-chain graph shows no
  // dynamic-gain handles.
  EXPECT_EQ(sideChain.editorGraph.HandleFlags, 0x7E);
  double x0, x1, y0, y1;
  graph.GetRange(x0, x1, y0, y1);
  EXPECT_EQ(x0, 1.3010299956639813);
  EXPECT_EQ(x1, 4.301029995663981);
  EXPECT_EQ(y0, -24.0);
  EXPECT_EQ(y1, 24.0);
}

TEST_F(YEqEditorGraphTest, HandleGeometry) {
  const YEqEditorGraph::Lengths l = graph.GetLengths(surface);
  EXPECT_EQ(l.radius, 8);
  EXPECT_EQ(l.nearest, 18);
  EXPECT_EQ(l.farthest, 58);
  EXPECT_EQ(l.barHalf, 1);
  EXPECT_EQ(l.markHalf, 3);
  YEqualizerBand& band = AddBand(300, 150);
  const YPoint at{300, 150};

  // The default Q of about 0.8746 is spread over the 40 pixels between nearest and farthest: 18 +
  // 0.8746 x 40 = 52.98, so both handles stand 53 pixels from the point.
  YEqEditorGraph::Handles w = graph.GetWidthHandles(band, at, l);
  ASSERT_EQ(w.count, 2);
  EXPECT_EQ(w.at[0], 300 - 53);
  EXPECT_EQ(w.at[1], 300 + 53);
  EXPECT_EQ(w.bar[0].left, 300 - 53 + 1);
  EXPECT_EQ(w.bar[0].right, 300 - 8);
  EXPECT_EQ(w.mark[1].top, 147);
  EXPECT_EQ(w.mark[1].bottom, 153);

  // The sign of the depth picks the side and its size the distance, on pixels that grow downwards.
  // Depth 0 has no sign and gets both handles at 18; 24 is the full range and stands 58 above; -12
  // is half of it and stands 18 + 0.5 x 40 = 38 below.
  const struct {
    double depth;
    int32_t count;
    int32_t first, second;
  } gains[] = {{0.0, 2, 150 - 18, 150 + 18}, {24.0, 1, 150 - 58, 0}, {-12.0, 1, 150 + 38, 0}};
  for (const auto& g : gains) {
    band.Dynamics.Depth = g.depth;
    const YEqEditorGraph::Handles h = graph.GetDynamicGainHandles(band, at, l);
    ASSERT_EQ(h.count, g.count) << g.depth;
    EXPECT_EQ(h.at[0], g.first) << g.depth;
    if (g.count == 2) {
      EXPECT_EQ(h.at[1], g.second);
    }
  }

  // In signed mode 0.5 is the neutral width, so it gets two handles at the nearest distance, as
  // depth 0 does. For 0.75 there is one handle on the right, half of the way out: 18 + (0.75 -
  // 0.5) x 2 x 40 = 38.
  graph.HandleFlags |= YEqEditorGraph::kSignedWidth;
  band.Q = 0.5;
  w = graph.GetWidthHandles(band, at, l);
  ASSERT_EQ(w.count, 2);
  EXPECT_EQ(w.at[0], 300 - 18);
  EXPECT_EQ(w.at[1], 300 + 18);
  band.Q = 0.75;
  w = graph.GetWidthHandles(band, at, l);
  ASSERT_EQ(w.count, 1);
  EXPECT_EQ(w.at[0], 300 + 38);
  EXPECT_EQ(graph.GetRingRadius(surface), 16);
  surface.scale = 2.0;
  // HitTestPoint takes no surface and works with the stored PointRadius, so the new scale has to
  // pass through this call before the hit tests below.
  EXPECT_EQ(graph.PreparePaint(surface).farthest, 116);
  EXPECT_EQ(graph.PointRadius, 16);
  EXPECT_EQ(graph.HitTestPoint({300 + 24, 150}), 0);  // R = 3 x 16 / 2
  EXPECT_EQ(graph.HitTestPoint({300 + 25, 150}), -1);
}

TEST_F(YEqEditorGraphTest, Colours) {
  // An alpha of 255 becomes the factor 256, so multiplying by it and dividing by 256 leaves full
  // alpha unchanged; 127 becomes 128 and turns 255 into 127 below.
  YEqEditorGraph::Colors c = graph.GetColors(0xFF644614u, 255, 128);  // (100, 70, 20), alpha 255
  EXPECT_EQ(c.graph, 0xFF644614u);
  EXPECT_EQ(c.disabledAlpha, 50u);
  EXPECT_EQ(c.bandAlphaFactor, 256u);
  EXPECT_EQ(c.guide, 0x80644614u);
  EXPECT_EQ(c.brightness, 100u);
  // Entry 0 is (60, 0, 120): scaled so its largest channel is 100.
  EXPECT_EQ(graph.Palette[0], 0xFF3C0078u);
  // The factor is 100 / 120, so 60 becomes 50 and 120 becomes 100, which gives (50, 0, 100) with
  // full alpha.
  EXPECT_EQ(graph.GetBandColor(c, 0), 0xFF320064u);
  EXPECT_EQ(graph.GetBandColor(c, 10), graph.GetBandColor(c, 0));  // the palette repeats
  // A palette entry with alpha 0 is not used, and the band falls back to the graph's own colour.
  graph.Palette[1] = 0x00123456u;
  EXPECT_EQ(graph.GetBandColor(c, 1), c.graph);
  // Brightness is the largest channel but not less than 50: a grey of 30 is raised to 50 and one
  // of 200 stays.
  EXPECT_EQ(graph.GetColors(0xFF1E1E1Eu, 0, 0).brightness, 50u);
  EXPECT_EQ(graph.GetColors(0xFFC8C8C8u, 0, 0).brightness, 200u);

  YEqualizerBand& band = AddBand(300, 150);
  const YColor color = graph.GetBandColor(c, 0);
  EXPECT_EQ(graph.GetPointAlpha(c, band, color), 255u);
  EXPECT_EQ(YEqEditorGraph::GetRingAlpha(255), 60u);
  band.Enabled = false;
  EXPECT_EQ(graph.GetPointAlpha(c, band, color), 50u);
  c = graph.GetColors(0xFF644614u, 127, 0);  // u = 128: half
  band.Enabled = true;
  EXPECT_EQ(graph.GetPointAlpha(c, band, color), 127u);
}

TEST_F(YEqEditorGraphTest, Texts) {
  YEqualizerBand& band = AddBand(300, 150);
  // The stored Q of about 0.8746 is not the quality shown: a peak band converts it to 0.71, while
  // type 2 prints it as a percentage.
  EXPECT_EQ(graph.FormatBandQ(band), YString("Q 0.71"));
  band.Type = 2;  // BandShelfHO
  EXPECT_EQ(graph.FormatBandQ(band), YString("Q 87.5%"));
  band.Type = 0;
  band.Dynamics.Depth = 3.0;
  EXPECT_EQ(YEqEditorGraph::FormatDynamicGain(band), YString("Dynamic gain +3.00 dB"));

  EXPECT_EQ(graph.GetReadout(surface), YString());
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150), 1);
  const YString expected = surface.FormatReadout(band.X, band.Y) + YString("\nQ 0.71\nDynamic gain +3.00 dB");
  EXPECT_EQ(graph.GetReadout(surface), expected);
  graph.UpdateReadout(surface);
  EXPECT_EQ(surface.readout, expected);
  EXPECT_EQ(surface.readoutValue, 0.0);
  band.Type = 8;  // LowSlope: no width, so no Q line
  EXPECT_EQ(graph.GetReadout(surface), surface.FormatReadout(band.X, band.Y) + YString("\nDynamic gain +3.00 dB"));
}

TEST_F(YEqEditorGraphTest, PressPicksSelectsAndNotifies) {
  // The disabled band comes first in the list and lies exactly under the pointer, so picking band
  // 1 shows that being enabled outweighs both.
  YEqualizerBand& hidden = AddBand(300, 150, false);
  YEqualizerBand& shown = AddBand(302, 151);
  YEqualizerBand& other = AddBand(100, 100);
  other.Selected = true;
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150), 1);
  EXPECT_EQ(eq.currentBand, 1);  // the first enabled of the overlapping points
  EXPECT_TRUE(shown.Selected);
  EXPECT_FALSE(other.Selected);
  EXPECT_EQ(Take(), (EditorLog{{"changed", 1}, {"point input", 1}, {"selected", 1}, {"pressed", 1}}));
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150), 1);  // already selected: no new selection
  EXPECT_EQ(Take(), (EditorLog{{"changed", 1}, {"point input", 1}, {"pressed", 1}}));
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 100, 100, kKeyModifierShift), 1);
  EXPECT_TRUE(shown.Selected);
  EXPECT_TRUE(other.Selected);
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 100, 100, kKeyModifierShift), 1);  // Shift toggles
  EXPECT_FALSE(other.Selected);
  shown.Enabled = false;
  EXPECT_EQ(graph.HitTestPoint({300, 150}), 1);  // both disabled: the later one
  (void)hidden;
  EXPECT_EQ(recorder.heldInCallbacks, 0);
}

TEST_F(YEqEditorGraphTest, PointDrags) {
  const struct {
    const char* name;
    uint8_t modifiers;
    int32_t contact;
    // Dragging upwards raises Y though the pixel y falls, hence 6 for a move of -6. With Ctrl a
    // pixel is worth 0.0005 of the whole range: 10 pixels move X by 0.015 instead of 0.05. Alt +
    // Shift keeps Y and turns the vertical pixels into Q at 0.005 each, so 6 upwards take off
    // 0.03.
    double dx, dy, dq;  // per move of (+10, -6) pixels
    bool pinned;
  } cases[] = {
      {"plain", 0, 0, 10 * kXPerPixel, 6 * kYPerPixel, 0.0, false},
      {"ctrl", kKeyModifierControl, 0, 3.0 * 0.0005 * 10, 48.0 * 0.0005 * 6, 0.0, true},
      {"ctrl touch", kKeyModifierControl, 1, 3.0 * 0.0005 * 10, 48.0 * 0.0005 * 6, 0.0, false},
      {"shift", kKeyModifierShift, 0, 0.0, 6 * kYPerPixel, 0.0, false},
      {"alt", kKeyModifierAlt, 0, 10 * kXPerPixel, 0.0, 0.0, false},
      {"alt shift", kKeyModifierAlt | kKeyModifierShift, 0, 10 * kXPerPixel, 0.0, -6 * 0.005, false},
  };
  for (const auto& c : cases) {
    eq.bands.Clear();
    YEqualizerBand& band = AddBand(300, 150);
    const double x = band.X, y = band.Y, q = band.Q;
    surface.cursorMoves.clear();
    ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150, 0, c.contact), 1) << c.name;
    ASSERT_EQ(Send(YInputEvent::kMove, 310, 144, c.modifiers, c.contact), 1) << c.name;
    ASSERT_EQ(Send(YInputEvent::kMove, 320, 138, c.modifiers, c.contact), 1) << c.name;
    // A pinned pointer went back after the first move, so the second counts from the press again.
    const double moves = c.pinned ? 3.0 : 2.0;
    EXPECT_NEAR(band.X, x + moves * c.dx, 1e-9) << c.name;
    EXPECT_NEAR(band.Y, y + moves * c.dy, 1e-9) << c.name;
    EXPECT_NEAR(band.Q, q + moves * c.dq, 1e-9) << c.name;
    const YPoint last = c.pinned ? YPoint{300, 150} : YPoint{320, 138};
    EXPECT_EQ(graph.Pointers[c.contact].lastPosition, last) << c.name;
    EXPECT_EQ(eq.widthDragging, (c.modifiers & kKeyModifierAlt) && (c.modifiers & kKeyModifierShift)) << c.name;
    Send(YInputEvent::kLeftRelease, 320, 138, 0, c.contact);
  }
}

TEST_F(YEqEditorGraphTest, GroupDragMovesTheSelectionAlikeWithinTheRanges) {
  YEqualizerBand& a = AddBand(300, 150);
  YEqualizerBand& b = AddBand(595, 100);
  YEqualizerBand& c = AddBand(200, 200);
  a.Selected = b.Selected = true;
  b.Q = 0.99;
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150), 1);
  const double cx = c.X;
  ASSERT_EQ(Send(YInputEvent::kMove, 310, 150, kKeyModifierAlt | kKeyModifierShift), 1);
  // The group moves by the same amount, but each band is clamped by itself: b would reach pixel
  // 615 and stops at the right edge of 600, while a still travels the full 20 pixels. The 10
  // pixels upwards lower both Q values by 0.05.
  ASSERT_EQ(Send(YInputEvent::kMove, 320, 140, kKeyModifierAlt | kKeyModifierShift), 1);
  EXPECT_NEAR(a.X, eq.bands.mapping.PixelToX(320), 1e-9);
  EXPECT_EQ(b.X, YEqualizerBandList::kMaximumX);  // clamped
  EXPECT_EQ(c.X, cx);                             // not selected
  EXPECT_NEAR(a.Q, YEqualizerBand::kDefaultQ - 10 * 0.005, 1e-9);
  EXPECT_NEAR(b.Q, 0.99 - 10 * 0.005, 1e-9);
  const EditorLog log = Take();
  EXPECT_EQ(std::count(log.begin(), log.end(), std::make_pair(std::string("changed"), 1)), 2);
}

TEST_F(YEqEditorGraphTest, HandleDrags) {
  YEqualizerBand& band = AddBand(300, 150);
  // Width: grabbed left of the point, dragged further left (away) widens.
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 260, 150), 1);
  EXPECT_EQ(graph.Pointers[0].widthBand, 0);
  // A press on a width handle reports only the width input; the events of a point press are left
  // out.
  EXPECT_EQ(Take(), (EditorLog{{"width input", 0}}));
  ASSERT_EQ(Send(YInputEvent::kMove, 250, 150), 1);
  EXPECT_NEAR(band.Q, YEqualizerBand::kDefaultQ + 10 * 0.005, 1e-12);
  EXPECT_EQ(surface.cursorMoves.back(), (YPoint{260, 150}));
  Send(YInputEvent::kLeftRelease, 250, 150);
  // Dynamic gain: signed, so upwards raises whichever handle was grabbed.
  for (const int32_t grab : {120, 180}) {
    // Depth is set back to 0 before each grab, because at 0 there are handles both above and below
    // the point.
    band.Dynamics.Depth = 0.0;
    ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, grab), 1);
    ASSERT_EQ(graph.Pointers[0].dynamicBand, 0);
    ASSERT_EQ(Send(YInputEvent::kMove, 300, grab - 10), 1);
    // Ten pixels upwards at 0.24 dB each, which is 0.005 of the 48 dB range, give 2.4 dB. With
    // Ctrl the step is ten times finer, so the same distance downwards takes off 0.24.
    EXPECT_NEAR(band.Dynamics.Depth, 2.4, 1e-9) << grab;
    Send(YInputEvent::kLeftRelease, 300, grab - 10);
  }
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 120), 1);
  ASSERT_EQ(Send(YInputEvent::kMove, 300, 130, kKeyModifierControl), 1);
  EXPECT_NEAR(band.Dynamics.Depth, 2.4 - 0.24, 1e-9);
  EXPECT_GT(lock.exclusiveHolds, 0);
  EXPECT_EQ(recorder.heldInCallbacks, 0);
}

TEST_F(YEqEditorGraphTest, RectangleSelectionTakesOnlyEnabledBands) {
  YEqualizerBand& inside = AddBand(300, 150);
  YEqualizerBand& disabled = AddBand(310, 160, false);
  YEqualizerBand& outside = AddBand(550, 20);
  EXPECT_EQ(Send(YInputEvent::kLeftPress, 200, 100), 0);  // the editor may act too
  EXPECT_TRUE(graph.Pointers[0].selecting);
  EXPECT_EQ(Send(YInputEvent::kMove, 400, 200), 1);
  EXPECT_EQ(graph.GetSelectionPixels(), (YRect{200, 100, 400, 200}));
  EXPECT_EQ(YEqEditorGraph::GetSelectionFill(0x80112233u), 0x19112233u);  // (128 x 50 + 50) >> 8 = 25
  EXPECT_TRUE(inside.Selected);
  // This band lies inside the rectangle at (310, 160), so it stays unselected because it is
  // disabled and not because of its place.
  EXPECT_FALSE(disabled.Selected);
  EXPECT_FALSE(outside.Selected);
  Send(YInputEvent::kLeftRelease, 400, 200);
  EXPECT_EQ(Send(YInputEvent::kLeftPress, 200, 100, kKeyModifierControl), 0);  // a modifier: no rectangle
  EXPECT_FALSE(graph.Pointers[0].selecting);
  EXPECT_FALSE(inside.Selected);  // a press on empty space clears the selection
}

TEST_F(YEqEditorGraphTest, ReleaseNotifiesCollectedBandsThenClearsTheOutputs) {
  // Without this flag a move only marks its bands in the pointer's changedBands, and the release
  // reports them.
  graph.DisplayFlags &= static_cast<uint8_t>(~YEqEditorGraph::kNotifyEveryChange);
  AddBand(300, 150).Selected = true;
  AddBand(100, 100).Selected = true;
  AddBand(500, 100);
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150), 1);
  Take();
  ASSERT_EQ(Send(YInputEvent::kMove, 305, 150), 1);
  EXPECT_EQ(Take(), EditorLog{});
  EXPECT_TRUE(graph.Pointers[0].changedBands.test(1));
  EXPECT_EQ(Send(YInputEvent::kLeftRelease, 305, 150), 1);
  EXPECT_EQ(Take(), (EditorLog{{"changed", 0}, {"changed", 1}}));
  EXPECT_EQ(eq.currentBand, -1);
  EXPECT_FALSE(eq.widthDragging);
  EXPECT_FALSE(graph.Pointers[0].Drags());

  // Losing the input drops what was collected.
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150), 1);
  ASSERT_EQ(Send(YInputEvent::kMove, 310, 150), 1);
  Take();
  EXPECT_EQ(Send(YInputEvent::kFocusLost, 0, 0), 0);
  EXPECT_EQ(Take(), EditorLog{});
  EXPECT_FALSE(graph.Pointers[0].Drags());
  // The marks must go with the drag, or the release of a later drag would report bands that it did
  // not change.
  EXPECT_TRUE(graph.Pointers[0].changedBands.none());
}

TEST_F(YEqEditorGraphTest, BandsFrom256OnAreNeverRecorded) {
  // The bands are stacked disabled in a corner, so that band 256, moved and enabled below, is the
  // only one under the press at the centre.
  for (int32_t i = 0; i < 257; ++i) AddBand(20, 280, false);
  YEqualizerBand& last = eq.bands[256];
  last.X = eq.bands.mapping.PixelToX(300);
  last.Y = eq.bands.mapping.PixelToY(150);
  last.Enabled = true;
  // The two values differ in the lowest bit alone. With 0x7B the move reports band 256 at once;
  // with 0x7A changes are collected, and since index 256 is not recorded, nothing is logged.
  for (const uint8_t flags : {uint8_t{0x7A}, uint8_t{0x7B}}) {
    graph.DisplayFlags = flags;
    ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150), 1);
    Take();
    ASSERT_EQ(Send(YInputEvent::kMove, 305, 150), 1);
    EXPECT_TRUE(graph.Pointers[0].changedBands.none());
    const EditorLog expected = flags == 0x7B ? EditorLog{{"changed", 256}} : EditorLog{};
    EXPECT_EQ(Take(), expected);
    Send(YInputEvent::kLeftRelease, 305, 150);
  }
}

TEST_F(YEqEditorGraphTest, DoubleClicks) {
  YEqualizerBand& a = AddBand(300, 150);
  YEqualizerBand& b = AddBand(100, 100);
  YEqualizerBand& spare = AddBand(500, 250, false);
  YEqualizerBand& far = AddBand(20, 20, false);
  a.Selected = b.Selected = true;
  EXPECT_EQ(Send(YInputEvent::kLeftDoubleClick, 300, 150), 1);
  EXPECT_FALSE(a.Enabled);
  EXPECT_FALSE(b.Enabled);  // group mode: the whole selection
  // The clicked band reports a toggle; the other selected band, switched along with it, reports a
  // plain change.
  EXPECT_EQ(Take(), (EditorLog{{"toggled", 0}, {"changed", 1}}));
  a.Enabled = b.Enabled = true;
  a.Selected = b.Selected = false;

  // With a Q of 0.2 the handle stands 18 + 0.2 x 40 = 26 pixels from the point, at 274. The click
  // at 260 lies beyond it and still counts, so the hit area does not end at the handle.
  a.Q = 0.2;
  EXPECT_EQ(Send(YInputEvent::kLeftDoubleClick, 260, 150), 1);
  EXPECT_EQ(a.Q, 0.8746168546108438);
  a.Dynamics.Depth = 5.0;
  EXPECT_EQ(Send(YInputEvent::kLeftDoubleClick, 300, 120), 1);
  EXPECT_EQ(a.Dynamics.Depth, 0.0);
  Take();

  // Empty space: the nearest disabled band comes there, reset, and is dragged on.
  spare.Type = 5;
  spare.Q = 0.1;
  spare.Dynamics.Enabled = false;
  spare.Dynamics.Depth = 7.0;
  const int32_t exclusiveBefore = lock.exclusiveHolds;
  EXPECT_EQ(Send(YInputEvent::kLeftDoubleClick, 450, 200), 1);
  EXPECT_EQ(lock.exclusiveHolds, exclusiveBefore);  // the addition takes no lock
  EXPECT_TRUE(spare.Enabled);
  EXPECT_EQ(spare.Type, 0);
  EXPECT_EQ(spare.Q, 0.8746168546108438);
  EXPECT_TRUE(spare.Dynamics.Enabled);
  EXPECT_EQ(spare.Dynamics.Depth, 0.0);
  EXPECT_NEAR(PixelX(spare), 450.0, 1e-9);
  EXPECT_NEAR(PixelY(spare), 200.0, 1e-9);
  // Of the two disabled bands, the one at (500, 250) was about 71 pixels from the click and this
  // one about 466, so the other was taken.
  EXPECT_FALSE(far.Enabled);
  EXPECT_EQ(graph.Pointers[0].pointBand, 2);
  EXPECT_EQ(eq.currentBand, 2);
  EXPECT_EQ(Take(), (EditorLog{{"toggled", 2}}));
  ASSERT_EQ(Send(YInputEvent::kMove, 460, 200), 1);
  EXPECT_NEAR(PixelX(spare), 460.0, 1e-9);
  Send(YInputEvent::kLeftRelease, 460, 200);
  far.Enabled = true;
  EXPECT_EQ(Send(YInputEvent::kLeftDoubleClick, 400, 50), 0);  // every band in use
}

TEST_F(YEqEditorGraphTest, RightButton) {
  YEqualizerBand& a = AddBand(300, 150);
  YEqualizerBand& b = AddBand(100, 100);
  EXPECT_EQ(Send(YInputEvent::kRightPress, 300, 150), 1);
  EXPECT_EQ(Send(YInputEvent::kRightRelease, 300, 150), 1);
  EXPECT_EQ(recorder.log, EditorLog{});  // posted: it arrives with the deferred calls
  EXPECT_EQ(Take(), (EditorLog{{"menu", 0}}));

  // With a group selected, a right click on one band's handle resets the value for the whole
  // selection: first Q from the width handle, then Depth from the gain handle.
  a.Selected = b.Selected = true;
  a.Q = b.Q = 0.3;
  EXPECT_EQ(Send(YInputEvent::kRightPress, 260, 150), 1);
  EXPECT_EQ(Send(YInputEvent::kRightRelease, 260, 150), 1);
  EXPECT_EQ(a.Q, YEqualizerBand::kDefaultQ);
  EXPECT_EQ(b.Q, YEqualizerBand::kDefaultQ);
  EXPECT_EQ(Take(), (EditorLog{{"changed", 0}, {"changed", 1}}));
  a.Dynamics.Depth = b.Dynamics.Depth = 6.0;
  EXPECT_EQ(Send(YInputEvent::kRightPress, 300, 120), 1);
  EXPECT_EQ(Send(YInputEvent::kRightRelease, 300, 120), 1);
  EXPECT_EQ(a.Dynamics.Depth, 0.0);
  EXPECT_EQ(b.Dynamics.Depth, 0.0);
  EXPECT_EQ(Send(YInputEvent::kRightPress, 450, 250), 0);  // nothing there
  // The release sits on a point, but the press before it hit nothing, so the release has nothing
  // to act on.
  EXPECT_EQ(Send(YInputEvent::kRightRelease, 300, 150), 0);
  EXPECT_EQ(recorder.heldInCallbacks, 0);
}

TEST_F(YEqEditorGraphTest, Wheel) {
  YEqualizerBand& band = AddBand(300, 150);
  const double q = band.Q;
  EXPECT_EQ(Send(YInputEvent::kWheel, 300, 150, kKeyModifierAlt, 0, 120), 0);
  EXPECT_EQ(Send(YInputEvent::kWheel, 450, 250, 0, 0, 120), 0);  // no band
  // One wheel notch is 120 units and adds 1/40 = 0.025 to Q. With Ctrl a notch is worth 0.0005, so
  // -240 takes off 0.001. A delta of 30 is a quarter of a notch and is counted as one full step.
  EXPECT_EQ(Send(YInputEvent::kWheel, 300, 150, 0, 0, 120), 1);
  EXPECT_NEAR(band.Q, q + 1.0 / 40.0, 1e-12);
  EXPECT_EQ(Send(YInputEvent::kWheel, 300, 150, kKeyModifierControl, 0, -240), 1);
  EXPECT_NEAR(band.Q, q + 1.0 / 40.0 - 2 * 0.0005, 1e-12);
  EXPECT_EQ(Send(YInputEvent::kWheel, 300, 150, 0, 0, 30), 1);  // less than a notch: one step
  EXPECT_NEAR(band.Q, q + 2.0 / 40.0 - 2 * 0.0005, 1e-12);
  band.Type = 8;  // LowSlope has no width: the editor zooms instead
  EXPECT_EQ(Send(YInputEvent::kWheel, 300, 150, 0, 0, 120), 0);
}

TEST_F(YEqEditorGraphTest, PointerNumbersOutsideTheStatesAreNotHandled) {
  YEqualizerBand& band = AddBand(300, 150);
  // The contact number selects an entry of graph.Pointers, so a number outside that array has to
  // be refused before a pointer state is touched.
  for (const int32_t contact : {16, -1, 1000}) {
    for (const int32_t kind : {YInputEvent::kLeftPress, YInputEvent::kMove, YInputEvent::kLeftRelease,
                               YInputEvent::kFocusLost, YInputEvent::kWheel}) {
      EXPECT_EQ(Send(kind, 300, 150, 0, contact, 120), 0) << contact << " " << kind;
    }
  }
  EXPECT_FALSE(band.Selected);
  EXPECT_EQ(band.Q, YEqualizerBand::kDefaultQ);
  EXPECT_EQ(Take(), EditorLog{});
}

TEST_F(YEqEditorGraphTest, CursorAndHelp) {
  AddBand(300, 150);
  EXPECT_EQ(graph.GetCursorKind(surface, {300, 150}), 9);
  EXPECT_EQ(graph.GetCursorKind(surface, {250, 152}), 12);
  EXPECT_EQ(graph.GetCursorKind(surface, {300, 110}), 11);
  EXPECT_EQ(graph.GetCursorKind(surface, {450, 250}), -1);
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 300, 150), 1);
  // While a point is dragged the cursor follows the drag state and not the position: the same
  // empty spot gave -1 before the press.
  EXPECT_EQ(graph.GetCursorKind(surface, {450, 250}), 13);

  YXMLItem help(YString("help"));
  graph.GetHelp(help);
  const char* expected[] = {
      "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
      "<control>Ctrl</control> for more precision. Hold <control>Shift</control> to keep the X coordinate fixed "
      "and move just with Y. Hold <control>Alt</control> to keep the Y coordinate fixed and move just with X. "
      "Hold <control>Alt + Shift</control> to control the X coordinate and point width.",
      "<control>Left mouse button double-click</control> enables or disables the point.",
      "<control>Shift and left mouse button click</control> on a point adds the point to the selection, which is "
      "highlighted by a circle around the point. It then lets you drag and change the parameters of all points "
      "in the selection at once.",
      "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more "
      "accuracy.",
      "<control>Right mouse button</control> can be used to change filter type of a band.",
  };
  ASSERT_EQ(help.GetSubitemCount(), 5);
  const YXMLItem* item = help.GetFirstSubitem();
  for (const char* line : expected) {
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetName(), YString("controlitem"));
    EXPECT_EQ(item->GetValue().ToString(), YString(line));
    item = item->GetNext();
  }
  help.RemoveAllSubitems();
}

TEST_F(YEqEditorGraphTest, StateRoundTripAndMappingRounding) {
  AddBand(100, 50).Q = 0.25;
  AddBand(300, 150).Type = 3;
  AddBand(500, 250).Enabled = false;
  YXMLItem state(YString("graph0"));
  EXPECT_TRUE(graph.SaveState(state));
  EXPECT_EQ(state.GetSubitemCount(), 3);
  // X is a logarithm, so 9 would stand for a billion hertz. Loading clamps the altered attributes
  // to the band ranges, about 4.301 for X and -24 for Y, and still accepts the band.
  state.GetFirstSubitem()->SetAttribute(YHashedName("X"), YVariant(9.0));   // beyond 20 kHz
  state.GetFirstSubitem()->SetAttribute(YHashedName("Y"), YVariant(-99.0));
  const double x1 = eq.bands[1].X;
  eq.bands.Clear();
  graph.LoadState(state);
  ASSERT_EQ(eq.bands.Count(), 3);
  EXPECT_EQ(eq.bands[0].X, YEqualizerBandList::kMaximumX);
  EXPECT_EQ(eq.bands[0].Y, -24.0);
  EXPECT_NEAR(eq.bands[0].Q, 0.25, 1e-9);
  EXPECT_NEAR(eq.bands[1].X, x1, 1e-12);
  EXPECT_EQ(eq.bands[1].Type, 3);
  EXPECT_FALSE(eq.bands[2].Enabled);
  state.RemoveAllSubitems();

  YEqualizerBand& band = eq.bands[1];
  band.X = eq.bands.mapping.PixelToX(300.6);
  band.Y = eq.bands.mapping.PixelToY(150.6);
  // Painting rounds to the nearest pixel and hit testing cuts the fraction off, so 300.6 is
  // painted at 301 and tested at 300; the two positions can be one pixel apart.
  EXPECT_EQ(graph.PaintPosition(band), (YPoint{301, 151}));
  EXPECT_EQ(graph.HitPosition(band), (YPoint{300, 150}));
}

TEST_F(YEqEditorGraphTest, TheListenGraphKeepsRectangleSelectionWhileAutoListenIsOff) {
  YEqListenGraph listen(eq);
  // Auto listen switches the rectangle selection off on the editor graph, and applying the option
  // again with it off has to bring the flags back to 0x7B.
  eq.autoListenEnabled = true;
  listen.ApplyListenOption();
  EXPECT_EQ(graph.DisplayFlags & YEqEditorGraph::kRectangleSelection, 0);
  eq.autoListenEnabled = false;
  listen.ApplyListenOption();
  EXPECT_EQ(graph.DisplayFlags, 0x7B);
}

TEST_F(YEqEditorGraphTest, AMoveAllocatesNothing) {
  for (int32_t i = 0; i < 10; ++i) AddBand(50 + 50 * i, 150).Selected = i < 5;
  ASSERT_EQ(Send(YInputEvent::kLeftPress, 50, 150), 1);
  Take();
  // The logged names are short enough for the inline buffer of common std::string implementations;
  // a longer one would be counted as an allocation.
  recorder.log.reserve(64);  // the recorder's own storage
  int32_t x = 50;
  EXPECT_EQ(CountAllocations([&] { Send(YInputEvent::kMove, ++x, 150); }), 0);
}

}  // namespace

namespace {

YString OwnReadout(const YEqEditorGraph&, const YEqualizerBand&) { return YString("own"); }

TEST_F(YEqEditorGraphTest, TheSideChainInstanceHasNoDynamicGainAndFewerWidths) {
  YSideChainEqualizer sideChain;
  YEqEditorGraph& sc = sideChain.editorGraph;
  model_test::YFakeGraphSurface plot{{0, 0, 600, 300}};
  ASSERT_TRUE(sc.UpdateMapping(plot));
  auto* band = new YEqualizerBand(YBandKind::SideChain);
  sideChain.bands.Add(band);
  band->X = sideChain.bands.mapping.PixelToX(300);
  band->Y = 0.0;
  band->Type = 0;
  EXPECT_TRUE(sc.HasWidth(*band));
  EXPECT_FALSE(sc.ShowsDynamicGain(*band));  // the handles' bit is clear
  // At this spot the dynamic-band graph of the fixture starts a gain drag; here nothing is hit.
  EXPECT_EQ(sc.GetCursorKind(plot, {300, 120}), -1);
  EXPECT_EQ(sc.FormatBandQ(*band), YString("Q 0.71"));
  band->Type = 2;  // LowShelf: a quality, never a percentage here
  EXPECT_EQ(sc.FormatBandQ(*band), YString("Q 0.71"));
  for (const int32_t type : {6, 7}) {
    band->Type = type;
    EXPECT_FALSE(sc.HasWidth(*band)) << type;
  }
  // The formatter's text replaces the whole readout, without the position and Q lines. The press
  // comes before the check to give the readout a band.
  sc.ReadoutFormatter = &OwnReadout;
  YInputEvent press;
  press.kind = YInputEvent::kLeftPress;
  press.x = 300;
  press.y = 150;
  ASSERT_EQ(sc.HandleInput(plot, press), 1);
  EXPECT_EQ(sc.GetReadout(plot), YString("own"));
  EXPECT_EQ(sideChain.currentBand, 0);
}

// A damaged style scale or radius must not reach the ring mask's size or the hit tests.
TEST_F(YEqEditorGraphTest, LengthsAndTheRingStayWithinTheLimit) {
  struct Case {
    double scale;
    int32_t baseRadius;
    int32_t radius, farthest, ring;
  };
  // Lengths are held between 0 and 4096. A base of 8 at scale 1000 would be 8000 pixels and is cut
  // to 4096, and a large negative base gives 0. At scale 1 the ring is 8 wider than the point, so
  // it is 16 for radius 8 and still 8 for radius 0.
  const Case cases[] = {
      {1.0, 8, 8, 58, 16},
      {1000.0, 8, 4096, 4096, 4096},
      {1.0, 1 << 30, 4096, 4096, 4096},
      {1.0, -(1 << 30), 0, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseRadius);
    surface.scale = c.scale;
    graph.BaseRadius = c.baseRadius;
    const YEqEditorGraph::Lengths l = graph.PreparePaint(surface);
    EXPECT_EQ(l.radius, c.radius);
    EXPECT_EQ(l.farthest, c.farthest);
    EXPECT_LE(l.markHalf, YEqEditorGraph::kLengthLimit);
    EXPECT_EQ(graph.GetRingRadius(surface), c.ring);
  }
  surface.scale = 1.0;
  graph.BaseRadius = 8;
}

}  // namespace
