/*
 * Edits one signal generator through two pages in the same place, a waveform page and a harmonics
 * page; the generator's mode picks the visible one. Knobs, graphs and viewer are bound straight to
 * the generator's values, so their callbacks mainly publish the edit: they commit and update the
 * generator or mark it edited, repaint, and raise the editor's own change event. Edits made
 * elsewhere come back through the generator's events and refresh the controls. The child controls
 * read settings, graphs and generator by pointer, so those must exist before the controls and be
 * destroyed after them.
 */
#include "gui/editors/YOscillatorEditor.h"

#include <algorithm>
#include <cmath>

#include "core/containers/YInlineArray.h"
#include "core/containers/YTaggedEntries.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YHelpText.h"
#include "core/system/YPrompts.h"
#include "core/system/YSystem.h"
#include "core/text/YNumberText.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YParameterAttachment.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/editors/YOscillatorAdvancedSettings.h"
#include "gui/editors/YOscillatorCustomShape.h"
#include "gui/editors/YOscillatorHarmonicGenerator.h"
#include "gui/editors/YOscillatorShapeMasks.h"
#include "gui/editors/YOscillatorViewer.h"
#include "gui/editors/YStepSequenceEditor.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YOverlayLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/presets/YPresetBarButton.h"
#include "gui/style/YStyle.h"
#include "gui/system/YManualExportMode.h"
#include "gui/system/YWindowsModule.h"
#include "model/generator/YGeneratorShapes.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YShapeParameters.h"

namespace {

// The tag of the number a mode or shape button carries.
constexpr int32_t kButtonValueTag = YTag("OSCV");
constexpr uint8_t kTextAlignment = 24;
constexpr uint8_t kMenuCaptionAlignment = 25;
constexpr uint8_t kIconPictureAlignment = 3;
constexpr uint8_t kPlacementCenterTop = 4;
constexpr uint8_t kPlacementCenterCenter = 0;
constexpr int32_t kFlatType = 1;
constexpr int32_t kEmptyType = 0;
constexpr int32_t kMaskColor = 1;
constexpr int32_t kMaskResolution = 2;
constexpr int32_t kConvertIcon = 3;
constexpr int32_t kPresetsIcon = 111;
constexpr int32_t kRandomizeIcon = 112;
constexpr int32_t kCustomEditIcon = 126;
constexpr int32_t kStepEditIcon = 137;
constexpr int32_t kIconLeftOfText = 1;
constexpr int32_t kViewerMinimumHeight = 170;
constexpr int32_t kCountBorder = 8;
constexpr int32_t kGeneratorButtonWidth = 32;
constexpr int32_t kSpacerSize = 8;
// On a range of 0 to 1, 4000 small steps or 400 big ones lead from nothing to full depth.
constexpr double kDepthStep = 0.00025;
constexpr double kDepthBigStep = 0.0025;
// Whole numbers are the shapes themselves, so 100 small steps, or 10 big ones, blend from one
// shape into its neighbour.
constexpr double kShapeStep = 0.01;
constexpr double kShapeBigStep = 0.1;
constexpr int32_t kIconWidth = 60;
constexpr int32_t kIconHeight = 40;

// The shape positions of the buttons "sin", "tri", "rect", "saw", and their masks.
constexpr const char* kShapeButtonNames[4] = {"sin", "tri", "rect", "saw"};
// These numbers travel as button tags, and OnShapeButton writes them unchanged into the Shape
// setting, so they must be positions on the shape scale and not button indexes.
constexpr int32_t kShapeButtonShapes[4] = {kShapeSine, kShapeTriangle, kShapeRectangle, kShapeSaw};
// Index into the editor's masks (sine, rectangle, triangle, saw) of each button.
constexpr int32_t kShapeButtonMasks[4] = {0, 2, 1, 3};

constexpr const char* kNormalHelp =
    "<name>Normal</name> button switches the generator into the normal mode, in which you can edit the shape of the "
    "oscillator. This is especially advantageous for low-frequency oscillators, where the shape matters even though "
    "it doesn't have any physical meaning.";
constexpr const char* kConvertHelp =
    "<name><img icon=downthick> Convert</name> button converts the current shape into harmonic-based "
    "representation. Please note that since the number of harmonics is limited, the result will not perfectly "
    "resemble the original shape.";
constexpr const char* kHarmonicsHelp =
    "<name>Harmonics</name> button switches the generator into the harmonics mode, in which you can edit the levels "
    "and phases of individual harmonics. This is especially advantageous for high-frequency oscillators, hence sound "
    "generators.";
constexpr const char* kShapeHelp =
    "<name>Shape</name> controls the main shape used by the signal generator. There are several predefined shapes: "
    "exponential, triangle, sine power 8, sine power 4, sine square, sine, harmonics, more harmonics, disharmonics, "
    "sine square root, sine 4 root, rectangle, rect-saw, saw, noise and mess. You can choose any of them or "
    "interpolate any 2 adjacent shapes using this control.";
constexpr const char* kCustomHelp =
    "<name>Custom</name> controls the amount of the custom shape that is blended into the main shape.";
constexpr const char* kStepHelp =
    "<name>Step</name> controls the amount of the step sequencer shape that is blended into the main shape (which "
    "has already been blended with the custom shape).";
constexpr const char* kSmoothHelp =
    "<name>Smooth</name> controls the amount of smoothing. Shapes with rough jagged edges, especially from the step "
    "sequencer, can make the output click or cause other artifacts when they modulate parameters. Smoothness "
    "smooths the whole signal shape and removes these edges.";
constexpr const char* kCustomEditHelp = "<name><img icon=graph> Edit</name> button shows the custom shape editor.";
constexpr const char* kStepEditHelp = "<name><img icon=analyse> Edit</name> button shows the step sequencer editor.";
constexpr const char* kAdvancedHelp =
    "<name>Advanced</name> button displays an additional window with more advanced settings for post-processing the "
    "signal shape, such as harmonics or custom transformations.";
constexpr const char* kGeneratorHelp =
    "<name>Generator</name> button shows a powerful harmonics generator, which can create unlimited number of "
    "various timbres and even analyze a sample and extract harmonics from it.";
constexpr const char* kRandomHarmonicsHelp =
    "<name><img icon=randomize> Randomize</name> button selects random parameters for the harmonics generator, so "
    "you can use it to get a random sound character instantly. Hold <control>Ctrl</control> to slightly modify "
    "existing generator settings instead of completely changing them.";
constexpr const char* kMagnitudesHelp =
    "<name>Magnitudes graph</name> contains the levels of the individual harmonics. The highlighted bars are "
    "octaves, thus the 1st, 2nd, 4th, 8th harmonic etc.";
constexpr const char* kPhasesHelp =
    "<name>Phases graph</name> contains the phases of the individual harmonics. The highlighted bars are octaves, "
    "thus the 1st, 2nd, 4th, 8th harmonic etc.";

// The expansion of a text macro; a macro the system does not define stays its name.
YString MacroText(const char* name) { return HelpText(name, {}, YHelpMissing::Key); }

YCaptionRef TextCaption(const char* text) { return YCaptionRef(YString(text), kTextAlignment); }

// The button becomes the owner of the number. The unique_ptr lets go after the call has returned,
// so a throw on the way in does not leak the number.
void SetButtonValue(YControl& button, int32_t value) {
  auto number = std::make_unique<YTaggedNumber>(value);
  button.SetTaggedValueFrom(0, kButtonValueTag, number.get(), YObjectKind::Owned);
  (void)number.release();
}

// The number a mode or shape button carries, or -1 for a sender without one.
int32_t ButtonValue(const YControl* sender) noexcept {
  if (sender == nullptr) return -1;
  // A missing tag and a tag holding another type both end as a null pointer here, and so as -1,
  // which the callers take as a reason to do nothing.
  const auto* number = dynamic_cast<const YTaggedNumber*>(sender->GetTaggedValue(kButtonValueTag));
  return number != nullptr ? static_cast<int32_t>(number->GetValue()) : -1;
}

// Swaps the top byte and keeps the three colour bytes: 0x80112233 with alpha 255 becomes
// 0xFF112233.
YColor IconColour(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | (alpha & 0xFFu) << 24; }

// Without a style the length is used unscaled, so icons can be painted before a style is known.
int32_t ScaledLength(const YStyle* style, int32_t length, bool vertical) noexcept {
  if (style == nullptr) return length;
  return vertical ? style->ScaleY(length) : style->ScaleX(length);
}

}  // namespace

