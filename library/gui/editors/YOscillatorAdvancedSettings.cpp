/*
 * Builds a top-level window whose controls edit one signal generator in place, and keeps the two
 * in step. Most knobs write into the generator's EditSettings and the check boxes into its option
 * bytes, while the caption-bar switches work on boolean copies that WriteFlags and ReadFlags carry
 * to and from the generator. An edit is told through the window's Changed, through the generator's
 * own events, or both, and OnChange commits the settings before updating the generator. Presets
 * and samples go the other way: the generator changes first, then the controls are refreshed and
 * one deferred change is posted.
 */
#include "gui/editors/YOscillatorAdvancedSettings.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/dialogs/YAudioFileDialog.h"
#include "gui/editors/EnvelopeEditorGraph.h"
#include "gui/editors/YEnableBarButton.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/presets/YPresetBarButton.h"
#include "gui/system/YWindowsModule.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/parameters/YModulatorParameter.h"
#include "model/parameters/YSettingKinds.h"

namespace {

constexpr uint8_t kAdvancedCaptionAlignment = 24;
// The key under which a harmonic button carries 2 (n - 2) for its level, one more for its phase.
constexpr int32_t kAdvancedHarmonicTag = 0;
constexpr YSize kAdvancedInitialSize{560, 600};

YCaptionRef AdvancedCaption(const char* text) { return YCaptionRef(YString(text), kAdvancedCaptionAlignment); }

YCaptionRef AdvancedEnableCaption() {
  YCaptionRef caption = AdvancedCaption("Enable");
  caption.Edit().SetIcon(YOscillatorAdvancedSettings::kEnableIcon);
  return caption;
}

// The windows module's root, where every top-level window of the module hangs.
YControl* AdvancedModuleRoot(YControl& editor) noexcept {
  YWindowsModule* module = editor.GetModule();
  // Without a module the editor itself becomes the parent, so the controls can still be built.
  return module != nullptr ? &module->GetRootControl() : &editor;
}

// The window owning this one: the editor's, none when the editor is the module's root.
YControl* AdvancedOwnerWindow(YControl& editor) noexcept {
  YWindowsModule* module = editor.GetModule();
  if (module != nullptr && &editor == &module->GetRootControl()) return nullptr;
  return editor.GetWindow();
}

// The check boxes hold an int8_t state; the generator keeps its options as bytes of 0 or 1, which
// the signed variant of the same type may read and write in place.
YCheckBox::StateLink AdvancedBindFlag(uint8_t& flag) noexcept { return YCheckBox::StateLink::Bind(reinterpret_cast<int8_t&>(flag)); }

constexpr const char* kAdvancedSettingsHelp = "<name>Settings panel</name> contains some global settings of the oscillator.";
constexpr const char* kAdvancedNormalizeHelp =
    "<name>Normalize</name> switch scales the shape so that it fills the range from -1 to +1. You usually want "
    "that, even for a custom shape you drew; switch it off for custom shapes whose level matters.";
constexpr const char* kAdvancedInvertHelp = "<name>Invert</name> switch simply inverts the output shape vertically.";
constexpr const char* kAdvancedCrossfadingHelp =
    "<name>Enable crossfading</name> blends between the old and the new shape while the shape changes. It costs "
    "some CPU, but it avoids zipper noise when the shape is modulated.";
constexpr const char* kAdvancedPositionHelp = "<name>Show position</name> makes the editor display a position indicator.";
constexpr const char* kAdvancedInterpolate10Help =
    "<name>Interpolate between 1 and 0</name> smooths the jump from the end of the shape back to its start, as in "
    "a saw or a rectangle. In a high-frequency oscillator that jump carries the highest frequencies and you "
    "usually want to keep it; as an LFO you may want the jump too.";
constexpr const char* kAdvancedSampleHelp =
    "<name>Custom sample panel</name> mixes a loaded sample into the other sources. It is not a sampler: the whole "
    "sample is taken as one period of the waveform, for creative effects or to bring in a waveform of your own. "
    "The sample is kept in the settings with limited precision, so the file is not needed afterwards, but the "
    "settings may grow large.";
constexpr const char* kAdvancedDepthHelp =
    "<name>Depth</name> sets the amount of the custom sample. At 0% the sample is not used even when loaded; at "
    "100% it replaces the basic shape, the custom shape and the step sequencer. The transformations still apply "
    "to it.";
constexpr const char* kAdvancedLoadHelp =
    "<name>Load sample</name> button displays a file selection window, which lets you select the custom sample "
    "file.";
constexpr const char* kAdvancedClearHelp = "<name>Clear sample</name> button removes the custom sample if it has been loaded.";
constexpr const char* kAdvancedShapeHelp =
    "<name>Shape panel</name> transforms the signal shape. Most of these transformations need a lot of CPU, so "
    "avoid automating or modulating the shape while you use them.";
constexpr const char* kAdvancedPhaseHelp = "<name>Phase</name> shifts the shape in time.";
constexpr const char* kAdvancedSkewHelp = "<name>Skew</name> warps the shape in time, pushing its middle to one side.";
constexpr const char* kAdvancedFullSkewHelp = "<name>Full skew</name> warps the whole shape in time towards one end.";
constexpr const char* kAdvancedHalveHelp = "<name>Halve</name> moves the boundary between the two halves of the cycle.";
constexpr const char* kAdvancedHarmonicsHelp =
    "<name>Harmonics panel</name> lets you add separate harmonics of the original signal.";
constexpr const char* kAdvancedPostHelp =
    "<name>Post-processing panel</name> lets you post-process the shape after all the previous generator items.";
constexpr const char* kAdvancedWrapHelp =
    "<name>Wrap</name> folds values beyond the range back into it instead of clipping them.";
constexpr const char* kAdvancedOffsetHelp = "<name>Offset</name> adds a constant to the shape.";
constexpr const char* kAdvancedScaleHelp = "<name>Scale</name> multiplies the shape.";
constexpr const char* kAdvancedTransformationsHelp =
    "<name>Transformations panel</name> holds two graphs that reshape the signal in time and in level.";
constexpr const char* kAdvancedTransformHelp =
    "<name>Shape transformation graph</name> modifies the shape in time in any way you like: for each position in "
    "the resulting signal, the Y axis gives the position in the source signal that is played there.";
constexpr const char* kAdvancedAmplitudeHelp =
    "<name>Amplitude transformation graph</name> modifies the level in any way you like: the X axis holds the "
    "input values, the Y axis the values they become.";

}  // namespace

