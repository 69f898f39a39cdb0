// The harmonics generator window: its parts, which sample controls show with and without an
// analysis sample, the remembered file loaded at opening and a path that cannot be read (missing, a
// directory, a pipe) treated as no file, the detection mode brought into range, "Random seed",
// presets (a round trip, a missing file, values out of range), Apply and the knobs' forwarding, the
// oscillator editor's toggle and its "Random" button with and without Ctrl.
#include "gui/editors/YOscillatorHarmonicGenerator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "core/system/YRandom.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/audiofile/YAudioFileBuilder.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/presets/YPresetableObject.h"

namespace harmonic_generator_test {

using gui_kit::YControlTestWindow;

// The generator's settings the window edits, in one row.
struct HarmonicParameters {
  // Copies the values out, so a snapshot taken before a change can be compared with one taken
  // after it. The order is fixed, which lets two rows be compared index by index.
  explicit HarmonicParameters(const YSignalGenerator& g) {
    const YHarmonicSettings& h = g.EditHarmonics;
    values = {h.Harmonicity, h.Slope, h.Fullness, h.FundamentalMinimum, h.SampleRatio,
              h.Sharpen,     h.Noise, h.Clean,    h.Compress,           h.Harmonize};
    seed = g.Seed;
  }
  std::vector<double> values;
  // Kept apart from the values because a slight randomization moves those and leaves the seed
  // alone.
  uint64_t seed;
};

// The 256 magnitudes a generator with the same settings transforms to.
std::vector<float> ExpectedMagnitudes(const YSignalGenerator& like) {
  // The transform runs on a separate generator, so the one under test is not altered by working
  // out what it should hold.
  auto reference = generator_test::MakeGenerator();
  // The assignments down to the phases hand over the inputs of the transform. An input added to it
  // later must be copied here too, or the expected result would be computed from that input's
  // default.
  reference->EditHarmonics = like.EditHarmonics;
  reference->Seed = like.Seed;
  reference->HarmonicCount = like.HarmonicCount;
  reference->SampleAvailable = like.SampleAvailable;
  std::copy(std::begin(like.SampleMagnitudes), std::end(like.SampleMagnitudes), reference->SampleMagnitudes);
  std::copy(std::begin(like.SamplePhases), std::end(like.SamplePhases), reference->SamplePhases);
  reference->TransformHarmonics(reference->EditHarmonics);
  // Two float pointers cannot become float elements, so these braces pick the vector's range
  // constructor and copy kMaxHarmonics values.
  return {reference->EditHarmonics.Magnitudes, reference->EditHarmonics.Magnitudes + YSignalGenerator::kMaxHarmonics};
}

// Returns a copy rather than a view, so magnitudes taken before an action stay as they were while
// the generator changes.
std::vector<float> MagnitudesOf(const YHarmonicSettings& h) {
  return {h.Magnitudes, h.Magnitudes + YSignalGenerator::kMaxHarmonics};
}

// Takes the place of the name dialog when a preset is saved: it answers at once with a fixed name
// and returns true for accepted. The fixture's destructor removes it again.
bool NamePrompt(const YString&, YString& name, const YString&, YString&) {
  name = YString("Bright");
  return true;
}

// A folder of its own for the audio files a test writes, removed afterwards.
class YTempFolder {
 public:
  YTempFolder() {
    // A writable array, not a pointer to a literal, because mkdtemp replaces the six X characters
    // in place.
    char pattern[] = "/tmp/corvane-harmonics-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir_ = pattern;
  }
  ~YTempFolder() {
    std::error_code ignored;
    // The overload with an error code reports a file system failure there instead of throwing, as
    // an exception leaving a destructor would end the program.
    std::filesystem::remove_all(dir_, ignored);
  }
  // A copy would name the same folder, and whichever object went first would delete the files of
  // the other.
  YTempFolder(const YTempFolder&) = delete;
  YTempFolder& operator=(const YTempFolder&) = delete;
  // Joins the names and creates nothing, so it also serves for files that are meant to be missing.
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  // A mono 32-bit float WAV of a 220 Hz sine at 48 kHz.
  std::string WriteSine(const char* name, int32_t frames) const {
    // For 12000 frames this is a quarter of a second holding 220 * 12000 / 48000 = 55 whole
    // periods, with a peak of 0.5.
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
      samples[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2.0 * generator_test::kPi * 220.0 * i / 48000.0));
    using namespace audiofile_test;
    // Format tag 3 is IEEE float in a WAV header, followed by one channel, the rate and 32 bits
    // per sample. It must agree with the FloatsLE data beside it.
    const Bytes file = RiffFile({WavFormat(3, 1, 48000, 32), RiffChunk("data", FloatsLE(samples))});
    const std::string path = Path(name);
    // The stream is a temporary that closes at the end of this statement, so the file is
    // completely written when the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    return path;
  }

