/*
 * Keeps one 32-bit colour in step across a palette, a picker, seven sliders, a hex field and two
 * colour boxes. Every edit ends in Apply, which splits the colour into the channel settings and
 * refreshes the parts from them; most handlers get there through SetColor, while the picker and
 * the hex field call Apply themselves because they need other flags. Neither SetColor nor Apply
 * reports a change: the handlers call PostChange afterwards, and OnPresetApplied does so for
 * presets. The sliders write into channels_ through settings_, so their handlers find the new
 * values there.
 */
#include "gui/editors/YColorEditor.h"

#include <memory>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YRandom.h"
#include "core/text/YShortString.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YColorSwatch.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/values/YColorPicker.h"
#include "gui/controls/values/YTracker.h"
#include "gui/editors/YColorSelectButton.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "model/parameters/YSetting.h"

namespace {

constexpr uint8_t kEditorCaptionAlignment = 24;
constexpr int32_t kChannelMaximum = 255;
// One palette row per value, brightest first. With two saturations and ten hues this gives 4 x 2 x
// 10 = 80 buttons, the number kPaletteButtons states.
constexpr int32_t kPaletteValues[] = {255, 191, 127, 63};
constexpr int32_t kPaletteSaturations[] = {255, 127};
constexpr YSize kPaletteGap{20, 1};
// The tag of a mode check box's mode number.
constexpr int32_t kModeTag = YTag("CEMD");

const char* const kChannelNames[YColorEditor::kChannelCount] = {"Red", "Green", "Blue", "Alpha",
                                                                "Hue", "Saturation", "Value"};

YHashedName EditorKey(const char* name) { return YHashedName(YString(name)); }

// Keeps the low eight bits, so a value out of range wraps instead of being clamped: 256 becomes 0
// and -1 becomes 255.
uint8_t ChannelByte(int32_t value) noexcept { return static_cast<uint8_t>(value & 0xFF); }

// Bits 16 to 23 of the next shared random state.
uint32_t RandomByte() noexcept { return YRandom::Draw() & 0xFFu; }

// Without a style the length is returned unscaled.
int32_t ScaledEditorLength(const YControl& control, int32_t length, bool vertical) {
  const YStyle* style = control.GetStyle();
  if (style == nullptr) return length;
  return vertical ? style->ScaleY(length) : style->ScaleX(length);
}

}  // namespace

// Each setting edits its own slot of channels_. All seven must exist before Build runs, because
// BuildChannels hands them to the sliders and Apply writes through them.
YColorEditor::YColorEditor(YControl* parent, const YString& name, const Link& link) : YPanel(parent, name, true) {
  for (int32_t i = 0; i < kChannelCount; ++i) {
    settings_[i] = std::make_unique<YIntSetting>(&channels_[i], 0, 1);
    settings_[i]->SetDefault(0);
  }
  if (link.IsBound())
    colour_ = Link::Bind(*link.GetBinding());
  else
    colour_ = Link(link.IsSet() ? link.Get() : 0);
  SetFlag(YControlFlag::TabStop, false);
  // While this flag is off, LoadState stops after the panel's own state and leaves the colour
  // alone; it has to be turned on before loading for a saved colour to come back.
  SetFlag(YControlFlag::SaveSubControlState, false);
  Build();
}

// Runs while the bar buttons and the preset manager, which were given callbacks into this object,
// still exist: members are destroyed only after the destructor's body.
YColorEditor::~YColorEditor() { DisconnectAll(); }

