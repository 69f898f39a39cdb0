// The oscillator editor: the harmonic count's range and scale, the mode buttons and the convert
// button, the shape buttons with and without an owner, the update request with and without an
// owner that routes it, reset, saved state, help, the manual export's restore of the user's
// harmonics, the description creator; and the signal type menu: its icons, the Ctrl gesture, a
// cancelled and a made choice.
#include "gui/editors/YOscillatorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YParameterAttachment.h"
#include "gui/editors/YOscillatorViewer.h"
#include "gui/kit/YControlTestWindow.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/generator/YGeneratorShapes.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/parameters/YShapeParameters.h"

namespace {

using gui_kit::YControlTestWindow;

// Counts the editor's change event and the generator's setting events separately, so a test can
// tell an edit that reached only one of them.
class YOscillatorChanges : public YEventReceiver {
 public:
  // Receivers may be shorter-lived than the event source, as in the knob test where one is made on
  // every pass, so the callbacks are removed here.
  ~YOscillatorChanges() override { DisconnectAll(); }
  void OnChange(const YControlArgs&) { ++count; }
  void OnGenerator(const YSignalGeneratorEventArgs&) { ++generatorEvents; }
  int32_t count = 0;
  int32_t generatorEvents = 0;
};

// Pixels lie row by row, so (x, y) is at y * width + x. Nothing checks the bounds: the caller must
// keep x and y inside the bitmap. The callers read alpha from the top byte.
uint32_t PixelOf(const YBitmap& bitmap, int32_t x, int32_t y) {
  return bitmap.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) + static_cast<size_t>(x)];
}

// Without a generator passed in, the editor uses one of its own. A passed one must be declared
// before the fixture so that it outlives the editor. The change counter is the last member and is
// destroyed first, so it disconnects while the editor still exists.
struct OscillatorFixture {
  explicit OscillatorFixture(YSignalGenerator* bound = nullptr) : window({720, 520}) {
    // The window measures its tree, as a real one made for the editor does.
    window.Root().SetFlag(YControlFlag::AutoMinimumWidth, true);
    window.Root().SetFlag(YControlFlag::AutoMinimumHeight, true);
    editor = new YOscillatorEditor(&window.Root(), YString("Oscillator"), bound);
    editor->SetPosition({0, 0});
    editor->SetSize({720, 520});
    window.Layout();
    window.Tick();
    // Connected only after layout and the first tick, so changes made while the editor is built
    // are not counted and every test starts at 0.
    editor->Changed.AddCallback(&changes, &YOscillatorChanges::OnChange);
  }
  YSignalGenerator& Generator() const { return editor->GetGenerator(); }
  // The centre of a control in window coordinates.
  static YPoint Centre(const YControl& control) {
    // The area is relative to the control, so the control's origin in the window is added. For an
    // area from 0 to 60 at origin 100 the centre is 130.
    const YRect& a = control.GetClientArea();
    const YPoint o = control.GetWindowOrigin();
    return {o.x + (a.left + a.right) / 2, o.y + (a.top + a.bottom) / 2};
  }
  void Click(YButton& button) {
    button.Click({1, 1});
    // The click's action runs at the next tick, not inside Click(), so checks made without this
    // tick would see the old state.
    window.Tick();
  }

  YControlTestWindow window;
  YOscillatorEditor* editor = nullptr;
  YOscillatorChanges changes;
};

TEST(YOscillatorEditorTest, IsADisplayThatBringsTheHarmonicCountIntoRange) {
  // The count is held between 1 and 256: 300 becomes 256, 0 and -7 become 1, and 12 stays.
  const struct {
    int32_t loaded;
    int32_t kept;
  } cases[] = {{300, 256}, {0, 1}, {-7, 1}, {12, 12}};
  for (const auto& c : cases) {
    auto generator = generator_test::MakeGenerator();
    generator->HarmonicCount = c.loaded;
    OscillatorFixture f(generator.get());
    EXPECT_EQ(f.editor->GetControlType(), YOscillatorEditor::kControlType);
    EXPECT_FALSE(f.editor->HasFlag(YControlFlag::TabStop));
    EXPECT_EQ(generator->HarmonicCount, c.kept) << c.loaded;
    // The scale labels 0 .. count at i / count.
    const YValueList& scale = f.editor->GetHarmonicsGraphs().Scale;
    // Both ends are labelled, so a count of 12 needs 13 marks, the last of them at position 1.
    ASSERT_EQ(scale.Count(), c.kept + 1) << c.loaded;
    EXPECT_EQ(scale[c.kept].Position, 1.0);
  }
}

