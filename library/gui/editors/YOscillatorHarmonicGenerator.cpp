/*
 * Builds and runs the window that makes harmonics for a signal generator from a few knobs, a
 * random seed and an analysed audio sample. The controls are bound straight to the generator's own
 * fields, its edit copy of the harmonic settings among them, so an edit has already landed there
 * when a callback runs. The edit handlers end in Apply, which transforms the harmonics, asks for
 * the update and tells the editor; edits to the analysis options or the position run the sample
 * analysis first. Whether the table is rendered here or left to an owner depends on whether the
 * generator's EditedEvent has a callback. The generator and the editor are held by plain pointer
 * and must outlive the window.
 */
#include "gui/editors/YOscillatorHarmonicGenerator.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/system/YRandom.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/dialogs/YAudioFileDialog.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/presets/YPresetBarButton.h"
#include "gui/system/YWindowsModule.h"
#include "model/audiofile/YAudioFile.h"
#include "model/parameters/YEnumTypeSetting.h"
#include "model/parameters/YSettingKinds.h"

namespace {

constexpr uint8_t kHarmonicWindowCaptionAlignment = 24;
constexpr int32_t kHarmonicWindowPanelCaptionType = 2;
constexpr int32_t kHarmonicWindowGraphCaptionType = 1;
constexpr int32_t kHarmonicWindowGeneratorColumns = 4;
constexpr int32_t kHarmonicWindowAnalyzerColumns = 6;
constexpr int32_t kHarmonicWindowLogRows = 2;
// The highest detection mode accepted: modes run from 0 to 2, and both the build and ClampSettings
// force the stored value into that range.
constexpr int32_t kHarmonicWindowLastDetectionMode = 2;
// A seed value that OnNewSeed never stores: a draw that hits it becomes 0.
constexpr uint32_t kHarmonicWindowNoSeed = 0xFFFFFFFFu;

// The names inside the help texts repeat captions set in the Build functions, such as "Sample
// ratio" or "Random seed". A renamed caption needs its texts changed with it.
constexpr const char* kHarmonicHelpWindow =
    "<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based timbres and even "
    "analyze a sample file and extract harmonics from it.";
constexpr const char* kHarmonicHelpGenerator =
    "<name>Generator</name> creates the harmonics from a few parameters. Only <reference>Random seed</reference> "
    "changes the structure of the timbre completely; the other parameters adjust the result it gives.";
constexpr const char* kHarmonicHelpHarmonicity =
    "<name>Harmonicity</name> sets the share of natural harmonics against disharmonic ones. The 2nd and 4th "
    "harmonics are octaves, the 3rd an octave and a fifth, the 5th two octaves and a major third; the higher ones "
    "ring. At 100% only octaves remain, at 0% every frequency may appear, and below 0% disharmonic frequencies are "
    "preferred.";
constexpr const char* kHarmonicHelpSlope =
    "<name>Slope</name> sets the level of the higher harmonics against the lower ones: at 0% they are equal, below "
    "0% the timbre gets darker, above 0% brighter.";
constexpr const char* kHarmonicHelpFullness =
    "<name>Fullness</name> sets how many harmonics are generated: near 0% only a few, for a clear sound, higher "
    "values more of them, for a rich one.";
constexpr const char* kHarmonicHelpFundamental =
    "<name>Fundamental</name> controls the minimum level of the fundamental (the 1st harmonic). Most sounds have a "
    "very strong fundamental as it carries the pitch.";
constexpr const char* kHarmonicHelpSeed =
    "<name>Random seed</name> button generates a new series of harmonics. Pressing this button will create a whole "
    "new timbre.";
constexpr const char* kHarmonicHelpPostProcessor =
    "<name>Post-processor</name> transforms the harmonics that the generator and the sample analyzer made, after "
    "<reference>Sample ratio</reference> has mixed them.";
constexpr const char* kHarmonicHelpSharpen =
    "<name>Sharpen</name> compresses the levels of the harmonics softly below 0% and expands them above 0%.";
constexpr const char* kHarmonicHelpNoise =
    "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the results dirty providing much "
    "richer timbres.";
constexpr const char* kHarmonicHelpClean =
    "<name>Clean</name> controls the threshold of a gate. It basically attenuates or removes harmonics below this "
    "level making the output cleaner.";
constexpr const char* kHarmonicHelpCompress =
    "<name>Compress</name> reduces the dynamic range of the harmonics by increasing levels of the quiet ones, but "
    "keeping the levels of the loud ones.";
constexpr const char* kHarmonicHelpHarmonize =
    "<name>Harmonize</name> builds higher harmonics from the existing ones, which turns rich disharmonic timbres into "
    "rich harmonic ones.";
constexpr const char* kHarmonicHelpAnalyzer =
    "<name>Sample analyzer</name> stays off until a sample is loaded. It finds one period at the chosen position of "
    "the sample and takes its harmonics, which <reference>Sample ratio</reference> mixes with the generator's. The "
    "sample itself is not stored with the settings, only its path and the harmonics taken from it: the last "
    "harmonics keep working without the file, but the analysis cannot be changed until the file is there again.";
constexpr const char* kHarmonicHelpRatio =
    "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. When this "
    "is 0% the sample analyzer is disabled. When this is 100% the harmonics generator is disabled.";
constexpr const char* kHarmonicHelpAveraging =
    "<name>Averaging</name> sets how many periods the extraction averages. A single one is easily thrown off by "
    "noise; with more of them the true signal dominates. More periods cost more time while the sample is analysed "
    "and nothing while the sound plays.";
constexpr const char* kHarmonicHelpDetectionMode =
    "<name>Detection mode</name> chooses how the signal is detected. <value>Quick</value> costs least and is the "
    "least accurate; the other modes cost the same and reach the harmonics differently, none of them best for every "
    "sample.";
constexpr const char* kHarmonicHelpLoad = "<name>Load file</name> button lets you select a sample file to analyse.";
constexpr const char* kHarmonicHelpSample =
    "<name>Sample graph</name> shows the analysed sample. The vertical line marks the analysed position; drag it to "
    "analyse another place.";
constexpr const char* kHarmonicHelpPeriod = "<name>Period graph</name> shows the image of one period of the analyzed signal.";

YCaptionRef HarmonicWindowCaption(const char* text) { return YCaptionRef(YString(text), kHarmonicWindowCaptionAlignment); }

// The windows module's root: where every window of the module hangs.
YControl* HarmonicWindowParent(YControl& control) noexcept {
  // A control without a module gives a null parent. The constructor makes the same distinction and
  // then opens no native window.
  YWindowsModule* module = control.GetModule();
  return module != nullptr ? &module->GetRootControl() : nullptr;
}

}  // namespace

