// The equalizer editor's painting on a graph editor of the kit window: points, handles, guides,
// rings, images and the selection rectangle of YEqEditorGraph, the response curves of
// YEqShapeGraph, the filter-type menu, the area rows and the frequency marks, probed on the
// presented pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YEqEditorGraphPainter.h"
#include "gui/graph/YEqFilterTypeMenu.h"
#include "gui/graph/YGraphAreaSetPainter.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqualizerBand.h"
#include "model/equalizer/YSideChainEqualizer.h"
#include "model/graph/YFrequencyMarker.h"
#include "model/graph/YGraphArea.h"

namespace eq_paint_test {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

constexpr YColor kFace = YKitStyle::kColorFace;
// The centre of the 300 x 200 graph area, where the tests put their band.
constexpr int32_t kX = 150;
constexpr int32_t kY = 100;

// One or two 300 x 200 editors without axes (the graph area is the whole control) side by side on
// the kit window, the style's band and guide alphas fixed: band alpha factor 256, guide alpha 128.
class YEqEditorGraphPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    window.Style().SetMetric(41, 255);
    window.Style().SetMetric(42, 128);
  }
  YGraphEditor& MakeEditor(int32_t left = 0) {
    auto* editor = new YGraphEditor(&window.Root(), YString("Graph"));
    editor->SetPosition({left, 0});
    editor->SetSize({300, 200});
    editor->HideAxes();
    editors.push_back(editor);
    return *editor;
  }
  void Paint() {
    for (YGraphEditor* editor : editors) editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    for (YGraphEditor* editor : editors) editor->Invalidate();
    window.Tick();
  }
  // A band of eq's kind at pixel (x, y) of an editor mapped like the first one.
  static YEqualizerBand& AddBand(YEqualizer& eq, const YGraphEditor& editor, int32_t x, int32_t y) {
    auto* band = new YEqualizerBand(eq.bands.Kind());
    eq.bands.Add(band);
    eq.editorGraph.UpdateMapping(editor);
    band->X = eq.bands.mapping.PixelToX(x);
    band->Y = eq.bands.mapping.PixelToY(y);
    return *band;
  }
  uint32_t At(int32_t x, int32_t y) const { return window.Pixel(x, y); }

  YControlTestWindow window{{620, 220}};
  std::vector<YGraphEditor*> editors;
};

TEST_F(YEqEditorGraphPainterTest, AnEmptyBandListPaintsNothingAndAStoppedPaintGivesTheClipBack) {
  YSideChainEqualizer eq;
  YGraphEditor& editor = MakeEditor();
  Paint();
  YBitmap target(YSize{300, 200});
  target.Fill(kFace);
  YDrawerToYBitmap drawer(target);
  const YRect clip{5, 5, 200, 150};
  drawer.SetClipRect(clip);
  editor.SetReadout(YString("kept"), 0.0);
  eq.editorGraph.Pointers[0].selecting = true;  // not even the selection rectangle
  PaintEqEditorGraph(eq.editorGraph, editor, drawer);
  EXPECT_EQ(editor.GetReadoutText().ToUTF8(), "kept");
  EXPECT_EQ(drawer.GetClipRect(), clip);
  for (int32_t y = 0; y < 200; y += 7)
    for (int32_t x = 0; x < 300; x += 7) ASSERT_EQ(target.Pixel(x, y), kFace) << x << "," << y;

  // A drawer failing half-way through the bands: the exception passes, the clip is the caller's.
  class YFailingDrawer : public YDrawerToYBitmap {
   public:
    using YDrawerToYBitmap::YDrawerToYBitmap;
    void FillCircle(YPoint, int32_t, const YColor&, YDrawMode) override { throw YException("disc failed"); }
  };
  AddBand(eq, editor, kX, kY);
  YFailingDrawer failing(target);
  failing.SetClipRect(clip);
  EXPECT_THROW(PaintEqEditorGraph(eq.editorGraph, editor, failing), YException);
  EXPECT_EQ(failing.GetClipRect(), clip);
}