 private:
  std::string dir_;
};

// Gives each test a generator, an editor laid out in a test window and a folder for audio files.
// The harmonics window is not opened here, so a test can first set the state that opening reacts
// to.
class YOscillatorHarmonicGeneratorTest : public ::testing::Test {
 protected:
  YOscillatorHarmonicGeneratorTest() {
    window.Root().SetFlag(YControlFlag::AutoMinimumWidth, true);
    window.Root().SetFlag(YControlFlag::AutoMinimumHeight, true);
    editor = new YOscillatorEditor(&window.Root(), YString("Oscillator"), generator.get());
    editor->SetPosition({0, 0});
    editor->SetSize({720, 520});
    window.Layout();
    window.Tick();
    // Analysed harmonics as a stored preset or an earlier analysis leaves them.
    for (int32_t k = 0; k < YSignalGenerator::kMaxHarmonics; ++k) {
      // Falls as 1, 1/2, 1/3 and so on, so a harmonic that lands in the wrong place shows up in a
      // comparison. SampleAvailable is left alone here, and the tests that want these harmonics in
      // use set it themselves.
      generator->SampleMagnitudes[k] = 1.0f / static_cast<float>(k + 1);
      generator->SamplePhases[k] = 0.25f;
    }
  }
  ~YOscillatorHarmonicGeneratorTest() override {
    // The prompt is static and would otherwise carry over into the next test.
    YPresetableObject::SetNamePrompt(nullptr);
    // The queue is shared by the program. The destructor's body runs before the members are
    // destroyed, so calls still waiting find the generator and the editor alive.
    GetDeferredCallQueue().Flush();
  }

  // Builds the window directly rather than through the editor's toggle. It refers to the generator
  // and the editor, so the result must be destroyed before the fixture, as a local of the test is.
  std::unique_ptr<YOscillatorHarmonicGenerator> Open() {
    return std::make_unique<YOscillatorHarmonicGenerator>(*generator, *editor);
  }
  // True only if the five controls are visible together. The ratio knob is left out because it
  // also shows for stored harmonics without a sample.
  static bool SampleControlsShown(const YOscillatorHarmonicGenerator& w) {
    return w.GetAveragingKnob()->IsVisible() && w.GetDetectionModeSwitch()->IsVisible() &&
           w.GetSampleEditor()->IsVisible() && w.GetPeriodEditor()->IsVisible() && w.GetLog()->IsVisible();
  }
  // Not the negation of SampleControlsShown: with some controls visible and some hidden both
  // functions return false, so a half-updated window fails either check.
  static bool SampleControlsHidden(const YOscillatorHarmonicGenerator& w) {
    return !w.GetAveragingKnob()->IsVisible() && !w.GetDetectionModeSwitch()->IsVisible() &&
           !w.GetSampleEditor()->IsVisible() && !w.GetPeriodEditor()->IsVisible() && !w.GetLog()->IsVisible();
  }

  // Declared before the window so that it is destroyed after it, since the editor works on this
  // object by pointer.
  std::unique_ptr<YSignalGenerator> generator = generator_test::MakeGenerator();
  YControlTestWindow window{{720, 520}};
  YOscillatorEditor* editor = nullptr;
  YTempFolder folder;
};