// ---- building ----

YOscillatorHarmonicGenerator::YOscillatorHarmonicGenerator(YSignalGenerator& generator, YOscillatorEditor& editor)
    : YControl(HarmonicWindowParent(editor), YString("SignalGenerator_Harmonics_Generator")),
      generator_(&generator),
      editor_(&editor) {
  // When a constructor throws, the object's own destructor does not run, so the catch block has to
  // undo the callbacks that BuildContents may already have registered.
  try {
    // The window takes the size its parts ask for.
    SizeFromContent();
    // Without a module the native window is left out, but the contents are still built.
    if (GetModule() != nullptr) InitWindow(editor.GetWindow(), YString(), true, {}, {}, false);
    // Filled before BuildContents because both graph editors are given a pointer to this one
    // scale.
    percentScale_.BuildPercentScale(-100, 100, 50);
    BuildContents();
  } catch (...) {
    DisconnectAll();
    throw;
  }
}

YOscillatorHarmonicGenerator::~YOscillatorHarmonicGenerator() {
  // The generator outlives the window and carries a callback to it since BuildContents; left
  // connected, it would call into a destroyed object.
  DisconnectAll();
  // The graph objects leave their editors as they go; the knobs and the switch own the settings
  // they show, so the children the base destroys later find everything they use.
}