TEST(YOscillatorEditorTest, TheHarmonicScaleFollowsTheCount) {
  OscillatorFixture f;
  f.Generator().HarmonicCount = 40;
  // The count was written straight into the generator, so the scale does not change until it is
  // rebuilt.
  f.editor->RebuildHarmonicScale();
  const YValueList& scale = f.editor->GetHarmonicsGraphs().Scale;
  ASSERT_EQ(scale.Count(), 41);
  EXPECT_EQ(scale[40].Caption.GetText().ToUTF8(), "40");
  // Mark 10 of 40 lies at 10 / 40 = 0.25.
  EXPECT_DOUBLE_EQ(scale[10].Position, 0.25);
}

TEST(YOscillatorEditorTest, TheModeButtonsSwitchPagesAndHarmonicsAgainOnlyTellsTheChange) {
  OscillatorFixture f;
  YSignalGenerator& g = f.Generator();
  EXPECT_TRUE(f.editor->GetNormalPage()->IsVisible());
  EXPECT_FALSE(f.editor->GetHarmonicsPage()->IsVisible());
  EXPECT_TRUE(f.editor->GetConvertButton()->IsEnabled());

  f.Click(*f.editor->GetHarmonicsModeButton());
  EXPECT_EQ(g.Mode, YGeneratorMode::Harmonics);
  EXPECT_EQ(f.changes.count, 1);
  EXPECT_FALSE(f.editor->GetNormalPage()->IsVisible());
  EXPECT_TRUE(f.editor->GetHarmonicsPage()->IsVisible());
  // The convert button is off on the harmonics page, and converting there changes nothing.
  EXPECT_FALSE(f.editor->GetConvertButton()->IsEnabled());

  // Taken before the second click, so that both the rendered table and the harmonics can be shown
  // to be untouched by it.
  const std::vector<float> before = generator_test::TableOf(g);
  const std::vector<float> magnitudes(g.EditHarmonics.Magnitudes, g.EditHarmonics.Magnitudes + 256);
  f.Click(*f.editor->GetHarmonicsModeButton());
  // The change is reported even though the mode stays the same.
  EXPECT_EQ(f.changes.count, 2);
  EXPECT_EQ(g.Mode, YGeneratorMode::Harmonics);
  // A second click must not release the button: exactly one of the two mode buttons stays
  // switched.
  EXPECT_TRUE(f.editor->GetHarmonicsModeButton()->IsSwitched());
  EXPECT_FALSE(f.editor->GetNormalModeButton()->IsSwitched());
  EXPECT_TRUE(f.editor->GetHarmonicsPage()->IsVisible());
  EXPECT_EQ(generator_test::TableOf(g), before);
  EXPECT_EQ(std::vector<float>(g.EditHarmonics.Magnitudes, g.EditHarmonics.Magnitudes + 256), magnitudes);

  f.Click(*f.editor->GetNormalModeButton());
  EXPECT_EQ(g.Mode, YGeneratorMode::Normal);
  EXPECT_TRUE(f.editor->GetNormalPage()->IsVisible());
  EXPECT_TRUE(f.editor->GetConvertButton()->IsEnabled());
}