TEST_F(YOscillatorHarmonicGeneratorTest, IsAWindowOfTheEditorWithItsPanelsKnobsAndPresetBar) {
  const auto w = Open();
  EXPECT_EQ(w->GetName().ToUTF8(), "SignalGenerator_Harmonics_Generator");
  EXPECT_EQ(w->GetOwnerWindow(), editor->GetWindow());
  EXPECT_EQ(w->GetWindowTitle().ToUTF8(), "Harmonics generator");
  EXPECT_EQ(w->GetCaptionType(), YOscillatorHarmonicGenerator::kCaptionType);
  EXPECT_EQ(w->GetClientControl(), w->GetAnalyzerPanel());
  EXPECT_EQ(w->GetGeneratorPanel()->GetName().ToUTF8(), "Generator");
  EXPECT_EQ(w->GetPostProcessorPanel()->GetName().ToUTF8(), "PostProcessor");
  EXPECT_EQ(w->GetPresetManager().StoreName.ToUTF8(), "YOscillator_HarmonicGenerator");
  for (const char* name : {"Presets", "Previous", "Next", "Random", "Copy", "Paste"})
    EXPECT_NE(w->GetPresetBar().Find(name), nullptr) << name;

  // Each knob edits its value in the generator's edit copy, as a percentage from the origin 0.
  const struct {
    YGeneratorSetting setting;
    const char* name;
    // The address of the field itself. Comparing it with the knob's binding proves that the knob
    // edits this generator's edit copy and not some equal value elsewhere.
    double* value;
    double minimum, maximum, fallback;
  } knobs[] = {
      {YGeneratorSetting::Harmonicity, "Harmonicity", &generator->EditHarmonics.Harmonicity, -1, 1, 0.5},
      {YGeneratorSetting::Slope, "Slope", &generator->EditHarmonics.Slope, -1, 1, -0.5},
      {YGeneratorSetting::Fullness, "Fullness", &generator->EditHarmonics.Fullness, 0, 1, 0.5},
      {YGeneratorSetting::FundamentalMinimum, "FundamentalMinimum", &generator->EditHarmonics.FundamentalMinimum, 0, 1,
       0.75},
      {YGeneratorSetting::Sharpen, "Sharpen", &generator->EditHarmonics.Sharpen, -1, 1, 0},
      {YGeneratorSetting::Noise, "Noise", &generator->EditHarmonics.Noise, 0, 1, 0},
      {YGeneratorSetting::Clean, "Clean", &generator->EditHarmonics.Clean, 0, 1, 0},
      {YGeneratorSetting::Compress, "Compress", &generator->EditHarmonics.Compress, 0, 1, 0},
      {YGeneratorSetting::Harmonize, "Harmonize", &generator->EditHarmonics.Harmonize, 0, 1, 0},
      {YGeneratorSetting::SampleRatio, "SampleRatio", &generator->EditHarmonics.SampleRatio, 0, 1, 1},
  };
  for (const auto& k : knobs) {
    YKnob* knob = w->GetKnob(k.setting);
    // Must stop the test, as the pointer is used on the next line. The message names the knob,
    // since a failure in a loop would not show which one it was.
    ASSERT_NE(knob, nullptr) << k.name;
    EXPECT_EQ(knob->GetName().ToUTF8(), k.name);
    auto* setting = dynamic_cast<YPercentSetting*>(knob->GetValueObject());
    ASSERT_NE(setting, nullptr) << k.name;
    EXPECT_EQ(setting->GetBound(), k.value) << k.name;
    EXPECT_EQ(setting->GetMinimum(), k.minimum) << k.name;
    EXPECT_EQ(setting->GetMaximum(), k.maximum) << k.name;
    EXPECT_EQ(setting->GetDefault(), k.fallback) << k.name;
    EXPECT_DOUBLE_EQ(setting->GetReferencePosition(), 0.0) << k.name;
    // One step is 1/4000 of the range: 0.0005 for a knob from -1 to 1, and 0.00025 for one from 0
    // to 1.
    EXPECT_DOUBLE_EQ(setting->GetStep(), (k.maximum - k.minimum) / 4000.0) << k.name;
  }
  auto* averaging = dynamic_cast<YQuadraticSetting*>(w->GetAveragingKnob()->GetValueObject());
  ASSERT_NE(averaging, nullptr);
  EXPECT_EQ(averaging->GetMaximum(), 256.0);
  // The position is squared before scaling, so the middle of the knob gives 1 + 255 * 0.25 =
  // 64.75, where a linear one would give 128.5.
  EXPECT_DOUBLE_EQ(averaging->ValueAt(0.5), 1.0 + 255.0 * 0.25) << "quadratic: fine steps near 1";
  EXPECT_EQ(averaging->FormatValue().ToUTF8(), "1.0x");
  EXPECT_EQ(w->GetPositionMark().GetBoundValue(), &generator->SamplePosition);
  EXPECT_EQ(w->GetSampleEditor()->GetObjects().front(), &w->GetPositionMark()) << "the mark first, then the curve";
  for (YGraphEditor* graph : {w->GetSampleEditor(), w->GetPeriodEditor()}) {
    EXPECT_EQ(graph->GetMinimumClientSize(), (YSize{250, 150}));
    EXPECT_EQ(graph->GetDataRange(YGraphEditor::YAxis::Y).min, -1.0);
    EXPECT_EQ(graph->GetDataRange(YGraphEditor::YAxis::Y).max, 1.0);
    // Tests that the bit is clear, whatever other options the graph has set.
    EXPECT_EQ(graph->Options & LabelsBottom, 0u);
  }
  EXPECT_TRUE(w->GetLog()->IsReadOnly());
}

