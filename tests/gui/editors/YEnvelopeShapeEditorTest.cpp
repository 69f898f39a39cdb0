// The envelope shape editor window: its parts and help flags, "Cancel" after edits (the envelope as it was at
// opening, one change told, the envelope's own options and lock kept), "Ok" keeping the edits.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/threads/YLock.h"
#include "gui/editors/YEnvelopeShapeEditor.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "model/envelope/YEnvelope.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// Tests a modal window that edits an envelope in place and keeps a backup of it for Cancel. The
// fixture prepares the envelope, Make opens an editor on it, and Edit changes it from outside as
// the graph would. PointsOf copies the points out, so that the shape before and after can be
// compared as plain values. The scripts are set up before ShowModal, which returns only once a
// button has closed the window.
Points PointsOf(const YEnvelope& envelope) {
  Points out;
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) out.emplace_back(envelope.GetPoint(i).X, envelope.GetPoint(i).Y);
  return out;
}

// An edit as the graph makes it: the points moved, then the change event.
void Edit(YEnvelope& envelope, double y) {
  // Changed runs before the event, so that listeners find the envelope already marked as changed.
  // The tests pass a different y each time.
  envelope.AddPoint(0.25, y);
  envelope.Changed();
  envelope.PointsChanged.ExecuteImmediately({nullptr, nullptr, -1, 0});
}

class YEnvelopeShapeEditorTest : public ::testing::Test {
 protected:
  YEnvelopeShapeEditorTest() {
    target.ClearToPoint(0.0, 1.0);
    target.AddPoint(0.5, 0.75);
    target.Changed();
  }
  // The editor works on target itself, so it must not outlive it. The tests hold it in a local
  // unique_ptr, which goes before the fixture's members.
  std::unique_ptr<YEnvelopeShapeEditor> Make() {
    return std::make_unique<YEnvelopeShapeEditor>(&window.Root(), YString("ShapeEditor"), YString("Shape"), target);
  }

  gui_kit::YControlTestWindow window{{200, 100}};
  YEnvelope target;
};

TEST_F(YEnvelopeShapeEditorTest, TheWindowHoldsTheGraphOkCancelAndThePresetBar) {
  const auto editor = Make();
  EXPECT_EQ(editor->GetOwnerWindow(), &window.Root());
  EXPECT_EQ(editor->GetCaptionType(), YEnvelopeShapeEditor::kCaptionType);
  EXPECT_FALSE(editor->HasFlag(YControlFlag::SaveSubControlState));
  YGraphEditor* graph = editor->GetGraphEditor();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetName().ToUTF8(), "EnvelopeEditorGraph");
  EXPECT_EQ(graph->GetMinimumClientSize(), (YSize{400, 400}));
  EXPECT_EQ(editor->GetClientControl(), graph);
  EXPECT_EQ(editor->GetEnvelopeGraph().GetEnvelope(), &target) << "the envelope itself, not a copy";
  // The backup is taken during construction, before any edit can happen.
  EXPECT_EQ(PointsOf(editor->GetBackup()), PointsOf(target));
  for (const char* name : {"Presets", "Previous", "Next", "Random", "Copy", "Paste"})
    EXPECT_NE(editor->GetPresetBar().Find(name), nullptr) << name;
  EXPECT_NE(gui_kit::YModalScript::FindControl(*editor, "Ok"), nullptr);
  EXPECT_NE(gui_kit::YModalScript::FindControl(*editor, "Cancel"), nullptr);
}

TEST_F(YEnvelopeShapeEditorTest, OfItsHelpFlagsOnlyShowHelpIsSet) {
  const auto editor = Make();
  EXPECT_NE(editor->GetTitleButtons() & YControl::kTitleButtonHelp, 0);
  for (YControlFlag flag : {YControlFlag::UseParentHelp, YControlFlag::InParentHelpPage, YControlFlag::HelpRoot,
                            YControlFlag::ShowSubControlHelp})
    EXPECT_FALSE(editor->HasFlag(flag)) << static_cast<int>(flag);
}

TEST_F(YEnvelopeShapeEditorTest, CancelRestoresTheEnvelopeOnceAndOkKeepsTheEdits) {
  const Points opened = PointsOf(target);
  {
    const auto editor = Make();
    gui_kit::YChangeProbe probe(*editor);
    int32_t beforeCancel = -1;
    gui_kit::YModalScript script(window.BackEnd());
    script.When("Shape")
        .Expect([&](YControl&) {
          // The range is widened between two edits, so Cancel has to bring back more than the
          // points. Three edits give three changes; widening the range adds none.
          Edit(target, 0.1);
          Edit(target, 0.2);
          target.SetXRange(0.0, 2.0);
          Edit(target, 0.3);
          beforeCancel = probe.Immediate();
        })
        .Click("Cancel");
    // ShowModal tells the buttons apart by its result: 2 for Cancel here, 1 for Ok below.
    EXPECT_EQ(editor->ShowModal(), 2);
    EXPECT_EQ(beforeCancel, 3) << "every edit of the envelope is a change of the window";
    // Restoring touches points and range, yet listeners hear of it as one change instead of one
    // for each step.
    EXPECT_EQ(probe.Immediate() - beforeCancel, 1) << "the Cancel is told once";
    EXPECT_EQ(PointsOf(target), opened);
    EXPECT_EQ(target.MaxX, 1.0);
  }
  {
    const auto editor = Make();
    gui_kit::YModalScript script(window.BackEnd());
    script.When("Shape").Expect([&](YControl&) { Edit(target, 0.4); }).Click("Ok");
    EXPECT_EQ(editor->ShowModal(), 1);
    // One point more than at opening: the Cancel before has removed everything the first session
    // added.
    EXPECT_EQ(target.GetPointCount(), 4);
  }
  EXPECT_EQ(target.PointsChanged.GetCallbackCount(), 0) << "the closed windows let go";
}

// The restore is no Assign: the envelope stays bound to its parameters, keeps its lock, and the
// points are written under that lock.
TEST_F(YEnvelopeShapeEditorTest, CancelKeepsTheEnvelopesOwnOptionsAndLock) {
  YLock lock;
  target.OwnerLock = &lock;
  // The operator widens both operands to int, hence the cast back to the byte. The option is set
  // before the editor is built, so it belongs to the state Cancel must leave alone.
  target.Options = static_cast<uint8_t>(target.Options | YEnvelope::kOptionBoundToParameters);
  const uint8_t options = target.Options;
  const Points opened = PointsOf(target);
  const auto editor = Make();
  Edit(target, 0.5);
  // Taken after the edit, so that a different stamp further down can come only from the Cancel.
  const int32_t stamp = target.Stamp;
  // Calls the handler without showing the window, which leaves the restore as the sole step
  // between the stamp and the checks.
  editor->OnCancel();
  EXPECT_EQ(PointsOf(target), opened);
  EXPECT_EQ(target.Options, options);
  EXPECT_EQ(target.OwnerLock, &lock);
  EXPECT_NE(target.Stamp, stamp) << "compiled forms rebuild";
  // The restore must give the lock back, or the next user of the envelope on another thread would
  // wait for good.
  EXPECT_FALSE(lock.IsHeldByCaller());
  // The lock is a local and target a fixture member that outlives it, so the pointer is cleared
  // before the lock goes.
  target.OwnerLock = nullptr;
}

}  // namespace