TEST(YOscillatorEditorTest, ConvertTurnsTheShapeIntoHarmonics) {
  OscillatorFixture f;
  YSignalGenerator& g = f.Generator();
  g.EditSettings.Shape = kShapeSaw;
  // The shape is committed and rendered before the click, so the conversion starts from the saw
  // and not from the table rendered earlier.
  g.CommitSettings();
  g.Update();
  f.Click(*f.editor->GetConvertButton());
  EXPECT_EQ(g.Mode, YGeneratorMode::Harmonics);
  EXPECT_TRUE(f.editor->GetHarmonicsPage()->IsVisible());
  EXPECT_GT(g.EditHarmonics.Magnitudes[1], 0.0f);
  // The scale is checked against the count the generator holds after the conversion, so it has to
  // be rebuilt as part of it.
  EXPECT_EQ(f.editor->GetHarmonicsGraphs().Scale.Count(), g.HarmonicCount + 1);
  EXPECT_EQ(f.changes.count, 1);
}

TEST(YOscillatorEditorTest, TheFourShapeButtonsShowTheirMaskAndSetTheirShape) {
  const struct {
    const char* name;
    double shape;
  } buttons[] = {{"sin", 5.0}, {"tri", 1.0}, {"rect", 11.0}, {"saw", 13.0}};
  OscillatorFixture f;
  for (int32_t i = 0; i < 4; ++i) {
    const YAlphaMask& mask = f.editor->GetShapeMask(i);
    ASSERT_EQ(mask.Width(), 32);
    ASSERT_EQ(mask.Height(), 22);
    int32_t covered = 0;
    for (int32_t p = 0; p < 32 * 22; ++p) covered += mask.Mask()[p] != 0 ? 1 : 0;
    // Of the 32 * 22 = 704 mask entries more than 60 must be set. This rules out an empty mask
    // without tying the test to the exact drawing.
    EXPECT_GT(covered, 60) << i;
    YButton& button = *f.editor->GetShapeButton(i);
    EXPECT_EQ(button.GetName().ToUTF8(), buttons[i].name);
    // None of the four buttons stands for 7.5, so each click has to write the shape itself and
    // cannot pass on the value left by the button before.
    f.Generator().EditSettings.Shape = 7.5;
    f.Click(button);
    EXPECT_EQ(f.Generator().EditSettings.Shape, buttons[i].shape) << buttons[i].name;
  }
}

TEST(YOscillatorEditorTest, AShapeButtonCommitsOnlyWithoutAnOwner) {
  for (const bool owned : {false, true}) {
    auto generator = generator_test::MakeGenerator();
    OscillatorFixture f(generator.get());
    YShapeParameters parameters;
    // A generator with shape parameters counts as owned. The editor then only writes the edit copy
    // and reports the edit, and leaves the commit to the owner.
    if (owned) generator->ShapeParameters = &parameters;
    generator->SettingChanged[static_cast<int32_t>(YGeneratorSetting::Shape)].AddCallback(
        &f.changes, &YOscillatorChanges::OnGenerator);
    // Commits a shape other than the button's 5.0, so that an active shape of 2.5 afterwards
    // proves that no commit took place.
    generator->EditSettings.Shape = 2.5;
    generator->CommitSettings();
    generator->Update();
    const std::vector<float> before = generator_test::TableOf(*generator);

    f.Click(*f.editor->GetShapeButton(0));  // "sin"
    EXPECT_EQ(f.editor->GetShapeButton(0)->GetName().ToUTF8(), "sin");
    EXPECT_EQ(generator->EditSettings.Shape, 5.0) << owned;
    EXPECT_EQ(f.changes.generatorEvents, 1) << owned;
    EXPECT_EQ(f.changes.count, 1) << owned;
    if (owned) {
      EXPECT_EQ(generator->ActiveSettings.Shape, 2.5);
      // With an owner even the rendered table stays the same until the owner commits.
      EXPECT_EQ(generator_test::TableOf(*generator), before);
    } else {
      EXPECT_EQ(generator->ActiveSettings.Shape, 5.0);
      EXPECT_NE(generator_test::TableOf(*generator), before);
    }
    // The parameters are declared last and destroyed first, so without this line the generator and
    // the editor would be left with a pointer to a destroyed object during their own destruction.
    generator->ShapeParameters = nullptr;
  }
}