TEST_F(YOscillatorHarmonicGeneratorTest, WithoutAnAnalysisSampleTheSampleControlsHide) {
  // The two passes differ in the stored-harmonics flag alone. No file is set in either, so the
  // ratio knob has to follow the flag while the sample controls stay hidden in both.
  for (const uint8_t available : {uint8_t{0}, uint8_t{1}}) {
    generator->SampleAvailable = available;
    const auto w = Open();
    EXPECT_FALSE(YOscillatorHarmonicGenerator::HoldsAudio(generator->SourceSample));
    EXPECT_EQ(w->GetRatioKnob()->IsVisible(), available != 0) << "the ratio knob shows with stored harmonics";
    // Converted to int for the message, because a uint8_t would be printed as a character.
    EXPECT_TRUE(SampleControlsHidden(*w)) << int(available);
    // The label is a control apart from the switch, and would be left standing alone if it were
    // not hidden with it.
    EXPECT_FALSE(w->GetDetectionModeSwitch()->GetAttachedLabel()->IsVisible());
  }
}

TEST_F(YOscillatorHarmonicGeneratorTest, TheRememberedFileIsLoadedAtOpeningAndShowsEverything) {
  // Must be set before Open, since the window loads the file while it is being constructed.
  generator->SampleFilePath = YString::FromUTF8(folder.WriteSine("voice.wav", 12000));
  const auto w = Open();
  ASSERT_TRUE(YOscillatorHarmonicGenerator::HoldsAudio(generator->SourceSample));
  EXPECT_EQ(generator->SourceSample.Length(), 12000);
  EXPECT_TRUE(w->GetRatioKnob()->IsVisible());
  EXPECT_TRUE(SampleControlsShown(*w));
  // Same address, so the curve draws the generator's own sample and not a copy that could fall
  // behind it.
  EXPECT_EQ(w->GetSampleCurve().Sample, &generator->SourceSample);
  // The window has not been painted yet, so the curve is still marked for rendering.
  EXPECT_NE(w->GetSampleCurve().DisplayFlags & YSampleGraph::kOutOfDate, 0);
}

TEST_F(YOscillatorHarmonicGeneratorTest, APathThatCannotBeReadOpensAtOnceWithNoSampleAndKeepsTheHarmonics) {
  // A directory with an audio file's extension, so a look at the name alone cannot turn it away.
  std::filesystem::create_directory(folder.Path("folder.wav"));
  // Opening a pipe for reading normally blocks until something opens it for writing. Nothing does
  // here, so a window that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo(folder.Path("pipe.wav").c_str(), 0600), 0);
  generator->SampleAvailable = 1;
  // Taken before the first opening and compared exactly after each one, so a failed load may not
  // clear or partly overwrite the analysed harmonics.
  const std::vector<float> stored(generator->SampleMagnitudes, generator->SampleMagnitudes + 256);
  // The last name is not created above, as the pipe is called pipe.wav. It stands for a missing
  // path without an extension.
  for (const char* name : {"missing.wav", "folder.wav", "pipe.wav", "pipe"}) {
    generator->SampleFilePath = YString::FromUTF8(folder.Path(name));
    const auto w = Open();
    EXPECT_FALSE(YOscillatorHarmonicGenerator::HoldsAudio(generator->SourceSample)) << name;
    EXPECT_TRUE(SampleControlsHidden(*w)) << name;
    EXPECT_TRUE(w->GetRatioKnob()->IsVisible()) << name;
    EXPECT_EQ(std::vector<float>(generator->SampleMagnitudes, generator->SampleMagnitudes + 256), stored) << name;
    EXPECT_EQ(generator->SampleAvailable, 1) << name;
    EXPECT_EQ(generator->SampleFilePath.ToUTF8(), folder.Path(name)) << "the path is kept for when the file is back";
  }
}

