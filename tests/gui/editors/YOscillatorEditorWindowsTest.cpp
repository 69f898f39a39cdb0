// The oscillator editor's auxiliary windows: a sub-window's change with and without an owner that
// runs the generator's updates, the toggles of the step sequencer, custom shape, advanced settings
// and harmonics generator windows (rebuilt or kept, a failing constructor), and their manual pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/editors/YOscillatorCustomShape.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/editors/YStepSequenceEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/generator/YSignalGenerator.h"
#include "support/YAllocationCounter.h"

namespace oscillator_windows_test {

using gui_kit::YControlTestWindow;

// Counts the editor's change notices. DisconnectAll runs in this class's own destructor, so no
// event can call OnChange once count is going away.
class YEditorChanges : public YEventReceiver {
 public:
  ~YEditorChanges() override { DisconnectAll(); }
  void OnChange(const YControlArgs&) { ++count; }
  int32_t count = 0;
};

// Members are built in the order they are declared, so the generator exists before the constructor
// body hands it to the editor, and it is destroyed last. The changes member goes first and
// disconnects while the window, whose root is the editor's parent, still stands.
struct WindowsFixture {
  WindowsFixture() : window({720, 520}) {
    editor = new YOscillatorEditor(&window.Root(), YString("Oscillator"), generator.get());
    editor->SetPosition({0, 0});
    editor->SetSize({720, 520});
    window.Layout();
    window.Tick();
    // Connected after layout and the first tick, so notices raised while setting up are not
    // counted.
    editor->Changed.AddCallback(&changes, &YEditorChanges::OnChange);
  }
  std::unique_ptr<YSignalGenerator> generator = generator_test::MakeGenerator();
  YControlTestWindow window;
  YOscillatorEditor* editor = nullptr;
  YEditorChanges changes;
};

// Kept at namespace scope because the hook that fills it is a lambda without captures and can
// reach no local variable.
std::vector<std::string> gPages;

}  // namespace oscillator_windows_test

using namespace oscillator_windows_test;

TEST(YOscillatorEditorTest, ASubWindowChangeLeavesOneRequestForTheOwnerElseCommits) {
  {
    WindowsFixture f;
    generator_test::Listener owner;
    // This connection is what separates the two halves of the test: with a callback on EditedEvent
    // the editor leaves the commit to the owner, without one it commits by itself.
    f.generator->EditedEvent.AddCallback(&owner, &generator_test::Listener::OnNotice);
    f.generator->EditSettings.Shape = 3.5;
    f.editor->OnSubWindowChange();
    EXPECT_TRUE(f.generator->EditPending.load());
    EXPECT_EQ(f.generator->EditedEvent.GetPendingCount(), 1);
    // The owner has not run yet: the second change only marks the edit again.
    f.generator->EditPending.store(false);
    // The flag was cleared by hand, so finding it set again proves this second call marked the
    // edit. The pending count staying at 1 shows that two changes share one queued call.
    f.editor->OnSubWindowChange();
    EXPECT_TRUE(f.generator->EditPending.load());
    EXPECT_EQ(f.generator->EditedEvent.GetPendingCount(), 1);
    // The listener merely counts and runs no update, so the active copy still lacks the 3.5
    // written to the edit copy.
    EXPECT_NE(f.generator->ActiveSettings.Shape, 3.5);
    // The editor's own listeners are told at once, before the queue is flushed, and once per
    // change: two here, against a single call for the owner.
    EXPECT_EQ(f.changes.count, 2);
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(owner.count, 1);
  }
  {
    WindowsFixture f;
    // Two different values, so the second pass cannot succeed on what the first one committed.
    for (const double shape : {2.25, 5.5}) {
      f.generator->EditSettings.Shape = shape;
      f.editor->OnSubWindowChange();
      EXPECT_EQ(f.generator->ActiveSettings.Shape, shape);
      EXPECT_FALSE(f.generator->EditPending.load());
    }
    EXPECT_EQ(f.changes.count, 2);
  }
}