// Builds the window in an order the later steps rely on: the detection mode is brought into range
// before the switch binds to it, the three panels exist before anything is measured, and the
// sample state comes last because it touches controls from the analyzer panel.
void YOscillatorHarmonicGenerator::BuildContents() {
  // The controls hold no state of their own: what they show lives in the generator, and presets
  // store it through StoreHarmonicGenerator.
  SetFlag(YControlFlag::SaveSubControlState, false);
  SetFlag(YControlFlag::ShowSubControlHelp, true);
  SetCaption(YString("Harmonics generator"), kCaptionType);
  SetHelp(YString(kHarmonicHelpWindow));
  AddCloseButton(YCaptionRef());

  // Presets work on this window as their target, whose SavePreset and LoadPreset move the
  // generator's harmonic settings. The target is set before the buttons that use the presets are
  // made.
  presets_.SetTarget(this, YString("YOscillator_HarmonicGenerator"), nullptr, YString());
  randomButton_ = CreateRandomButton(presets_, *this);
  presetBar_.Add(presets_, *this, 1, false, true, true);
  presetBar_.AddClipboardButtons(presets_, *this);

  // A stored mode outside the three would index past the mode names.
  generator_->DetectionMode = std::clamp(generator_->DetectionMode, 0, kHarmonicWindowLastDetectionMode);

  // The generator and post-processor panels share the top band; the analyzer becomes the client
  // control below and gets the space that is left.
  auto* band = new YSideLayout(*this, YSideLayout::kTop);
  BuildGeneratorPanel();
  band->AddControlNoSpace(*generatorPanel_);
  BuildPostProcessorPanel();
  band->AddControlNoSpace(*postPanel_);
  BuildAnalyzerPanel();
  SetClientControl(analyzerPanel_);

  // A generator that already holds audio keeps it. Otherwise the file is read again from the
  // stored path, without a new analysis, so opening the window does not change the harmonics.
  if (!HoldsAudio(generator_->SourceSample)) ReloadAnalysisSample();
  // Edits of this group reported by the generator repaint the window. The registration is undone
  // by DisconnectAll.
  generator_->GroupEdited[static_cast<int32_t>(YGeneratorEditGroup::Generator)].AddCallback(
      this, &YOscillatorHarmonicGenerator::OnGeneratorEdited);

  // Every part measures itself: the panels get the room their knobs need and the analyzer takes
  // the rest.
  SizeTreeFromContent();
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
  // Uses the ratio knob, the switch, the graphs and the log, so it cannot move above
  // BuildAnalyzerPanel.
  RefreshSampleState();
}

// The panel is created as a child of the window, which destroys it; the returned pointer is for
// access and does not own.
YPanel* YOscillatorHarmonicGenerator::MakePanel(const char* name, const char* caption, const char* help) {
  auto* panel = new YPanel(this, YString(name), true);
  panel->SetCaption(YString(caption), kHarmonicWindowPanelCaptionType);
  panel->SetHelp(YString(help));
  return panel;
}

// Makes a knob that edits the double at value in place, between minimum and maximum, with fallback
// as its default. The pointer is kept by the setting, so it has to stay valid as long as the knob.
// The knob is also recorded with its setting, which is how GetKnob, ClampSettings and
// OnKnobChanged find it.
YKnob* YOscillatorHarmonicGenerator::MakeKnob(YPanel& panel, const char* name, const char* caption, double* value,
                                              double minimum, double maximum, double fallback,
                                              YGeneratorSetting setting, const char* help) {
  auto made = std::make_unique<YPercentSetting>(value, minimum, maximum);
  made->SetDefault(fallback);
  made->SetReferenceFraction(0.0);
  // The knob takes over the setting object here, so the default has to be set before this call.
  YKnob* knob = panel.AddKnob(HarmonicWindowCaption(caption), YString(name), made.release(), true);
  knob->SetHelp(YString(help));
  knob->Changed.AddCallback(this, &YOscillatorHarmonicGenerator::OnKnobChanged);
  // The Build functions make ten such calls, four for the generator, five for the post-processor
  // and one for the sample ratio, and fill entries 0 to 9. A further knob needs room in knobs_.
  knobs_[static_cast<size_t>(knobCount_++)] = KnobEntry{knob, setting};
  return knob;
}

