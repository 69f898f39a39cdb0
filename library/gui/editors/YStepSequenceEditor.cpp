/*
 * Builds a window for editing a step sequence: the number of steps, their values and, with a
 * generator, their shapes, quantization and base line. The controls and the graph write directly
 * into the caller's count and value arrays and into the generator, so there is no separate copy to
 * accept on OK. Larger changes run through Apply, which commits to the generator, tells the list
 * listeners about the steps in use and runs the window's change event. UpdateScales keeps the
 * graph's axes in line with count, base and quantization. Cancel copies back the state saved by
 * the constructor and applies it like any other change.
 */
#include "gui/editors/YStepSequenceEditor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/containers/YInlineArray.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YRandom.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "model/generator/YGeneratorShapes.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YValueStore.h"

namespace {

constexpr uint8_t kCaptionAlignment = 24;
constexpr int32_t kWindowCaptionType = 2;
constexpr YSize kGraphMinimum{300, 200};
constexpr YSize kInitialSize{380, 360};
// The type buttons and the second row of controls exist only with a generator, hence the larger
// start size.
constexpr YSize kInitialSizeWithTypes{560, 500};
constexpr int32_t kGraphFlags = 0x73;
constexpr int32_t kBarOpacity = 220;
constexpr uint8_t kIconAlignment = kTextAlignCenter | kTextAlignVCenter;

YCaptionRef Caption(const char* text) { return YCaptionRef(YString(text), kCaptionAlignment); }

YCaptionRef CaptionWithIcon(const char* text, int32_t icon) {
  YCaptionRef caption = Caption(text);
  caption.Edit().SetIcon(icon);
  return caption;
}

// The window that owns the editor's: the owner's, else the parent's (none for a module root, which
// InitWindow leaves aside itself).
YControl* OwnerWindow(YControl* parent, YControl* owner) noexcept {
  YControl* from = owner != nullptr ? owner : parent;
  return from != nullptr ? from->GetWindow() : nullptr;
}

YGeneratorListEventArgs ListRecord(YSignalGenerator* generator, int32_t index) noexcept {
  return YGeneratorListEventArgs{nullptr, generator, index, 0};
}

YEvent<YGeneratorListEventArgs>& ListEvent(YSignalGenerator& generator, YGeneratorList list) noexcept {
  return generator.ListChanged[static_cast<int32_t>(list)];
}

// A preset's step value in the range the generator renders: outside -1..1 it would drive the
// output past full scale.
double SaneStepValue(double value) noexcept { return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0; }

}  // namespace

