// The custom shape window of the signal generator: its beat scale, help and preset store, positions
// read as beats 1.00 to 5.00 over an envelope that keeps 0..1, Cancel, and the editor's toggle.
#include "gui/editors/YOscillatorCustomShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/editors/YOscillatorEditor.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/generator/YSignalGenerator.h"

namespace oscillator_custom_shape_test {

// The generator is declared before the window, so the window and the editor in it are destroyed
// first and never outlive the generator they use.
struct ShapeFixture {
  ShapeFixture() : window({720, 520}) {
    editor = new YOscillatorEditor(&window.Root(), YString("Oscillator"), generator.get());
    editor->SetPosition({0, 0});
    editor->SetSize({720, 520});
    window.Layout();
    window.Tick();
  }
  std::unique_ptr<YSignalGenerator> generator = generator_test::MakeGenerator();
  gui_kit::YControlTestWindow window;
  YOscillatorEditor* editor = nullptr;
};

// The first token of a readout ("x\ny").
std::string ReadoutX(const YGraphEditor& graph, double fraction) {
  // The fraction runs from 0 at the left edge of the graph area to 1 at the right edge. The height
  // is fixed at the middle because only the first line of the readout is used. Without a line
  // break the whole text is returned.
  const YRect& area = graph.GetGraphArea();
  YString text;
  graph.FormatPixelPosition(text, area.left + fraction * (area.right - area.left), (area.top + area.bottom) / 2.0);
  const std::string s = text.ToUTF8();
  return s.substr(0, s.find('\n'));
}

}  // namespace oscillator_custom_shape_test

using namespace oscillator_custom_shape_test;

TEST(YOscillatorCustomShapeTest, IsTheShapeEditorOfTheGeneratorsCustomShapeWithABeatScale) {
  ShapeFixture f;
  // Declared after the fixture, so it is destroyed before the editor and the generator it refers
  // to.
  YOscillatorCustomShape window(*f.editor, *f.generator);
  EXPECT_EQ(window.GetName().ToUTF8(), "SignalGenerator_EnvelopeEditor");
  EXPECT_EQ(window.GetWindowTitle().ToUTF8(), "Edit the signal shape");
  EXPECT_EQ(&window.GetTarget(), &f.generator->CustomShape);
  // Searching backwards from position 0 can match only at the start of the text, so a result of 0
  // means that the help begins with this sentence.
  EXPECT_EQ(window.GetHelpText().ToUTF8().rfind("<name>Signal generator custom shape editor</name> controls the "
                                                "custom shape.",
                                                0),
            0u);
  EXPECT_EQ(window.GetPresetManager().StoreName.ToUTF8(), "YOscillatorCustomShape");

  std::vector<std::string> expected;
  const YValueList& scale = window.GetBeatScale();
  // Four beats of four sixteenths give 16 marks, and one more closes the scale at the right edge.
  ASSERT_EQ(scale.Count(), 17);
  for (int32_t beat = 1; beat <= 4; ++beat)
    for (int32_t sixteenth = 1; sixteenth <= 4; ++sixteenth) {
      // Beat 3 with sixteenth 2 gives index 2 * 4 + 2 - 1 = 9, the caption "3.2" and the position
      // 2/4 + 1/16 = 0.5625. The first sixteenth of a beat carries the beat number alone and the
      // stronger tick level 0.
      const int32_t i = (beat - 1) * 4 + sixteenth - 1;
      const std::string caption =
          sixteenth == 1 ? std::to_string(beat) : std::to_string(beat) + "." + std::to_string(sixteenth);
      EXPECT_EQ(scale[i].Caption.GetText().ToUTF8(), caption);
      EXPECT_NEAR(scale[i].Position, (beat - 1) / 4.0 + (sixteenth - 1) / 16.0, 1e-12) << caption;
      EXPECT_EQ(scale[i].TickLevel, sixteenth == 1 ? 0 : 1) << caption;
    }
  EXPECT_EQ(scale[16].Caption.GetText().ToUTF8(), "");
  EXPECT_EQ(scale[16].Position, 1.0);
  EXPECT_EQ(scale[16].TickLevel, 0);

  YGraphEditor* graph = window.GetGraphEditor();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetEffectiveScale(YGraphEditor::YAxis::X), &scale);
  // The graph shows beats while the envelope keeps its own range, so a beat is 1 + 4 * x. Changing
  // the envelope's range instead would alter the shape the generator reads.
  EXPECT_EQ(graph->GetDataRange(YGraphEditor::YAxis::X).min, 1.0);
  EXPECT_EQ(graph->GetDataRange(YGraphEditor::YAxis::X).max, 5.0);
  EXPECT_EQ(f.generator->CustomShape.MinX, 0.0);
  EXPECT_EQ(f.generator->CustomShape.MaxX, 1.0);
}