void YOscillatorHarmonicGenerator::BuildGeneratorPanel() {
  generatorPanel_ = MakePanel("Generator", "Generator", kHarmonicHelpGenerator);
  YPanel& panel = *generatorPanel_;
  // The knobs write into the edit copy, the same structure that Apply hands to TransformHarmonics.
  // What sounds changes only after a commit.
  YHarmonicSettings& h = generator_->EditHarmonics;
  auto* bottom = new YSideLayout(panel, YSideLayout::kBottom);
  new YGridLayout(panel, kHarmonicWindowGeneratorColumns);
  MakeKnob(panel, "Harmonicity", "Harmonicity", &h.Harmonicity, -1.0, 1.0, 0.5, YGeneratorSetting::Harmonicity,
           kHarmonicHelpHarmonicity);
  MakeKnob(panel, "Slope", "Slope", &h.Slope, -1.0, 1.0, -0.5, YGeneratorSetting::Slope, kHarmonicHelpSlope);
  MakeKnob(panel, "Fullness", "Fullness", &h.Fullness, 0.0, 1.0, 0.5, YGeneratorSetting::Fullness, kHarmonicHelpFullness);
  MakeKnob(panel, "FundamentalMinimum", "Fundamental", &h.FundamentalMinimum, 0.0, 1.0, 0.75,
           YGeneratorSetting::FundamentalMinimum, kHarmonicHelpFundamental);
  // The seed has a button instead of a knob: its value is drawn in OnNewSeed and is not shown.
  seedButton_ = new YButton(&panel, YString("NewSeed"), HarmonicWindowCaption("Random seed"));
  seedButton_->SetHelp(YString(kHarmonicHelpSeed));
  seedButton_->ButtonClicked.AddCallback(this, &YOscillatorHarmonicGenerator::OnSeedClicked);
  bottom->AddControlNoSpace(*seedButton_);
}

void YOscillatorHarmonicGenerator::BuildPostProcessorPanel() {
  postPanel_ = MakePanel("PostProcessor", "Post-processor", kHarmonicHelpPostProcessor);
  YPanel& panel = *postPanel_;
  YHarmonicSettings& h = generator_->EditHarmonics;
  new YGridLayout(panel, kHarmonicWindowGeneratorColumns);
  MakeKnob(panel, "Sharpen", "Sharpen", &h.Sharpen, -1.0, 1.0, 0.0, YGeneratorSetting::Sharpen, kHarmonicHelpSharpen);
  MakeKnob(panel, "Noise", "Noise", &h.Noise, 0.0, 1.0, 0.0, YGeneratorSetting::Noise, kHarmonicHelpNoise);
  MakeKnob(panel, "Clean", "Clean", &h.Clean, 0.0, 1.0, 0.0, YGeneratorSetting::Clean, kHarmonicHelpClean);
  MakeKnob(panel, "Compress", "Compress", &h.Compress, 0.0, 1.0, 0.0, YGeneratorSetting::Compress, kHarmonicHelpCompress);
  MakeKnob(panel, "Harmonize", "Harmonize", &h.Harmonize, 0.0, 1.0, 0.0, YGeneratorSetting::Harmonize,
           kHarmonicHelpHarmonize);
}

YGraphEditor* YOscillatorHarmonicGenerator::MakeGraph(YPanel& panel, const char* name, const char* caption,
                                                      const char* help) {
  auto* graph = new YGraphEditor(&panel, YString(name));
  graph->SetCaption(YString(caption), kHarmonicWindowGraphCaptionType);
  graph->SetHelp(YString(help));
  return graph;
}

