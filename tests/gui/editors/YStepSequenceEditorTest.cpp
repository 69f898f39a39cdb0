// The step sequence editor: the count it holds, its presets (missing keys, the older child form and
// the numbers a preset may bring), the scales, the randomizers, the events each edit fires, "Ok" and
// "Cancel" through the modal loop, and the step-type icons.
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YRandom.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/editors/YStepSequenceEditor.h"
#include "gui/graph/YGraphBarTestSupport.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "model/YModelTestSupport.h"
#include "model/generator/YGeneratorShapes.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/graph/YFakeGraphSurface.h"
#include "model/parameters/YValueStore.h"
#include "model/presets/YPresetableObject.h"
#include "core/settings/YVariant.h"

namespace {

using K = YInputEvent::Kind;
using YAxis = YGraphEditor::YAxis;

// The generator's step events in the order they came: (0 value / 1 type, step).
struct YStepEventLog : YEventReceiver {
  // The log hooks into two of the generator's lists. ListChanged is indexed by the enum's number,
  // so both entries need the cast.
  explicit YStepEventLog(YSignalGenerator& generator) {
    generator.ListChanged[static_cast<int32_t>(YGeneratorList::StepValues)].AddCallback(this, &YStepEventLog::OnValue);
    generator.ListChanged[static_cast<int32_t>(YGeneratorList::StepShapes)].AddCallback(this, &YStepEventLog::OnType);
  }
  // The log is a local of a test and dies before the fixture's generator, so it has to take its
  // callbacks out of the generator's lists first.
  ~YStepEventLog() override { DisconnectAll(); }
  void OnValue(const YGeneratorListEventArgs& a) { events.emplace_back(0, a.index); }
  void OnType(const YGeneratorListEventArgs& a) { events.emplace_back(1, a.index); }
  // Values and types share one list, so a test can check how the two kinds interleave, for example
  // {0, 0}, {1, 0}, {0, 1} for value, type, then the next step's value.
  std::vector<std::pair<int32_t, int32_t>> events;
};

// Gives null when the item holds no value under the key; the tests for unwritten keys rely on
// that.
const YVariant* Attr(const YXMLItem& item, const char* key) { return FindStoredValue(item, key); }

// Replaces the name dialog: it answers at once through the second argument, and returning true
// means the name was accepted.
bool NamePrompt(const YString&, YString& name, const YString&, YString&) {
  name = YString("Steps");
  return true;
}
// Answers as a user who gives up the name dialog; SavePreset then has to return false.
bool CancelPrompt(const YString&, YString&, const YString&, YString&) { return false; }

class YStepSequenceEditorTest : public ::testing::Test {
 protected:
  YStepSequenceEditorTest() {
    // Every step starts at 0.5 rather than 0, so a step that gets cleared by mistake shows.
    for (int32_t i = 0; i < 32; ++i) values[static_cast<size_t>(i)] = 0.5;
  }
  // The prompt is shared by all presetable objects, not held by the fixture. Resetting it here
  // also covers a test that an ASSERT leaves early, so no later test inherits a prompt.
  ~YStepSequenceEditorTest() override { YPresetableObject::SetNamePrompt(nullptr); }

  YControl* Parent() { return &window.Root().GetModule()->GetRootControl(); }
  // An editor over the fixture's own count and values with a null generator. It gets pointers to
  // both, so what it corrects or edits shows up in the fixture's members.
  std::unique_ptr<YStepSequenceEditor> Plain() {
    return std::make_unique<YStepSequenceEditor>(Parent(), YString("EnvelopeStepSequencerEditor"),
                                                 YString("Step sequencer"), &count, values.data(), nullptr,
                                                 &window.Root());
  }
  // An editor bound straight to the generator's step count and edit values. Tests can therefore
  // change the generator behind the editor's back and read results from it, without going through
  // the controls.
  std::unique_ptr<YStepSequenceEditor> WithGenerator() {
    return std::make_unique<YStepSequenceEditor>(Parent(), YString("SignalGenerator_StepSequencer"),
                                                 YString("Step sequencer"), &generator->StepItemCount,
                                                 generator->EditSettings.StepValues, generator.get(), &window.Root());
  }
  // Label texts in list order, as plain strings so that whole scales compare in one EXPECT.
  static std::vector<std::string> Captions(const YValueList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i].Caption.GetText().ToUTF8());
    return out;
  }

  // Declared first and so destroyed last. The editors are locals of the tests and are gone before
  // the window, the values and the generator they point to.
  gui_kit::YControlTestWindow window{{200, 100}};
  std::array<double, 32> values{};
  int32_t count = 8;
  std::unique_ptr<YSignalGenerator> generator = generator_test::MakeGenerator();
};