TEST(YOscillatorEditorTest, AnOwnedGeneratorsParametersAreAttachedToTheKnobs) {
  auto generator = generator_test::MakeGenerator();
  YShapeParameters parameters;
  // Set before the editor is built, because the knobs are attached to the parameters while it is
  // being built.
  generator->ShapeParameters = &parameters;
  OscillatorFixture f(generator.get());
  for (YKnob* knob : {f.editor->GetShapeKnob(), f.editor->GetCustomKnob(), f.editor->GetStepKnob(),
                      f.editor->GetSmoothKnob()}) {
    EXPECT_EQ(AttachedParameterCount(*knob), 1) << knob->GetName().ToUTF8();
  }
  // Destroys the editor and its attached knobs while the parameters are still in place. Only then
  // is the generator's pointer cleared.
  f.window.Root().DestroyChildren(0);
  generator->ShapeParameters = nullptr;
}

TEST(YOscillatorEditorTest, AnUpdateIsMarkedForAnOwnerThatRoutesItElseCommitted) {
  for (const bool routed : {false, true}) {
    auto generator = generator_test::MakeGenerator();
    OscillatorFixture f(generator.get());
    generator_test::Listener owner;
    // A listener on EditedEvent is what makes the update count as routed. The generator needs no
    // other setting for it.
    if (routed) generator->EditedEvent.AddCallback(&owner, &generator_test::Listener::OnNotice);
    generator->EditSettings.StepDepth = 0.5;
    // Cleared first, so a mark found below can come only from this one update.
    generator->EditPending.store(false);
    f.editor->OnSubWindowChange();
    EXPECT_EQ(generator->EditPending.load(), routed);
    // In the routed case the active depth stays at 0, since committing is left to the owner.
    // Otherwise 0.5 is active at once.
    EXPECT_EQ(generator->ActiveSettings.StepDepth, routed ? 0.0 : 0.5);
    EXPECT_EQ(f.changes.count, 1);
    // The notice to the owner travels through the deferred queue and is counted only after the
    // flush.
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(owner.count, routed ? 1 : 0);
  }
}

TEST(YOscillatorEditorTest, KnobAndViewerEditsReachTheGeneratorsEventOfTheirValue) {
  OscillatorFixture f;
  YSignalGenerator& g = f.Generator();
  const struct {
    YControl* control;
    YGeneratorSetting setting;
  } cases[] = {{f.editor->GetShapeKnob(), YGeneratorSetting::Shape},
               {f.editor->GetCustomKnob(), YGeneratorSetting::CustomMorph},
               {f.editor->GetStepKnob(), YGeneratorSetting::StepSequencer},
               {f.editor->GetSmoothKnob(), YGeneratorSetting::Smoothness},
               {f.editor->GetViewer(), YGeneratorSetting::Phase}};
  for (const auto& c : cases) {
    YOscillatorChanges heard;
    g.SettingChanged[static_cast<int32_t>(c.setting)].AddCallback(&heard, &YOscillatorChanges::OnGenerator);
    // Serves as a witness for the commit: no event of these controls is about the step depth
    // itself in most cases, yet the new depth must become active, because a commit takes over the
    // whole edit copy.
    g.EditSettings.StepDepth += 0.125;
    // The editor's counter runs on through all cases, so each pass compares with the value before
    // it.
    const int32_t before = f.changes.count;
    ExecuteOnChange(*c.control);
    EXPECT_EQ(heard.generatorEvents, 1) << c.control->GetName().ToUTF8();
    EXPECT_EQ(f.changes.count, before + 1) << c.control->GetName().ToUTF8();
    // Without an owner routing the update, the edit is committed at once.
    EXPECT_EQ(g.ActiveSettings.StepDepth, g.EditSettings.StepDepth) << c.control->GetName().ToUTF8();
  }
}