// Works on a generator passed in, which must then outlive the editor, or makes one when given
// null. The settings come before BuildContents because the knobs built there take their addresses.
// They are bound to fields of this generator's edit settings, so exchanging the generator later
// would leave them pointing at the old one.
YOscillatorEditor::YOscillatorEditor(YControl* parent, const YString& name, YSignalGenerator* generator)
    : YControl(parent, name) {
  SetControlType(kControlType);
  std::unique_ptr<YSignalGenerator> made;
  if (generator == nullptr) {
    made = std::make_unique<YSignalGenerator>();
    generator = made.get();
  }
  // From here on the code uses this pointer for a borrowed and an own generator alike;
  // ownedGenerator_ stays empty for a borrowed one and merely keeps the own one alive.
  generator_ = generator;
  shapeSetting_ = std::make_unique<YShapeMixSetting>(&generator_->EditSettings.Shape);
  shapeSetting_->SetSteps(kShapeStep, kShapeBigStep);
  customSetting_ = std::make_unique<YPercentSetting>(&generator_->EditSettings.EnvelopeDepth, 0.0, 1.0);
  stepSetting_ = std::make_unique<YPercentSetting>(&generator_->EditSettings.StepDepth, 0.0, 1.0);
  smoothSetting_ = std::make_unique<YPercentSetting>(&generator_->EditSettings.Smoothness, 0.0, 1.0);
  for (YPercentSetting* setting : {customSetting_.get(), stepSetting_.get(), smoothSetting_.get()}) {
    setting->SetDefault(0.0);
    setting->SetSteps(kDepthStep, kDepthBigStep);
  }
  shapeSetting_->SetDefault(kShapeSine);
  graphs_ = std::make_unique<YHarmonicsGraphs>();
  ownedGenerator_ = std::move(made);
  // A constructor that throws gets no destructor call, and by the time the base class is destroyed
  // the members are gone already. The handler therefore repeats the part of the destructor that
  // concerns callbacks and child controls.
  try {
    BuildContents();
  } catch (...) {
    // The controls built so far read the members: they go first, then the members in reverse.
    DisconnectAll();
    DestroyChildren(0);
    throw;
  }
}

// Callbacks are cut first, so that tearing down the parts below does not run handlers of a half
// destroyed editor. The auxiliary windows follow before the settings and the generator, because
// they edit the same generator and were built with a reference to this editor.
YOscillatorEditor::~YOscillatorEditor() {
  DisconnectAll();
  signalTypeMenu_.reset();
  harmonicGeneratorWindow_.reset();
  stepSequencerWindow_.reset();
  customShapeWindow_.reset();
  advancedSettingsWindow_.reset();
  // The knobs, the graph editors and the viewer read the settings, the graphs and the generator:
  // they go before those do.
  DestroyChildren(0);
  randomButton_.reset();
  graphs_.reset();
  countSetting_.reset();
  smoothSetting_.reset();
  stepSetting_.reset();
  customSetting_.reset();
  shapeSetting_.reset();
  for (auto& icon : shapeIcons_) icon.reset();
  // The preset bar goes with the members before the generator whose presets it shows.
}

// ---- building ----

void YOscillatorEditor::LoadMasks() {
  // This order is the index space of masks_ and GetShapeMask. kShapeButtonMasks translates from
  // button order into it, so the two have to change together.
  const YEmbeddedMask* sources[4] = {&yoscillatormasks::kSineMask, &yoscillatormasks::kRectangleMask,
                                     &yoscillatormasks::kTriangleMask, &yoscillatormasks::kSawMask};
  for (size_t i = 0; i < masks_.size(); ++i) {
    masks_[i].LoadFromMemory(sources[i]->bytes, sources[i]->size, true);
    // Drawn at twice the density, like the other built-in pictures of this size.
    masks_[i].SetResolutionFactor(kMaskResolution);
  }
}

// An index out of range gives the nearest mask, -1 the sine and 9 the saw, because a reference
// cannot be empty. The numbering differs from that of GetShapeButton: 1 is the rectangle mask here
// but the "tri" button there.
const YAlphaMask& YOscillatorEditor::GetShapeMask(int32_t index) const noexcept {
  return masks_[static_cast<size_t>(std::clamp(index, 0, 3))];
}

YButton* YOscillatorEditor::GetShapeButton(int32_t index) const noexcept {
  if (index < 0 || index >= 4) return nullptr;
  return shapeButtons_[static_cast<size_t>(index)];
}

// The order matters: the masks are loaded before the shape buttons take their addresses, and the
// generator's events and the owner's parameters are connected once the controls they refresh
// exist.
void YOscillatorEditor::BuildContents() {
  SetFlag(YControlFlag::TabStop, false);
  LoadMasks();

  YSignalGeneratorPresets& presets = generator_->GetPresetManager();
  randomButton_ = CreateRandomButton(presets, *this);
  presetBar_.Add(presets, *this, 1, false, true, true);
  presetBar_.AddClipboardButtons(presets, *this);
  presets.PresetChangedEvent.AddCallback(this, &YOscillatorEditor::OnPresetApplied);

  BuildModeButtons();
  // Both pages get the same area, one above the other, and UpdateModeControls shows the one that
  // fits the mode.
  auto* pages = new YOverlayLayout(*this);
  normalPage_ = new YContainer(this, YString("ModeNormal"));
  normalPage_->SetHelp(MacroText("F_SignalGenerator_Normal"));
  pages->AddControlNoSpace(*normalPage_);
  BuildNormalPage();
  harmonicsPage_ = new YContainer(this, YString("ModeHarmonics"));
  harmonicsPage_->SetHelp(MacroText("F_SignalGenerator_Harmonics"));
  pages->AddControlNoSpace(*harmonicsPage_);
  BuildHarmonicsPage();
  ConnectGeneratorEvents();
  AttachOwnerParameters();
  // Done before UpdateModeControls hides a page, so that both pages can count towards the size.
  SizeTreeFromContent();
  UpdateModeControls();
}