// The steps of this constructor depend on each other: the preset target is set before the bar uses
// it, the columns exist before their panels, and the tree is measured last, when the parts it
// measures are there.
YOscillatorAdvancedSettings::YOscillatorAdvancedSettings(YSignalGenerator& generator, YControl& oscillatorEditor)
    : YControl(AdvancedModuleRoot(oscillatorEditor), YString("SignalGenerator_AdvancedSettings")),
      generator_(generator) {
  // A constructor that throws never reaches its destructor, so the catch block has to do the
  // tear-down itself.
  try {
    // The window takes the size its parts ask for, from a start that holds them.
    SizeFromContent();
    SetSize(kAdvancedInitialSize);
    // Without a module no window is initialised, but the controls are still created and wired in
    // the same way.
    if (GetModule() != nullptr)
      InitWindow(AdvancedOwnerWindow(oscillatorEditor), YString("Advanced settings"), true, {}, {}, false);
    // Only the width gets a floor of its own; the height keeps the minimum it already had.
    SetMinimumClientSize({kMinimumWidth, GetMinimumClientSize().height});
    SetFlag(YControlFlag::SaveSubControlState, false);
    SetCaptionType(kCaptionType);
    SetFlag(YControlFlag::ShowSubControlHelp, true);

    AddCloseButton(YCaptionRef());
    // The window is its own preset target, so what the preset bar and the clipboard buttons store
    // or fetch goes through SavePreset and LoadPreset below.
    presets_.SetTarget(this, YString("YOscillator_AdvancedSettings"), nullptr, YString());
    randomButton_ = CreateRandomButton(presets_, *this);
    presetBar_.Add(presets_, *this, 1, false, true, true);
    presetBar_.AddClipboardButtons(presets_, *this);

    // Both columns share this band at the top; the transformations panel becomes the client
    // control later.
    auto* band = new YSideLayout(*this, YSideLayout::kTop);
    YControl* left = AddColumn("Left", *band);
    YControl* right = AddColumn("Right", *band);
    BuildSettingsPanel(*left);
    BuildSamplePanel(*left);
    BuildShapePanel(*left);
    BuildHarmonicsPanel(*right);
    BuildPostProcessingPanel(*right);
    BuildTransformations();

    // Connected only after the parts are built, so an edit made elsewhere cannot ask for a repaint
    // of a half-built window.
    generator_.GroupEdited[static_cast<int32_t>(YGeneratorEditGroup::Transformations)].AddCallback(
        this, &YOscillatorAdvancedSettings::OnShapeOperationsEdited);
    // Must follow BuildSamplePanel, which fills the list this call walks; before it the list is
    // empty and nothing would be disabled.
    UpdateSampleControls();
    SizeTreeFromContent();
    // The sizes measured when the native window was made knew no children.
    SetFlag(YControlFlag::SizesDetected, false);
  } catch (...) {
    // The children read the members: they go first, then the members in reverse.
    DisconnectAll();
    DestroyChildren(0);
    throw;
  }
}