TEST(YOscillatorEditorTest, ResetLeavesTheStartingDepthsInTheEditCopy) {
  OscillatorFixture f;
  YSignalGenerator& g = f.Generator();
  // Both the shape and the mode are moved away from their starting values, so the reset has
  // something to undo.
  g.EditSettings.Shape = 9.0;
  g.Mode = YGeneratorMode::Harmonics;
  f.editor->ResetState();
  EXPECT_EQ(g.Mode, YGeneratorMode::Normal);
  EXPECT_EQ(g.EditSettings.Shape, kShapeSine);
  // These depths are written after the reset has rendered and are not committed. They take effect
  // with the next commit, which is why the active copy below still holds 0.
  EXPECT_EQ(g.EditSettings.EnvelopeDepth, 0.25);
  EXPECT_EQ(g.EditSettings.StepDepth, 0.25);
  EXPECT_EQ(g.EditSettings.Smoothness, 0.5);
  // The reset itself regenerated with depths 0.
  EXPECT_EQ(g.ActiveSettings.EnvelopeDepth, 0.0);
  EXPECT_EQ(g.ActiveSettings.Smoothness, 0.0);
}

TEST(YOscillatorEditorTest, TheStateHoldsTheGeneratorUnlessATopLevelWindowKeepsNoSubControlState) {
  // Outlives the first fixture, so the state is loaded into a new editor that cannot have kept
  // anything from the first one.
  YXMLItem saved(YString("state"));
  {
    OscillatorFixture f;
    f.Generator().Mode = YGeneratorMode::Harmonics;
    f.Generator().HarmonicCount = 64;
    EXPECT_TRUE(f.editor->SaveState(saved));
    ASSERT_NE(saved.FindSubitem(YString("value")), nullptr);
  }
  {
    OscillatorFixture f;
    f.editor->LoadState(saved);
    EXPECT_EQ(f.Generator().Mode, YGeneratorMode::Harmonics);
    EXPECT_EQ(f.Generator().HarmonicCount, 64);
    // The loaded count of 64 must also rebuild the scale, which gives 65 marks.
    EXPECT_EQ(f.editor->GetHarmonicsGraphs().Scale.Count(), 65);
    EXPECT_TRUE(f.editor->GetHarmonicsPage()->IsVisible());
  }
  // Without a parent the editor is a window of its own, and only then does the flag for the state
  // of sub-controls decide whether the generator is stored.
  auto top = std::make_unique<YOscillatorEditor>(nullptr, YString("Oscillator"));
  ASSERT_TRUE(top->IsWindow());
  top->SetFlag(YControlFlag::SaveSubControlState, false);
  YXMLItem windowState(YString("state"));
  top->SaveState(windowState);
  EXPECT_EQ(windowState.FindSubitem(YString("value")), nullptr);
  // The same state did change the generator above. Here it is ignored, so the mode stays Normal
  // and the count stays at the default of 32.
  top->LoadState(saved);
  EXPECT_EQ(top->GetGenerator().Mode, YGeneratorMode::Normal);
  EXPECT_EQ(top->GetGenerator().HarmonicCount, 32);
}

TEST(YOscillatorEditorTest, HelpAppendsTheGeneratorTextToTheEditorsOwn) {
  OscillatorFixture f;
  YXMLItem item(YString("help"));
  f.editor->GetHelp(item);
  // Without a help text of its own the editor writes no information at all, not even the
  // generator's text.
  EXPECT_TRUE(item.GetAttributeText(YHashedName(YString("info")), YString()).IsEmpty());
  // The space at the end belongs to the text: the generator's part is appended directly, with no
  // separator added.
  f.editor->SetHelp(YString("Edits the shape. "));
  f.editor->GetHelp(item);
  // A macro the system does not define stays its name.
  EXPECT_EQ(item.GetAttributeText(YHashedName(YString("info")), YString()).ToUTF8(), "Edits the shape. F_SignalGenerator");
  EXPECT_EQ(f.editor->GetNormalPage()->GetHelpText().ToUTF8(), "F_SignalGenerator_Normal");
}

// The manual export shows the current shape as harmonics; the user's harmonics and mode survive it.
std::vector<std::string> gExportLog;
// The hook is a lambda without captures, so it reaches the generator under test through this
// global. It must be set before the export runs.
YSignalGenerator* gExported = nullptr;

