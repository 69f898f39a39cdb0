// The envelope editor control: with and without an envelope, its percent scales, the envelope
// swapped in with its repaint and its change forwarding, a failing construction, and the GUI
// description's "grapheditor".
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/editors/EnvelopeEditorGraph.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/envelope/YEnvelope.h"
#include "support/YAllocationCounter.h"

namespace {

// Drives the envelope control inside a test window and checks what it shows, what it listens to
// and what it lets go of. Make builds the control under the window's root, Captions turns a scale
// into comparable text, and Edit raises an envelope's change event by hand so that a probe on the
// control can count what is passed on. The envelopes keep count of their callbacks, and those
// counts are the evidence of whether the control is attached once, twice or not at all. The
// allocation test adds the number of the root's children to that evidence.
std::vector<std::string> Captions(const YValueList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i].Caption.GetText().ToUTF8());
  return out;
}

// Raises the event synchronously and moves no point, so a test sees the forwarding by itself,
// apart from any change of shape.
void Edit(YEnvelope& envelope) { envelope.PointsChanged.ExecuteImmediately({nullptr, nullptr, -1, 0}); }

class EnvelopeEditorGraphTest : public ::testing::Test {
 protected:
  // The tests that call this do not delete the result but leave the control to its parent. The
  // allocation test builds its own and holds it in a unique_ptr.
  EnvelopeEditorGraph* Make(YEnvelope* envelope, int32_t size = 0) {
    return new EnvelopeEditorGraph(&window.Root(), YString("Shape"), envelope, YString("Shape"), size, 0);
  }

  gui_kit::YControlTestWindow window{{400, 300}};
};

TEST_F(EnvelopeEditorGraphTest, WithoutAnEnvelopeItIsDisabledOverAnEmptyOneOfItsOwn) {
  EnvelopeEditorGraph* control = Make(nullptr);
  EXPECT_EQ(control->GetControlType(), EnvelopeEditorGraph::kControlType);
  EXPECT_FALSE(control->HasFlag(YControlFlag::Enabled));
  ASSERT_NE(control->GetEnvelope(), nullptr);
  EXPECT_TRUE(control->GetEnvelopeGraph().OwnsEnvelope());
  EXPECT_EQ(control->GetEnvelope()->GetPointCount(), 0);
  const std::vector<std::string> x = Captions(control->GetXScale());
  ASSERT_FALSE(x.empty());
  EXPECT_EQ(x.front(), "0%");
  EXPECT_EQ(x.back(), "100%");
  // The control's own envelope spans 0 to 1 on both axes, so the two scales carry the same
  // captions.
  EXPECT_EQ(Captions(control->GetYScale()), x);

  YGraphEditor* editor = control->GetGraphEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetName().ToUTF8(), "EnvelopeEditorGraph");
  EXPECT_EQ(editor->GetControlType(), EnvelopeEditorGraph::kEditorControlType);
  EXPECT_EQ(control->GetClientControl(), editor);
  EXPECT_NE(control->GetPresetBar().Find("Presets"), nullptr);
  EXPECT_NE(control->GetPresetBar().Find("Random"), nullptr);
  EXPECT_EQ(control->GetPresetBar().Find("Copy"), nullptr) << "no clipboard buttons";

  // One control goes through both swaps: an outside envelope enables it and ends its ownership,
  // null disables it again. Counts of 0 on both events then show that nothing of the control is
  // left on shape.
  YEnvelope shape;
  control->AttachEnvelope(&shape);
  EXPECT_TRUE(control->HasFlag(YControlFlag::Enabled));
  EXPECT_EQ(control->GetEnvelope(), &shape);
  EXPECT_FALSE(control->GetEnvelopeGraph().OwnsEnvelope());
  control->AttachEnvelope(nullptr);
  EXPECT_FALSE(control->HasFlag(YControlFlag::Enabled));
  EXPECT_EQ(shape.PointEdited.GetCallbackCount(), 0);
  EXPECT_EQ(shape.PointsChanged.GetCallbackCount(), 0);
}

TEST_F(EnvelopeEditorGraphTest, TheScalesFollowTheEnvelopesRange) {
  YEnvelope shape;
  // A caption is the value times 100: -1.0 gives "-100%" and 2.0 gives "200%". The ranges are set
  // before the control is built, so its first scales must already follow them.
  shape.SetXRange(-1.0, 1.0);
  shape.SetYRange(0.0, 2.0);
  EnvelopeEditorGraph* control = Make(&shape, 220);
  const std::vector<std::string> x = Captions(control->GetXScale());
  ASSERT_FALSE(x.empty());
  EXPECT_EQ(x.front(), "-100%");
  EXPECT_EQ(x.back(), "100%");
  const std::vector<std::string> y = Captions(control->GetYScale());
  EXPECT_EQ(y.front(), "0%");
  EXPECT_EQ(y.back(), "200%");
  // Compares addresses, not contents: the graph has to use the control's own scale object for its
  // X axis.
  EXPECT_EQ(control->GetGraphEditor()->GetEffectiveScale(YGraphEditor::YAxis::X), &control->GetXScale());
  // The single size argument, 220, serves as both width and height.
  EXPECT_EQ(control->GetGraphEditor()->GetMinimumClientSize(), (YSize{220, 220}));
  EXPECT_TRUE(control->HasFlag(YControlFlag::Enabled));
}