void YOscillatorEditor::BuildModeButtons() {
  auto* column = new YSideLayout(*this, YSideLayout::kLeft);
  normalButton_ = new YButton(this, YString("ModeShape"), TextCaption("Normal"));
  normalButton_->SetControlType(kFlatType);
  // The mode travels with the button as its tag, so one handler, OnModeButton, serves both buttons
  // without comparing pointers.
  SetButtonValue(*normalButton_, static_cast<int32_t>(YGeneratorMode::Normal));
  normalButton_->SetHelp(YString(kNormalHelp));
  column->AddControlNoSpace(*normalButton_);

  convertButton_ = new YButton(this, YString("ConvertToHarmonics"), YCaptionRef::FromIcon(kConvertIcon, 0));
  convertButton_->SetLayoutRatio({convertButton_->GetLayoutRatio().width, 0});
  convertButton_->SetHelp(YString(kConvertHelp));
  convertButton_->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnConvertButton);
  column->AddControlNoSpace(*convertButton_);

  harmonicsButton_ = new YButton(this, YString("ModeHarmonics"), TextCaption("Harmonics"));
  harmonicsButton_->SetControlType(kFlatType);
  SetButtonValue(*harmonicsButton_, static_cast<int32_t>(YGeneratorMode::Harmonics));
  harmonicsButton_->SetHelp(YString(kHarmonicsHelp));
  column->AddControlNoSpace(*harmonicsButton_);

  for (YButton* button : {normalButton_, harmonicsButton_}) {
    button->SetSwitchable(true);
    button->Changed.AddCallback(this, &YOscillatorEditor::OnModeButton);
  }
}

// The knobs share one callback. OnKnobChanged tells them apart by the member pointers, which the
// caller has to fill from the returned value. The setting is passed on by address and has to live
// until the knob is destroyed, which the order in the destructor ensures.
YKnob* YOscillatorEditor::MakeKnob(YControl& parent, const char* name, const char* caption, YValueSettingBase& setting,
                                   const char* help) {
  auto* knob = new YKnob(&parent, YString(name), &setting, false);
  knob->SetCaption(TextCaption(caption));
  knob->SetHelp(YString(help));
  knob->Changed.AddCallback(this, &YOscillatorEditor::OnKnobChanged);
  return knob;
}

void YOscillatorEditor::BuildNormalPage() {
  YContainer& page = *normalPage_;
  auto* trackers = new YContainer(&page, YString("Trackers"));
  (new YSideLayout(page, YSideLayout::kTop))->AddControlNoSpace(*trackers);
  auto* row = new YSideLayout(*trackers, YSideLayout::kTop);

  // Shape: the knob over the four shape buttons.
  auto* shape = new YContainer(trackers, YString("Shape"));
  row->AddControlNoSpace(*shape);
  auto* inner = new YContainer(trackers, YString());
  inner->SetLayoutRatio({0, inner->GetLayoutRatio().height});
  row->AddControlNoSpace(*inner);
  shapeKnob_ = MakeKnob(*shape, "Shape", "Shape", *shapeSetting_, kShapeHelp);
  shapeKnob_->SetLayoutPlacement(kPlacementCenterTop);
  shape->SetClientControl(shapeKnob_);
  // One handler serves a double click on this knob and the viewer's context menu, so holding Ctrl
  // resets the phase from both places.
  shapeKnob_->DoubleClicked.AddCallback(this, &YOscillatorEditor::ShowSignalTypeMenu);
  auto* shapeRow = new YSideLayout(*shape, YSideLayout::kBottom);
  for (int32_t i = 0; i < 4; ++i) {
    // Button order and mask order differ: "tri" is button 1 but takes mask 2. The caption gets the
    // address of an element of masks_, so the masks have to stay in place while the buttons exist.
    const YAlphaMask* mask = &masks_[static_cast<size_t>(kShapeButtonMasks[i])];
    auto* button = new YButton(shape, YString(kShapeButtonNames[i]), YCaptionRef::FromMask(mask, kMaskColor, 0));
    SetButtonValue(*button, kShapeButtonShapes[i]);
    button->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnShapeButton);
    shapeRow->AddControlNoSpace(*button);
    shapeButtons_[static_cast<size_t>(i)] = button;
  }

  auto* innerRow = new YSideLayout(*inner, YSideLayout::kTop);
  // When the mode reads 2, the ManualRequested callbacks below stay unconnected, so these buttons
  // do not export their windows. The choice is made once, at build time: a later change of the
  // mode does not reach an editor that already exists.
  const bool exporting = ManualExportMode.load(std::memory_order_relaxed) == 2;

  auto* custom = new YContainer(inner, YString("Custom"));
  innerRow->AddControlNoSpace(*custom);
  customKnob_ = MakeKnob(*custom, "CustomShapeDepth", "Custom", *customSetting_, kCustomHelp);
  custom->SetClientControl(customKnob_);
  auto* customEdit = new YButton(custom, YString("edit"), MakeIconCaption(YString("Edit"), kCustomEditIcon, kIconLeftOfText));
  customEdit->SetHelp(YString(kCustomEditHelp));
  customEdit->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnCustomEditButton);
  if (!exporting) customEdit->ManualRequested.AddCallback(this, &YOscillatorEditor::OnCustomShapeManual);
  (new YSideLayout(*custom, YSideLayout::kBottom))->AddControlNoSpace(*customEdit);

  auto* step = new YContainer(inner, YString("Step"));
  innerRow->AddControlNoSpace(*step);
  stepKnob_ = MakeKnob(*step, "StepDepth", "Step", *stepSetting_, kStepHelp);
  step->SetClientControl(stepKnob_);
  auto* stepEdit = new YButton(step, YString("edit"), MakeIconCaption(YString("Edit"), kStepEditIcon, kIconLeftOfText));
  stepEdit->SetHelp(YString(kStepEditHelp));
  stepEdit->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnStepEditButton);
  if (!exporting) stepEdit->ManualRequested.AddCallback(this, &YOscillatorEditor::OnStepSequencerManual);
  (new YSideLayout(*step, YSideLayout::kBottom))->AddControlNoSpace(*stepEdit);

  smoothKnob_ = MakeKnob(*inner, "Smooth", "Smooth", *smoothSetting_, kSmoothHelp);
  smoothKnob_->SetLayoutPlacement(kPlacementCenterTop);
  innerRow->AddControlNoSpace(*smoothKnob_);

  auto* advanced = new YContainer(inner, YString("Advanced"));
  innerRow->AddControlNoSpace(*advanced);
  auto* advancedRow = new YSideLayout(*advanced, YSideLayout::kBottom);
  auto* advancedButton = new YButton(advanced, YString("Advanced"), TextCaption("Advanced"));
  advancedButton->SetHelp(YString(kAdvancedHelp));
  advancedButton->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnAdvancedButton);
  if (!exporting) advancedButton->ManualRequested.AddCallback(this, &YOscillatorEditor::OnAdvancedSettingsManual);
  advanced->SetClientControl(advancedButton);
  auto* presetsButton = new YButton(advanced, YString("Presets"), YCaptionRef::FromIcon(kPresetsIcon, 0));
  presetsButton->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnPresetsButton);
  advancedRow->AddControlNoSpace(*presetsButton);
  auto* randomize = new YButton(advanced, YString("Randomize"), YCaptionRef::FromIcon(kRandomizeIcon, 0));
  randomize->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnRandomizeButton);
  advancedRow->AddControlNoSpace(*randomize);

  viewer_ = new YOscillatorViewer(&page, YString("Viewer"));
  viewer_->SetGenerator(generator_);
  // The viewer gets the address of the phase and edits it in place, which is why OnViewerChanged
  // has nothing to read back and just publishes the edit.
  viewer_->SetPhase(&generator_->EditSettings.Phase);
  viewer_->SetMinimumClientSize({viewer_->GetMinimumClientSize().width, kViewerMinimumHeight});
  // The waveform stretches to whatever the rows above leave, not to the shape of its minimum.
  viewer_->SetFlag(YControlFlag::LayoutSaveRatioX, false);
  viewer_->SetFlag(YControlFlag::LayoutSaveRatioY, false);
  page.SetClientControl(viewer_);
  viewer_->Changed.AddCallback(this, &YOscillatorEditor::OnViewerChanged);
  viewer_->ContextMenuRequested.AddCallback(this, &YOscillatorEditor::ShowSignalTypeMenu);
}