TEST_F(YStepSequenceEditorTest, TheCountIsHeldWithinTwoToThirtyTwo) {
  // Each pair is the count handed in and the count expected: 40 comes down to 32, 1 goes up to 2,
  // 5 is within the range and stays.
  const std::pair<int32_t, int32_t> cases[] = {{40, 32}, {1, 2}, {5, 5}};
  for (const auto& [bound, shown] : cases) {
    SCOPED_TRACE(bound);
    // Set before the editor is built, because it is the constructor that corrects the count and
    // writes it back through the pointer.
    count = bound;
    const auto editor = Plain();
    EXPECT_EQ(count, shown) << "written back";
    EXPECT_EQ(editor->GetStepGraph().StepCount(), shown);
    const std::vector<std::string> labels = Captions(editor->GetStepScale());
    // An ASSERT, since the lines below index into the labels. A count of 5 gives six: "1" to "5"
    // and an empty one for the end.
    ASSERT_EQ(labels.size(), static_cast<size_t>(shown + 1)) << "one label per step and the end mark";
    EXPECT_EQ(labels.front(), "1");
    EXPECT_EQ(labels[static_cast<size_t>(shown - 1)], std::to_string(shown));
    EXPECT_EQ(labels.back(), "");
    // Compares addresses: the graph has to use the editor's own scale object, not a copy that
    // would go stale when the count changes.
    EXPECT_EQ(editor->GetGraphEditor()->GetEffectiveScale(YAxis::X), &editor->GetStepScale());
  }
}

TEST_F(YStepSequenceEditorTest, WithAGeneratorTheWindowOffersTypesQuantizationAndRandomizers) {
  const auto editor = WithGenerator();
  EXPECT_EQ(editor->GetWindowTitle().ToUTF8(), "Step sequencer");
  EXPECT_EQ(editor->GetOwnerWindow(), &window.Root());
  EXPECT_EQ(editor->GetCaptionType(), 2);
  YGraphEditor* graph = editor->GetGraphEditor();
  EXPECT_EQ(editor->GetClientControl(), graph);
  EXPECT_EQ(graph->GetName().ToUTF8(), "graph");
  EXPECT_EQ(graph->GetMinimumClientSize(), (YSize{300, 200}));
  // Neither zoomer bit may be set, hence the mask of both compared with 0.
  EXPECT_EQ(graph->Options & (ShowZoomerX | ShowZoomerY), 0u);
  EXPECT_EQ(graph->XGridSubdivisions, 0);
  EXPECT_EQ(editor->GetCountKnob()->GetName().ToUTF8(), "Count");
  EXPECT_EQ(editor->GetCountKnob()->GetLabelRef().GetText().ToUTF8(), "Number of steps");
  // The knob exists only when there is a generator, as the plain editor below shows, so it is
  // checked before it is used.
  ASSERT_NE(editor->GetQuantizationKnob(), nullptr);
  EXPECT_EQ(editor->GetQuantizationKnob()->GetName().ToUTF8(), "Quantization");
  EXPECT_EQ(editor->GetBaseButton()->GetName().ToUTF8(), "StepBaseLowest");
  EXPECT_EQ(editor->GetBaseButton()->GetCaption().GetText().ToUTF8(), "Base on 0%");
  EXPECT_TRUE(editor->GetBaseButton()->IsToggle());
  for (const char* name : {"RandomValues", "RandomShapes"}) {
    SCOPED_TRACE(name);
    YControl* button = gui_kit::YModalScript::FindControl(*editor, name);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetHelpText().ToUTF8().find("<img icon=randomize>"), std::string::npos);
    // The cast relies on the two names above belonging to buttons; FindControl returns a plain
    // YControl.
    EXPECT_EQ(static_cast<YButton*>(button)->GetCaptionRef().Get().GetPictureNumber(), 112);
  }
  EXPECT_NE(gui_kit::YModalScript::FindControl(*editor, "Types"), nullptr);

  // Built while the first editor is still open on the same parent, to show that what is missing
  // depends on the null generator and not on the window.
  const auto plain = Plain();
  EXPECT_EQ(plain->GetQuantizationKnob(), nullptr);
  EXPECT_EQ(plain->GetBaseButton(), nullptr);
  EXPECT_EQ(gui_kit::YModalScript::FindControl(*plain, "RandomValues"), nullptr);
  // Without a knob the setting still answers 1, the value that means no quantization.
  EXPECT_EQ(plain->GetQuantizationSetting().GetValue(), 1);
}