TEST_F(YOscillatorHarmonicGeneratorTest, OpeningBringsTheDetectionModeIntoRange) {
  const struct {
    int32_t stored;
    int32_t shown;
    const char* text;
  } cases[] = {{7, 2, "Accurate by pitch"}, {-1, 0, "Quick"}, {0, 0, "Quick"}, {1, 1, "Accurate by detection"}};
  for (const auto& c : cases) {
    // Written straight to the field, as a stored value would arrive, bypassing the switch that
    // would keep it in range.
    generator->DetectionMode = c.stored;
    const auto w = Open();
    // The generator's field itself is corrected, not just the text on the switch: 7 becomes 2, -1
    // becomes 0, and values from 0 to 2 stay.
    EXPECT_EQ(generator->DetectionMode, c.shown) << c.stored;
    EXPECT_EQ(w->GetDetectionModeSwitch()->GetValueObject()->FormatValue().ToUTF8(), c.text) << c.stored;
  }
}

TEST_F(YOscillatorHarmonicGeneratorTest, RandomSeedNeverGivesTheTopValueAndRegeneratesTheHarmonics) {
  // The state whose next draw is 4294967295: (s * a + 11) mod 2^48 = 0xFFFFFFFF0000.
  uint64_t inverse = YRandom::kMultiplier;
  for (int i = 0; i < 6; ++i) inverse *= 2 - YRandom::kMultiplier * inverse;
  // Solves the generator's step backwards: subtract the increment, multiply by the inverse, keep
  // 48 bits. Unsigned wrap-around does no harm, since 2^48 divides 2^64.
  const uint64_t forced = ((0xFFFFFFFF0000ull - YRandom::kIncrement) * inverse) & YRandom::kMask;
  // Checks the premise. If the forced state did not give the top value, the loop below would pass
  // without having met the special case.
  ASSERT_EQ(YRandom::Next(forced) >> 16, 0xFFFFFFFFull);

  const auto w = Open();
  gui_kit::YChangeProbe editorChanges(*editor);
  // The first state draws the top value and must end as seed 0. The second is an ordinary draw
  // that has to arrive unchanged.
  for (const uint64_t state : {forced, uint64_t{0x1234ABCD5678}}) {
    YRandom::Seed(state);
    // Works out the draw without touching the shared state set on the line above, so the click
    // still gets that same draw.
    const uint64_t drawn = YRandom::Next(state) >> 16;
    w->GetSeedButton()->Click({1, 1});
    window.Tick();
    EXPECT_EQ(generator->Seed, drawn == 0xFFFFFFFFull ? 0 : drawn);
    // The expected values are computed from the seed just stored, so they match only if the click
    // transformed the harmonics after changing the seed.
    EXPECT_EQ(MagnitudesOf(generator->EditHarmonics), ExpectedMagnitudes(*generator));
    EXPECT_EQ(MagnitudesOf(generator->ActiveHarmonics), MagnitudesOf(generator->EditHarmonics)) << "committed";
  }
  EXPECT_EQ(generator->Seed, (YRandom::Next(0x1234ABCD5678) >> 16));
  EXPECT_EQ(editorChanges.Immediate(), 2) << "one change of the editor per click";
}

TEST_F(YOscillatorHarmonicGeneratorTest, ApplyShowsTheLogRendersThePeriodAgainAndTellsTheEditorOnce) {
  // The memory is left uncleared, so the loop below has to write all 8192 frames of the single
  // channel. It fills them with exactly one sine cycle.
  generator->PeriodSample.Setup(1, 48000.0, 8192, YClearSamples::No);
  for (int32_t i = 0; i < 8192; ++i)
    generator->PeriodSample.Channel(0)[i] = static_cast<float>(std::sin(2.0 * generator_test::kPi * i / 8192.0));
  generator->AnalysisMessage = YString("Sample was analyzed successfully.\nDetected pitch 220 Hz");
  generator->SampleFilePath = YString::FromUTF8(folder.WriteSine("voice.wav", 12000));
  const auto w = Open();
  w->Show();
  // Painting renders the curves and clears their flags. Without it the flag checked after Apply
  // could simply be left over from opening.
  window.Tick(2);
  ASSERT_EQ(w->GetPeriodCurve().DisplayFlags & YSampleGraph::kOutOfDate, 0) << "nothing to render before the change";
  // Both probes are attached after the window is open and painted, so they count what Apply causes
  // and nothing earlier.
  gui_kit::YChangeProbe editorChanges(*editor);
  gui_kit::YChangeProbe windowChanges(*w);

  // Written to the field without the knob, so no change is announced until Apply is called.
  generator->EditHarmonics.Fullness = 0.9;
  w->Apply(true);
  EXPECT_EQ(w->GetLog()->GetText().ToUTF8(), generator->AnalysisMessage.ToUTF8());
  EXPECT_EQ(w->GetPeriodCurve().Sample, &generator->PeriodSample);
  EXPECT_NE(w->GetPeriodCurve().DisplayFlags & YSampleGraph::kOutOfDate, 0);
  EXPECT_EQ(editorChanges.Immediate(), 1);
  EXPECT_EQ(windowChanges.Immediate() + windowChanges.Deferred(), 0) << "the editor is told, not the window";
  EXPECT_EQ(MagnitudesOf(generator->ActiveHarmonics), ExpectedMagnitudes(*generator));
  EXPECT_FALSE(generator->HarmonicsDirty.load()) << "rendered here: no owner runs the request";

  window.Tick();
  EXPECT_EQ(w->GetPeriodCurve().DisplayFlags & YSampleGraph::kOutOfDate, 0) << "the next paint rendered it";
  EXPECT_GT(w->GetPeriodCurve().GetImage().Width(), 0);
  // A further tick would bring out a notice that was still waiting, or a repaint that triggers
  // another change.
  window.Tick();
  EXPECT_EQ(editorChanges.Immediate(), 1) << "and nothing follows";
}