// Creates the parts from top to bottom, then sizes them, and only then applies the start colour,
// when every part that Apply refreshes exists.
void YColorEditor::Build() {
  random_.SetName(YString("Random"));
  random_.SetCaption(YCaptionRef(YString("Random"), kEditorCaptionAlignment));
  random_.SetHelpText(YString("<name><img icon=randomize> Random</name> button generates a random color, it does "
                              "not change the alpha channel."));
  random_.Clicked.AddCallback(this, &YColorEditor::OnRandom);
  random_.SetEndsGroup(true);
  AddAppearanceListener(random_);
  randomWithAlpha_.SetName(YString("RandomizeWithAlpha"));
  randomWithAlpha_.SetCaption(YCaptionRef(YString("Random with alpha"), kEditorCaptionAlignment));
  randomWithAlpha_.SetHelpText(YString("<name><img icon=randomize> Random</name> button generates a random color, "
                                       "it modifies alpha channel as well as all color components."));
  randomWithAlpha_.Clicked.AddCallback(this, &YColorEditor::OnRandomWithAlpha);
  randomWithAlpha_.SetEndsGroup(true);
  AddAppearanceListener(randomWithAlpha_);

  presets_.SetTarget(this, YString("ycolor"), nullptr, YString());
  presetBar_.Add(presets_, *this, 1, false, true, true);
  presetBar_.AddClipboardButtons(presets_, *this);
  // LoadPreset sets the colour without reporting it, so this callback is what turns an applied
  // preset into a change of the editor.
  presets_.PresetChangedEvent.AddUniqueCallback(this, &YColorEditor::OnPresetApplied);

  BuildPalette();
  AddPlacementLayout(*this, 0, 10, 0, 0);

  // The picker has to exist before BuildChannels, which reads its mode to decide which mode box
  // starts checked.
  picker_ = new YColorPicker(this, YString("field"));
  picker_->Changed.AddCallback(this, &YColorEditor::OnPickerChange);
  (new YSideLayout(*this, YSideLayout::kLeft))->AddControl(*picker_);

  BuildChannels();
  AddPlacementLayout(*this, 10, 10, 10, 10);

  auto* boxes = new YLinearLayout(*this, YLinearLayout::kHorizontal);
  box_ = new YColorSwatch(this, YString("ColorBox"));
  previous_ = new YColorSwatch(this, YString("ColorBoxPrevious"));
  for (YColorSwatch* swatch : {box_, previous_}) {
    swatch->SetColor(colour_.Get());
    swatch->SetLayoutBorder({0, 0});
    boxes->AddControl(*swatch);
  }
  // Only the previous box reacts to clicks; the box of the new colour is a plain display.
  previous_->SetSwatchFlags(YColorSwatch::kClickable);
  previous_->Clicked.AddCallback(this, &YColorEditor::OnPreviousColorClick);
  // Controls made in code measure themselves only when asked to: every part does, so the bands
  // and grids take the sizes their controls need, and so does the editor (a window of its own
  // when the colour select button opens it).
  SizeFromContent();
  for (YControl* child : GetChildren()) {
    child->SizeFromContent();
  }
  // The sliders, the picker, the field and both boxes start from the colour the editor was given.
  Apply(colour_.Get(), true, true, false);
}

// Fills palette_ in the order GetPaletteButtons promises: the greys first, then each grid row from
// left to right.
void YColorEditor::BuildPalette() {
  auto* greys = new YSideLayout(*this, YSideLayout::kTop);
  const auto addButton = [this](YLayout& layout, YColor colour) {
    // The assigning link marks the colour as set; a link without that mark would leave the button
    // at kNoColor.
    auto* button = new YColorSelectButton(this, YString(), Link::Assign(colour));
    button->SetMinimumClientSize({0, kButtonHeight});
    button->SetControlType(YButton::kFlatControlType);
    button->ButtonClicked.AddCallback(this, &YColorEditor::OnPaletteButton);
    layout.AddControlNoSpace(*button);
    palette_.push_back(button);
  };
  for (int32_t i = 0; i < kGreyCount; ++i) {
    // Dividing by 8, one less than the count of greys, makes the row reach both ends: 0, 31, 63,
    // 95, 127, 159, 191, 223, 255.
    const auto grey = static_cast<uint32_t>(i * 255 / 8);
    addButton(*greys, 0xFF000000u | grey << 16 | grey << 8 | grey);
  }
  auto* grid = new YGridLayout(*this, kPaletteColumns);
  for (const int32_t value : kPaletteValues) {
    for (const int32_t saturation : kPaletteSaturations) {
      for (int32_t i = 0; i < kPaletteHues; ++i) {
        YColor colour = 0xFF000000u;
        // Here the hue is divided by the full count, so the last one is 9 * 255 / 10 = 229 and the
        // row stops short of 255, which would bring back the red it starts with.
        ConvertHSVToRGB(colour, ChannelByte(i * 255 / kPaletteHues), ChannelByte(saturation), ChannelByte(value));
        addButton(*grid, colour);
      }
      // The gap goes between the saturated and the half saturated hues and fills a cell of its
      // own: 10 + 1 + 10 = 21, which is kPaletteColumns. Without it, or with another number of
      // hues, the rows would no longer line up with the values.
      if (saturation == kPaletteSaturations[0]) {
        auto* gap = new YControl(this, YString());
        gap->SetControlType(0);
        gap->SetMinimumClientSize(kPaletteGap);
        gap->SetLayoutRatio({0, 0});
        grid->AddControlNoSpace(*gap);
      }
    }
  }
}