// Both count and values are borrowed pointers and must not be null. The values array has to hold
// kMaxSteps entries whatever the current count is, because backup, cancel and preset loading go
// through all of them. The generator may be null; the window then edits plain values without
// shapes.
YStepSequenceEditor::YStepSequenceEditor(YControl* parent, const YString& name, const YString& title, int32_t* count,
                                         double* values, YSignalGenerator* generator, YControl* owner)
    : YControl(parent, name), count_(count), values_(values), generator_(generator) {
  // The window takes the size its parts ask for, from a start that holds them.
  SizeFromContent();
  SetSize(generator_ != nullptr ? kInitialSizeWithTypes : kInitialSize);
  if (GetModule() != nullptr) InitWindow(OwnerWindow(parent, owner), title, false, {}, {}, false);

  // The unique_ptr owns the setting until AddKnob takes it over below; countSetting_ keeps the
  // plain pointer across that hand-over.
  ownCount_ = std::make_unique<YIntSetting>(count_, kMinSteps, kMaxSteps);
  countSetting_ = ownCount_.get();
  stepScale_.BuildIntegerScale(0, 10, 1);
  percentScale_.BuildPercentScale(0, 100, 20);
  // The value 1 stands for no quantization and is shown as "Off". The setting starts on the
  // window's own ownQuantization_, so quantization_ can be read even when there is no generator
  // and no knob.
  ownQuantizationSetting_ =
      std::make_unique<YSpecialIntSetting>(&ownQuantization_, 1, YString("Off"), 1, kMaxQuantization);
  quantization_ = ownQuantizationSetting_.get();

  // Colour number 1 of the style: the own colour has alpha 0.
  stepGraph_.SetColorIndex(1);
  stepGraph_.SetColor(0xFFFFFF);
  stepGraph_.SetAlphaFactor(1.0f);
  stepGraph_.SetFlags(kGraphFlags);
  stepGraph_.SetRanges({0.0, 1.0}, {0.0, 1.0});
  // The value -1 means that no shape is selected; a type button that is switched off writes the
  // same value.
  stepGraph_.selectedType = -1;
  stepGraph_.valueMinimum = -1.0;
  stepGraph_.valueMaximum = 1.0;
  stepGraph_.baseValue = 0.0;
  stepGraph_.quantization = 1;
  stepGraph_.barColorNumber = 1;
  stepGraph_.barOpacity = kBarOpacity;
  // The graph works on the caller's arrays in place, so a drawn step needs no copying back.
  stepGraph_.values = values_;
  stepGraph_.count = count_;
  stepGraph_.generator = generator_;

  SetFlag(YControlFlag::SaveSubControlState, false);
  SetCaptionType(kWindowCaptionType);
  SetFlag(YControlFlag::ShowSubControlHelp, true);

  if (generator_ != nullptr) {
    generator_->GroupEdited[static_cast<int32_t>(YGeneratorEditGroup::Steps)].AddCallback(
        this, &YStepSequenceEditor::OnGeneratorRepaint);
  }
  // All kMaxSteps values are saved, not just those in use, so Cancel also restores steps that come
  // into view when the count is raised.
  backup_.count = *count_;
  std::copy(values_, values_ + kMaxSteps, backup_.values.begin());
  if (generator_ != nullptr) std::copy(generator_->StepTypes, generator_->StepTypes + kMaxSteps, backup_.types.begin());
  // Every drawn step reaches the generator's step-value listeners and the editor's owner.
  stepGraph_.StepChanged.AddCallback(this, &YStepSequenceEditor::OnStepChanged);

  if (generator_ != nullptr) {
    // The button binds to a bool while the generator keeps a number, so baseLowest_ mirrors the
    // setting and OnBaseClicked writes it back.
    baseLowest_ = generator_->StepBaseLowest != 0;
    baseButton_ = std::make_unique<YBarButton>();
    baseButton_->SetName(YString("StepBaseLowest"));
    baseButton_->SetCaption(Caption("Base on 0%"));
    baseButton_->SetToggle(true);
    baseButton_->SetValue(YBoolRef::Bind(baseLowest_));
    baseButton_->Clicked.AddCallback(this, &YStepSequenceEditor::OnBaseClicked);
    AddAppearanceListener(*baseButton_);
  }

  graphEditor_ = new YGraphEditor(this, YString("graph"));
  graphEditor_->AddGraphObject(stepGraph_, YGraphRangeSource::Object);
  graphEditor_->SetMinimumClientSize(kGraphMinimum);
  graphEditor_->Options &= ~(ShowZoomerX | ShowZoomerY);
  if (YControl* bar = graphEditor_->GetZoomerX()) bar->SetVisible(false);
  if (YControl* bar = graphEditor_->GetZoomerY()) bar->SetVisible(false);
  graphEditor_->XGridSubdivisions = 0;
  SetClientControl(graphEditor_);

  // Cancel alone gets a handler here, since the edits are already in place when OK is pressed.
  YButton* cancel = AddOkCancelButtons(0, nullptr, YCaptionRef(), YCaptionRef());
  cancel->ButtonClicked.AddCallback(this, &YStepSequenceEditor::OnCancelClicked);

  presets_.SetTarget(this, YString("YStepSequence"), nullptr, YString());
  presetBar_.Add(presets_, *this, 1, false, true, true);
  presetBar_.AddClipboardButtons(presets_, *this);

  if (generator_ != nullptr) {
    // The icons come first: the type buttons' captions take pointers to these bitmaps, which
    // icons_ goes on owning.
    BuildIcons();
    BuildTypePanel();
  }

  new YGridLayout(*this, generator_ != nullptr ? 4 : 2);
  // From here the knob owns the setting, and ownCount_ is empty.
  countKnob_ = AddKnob(Caption("Number of steps"), YString("Count"), ownCount_.release(), true);
  countKnob_->Changed.AddCallback(this, &YStepSequenceEditor::OnCountChanged);

  if (generator_ != nullptr) {
    // Rebinding makes the knob and UpdateScales work on the generator's own quantization. It has
    // to happen before the first UpdateScales below, which reads the value for the Y axis.
    quantization_->Bind(&generator_->StepQuantization);
    quantizationKnob_ =
        AddKnob(Caption("Quantization"), YString("Quantization"), ownQuantizationSetting_.release(), true);
    quantizationKnob_->Changed.AddCallback(this, &YStepSequenceEditor::OnQuantizationChanged);
    AddPlacementLayout(*this, 0, 8, 0, 0);
    auto* row = new YSideLayout(*this, YSideLayout::kTop);
    // Inside this block the name values means the button and hides the constructor's parameter;
    // the step array is still reachable as values_.
    auto* values = new YButton(this, YString("RandomValues"), CaptionWithIcon("Random values", kRandomIcon));
    values->SetHelp(YString(
        "<name><img icon=randomize> Random values</name> button generates random sequence of values, but keeps the "
        "shape of each step."));
    values->ButtonClicked.AddCallback(this, &YStepSequenceEditor::OnRandomValuesClicked);
    row->AddControlNoSpace(*values);
    auto* shapes = new YButton(this, YString("RandomShapes"), CaptionWithIcon("Random shapes", kRandomIcon));
    shapes->SetHelp(YString(
        "<name><img icon=randomize> Random shapes</name> button generates random sequence of shapes, but keeps the "
        "values of each step."));
    shapes->ButtonClicked.AddCallback(this, &YStepSequenceEditor::OnRandomShapesClicked);
    row->AddControlNoSpace(*shapes);
  }

  // Runs this late because it uses the graph editor and the quantization setting without checking
  // them for null.
  UpdateScales();
  // Every part measures itself: the side strips get the room their buttons and knobs need and the
  // graph takes the rest.
  SizeTreeFromContent();
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
}