// Builds the sample side of the window. The ratio knob goes through MakeKnob like the other
// harmonic settings, while averaging, detection mode and position are fields of the generator
// itself and lead to a new analysis when they change.
void YOscillatorHarmonicGenerator::BuildAnalyzerPanel() {
  analyzerPanel_ = MakePanel("SampleAnalyzer", "Sample analyzer", kHarmonicHelpAnalyzer);
  YPanel& panel = *analyzerPanel_;
  auto* top = new YSideLayout(panel, YSideLayout::kTop);
  auto* bottom = new YSideLayout(panel, YSideLayout::kBottom);
  new YGridLayout(panel, kHarmonicWindowAnalyzerColumns);

  // Kept as a member besides its entry in knobs_ because RefreshSampleState shows and hides it by
  // a rule of its own.
  ratioKnob_ = MakeKnob(panel, "SampleRatio", "Sample ratio", &generator_->EditHarmonics.SampleRatio, 0.0, 1.0, 1.0,
                        YGeneratorSetting::SampleRatio, kHarmonicHelpRatio);

  // Not made by MakeKnob: it needs a quadratic range and a callback that analyses the sample
  // again. It therefore has no entry in knobs_, and ClampSettings has to name it separately.
  auto averaging = std::make_unique<YQuadraticSetting>(&generator_->SampleAveraging, kMinAveraging, kMaxAveraging);
  averaging->SetDefault(kMinAveraging);
  averaging->SetReferenceFraction(0.0);
  averaging->SetFormat(YString("{0.1}x"));
  averagingKnob_ = panel.AddKnob(HarmonicWindowCaption("Averaging"), YString("SampleAveraging"), averaging.release(), true);
  averagingKnob_->SetHelp(YString(kHarmonicHelpAveraging));
  averagingKnob_->Changed.AddCallback(this, &YOscillatorHarmonicGenerator::OnAnalysisControlChanged);

  auto mode = std::make_unique<YDetectionModeSetting>();
  // The switch edits the generator's field directly. The value was already forced into 0 to 2 in
  // BuildContents, so the switch starts on an existing mode.
  mode->Bind(&generator_->DetectionMode);
  modeSwitch_ = new YSwitcher(&panel, YString("DetectionMode"), mode.release(), true, true);
  AddControlWithLabel(panel, HarmonicWindowCaption("Detection mode"), *modeSwitch_);
  modeSwitch_->SetHelp(YString(kHarmonicHelpDetectionMode));
  modeSwitch_->Changed.AddCallback(this, &YOscillatorHarmonicGenerator::OnAnalysisControlChanged);

  loadButton_ = new YButton(&panel, YString("File"), HarmonicWindowCaption("Load file"));
  loadButton_->SetHelp(YString(kHarmonicHelpLoad));
  loadButton_->ButtonClicked.AddCallback(this, &YOscillatorHarmonicGenerator::OnLoadClicked);
  top->AddControlNoSpace(*loadButton_);

  // Shows the generator's AnalysisMessage, which Apply copies here after every edit. Apply
  // therefore cannot run before this panel is built.
  log_ = new YEdit(&panel, YString("Log"), YString(), false);
  log_->SetReadOnly(true);
  // The analysis report runs over two lines.
  log_->SetMultiLine(true);
  log_->SetRows(kHarmonicWindowLogRows);
  bottom->AddControlNoSpace(*log_);

  auto* graphs = new YLinearLayout(panel, YLinearLayout::kHorizontal);
  sampleEditor_ = MakeGraph(panel, "Sample", "Sample", kHarmonicHelpSample);
  periodEditor_ = MakeGraph(panel, "SamplePeriod", "Period", kHarmonicHelpPeriod);
  // The mark edits SamplePosition in place, a fraction of the sample from 0 to 1. Moving it starts
  // a new analysis through OnPositionMoved.
  positionMark_.BindValue(&generator_->SamplePosition);
  positionMark_.Changed.AddCallback(this, &YOscillatorHarmonicGenerator::OnPositionMoved);
  sampleEditor_->AddGraphObject(positionMark_, YGraphRangeSource::Object);
  sampleEditor_->AddGraphObject(sampleCurve_, YGraphRangeSource::Object);
  periodEditor_->AddGraphObject(periodCurve_, YGraphRangeSource::Object);
  // Both graphs share the percent scale over a data range of -1 to 1, so a sample value of 0.5
  // stands at 50.
  for (YGraphEditor* graph : {sampleEditor_, periodEditor_}) {
    graph->SetMinimumClientSize({kGraphWidth, kGraphHeight});
    graph->SetScale(YGraphEditor::YAxis::Y, &percentScale_);
    graph->SetDataRange(YGraphEditor::YAxis::Y, {-1.0, 1.0});
    // Clears this one option and leaves the others as the graph editor set them.
    graph->Options &= ~LabelsBottom;
    graphs->AddControlNoSpace(*graph);
  }
}