YOscillatorAdvancedSettings::~YOscillatorAdvancedSettings() {
  // Callbacks are cut first, so that no event raised while the controls are taken down reaches a
  // handler whose members are already gone.
  DisconnectAll();
  // The switches go before the panels and editors they govern; the controls own their settings.
}

// ---- building ----

YControl* YOscillatorAdvancedSettings::AddColumn(const char* name, YSideLayout& band) {
  // The container is a child of the window and goes with the window's children, so nobody deletes
  // the returned pointer.
  auto* column = new YContainer(this, YString(name));
  band.AddControlNoSpace(*column);
  return column;
}

// Every call adds one more top layout to the column, so the order of the Build calls in the
// constructor is also the order of the panels within a column.
YPanel* YOscillatorAdvancedSettings::AddPanel(YControl& column, const char* name, const char* caption,
                                              const char* help) {
  auto* panel = new YPanel(&column, YString(name), true);
  panel->SetCaption(YString(caption), kCaptionType);
  panel->SetHelp(YString(help));
  (new YSideLayout(column, YSideLayout::kTop))->AddControlNoSpace(*panel);
  return panel;
}

// The setting keeps pointing at the bound value, which must outlive it. The caller receives a raw
// pointer it has to pass to an owning control, and enters it in settings_ so that ClampSettings
// reaches it.
template <class Setting>
Setting* YOscillatorAdvancedSettings::MakeSetting(double* bound, double minimum, double maximum, double defaultValue,
                                                  double origin) {
  // Made, the setting holds the bound value in its range; the steps are a 4000th of it.
  auto* setting = new Setting(bound, minimum, maximum);
  setting->SetDefault(defaultValue);
  // The origin is a fraction of the range and not a value: 0.5 between -1 and 1 means -1 + 0.5 * 2
  // = 0, the middle, while 0.0 between 0 and 10 means the lower end.
  setting->SetReferenceFraction(origin);
  setting->UpdateSteps();
  return setting;
}

void YOscillatorAdvancedSettings::ForwardToWindow(YControl& control) { control.Changed.ForwardTo(Changed); }

void YOscillatorAdvancedSettings::ForwardToGenerator(YControl& control, YGeneratorSetting setting) {
  // The callback is told only which control changed, so this table supplies the setting that
  // belongs to it. The entry is made before the connection, so no event can arrive without one.
  forwards_.push_back({&control, setting});
  control.Changed.AddCallback(this, &YOscillatorAdvancedSettings::OnGeneratorForward);
}

YCheckBox* YOscillatorAdvancedSettings::AddCheckBox(YPanel& panel, const char* name, const char* caption,
                                                    uint8_t& flag, const char* help) {
  // The box writes straight into the generator's byte, so the new value is already there when
  // OnControlChange runs and only the commit and the update are left to do.
  auto* box = new YCheckBox(&panel, YString(name), AdvancedCaption(caption), AdvancedBindFlag(flag));
  box->SetHelp(YString(help));
  // The box goes into the panel's newest layout. The caller must have created one, because back()
  // on an empty list is undefined.
  panel.GetLayouts().back()->AddControlNoSpace(*box);
  box->Changed.AddCallback(this, &YOscillatorAdvancedSettings::OnControlChange);
  return box;
}

YControl* YOscillatorAdvancedSettings::AddShapeKnob(YControl& panel, const char* name, const char* caption,
                                                    YValueSetting* setting, YGeneratorSetting event, const char* help) {
  // Holds the setting while the knob is being made: if that throws, the setting is freed here, and
  // once it succeeds the knob owns it and the hold is released.
  std::unique_ptr<YValueSetting> held(setting);
  auto* knob = new YKnob(&panel, YString(name), held.get(), true);
  (void)held.release();
  // A plain pointer without ownership, valid only as long as the knob lives.
  settings_.push_back(setting);
  knob->SetCaption(AdvancedCaption(caption));
  knob->SetLabel(AdvancedCaption(caption));
  knob->SetHelp(YString(help));
  panel.GetLayouts().back()->AddControlNoSpace(*knob);
  ForwardToWindow(*knob);
  // Unlike the check boxes, a shape knob does not run OnControlChange: it tells the window and
  // raises the generator's event for its setting, and neither path commits anything in this class.
  ForwardToGenerator(*knob, event);
  return knob;
}