TEST(YOscillatorEditorTest, TheManualExportPutsBackTheUsersHarmonicsAndMode) {
  // Static, so the hooks still exist for as long as their address is installed.
  static const YManualWriterHooks hooks{
      nullptr,
      [](YControl& window, YManualWriter*, const YString& text, int32_t number, int32_t) {
        // The last number is the generator's mode at the moment of the export, which shows what
        // the page displayed while it was written.
        gExportLog.push_back(window.GetName().ToUTF8() + " " + text.ToUTF8() + " " + std::to_string(number) + " " +
                             std::to_string(static_cast<int32_t>(gExported->Mode)));
      },
      nullptr};
  // The earlier hooks are kept and installed again at the end, so other tests do not write into
  // this log.
  const YManualWriterHooks* previous = SetManualWriterHooks(&hooks);
  for (const YGeneratorMode mode : {YGeneratorMode::Harmonics, YGeneratorMode::Normal}) {
    OscillatorFixture f;
    YSignalGenerator& g = f.Generator();
    gExported = &g;
    gExportLog.clear();
    g.Mode = mode;
    g.HarmonicCount = 12;
    // One distinct magnitude at index 3 and zeros elsewhere make it visible when the harmonics
    // computed for the export are left behind.
    for (int32_t i = 0; i < 256; ++i) g.EditHarmonics.Magnitudes[i] = i == 3 ? 0.75f : 0.0f;
    g.EditSettings.Shape = 7.25;
    g.CommitSettings();
    g.Update();
    f.editor->RebuildHarmonicScale();
    const std::vector<float> table = generator_test::TableOf(g);

    f.editor->ExportSubWindows(nullptr);
    // There is exactly one entry, and its mode is 1, harmonics, whichever mode the user had
    // chosen.
    EXPECT_EQ(gExportLog, std::vector<std::string>{"ModeHarmonics # 1 1"});
    EXPECT_EQ(g.Mode, mode);
    EXPECT_EQ(g.HarmonicCount, 12);
    EXPECT_EQ(g.EditHarmonics.Magnitudes[3], 0.75f);
    EXPECT_EQ(g.EditHarmonics.Magnitudes[0], 0.0f);
    // The active copy must be restored along with the edit copy, or the generator would go on
    // rendering the harmonics of the export.
    EXPECT_EQ(g.ActiveHarmonics.Magnitudes[3], 0.75f);
    EXPECT_EQ(g.EditSettings.Shape, 7.25);
    // The tolerance is 0, so the restored table has to match the earlier one exactly.
    EXPECT_TRUE(generator_test::TablesNear(generator_test::TableOf(g), table, 0.0));
    EXPECT_EQ(f.editor->GetHarmonicsPage()->IsVisible(), mode == YGeneratorMode::Harmonics);
    EXPECT_EQ(f.editor->GetHarmonicsGraphs().Scale.Count(), 13);
  }
  SetManualWriterHooks(previous);
  gExported = nullptr;
}

TEST(YOscillatorEditorTest, TheDescriptionBuildsAnEditorOfItsOwn) {
  YControlTestWindow window({720, 520});
  auto* editor = dynamic_cast<YOscillatorEditor*>(window.CreateDescribed(R"(<signalgeneratoreditor id="Osc"/>)"));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetName().ToUTF8(), "Osc");
  EXPECT_EQ(editor->GetGenerator().EditSettings.Shape, kShapeSine);
  // The viewer must draw the generator of this very editor, since the description names no
  // generator to share.
  EXPECT_EQ(editor->GetViewer()->GetGenerator(), &editor->GetGenerator());
}

// ---- the signal type menu ----