// ---- the sample ----

bool YOscillatorHarmonicGenerator::HoldsAudio(const YSampleBuffer& buffer) noexcept {
  // Both parts are needed: a buffer with two channels but length 0 counts as empty.
  return buffer.AllocatedChannelCount() > 0 && buffer.Length() > 0;
}

// Reads the file straight into the generator's sample, replacing what was there. It returns true
// only when the file was read and holds audio. Exceptions other than YException pass through to
// the caller.
bool YOscillatorHarmonicGenerator::LoadAnalysisSample(YSignalGenerator& generator, const YString& path) {
  try {
    LoadAudioFile(generator.SourceSample, path);
  } catch (const YException&) {
    // A missing or unreadable file is as if there were none: a reader that failed half-way leaves
    // nothing behind that could pass for the sample. The file streams refuse a directory, a pipe or
    // a device at once, so nothing here waits.
    generator.SourceSample.FreeSampleBuffers();
    return false;
  }
  return HoldsAudio(generator.SourceSample);
}

// Brings the sample in line with the stored path. An empty path drops the audio, so a sample from
// earlier settings cannot stay behind. The result of the load is not needed, since a failed one
// leaves the buffer empty and RefreshSampleState goes by the buffer. Nothing is analysed here.
void YOscillatorHarmonicGenerator::ReloadAnalysisSample() {
  if (generator_->SampleFilePath.IsEmpty()) {
    generator_->SourceSample.FreeSampleBuffers();
    return;
  }
  LoadAnalysisSample(*generator_, generator_->SampleFilePath);
}

// Shows or hides the analyzer's controls according to what the generator holds. It has to follow
// whatever loads or frees the sample, because Apply does not touch visibility.
void YOscillatorHarmonicGenerator::RefreshSampleState() {
  const bool loaded = HoldsAudio(generator_->SourceSample);
  // The ratio also matters without the audio, as harmonics taken earlier can still be mixed in.
  // After a preset whose file is gone, with SampleAvailable at 1, this knob shows while the
  // graphs, the log, averaging and the mode stay hidden.
  ratioKnob_->SetVisible(loaded || generator_->SampleAvailable != 0);
  // Set directly: the layout pass below places what shows.
  for (YControl* part : {static_cast<YControl*>(sampleEditor_), static_cast<YControl*>(periodEditor_),
                         static_cast<YControl*>(log_)})
    part->SetFlag(YControlFlag::Visible, loaded);
  averagingKnob_->SetVisible(loaded);
  modeSwitch_->SetVisible(loaded);
  // The label is a separate control, so hiding the switch alone would leave its caption standing.
  if (YControl* label = modeSwitch_->GetAttachedLabel()) label->SetVisible(loaded);
  // The curve points at the generator's buffer object, not at a copy. When that buffer is emptied
  // the pointer stays valid, and the graph is hidden.
  if (loaded) {
    sampleCurve_.Sample = &generator_->SourceSample;
    sampleCurve_.Invalidate();
  }
  // Tested apart from the source sample because the period is a buffer of its own.
  if (HoldsAudio(generator_->PeriodSample)) {
    periodCurve_.Sample = &generator_->PeriodSample;
    periodCurve_.Invalidate();
  }
  // The flags above were set without a layout pass, so the parts take their places here.
  UpdateLayoutTree();
  Invalidate();
}

// ---- applying ----

bool YOscillatorHarmonicGenerator::OwnerRunsUpdates(const YSignalGenerator& generator) noexcept {
  // One callback on the event is enough: whoever registered it is taken to commit and render on
  // request.
  return generator.EditedEvent.GetCallbackCount() > 0;
}