// A toggle here builds the window or gives it up: the pointer is set, null, then set again with a
// freshly built window.
TEST(YOscillatorEditorTest, TheStepSequencerWindowIsRebuiltAtEveryOpening) {
  WindowsFixture f;
  f.editor->ToggleStepSequencerWindow();
  // The cast gives null both when no window is open and when it is of another type, so the
  // assertion below covers both.
  auto* first = dynamic_cast<YStepSequenceEditor*>(f.editor->GetStepSequencerWindow());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName().ToUTF8(), "SignalGenerator_StepSequencer");
  EXPECT_EQ(first->GetWindowTitle().ToUTF8(), "Step sequencer");
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // test.
  EXPECT_EQ(first->GetHelpText().ToUTF8().rfind("<name>Signal generator step sequencer editor</name>", 0), 0u);
  EXPECT_TRUE(first->IsShown());
  EXPECT_EQ(first->GetOwnerWindow(), f.editor->GetWindow());
  // A change in the window reaches the generator and the editor's listeners.
  f.generator->EditSettings.StepValues[0] = -0.5;
  first->Apply();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(f.generator->ActiveSettings.StepValues[0], -0.5);
  EXPECT_GE(f.changes.count, 1);

  f.editor->ToggleStepSequencerWindow();
  // The editor holds no window after the second click, so the pointer first is not used from here
  // on.
  EXPECT_EQ(f.editor->GetStepSequencerWindow(), nullptr);

  // Set before the window is built, so 0.25 is what its Cancel has to restore. The later 0.75 is
  // the edit being undone.
  f.generator->EditSettings.StepValues[1] = 0.25;
  f.editor->ToggleStepSequencerWindow();
  auto* third = dynamic_cast<YStepSequenceEditor*>(f.editor->GetStepSequencerWindow());
  ASSERT_NE(third, nullptr);
  // Built from the steps of now: its Cancel puts back these, not those the first window saw.
  f.generator->EditSettings.StepValues[1] = 0.75;
  third->OnCancel();
  EXPECT_EQ(f.generator->EditSettings.StepValues[1], 0.25);

  // Closed by its own button: the next click builds a new one.
  third->OnClose();
  // One click is enough after OnClose. Comparing the new pointer with third would prove nothing,
  // because a new object may get the old address.
  f.editor->ToggleStepSequencerWindow();
  EXPECT_NE(f.editor->GetStepSequencerWindow(), nullptr);
  EXPECT_TRUE(f.editor->GetStepSequencerWindow()->IsShown());
}

// Unlike the step sequencer, these windows survive being closed, so the checks compare pointers as
// well as visibility.
TEST(YOscillatorEditorTest, TheKeptWindowsAreShownAgainWhenNotOnScreen) {
  WindowsFixture f;
  f.editor->ToggleAdvancedSettingsWindow();
  YControl* advanced = f.editor->GetAdvancedSettingsWindow();
  ASSERT_NE(advanced, nullptr);
  EXPECT_TRUE(advanced->IsShown());
  const YSize size = advanced->GetSize();
  // Squeezed to no width: the click shows it again instead of closing it.
  advanced->SetSize({0, size.height});
  f.editor->ToggleAdvancedSettingsWindow();
  EXPECT_EQ(f.editor->GetAdvancedSettingsWindow(), advanced);
  EXPECT_TRUE(advanced->IsShown());
  // With its width back the window counts as on screen again, so the next click hides it. At width
  // 0 that click would show it once more.
  advanced->SetSize(size);
  f.editor->ToggleAdvancedSettingsWindow();
  EXPECT_FALSE(advanced->IsShown());
  f.editor->ToggleAdvancedSettingsWindow();
  EXPECT_EQ(f.editor->GetAdvancedSettingsWindow(), advanced);
  EXPECT_TRUE(advanced->IsShown());

  f.editor->ToggleHarmonicGeneratorWindow();
  YControl* harmonics = f.editor->GetHarmonicGeneratorWindow();
  ASSERT_NE(harmonics, nullptr);
  f.editor->ToggleHarmonicGeneratorWindow();
  EXPECT_FALSE(harmonics->IsShown());
  f.editor->ToggleHarmonicGeneratorWindow();
  EXPECT_EQ(f.editor->GetHarmonicGeneratorWindow(), harmonics);
  EXPECT_TRUE(harmonics->IsShown());
}