void YOscillatorEditor::BuildHarmonicsPage() {
  YContainer& page = *harmonicsPage_;
  // The page's left column: the count with its label, the spacer, the generator buttons and the
  // preset buttons.
  new YSideLayout(page, YSideLayout::kLeft);
  const bool exporting = ManualExportMode.load(std::memory_order_relaxed) == 2;

  // Bound to HarmonicCount itself, not to a field of the edit settings. Code that writes the count
  // directly bypasses this range, so LoadState clamps it afterwards.
  countSetting_ = std::make_unique<YIntSetting>(&generator_->HarmonicCount, kMinHarmonics, kMaxHarmonics);
  countSetting_->SetDefault(32);
  countButton_ = new YValueButton(&page, YString("Harmonics"), countSetting_.get(), false);
  YLabel* label = AddControlWithLabel(page, YCaptionRef(YString("Harmonics"), kMenuCaptionAlignment), *countButton_);
  label->SetLayoutRatio({100, label->GetLayoutRatio().height});
  label->SetLayoutPlacement(kPlacementCenterCenter);
  countButton_->SetLayoutBorder({kCountBorder, countButton_->GetLayoutBorder().height});
  countButton_->Changed.AddCallback(this, &YOscillatorEditor::OnHarmonicCountChange);

  auto* spacer = new YControl(&page, YString());
  spacer->SetControlType(kEmptyType);
  spacer->SetMinimumClientSize({kSpacerSize, kSpacerSize});
  spacer->SetLayoutRatio({0, 0});
  // The last layout of the page is still the left column made at the top of this function. The
  // additions further down rely on that too, so a new layout for the page must not be created
  // before graphsColumn.
  page.GetLayouts().back()->AddControlNoSpace(*spacer);

  auto* generatorButton = new YButton(&page, YString("Generator"), TextCaption("Generator"));
  generatorButton->SetMinimumClientSize({kGeneratorButtonWidth, generatorButton->GetMinimumClientSize().height});
  generatorButton->SetHelp(YString(kGeneratorHelp));
  generatorButton->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnGeneratorButton);
  if (!exporting) generatorButton->ManualRequested.AddCallback(this, &YOscillatorEditor::OnHarmonicGeneratorManual);
  page.GetLayouts().back()->AddControlNoSpace(*generatorButton);

  auto* random = new YButton(&page, YString("Random"), YCaptionRef::FromIcon(kRandomizeIcon, 0));
  random->SetHelp(YString(kRandomHarmonicsHelp));
  random->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnRandomHarmonicsButton);
  page.GetLayouts().back()->AddControlNoSpace(*random);

  auto* bar = new YContainer(&page, YString());
  bar->SetLayoutRatio({bar->GetLayoutRatio().width, 0});
  page.GetLayouts().back()->AddControlNoSpace(*bar);
  auto* barRow = new YSideLayout(*bar, YSideLayout::kTop);
  auto* presetsButton = new YButton(bar, YString("Presets"), YCaptionRef::FromIcon(kPresetsIcon, 0));
  presetsButton->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnPresetsButton);
  barRow->AddControlNoSpace(*presetsButton);
  auto* randomize = new YButton(bar, YString("Randomize"), YCaptionRef::FromIcon(kRandomizeIcon, 0));
  randomize->ButtonClicked.AddCallback(this, &YOscillatorEditor::OnRandomizeButton);
  barRow->AddControlNoSpace(*randomize);

  auto* graphsColumn = new YLinearLayout(page, YLinearLayout::kVertical);
  struct GraphPart {
    const char* name;
    const char* help;
    const char* title;
    YHarmonicsGraph* graph;
    float* values;
    YGraphEditor** editor;
    void (YOscillatorEditor::*changed)(const YStepGraphArgs&);
  };
  // Both graphs are set up by the same loop and differ in what is listed here. A row ties a graph
  // to its value array, to the place where its editor pointer is kept and to its own callback,
  // because levels and phases raise different list events.
  const GraphPart parts[2] = {
      {"Magnitudes", kMagnitudesHelp, "Level", &graphs_->Magnitudes, generator_->EditHarmonics.Magnitudes,
       &graphs_->MagnitudesEditor, &YOscillatorEditor::OnMagnitudeChanged},
      {"Phases", kPhasesHelp, "Phase", &graphs_->Phases, generator_->EditHarmonics.Phases, &graphs_->PhasesEditor,
       &YOscillatorEditor::OnPhaseChanged}};
  for (const GraphPart& part : parts) {
    auto* editor = new YGraphEditor(&page, YString(part.name));
    editor->SetHelp(YString(part.help));
    editor->Options &= ~(ShowZoomerX | ShowZoomerY | LabelsBottom);
    if (YControl* zoomer = editor->GetZoomerX()) zoomer->SetVisible(false);
    if (YControl* zoomer = editor->GetZoomerY()) zoomer->SetVisible(false);
    editor->XGridSubdivisions = 0;
    editor->SetControlType(kFlatType);
    // The graph works on the generator's own array, and both graphs share the address of the one
    // count, so a new number of harmonics reaches them without a call. The X labels have no such
    // link and need RebuildHarmonicScale.
    part.graph->values = part.values;
    part.graph->count = &generator_->HarmonicCount;
    part.graph->HarmonicChanged.AddCallback(this, part.changed);
    editor->AddGraphObject(*part.graph, YGraphRangeSource::Object);
    auto* name = new YStatic(editor, YString("GraphName"), TextCaption(part.title), false);
    (new YSideLayout(*editor, YSideLayout::kLeft))->AddControlNoSpace(*name);
    graphsColumn->AddControlNoSpace(*editor);
    *part.editor = editor;
  }
  // Has to follow the loop, which stores the two editor pointers this call hands the finished
  // scale to.
  RebuildHarmonicScale();
}

void YOscillatorEditor::ConnectGeneratorEvents() {
  // These callbacks bring in edits made elsewhere, for example in an auxiliary window. Their
  // handlers refresh or repaint and do not themselves commit the generator or raise the editor's
  // change event, so an incoming edit is not published a second time.
  for (auto& event : generator_->GroupEdited) event.AddCallback(this, &YOscillatorEditor::OnGeneratorRefresh);
  for (YEnvelope* envelope : {&generator_->CustomShape, &generator_->Transform, &generator_->AmplitudeTransform})
    envelope->PointsChanged.AddCallback(this, &YOscillatorEditor::OnEnvelopeRefresh);
  generator_->UpdatedEvent.AddUniqueCallback(this, &YOscillatorEditor::OnGeneratorUpdated);
}