// Marks the edit and, if asked, carries it through. Without commit it stops at the mark. With
// commit and an owner, the settings are committed and rendering is left to the owner. With commit
// and no owner, the table is rendered before the function returns.
void YOscillatorHarmonicGenerator::RequestHarmonicsUpdate(YSignalGenerator& generator, bool commit) {
  generator.MarkEdited(YGeneratorEdit::PresetLoaded);
  if (!commit) return;
  // Must come before Update, which renders from the active copy; without it the old harmonics
  // would be rendered again.
  generator.CommitSettings();
  if (OwnerRunsUpdates(generator)) return;
  // Nobody runs the request: the table is rendered here, from the active copy the commit just gave
  // the transformed harmonics, so they need no second transform.
  generator.HarmonicsDirty.store(false);
  // The Update below answers the request marked above, so no pending edit is left for later.
  generator.EditPending.store(false);
  generator.Update();
}

// The common end of the edits in this window. The transform comes first, so the commit hands over
// finished harmonics; the change event comes last, so its listeners find the new harmonics and the
// request already made.
void YOscillatorHarmonicGenerator::Apply(bool commit) {
  generator_->TransformHarmonics(generator_->EditHarmonics);
  RequestHarmonicsUpdate(*generator_, commit);
  log_->SetText(generator_->AnalysisMessage);
  periodCurve_.Sample = &generator_->PeriodSample;
  periodCurve_.Invalidate();
  periodEditor_->InvalidateSelf();
  editor_->InvalidateSelf();
  ExecuteOnChange(*editor_);
}

// With an owner, a knob movement only marks the edit and the owner commits; without one, it is
// committed and rendered at once. The other handlers pass true and commit in both cases.
void YOscillatorHarmonicGenerator::OnSettingChange() { Apply(!OwnerRunsUpdates(*generator_)); }

// Draws a new seed and rebuilds the harmonics from it, leaving the knobs as they are. A draw of
// 0xFFFFFFFF is stored as 0; other draws are kept unchanged.
void YOscillatorHarmonicGenerator::OnNewSeed() {
  const uint32_t seed = YRandom::Draw();
  generator_->Seed = seed == kHarmonicWindowNoSeed ? 0 : seed;
  Apply(true);
}

// The analysis has to run before Apply, whose transform mixes the sample's harmonics with the
// generated ones and whose log text shows the new message.
void YOscillatorHarmonicGenerator::OnAnalysisChange() {
  generator_->AnalyzeSample();
  Apply(true);
}

// Loads a sample chosen by the user. When the dialog returns false, path, curve and harmonics stay
// untouched and only the visibility is refreshed. Errors of type YException end in a message box
// and do not reach the button's event.
void YOscillatorHarmonicGenerator::OnLoadFile() {
  try {
    // The dialog reads into a buffer of its own first: a failed load leaves the sample as it was
    // (and has told the user why).
    if (LoadAudioFileWithDialog(this, generator_->SourceSample, YString("Analyse audio file"),
                                YString(kAudioFileAnalysisSettingsName))) {
      // The buffer's name is kept as the path, from which ReloadAnalysisSample reads the file
      // again when the window is built or a preset is loaded.
      generator_->SampleFilePath = generator_->SourceSample.Name();
      sampleCurve_.Sample = &generator_->SourceSample;
      sampleCurve_.Invalidate();
      sampleEditor_->InvalidateSelf();
      // The harmonics of the previous analysis stay until the user moves the mark or the options.
      Apply(true);
    }
  } catch (const YException& error) {
    ShowErrorMessage(static_cast<YControl*>(this), error.GetMessage(), YString("Error"));
  }
  // Also after a failure: what shows follows the sample the generator holds now.
  RefreshSampleState();
}

// Searches the recorded knobs in the order they were made. A setting without an entry gives null,
// so callers have to test the result.
YKnob* YOscillatorHarmonicGenerator::GetKnob(YGeneratorSetting setting) const noexcept {
  for (int32_t i = 0; i < knobCount_; ++i)
    if (knobs_[static_cast<size_t>(i)].setting == setting) return knobs_[static_cast<size_t>(i)].knob;
  return nullptr;
}