YStepSequenceEditor::~YStepSequenceEditor() {
  DisconnectAll();
  // The step graph leaves the graph editor as it goes; the knobs own the settings they show, so
  // the children the base destroys later find everything they use.
}

// Resolves the style colour once through a drawer on a throwaway one-pixel bitmap, set up with
// this control's style and paint state, then paints one icon per shape with it.
void YStepSequenceEditor::BuildIcons() {
  // The style's colour 1 as the editor paints it.
  YBitmap probe(YSize{1, 1});
  YDrawerToYBitmap drawer(probe);
  drawer.SetStyle(GetStyle());
  drawer.SetPaintedControl(this);
  drawer.SetControlState(GetPaintState());
  YColor colour = 0;
  drawer.GetColor(colour, 1);
  for (int32_t type = 0; type < kTypeCount; ++type) {
    auto icon = std::make_unique<YBitmap>();
    PaintTypeIcon(*icon, type, colour);
    icons_[static_cast<size_t>(type)] = std::move(icon);
  }
}

// Type 0 gets the top strip to itself and the other 36 shapes fill a grid of 4 columns, which
// makes 9 rows. Needs the icons from BuildIcons.
void YStepSequenceEditor::BuildTypePanel() {
  typePanel_ = new YContainer(this, YString("Types"));
  (new YSideLayout(*this, YSideLayout::kLeft))->AddControlNoSpace(*typePanel_);
  auto* top = new YSideLayout(*typePanel_, YSideLayout::kTop);
  auto* grid = new YGridLayout(*typePanel_, 4);
  for (int32_t type = 0; type < kTypeCount; ++type) {
    const YCaptionRef caption = YSharedCaption::WithBitmap(icons_[static_cast<size_t>(type)].get(), kIconAlignment);
    auto* button = new YButton(typePanel_, YString::FromUTF8("Type" + std::to_string(type)), caption);
    button->SetSwitchable(true);
    button->SetUnswitchable(true);
    button->SetSwitchedValue(type);
    button->SetUnswitchedValue(-1);
    // All the buttons share the graph's selectedType: switching on button 5 writes 5, and
    // switching it off again writes -1.
    button->BindSharedValue(&stepGraph_.selectedType);
    button->ButtonClicked.AddCallback(this, &YStepSequenceEditor::OnTypeClicked);
    if (type == 0) {
      top->AddControlNoSpace(*button);
    } else {
      grid->AddControlNoSpace(*button);
    }
    typeButtons_[static_cast<size_t>(type)] = button;
  }
  // One ring: switching a type on repaints the one that was on.
  for (int32_t type = 0; type < kTypeCount; ++type)
    typeButtons_[static_cast<size_t>(type)]->SetNextInRing(typeButtons_[static_cast<size_t>((type + 1) % kTypeCount)]);
}