TEST(YOscillatorEditorTest, ShapeIconsAreOddSizedWithTheCentreRowAndAmplitudeOfTheScale) {
  // The sizes follow 60 * scale + 1 by 40 * scale + 1, so 1.5 gives 91 by 61. An odd height leaves
  // one exact middle row, 20 or 30, with equal space above and below it.
  const struct {
    double scale;
    int32_t width, height, centre;
  } cases[] = {{1.0, 61, 41, 20}, {1.5, 91, 61, 30}};
  for (const auto& c : cases) {
    YControlTestWindow window({100, 100});
    window.Style().SetResizeFactor(c.scale);
    YBitmap icon;
    YOscillatorEditor::PaintShapeIcon(icon, kShapeRectangle, 0xFF204060u, &window.Style());
    ASSERT_EQ(icon.Width(), c.width) << c.scale;
    ASSERT_EQ(icon.Height(), c.height) << c.scale;
    // The rectangle's first half: the outline on row 0, a filled column down to the centre row and
    // nothing below it; its second half reaches the bottom row (amplitude = centre).
    const int32_t x = c.width / 4, x2 = 3 * c.width / 4;
    EXPECT_EQ(PixelOf(icon, x, 0) >> 24, 255u) << c.scale;
    // Halfway between the outline and the centre row, row 10 at scale 1. The fill must be
    // translucent, neither empty nor as solid as the outline.
    const uint32_t fill = PixelOf(icon, x, c.centre / 2) >> 24;
    EXPECT_GT(fill, 0u) << c.scale;
    EXPECT_LT(fill, 255u) << c.scale;
    EXPECT_EQ(PixelOf(icon, x, c.centre + c.centre / 2) >> 24, 0u) << c.scale;
    EXPECT_EQ(PixelOf(icon, x2, 2 * c.centre) >> 24, 255u) << c.scale;
    EXPECT_GT(PixelOf(icon, x2, c.centre + c.centre / 2) >> 24, 0u) << c.scale;
    EXPECT_EQ(PixelOf(icon, x2, c.centre / 2) >> 24, 0u) << c.scale;
    // The colour stays as passed in although the pixel is translucent, so the alpha has not been
    // multiplied into it.
    EXPECT_EQ(PixelOf(icon, x, c.centre / 2) & 0xFFFFFFu, 0x204060u) << c.scale;
  }
}

TEST(YOscillatorEditorTest, CtrlRightClickOnTheViewerResetsThePhaseAndOpensNoMenu) {
  OscillatorFixture f;
  YSignalGenerator& g = f.Generator();
  g.EditSettings.Phase = 0.37;
  const YPoint at = OscillatorFixture::Centre(*f.editor->GetViewer());
  f.window.Click(at.x, at.y, YMouseButton::Right, kKeyModifierControl);
  f.window.Tick();
  EXPECT_EQ(g.EditSettings.Phase, 0.0);
  // The reset has to be committed as well, or the output would keep the old phase.
  EXPECT_EQ(g.ActiveSettings.Phase, 0.0);
  EXPECT_EQ(f.editor->GetSignalTypeMenu(), nullptr);
  EXPECT_EQ(f.changes.count, 1);
}

TEST(YOscillatorEditorTest, TheMenuOffersTheSixteenShapesAndOnlyAChoiceChangesTheShape) {
  for (const bool choose : {false, true}) {
    OscillatorFixture f;
    YSignalGenerator& g = f.Generator();
    // Lies between two shapes and is not committed. Opening and cancelling the menu must leave it
    // at 5.37 and must not round it to the nearest shape.
    g.EditSettings.Shape = 5.37;
    const YPoint at = OscillatorFixture::Centre(*f.editor->GetViewer());
    f.window.Click(at.x, at.y, YMouseButton::Right);
    f.window.Tick();
    YPopupMenu* menu = f.editor->GetSignalTypeMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetName().ToUTF8(), "SignalTypeMenu");
    EXPECT_EQ(menu->GetColumnCount(), YOscillatorEditor::kMenuColumns);
    ASSERT_EQ(menu->GetItemCount(), YOscillatorEditor::kShapeCount);
    for (int32_t i = 0; i < YOscillatorEditor::kShapeCount; ++i) {
      // An item's value is the number of its shape, so choosing item 5, "Sine", sets the shape to
      // 5.0.
      EXPECT_EQ(menu->GetMenuItem(i).GetValue(), i);
      ASSERT_NE(f.editor->GetShapeIcon(i), nullptr);
      EXPECT_EQ(f.editor->GetShapeIcon(i)->Width(), 61);
    }
    EXPECT_EQ(menu->GetMenuItem(5).GetOwnCaption().GetText().ToUTF8(), "Sine");
    if (choose) {
      menu->Select(5);
      menu->ChooseCurrent();
    } else {
      menu->Cancel();
    }
    // The outcome of the menu arrives through the deferred queue, so both the choice and the
    // cancel are checked after the flush.
    GetDeferredCallQueue().Flush();
    f.window.Tick();
    EXPECT_EQ(g.EditSettings.Shape, choose ? 5.0 : 5.37);
    // After a cancel the sine is still active, because the 5.37 was only ever in the edit copy.
    EXPECT_EQ(g.ActiveSettings.Shape, choose ? 5.0 : kShapeSine);
    EXPECT_EQ(f.changes.count, choose ? 1 : 0);
  }
}