TEST_F(YOscillatorHarmonicGeneratorTest, AKnobAppliesThenPassesItsChangeToTheGeneratorsEvent) {
  generator_test::Listener owner;
  // With a listener here the generator has an owner, so the window must request the commit instead
  // of making it.
  generator->EditedEvent.AddCallback(&owner, &generator_test::Listener::OnNotice);
  generator_test::Listener harmonicity;
  // The array holds one event per setting, indexed by the enum's value, so this listener hears of
  // Harmonicity alone.
  generator->SettingChanged[static_cast<int32_t>(YGeneratorSetting::Harmonicity)].AddCallback(
      &harmonicity, &generator_test::Listener::OnNotice);
  const auto w = Open();
  gui_kit::YChangeProbe editorChanges(*editor);
  // Copied before the knob moves, to show below that the active harmonics did not change with the
  // edit copy.
  const std::vector<float> active = MagnitudesOf(generator->ActiveHarmonics);

  YKnob* knob = w->GetKnob(YGeneratorSetting::Harmonicity);
  // A tenth of the way through the range from -1 to 1 is -1 + 0.1 * 2 = -0.8.
  knob->GetValueObject()->SetNormalized(0.1);
  // Raises the knob's change explicitly after the value is set. The two steps together must
  // produce exactly one notice.
  ExecuteOnChange(*knob);
  EXPECT_DOUBLE_EQ(generator->EditHarmonics.Harmonicity, -0.8);
  EXPECT_EQ(harmonicity.count, 1);
  EXPECT_EQ(editorChanges.Immediate(), 1);
  EXPECT_EQ(MagnitudesOf(generator->EditHarmonics), ExpectedMagnitudes(*generator)) << "transformed at once";
  // The listener counts the request and commits nothing, so both flags checked below also stay
  // set.
  EXPECT_EQ(MagnitudesOf(generator->ActiveHarmonics), active) << "the owner commits, not the window";
  EXPECT_TRUE(generator->EditPending.load());
  EXPECT_TRUE(generator->HarmonicsDirty.load());
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(owner.count, 1) << "the owner is asked once";
}

TEST_F(YOscillatorHarmonicGeneratorTest, APresetRoundTripGivesTheSameItem) {
  YPresetableObject::SetNamePrompt(&NamePrompt);
  generator->EditHarmonics.Harmonicity = -0.25;
  generator->EditHarmonics.Noise = 0.125;
  generator->Seed = 987654;
  generator->DetectionMode = 1;
  generator->SampleAvailable = 1;
  // This file is not created, so the preset is saved and loaded without audio and must still keep
  // its analysed harmonics.
  generator->SampleFilePath = YString::FromUTF8(folder.Path("gone.wav"));
  const auto w = Open();
  YXMLItem saved(YString("preset"));
  ASSERT_TRUE(w->SavePreset(saved, 0, nullptr, false, YString()));
  EXPECT_EQ(saved.GetAttributeText(YHashedName(YString("name")), YString()).ToUTF8(), "Bright");

  // Reset and the zeroed magnitudes wipe what was saved. The second item can then equal the first
  // only if LoadPreset restored it.
  generator->Reset(true);
  std::fill(std::begin(generator->SampleMagnitudes), std::end(generator->SampleMagnitudes), 0.0f);
  ASSERT_TRUE(w->LoadPreset(saved, nullptr));
  YXMLItem again(YString("preset"));
  ASSERT_TRUE(w->SavePreset(again, 0, nullptr, false, YString()));
  // Comparing the whole encoded text covers whatever the preset stores, including values this test
  // does not name.
  EXPECT_EQ(again.SaveToEncodedText().ToUTF8(), saved.SaveToEncodedText().ToUTF8());
  EXPECT_EQ(generator->Seed, 987654u);
  EXPECT_EQ(generator->DetectionMode, 1);
}