// Gives null for a type out of range, and also when no icons were built because there is no
// generator.
const YBitmap* YStepSequenceEditor::GetTypeIcon(int32_t type) const noexcept {
  if (type < 0 || type >= kTypeCount) return nullptr;
  return icons_[static_cast<size_t>(type)].get();
}

YButton* YStepSequenceEditor::GetTypeButton(int32_t type) const noexcept {
  if (type < 0 || type >= kTypeCount) return nullptr;
  return typeButtons_[static_cast<size_t>(type)];
}

// A dark colour is scaled up until its brightest channel reaches 255, which keeps its hue; a
// bright one, with a channel at 128 or more, turns black. For example 0x404020 has c = 64 and
// becomes 0xFFFF7F. Alpha is kept.
YColor YStepSequenceEditor::IconContrastColor(YColor colour) noexcept {
  const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  const uint32_t c = std::max({r, g, b});
  const YColor alpha = colour & 0xFF000000u;
  // Black has no hue to scale and would divide by zero below, so it becomes white.
  if (c == 0) return alpha | 0xFFFFFF;
  const uint32_t k = c < 128 ? 255 : 0;
  return alpha | ((r * k / c) << 16) | ((g * k / c) << 8) | (b * k / c);
}

// Draws the shape as filled columns in the contrast colour on a background of the given colour,
// then traces its edge. The type is clamped, so an unknown number still reads a valid shape table.
void YStepSequenceEditor::PaintTypeIcon(YBitmap& icon, int32_t type, YColor colour) {
  constexpr int32_t kBottom = kIconSize - 1;
  icon.SetSize(kIconSize, kIconSize);
  icon.Fill(colour & 0x00FFFFFFu);
  YDrawerToYBitmap drawer(icon);
  const YColor contrast = IconContrastColor(colour);
  const float* shape = StepShapeTable(std::clamp(type, 0, kTypeCount - 1)).Values;
  YPointArray outline;
  outline.Add(YPointF{0.0, static_cast<double>(kBottom)});
  for (int32_t i = 0; i < kIconSize; ++i) {
    // One column stands for kIconSize table points, so the last index read is kIconSize *
    // (kIconSize - 1), and the shape table must reach at least that far.
    const double s = shape[kIconSize * i];
    // A shape value of 1 reaches row 0 and a value of 0 leaves just the bottom row filled. The
    // outline below uses the unrounded height, so it runs smoother than the columns.
    const int32_t top = kBottom - static_cast<int32_t>(std::trunc(kBottom * s));
    drawer.FillRectangle(YRect{i, top, i, kBottom}, contrast, kDrawOverlay);
    outline.Add(YPointF{static_cast<double>(i), kBottom - kBottom * s});
  }
  outline.Add(YPointF{static_cast<double>(kBottom), static_cast<double>(kBottom)});
  drawer.PolyLineF(outline, YLineStyle{colour, 1, kDrawOverlay}, YPoint{0, 0});
}

// Writes the limited number back to the caller's own variable, not to a local copy.
void YStepSequenceEditor::ClampCount() noexcept { *count_ = std::clamp(*count_, kMinSteps, kMaxSteps); }

void YStepSequenceEditor::RepaintGraph() {
  if (graphEditor_ != nullptr) graphEditor_->InvalidateSelf();
}