void YOscillatorEditor::AttachOwnerParameters() {
  YShapeParameters* owner = generator_->ShapeParameters;
  // A generator without owner parameters has nothing to mirror; the knobs then work on the edit
  // settings alone.
  if (owner == nullptr) return;
  const std::pair<YKnob*, YGeneratorRangeParameter*> ties[4] = {{shapeKnob_, &owner->Shape},
                                                                 {customKnob_, &owner->CustomMorph},
                                                                 {stepKnob_, &owner->StepSequencer},
                                                                 {smoothKnob_, &owner->Smoothness}};
  for (const auto& [knob, parameter] : ties) {
    AttachParameterToControl(*parameter, *knob);
    parameter->RefreshControl();
  }
}

// ---- modes and updates ----

void YOscillatorEditor::UpdateModeControls() {
  // Page visibility and the state of Convert are derived here from the generator's mode and
  // nowhere else, so code that changes Mode has to get here afterwards, directly or through
  // Actualise. Convert takes the shape of the normal page and is therefore off in harmonics mode.
  const bool normal = generator_->Mode == YGeneratorMode::Normal;
  const bool harmonics = generator_->Mode == YGeneratorMode::Harmonics;
  normalButton_->SetSwitched(normal);
  normalPage_->SetVisible(normal);
  harmonicsButton_->SetSwitched(harmonics);
  harmonicsPage_->SetVisible(harmonics);
  convertButton_->SetEnabled(normal);
}

void YOscillatorEditor::RequestGeneratorUpdate() {
  // With a listener on EditedEvent the edit is just marked and the rest is left to whoever
  // listens. Without one nobody else would do it, so the generator is committed and updated here.
  // OnModeButton, OnHarmonicCountChange and the harmonic graphs bypass this choice and commit
  // directly.
  if (generator_->EditedEvent.GetCallbackCount() > 0) {
    generator_->MarkEdited(YGeneratorEdit::Settings);
    return;
  }
  generator_->CommitSettings();
  generator_->Update();
}

// Common end of an edit made with a knob, in the viewer or in an auxiliary window. The generator
// comes first and the editor's own change event last, so a listener of that event finds the edit
// already passed on.
void YOscillatorEditor::OnSubWindowChange() {
  RequestGeneratorUpdate();
  InvalidateSelf();
  ExecuteOnChange(*this);
}

void YOscillatorEditor::ExecuteSettingEvent(int32_t setting) {
  // The listeners run before this returns, so a caller must have stored the new value first.
  generator_->SettingChanged[setting].ExecuteImmediately(YSignalGeneratorEventArgs{nullptr, generator_});
}

// Renews the X labels after a change of the harmonic count. Both editors let go of the scale first
// and get it back at the end, so neither holds it while it is emptied and refilled. The lock
// covers just the refill.
void YOscillatorEditor::RebuildHarmonicScale() {
  using YAxis = YGraphEditor::YAxis;
  YGraphEditor* editors[2] = {graphs_->MagnitudesEditor, graphs_->PhasesEditor};
  for (YGraphEditor* editor : editors)
    if (editor != nullptr) editor->SetScale(YAxis::X, nullptr);
  {
    YScopedLock hold(graphs_->ScaleLock);
    graphs_->Scale.Clear();
    // Limits the count for the labels without changing the generator, since this also runs right
    // after a preset has been applied.
    const int32_t n = std::clamp(generator_->HarmonicCount, kMinHarmonics, kMaxHarmonics);
    // Runs to n inclusive, which gives n + 1 labels spread over 0 to 1: with 32 harmonics, label 8
    // sits at 0.25 and label 32 at 1.
    for (int32_t i = 0; i <= n; ++i) {
      const YString text = IntegerToString(i, 10);
      graphs_->Scale.AddItem(YCaptionRef(text, kTextAlignment), static_cast<double>(i) / n, 0);
    }
  }
  for (YGraphEditor* editor : editors)
    if (editor != nullptr) editor->SetScale(YAxis::X, &graphs_->Scale);
  InvalidateSelf();
}

// ---- the virtual operations ----

void YOscillatorEditor::Actualise() {
  InvalidateSelf();
  // A preset, a menu choice or a parameter may have written the values without going through the
  // knobs, so they are told to catch up.
  for (YKnob* knob : {shapeKnob_, customKnob_, stepKnob_, smoothKnob_})
    if (knob != nullptr) knob->Actualise();
  InvalidateSelf();
  UpdateModeControls();
}

void YOscillatorEditor::UpdateAppearance() {
  UpdateModeControls();
  generator_->GetPresetManager().UpdateControls();
  YControl::UpdateAppearance();
  Actualise();
}

void YOscillatorEditor::GetHelp(YXMLItem& item) {
  YString text = GetHelpText();
  // The shared text is a supplement: without help text of its own the editor reports an empty
  // "info" and leaves the macro out.
  if (!text.IsEmpty()) text += MacroText("F_SignalGenerator");
  item.SetAttribute(YHashedName(YString("info")), YVariant(text));
}

void YOscillatorEditor::ResetState() {
  YControl::ResetState();
  generator_->Reset(true);
  // Written after Reset, so that the editor's own depths win over whatever it leaves in these
  // three fields.
  generator_->EditSettings.EnvelopeDepth = kResetCustomDepth;
  generator_->EditSettings.StepDepth = kResetStepDepth;
  generator_->EditSettings.Smoothness = kResetSmoothness;
}

void YOscillatorEditor::ExportSubWindows(YManualWriter* writer) {
  // The manual shows the current shape as harmonics; the user's own harmonics, count, settings and
  // mode come back afterwards.
  const YSignalGeneratorSettings settings = generator_->EditSettings;
  const auto harmonics = std::make_unique<YHarmonicSettings>(generator_->EditHarmonics);
  const int32_t count = generator_->HarmonicCount;
  const YGeneratorMode mode = generator_->Mode;
  generator_->UseSampleShape();
  // Brings the harmonics page up to date with the converted shape before it is written out.
  Actualise();
  WriteSubWindowManual(*harmonicsPage_, writer, YString("#"), 1, 0);
  generator_->EditSettings = settings;
  generator_->EditHarmonics = *harmonics;
  generator_->HarmonicCount = count;
  generator_->Mode = mode;
  // What was put back above are edit values. Without the commit and the update the generator would
  // go on with what the conversion left behind. The labels follow because the count may have
  // changed back, for instance from a converted 64 to the user's 32.
  generator_->CommitSettings();
  generator_->Update();
  RebuildHarmonicScale();
  Actualise();
}

bool YOscillatorEditor::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  // As a window of its own the editor stores the generator just when it is told to save its sub
  // controls; embedded, it does so regardless. LoadState applies the same test, so the two
  // conditions have to change together.
  if (IsWindow() && !HasFlag(YControlFlag::SaveSubControlState)) return true;
  generator_->Store(YStoreContext{YStoreContext::kSaving, &item.GetSubitem(YString("value"))});
  return true;
}