void YOscillatorAdvancedSettings::BuildSettingsPanel(YControl& column) {
  YPanel& panel = *AddPanel(column, "Settings", "Settings", kAdvancedSettingsHelp);
  // The layout is not kept here because the panel lists it: AddCheckBox finds it again as the last
  // of the panel's layouts.
  new YGridLayout(panel, 2);
  AddCheckBox(panel, "Normalize", "Normalize", generator_.Normalize, kAdvancedNormalizeHelp);
  YCheckBox* invert = AddCheckBox(panel, "Invert", "Invert", generator_.Invert, kAdvancedInvertHelp);
  // Of the boxes in this panel only this one also raises a setting event of the generator, in
  // addition to the commit that its OnControlChange callback makes.
  ForwardToGenerator(*invert, YGeneratorSetting::Invert);
  AddCheckBox(panel, "Crossfading", "Enable crossfading", generator_.InterpolateShapeChanges, kAdvancedCrossfadingHelp);
  // A negative position, or one that is not a number, leaves the box out, and the grid closes up
  // around it.
  if (generator_.HighlightPosition >= 0.0) {
    // The flag is static and shared by all generators, so the box is bound to a copy of its own in
    // the window. OnPositionChange writes the copy back.
    showPosition_ = YSignalGenerator::ShowHighlightPosition.load() ? 1 : 0;
    auto* box = new YCheckBox(&panel, YString("Position"), AdvancedCaption("Show position"),
                              YCheckBox::StateLink::Bind(showPosition_));
    box->SetHelp(YString(kAdvancedPositionHelp));
    panel.GetLayouts().back()->AddControlNoSpace(*box);
    box->Changed.AddCallback(this, &YOscillatorAdvancedSettings::OnPositionChange);
  }
  AddCheckBox(panel, "Interpolate10", "Interpolate between 1 and 0", generator_.Interpolate10, kAdvancedInterpolate10Help);
}

void YOscillatorAdvancedSettings::BuildSamplePanel(YControl& column) {
  YPanel& panel = *AddPanel(column, "CustomSample", "Custom sample", kAdvancedSampleHelp);
  auto* depth = MakeSetting<YPercentSetting>(&generator_.EditSettings.CustomSampleDepth, 0.0, 1.0, 0.0, 0.0);
  // AddKnob is the panel's own helper and knows nothing of settings_, so the entry that
  // AddShapeKnob would make is made by hand.
  settings_.push_back(depth);
  YKnob* knob = panel.AddKnob(AdvancedCaption("Depth"), YString("Depth"), depth, true);
  knob->SetHelp(YString(kAdvancedDepthHelp));
  ForwardToWindow(*knob);
  ForwardToGenerator(*knob, YGeneratorSetting::CustomSample);
  sampleControls_.push_back(knob);

  auto* row = new YSideLayout(panel, YSideLayout::kBottom);
  auto* load = new YButton(&panel, YString("Load"), AdvancedCaption("Load sample"));
  load->SetHelp(YString(kAdvancedLoadHelp));
  load->ButtonClicked.AddCallback(this, &YOscillatorAdvancedSettings::OnLoadSample);
  row->AddControlNoSpace(*load);
  auto* clear = new YButton(&panel, YString("Clear"), AdvancedCaption("Clear sample"));
  clear->SetHelp(YString(kAdvancedClearHelp));
  clear->ButtonClicked.AddCallback(this, &YOscillatorAdvancedSettings::OnClearSample);
  row->AddControlNoSpace(*clear);
  // The load button stays out of this list: it has to work while no sample is loaded, since it is
  // the way to get one.
  sampleControls_.push_back(clear);
}