// Brings both axes in line with the current settings. It also clamps the count, so callers that
// change the count can rely on a valid one afterwards.
void YStepSequenceEditor::UpdateScales() {
  using YAxis = YGraphEditor::YAxis;
  ClampCount();
  const int32_t n = *count_;
  // Each scale is taken off its axis before being rebuilt and is then set again, so the graph
  // editor is not left holding a list while its items change.
  graphEditor_->SetScale(YAxis::X, nullptr);
  // Labels 1 .. n at the steps' left edges and a mark at the end.
  stepScale_.BuildStepScale(1, n + 1, 1);
  graphEditor_->SetScale(YAxis::X, &stepScale_);
  graphEditor_->SetScale(YAxis::Y, nullptr);

  stepGraph_.baseValue = 0.0;
  const bool fromZero = generator_ != nullptr && generator_->StepBaseLowest != 0;
  // The vertical range starts at 0 when the steps stand on the lowest level, otherwise at -1.
  graphEditor_->SetDataRange(YAxis::Y, {fromZero ? 0.0 : -1.0, 1.0});

  const int32_t q = std::clamp(quantization_->GetValue(), 1, kMaxQuantization);
  stepGraph_.quantization = q;
  if (q < 2) {
    percentScale_.BuildPercentScale(fromZero ? 0 : -100, 100, 20);
    graphEditor_->SetScale(YAxis::Y, &percentScale_);
  } else {
    levelScale_.Clear();
    for (int32_t i = 0; i < q; ++i) {
      // Reached with q of 2 or more, so the divisor is at least 1. For q = 5 the labels 0 to 4 sit
      // at 0, 0.25, 0.5, 0.75 and 1.
      levelScale_.AddItem(YSharedCaption::FromText(std::to_string(i).c_str(), YValueList::kCaptionAlignment),
                          static_cast<double>(i) / (q - 1), 0);
    }
    graphEditor_->SetScale(YAxis::Y, &levelScale_);
  }
  RepaintGraph();
}

// The generator is committed and updated first, so the listeners called afterwards meet the new
// state. Both list events run for each step in use, whether or not that step changed. Without a
// generator, what remains is the change event and the repaint.
void YStepSequenceEditor::Apply() {
  if (generator_ != nullptr) {
    generator_->CommitSettings();
    generator_->Update();
    // The count belongs to the caller and may have been changed elsewhere, so it is limited again
    // before it is used as an index bound.
    const int32_t n = std::clamp(*count_, 0, kMaxSteps);
    for (int32_t i = 0; i < n; ++i) {
      ListEvent(*generator_, YGeneratorList::StepValues).ExecuteImmediately(ListRecord(generator_, i));
      ListEvent(*generator_, YGeneratorList::StepShapes).ExecuteImmediately(ListRecord(generator_, i));
    }
  }
  ExecuteOnChange(*this);
  RepaintGraph();
}

// The scales come first because UpdateScales clamps the count that Apply then commits and loops
// over.
void YStepSequenceEditor::OnSettingChange() {
  UpdateScales();
  Apply();
}

// Leaves out Apply on purpose of scope: the step values already stored are not rounded to the new
// levels, and the new quantization takes effect in the axis and the graph's setting.
void YStepSequenceEditor::OnQuantizationChange() {
  UpdateScales();
  RepaintGraph();
}

// Gives each step in use a value from -1 to 1, placed on one of the q levels when quantization is
// on. Shapes are not touched, and no generator is needed.
void YStepSequenceEditor::OnRandomValues() {
  constexpr uint32_t kTop = 0xFFFFFFFFu;
  const int32_t q = std::clamp(quantization_->GetValue(), 1, kMaxQuantization);
  const int32_t n = std::clamp(*count_, 0, kMaxSteps);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t bits = YRandom::Draw();
    // The largest draw maps to 0, so u stays below 1.
    const double u = bits == kTop ? 0.0 : static_cast<double>(bits) / static_cast<double>(kTop);
    if (q > 1) {
      // Picks the nearest of q levels: with q = 5 and u = 0.7, 2.8 rounds to k = 3, f is 1.5 and
      // the step becomes 0.5.
      const double k = std::nearbyint(u * (q - 1));
      const float f = static_cast<float>(2.0 * k * (1.0 / (q - 1)));
      values_[i] = static_cast<float>(f - 1.0f);
    } else {
      values_[i] = static_cast<float>(2.0 * u - 1.0);
    }
  }
  Apply();
}

void YStepSequenceEditor::OnRandomShapes() {
  if (generator_ == nullptr) return;
  const int32_t n = std::clamp(*count_, 0, kMaxSteps);
  // The remainder keeps each type within 0 to kTypeCount - 1, the range that the shape tables and
  // icons accept.
  for (int32_t i = 0; i < n; ++i) generator_->StepTypes[i] = static_cast<int32_t>(YRandom::Draw() % kTypeCount);
  Apply();
}