TEST_F(YStepSequenceEditorTest, TheCountKnobRebuildsTheStepsAndApplies) {
  const auto editor = WithGenerator();
  // Connected after the editor is built, so events that building it might fire are not in the log.
  YStepEventLog log(*generator);
  gui_kit::YChangeProbe probe(*editor);
  EXPECT_TRUE(editor->GetCountSetting().SetValue(3));
  // Runs the knob's change handler as a turn of the knob would; SetValue above sets the number.
  ExecuteOnChange(*editor->GetCountKnob());
  EXPECT_EQ(generator->StepItemCount, 3);
  EXPECT_EQ(Captions(editor->GetStepScale()), (std::vector<std::string>{"1", "2", "3", ""}));
  // Each of the 3 steps reports a value and a type event: 3 x 2 = 6.
  EXPECT_EQ(log.events.size(), 6u) << "both events of the three steps";
  // However many step events go out, the editor reports a single change for one turn of the knob.
  EXPECT_EQ(probe.Immediate(), 1);
  // No ExecuteOnChange follows: the setting itself limits 40 to 32 and writes through to the
  // generator.
  editor->GetCountSetting().SetValue(40);
  EXPECT_EQ(generator->StepItemCount, 32) << "held at 32";
}

TEST_F(YStepSequenceEditorTest, LoadingAPresetFillsWhatIsMissing) {
  const auto editor = WithGenerator();
  // Quantization and type 2 get values other than their defaults, so that resetting them for a
  // missing key can be seen.
  generator->StepQuantization = 4;
  generator->StepTypes[2] = 9;
  // Item3 appears twice on purpose, as an attribute with 0.5 and as a child with -0.25, to settle
  // which one wins. Quantization and most items and types are left out.
  std::unique_ptr<YXMLItem> preset =
      model_test::Parse(R"(<preset name="A" Count="5" Item3="0.5" Types1="4"><Item3 value="-0.25"/></preset>)");
  ASSERT_NE(preset, nullptr);
  EXPECT_TRUE(editor->LoadPreset(*preset, nullptr));
  EXPECT_EQ(generator->StepItemCount, 5);
  // Step 7 lies beyond the count of 5, so this also shows that values are filled for steps past
  // the count.
  EXPECT_EQ(generator->EditSettings.StepValues[7], 0.0) << "no Item7";
  EXPECT_EQ(generator->EditSettings.StepValues[3], -0.25) << "the child's value before the attribute";
  EXPECT_EQ(generator->StepQuantization, 1) << "no Quantization";
  EXPECT_EQ(editor->GetQuantizationSetting().FormatValue().ToUTF8(), "Off");
  EXPECT_EQ(generator->StepTypes[1], 4);
  EXPECT_EQ(generator->StepTypes[2], 0) << "missing among the count";
  // Loading copies the edit settings to the active ones by itself; no call to Apply is needed
  // after it.
  EXPECT_EQ(generator->ActiveSettings.StepValues[3], -0.25) << "committed";

  // Without "Count" the count stays.
  std::unique_ptr<YXMLItem> bare = model_test::Parse(R"(<preset Item0="0.125"/>)");
  // The 5 left by the first preset is what has to survive here.
  EXPECT_TRUE(editor->LoadPreset(*bare, nullptr));
  EXPECT_EQ(generator->StepItemCount, 5);
  EXPECT_EQ(generator->EditSettings.StepValues[0], 0.125);
}