TEST(YOscillatorEditorTest, AConstructorFailingInAToggleLeavesThePointerAsItWas) {
  using Toggle = void (YOscillatorEditor::*)();
  using Getter = YControl* (YOscillatorEditor::*)() const noexcept;
  // Each row pairs a toggle with the getter of the pointer it sets, so the same steps run for the
  // four windows.
  const struct {
    Toggle toggle;
    Getter get;
  } cases[] = {
      {&YOscillatorEditor::ToggleStepSequencerWindow, &YOscillatorEditor::GetStepSequencerWindow},
      {&YOscillatorEditor::ToggleCustomShapeWindow, &YOscillatorEditor::GetCustomShapeWindow},
      {&YOscillatorEditor::ToggleAdvancedSettingsWindow, &YOscillatorEditor::GetAdvancedSettingsWindow},
      {&YOscillatorEditor::ToggleHarmonicGeneratorWindow, &YOscillatorEditor::GetHarmonicGeneratorWindow},
  };
  for (const auto& c : cases) {
    // A new fixture per row, so a window opened by one toggle cannot affect the next.
    WindowsFixture f;
    // Failures early in construction and deep inside it.
    for (const int64_t after : {0, 1, 40}) {
      test_support::FailAllocationAfter(after);
      // The inner parentheses are needed because a call binds tighter than the ->* operator.
      EXPECT_THROW((f.editor->*c.toggle)(), std::bad_alloc);
      // Switched off before the next check, whose own allocations must not fail, and before the
      // final toggle that has to succeed.
      test_support::FailAllocationAfter(-1);
      EXPECT_EQ((f.editor->*c.get)(), nullptr);
    }
    (f.editor->*c.toggle)();
    // After three failed attempts the same editor still opens the window, so the failures left
    // nothing behind that blocks it.
    ASSERT_NE((f.editor->*c.get)(), nullptr);
  }
}

TEST(YOscillatorEditorTest, EachManualPageDocumentsAWindowOfItsOwn) {
  static const YManualWriterHooks hooks{
      nullptr,
      [](YControl& window, YManualWriter*, const YString& text, int32_t number, int32_t) {
        // Name, text and number go into one string, so a single comparison of the vector checks
        // the arguments, the number of calls and their order.
        gPages.push_back(window.GetName().ToUTF8() + "|" + text.ToUTF8() + "|" + std::to_string(number));
      },
      nullptr};
  // The hooks are shared by the whole program. The previous ones are put back below, or later
  // tests would go on writing to gPages.
  const YManualWriterHooks* previous = SetManualWriterHooks(&hooks);
  gPages.clear();
  WindowsFixture f;
  f.editor->ToggleAdvancedSettingsWindow();
  YControl* advanced = f.editor->GetAdvancedSettingsWindow();
  f.editor->ExportCustomShapeToManual(nullptr);
  f.editor->ExportStepSequencerToManual(nullptr);
  f.editor->ExportAdvancedSettingsToManual(nullptr);
  f.editor->ExportHarmonicGeneratorToManual(nullptr);
  SetManualWriterHooks(previous);
  EXPECT_EQ(gPages, (std::vector<std::string>{"SignalGenerator_EnvelopeEditor||-1", "SignalGenerator_StepSequencer||-1",
                                              "SignalGenerator_AdvancedSettings||-1",
                                              "SignalGenerator_Harmonics_Generator||-1"}));
  // The window that was open before the export is still the editor's, and the three that were not
  // open have not been left in its pointers.
  EXPECT_EQ(f.editor->GetAdvancedSettingsWindow(), advanced);
  EXPECT_EQ(f.editor->GetCustomShapeWindow(), nullptr);
  EXPECT_EQ(f.editor->GetStepSequencerWindow(), nullptr);
  EXPECT_EQ(f.editor->GetHarmonicGeneratorWindow(), nullptr);
}

TEST(YOscillatorEditorTest, AFailingManualPageStillDeletesItsWindow) {
  static const YManualWriterHooks hooks{
      nullptr,
      [](YControl&, YManualWriter*, const YString&, int32_t, int32_t) {
        // Thrown from inside the page call, when the temporary window already exists.
        throw YException(YString("The page cannot be written."));
      },
      nullptr};
  const YManualWriterHooks* previous = SetManualWriterHooks(&hooks);
  WindowsFixture f;
  EXPECT_THROW(f.editor->ExportCustomShapeToManual(nullptr), YException);
  EXPECT_THROW(f.editor->ExportStepSequencerToManual(nullptr), YException);
  // Reached in spite of the exceptions, since EXPECT_THROW catches them, so the throwing hook does
  // not stay installed.
  SetManualWriterHooks(previous);
  EXPECT_EQ(f.editor->GetCustomShapeWindow(), nullptr);
  EXPECT_EQ(f.editor->GetStepSequencerWindow(), nullptr);
}