void YOscillatorAdvancedSettings::BuildShapePanel(YControl& column) {
  YPanel& panel = *AddPanel(column, "Shape", "Shape", kAdvancedShapeHelp);
  new YGridLayout(panel, 4);
  // The knobs point into this struct for as long as they exist, so the generator must outlive the
  // window.
  YSignalGeneratorSettings& edit = generator_.EditSettings;
  AddShapeKnob(panel, "Phase", "Phase", MakeSetting<YPhaseSetting>(&edit.Phase, -1.0, 1.0, 0.0, 0.5),
               YGeneratorSetting::Phase, kAdvancedPhaseHelp);
  AddShapeKnob(panel, "Skew", "Skew", MakeSetting<YPercentSetting>(&edit.Skew, -1.0, 1.0, 0.0, 0.5),
               YGeneratorSetting::Skew, kAdvancedSkewHelp);
  AddShapeKnob(panel, "FullSkew", "Full skew", MakeSetting<YPercentSetting>(&edit.FullSkew, -1.0, 1.0, 0.0, 0.5),
               YGeneratorSetting::FullSkew, kAdvancedFullSkewHelp);
  AddShapeKnob(panel, "Halve", "Halve", MakeSetting<YPercentSetting>(&edit.Halve, -1.0, 1.0, 0.0, 0.5),
               YGeneratorSetting::Halve, kAdvancedHalveHelp);
}

void YOscillatorAdvancedSettings::BuildHarmonicsPanel(YControl& column) {
  YPanel& panel = *AddPanel(column, "Harmonics", "Harmonics", kAdvancedHarmonicsHelp);
  // The three columns are the label, the level and the phase of one harmonic.
  auto* grid = new YGridLayout(panel, 3);
  // Takes over the setting in the same way as AddShapeKnob: it is freed if the button cannot be
  // made and owned by the button afterwards.
  auto addButton = [&](const std::string& name, YValueSetting* setting, bool labelled) {
    std::unique_ptr<YValueSetting> held(setting);
    auto* button = new YValueButton(&panel, YString::FromUTF8(name), held.get(), true);
    (void)held.release();
    settings_.push_back(setting);
    if (labelled)
      AddControlWithLabel(panel, YCaptionRef(YString::FromUTF8(name), kAdvancedCaptionAlignment), *button);
    else
      grid->AddControlNoSpace(*button);
    ForwardToWindow(*button);
    return button;
  };

  // The fundamental is a field of the generator itself and not of EditSettings. It starts from a
  // default of 1, where the added harmonics start from 0.
  YValueButton* fundamental =
      addButton("1", MakeSetting<YPercentSetting>(&generator_.Fundamental, -1.0, 1.0, 1.0, 0.5), true);
  // The fundamental has no harmonic tag, so it takes the plain path of commit and update instead
  // of OnHarmonicChange.
  fundamental->Changed.AddCallback(this, &YOscillatorAdvancedSettings::OnControlChange);
  // The fundamental has no phase button and fills only two cells. Without the new row the next
  // label would land in the third one and shift all the rows below.
  grid->NewRow();

  YSignalGeneratorSettings& edit = generator_.EditSettings;
  for (int32_t n = kFirstHarmonic; n <= kLastHarmonic; ++n) {
    // The harmonic arrays count from zero, so the first harmonic offered here sits at index 0.
    const int32_t k = n - kFirstHarmonic;
    const std::string number = std::to_string(n);
    YValueButton* level =
        addButton(number, MakeSetting<YPercentSetting>(&edit.HarmonicAmount[k], -1.0, 1.0, 0.0, 0.5), true);
    YValueButton* phase =
        addButton(number + "phase", MakeSetting<YPhaseSetting>(&edit.HarmonicPhase[k], 0.0, 1.0, 0.0, 0.0), false);
    // Level and phase of one harmonic take neighbouring tags, the level even and the phase odd:
    // index 3 gives 6 and 7.
    const std::pair<YValueButton*, int32_t> tagged[2] = {{level, 2 * k}, {phase, 2 * k + 1}};
    for (const auto& [button, tag] : tagged) {
      YTaggedEntries<kTaggedEntryCount>& entries = button->GetTaggedEntries();
      const int32_t slot = entries.FindFree(kAdvancedHarmonicTag);
      // A button with no free slot stays untagged. Its change still reaches the window's Changed,
      // but OnHarmonicChange then finds no tag and raises no list event.
      if (slot >= 0) entries.SetValue(slot, kAdvancedHarmonicTag, tag);
      button->Changed.AddCallback(this, &YOscillatorAdvancedSettings::OnHarmonicChange);
    }
  }
}