TEST_F(YStepSequenceEditorTest, APresetsNumbersAreBroughtIntoRange) {
  // A preset's text and what the generator must hold after loading it, looking at step 0 for the
  // value and the type.
  struct Case {
    const char* text;
    double value0;
    int32_t type0;
    int32_t quantization;
    int32_t count;
  };
  // Finite values are clamped to -1..1, while nan and inf become 0 rather than a limit. Types
  // outside the range also become 0 instead of the nearest type. Quantization is clamped to 1..100
  // and the count to 2..32, even from numbers at the edge of 32 bits.
  const Case cases[] = {
      {R"(<p Count="4" Item0="5"/>)", 1.0, 0, 1, 4},
      {R"(<p Count="4" Item0="-1e9"/>)", -1.0, 0, 1, 4},
      {R"(<p Count="4" Item0="nan"/>)", 0.0, 0, 1, 4},
      {R"(<p Count="4" Item0="inf"/>)", 0.0, 0, 1, 4},
      {R"(<p Count="4" Types0="999"/>)", 0.0, 0, 1, 4},
      {R"(<p Count="4" Types0="-3"/>)", 0.0, 0, 1, 4},
      {R"(<p Count="4" Quantization="2147483647"/>)", 0.0, 0, 100, 4},
      {R"(<p Count="4" Quantization="-7"/>)", 0.0, 0, 1, 4},
      {R"(<p Count="2147483647"/>)", 0.0, 0, 1, 32},
      {R"(<p Count="-2147483647"/>)", 0.0, 0, 1, 2},
  };
  // One editor loads all the cases in turn, so each preset also has to clear what the one before
  // left: after the case that ends at quantization 100, the next must get back to 1.
  const auto editor = WithGenerator();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<YXMLItem> preset = model_test::Parse(c.text);
    ASSERT_NE(preset, nullptr);
    EXPECT_TRUE(editor->LoadPreset(*preset, nullptr));
    EXPECT_EQ(generator->EditSettings.StepValues[0], c.value0);
    EXPECT_EQ(generator->StepTypes[0], c.type0);
    EXPECT_EQ(generator->StepQuantization, c.quantization);
    EXPECT_EQ(generator->StepItemCount, c.count);
    // The scale has to follow the loaded quantization: 100 levels give 100 labels, and 1 brings
    // the percent scale back.
    const YValueList* y = editor->GetGraphEditor()->GetEffectiveScale(YAxis::Y);
    if (c.quantization > 1) {
      EXPECT_EQ(y->Count(), c.quantization) << "one label per level";
    } else {
      EXPECT_EQ(y, &editor->GetPercentScale());
    }
    // Loading regenerates from the corrected numbers, so a nan or inf in the text must not reach
    // the wavetable.
    EXPECT_TRUE(generator_test::AllFinite(generator->Wavetable, generator_test::kSize));
  }
}

TEST_F(YStepSequenceEditorTest, SavingWritesTheCountAllValuesAndTheNonZeroTypes) {
  const auto editor = WithGenerator();
  // Written into the generator directly. The editor reads the same memory, so saving sees these
  // numbers without an Apply.
  generator->StepItemCount = 4;
  generator->StepTypes[1] = 3;
  // 36 is the highest type the shape randomizer can draw, so the upper end of the range is saved
  // and loaded too.
  generator->StepTypes[3] = 36;
  generator->StepTypes[10] = 7;  // beyond the count
  // SavePreset asks this hook for the name, so it must be in place before the call.
  YPresetableObject::SetNamePrompt(&NamePrompt);
  YXMLItem preset(YString("preset"));
  ASSERT_TRUE(editor->SavePreset(preset, 0, nullptr, false, YString()));
  EXPECT_EQ(Attr(preset, "name")->ToString().ToUTF8(), "Steps");
  EXPECT_EQ(Attr(preset, "Count")->ToInt32(), 4);
  EXPECT_EQ(Attr(preset, "Quantization"), nullptr) << "1 is not written";
  // Values are written for all 32 steps although the count is 4. Types are treated differently:
  // type 10 is not zero, yet it is dropped because it lies past the count.
  EXPECT_NE(Attr(preset, "Item31"), nullptr);
  for (const char* absent : {"Types0", "Types2", "Types10"})
    EXPECT_EQ(Attr(preset, absent), nullptr) << absent;
  EXPECT_EQ(Attr(preset, "Types1")->ToInt32(), 3);
  EXPECT_EQ(Attr(preset, "Types3")->ToInt32(), 36);

  // Same generator with a quantization other than 1, which now has to appear in the preset. This
  // second item also feeds the round trip below.
  generator->StepQuantization = 6;
  YXMLItem quantized(YString("preset"));
  ASSERT_TRUE(editor->SavePreset(quantized, 0, nullptr, false, YString()));
  EXPECT_EQ(Attr(quantized, "Quantization")->ToInt32(), 6);

  // Round trip into a fresh generator.
  auto other = generator_test::MakeGenerator();
  // This editor has its own generator, so nothing can match merely because both share memory. Its
  // owner window is null, which loading a preset has to cope with.
  YStepSequenceEditor second(Parent(), YString("Second"), YString("Step sequencer"), &other->StepItemCount,
                             other->EditSettings.StepValues, other.get(), nullptr);
  ASSERT_TRUE(second.LoadPreset(quantized, nullptr));
  EXPECT_EQ(other->StepItemCount, 4);
  EXPECT_EQ(other->StepQuantization, 6);
  EXPECT_EQ(other->StepTypes[3], 36);
  // Compared exactly and for all 32 steps: neither saving nor loading may round a value.
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(other->EditSettings.StepValues[i], generator->EditSettings.StepValues[i]);

  // The name is asked for before anything is stored, so giving up leaves the item without even a
  // count.
  YPresetableObject::SetNamePrompt(&CancelPrompt);
  YXMLItem cancelled(YString("preset"));
  EXPECT_FALSE(editor->SavePreset(cancelled, 0, nullptr, false, YString()));
  EXPECT_EQ(Attr(cancelled, "Count"), nullptr) << "nothing written";
}