void YOscillatorEditor::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  if (IsWindow() && !HasFlag(YControlFlag::SaveSubControlState)) return;
  YXMLItem* stored = item.FindSubitem(YString("value"));
  // A state without this item leaves the generator as it is.
  if (stored == nullptr) return;
  generator_->Store(YStoreContext{0, stored});
  // The loaded count has not passed through its control, so it is held in range before the labels
  // are built from it.
  countSetting_->Clamp();
  RebuildHarmonicScale();
  Actualise();
}

// ---- callbacks ----

void YOscillatorEditor::OnPresetApplied(const YPresetChangedArgs& args) {
  (void)args;
  // A preset can bring another mode and another number of harmonics, so the labels and the choice
  // of page are renewed, not just the drawing.
  RebuildHarmonicScale();
  Invalidate();
  UpdateModeControls();
  ExecuteOnChange(*this);
}

void YOscillatorEditor::OnModeButton(const YControlArgs& args) {
  const int32_t mode = ButtonValue(args.control);
  if (mode < 0) return;
  generator_->Mode = static_cast<YGeneratorMode>(mode);
  generator_->CommitSettings();
  generator_->Update();
  UpdateModeControls();
  Invalidate();
  ExecuteOnChange(*this);
}

void YOscillatorEditor::OnConvertButton(const YControlClickArgs& args) {
  (void)args;
  // The conversion works on the generator itself and can change its mode and count, so labels and
  // pages are renewed. UpdateModeControls then also disables the very button that was clicked,
  // once the mode is no longer Normal.
  generator_->UseSampleShape();
  RebuildHarmonicScale();
  UpdateModeControls();
  Invalidate();
  ExecuteOnChange(*this);
}

void YOscillatorEditor::OnShapeButton(const YControlClickArgs& args) {
  const int32_t shape = ButtonValue(args.control);
  if (shape < 0) return;
  generator_->EditSettings.Shape = shape;
  // With owner parameters the commit is left out and the Shape event below carries the change to
  // its listeners. A generator standing alone has no such parameters to react, so it is committed
  // on the spot.
  if (generator_->ShapeParameters == nullptr) {
    generator_->CommitSettings();
    generator_->Update();
  }
  if (shapeKnob_ != nullptr) shapeKnob_->Actualise();
  InvalidateSelf();
  ExecuteSettingEvent(static_cast<int32_t>(YGeneratorSetting::Shape));
  ExecuteOnChange(*this);
}

void YOscillatorEditor::OnHarmonicCountChange(const YControlArgs& args) {
  (void)args;
  generator_->CommitSettings();
  generator_->Update();
  RebuildHarmonicScale();
  InvalidateSelf();
  ExecuteOnChange(*this);
}

void YOscillatorEditor::OnHarmonicsEdited() {
  generator_->CommitSettings();
  generator_->Update();
  InvalidateSelf();
  ExecuteOnChange(*this);
}

// The generator is committed and the editor's change event raised before the list event, so
// listeners of the latter meet a generator that already has the new level. The index tells them
// which harmonic moved.
void YOscillatorEditor::OnMagnitudeChanged(const YStepGraphArgs& args) {
  OnHarmonicsEdited();
  generator_->ListChanged[static_cast<int32_t>(YGeneratorList::HarmonicLevels)].ExecuteImmediately(
      YGeneratorListEventArgs{nullptr, generator_, args.index, 0});
}

void YOscillatorEditor::OnPhaseChanged(const YStepGraphArgs& args) {
  OnHarmonicsEdited();
  generator_->ListChanged[static_cast<int32_t>(YGeneratorList::HarmonicPhases)].ExecuteImmediately(
      YGeneratorListEventArgs{nullptr, generator_, args.index, 0});
}

// The edit is published whichever control sent it; the sender then decides which setting event
// follows. A control that is none of the four knobs gets the update but no setting event.
void YOscillatorEditor::OnKnobChanged(const YControlArgs& args) {
  OnSubWindowChange();
  YGeneratorSetting setting = YGeneratorSetting::Shape;
  if (args.control == customKnob_) {
    setting = YGeneratorSetting::CustomMorph;
  } else if (args.control == stepKnob_) {
    setting = YGeneratorSetting::StepSequencer;
  } else if (args.control == smoothKnob_) {
    setting = YGeneratorSetting::Smoothness;
  } else if (args.control != shapeKnob_) {
    return;
  }
  ExecuteSettingEvent(static_cast<int32_t>(setting));
}

void YOscillatorEditor::OnViewerChanged(const YControlArgs& args) {
  (void)args;
  OnSubWindowChange();
  // The phase has an event of its own, so listeners that mirror it hear of a change made in the
  // viewer.
  ExecuteSettingEvent(static_cast<int32_t>(YGeneratorSetting::Phase));
}

void YOscillatorEditor::OnPresetsButton(const YControlClickArgs& args) {
  generator_->GetPresetManager().OnPresetsButtonClick(args.control);
}

void YOscillatorEditor::OnRandomizeButton(const YControlClickArgs& args) {
  (void)args;
  // Nothing is refreshed here. The editor listens to this manager's PresetChangedEvent, and
  // OnPresetApplied does the refreshing.
  generator_->GetPresetManager().Randomize();
}

void YOscillatorEditor::OnCustomEditButton(const YControlClickArgs& args) {
  (void)args;
  ToggleCustomShapeWindow();
}

void YOscillatorEditor::OnStepEditButton(const YControlClickArgs& args) {
  (void)args;
  ToggleStepSequencerWindow();
}

void YOscillatorEditor::OnAdvancedButton(const YControlClickArgs& args) {
  (void)args;
  ToggleAdvancedSettingsWindow();
}

void YOscillatorEditor::OnGeneratorButton(const YControlClickArgs& args) {
  (void)args;
  ToggleHarmonicGeneratorWindow();
}

void YOscillatorEditor::OnRandomHarmonicsButton(const YControlClickArgs& args) {
  OnRandomizeHarmonics(args);
}

void YOscillatorEditor::OnCustomShapeManual(const YManualExportArgs& args) { ExportCustomShapeToManual(args.writer); }
void YOscillatorEditor::OnStepSequencerManual(const YManualExportArgs& args) {
  ExportStepSequencerToManual(args.writer);
}
void YOscillatorEditor::OnAdvancedSettingsManual(const YManualExportArgs& args) {
  ExportAdvancedSettingsToManual(args.writer);
}
void YOscillatorEditor::OnHarmonicGeneratorManual(const YManualExportArgs& args) {
  ExportHarmonicGeneratorToManual(args.writer);
}

void YOscillatorEditor::OnGeneratorRefresh(const YSignalGeneratorEventArgs& args) {
  (void)args;
  Actualise();
}

void YOscillatorEditor::OnEnvelopeRefresh(const YEnvelopePointsChangedArgs& args) {
  (void)args;
  Actualise();
}

void YOscillatorEditor::OnGeneratorUpdated(const YSignalGeneratorEventArgs& args) {
  (void)args;
  // Repaints the viewer alone; the knobs are refreshed through the group and envelope events
  // instead.
  if (viewer_ != nullptr) viewer_->InvalidateSelf();
}

// ---- the step sequencer and the custom shape ----