TEST_F(YEqEditorGraphPainterTest, GuidesHandlesPointsAndRingsFollowTheFlags) {
  YDynamicBandEqualizerCore eq;
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(eq.editorGraph, YGraphRangeSource::Object);
  YEqualizerBand& band = AddBand(eq, editor, kX, kY);
  YEqEditorGraph& graph = eq.editorGraph;
  // Probes off the lines through the point: the left guide, the vertical guide, where a right
  // guide would run, the left width handle's bar (row y - 1), the upper dynamic-gain handle's end mark
  // (beyond the ring), inside the point's disc, inside the ring.
  const YPoint leftGuide{20, kY}, upGuide{kX, 10}, rightGuide{280, kY}, widthBar{120, kY - 1},
      gainMark{kX + 3, kY - 18}, disc{kX + 4, kY + 3}, ring{kX + 12, kY + 4};
  auto painted = [&](YPoint p) { return At(p.x, p.y) != kFace; };

  struct Case {
    const char* what;
    bool enabled, selected, dynamics;
    uint8_t handleFlags, displayFlags;
    bool leftGuide, upGuide, widthBar, gainMark, disc, ring;
  };
  const Case cases[] = {
      {"the set-up flags", true, false, false, 0x7F, 0x7B, true, true, true, false, true, false},
      {"dynamics on", true, false, true, 0x7F, 0x7B, true, true, true, true, true, false},
      {"no dynamic-gain handles", true, false, true, 0x7E, 0x7B, true, true, true, false, true, false},
      {"no width handles", true, false, true, 0x77, 0x7B, true, true, false, true, true, false},
      {"selected", true, true, false, 0x7F, 0x7B, true, true, true, false, true, true},
      {"disabled: no guides or handles", false, true, true, 0x7F, 0x7B, false, false, false, false, true, true},
      {"points off", true, true, true, 0x7F, 0x5B, true, true, true, true, false, false},
      {"no guides asked", true, false, false, 0x7F, 0x61, false, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    band.Enabled = c.enabled;
    band.Selected = c.selected;
    band.Dynamics.Enabled = c.dynamics;
    graph.HandleFlags = c.handleFlags;
    graph.DisplayFlags = c.displayFlags;
    Paint();
    EXPECT_EQ(painted(leftGuide), c.leftGuide);
    EXPECT_EQ(painted(upGuide), c.upGuide);
    EXPECT_FALSE(painted(rightGuide));
    EXPECT_EQ(painted(widthBar), c.widthBar);
    EXPECT_EQ(painted(gainMark), c.gainMark);
    EXPECT_EQ(painted(disc), c.disc);
    EXPECT_EQ(painted(ring), c.ring);
  }

  // Guides take the guide colour (half-transparent graph colour) while points are shown, the band
  // colour of the handles when not.
  band.Enabled = true;
  graph.DisplayFlags = 0x7B;
  Paint();
  EXPECT_NE(At(leftGuide.x, leftGuide.y), At(widthBar.x, widthBar.y));
  graph.DisplayFlags = 0x5B;
  Paint();
  EXPECT_EQ(At(leftGuide.x, leftGuide.y), At(widthBar.x, widthBar.y));
}

TEST_F(YEqEditorGraphPainterTest, AHandleImageReplacesThePointWhileItHasASize) {
  YSideChainEqualizer eq;
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(eq.editorGraph, YGraphRangeSource::Object);
  YEqualizerBand& band = AddBand(eq, editor, kX, kY);
  constexpr YColor kRed = 0xFFFF0000;
  struct Case {
    const char* what;
    YSize size;
    uint8_t density;
    bool image;  // drawn as the 8 x 8 image rather than the disc of radius 8
  };
  const Case cases[] = {
      {"16 x 16 at density 2: stretched to 8 x 8", {16, 16}, 2, true},
      {"8 x 8: copied whole", {8, 8}, 1, true},
      {"no pixels: the disc", {0, 0}, 1, false},
      {"no height: the disc", {8, 0}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YBitmap image(c.size);
    if (c.size.width > 0 && c.size.height > 0) image.Fill(kRed);
    image.SetResolutionFactor(c.density);
    band.HandleImage = &image;
    eq.editorGraph.BaseRadius = 8;
    Paint();
    // The image's rectangle is (146, 96) to (153, 103); the disc reaches 8 pixels from the point.
    EXPECT_EQ(At(146, 96) == kRed, c.image);
    EXPECT_EQ(At(153, 103) == kRed, c.image);
    EXPECT_EQ(At(kX + 5, kY - 3) == kFace, c.image);  // outside the image, inside the disc
    EXPECT_EQ(eq.editorGraph.PointRadius, c.image ? 4 : 8);
    band.HandleImage = nullptr;
  }
}

TEST_F(YEqEditorGraphPainterTest, TheRingMaskIsMadeOncePerSizeAndTheSelectionRectangleDrawn) {
  YSideChainEqualizer eq;
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(eq.editorGraph, YGraphRangeSource::Object);
  YEqualizerBand& band = AddBand(eq, editor, kX, kY);
  band.Selected = true;
  YEqEditorGraph& graph = eq.editorGraph;
  Paint();
  ASSERT_EQ(graph.RingMask.Width(), 2 * (8 + 8) + 1);
  EXPECT_EQ(graph.RingMask.Mask()[16 * 33 + 16], 0);        // the point's hole
  EXPECT_EQ(graph.RingMask.Mask()[16 * 33 + 16 + 12], 255);  // the ring
  graph.RingMask.Mask()[0] = 77;                            // a mark a rebuild would clear
  Paint();
  EXPECT_EQ(graph.RingMask.Mask()[0], 77);
  graph.BaseRadius = 10;
  Paint();
  EXPECT_EQ(graph.RingMask.Width(), 2 * (8 + 10) + 1);
  EXPECT_EQ(graph.RingMask.Mask()[0], 0);
  YAlphaMask mask;
  EXPECT_TRUE(UpdateRingMask(mask, 5, 2));
  EXPECT_FALSE(UpdateRingMask(mask, 5, 2));
  EXPECT_TRUE(UpdateRingMask(mask, 6, 2));

  // Pointer 0 selecting: the rectangle in style colour 3 (alpha (255 x 50 + 50) >> 8), outlined
  // in 0xFF030000.
  graph.Pointers[0].selecting = true;
  graph.SelectionRect[0] = eq.bands.mapping.PixelToX(20);
  graph.SelectionRect[1] = eq.bands.mapping.PixelToY(180);
  graph.SelectionRect[2] = eq.bands.mapping.PixelToX(60);
  graph.SelectionRect[3] = eq.bands.mapping.PixelToY(140);
  Paint();
  EXPECT_EQ(At(20, 160), 0xFF030000u);
  EXPECT_EQ(At(40, 140), 0xFF030000u);
  const uint32_t inside = At(40, 160);
  const uint32_t grey = inside & 0xFF;
  EXPECT_LT(grey, 0xC0u);  // towards the style's 0x404040
  EXPECT_GT(grey, 0xA0u);  // at about a fifth of it
  EXPECT_EQ(At(70, 160), kFace);
}

// While pointer 0 drags a point, its readout (values and Q) stands by the point, not the mouse.
TEST_F(YEqEditorGraphPainterTest, ADraggedPointsReadoutStandsByThePoint) {
  YSideChainEqualizer eq;
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(eq.editorGraph, YGraphRangeSource::Object);
  YEqualizerBand& band = AddBand(eq, editor, kX, kY);
  Paint();
  window.Press(kX, kY);
  window.Move(kX + 20, kY + 10);
  Paint();
  ASSERT_EQ(eq.editorGraph.Pointers[0].pointBand, 0);
  const YPoint at = eq.editorGraph.PaintPosition(band);
  EXPECT_EQ(at.x, kX + 20);
  EXPECT_EQ(editor.GetReadoutAnchor(), at);
  EXPECT_NE(editor.GetReadoutText().ToUTF8().find("Q 0.71"), std::string::npos);
  window.Release(kX + 20, kY + 10);
}

TEST_F(YEqEditorGraphPainterTest, TheSideChainAndDynamicBandEditorsPaintTheSameBandsAlike) {
  YSideChainEqualizer side;
  YDynamicBandEqualizerCore dynamic;
  YGraphEditor& left = MakeEditor(0);
  YGraphEditor& right = MakeEditor(310);
  left.AddGraphObject(side.editorGraph, YGraphRangeSource::Object);
  right.AddGraphObject(dynamic.editorGraph, YGraphRangeSource::Object);
  const YPoint places[] = {{kX, kY}, {60, 150}, {240, 40}};
  for (YEqualizer* eq : {static_cast<YEqualizer*>(&side), static_cast<YEqualizer*>(&dynamic)}) {
    for (int32_t i = 0; i < 3; ++i) {
      YEqualizerBand& band = AddBand(*eq, left, places[i].x, places[i].y);
      band.Q = 0.25 * (i + 1);
      band.Selected = i == 1;
      band.Enabled = i != 2;
      band.Dynamics.Enabled = false;  // the side chain has no dynamic-gain handles
    }
  }
  Paint();
  int32_t differing = 0, drawn = 0;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x) {
      differing += At(x, y) != At(x + 310, y) ? 1 : 0;
      drawn += At(x, y) != kFace ? 1 : 0;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 1000);
}

// A right release on a point opens the menu of the band kind's types; the choice reaches the band.
void ExpectTypeMenu(YControlTestWindow& window, YGraphEditor& editor, YEqualizer& eq, YEqualizerBand& band) {
  YEqFilterTypeMenu menu(eq, editor);
  int32_t changed = -1;
  class YChanged : public YEventReceiver {
   public:
    explicit YChanged(int32_t& band) : band_(band) {}
    ~YChanged() override { DisconnectAll(); }
    void On(const YEqEditorBandArgs& args) { band_ = args.band; }
    int32_t& band_;
  } probe(changed);
  eq.editorGraph.OnBandChanged.AddCallback(&probe, &YChanged::On);
  eq.updatePending.store(false);
  // Off the point: no menu.
  window.Press(20, 20, YMouseButton::Right);
  window.Release(20, 20, YMouseButton::Right);
  window.Tick();
  EXPECT_EQ(menu.GetMenu(), nullptr);

  window.Press(kX, kY, YMouseButton::Right);
  window.Release(kX, kY, YMouseButton::Right);
  window.Tick();
  YPopupMenu* open = menu.GetMenu();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(menu.GetBand(), 0);
  ASSERT_EQ(open->GetItemCount(), YEqualizerBand::TypeCountOf(eq.bands.Kind()));
  open->Select(3);
  open->ChooseCurrent();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(band.Type, 3);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(eq.updatePending.load());
}

TEST_F(YEqEditorGraphPainterTest, ARightClickOnAPointOpensTheSideChainTypeMenu) {
  YSideChainEqualizer eq;
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(eq.editorGraph, YGraphRangeSource::Object);
  YEqualizerBand& band = AddBand(eq, editor, kX, kY);
  Paint();
  ExpectTypeMenu(window, editor, eq, band);
}

TEST_F(YEqEditorGraphPainterTest, ARightClickOnAPointOpensTheDynamicBandTypeMenu) {
  YDynamicBandEqualizerCore eq;
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(eq.editorGraph, YGraphRangeSource::Object);
  YEqualizerBand& band = AddBand(eq, editor, kX, kY);
  Paint();
  ExpectTypeMenu(window, editor, eq, band);
}

// Curves of a side-chain equalizer at 48 kHz with one bell of +6 dB at 1 kHz.
class YEqShapeGraphPainterTest : public YEqEditorGraphPainterTest {
 protected:
  void SetUp() override {
    YEqEditorGraphPainterTest::SetUp();
    eq.bandCount = 1;
    eq.bandParameters.Build(eq, YString());
    eq.ResetBands(false);
    YEqualizerBand* b = &eq.bands[0];
    b->Enabled = true;
    b->Type = 0;  // Peak
    b->X = 3.0;
    b->Y = 6.0;
    b->TakeOverSettings();
    eq.SetSampleRate(2, 48000.0);
    eq.updatePending.store(true);
  }
  // The column of a frequency (log10 Hz) across the 300-pixel plot.
  static int32_t Column(double log10Hz) {
    return static_cast<int32_t>(std::lround((log10Hz - 1.3010299956639813) / 3.0 * 299.0));
  }
  YSideChainEqualizer eq;
};

TEST_F(YEqShapeGraphPainterTest, TheFillCoversTheBellAndNotTwoOctavesAway) {
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(eq.shapeGraphs[0], YGraphRangeSource::Object);
  Paint();
  // 0 dB lies at row 99.5 of the +-24 dB plot, +6 dB at about row 75.
  const int32_t peak = Column(3.0);
  const int32_t away = Column(3.0 + 2 * std::log10(2.0));
  EXPECT_NE(At(peak, 90), kFace);
  EXPECT_NE(At(peak, 80), kFace);
  EXPECT_EQ(At(peak, 60), kFace);
  EXPECT_EQ(At(away, 90), kFace);
  EXPECT_EQ(At(peak, 120), kFace);  // nothing below the baseline
  EXPECT_EQ(eq.shapeGraphs[0].points.Count(), 300);
}

TEST_F(YEqShapeGraphPainterTest, TheSoloBandsShapeIsDrawnOverTheEqualizers) {
  YGraphEditor& editor = MakeEditor();
  YEqualizerBand& band = eq.bands[0];
  band.shapeGraph.equalizer = &eq;
  band.shapeGraph.SetColor(0xFFFF0000);
  band.shapeGraph.fillAlpha = 1.0f;
  // The editor paints its list from the last to the first: the band's graph would go first.
  editor.AddGraphObject(eq.shapeGraphs[0], YGraphRangeSource::Object);
  editor.AddGraphObject(band.shapeGraph, YGraphRangeSource::Editor);
  Paint();
  EXPECT_EQ(At(Column(3.0), 90), 0xFFFF0000u);
}

TEST_F(YEqEditorGraphPainterTest, AreaRowsFollowMaximizeAndInvert) {
  YGraphAreaSet areas;
  areas.SetAlphaFactor(1.0f);
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(areas, YGraphRangeSource::Object);
  auto* low = new YGraphArea;
  low->Min.SetValue(2.0);  // 100 Hz to 1 kHz
  low->Max.SetValue(3.0);
  low->Name = YString("");
  areas.Add(low);
  auto* high = new YGraphArea;
  high->Min.SetValue(3.5);
  high->Max.SetValue(4.0);
  high->Row = 2;
  high->Name = YString("");
  areas.Add(high);
  const int32_t lowX = static_cast<int32_t>((2.0 - 1.3010299956639813) / 3.0 * 299.0) + 3;
  const int32_t highX = static_cast<int32_t>((3.75 - 1.3010299956639813) / 3.0 * 299.0);
  struct Case {
    const char* what;
    bool highEnabled, invert;
    int32_t lowRow, highRow;  // rows from the top: 0 top, 1 middle, 2 bottom, -1 the full height
  };
  const Case cases[] = {
      {"one area fills the height", false, false, -1, -1},
      {"rows 0 and 2 give three rows, counted from the bottom", true, false, 2, 0},
      {"inverted", true, true, 0, 2},
  };
  const int32_t rowMiddle[3] = {33, 100, 166};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    high->SetEnabledState(c.highEnabled ? 1 : 0);
    areas.InvertRows = c.invert;
    Paint();
    for (int32_t r = 0; r < 3; ++r) {
      EXPECT_EQ(At(lowX, rowMiddle[r]) != kFace, c.lowRow < 0 || c.lowRow == r) << "low row " << r;
      if (c.highEnabled) {
        EXPECT_EQ(At(highX, rowMiddle[r]) != kFace, c.highRow == r) << "high row " << r;
      }
    }
  }
  EXPECT_EQ(At(lowX - 10, 100), kFace);
}