TEST_F(YStepSequenceEditorTest, RandomValuesLieOnTheQuantizationLevels) {
  const auto editor = WithGenerator();
  generator->StepItemCount = 32;
  generator->StepQuantization = 4;
  // The quantization was set behind the knob's back, so its handler is called by hand to bring the
  // editor in line with it.
  editor->OnQuantizationChange();
  gui_kit::YChangeProbe probe(*editor);
  // -1, -1/3, 1/3, 1 as single precision gives them: the level 2k/3 rounded to a float, less 1 in floats.
  std::set<double> levels;
  // Repeats the rounding in the same order, because the lookup below is exact. For k = 1 the float
  // nearest 2/3 less 1 is about -0.33333331, which a set holding the double -1/3 would not
  // contain.
  for (int32_t k = 0; k < 4; ++k) levels.insert(static_cast<float>(static_cast<float>(2.0 * k * (1.0 / 3.0)) - 1.0f));
  EXPECT_EQ(*levels.begin(), -1.0);
  EXPECT_EQ(*levels.rbegin(), 1.0);
  // That rounding moves the level by about 2e-8, so it is near -1/3 but not equal to it.
  EXPECT_NEAR(*std::next(levels.begin()), -1.0 / 3.0, 1e-7);
  std::vector<double> first;
  for (int32_t run = 0; run < 2; ++run) {
    // Seeded again for each run, so the second run must repeat the first exactly.
    YRandom::Seed(0x1234567);
    editor->OnRandomValues();
    const double* v = generator->EditSettings.StepValues;
    std::set<double> seen;
    for (int32_t i = 0; i < 32; ++i) {
      EXPECT_EQ(levels.count(v[i]), 1u) << "step " << i << ": " << v[i];
      seen.insert(v[i]);
    }
    // All four levels have to turn up among the 32 draws. The seed is fixed, so this cannot fail
    // by chance from one run to the next.
    EXPECT_EQ(seen.size(), 4u);
    if (run == 0) {
      first.assign(v, v + 32);
    } else {
      EXPECT_EQ(std::vector<double>(v, v + 32), first) << "the same seed, the same steps";
    }
  }
  EXPECT_EQ(probe.Immediate(), 2) << "one change per press";

  // Unquantized: single-precision values; the steps beyond the count are kept.
  generator->StepQuantization = 1;
  // With a count of 3, index 3 is the first step that must be left alone; it gets 0.7 to be
  // recognisable.
  generator->StepItemCount = 3;
  generator->EditSettings.StepValues[3] = 0.7;
  YRandom::Seed(99);
  editor->OnRandomValues();
  for (int32_t i = 0; i < 3; ++i) {
    const double v = generator->EditSettings.StepValues[i];
    // Holds only for a number that a float can represent; 0.7 as a double, for instance, would
    // change on the way through float.
    EXPECT_EQ(v, static_cast<double>(static_cast<float>(v)));
    EXPECT_GE(v, -1.0);
    EXPECT_LE(v, 1.0);
  }
  EXPECT_EQ(generator->EditSettings.StepValues[3], 0.7);
}