TEST_F(EnvelopeEditorGraphTest, AttachingTheShownEnvelopeAgainChangesNothing) {
  YEnvelope shape;
  EnvelopeEditorGraph* control = Make(&shape);
  EXPECT_EQ(shape.PointEdited.GetCallbackCount(), 1);
  EXPECT_EQ(shape.PointsChanged.GetCallbackCount(), 1);
  // A second connection would make the edit below count 2, and a dropped one would make it count
  // 0.
  control->AttachEnvelope(&shape);
  EXPECT_EQ(shape.PointEdited.GetCallbackCount(), 1);
  EXPECT_EQ(shape.PointsChanged.GetCallbackCount(), 1);
  gui_kit::YChangeProbe probe(*control);
  Edit(shape);
  EXPECT_EQ(probe.Immediate(), 1);
}

// The forwarding goes with the repaint: after a swap the control reports the envelope it shows,
// and only that one.
TEST_F(EnvelopeEditorGraphTest, ChangesAreForwardedFromTheEnvelopeShownOnly) {
  YEnvelope first;
  YEnvelope second;
  EnvelopeEditorGraph* control = Make(&first);
  // The probe is attached before the swap, so it also shows that the control's own listeners
  // survive a change of envelope.
  gui_kit::YChangeProbe probe(*control);
  control->AttachEnvelope(&second);
  Edit(first);
  EXPECT_EQ(probe.Immediate(), 0);
  EXPECT_EQ(first.PointsChanged.GetCallbackCount(), 0);
  EXPECT_EQ(first.PointEdited.GetCallbackCount(), 0);
  Edit(second);
  EXPECT_EQ(probe.Immediate(), 1);
  EXPECT_EQ(second.PointEdited.GetCallbackCount(), 1);

  // A posted change reaches the control's listeners at the next tick.
  second.PointsChanged.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, nullptr, -1, 0});
  window.Tick(2);
  EXPECT_EQ(probe.Deferred(), 1);
  // An envelope that was let go can be shown again. The count stood at 1; the edit of second adds
  // nothing and the edit of first makes it 2.
  control->AttachEnvelope(&first);
  Edit(second);
  Edit(first);
  EXPECT_EQ(probe.Immediate(), 2);
}

TEST_F(EnvelopeEditorGraphTest, AFailedConstructionLeavesNothingBehind) {
  YEnvelope shape;
  const size_t children = window.Root().GetChildren().size();
  int32_t failures = 0;
  // Each round allows one more allocation than the last, so the failure moves step by step through
  // the constructor until a round succeeds. The bound of 20000 ends the loop if construction never
  // does.
  for (int64_t allowed = 0;; ++allowed) {
    ASSERT_LT(allowed, 20000);
    test_support::FailAllocationAfter(allowed);
    try {
      std::unique_ptr<EnvelopeEditorGraph> control(
          new EnvelopeEditorGraph(&window.Root(), YString("Shape"), &shape, YString("Shape"), 100, 1));
      // The limit is lifted before the check, so that the check itself cannot run into it. The
      // break then leaves the scope of the unique_ptr, which destroys the control.
      test_support::FailAllocationAfter(-1);
      EXPECT_EQ(control->GetEnvelope(), &shape);
      break;
    } catch (const std::bad_alloc&) {
      ++failures;
    }
    test_support::FailAllocationAfter(-1);
    // A constructor that throws gets no destructor call for its object, so the parts already built
    // must take the control off the root and off both events themselves.
    EXPECT_EQ(window.Root().GetChildren().size(), children) << allowed;
    EXPECT_EQ(shape.PointsChanged.GetCallbackCount(), 0) << allowed;
    EXPECT_EQ(shape.PointEdited.GetCallbackCount(), 0) << allowed;
  }
  test_support::FailAllocationAfter(-1);
  // Guards the test itself: if the limit had no effect, the first round would succeed and nothing
  // would have been tried.
  EXPECT_GT(failures, 5);
  EXPECT_EQ(shape.PointsChanged.GetCallbackCount(), 0) << "the destroyed control let go";
}

TEST_F(EnvelopeEditorGraphTest, TheDescriptionsGraphEditorHasAnEnvelopeOfItsOwnAndReportsIt) {
  YControl* made = window.CreateDescribed(R"(<grapheditor id="Curve"/>)");
  auto* control = dynamic_cast<EnvelopeEditorGraph*>(made);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetName().ToUTF8(), "Curve");
  // Unlike the control built with a null envelope, this one is enabled, although both own the
  // envelope they show.
  EXPECT_TRUE(control->HasFlag(YControlFlag::Enabled));
  ASSERT_NE(control->GetEnvelope(), nullptr);
  EXPECT_TRUE(control->GetEnvelopeGraph().OwnsEnvelope());
  gui_kit::YChangeProbe probe(*control);
  Edit(*control->GetEnvelope());
  EXPECT_EQ(probe.Immediate(), 1);
  YEnvelope* own = control->GetEnvelope();
  // The owned envelope is the delicate case of attaching what is already shown: a control that
  // dropped the old one first would delete the very object it was given.
  control->AttachEnvelope(own);  // the one shown: kept, not deleted
  EXPECT_EQ(control->GetEnvelope(), own);
  EXPECT_TRUE(control->HasFlag(YControlFlag::Enabled));
}

}  // namespace