void YOscillatorAdvancedSettings::BuildPostProcessingPanel(YControl& column) {
  YPanel& panel = *AddPanel(column, "PostProcessing", "Post-processing", kAdvancedPostHelp);
  // The switch governs the panel's body, not the panel: the panel's caption strip, which holds the
  // switch itself, must stay enabled to switch the stage on again.
  auto* body = new YContainer(&panel, YString("Controls"));
  panel.SetClientControl(body);
  new YGridLayout(*body, 4);
  YSignalGeneratorSettings& edit = generator_.EditSettings;

  // Only the pointer is set here. The copy gets its value from the ReadFlags call that ends
  // BuildTransformations, which therefore has to run after this panel is built.
  wrapFlag_.flag = &edit.PostWrap;
  wrap_.SetName(YString("Wrap"));
  wrap_.SetCaption(AdvancedCaption("Wrap"));
  wrap_.SetToggle(true);
  // The switch toggles the window's boolean and not the generator's byte; WriteFlags carries the
  // click across.
  wrap_.SetValue(YBoolRef::Bind(wrapFlag_.value));
  wrap_.SetHelpText(YString(kAdvancedWrapHelp));
  wrap_.Clicked.AddCallback(this, &YOscillatorAdvancedSettings::OnFlagClicked);
  panel.AddAppearanceListener(wrap_);

  postEnableFlag_.flag = &edit.PostEnable;
  // The value must be right before the switch is made, because the switch applies it to the body
  // in its constructor.
  postEnableFlag_.value = edit.PostEnable != 0;
  postEnable_ = std::make_unique<YEnableBarButton>(YBoolRef::Bind(postEnableFlag_.value), body,
                                                   YEnableBarButton::kModeSubControls, AdvancedEnableCaption());
  // The switch's own callback enables or disables the knobs; this second one takes the new value
  // to the generator.
  postEnable_->Clicked.AddCallback(this, &YOscillatorAdvancedSettings::OnFlagClicked);
  panel.AddAppearanceListener(*postEnable_);

  // The knobs are children of the body, not of the panel, which is what puts them under the enable
  // switch.
  AddShapeKnob(*body, "Offset", "Offset", MakeSetting<YPercentSetting>(&edit.PostAdd, -1.0, 1.0, 0.0, 0.5),
               YGeneratorSetting::Offset, kAdvancedOffsetHelp);
  // The defaults, 0 to add and 1 to multiply, leave the shape as it was.
  AddShapeKnob(*body, "Scale", "Scale", MakeSetting<YPercentSetting>(&edit.PostScale, 0.0, 10.0, 1.0, 0.0),
               YGeneratorSetting::Scale, kAdvancedScaleHelp);
}

void YOscillatorAdvancedSettings::BuildTransformations() {
  transformations_ = new YPanel(this, YString("Transformations"), true);
  transformations_->SetCaption(YString("Transformations"), kCaptionType);
  transformations_->SetHelp(YString(kAdvancedTransformationsHelp));
  SetClientControl(transformations_);
  auto* row = new YLinearLayout(*transformations_, YLinearLayout::kHorizontal);

  struct Part {
    const char* name;
    const char* caption;
    YEnvelope* envelope;
    uint8_t* flag;
    const char* help;
    // Points at the window's member, so that one loop body can fill the fields of both editors.
    EnvelopeEditorGraph** editor;
    FlagCopy* copy;
    std::unique_ptr<YEnableBarButton>* enable;
  };
  const Part parts[2] = {
      {"Transform", "Shape", &generator_.Transform, &generator_.TransformEnable, kAdvancedTransformHelp, &shapeTransform_,
       &transformFlag_, &transformEnable_},
      {"AmplitudeTransform", "Amplitude", &generator_.AmplitudeTransform, &generator_.AmplitudeTransformEnable,
       kAdvancedAmplitudeHelp, &amplitudeTransform_, &amplitudeFlag_, &amplitudeEnable_}};
  // Both graphs are wired by the same steps; whatever differs between them belongs in the table
  // above.
  for (const Part& part : parts) {
    auto* editor = new EnvelopeEditorGraph(transformations_, YString(part.name), part.envelope,
                                           YString(part.caption), kTransformGraphSize, 0);
    *part.editor = editor;
    editor->SetHelp(YString(part.help));
    row->AddControlNoSpace(*editor);
    ForwardToWindow(*editor);
    // No generator setting is forwarded for an envelope, so an edit of the graph is committed
    // through OnControlChange.
    editor->Changed.AddCallback(this, &YOscillatorAdvancedSettings::OnControlChange);

    part.copy->flag = part.flag;
    // Set before the switch below is made, since its constructor already applies this value to the
    // graph.
    part.copy->value = *part.flag != 0;
    // The switch sits on the editor's caption strip: it governs the graph inside, so the strip
    // stays enabled to switch the transformation on again.
    *part.enable = std::make_unique<YEnableBarButton>(YBoolRef::Bind(part.copy->value), editor->GetGraphEditor(),
                                                      YEnableBarButton::kModeEnable, AdvancedEnableCaption());
    (*part.enable)->Clicked.AddCallback(this, &YOscillatorAdvancedSettings::OnFlagClicked);
    editor->AddAppearanceListener(**part.enable);
  }
  // By now all four copies know their bytes and the three switches exist, so one pass fills in the
  // wrap value and applies the switches.
  ReadFlags();
  // The panel starts collapsed only if both transformations are off; one enabled graph is enough
  // to keep it open.
  if (generator_.TransformEnable == 0 && generator_.AmplitudeTransformEnable == 0)
    transformations_->SetCollapsedState(YBoolRef::Assign(true));
}