namespace {

constexpr char kStepSequencerHelp[] =
    "<name>Signal generator step sequencer editor</name> draws the step sequencer shape: choose how many steps "
    "there are and give each one its value and its shape. Square-edged steps may sound harsh; raising "
    "<reference>Smoothness</reference> softens them for a little CPU, unless generator parameters are "
    "modulated.";

// Whether a window the editor keeps is on screen: shown and of a size that can be seen.
bool IsWindowVisible(const YControl& window) {
  const YSize size = window.GetSize();
  return size.width > 0 && size.height > 0 && window.IsShown();
}

// A window kept while the editor lives: the toggle hides one on screen and shows one closed through
// its own button or squeezed to nothing as it was. A window that cannot be made leaves none.
template <class Window, class Make>
void ToggleKeptWindow(std::unique_ptr<Window>& slot, Make make) {
  if (slot) {
    if (IsWindowVisible(*slot)) {
      slot->OnClose();
    } else {
      slot->Show();
    }
    return;
  }
  std::unique_ptr<Window> made = make();
  slot = std::move(made);
  slot->Show();
}

// A window never reused: the toggle closes and destroys one on screen, and one opened again starts
// from the generator's current values.
template <class Window, class Make>
void ToggleRebuiltWindow(std::unique_ptr<Window>& slot, Make make) {
  if (slot) {
    // Read before OnClose, after which the window would count as hidden whatever it was before. A
    // window that was on screen ends here. One the user had closed is thrown away as well, but a
    // new one follows below.
    const bool shown = IsWindowVisible(*slot);
    slot->OnClose();
    slot.reset();
    if (shown) return;
  }
  std::unique_ptr<Window> made = make();
  slot = std::move(made);
  slot->Show();
}

}  // namespace

std::unique_ptr<YStepSequenceEditor> CreateStepSequencerWindow(YOscillatorEditor& editor) {
  YSignalGenerator& generator = editor.GetGenerator();
  // A top-level window of the editor's module like the other auxiliary windows, owned by the
  // editor's window: as a child of the editor it would be laid out, saved and hidden with it.
  YWindowsModule* module = editor.GetModule();
  YControl* parent = module != nullptr ? &module->GetRootControl() : &editor;
  // The window gets the addresses of the step count and the step values and edits them directly,
  // so it must be gone before the generator is. The destructor sees to that for the window kept in
  // stepSequencerWindow_.
  auto window = std::make_unique<YStepSequenceEditor>(parent, YString("SignalGenerator_StepSequencer"),
                                                      YString("Step sequencer"), &generator.StepItemCount,
                                                      generator.EditSettings.StepValues, &generator, &editor);
  window->SetHelp(YString(kStepSequencerHelp));
  return window;
}

void YOscillatorEditor::ToggleStepSequencerWindow() {
  ToggleRebuiltWindow(stepSequencerWindow_, [this] {
    std::unique_ptr<YStepSequenceEditor> made = CreateStepSequencerWindow(*this);
    // Attached here and not in CreateStepSequencerWindow, so the temporary window of the manual
    // export, made by the same function, does not report changes to the editor.
    made->Changed.AddCallback(this, &YOscillatorEditor::OnAuxiliaryWindowChanged);
    return made;
  });
}

void YOscillatorEditor::ExportStepSequencerToManual(YManualWriter* writer) {
  // A window of its own for the page, never the one the button shows.
  std::unique_ptr<YStepSequenceEditor> window = CreateStepSequencerWindow(*this);
  WriteSubWindowManual(*window, writer, YString(), -1, 0);
}

void YOscillatorEditor::ToggleCustomShapeWindow() {
  ToggleRebuiltWindow(customShapeWindow_, [this] {
    auto made = std::make_unique<YOscillatorCustomShape>(*this, *generator_);
    made->Changed.AddCallback(this, &YOscillatorEditor::OnAuxiliaryWindowChanged);
    return made;
  });
}

void YOscillatorEditor::ExportCustomShapeToManual(YManualWriter* writer) {
  // A window of its own for the page, never the one the button shows.
  YOscillatorCustomShape window(*this, *generator_);
  WriteSubWindowManual(window, writer, YString(), -1, 0);
}

void YOscillatorEditor::OnAuxiliaryWindowChanged(const YControlArgs& args) {
  (void)args;
  // An edit in an auxiliary window ends like one made with a knob, but without a setting event,
  // because the sender does not say here which value changed.
  OnSubWindowChange();
}

// ---- the advanced settings ----

void YOscillatorEditor::ToggleAdvancedSettingsWindow() {
  // The second click hides this window and does not destroy it, unlike the step sequencer and the
  // custom shape. It and its references into the generator therefore live on until the editor is
  // destroyed.
  ToggleKeptWindow(advancedSettingsWindow_, [this] {
    auto made = std::make_unique<YOscillatorAdvancedSettings>(*generator_, *this);
    made->Changed.AddCallback(this, &YOscillatorEditor::OnAuxiliaryWindowChanged);
    return made;
  });
}

void YOscillatorEditor::ExportAdvancedSettingsToManual(YManualWriter* writer) {
  // A window of its own for the page, never the one the button shows.
  YOscillatorAdvancedSettings window(*generator_, *this);
  WriteSubWindowManual(window, writer, YString(), -1, 0);
}

// ---- the harmonics generator ----

void YOscillatorEditor::ToggleHarmonicGeneratorWindow() {
  ToggleKeptWindow(harmonicGeneratorWindow_, [this] {
    auto made = std::make_unique<YOscillatorHarmonicGenerator>(*generator_, *this);
    made->Changed.AddCallback(this, &YOscillatorEditor::OnAuxiliaryWindowChanged);
    return made;
  });
}

void YOscillatorEditor::ExportHarmonicGeneratorToManual(YManualWriter* writer) {
  // A window of its own for the page, never the one the button shows.
  YOscillatorHarmonicGenerator window(*generator_, *this);
  WriteSubWindowManual(window, writer, YString(), -1, 0);
}

void YOscillatorEditor::OnRandomizeHarmonics(const YControlClickArgs& args) {
  uint8_t modifiers = args.modifiers;
  // Ctrl counts whether the click reports it or the control does. It lowers the amount from 1 to
  // 0.1, which varies the present settings slightly instead of replacing them.
  if (args.control != nullptr) modifiers |= args.control->GetKeyModifiers();
  const double amount = (modifiers & kKeyModifierControl) != 0 ? 0.1 : 1.0;
  generator_->RandomizeHarmonicSettings(amount);
  // Works the new generator settings out into the edit harmonics, the arrays the two graphs
  // display. It has to come after the randomizing and before the update request, or the request
  // would go out with the previous harmonics.
  generator_->TransformHarmonics(generator_->EditHarmonics);
  YOscillatorHarmonicGenerator::RequestHarmonicsUpdate(*generator_, true);
  // An open generator window shows the new values at its next paint.
  if (harmonicGeneratorWindow_) harmonicGeneratorWindow_->Invalidate();
  InvalidateSelf();
  ExecuteOnChange(*this);
}

// ---- the signal type menu ----

const YBitmap* YOscillatorEditor::GetShapeIcon(int32_t shape) const noexcept {
  // Null for an index outside the shapes, and also for a shape whose icon has not been painted
  // yet, since the icons are made when the menu is first opened.
  if (shape < 0 || shape >= kShapeCount) return nullptr;
  return shapeIcons_[static_cast<size_t>(shape)].get();
}