// Each grid row is a name and its slider, added in the order of the Channel enum, so sliders_ can
// be indexed by channel. The hue, saturation and value rows have a check box as their name, which
// chooses the picker's mode.
void YColorEditor::BuildChannels() {
  auto* grid = new YGridLayout(*this, 2);
  const auto addSlider = [this, grid](int32_t channel, void (YColorEditor::*onChange)(const YControlArgs&)) {
    YIntSetting& setting = *settings_[channel];
    setting.SetRange(0, kChannelMaximum);
    auto* slider = new YTracker(this, YString(kChannelNames[channel]), &setting, false);
    // Replaces only the minimum width; the height stays what the slider asked for.
    slider->SetMinimumClientSize({kSliderWidth, slider->GetMinimumClientSize().height});
    slider->Changed.AddCallback(this, onChange);
    grid->AddControlNoSpace(*slider);
    sliders_.push_back(slider);
  };
  for (int32_t channel = kRed; channel <= kAlpha; ++channel) {
    const YString name(kChannelNames[channel]);
    auto* label = new YLabel(this, name + YString("label"), YCaptionRef(name, kEditorCaptionAlignment));
    grid->AddControlNoSpace(*label);
    addSlider(channel, &YColorEditor::OnRGBASlider);
  }
  for (int32_t mode = 0; mode < 3; ++mode) {
    // Modes 0, 1 and 2 stand for kHue, kSaturation and kValue, so those three must stay adjacent
    // in the enum.
    const int32_t channel = kHue + mode;
    const YString name(kChannelNames[channel]);
    auto* box = new YCheckBox(this, name + YString("label"), YCaptionRef(name, kEditorCaptionAlignment),
                              YCheckBox::StateLink::Assign(mode == picker_->GetMode() ? 1 : 0));
    // The box carries its mode number in its first tagged entry: the checked box names the mode.
    auto number = std::make_unique<YTaggedNumber>(mode);
    // The box takes the number over here. The pointer is released only after the call, so an
    // exception thrown on the way cannot leak it, and it must be released then or it would be
    // deleted twice.
    box->SetTaggedValueFrom(0, kModeTag, number.get(), YObjectKind::Owned);
    number.release();
    modes_.Add(box);
    modeBoxes_[mode] = box;
    box->SetLayoutRatio({0, box->GetLayoutRatio().height});
    box->Changed.AddCallback(this, &YColorEditor::OnPickerModeButton);
    grid->AddControlNoSpace(*box);
    addSlider(channel, &YColorEditor::OnHSVSlider);
  }
  // This text is provisional: the channels do not hold the start colour yet, and Apply at the end
  // of Build rewrites it.
  hex_ = new YEdit(this, YString("hex"), FormatColorHex(GetChannelColor()), false);
  AddControlWithLabel(*this, YCaptionRef(YString("Hex"), kEditorCaptionAlignment), *hex_);
  hex_->Changed.AddCallback(this, &YColorEditor::OnHexEdit);
}

// Uses the four RGBA settings only; hue, saturation and value play no part. Red 48, green 128,
// blue 192 and alpha 255 give 0xFF3080C0.
YColor YColorEditor::GetChannelColor() const noexcept {
  return static_cast<YColor>(ChannelByte(channels_[kAlpha])) << 24 |
         static_cast<YColor>(ChannelByte(channels_[kRed])) << 16 |
         static_cast<YColor>(ChannelByte(channels_[kGreen])) << 8 | ChannelByte(channels_[kBlue]);
}

// The record is received first and the colour read back afterwards, so with a bound record the
// parts show the outside colour. Callers that act for the user must call PostChange themselves.
void YColorEditor::SetColor(const Link& record, bool updatePicker, bool setPrevious) {
  if (record.IsBound() || record.IsSet()) changed_ = true;
  colour_.Receive(record);
  Apply(colour_.Get(), updatePicker, setPrevious, false);
}