TEST_F(YStepSequenceEditorTest, TheScalesFollowQuantizationAndTheBase) {
  const auto editor = WithGenerator();
  generator->StepQuantization = 3;
  // Needed after the direct write above: the handler is what switches the graph to the level
  // scale.
  editor->OnQuantizationChange();
  const YValueList* y = editor->GetGraphEditor()->GetEffectiveScale(YAxis::Y);
  ASSERT_EQ(y, &editor->GetLevelScale());
  EXPECT_EQ(Captions(*y), (std::vector<std::string>{"0", "1", "2"}));
  // Positions run from 0 to 1 whatever the number of levels: level k of 3 sits at k / 2, so level
  // 1 is at 0.5.
  EXPECT_EQ((*y)[0].Position, 0.0);
  EXPECT_EQ((*y)[1].Position, 0.5);
  EXPECT_EQ((*y)[2].Position, 1.0);
  EXPECT_EQ(editor->GetStepGraph().quantization, 3);

  // This time OnQuantizationChange is not called: the base button's handler has to bring the
  // percent scale back by itself.
  generator->StepQuantization = 1;
  // On first, then off, so the second pass also proves that the range and labels return to -100%.
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    editor->OnBarCheckButton(*editor->GetBaseButton(), on);
    EXPECT_EQ(generator->StepBaseLowest, on ? 1 : 0);
    const std::vector<std::string> labels = Captions(editor->GetPercentScale());
    EXPECT_EQ(labels.front(), on ? "0%" : "-100%");
    EXPECT_EQ(labels.back(), "100%");
    // The labels and the data range must move together: "0%" belongs to a lower end of 0, "-100%"
    // to one of -1.
    EXPECT_EQ(editor->GetGraphEditor()->GetDataRange(YAxis::Y).min, on ? 0.0 : -1.0);
    EXPECT_EQ(editor->GetGraphEditor()->GetEffectiveScale(YAxis::Y), &editor->GetPercentScale());
  }
}

TEST_F(YStepSequenceEditorTest, RandomShapesNeedAGenerator) {
  const auto plain = Plain();
  gui_kit::YChangeProbe plainProbe(*plain);
  // A copy, since the editor works directly on the fixture's array.
  const std::array<double, 32> before = values;
  plain->OnRandomShapes();
  EXPECT_EQ(values, before);
  // With no generator there are no types to draw, so a change must not be reported either.
  EXPECT_EQ(plainProbe.Immediate(), 0);

  const auto editor = WithGenerator();
  generator->StepItemCount = 6;
  // Index 6 is the first step past the count of 6.
  generator->StepTypes[6] = 11;
  YRandom::Seed(42);
  editor->OnRandomShapes();
  // Replays the generator's random sequence from the same seed: one draw per step in step order,
  // bits 16 to 47 of the state, modulo 37 for types 0 to 36. An extra draw anywhere in the editor
  // would shift all later steps and fail here.
  uint64_t s = 42;
  for (int32_t i = 0; i < 6; ++i) {
    s = YRandom::Next(s);
    EXPECT_EQ(generator->StepTypes[i], static_cast<int32_t>(static_cast<uint32_t>(s >> 16) % 37)) << "step " << i;
  }
  EXPECT_EQ(generator->StepTypes[6], 11) << "beyond the count";
  // Only the types were drawn, but the edit and active values must agree afterwards.
  EXPECT_EQ(generator->ActiveSettings.StepValues[0], generator->EditSettings.StepValues[0]);
}

TEST_F(YStepSequenceEditorTest, EachEditFiresItsEvents) {
  const auto editor = WithGenerator();
  generator->StepItemCount = 4;
  YStepEventLog log(*generator);
  gui_kit::YChangeProbe probe(*editor);

  // Drawing across three steps: one change per step, each step's value event.
  model_test::YFakeGraphSurface surface{{0, 0, 399, 199}};
  YStepSequenceGraph& graph = editor->GetStepGraph();
  // Tells the graph about the surface before the first event, so that pointer positions can be
  // turned into steps.
  graph.ViewChanged(surface);
  // The surface is about 400 wide and holds 4 steps, so a step takes about 100: x = 150 lands in
  // step 1, 250 in step 2 and 350 in step 3.
  for (const auto& [kind, x] : std::vector<std::pair<int32_t, int32_t>>{{K::kLeftPress, 150}, {K::kMove, 250}, {K::kMove, 350}}) {
    YInputEvent e = bar_graph_test::Event(kind, {x, 40});
    EXPECT_EQ(graph.HandleEvent(surface, e), 1);
  }
  // Released where the last move ended; the release must not count as a further change.
  YInputEvent up = bar_graph_test::Event(K::kLeftRelease, {350, 40});
  graph.HandleEvent(surface, up);
  EXPECT_EQ(probe.Immediate(), 3);
  // Kind 0 throughout: drawing a value fires no type event, and step 0, which the pointer never
  // crossed, is silent.
  EXPECT_EQ(log.events, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {0, 2}, {0, 3}}));

  // Empties the log so that it shows Apply's events alone; the probe keeps counting from 3.
  log.events.clear();
  editor->Apply();
  // Apply goes step by step, value before type, and stops at the count: 4 x 2 = 8 events but one
  // change.
  EXPECT_EQ(log.events, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}));
  EXPECT_EQ(probe.Immediate(), 4);
}