void YOscillatorEditor::PaintShapeIcon(YBitmap& icon, int32_t shape, YColor colour, const YStyle* style) {
  // Setting the lowest bit makes both sides odd, which gives the curve a middle row: 60 by 40
  // becomes 61 by 41, with row 20 in the centre.
  const int32_t w = ScaledLength(style, kIconWidth, false) | 1;
  const int32_t e = ScaledLength(style, kIconHeight, true);
  const int32_t h = e | 1;
  icon.SetSize(w, h);
  // Alpha 0 with the colour bytes of the line, so that blending the curve over the background
  // brings in no foreign tint.
  icon.Fill(colour & 0x00FFFFFFu);
  YDrawerToYBitmap drawer(icon);
  const uint32_t a = colour >> 24;
  // The area under the curve gets a quarter of the colour's opacity: alpha 255 gives 256 / 4 = 64.
  const YColor column = IconColour(colour, (a + 1) / 4);
  BuildGeneratorShapes();  // an icon may be painted before any generator has run
  const float* table = ShapeTable(std::clamp(shape, 0, kShapeCount - 1)).Values;
  // Both divisions are done on integers. For a height of 41, f is 20 and d is 40 / 2 = 20, so a
  // sample of 1 lands on row 0 and one of -1 on row 40, the last.
  const double f = h / 2;
  const double d = (e & ~1) / 2;
  YPointArray points;
  // The table holds one period of a repeating signal. Starting from its last value and ending,
  // after the loop, at its first draws the step between two periods at the icon's borders, if the
  // shape has one there.
  points.Add(YPointF{0.0, f - table[kShapeTableSize - 1] * d});
  for (int32_t x = 0; x < w; ++x) {
    // Spreads the table over the w columns. Rounding may carry the index up to kShapeTableSize
    // itself; the remainder on the next line folds that back to entry 0.
    const auto index = static_cast<int64_t>(std::lround(static_cast<double>(x) * kShapeTableSize / w));
    const double s = table[index % kShapeTableSize];
    const double y = f - s * d;
    points.Add(YPointF{static_cast<double>(x), y});
    const auto row = static_cast<int32_t>(std::lround(y));
    const auto centre = static_cast<int32_t>(f);
    // A bar from the centre row to the curve. The two rows are sorted because the curve may lie on
    // either side of the centre: a sample of 0.5 at height 41 gives rows 10 to 20, one of -0.5
    // rows 20 to 30.
    drawer.FillRectangle(YRect{x, std::min(centre, row), x, std::max(centre, row)}, column, kDrawOverlay);
  }
  points.Add(YPointF{static_cast<double>(w), f - table[0] * d});
  drawer.PolyLineF(points, YLineStyle{IconColour(colour, 255), 1, kDrawOverlay}, YPoint{0, 0});
}

// With Ctrl held no menu opens; the phase goes back to 0 and is published like an edit. Otherwise
// a fresh menu with a row for each shape is shown, and the choice arrives in OnSignalTypeChosen.
void YOscillatorEditor::ShowSignalTypeMenu(const YControlClickArgs& args) {
  uint8_t modifiers = args.modifiers;
  if (args.control != nullptr) modifiers |= args.control->GetKeyModifiers();
  if ((modifiers & kKeyModifierControl) != 0) {
    generator_->EditSettings.Phase = 0.0;
    ExecuteSettingEvent(static_cast<int32_t>(YGeneratorSetting::Phase));
    RequestGeneratorUpdate();
    InvalidateSelf();
    ExecuteOnChange(*this);
    return;
  }
  // A closed menu is kept until this point or until the editor is destroyed, because
  // OnSignalTypeChosen runs inside the menu's own Closed event and must not destroy it there.
  signalTypeMenu_.reset();
  signalTypeMenu_ = std::make_unique<YPopupMenu>(*this, YString("SignalTypeMenu"));
  YPopupMenu& menu = *signalTypeMenu_;
  menu.SetColumnCount(kMenuColumns);
  // The menu's own style is preferred and the editor's is the fallback. Should both be null,
  // ScaledLength leaves the icon at its unscaled size.
  const YStyle* style = menu.GetStyle() != nullptr ? menu.GetStyle() : GetStyle();
  for (int32_t i = 0; i < kShapeCount; ++i) {
    auto& icon = shapeIcons_[static_cast<size_t>(i)];
    // Icons are painted once and reused by later menus. The one pixel bitmap is not shown: it just
    // gives the drawer a target while it is asked for the colour that belongs to the menu's
    // present state.
    if (!icon) {
      YBitmap probe(YSize{1, 1});
      YDrawerToYBitmap drawer(probe);
      drawer.SetStyle(const_cast<YStyle*>(style));
      drawer.SetPaintedControl(&menu);
      drawer.SetControlState(menu.GetPaintState());
      YColor colour = 0;
      drawer.GetColor(colour, 1);
      // Painted completely before it enters shapeIcons_, so a throw on the way leaves the slot
      // empty and the next opening tries again.
      auto made = std::make_unique<YBitmap>();
      PaintShapeIcon(*made, i, colour, style);
      icon = std::move(made);
    }
    // The caption is given the bitmap's address, so the icons have to outlive the menu. That is
    // why the destructor drops the menu first and the icons last.
    YCaptionRef caption = YSharedCaption::WithBitmap(icon.get(), kIconPictureAlignment);
    YCaption& edit = caption.Edit();
    edit.SetText(YString(ShapeTable(i).Name));
    edit.SetAlignment(kMenuCaptionAlignment);
    auto row = std::make_unique<YMenuItem>();
    // The row's number is the shape's index; it comes back as the menu's chosen value.
    row->InitFromCaption(caption, i);
    // The menu takes the row over. The unique_ptr is released after this call, so a throw here
    // frees the row.
    menu.AppendItem(row.get());
    (void)row.release();
  }
  menu.Closed.AddCallback(this, &YOscillatorEditor::OnSignalTypeChosen);
  menu.Open();
}

void YOscillatorEditor::OnSignalTypeChosen(const YControlArgs& args) {
  (void)args;
  if (!signalTypeMenu_) return;
  // The cast to unsigned lets one comparison reject both a negative value and one past
  // kLastMenuValue, since -1 turns into a huge number.
  const auto value = static_cast<uint64_t>(signalTypeMenu_->GetChosenValue());
  if (value > static_cast<uint64_t>(kLastMenuValue)) return;
  // A value that passed the test but lies beyond the shapes is taken as the last shape.
  const double shape = static_cast<double>(std::min<uint64_t>(value, kShapeCount - 1));
  shapeSetting_->MarkChanged();
  if (shapeSetting_->GetValue() != shape) shapeSetting_->SetValue(shape);
  if (shapeKnob_ != nullptr) shapeKnob_->Actualise();
  // Written directly as well, so the edit value is the exact whole number of the shape whatever
  // the setting made of it, and it is in place before the event runs.
  generator_->EditSettings.Shape = shape;
  ExecuteSettingEvent(static_cast<int32_t>(YGeneratorSetting::Shape));
  RequestGeneratorUpdate();
  InvalidateSelf();
  ExecuteOnChange(*this);
}