// Brings the link, the settings and the parts to the given colour. The flags let a caller spare
// the part the edit came from: the picker handler passes updatePicker false, the hex handler
// keepHexText true. It does not touch changed_, so a caller that bypasses SetColor sets that
// itself.
void YColorEditor::Apply(YColor colour, bool updatePicker, bool setPrevious, bool keepHexText) {
  colour_.Set(colour);
  // In the order of kRed to kAlpha, so that the index also selects the setting: 0xFF3080C0 gives
  // 48, 128, 192, 255.
  const int32_t bytes[4] = {static_cast<int32_t>((colour >> 16) & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
                            static_cast<int32_t>(colour & 0xFF), static_cast<int32_t>(colour >> 24)};
  for (int32_t i = kRed; i <= kAlpha; ++i) settings_[i]->WriteValue(bytes[i]);
  uint8_t h = 0, s = 0, v = 0;
  ConvertRGBToHSV(colour, h, s, v);
  // A black says nothing about hue and saturation, a grey nothing about hue: the sliders stay.
  settings_[kValue]->WriteValue(v);
  // Lets a colour survive a trip through black. With hue 100 and saturation 200, dragging the
  // value to 0 gives RGB 0, 0, 0, which converts back to saturation 0; as neither is written,
  // dragging the value up again finds 100 and 200 still in place.
  if (v != 0) {
    settings_[kSaturation]->WriteValue(s);
    if (s != 0) settings_[kHue]->WriteValue(h);
  }
  // Comes after all seven writes, so no slider is refreshed from a half updated colour.
  for (YTracker* slider : sliders_) slider->Actualise();
  if (updatePicker && picker_ != nullptr) {
    // The picker redraws the strip and the plane a changed component shows, and only those:
    // drawing both again here would double the cost of every colour change.
    picker_->SetColor(ChannelByte(channels_[kHue]), ChannelByte(channels_[kSaturation]),
                      ChannelByte(channels_[kValue]));
    picker_->InvalidateSelf();
  }
  if (!keepHexText && hex_ != nullptr) hex_->SetText(FormatColorHex(colour));
  if (box_ != nullptr) {
    box_->SetColor(colour);
    box_->InvalidateSelf();
  }
  // The previous box follows only when a colour is set from outside or loaded from properties or
  // state. The editor's own edits leave it, so it stays the colour to go back to.
  if (setPrevious && previous_ != nullptr) {
    previous_->SetColor(colour);
    previous_->InvalidateSelf();
  }
  InvalidateSelf();
}

void YColorEditor::PostChange() { PostControlChangeEvent(*this); }

// Takes the button's whole colour, alpha included. BuildPalette makes its colours opaque, so a
// click also moves the alpha slider to 255.
void YColorEditor::OnPaletteButton(const YControlClickArgs& args) {
  const auto* button = dynamic_cast<const YColorSelectButton*>(args.control);
  if (button == nullptr) return;
  SetColor(Link::Assign(button->GetColor()), true, false);
  PostChange();
}

// The moved slider has already written its channel, so the four settings together are the new
// colour; Apply then derives hue, saturation and value from it.
void YColorEditor::OnRGBASlider(const YControlArgs&) {
  SetColor(Link::Assign(GetChannelColor()), true, false);
  PostChange();
}

// Converts the three HSV settings to RGB and takes alpha from its own setting, as HSV has none.
void YColorEditor::OnHSVSlider(const YControlArgs&) {
  YColor colour = static_cast<YColor>(ChannelByte(channels_[kAlpha])) << 24;
  ConvertHSVToRGB(colour, ChannelByte(channels_[kHue]), ChannelByte(channels_[kSaturation]),
                  ChannelByte(channels_[kValue]));
  SetColor(Link::Assign(colour), true, false);
  PostChange();
}

// The picker's components are stored before Apply because Apply skips the hue of a grey and the
// hue and saturation of a black. Without these writes the sliders would keep their old positions
// while the picker moves through such colours.
void YColorEditor::OnPickerChange(const YControlArgs&) {
  settings_[kHue]->WriteValue(picker_->GetHue());
  settings_[kSaturation]->WriteValue(picker_->GetSaturation());
  settings_[kValue]->WriteValue(picker_->GetValue());
  YColor colour = static_cast<YColor>(ChannelByte(channels_[kAlpha])) << 24;
  ConvertHSVToRGB(colour, picker_->GetHue(), picker_->GetSaturation(), picker_->GetValue());
  changed_ = true;
  // The picker already shows this colour, so it is not updated again.
  Apply(colour, false, false, false);
  PostChange();
}

void YColorEditor::OnHexEdit(const YControlArgs&) {
  // Rewriting the field while the user types would make every key a whole colour ("F" reads
  // "00000FFF"): the text stays as typed, only the colour follows.
  changed_ = true;
  Apply(ParseColorHex(hex_->GetText()), true, false, true);
  PostChange();
}

// The previous box keeps its colour, so a further click returns to it again.
void YColorEditor::OnPreviousColorClick(const YControlClickArgs&) {
  SetColor(Link::Assign(previous_->GetColor()), true, false);
  PostChange();
}

// Spends four draws like OnRandomWithAlpha and in the same order, so both buttons get the same
// red, green and blue from the same random state.
void YColorEditor::OnRandom(const YBarButtonArgs&) {
  (void)RandomByte();  // the alpha draw, unused: the alpha setting stays
  const uint32_t blue = RandomByte();
  const uint32_t green = RandomByte();
  const uint32_t red = RandomByte();
  const YColor colour = static_cast<YColor>(ChannelByte(channels_[kAlpha])) << 24 | red << 16 | green << 8 | blue;
  SetColor(Link::Assign(colour), true, false);
  PostChange();
}

void YColorEditor::OnRandomWithAlpha(const YBarButtonArgs&) {
  // Each draw is a statement of its own because C++ does not fix the order in which the operands
  // of one expression are evaluated; drawn inside the call below, the bytes could change places.
  const uint32_t alpha = RandomByte();
  const uint32_t blue = RandomByte();
  const uint32_t green = RandomByte();
  const uint32_t red = RandomByte();
  SetColor(Link::Assign(alpha << 24 | red << 16 | green << 8 | blue), true, false);
  PostChange();
}

// Reads the mode from the tag BuildChannels put on the checked box, and leaves the picker alone
// when no box is checked or the tag is no number. The strip and the plane show different
// components in each mode, so both are rendered again before the repaint.
void YColorEditor::ApplyPickerMode() {
  const YCheckBox* current = modes_.GetCurrent();
  if (current == nullptr) return;
  const auto* number = dynamic_cast<const YTaggedNumber*>(current->GetTaggedValue(kModeTag));
  if (number == nullptr) return;
  picker_->SetMode(static_cast<int32_t>(number->GetValue()));
  picker_->RenderStrip();
  picker_->RenderPlane();
  picker_->InvalidateSelf();
}

void YColorEditor::OnPickerModeButton(const YControlArgs&) { ApplyPickerMode(); }

void YColorEditor::OnPresetApplied(const YPresetChangedArgs&) { PostChange(); }

bool YColorEditor::GetPresetCaption(const YXMLItem& item, YCaptionRef& caption) {
  const YColor colour = ParseColorHex(item.GetAttributeText(EditorKey("value"), YString()));
  auto bitmap = std::make_shared<YBitmap>(
      YSize{ScaledEditorLength(*this, kSwatchWidth, false), ScaledEditorLength(*this, kSwatchHeight, true)});
  bitmap->Fill(colour);
  YCaption& own = caption.Edit();
  // The raw pointer has to be taken before the next line moves the shared one away and leaves it
  // null. Handing the bitmap over as the owned object keeps it alive for the caption after this
  // method returns.
  own.SetBitmap(bitmap.get());
  own.SetOwnedObject(std::move(bitmap));
  return true;
}

bool YColorEditor::SavePreset(YXMLItem& element, int32_t, void*, bool, const YString&) {
  element.SetAttribute(EditorKey("value"), YVariant(FormatColorHex(GetChannelColor())));
  return true;
}

// The previous box is left alone, so a click on it undoes the preset.
bool YColorEditor::LoadPreset(YXMLItem& element, void*) {
  SetColor(Link::Assign(ParseColorHex(element.GetAttributeText(EditorKey("value"), YString()))), true, false);
  return true;
}

void YColorEditor::ReadProperties(YXMLItem& element) {
  YPanel::ReadProperties(element);
  if (const YXMLAttribute* colour = element.FindAttribute(EditorKey("color")))
    SetColor(Link::Assign(ParseColorHex(colour->GetValue().ToString())), true, true);
}

void YColorEditor::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  minimum = {ScaledEditorLength(*this, kMinimumSide, false), ScaledEditorLength(*this, kMinimumSide, true)};
  preferred = minimum;
}

// The colour is written whatever SaveSubControlState says; only LoadState looks at the flag.
bool YColorEditor::SaveState(YXMLItem& item) {
  YPanel::SaveState(item);
  item.SetAttribute(EditorKey("color"), YVariant(FormatColorHex(GetChannelColor())));
  return true;
}

void YColorEditor::LoadState(YXMLItem& item) {
  YPanel::LoadState(item);
  if (!HasFlag(YControlFlag::SaveSubControlState)) return;
  // The current colour is the fallback, so a state without the attribute keeps it, though the
  // previous box is still set to it.
  const YString text = item.GetAttributeText(EditorKey("color"), FormatColorHex(GetChannelColor()));
  SetColor(Link::Assign(ParseColorHex(text)), true, true);
  // Has to follow the base's LoadState, since it reads which mode box is checked.
  ApplyPickerMode();
}