// Restores the arrays in full and then applies, so the generator and its listeners, which have
// already seen the edits, receive the old state as well.
void YStepSequenceEditor::OnCancel() {
  std::copy(backup_.values.begin(), backup_.values.end(), values_);
  *count_ = backup_.count;
  if (generator_ != nullptr) std::copy(backup_.types.begin(), backup_.types.end(), generator_->StepTypes);
  Apply();
}

bool YStepSequenceEditor::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                                     const YString& proposedName) {
  // A false result from the base ends the save before any step data is written to the element.
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  const YStoreContext context{YStoreContext::kSaving, &element};
  element.SetAttribute(YHashedName(YString("Count")), YVariant(*count_));
  int32_t q = quantization_->GetValue();
  StoreInt(context, "Quantization", q, 1);
  StoreDoubleArray32(context, values_, "Item", 0);
  // Types are written for the steps in use, so loading reads them with the count stored beside
  // them.
  if (generator_ != nullptr) StoreIntArray(context, generator_->StepTypes, std::clamp(*count_, 0, kMaxSteps), "Types", 0, 0);
  return true;
}

bool YStepSequenceEditor::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  const YStoreContext loading{0, &element};
  // A preset without a count keeps the present one. The clamp that follows must come before the
  // types are read, because the count sets how many are written into StepTypes.
  if (const YVariant* stored = FindStoredValue(element, "Count")) *count_ = stored->ToInt32();
  ClampCount();
  int32_t q = 1;
  StoreInt(loading, "Quantization", q, 1);
  // A quantization of billions would ask the level scale for as many labels.
  quantization_->SetValue(std::clamp(q, 1, kMaxQuantization));
  StoreDoubleArray32(loading, values_, "Item", 0);
  // Covers the whole array, so steps beyond the loaded count are also in range if the count is
  // raised later.
  for (int32_t i = 0; i < kMaxSteps; ++i) values_[i] = SaneStepValue(values_[i]);
  if (generator_ != nullptr) {
    const int32_t n = *count_;
    StoreIntArray(loading, generator_->StepTypes, n, "Types", 0, 0);
    // A type beyond the 37 shapes would index past their tables and icons.
    for (int32_t i = 0; i < n; ++i) {
      int32_t& type = generator_->StepTypes[i];
      if (type < 0 || type >= kTypeCount) type = 0;
    }
  }
  Apply();
  UpdateScales();
  // The count was changed behind the knob's back, so the knob has to be told to show it.
  if (countKnob_ != nullptr) countKnob_->Actualise();
  return true;
}

// A drawn step takes a shorter route than Apply: one StepValues event for its own index, then the
// change event, without going through the other steps.
void YStepSequenceEditor::OnStepChanged(const YStepGraphArgs& args) {
  if (generator_ != nullptr) ListEvent(*generator_, YGeneratorList::StepValues).ExecuteImmediately(ListRecord(generator_, args.index));
  ExecuteOnChange(*this);
}

// Runs when the generator reports an edit in its Steps group, which lets changes made outside this
// window show up here.
void YStepSequenceEditor::OnGeneratorRepaint(const YSignalGeneratorEventArgs& args) {
  (void)args;
  Actualise();
}

void YStepSequenceEditor::OnBaseClicked(const YBarButtonArgs& args) {
  (void)args;
  // The click has already switched baseLowest_ through the binding. It must reach the generator
  // before OnSettingChange, which reads StepBaseLowest for the vertical range.
  if (generator_ != nullptr) generator_->StepBaseLowest = baseLowest_ ? 1 : 0;
  OnSettingChange();
}

void YStepSequenceEditor::OnCountChanged(const YControlArgs& args) {
  (void)args;
  OnSettingChange();
}

void YStepSequenceEditor::OnQuantizationChanged(const YControlArgs& args) {
  (void)args;
  OnQuantizationChange();
}

void YStepSequenceEditor::OnRandomValuesClicked(const YControlClickArgs& args) {
  (void)args;
  OnRandomValues();
}

void YStepSequenceEditor::OnRandomShapesClicked(const YControlClickArgs& args) {
  (void)args;
  OnRandomShapes();
}

void YStepSequenceEditor::OnCancelClicked(const YControlClickArgs& args) {
  (void)args;
  OnCancel();
}

void YStepSequenceEditor::OnTypeClicked(const YControlClickArgs& args) {
  (void)args;
  // The button has already written the selection into the graph, so a repaint is enough; no step
  // changes until one is drawn.
  Invalidate();
}