TEST_F(YStepSequenceEditorTest, CancelRestoresWhatTheEditorFoundAndOkKeepsTheEdits) {
  // Set before an editor exists, because this is the state Cancel has to bring back.
  generator->StepItemCount = 6;
  generator->StepTypes[4] = 2;
  // Step 31 is past the count of 6, so Cancel must remember all 32 values and not just those in
  // use.
  generator->EditSettings.StepValues[31] = -0.125;
  const int32_t countBefore = generator->StepItemCount;
  const std::vector<double> valuesBefore(generator->EditSettings.StepValues, generator->EditSettings.StepValues + 32);
  const std::vector<int32_t> typesBefore(generator->StepTypes, generator->StepTypes + 32);
  // Edits the generator directly from inside the modal loop: the count, a value in use, a value
  // past the count and a type. The control that Expect passes in is not needed.
  auto edit = [&](YControl&) {
    generator->StepItemCount = 9;
    generator->EditSettings.StepValues[2] = 0.875;
    generator->EditSettings.StepValues[31] = 0.25;
    generator->StepTypes[4] = 30;
  };
  {
    // Each block has its own editor over the same generator, so what one block leaves behind is
    // what the next editor finds.
    const auto editor = WithGenerator();
    // The steps are queued before ShowModal, which does not return until one of them closes the
    // window.
    gui_kit::YModalScript script(window.BackEnd());
    gui_kit::YChangeProbe probe(*editor);
    // A click in the middle of the graph draws the step there, through the window's input.
    script.When("Step sequencer").Click("graph");
    script.When("Step sequencer")
        .Expect([&](YControl&) {
          EXPECT_GE(probe.Immediate(), 1) << "a step was drawn";
          EXPECT_NE(std::vector<double>(generator->EditSettings.StepValues, generator->EditSettings.StepValues + 32),
                    valuesBefore);
        })
        .Expect(edit)
        .Click("Cancel");
    // ShowModal returns 2 for "Cancel" and, in the next block, 1 for "Ok".
    EXPECT_EQ(editor->ShowModal(), 2);
    EXPECT_EQ(generator->StepItemCount, countBefore);
    EXPECT_EQ(std::vector<double>(generator->EditSettings.StepValues, generator->EditSettings.StepValues + 32), valuesBefore);
    EXPECT_EQ(std::vector<int32_t>(generator->StepTypes, generator->StepTypes + 32), typesBefore);
    // Putting the edit values back is not enough: the active settings have to return to the old
    // value as well.
    EXPECT_EQ(generator->ActiveSettings.StepValues[2], valuesBefore[2]) << "committed";
  }
  {
    const auto editor = WithGenerator();
    gui_kit::YModalScript script(window.BackEnd());
    script.When("Step sequencer").Expect(edit).Click("Ok");
    EXPECT_EQ(editor->ShowModal(), 1);
    EXPECT_EQ(generator->StepItemCount, 9);
    EXPECT_EQ(generator->EditSettings.StepValues[31], 0.25);
    EXPECT_EQ(generator->StepTypes[4], 30);
  }
  {
    // "Ok" left the count at 9. It is set back to 6 so that the 9 expected below must come from
    // this block's edit.
    generator->StepItemCount = countBefore;
    const auto editor = WithGenerator();
    gui_kit::YModalScript script(window.BackEnd());
    script.When("Step sequencer").Expect(edit).Close();
    editor->ShowModal();
    EXPECT_EQ(generator->StepItemCount, 9) << "closing otherwise keeps the edits";
    EXPECT_EQ(generator->EditSettings.StepValues[2], 0.875);
  }
}

TEST_F(YStepSequenceEditorTest, TypeButtonsSelectTheDrawingType) {
  const auto editor = WithGenerator();
  for (int32_t type = 0; type < YStepSequenceEditor::kTypeCount; ++type) {
    ASSERT_NE(editor->GetTypeButton(type), nullptr);
    // The names are numbered from 0 in type order, "Type0", "Type1" and so on.
    EXPECT_EQ(editor->GetTypeButton(type)->GetName().ToUTF8(), "Type" + std::to_string(type));
  }
  // Switching the button is enough; the graph must pick up the type without a further call.
  editor->GetTypeButton(5)->SetSwitched(true);
  EXPECT_EQ(editor->GetStepGraph().selectedType, 5);
  editor->GetTypeButton(5)->SetSwitched(false);
  EXPECT_EQ(editor->GetStepGraph().selectedType, -1) << "pressed again: none";
  // The editor is a temporary that is gone after this statement, so the button may be compared but
  // not kept.
  EXPECT_EQ(Plain()->GetTypeButton(0), nullptr) << "no types without a generator";
}

