// The analyzer's graph editor as its view: the graphs it shows, the level and frequency scales and
// colours the display settings give it, the sonogram picture it lets go, and an analyzer deleted
// before it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YSonogramPicture.h"
#include "gui/graph/YSpectrumAnalyzerEditor.h"
#include "gui/graph/YSpectrumGraphPainter.h"
#include "gui/kit/YControlTestWindow.h"

namespace spectrum_analyzer_editor_test {

using gui_kit::YControlTestWindow;

// Builds a window with an empty editor in it, and each test then hands that editor an analyzer to
// show. Automatic sizing of the root is switched off before the editor is added. The view is a raw
// pointer: a test that deletes it, as the first one does, must not touch it afterwards.
class YSpectrumAnalyzerEditorTest : public ::testing::Test {
 protected:
  YSpectrumAnalyzerEditorTest() {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    view = new YSpectrumAnalyzerEditor(&window.Root(), YString("Analyzer"));
  }
  YControlTestWindow window{{400, 300}};
  YSpectrumAnalyzerEditor* view = nullptr;
};

TEST_F(YSpectrumAnalyzerEditorTest, ShowsTheAnalyzersGraphsTheSonogramBeneathThem) {
  YSpectrumAnalyzer analyzer;
  view->ShowAnalyzer(analyzer);
  EXPECT_EQ(analyzer.ViewCount(), 1);
  const auto& objects = view->GetObjects();
  // Eight curve graphs come first, then the comparison graph at index 8 and the sonogram at index
  // 9. The size is asserted because the next lines index up to 9.
  ASSERT_EQ(objects.size(), 10u);
  EXPECT_EQ(objects[0], &analyzer.CurveGraph(0, 0));
  EXPECT_EQ(objects[1], &analyzer.CurveGraph(0, 1));
  EXPECT_EQ(objects[8], &analyzer.ComparisonGraph());
  EXPECT_EQ(objects[9], &analyzer.SonogramGraph()) << "painted first: the editor paints from the last";
  EXPECT_EQ(YGraphEditor::FindPainter(analyzer.CurveGraph(2, 1)), &YSpectrumGraphPainter::Entry());
  EXPECT_EQ(YGraphEditor::FindPainter(analyzer.ComparisonGraph()), &YSpectrumGraphPainter::Entry());
  EXPECT_EQ(YGraphEditor::FindPainter(analyzer.SonogramGraph()), &YSonogramPicture::Entry());
  // Showing the analyzer the view already has is accepted and adds no duplicates.
  view->ShowAnalyzer(analyzer);
  EXPECT_EQ(view->GetObjects().size(), 10u);
  // A graph can sit in one editor at a time, so a second view of the same analyzer is refused by
  // an exception. The refusal must leave both sides as they were: the second editor has no graphs
  // and no analyzer, and the view count stays at 1.
  auto* second = new YSpectrumAnalyzerEditor(&window.Root(), YString("Second"));
  try {
    second->ShowAnalyzer(analyzer);
    ADD_FAILURE() << "the graphs are shown already";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), kErrorInvalidArgument);
  }
  EXPECT_TRUE(second->GetObjects().empty()) << "nothing half added";
  EXPECT_EQ(second->GetAnalyzer(), nullptr);
  EXPECT_EQ(analyzer.ViewCount(), 1);
  delete second;
  delete view;
  EXPECT_EQ(analyzer.ViewCount(), 0) << "the view detaches when it goes";
  EXPECT_EQ(analyzer.CurveGraph(0, 0).GetOwner(), nullptr);
}