TEST(YOscillatorCustomShapeTest, TheReadoutShowsBeatsFromOneToFive) {
  ShapeFixture f;
  f.editor->ToggleCustomShapeWindow();
  auto* window = dynamic_cast<YOscillatorCustomShape*>(f.editor->GetCustomShapeWindow());
  ASSERT_NE(window, nullptr);
  window->UpdateLayoutTree();
  f.window.Tick();
  const YGraphEditor& graph = *window->GetGraphEditor();
  // An area without width would map every fraction to the same pixel, and the three readouts could
  // not differ.
  ASSERT_GT(graph.GetGraphArea().right, graph.GetGraphArea().left);
  EXPECT_EQ(ReadoutX(graph, 0.0), "1.00");
  // The middle of the envelope, x = 0.5, reads as 1 + 4 * 0.5 = 3.00.
  EXPECT_EQ(ReadoutX(graph, 0.5), "3.00");
  EXPECT_EQ(ReadoutX(graph, 1.0), "5.00");
}

TEST(YOscillatorCustomShapeTest, PresetsAreCustomShapesOfTheirOwn) {
  ShapeFixture f;
  YOscillatorCustomShape window(*f.editor, *f.generator);
  // A plain editor on the same envelope shows that the separate store name comes from the custom
  // shape window and not from the envelope.
  YEnvelopeShapeEditor plain(f.editor, YString("Plain"), YString("Plain"), f.generator->CustomShape);
  YPresetManager& presets = window.GetPresetManager();
  // Still the window's envelope graph that presets are saved from and loaded into.
  EXPECT_EQ(presets.Owner, static_cast<YPresetableObject*>(&window.GetEnvelopeGraph()));
  EXPECT_EQ(plain.GetPresetManager().StoreName.ToUTF8(), "yenvelope");
  EXPECT_EQ(presets.StoreName.ToUTF8(), "YOscillatorCustomShape");
}

TEST(YOscillatorCustomShapeTest, CancelRestoresTheCustomShapeAndKeepsItsOptionsAndLock) {
  ShapeFixture f;
  YEnvelope& shape = f.generator->CustomShape;
  const int32_t points = shape.GetPointCount();
  YLockable* const lock = shape.OwnerLock;
  YOscillatorCustomShape window(*f.editor, *f.generator);
  // The point goes into the generator's live shape after the window was built, so Cancel has to
  // bring back the state from the opening.
  shape.AddPoint(0.37, 0.81);
  ASSERT_NE(shape.GetPointCount(), points);
  // Read after the edit and before Cancel: the points go back while the options stay as they are
  // at this moment.
  const uint8_t options = shape.Options;
  window.OnCancel();
  EXPECT_EQ(shape.GetPointCount(), points);
  EXPECT_EQ(shape.Options, options);
  // The lock pointer must survive the restore. With another one, the envelope would no longer be
  // guarded by the lock it had before.
  EXPECT_EQ(shape.OwnerLock, lock);
  EXPECT_EQ(shape.MinX, 0.0);
  EXPECT_EQ(shape.MaxX, 1.0);
}

TEST(YOscillatorCustomShapeTest, TheEditButtonClosesAndDeletesAShownWindowAndBuildsAnew) {
  ShapeFixture f;
  f.editor->ToggleCustomShapeWindow();
  YControl* window = f.editor->GetCustomShapeWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsShown());
  f.editor->ToggleCustomShapeWindow();
  // The second toggle deletes the window, so the pointer taken above must not be used from here
  // on.
  EXPECT_EQ(f.editor->GetCustomShapeWindow(), nullptr);
  // Edited while no window exists. The backup of the next window must include this point, or its
  // Cancel would remove a change made before it was opened.
  f.generator->CustomShape.AddPoint(0.5, 0.25);
  const int32_t points = f.generator->CustomShape.GetPointCount();
  f.editor->ToggleCustomShapeWindow();
  auto* fresh = dynamic_cast<YOscillatorCustomShape*>(f.editor->GetCustomShapeWindow());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetBackup().GetPointCount(), points);
  // A change in the window reaches the editor's generator.
  f.generator->EditSettings.Shape = 4.5;
  fresh->Changed.ExecuteImmediately({nullptr, fresh, 0});
  EXPECT_EQ(f.generator->ActiveSettings.Shape, 4.5);
}