// Forces the values the controls edit into their ranges. The setting objects point at the
// generator's fields, so clamping them corrects the generator directly. The seed is not touched.
void YOscillatorHarmonicGenerator::ClampSettings() {
  for (int32_t i = 0; i < knobCount_; ++i) {
    YKnob* knob = knobs_[static_cast<size_t>(i)].knob;
    if (YValueSettingBase* setting = knob->GetValueObject()) setting->Clamp();
  }
  // Averaging is not among the recorded knobs, so the loop above misses it.
  if (YValueSettingBase* setting = averagingKnob_->GetValueObject()) setting->Clamp();
  generator_->DetectionMode = std::clamp(generator_->DetectionMode, 0, kHarmonicWindowLastDetectionMode);
  // A NaN would pass through std::clamp unchanged, since its comparisons are false, so finiteness
  // is tested first. A position of 1.7 becomes 1.0, while NaN and both infinities become 0.0.
  double& position = generator_->SamplePosition;
  position = std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0.0;
}

// ---- presets ----

bool YOscillatorHarmonicGenerator::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                                              const YString& proposedName) {
  // The base class goes first and may refuse; then nothing of the generator is written to the
  // element.
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  // Saving and loading share this function, and the context's mode picks the direction: kSaving
  // here, 0 in LoadPreset.
  generator_->StoreHarmonicGenerator(YStoreContext{YStoreContext::kSaving, &element});
  return true;
}

// Replaces the generator's harmonic settings with those in element and applies them. It returns
// true even when the preset's sample file cannot be read; the analyzer's controls are then hidden.
// The sample is not analysed again, so the stored harmonics remain in use.
bool YOscillatorHarmonicGenerator::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  generator_->StoreHarmonicGenerator(YStoreContext{0, &element});
  // A preset is outside input (a file, a pasted text): its values may lie beyond what the
  // controls reach.
  ClampSettings();
  // Comes after the settings are read, because the path comes from them, and before
  // RefreshSampleState, which goes by the buffer this fills or empties.
  ReloadAnalysisSample();
  Apply(true);
  RefreshSampleState();
  Invalidate();
  return true;
}

// Gives the harmonic settings new random values at the full amount of 1.0 and drops the loaded
// audio, so the sample graphs and analysis options disappear.
void YOscillatorHarmonicGenerator::AfterRandomize() {
  generator_->RandomizeHarmonicSettings(1.0);
  generator_->TransformHarmonics(generator_->EditHarmonics);
  generator_->SourceSample.FreeSampleBuffers();
  RefreshSampleState();
  Apply(true);
  Invalidate();
}

// ---- callbacks ----

void YOscillatorHarmonicGenerator::OnKnobChanged(const YControlArgs& args) {
  // Applied before the setting's own event is forwarded, so its listeners find the harmonics
  // already transformed.
  OnSettingChange();
  for (int32_t i = 0; i < knobCount_; ++i) {
    const KnobEntry& entry = knobs_[static_cast<size_t>(i)];
    // The sender is matched by address against the recorded knobs to learn which setting it edits,
    // since one callback serves them all.
    if (entry.knob != args.control) continue;
    // Passed on as an event forward would: posted through the record's queue, else run at once.
    YEvent<YSignalGeneratorEventArgs>& event = generator_->SettingChanged[static_cast<int32_t>(entry.setting)];
    event.ForwardToEvent(YSignalGeneratorEventArgs{args.queue, generator_});
    return;
  }
}

void YOscillatorHarmonicGenerator::OnSeedClicked(const YControlClickArgs& args) {
  (void)args;
  OnNewSeed();
}

// Serves both the averaging knob and the detection mode switch; the new value is already in the
// generator, so the sender does not matter.
void YOscillatorHarmonicGenerator::OnAnalysisControlChanged(const YControlArgs& args) {
  (void)args;
  OnAnalysisChange();
}

// The mark has already written the new position, so the analysis starts from it. Every change the
// mark reports costs a full analysis and an Apply.
void YOscillatorHarmonicGenerator::OnPositionMoved(const YGraphObjectArgs& args) {
  (void)args;
  OnAnalysisChange();
}

void YOscillatorHarmonicGenerator::OnLoadClicked(const YControlClickArgs& args) {
  (void)args;
  OnLoadFile();
}

// Repaints and nothing more: calling Apply here would answer an edit with another edit.
void YOscillatorHarmonicGenerator::OnGeneratorEdited(const YSignalGeneratorEventArgs& args) {
  (void)args;
  InvalidateSelf();
}
