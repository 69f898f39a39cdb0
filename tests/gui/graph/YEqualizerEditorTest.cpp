// The graph editor that shows an equalizer: its graphs in painting order, the view it is to the
// equalizer, the band pictures drawn in place of the points, the type menu of a right click on a
// point, and what it leaves behind when it goes; on the kit window, probed on the presented pixels.
#include "gui/graph/YEqualizerEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqualizerBand.h"
#include "model/equalizer/YSideChainEqualizer.h"

namespace {

using gui_kit::YControlTestWindow;

constexpr YColor kRed = 0xFFFF0000;

class YEqualizerEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    // Six side-chain bands, the fourth in use.
    eq.bandCount = 6;
    eq.ResetBands(false);
    editor = new YEqualizerEditor(&window.Root(), YString("Equalizer"));
    editor->SetPosition({0, 0});
    editor->SetSize({300, 200});
    editor->HideAxes();
  }
  void Paint() {
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->Invalidate();
    window.Tick();
  }
  // The pixel of band i's point after a paint.
  YPoint PointOf(int32_t i) const {
    const YGraphMapping& m = eq.bands.mapping;
    return {static_cast<int32_t>(std::lround(m.XToPixel(eq.bands[i].X))),
            static_cast<int32_t>(std::lround(m.YToPixel(eq.bands[i].Y)))};
  }

  // Declared first, so it goes after the window and its editor, as an owner outlives its window.
  YSideChainEqualizer eq;
  YControlTestWindow window{{320, 220}};
  YEqualizerEditor* editor = nullptr;
};

TEST_F(YEqualizerEditorTest, ShowsTheGraphsInPaintingOrderAndBecomesTheView) {
  editor->ShowEqualizer(eq);
  EXPECT_EQ(editor->GetEqualizer(), &eq);
  EXPECT_EQ(eq.view, editor);
  // Painted from the last: the areas, the curve, the points on top; a mono equalizer has one curve.
  const std::vector<YGraphObject*> expected{&eq.editorGraph, &eq.shapeGraphs[0], &eq.areaGraph};
  EXPECT_EQ(editor->GetObjects(), expected);
  EXPECT_EQ(eq.shapeGraphs[1].GetOwner(), nullptr);
  // The points' ranges are the editor's.
  EXPECT_DOUBLE_EQ(editor->GetDataRange(YGraphEditor::YAxis::X).min, YEqualizerBandList::kMinimumX);
  EXPECT_DOUBLE_EQ(editor->GetDataRange(YGraphEditor::YAxis::X).max, YEqualizerBandList::kMaximumX);
  EXPECT_DOUBLE_EQ(editor->GetDataRange(YGraphEditor::YAxis::Y).min, -24.0);
  EXPECT_DOUBLE_EQ(editor->GetDataRange(YGraphEditor::YAxis::Y).max, 24.0);
  ASSERT_NE(editor->GetTypeMenu(), nullptr);
  // A dragged point reads in hertz and decibels.
  EXPECT_EQ(editor->FormatX(3.0).ToUTF8(), "1000 Hz");
  EXPECT_EQ(editor->FormatY(-3.26).ToUTF8(), "-3.3 dB");

  // A second call changes nothing; a second editor cannot take graphs this one shows.
  editor->ShowEqualizer(eq);
  EXPECT_EQ(editor->GetObjects().size(), 3u);
  auto* other = new YEqualizerEditor(&window.Root(), YString("Other"));
  EXPECT_THROW(other->ShowEqualizer(eq), YException);
  EXPECT_TRUE(other->GetObjects().empty());
  EXPECT_EQ(other->GetTypeMenu(), nullptr);
  EXPECT_EQ(eq.view, editor);
  delete other;

  // Gone: the equalizer has no view, and its graphs no editor, so another editor may show them.
  delete editor;
  editor = nullptr;
  EXPECT_EQ(eq.view, nullptr);
  EXPECT_EQ(eq.editorGraph.GetOwner(), nullptr);
  EXPECT_EQ(eq.areaGraph.GetOwner(), nullptr);
  auto* again = new YEqualizerEditor(&window.Root(), YString("Again"));
  again->ShowEqualizer(eq);
  EXPECT_EQ(eq.view, again);
  delete again;
}

TEST_F(YEqualizerEditorTest, AStereoEqualizerShowsACurvePerChannel) {
  YDynamicBandEqualizerCore stereo;
  stereo.channelCount = 2;
  auto* view = new YEqualizerEditor(&window.Root(), YString("Stereo"));
  view->ShowEqualizer(stereo);
  const std::vector<YGraphObject*> expected{&stereo.editorGraph, &stereo.shapeGraphs[0], &stereo.shapeGraphs[1],
                                            &stereo.areaGraph};
  EXPECT_EQ(view->GetObjects(), expected);
  delete view;
}

TEST_F(YEqualizerEditorTest, ABandsPictureIsDrawnInPlaceOfItsPointOnceItHasPixels) {
  editor->ShowEqualizer(eq);
  eq.editorGraph.BaseRadius = 8;
  Paint();
  const YPoint at = PointOf(3);
  // Empty pictures: the point, a disc of the band's colour.
  EXPECT_NE(window.Pixel(at.x, at.y), kRed);
  // The equalizer's picture of the band's slot, 8 x 8 red, replaces the disc.
  eq.bandImages[3] = YBitmap(YSize{8, 8});
  eq.bandImages[3].Fill(kRed);
  Paint();
  EXPECT_EQ(window.Pixel(at.x - 4, at.y - 4), kRed);
  EXPECT_EQ(window.Pixel(at.x + 3, at.y + 3), kRed);
  EXPECT_EQ(eq.editorGraph.PointRadius, 4);
}

TEST_F(YEqualizerEditorTest, ARightClickOnAPointChoosesTheBandsTypeFromTheEditorsMenu) {
  editor->ShowEqualizer(eq);
  Paint();
  const YPoint at = PointOf(3);
  eq.updatePending.store(false);
  window.Press(at.x, at.y, YMouseButton::Right);
  window.Release(at.x, at.y, YMouseButton::Right);
  window.Tick();
  YPopupMenu* open = editor->GetTypeMenu()->GetMenu();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(editor->GetTypeMenu()->GetBand(), 3);
  ASSERT_EQ(open->GetItemCount(), YEqualizerBand::TypeCountOf(eq.bands.Kind()));
  open->Select(8);
  open->ChooseCurrent();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(eq.bands[3].Type, 8);
  EXPECT_TRUE(eq.updatePending.load());
}

TEST_F(YEqualizerEditorTest, AnUpdateOfTheEqualizerRepaintsTheEditor) {
  editor->ShowEqualizer(eq);
  Paint();
  eq.viewDirty.store(true);
  eq.RefreshGraph();
  EXPECT_FALSE(eq.viewDirty.load());
  EXPECT_TRUE(editor->IsInvalid() || editor->IsDirtyPending());
}

}  // namespace