// ---- flags and values ----

void YOscillatorAdvancedSettings::ReadFlags() {
  // Any byte other than 0 reads as on, and WriteFlags stores it as 1, so a byte of 3 comes back as
  // 1 after the next click on a switch.
  for (FlagCopy* copy : {&wrapFlag_, &postEnableFlag_, &transformFlag_, &amplitudeFlag_})
    if (copy->flag != nullptr) copy->value = *copy->flag != 0;
  // Changing a bound copy does not move the governed controls, so each switch is told to apply it.
  // No click is involved, hence OnFlagClicked does not run.
  for (YEnableBarButton* enable : {postEnable_.get(), transformEnable_.get(), amplitudeEnable_.get()})
    if (enable != nullptr) enable->Apply();
}

// All four bytes are written, whichever switch was clicked. A byte changed from outside therefore
// needs a ReadFlags first, or the next click puts the old copy back over it.
void YOscillatorAdvancedSettings::WriteFlags() noexcept {
  for (FlagCopy* copy : {&wrapFlag_, &postEnableFlag_, &transformFlag_, &amplitudeFlag_})
    if (copy->flag != nullptr) *copy->flag = copy->value ? 1 : 0;
}

void YOscillatorAdvancedSettings::ClampSettings() {
  for (YValueSetting* setting : settings_) {
    // A value that is not finite goes to its default and not to the nearest limit: for Scale,
    // infinity becomes 1, while a finite 25 is left to the clamp and becomes 10.
    if (!std::isfinite(setting->GetValue())) setting->SetValue(setting->GetDefault());
    setting->Clamp();
  }
}

void YOscillatorAdvancedSettings::UpdateSampleControls() {
  // Nothing here watches the loaded flag, so code that may change it has to call this method
  // afterwards, as LoadPreset and AfterSampleChange do.
  const bool loaded = generator_.CustomSampleLoaded != 0;
  for (YControl* control : sampleControls_) control->SetEnabled(loaded);
}

void YOscillatorAdvancedSettings::OnChange() {
  // The commit goes first, so that the update works from the settings just edited and not from the
  // previous ones.
  generator_.CommitSettings();
  generator_.Update();
}

// ---- presets ----

bool YOscillatorAdvancedSettings::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                                             const YString& proposedName) {
  // When the base declines, the element gets no operations and the caller hears false.
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  // One call serves both directions: with the saving flag it writes the operations into the
  // element, and with 0, as in LoadPreset, it reads them back.
  generator_.StoreOperations(YStoreContext{YStoreContext::kSaving, &element});
  return true;
}

// Success is the only normal result; a failed load leaves as an exception. The operations are read
// directly into the generator, so part of the old state is already replaced when that happens.
bool YOscillatorAdvancedSettings::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  try {
    generator_.StoreOperations(YStoreContext{0, &element});
  } catch (...) {
    // A damaged preset may stop part-way: what did load is still held in range for the controls;
    // nothing is published.
    ClampSettings();
    // The bytes may have changed before the failure, and the switches have to show what the
    // generator now holds.
    ReadFlags();
    UpdateSampleControls();
    throw;
  }
  // A preset is outside input: what the controls cannot show or reach must not drive the output.
  ClampSettings();
  generator_.CommitSettings();
  generator_.Update();
  // Loading bypasses the switches' copies. If they kept their old values, the next click would
  // write those over the preset's flags.
  ReadFlags();
  UpdateSampleControls();
  Invalidate();
  // Posted to the queue and not executed, so listeners run after the load has finished instead of
  // inside it.
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
  return true;
}

// ---- callbacks ----