TEST_F(YOscillatorHarmonicGeneratorTest, APresetWhoseFileIsGoneKeepsItsAnalysedHarmonicsInUse) {
  YPresetableObject::SetNamePrompt(&NamePrompt);
  generator->SampleAvailable = 1;
  generator->EditHarmonics.SampleRatio = 0.75;
  // The file exists while the window opens and the preset is saved. It is removed before loading,
  // so the preset then points to nothing.
  const std::string path = folder.WriteSine("voice.wav", 12000);
  generator->SampleFilePath = YString::FromUTF8(path);
  const auto w = Open();
  ASSERT_TRUE(SampleControlsShown(*w));
  YXMLItem preset(YString("preset"));
  ASSERT_TRUE(w->SavePreset(preset, 0, nullptr, false, YString()));
  const std::vector<float> stored(generator->SampleMagnitudes, generator->SampleMagnitudes + 256);

  std::filesystem::remove(path);
  // Zeroed so that the magnitudes found after loading must have come from the preset and not from
  // what the generator still held.
  std::fill(std::begin(generator->SampleMagnitudes), std::end(generator->SampleMagnitudes), 0.0f);
  gui_kit::YChangeProbe editorChanges(*editor);
  ASSERT_TRUE(w->LoadPreset(preset, nullptr));
  // The audio loaded at opening must go as well, or the window would show a sample that does not
  // belong to the preset.
  EXPECT_FALSE(YOscillatorHarmonicGenerator::HoldsAudio(generator->SourceSample));
  EXPECT_TRUE(SampleControlsHidden(*w));
  EXPECT_TRUE(w->GetRatioKnob()->IsVisible());
  EXPECT_EQ(generator->SampleAvailable, 1);
  // The store keeps the analysed harmonics the generator's count uses.
  const auto used = static_cast<size_t>(generator->HarmonicCount);
  EXPECT_EQ(std::vector<float>(generator->SampleMagnitudes, generator->SampleMagnitudes + used),
            std::vector<float>(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(used)));
  EXPECT_EQ(MagnitudesOf(generator->ActiveHarmonics), ExpectedMagnitudes(*generator))
      << "the stored harmonics mixed in and committed";
  // Loading touches many values but is announced to the editor as a single change.
  EXPECT_EQ(editorChanges.Immediate(), 1);
}

TEST_F(YOscillatorHarmonicGeneratorTest, APresetsValuesOutsideTheRangesLoadClamped) {
  const auto w = Open();
  YXMLItem preset(YString("preset"));
  // Writes a complete preset first, so the four attributes replaced below are its only unusual
  // values.
  generator->StoreHarmonicGenerator(YStoreContext{YStoreContext::kSaving, &preset});
  preset.SetAttribute(YHashedName(YString("Harmonicity")), YVariant(5.0));
  preset.SetAttribute(YHashedName(YString("PostProcess.Noise")), YVariant(-3.0));
  preset.SetAttribute(YHashedName(YString("SampleAveraging")), YVariant(1000.0));
  preset.SetAttribute(YHashedName(YString("SamplePosition")), YVariant(1.5));
  // A value out of range is not a failure: loading succeeds and moves it to the nearest limit, so
  // 5 becomes 1, -3 becomes 0, 1000 becomes 256 and 1.5 becomes 1.
  ASSERT_TRUE(w->LoadPreset(preset, nullptr));
  EXPECT_EQ(generator->EditHarmonics.Harmonicity, 1.0);
  EXPECT_EQ(generator->EditHarmonics.Noise, 0.0);
  EXPECT_EQ(generator->SampleAveraging, 256.0);
  EXPECT_EQ(generator->SamplePosition, 1.0);
}