// The pass filters' marks are painted as every value mark is, at their frequency's column.
TEST_F(YEqEditorGraphPainterTest, AFrequencyMarkIsDrawnAtItsFrequencysColumn) {
  YFrequencyMarker mark;
  mark.SetColor(0xFF0000FF);
  mark.SetAlphaFactor(1.0f);
  mark.SetName(YString("HP"));
  mark.SetFlags(static_cast<uint8_t>(mark.GetFlags() | YGraphMarker::kShowsLabel));
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(mark, YGraphRangeSource::Object);
  const int32_t column = static_cast<int32_t>(std::lround((3.0 - 1.3010299956639813) / 3.0 * 299.0));
  Paint();
  EXPECT_EQ(At(column, 150), kFace);  // unbound: nothing drawn
  double value = 3.0;
  mark.BindValue(&value);
  Paint();
  const uint32_t line = At(column, 150);
  EXPECT_GT(line & 0xFF, (line >> 16) & 0xFF);  // the mark's blue
  EXPECT_EQ(At(column + 40, 150), kFace);
  EXPECT_FALSE(mark.labelRect.IsEmpty());
}

// The editor designs a pending change itself when it paints first: once, the flag cleared, under the
// equalizer's lock; a painting without a pending change designs nothing.
TEST_F(YEqShapeGraphPainterTest, PaintingWithAnUpdatePendingRunsTheUpdateOnceAndClearsIt) {
  class YCountingEqualizer : public YSideChainEqualizer {
   public:
    void Update() override {
      ++updates;
      locked = editorLock != nullptr && editorLock->IsHeldByCaller();
      YSideChainEqualizer::Update();
    }
    int32_t updates = 0;
    bool locked = false;
    YLock* editorLock = nullptr;
  } counting;
  YLock editorLock;
  counting.lock = &editorLock;
  counting.editorLock = &editorLock;
  counting.bandCount = 1;
  counting.bandParameters.Build(counting, YString());
  counting.ResetBands(false);
  counting.SetSampleRate(2, 48000.0);
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(counting.shapeGraphs[0], YGraphRangeSource::Object);
  counting.updates = 0;
  counting.updatePending.store(true);
  Paint();
  EXPECT_EQ(counting.updates, 1);
  EXPECT_TRUE(counting.locked);
  EXPECT_FALSE(counting.updatePending.load());
  Paint();
  EXPECT_EQ(counting.updates, 1);
}

// The side-chain form on the editor: six bands, and while listening the painting's update designs
// the one band-pass section the listen filter is.
TEST_F(YEqShapeGraphPainterTest, TheSideChainEditorShowsSixBandsAndListensThroughOneBandPass) {
  YSideChainEqualizer six;
  six.bandCount = 6;
  six.bandParameters.Build(six, YString());
  six.ResetBands(false);
  six.SetSampleRate(2, 48000.0);
  EXPECT_EQ(six.bands.Count(), 6);
  six.listening = true;
  six.updatePending.store(true);
  YGraphEditor& editor = MakeEditor();
  editor.AddGraphObject(six.shapeGraphs[0], YGraphRangeSource::Object);
  Paint();
  EXPECT_FALSE(six.updatePending.load());
  EXPECT_EQ(six.sectionCount, 1);
}

}  // namespace eq_paint_test