TEST_F(YStepSequenceEditorTest, TypeIconsShowTheShapeAsBarsUnderItsOutline) {
  const auto editor = WithGenerator();
  // The pixel checks at the end assume that shape 1 rises from left to right. If the table is
  // reordered, the test stops here instead of failing in puzzling pixels.
  ASSERT_STREQ(StepShapeTable(1).Name, "Linear up");
  // The editor's icons are the painter's with the style's colour 1 as the editor paints.
  YBitmap probe(YSize{1, 1});
  // Nothing is painted on the 1 x 1 bitmap; the drawer is there to look up the colour.
  YDrawerToYBitmap drawer(probe);
  drawer.SetStyle(editor->GetStyle());
  drawer.SetPaintedControl(editor.get());
  drawer.SetControlState(editor->GetPaintState());
  YColor styleColour = 0;
  drawer.GetColor(styleColour, 1);
  for (int32_t type = 0; type < YStepSequenceEditor::kTypeCount; ++type) {
    const YBitmap* icon = editor->GetTypeIcon(type);
    ASSERT_NE(icon, nullptr);
    YBitmap expected;
    // Painted afresh for each type and compared pixel by pixel with the icon the editor holds.
    YStepSequenceEditor::PaintTypeIcon(expected, type, styleColour);
    ASSERT_EQ(icon->Width(), 32);
    ASSERT_EQ(icon->Height(), 32);
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) ASSERT_EQ(icon->Pixel(x, y), expected.Pixel(x, y)) << type << " " << x << "," << y;
  }

  // The brightest channel, 0x60 = 96, sets the factor 255 / 96 = 2.65625: 32 becomes 85 (0x55), 64
  // becomes 170 (0xAA) and 96 becomes 255.
  EXPECT_EQ(YStepSequenceEditor::IconContrastColor(0xFF204060), 0xFF55AAFFu) << "dark: scaled up to 255";
  // The alpha of the input is kept: 0x80 goes in and comes out.
  EXPECT_EQ(YStepSequenceEditor::IconContrastColor(0x80C0C0C0), 0x80000000u) << "bright: black";
  // Black has no brightest channel to scale by, so it is a case of its own.
  EXPECT_EQ(YStepSequenceEditor::IconContrastColor(0xFF000000), 0xFFFFFFFFu) << "black: white";

  // "Linear up" against its shape: bars up to 31 - trunc(31 s(i)), the outline at 31 - 31 s(i).
  const YColor colour = 0xFF204060;
  // The icon's ground is the colour itself with alpha 0, so it is fully transparent but not black.
  const uint32_t background = colour & 0x00FFFFFFu;
  YBitmap icon;
  YStepSequenceEditor::PaintTypeIcon(icon, 1, colour);
  const float* shape = StepShapeTable(1).Values;
  // Taken low in the middle column, well inside the bar of a rising shape, as the reference for
  // all other bar pixels.
  const uint32_t bar = icon.Pixel(16, 30);
  EXPECT_NE(bar, background);
  // The first and last columns are left out of the check.
  for (int32_t i = 1; i < 31; ++i) {
    SCOPED_TRACE(i);
    // One icon column stands for 32 table entries: column 16 reads entry 512.
    const double s = shape[32 * i];
    // For s = 0.5, 31 x 0.5 = 15.5 is cut to 15 and the bar's top is row 16.
    const int32_t top = 31 - static_cast<int32_t>(std::trunc(31 * s));
    // The rows around the top belong to the outline and are skipped. With top = 16, rows 18 to 30
    // must be bar and rows 0 to 13 background. For a top of 29 or more this loop has no rows.
    for (int32_t y = top + 2; y <= 30; ++y) EXPECT_EQ(icon.Pixel(i, y), bar) << "row " << y;
    for (int32_t y = 0; y + 2 < top; ++y) EXPECT_EQ(icon.Pixel(i, y), background) << "row " << y;
    // Rounded, whereas the bar's top is truncated: for s = 0.5 the line is at 15.5, which lround
    // takes to row 16.
    const int32_t line = static_cast<int32_t>(std::lround(31 - 31 * s));
    EXPECT_NE(icon.Pixel(i, line), background) << "the outline";
    EXPECT_NE(icon.Pixel(i, line), bar) << "the outline";
  }
}

}  // namespace