void YOscillatorAdvancedSettings::OnControlChange(const YControlArgs& args) {
  (void)args;
  // The sender does not matter, because the commit covers the settings as a whole.
  OnChange();
}

void YOscillatorAdvancedSettings::OnGeneratorForward(const YControlArgs& args) {
  for (const GeneratorForward& forward : forwards_) {
    // The search stops at the first entry for the control, so a control registered twice would
    // raise only its first setting's event.
    if (forward.control != args.control) continue;
    YEvent<YSignalGeneratorEventArgs>& event = generator_.SettingChanged[static_cast<int32_t>(forward.setting)];
    const YSignalGeneratorEventArgs record{nullptr, &generator_};
    // The generator's event follows the timing of the control's: it is posted to the queue the
    // control's event names, or runs at once when there is none.
    if (args.queue != nullptr)
      event.PostPendingEvent(static_cast<YDeferredCallQueue*>(args.queue), record);
    else
      event.ExecuteImmediately(record);
    return;
  }
}

void YOscillatorAdvancedSettings::OnPositionChange(const YControlArgs& args) {
  (void)args;
  // The box has already written the copy. The flag is common to all generators and is no part of
  // this one's settings, so there is nothing to commit.
  YSignalGenerator::ShowHighlightPosition.store(showPosition_ != 0);
}

void YOscillatorAdvancedSettings::OnFlagClicked(const YBarButtonArgs& args) {
  (void)args;
  // The generator's bytes first: whoever hears the window's change reads them.
  WriteFlags();
  // Listeners run inside this call, ahead of OnChange: they find the new bytes, while the commit
  // and the update are still to come.
  Changed.ExecuteImmediately({nullptr, this, 0});
  OnChange();
}

void YOscillatorAdvancedSettings::OnHarmonicChange(const YControlArgs& args) {
  if (args.control == nullptr) return;
  const int32_t slot = args.control->FindTaggedValue(kAdvancedHarmonicTag);
  // A missing tag shows as a negative slot. The value cannot serve as that test, since 0 is a
  // valid tag, the level of the first harmonic.
  if (slot < 0) return;
  const auto t = static_cast<int32_t>(args.control->GetTaggedEntries()[slot].value);
  // The low bit picks the list and the halved tag the index: 7 means the phase at index 3, 6 the
  // level at the same index.
  const YGeneratorList list = (t & 1) != 0 ? YGeneratorList::ShapeHarmonicPhases : YGeneratorList::ShapeHarmonicLevels;
  generator_.ListChanged[static_cast<int32_t>(list)].ExecuteImmediately(
      YGeneratorListEventArgs{nullptr, &generator_, t / 2, 0});
}

void YOscillatorAdvancedSettings::OnShapeOperationsEdited(const YSignalGeneratorEventArgs& args) {
  (void)args;
  // The edit is already in the generator, so this handler only repaints and neither commits nor
  // raises Changed.
  InvalidateSelf();
}

void YOscillatorAdvancedSettings::OnLoadSample(const YControlClickArgs& args) {
  (void)args;
  try {
    // Read into a buffer of the click's own: the generator keeps only the stretched period.
    YSampleBuffer sample;
    // On false the generator keeps the sample it had, and no change is told.
    if (!LoadAudioFileWithDialog(this, sample, YString("Load a custom sample"),
                                 YString(kAudioFileAnalysisSettingsName)))
      return;
    // Reached only with a sample that was read; if this call throws, the commit and the change
    // event below are skipped.
    generator_.SetCustomSample(sample);
    AfterSampleChange();
  } catch (const YException& error) {
    // Only the library's own exceptions are turned into a message here; others pass on to the
    // caller.
    ShowErrorMessage(static_cast<YControl*>(this), error.GetMessage(), YString("Error"));
  }
}

void YOscillatorAdvancedSettings::OnClearSample(const YControlClickArgs& args) {
  (void)args;
  try {
    generator_.ClearCustomSample();
    // The button that led here is disabled by this call, as the generator no longer holds a
    // sample.
    AfterSampleChange();
  } catch (const YException& error) {
    ShowErrorMessage(static_cast<YControl*>(this), error.GetMessage(), YString("Error"));
  }
}

void YOscillatorAdvancedSettings::AfterSampleChange() {
  generator_.CommitSettings();
  generator_.Update();
  // Follows the change in the generator, because it reads the loaded flag from there.
  UpdateSampleControls();
  Invalidate();
  // Deferred as in LoadPreset, so listeners do not run inside the button's click.
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}