// The Shape knob's left double click belongs to its listeners: it opens the signal type menu and
// no value entry of the knob's own; with Ctrl it resets the phase instead.
TEST(YOscillatorEditorTest, ADoubleClickOnTheShapeKnobOpensTheMenuOrWithCtrlResetsThePhase) {
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl" : "plain");
    OscillatorFixture f;
    YSignalGenerator& g = f.Generator();
    g.EditSettings.Phase = 0.37;
    YKnob* knob = f.editor->GetShapeKnob();
    ASSERT_NE(knob, nullptr);
    // The knob must accept typed values, otherwise the missing entry dialog checked below would
    // prove nothing.
    ASSERT_NE(knob->GetParameterFlags() & YParameterControl::kTextEntry, 0) << "the knob takes typed values";
    // The kit's style gives a knob no size of its own.
    f.window.Style().SetKnobTextSize({40, 16});
    f.window.Layout();
    f.window.Tick();
    // On the dial, the square at the knob's left (a click on the value text beside it types).
    const YPoint at{knob->GetWindowOrigin().x + 8, knob->GetWindowOrigin().y + 8};
    // Makes sure that the point is on the dial, since a click on the value text has a different
    // effect.
    ASSERT_FALSE(knob->IsOnValueText({8, 8}));
    const uint8_t mods = ctrl ? static_cast<uint8_t>(kKeyModifierControl) : uint8_t{0};
    f.window.DoubleClick(at.x, at.y, YMouseButton::Left, mods);
    GetDeferredCallQueue().Flush();
    f.window.Tick();
    EXPECT_EQ(knob->GetValueEntryDialog(), nullptr);
    if (ctrl) {
      // With Ctrl the gesture only resets the phase, and without it the phase stays at 0.37 while
      // the menu opens. Neither case may do both.
      EXPECT_EQ(f.editor->GetSignalTypeMenu(), nullptr);
      EXPECT_EQ(g.EditSettings.Phase, 0.0);
    } else {
      ASSERT_NE(f.editor->GetSignalTypeMenu(), nullptr);
      EXPECT_TRUE(f.editor->GetSignalTypeMenu()->IsVisible());
      EXPECT_EQ(g.EditSettings.Phase, 0.37);
      // Closes the menu and delivers its outcome while the editor still exists, before the fixture
      // is destroyed.
      f.editor->GetSignalTypeMenu()->Cancel();
      GetDeferredCallQueue().Flush();
    }
  }
}

TEST(YOscillatorEditorTest, AnotherOpeningReplacesTheMenuAndKeepsTheIcons) {
  OscillatorFixture f;
  const YControlClickArgs click{nullptr, f.editor->GetViewer(), 5, 5, 1, 0};
  f.editor->ShowSignalTypeMenu(click);
  // The address is kept in order to show that the second opening uses the same bitmap again and
  // does not create new icons.
  const YBitmap* cached = f.editor->GetShapeIcon(13);
  ASSERT_NE(cached, nullptr);
  f.editor->GetSignalTypeMenu()->Cancel();
  GetDeferredCallQueue().Flush();
  f.editor->ShowSignalTypeMenu(click);
  // The first menu was cancelled, so the second call has to provide one that can be shown again.
  ASSERT_NE(f.editor->GetSignalTypeMenu(), nullptr);
  EXPECT_TRUE(f.editor->GetSignalTypeMenu()->IsVisible());
  EXPECT_EQ(f.editor->GetShapeIcon(13), cached);
}

}  // namespace