TEST_F(YSpectrumAnalyzerEditorTest, DisplaySettingsGiveLevelAxesFrequencyAxisAndColours) {
  EXPECT_EQ(view->FrequencyScale()[0].Caption.GetText().ToUTF8(), "20");
  EXPECT_DOUBLE_EQ(view->FrequencyScale()[0].Position, 0.0);
  EXPECT_NEAR(view->FrequencyScale()[view->FrequencyScale().Count() - 1].Position, 1.0, 1e-12);

  YSpectrumAnalyzer analyzer;
  analyzer.settings.sourceFlags |= YSpectrumAnalyzerSettings::kSourceMenuFlag10;
  // The level axis runs from this value up to 0 dB with a mark every 10 dB, so -60 gives 60 / 10 +
  // 1 = 7 marks. Positions are fractions of that span: the mark at -30 dB lies at (-30 + 60) / 60
  // = 0.5.
  analyzer.settings.resolutionDecibels = -60;
  analyzer.viewColors = {0xFF112233u, 0x80445566u};
  view->ShowAnalyzer(analyzer);
  analyzer.ApplyDisplaySettings();
  EXPECT_EQ(view->LevelAxisStart(0), -60.0);
  EXPECT_EQ(view->LevelAxisStart(1), YSpectrumAnalyzerEditor::kInitialLevelStart) << "the second axis is not asked for";
  const YValueList& levels = view->LevelScale(0);
  ASSERT_EQ(levels.Count(), 7);
  EXPECT_EQ(levels[0].Caption.GetText().ToUTF8(), "-60 dB");
  EXPECT_DOUBLE_EQ(levels[0].Position, 0.0);
  EXPECT_EQ(levels[3].Caption.GetText().ToUTF8(), "-30 dB");
  EXPECT_DOUBLE_EQ(levels[3].Position, 0.5);
  EXPECT_EQ(levels[6].Caption.GetText().ToUTF8(), "0 dB");
  EXPECT_DOUBLE_EQ(levels[6].Position, 1.0);
  EXPECT_EQ(view->GetDataRange(YGraphEditor::YAxis::Y).min, -60.0);
  EXPECT_EQ(view->GetEffectiveScale(YGraphEditor::YAxis::Y), &levels);
  EXPECT_EQ(view->GetEffectiveScale(YGraphEditor::YAxis::X), &view->FrequencyScale());
  EXPECT_EQ(view->LabelColor, 0xFF112233u);
  EXPECT_EQ(view->GridColor, 0x80445566u);

  // A second application replaces the marks instead of appending to them: 90 / 10 + 1 = 10, not
  // 17.
  analyzer.settings.resolutionDecibels = -90;
  analyzer.ApplyDisplaySettings();
  EXPECT_EQ(view->LevelScale(0).Count(), 10);
  EXPECT_EQ(view->LevelScale(0)[0].Caption.GetText().ToUTF8(), "-90 dB");
}

TEST_F(YSpectrumAnalyzerEditorTest, SwitchingTheSonogramOffReleasesItsPicture) {
  YSpectrumAnalyzer analyzer;
  view->ShowAnalyzer(analyzer);
  Sonogram& sonogram = analyzer.SonogramGraph();
  YBitmap target;
  target.SetSize(100, 80);
  YDrawerToYBitmap drawer(target);
  // Painting creates the picture that Find returns, so without this call the release below would
  // have nothing to prove. The plot's edges are inclusive: 0 to 99 and 0 to 79 cover the 100 x 80
  // bitmap.
  YSonogramPicture::Paint(sonogram, YGraphView{{0, 0, 99, 79}, 0.0, 1.0, 0.0, 1.0}, drawer);
  ASSERT_NE(YSonogramPicture::Find(sonogram), nullptr);
  view->ReleaseSonogramImage();
  EXPECT_EQ(YSonogramPicture::Find(sonogram), nullptr);
}

TEST_F(YSpectrumAnalyzerEditorTest, AnAnalyzerDeletedFirstLeavesTheViewEmpty) {
  // Held by pointer so that it can be destroyed while the view still lives, the reverse of the
  // order in the other tests.
  auto analyzer = std::make_unique<YSpectrumAnalyzer>();
  view->ShowAnalyzer(*analyzer);
  analyzer.reset();
  EXPECT_EQ(view->GetAnalyzer(), nullptr);
  EXPECT_TRUE(view->GetObjects().empty());
  view->ReleaseSonogramImage();  // nothing to reach any more
}

}  // namespace spectrum_analyzer_editor_test