TEST_F(YOscillatorHarmonicGeneratorTest, AfterARandomPresetEverythingIsNewAndTheSampleIsGone) {
  generator->SampleFilePath = YString::FromUTF8(folder.WriteSine("voice.wav", 12000));
  const auto w = Open();
  ASSERT_TRUE(SampleControlsShown(*w));
  // The same seed is set again before the reference is randomized, so both take the same draws. An
  // extra draw in the window ahead of its settings would shift them and fail the comparison.
  YRandom::Seed(4242);
  w->PostProcessRandomPreset();
  auto reference = generator_test::MakeGenerator();
  YRandom::Seed(4242);
  reference->RandomizeHarmonicSettings(1.0);
  EXPECT_EQ(HarmonicParameters(*generator).values, HarmonicParameters(*reference).values);
  EXPECT_EQ(generator->Seed, reference->Seed);
  // The sample loaded at opening is dropped, so the new harmonics do not appear beside audio they
  // were not made from.
  EXPECT_FALSE(YOscillatorHarmonicGenerator::HoldsAudio(generator->SourceSample));
  EXPECT_TRUE(SampleControlsHidden(*w));
  EXPECT_EQ(MagnitudesOf(generator->ActiveHarmonics), ExpectedMagnitudes(*generator));
}

TEST_F(YOscillatorHarmonicGeneratorTest, TheEditorsToggleOpensClosesAndShowsTheSameWindowAgain) {
  EXPECT_EQ(editor->GetHarmonicGeneratorWindow(), nullptr);
  editor->ToggleHarmonicGeneratorWindow();
  YControl* opened = editor->GetHarmonicGeneratorWindow();
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(dynamic_cast<YOscillatorHarmonicGenerator*>(opened), nullptr);
  // The tick lets the window paint and settle before its state is read, as between a user's
  // clicks.
  window.Tick();
  EXPECT_TRUE(opened->IsShown());
  editor->ToggleHarmonicGeneratorWindow();
  window.Tick();
  EXPECT_FALSE(opened->IsShown());
  editor->ToggleHarmonicGeneratorWindow();
  window.Tick();
  EXPECT_EQ(editor->GetHarmonicGeneratorWindow(), opened) << "kept, not rebuilt";
  EXPECT_TRUE(opened->IsShown());
}

TEST_F(YOscillatorHarmonicGeneratorTest, TheEditorsRandomMovesALittleWithCtrlAndRedrawsEverythingWithout) {
  gui_kit::YChangeProbe editorChanges(*editor);
  YRandom::Seed(777);
  // Snapshots are copies, so this one keeps the starting values while the editor changes the
  // generator.
  const HarmonicParameters before(*generator);
  // The last field carries the modifier keys, and it alone tells this click from the full one
  // further down.
  editor->OnRandomizeHarmonics(YControlClickArgs{nullptr, nullptr, 0, 0, 0, kKeyModifierControl});
  const HarmonicParameters slight(*generator);
  EXPECT_EQ(slight.seed, before.seed);
  // Makes sure something moved, as the limit checked below would also hold if nothing had changed.
  EXPECT_NE(slight.values, before.values);
  // Pairs the values by index. A setting may move by at most 0.1, and the extra 1e-12 absorbs
  // rounding in the subtraction.
  for (size_t i = 0; i < before.values.size(); ++i)
    EXPECT_LE(std::fabs(slight.values[i] - before.values[i]), 0.1 + 1e-12) << i;
  EXPECT_EQ(MagnitudesOf(generator->ActiveHarmonics), ExpectedMagnitudes(*generator)) << "transformed and committed";
  EXPECT_EQ(editorChanges.Immediate(), 1);

  // Seeded anew, so the draws of the first click do not matter and the reference below can repeat
  // this one exactly.
  YRandom::Seed(31337);
  editor->OnRandomizeHarmonics(YControlClickArgs{nullptr, nullptr, 0, 0, 0, 0});
  auto reference = generator_test::MakeGenerator();
  YRandom::Seed(31337);
  // The reference starts from fresh settings while the generator carries the slight move from
  // before. Equal results show that a full redraw keeps nothing of the old values.
  reference->RandomizeHarmonicSettings(1.0);
  EXPECT_EQ(HarmonicParameters(*generator).values, HarmonicParameters(*reference).values);
  EXPECT_EQ(generator->Seed, reference->Seed);
  EXPECT_NE(generator->Seed, before.seed);
  EXPECT_EQ(MagnitudesOf(generator->ActiveHarmonics), ExpectedMagnitudes(*generator));
  // The count runs on from the first click, so 2 means one change for each.
  EXPECT_EQ(editorChanges.Immediate(), 2);
}

}  // namespace harmonic_generator_test
