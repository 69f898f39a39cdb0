/*
 * Builds the style configuration window and carries each choice to the running style at once. The
 * handlers for style, size, colours and switches differ only in the flags they hand to Apply,
 * which composes settings from the style's own and the window's state, applies them and has the
 * style reloaded. Colour buttons and switches are bound to fields of the window, so
 * ReadStyleColors updates them by writing those fields. Taking a writable style can move the
 * window to a copy, so the configured style is fetched after that step.
 */
#include "gui/style/YStyleSettingsWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/settings/YVariant.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YSelector.h"
#include "gui/editors/YColorSelectButton.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleSettingsPresets.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/presets/YPresetsWindow.h"

namespace {

constexpr uint8_t kCaptionAlignment = 24;
constexpr int32_t kNormalCaption = 2;

// The names, kSizePercents and the bounds in SizeIndexOf share one index, so a size is added or
// moved in all three together, and kInitialSizeIndex has to keep pointing at "90%". Index 5, for
// example, is "140%", 140 and the bound 141.
constexpr const char* kSizeNames[YStyleSettingsWindow::kSizeCount] = {
    "60%", "80%", "90%", "100%", "120%", "140%", "160%", "180%", "200%", "250%", "300%"};
constexpr YEnumSetting::NameTable kSizeNameTable = kSizeNames;
constexpr int32_t kSizePercents[YStyleSettingsWindow::kSizeCount] = {60, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300};

// The order is the numbering of the main colours: label i belongs to colours_[i] and "MainColor"
// followed by i. The help text below relies on it when it speaks of the first and the fourth
// colour.
constexpr const char* kColorLabels[YStyleSettingsWindow::kColorCount] = {
    "Background", "Title & border", "Text & shapes", "Highlights", "Inactive window overlay"};

constexpr const char* kColorPanelHelp =
    "<name>Color settings panel</name> contains additional visual settings for the selected style, mainly colors. "
    "This way you can alter the appearance of the selected style."
    "<p>The presets offered on this panel are the color schemes of the selected style. Like any other presets "
    "they can be organized into folders, managed, exported and imported."
    "<p>The first 8 color schemes of the Root folder, counted across and then down, are special: when the default "
    "style is used, the software chooses its color scheme from these 8 by its own category. The recommended color "
    "conventions are, in this order: blue for dynamics, green for equalization and filtering, brown for reverb and "
    "delay, grey/blue for modulation, red for limiting, saturation and distortion, cyan/yellow for stereo, "
    "purple/pink for time, pitch and unison, and grey for utilities and tools."
    "<p>Depending on the style, the color that tells the products apart is the Background color (the first one), "
    "the Highlights color (the fourth one) or both of them.";

YCaptionRef Caption(const char* text) { return YCaptionRef(YString(text), kCaptionAlignment); }
YHashedName Key(const char* name) { return YHashedName(YString(name)); }

// Whole texts equal without regard to case and accents.
bool SameName(const YString& a, const YString& b) noexcept {
  // The range compare covers just a.Length() characters, so without the length test "Dark" would
  // equal the start of "Dark Blue".
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, a.Length()) == 0;
}

YControl* WindowParent(YControl* owner, YStyle& style) noexcept {
  YWindowsModule* module = owner != nullptr ? owner->GetModule() : nullptr;
  if (module == nullptr) module = style.GetModule();
  return module != nullptr && module->HasRootControl() ? &module->GetRootControl() : nullptr;
}

// The module's style when it is style and shared: the copy only this module will use from now on.
YStyle& StyleToConfigure(YControl* owner, YStyle& style) {
  // Unlike WindowParent, this looks at the owner's module alone: with a null owner, or a module
  // showing another style, the style passed in is edited in place even if it is shared.
  YWindowsModule* module = owner != nullptr ? owner->GetModule() : nullptr;
  if (module == nullptr || module->GetStyle() != &style || style.GetReferenceCount() <= 1) return style;
  return *module->MakeStyleWritable();
}

}  // namespace

// ---- the frame ----

YBaseStyleConfiguration::YBaseStyleConfiguration(YControl* owner, YStyle& style)
    : YControl(WindowParent(owner, style), YString("YBaseStyleConfiguration")) {
  // From here on configured stands in for style: the preset store, the saved settings and
  // savedStyle_ must name one object, or edits and restores would reach different styles.
  YStyle& configured = StyleToConfigure(owner, style);
  if (GetModule() != nullptr) {
    InitWindow(owner != nullptr ? owner->GetWindow() : nullptr, YString("Style configuration"), false, {}, {},
               false);
  }
  presets_ = std::make_unique<YStyleSettingsPresets>(configured);
  changed_ = false;
  SizeFromContent();
  SetFlag(YControlFlag::MoveToScreenCenter, true);
  // The window writes no file, not even its own place: saving the settings is the caller's choice.
  SetFlag(YControlFlag::AutoSaveState, false);
  if (GetModule() != nullptr) SetStyle(&configured);
  savedSettings_.SetName(YString("StyleConfiguration"));
  configured.SaveSettings(savedSettings_);
  savedStyle_ = &configured;
  // The handler calls Apply, which is pure virtual in this class, so no scheme may be loaded
  // before the derived window is built.
  presets_->PresetChangedEvent.AddCallback(this, &YBaseStyleConfiguration::OnPresetApplied);
}

YBaseStyleConfiguration::~YBaseStyleConfiguration() {
  DisconnectAll();
  // The preset bar's buttons name the store: they go with the children, before it.
  DestroyChildren(0);
}

void YBaseStyleConfiguration::OnPresetApplied(const YPresetChangedArgs& args) {
  (void)args;
  // keepStyle is true because the scheme's values are taken from the style itself: laying the
  // window's old colours over them would undo the scheme. Apply then reads the new colours back
  // into the window.
  Apply(false, true);
}

void YBaseStyleConfiguration::TakeWritableStyle() {
  YWindowsModule* module = GetModule();
  if (module == nullptr || module->GetStyle() == nullptr) return;
  YStyle* const before = module->GetStyle();
  YStyle* const after = module->MakeStyleWritable();
  // Only a style other modules shared at the opening moment is copied, and that copy is taken at
  // construction: this is for a module that shared it again meanwhile.
  if (before == savedStyle_ && after != before && after != nullptr) {
    // savedSettings_ stays as it is, so a later Cancel still restores the opening values, now into
    // the copy. References to the configured style fetched earlier go on naming the old object.
    savedStyle_ = after;
    SetStyle(after);
  }
}

// ---- the window ----

YStyleSettingsWindow::YStyleSettingsWindow(YControl* owner, YStyle& style)
    : YBaseStyleConfiguration(owner, style), sizeSetting_(&sizeIndex_, &kSizeNameTable, kSizeCount) {
  auto* buttons = new YSideLayout(*this, YSideLayout::kBottom);
  auto* content = new YLinearLayout(*this, YLinearLayout::kVertical);
  BuildStyleList(*content);
  BuildSizePanel(*content);
  BuildColorPanel(*content);
  BuildButtons(*buttons);
  // Needs the finished style list, whose selection GetSelectedStyleName reads.
  GetPresets().SetStyleName(GetSelectedStyleName());
  SizeTreeFromContent();
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
}

YStyleSettingsWindow::~YStyleSettingsWindow() {
  // This cannot be left to the base destructor: the bar entries and the preset bar are destroyed
  // as soon as this body ends, before the base part is.
  DisconnectAll();
  // The bar entries and the preset bar are members: the panels listing them go first.
  DestroyChildren(0);
}

void YStyleSettingsWindow::BuildStyleList(YLayout& content) {
  YStyle& style = GetConfiguredStyle();
  // Items are added in the order of names_, so a selected index is also an index into names_;
  // GetSelectedStyleName rests on that.
  style.ListStyleNames(names_);
  styleList_ = new YSelector(this, YString("Styles"), nullptr, false, false);
  styleList_->SetControlType(kStyleListKind);
  styleList_->SetFont(kStyleListFont);
  // The column count is the whole part of the square root, capped at kStyleListMaximumColumns: 10
  // names give 3 columns, 20 give 4, and 30 give 4 instead of 5.
  const auto roots = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(names_.Count()))));
  styleList_->SetColumns(std::min(kStyleListMaximumColumns, roots));
  styleList_->SetVerticalMode(true);
  styleList_->SetMinimumClientSize({style.ScaleX(kStyleListMinimum.width), style.ScaleY(kStyleListMinimum.height)});
  int32_t selected = -1;
  for (int32_t i = 0; i < names_.Count(); ++i) {
    styleList_->AddItem(YCaptionRef(names_[i], kCaptionAlignment));
    if (selected < 0 && SameName(names_[i], style.GetName())) selected = i;
  }
  // A style that is none of the files (the embedded one) has no cell: none is chosen until the user
  // picks one, so a change of size or colour keeps the style.
  if (selected < 0) styleList_->SetOptions(static_cast<uint8_t>(styleList_->GetOptions() | YSelector::kNoClamping));
  styleList_->SetSelected(selected, false);
  content.AddControl(*styleList_);
  // Attached after the first selection is set, so filling the list cannot start an Apply, which
  // would use sizeSelector_ while it is still null.
  styleList_->Changed.AddCallback(this, &YStyleSettingsWindow::OnStyleSelected);
}

void YStyleSettingsWindow::BuildSizePanel(YLayout& content) {
  sizePanel_ = new YPanel(this, YString("size"), true);
  sizePanel_->SetCaption(YString("Size"), kNormalCaption);
  content.AddControl(*sizePanel_);
  new YGridLayout(*sizePanel_, 2);
  // sizeSetting_ points at this field, so it is filled before the selector is made. A factor
  // between two choices shows as the larger: 0.85 appears as "90%", and the style keeps 0.85 until
  // an Apply without keepStyle writes 0.9.
  sizeIndex_ = SizeIndexOf(GetConfiguredStyle().GetResizeFactor());
  sizeSelector_ = new YSelector(sizePanel_, YString("Resize"), &sizeSetting_, false, true);
  sizeSelector_->SetSelected(sizeIndex_, false);
  AddControlWithLabel(*sizePanel_, Caption("Resize"), *sizeSelector_);
  sizeSelector_->Changed.AddCallback(this, &YStyleSettingsWindow::OnSizeChanged);
}

void YStyleSettingsWindow::BuildColorPanel(YLayout& content) {
  colorPanel_ = new YPanel(this, YString("colors"), true);
  colorPanel_->SetCaption(YString("Color settings"), kNormalCaption);
  colorPanel_->SetHelp(YString(kColorPanelHelp));
  content.AddControl(*colorPanel_);
  AddPresetButtons(presetBar_, GetPresets(), *colorPanel_);
  GetPresets().PresetChangedEvent.AddCallback(this, &YStyleSettingsWindow::OnSchemeApplied);
  const YStyle& style = GetConfiguredStyle();
  for (int32_t i = 0; i < kColorCount; ++i) colours_[i] = style.GetConfiguredMainColor(i);
  invert_ = style.GetInvertColors();
  upperCase_ = style.GetEnableUpperCase();

  new YGridLayout(*colorPanel_, 4);
  for (int32_t i = 0; i < kColorCount; ++i) {
    // Each button is bound to its element of colours_, so BuildSettings reads an edited colour
    // there without asking the button.
    auto* button = new YColorSelectButton(colorPanel_, YString::FromUTF8("maincoloreditor" + std::to_string(i)),
                                          YColorSelectButton::Link::Bind(colours_[i]));
    button->SetOpensEditor(true);
    button->SetHelp(YString("<name>Color</name> button shows a color editor to configure particular color."));
    button->SetMinimumClientSize({0, kColorButtonHeight});
    AddControlWithLabel(*colorPanel_, Caption(kColorLabels[i]), *button);
    button->Changed.AddCallback(this, &YStyleSettingsWindow::OnColorChanged);
    colorButtons_[i] = button;
  }

  // The table holds references, so the loop sets up the member entries and binds the member flags
  // themselves, not copies.
  const struct {
    YBarButton& entry;
    bool& value;
    const char* caption;
    const char* name;
    const char* help;
  } switches[] = {
      {invertButton_, invert_, "Invert", "InvertColors",
       "<name>Invert</name> button toggles between the normal and inverted state, where bright colors become dark "
       "and vice versa."},
      {upperCaseButton_, upperCase_, "Upper-case", "EnableUpperCase",
       "<name>Upper-case</name> button enables the upper-case transformation, which makes most labels displayed in "
       "upper-case."},
  };
  for (const auto& s : switches) {
    s.entry.SetName(YString(s.name));
    s.entry.SetCaption(Caption(s.caption));
    s.entry.SetToggle(true);
    s.entry.SetValue(YBoolRef::Bind(s.value));
    s.entry.SetHelpText(YString(s.help));
    s.entry.Clicked.AddCallback(this, &YStyleSettingsWindow::OnSwitchClicked);
    colorPanel_->AddAppearanceListener(s.entry);
  }
}

void YStyleSettingsWindow::BuildButtons(YLayout& row) {
  ok_ = new YButton(this, YString("ok"), YStandardButton::Ok);
  ok_->SetModalValue(YButton::kModalOk);
  ok_->SetMinimumClientSize({0, kButtonHeight});
  ok_->SetHelp(YString("<name><img icon=ok> Ok</name> button accepts the settings and closes the window."));
  row.AddControl(*ok_);
  cancel_ = new YButton(this, YString("cancel"), YStandardButton::Cancel);
  // A button with a modal result runs its click at once, before it ends the window: Cancel restores
  // and ends with 2 there, and the button's own end changes nothing after it.
  cancel_->SetModalValue(YButton::kModalCancel);
  cancel_->SetMinimumClientSize({0, kButtonHeight});
  cancel_->SetHelp(YString("<name><img icon=cancel> Cancel</name> button cancels any changes."));
  cancel_->ButtonClicked.AddCallback(this, &YStyleSettingsWindow::OnCancelClicked);
  row.AddControl(*cancel_);
}

// ---- sizes ----

int32_t YStyleSettingsWindow::SizeIndexOf(double factor) noexcept {
  if (!std::isfinite(factor)) return kInitialSizeIndex;
  // The first bound above the rounded per cent decides, so values between choices go up: 1.004
  // gives 100 and "100%", 1.006 gives 101 and "120%". Negative factors give "60%", and 3.5 passes
  // the last bound and falls back to "90%".
  const double p = std::round(factor * 100.0);
  // The upper bounds (exclusive) of the choices, each a little above its own per cent.
  static constexpr int32_t kBelow[kSizeCount] = {61, 81, 91, 101, 121, 141, 161, 181, 201, 251, 301};
  for (int32_t i = 0; i < kSizeCount; ++i)
    if (p < kBelow[i]) return i;
  return kInitialSizeIndex;
}

int32_t YStyleSettingsWindow::SizePercentOf(int32_t index) noexcept {
  return index >= 0 && index < kSizeCount ? kSizePercents[index] : kSizePercents[kInitialSizeIndex];
}

YString YStyleSettingsWindow::GetSelectedStyleName() const {
  const int32_t selected = styleList_ != nullptr ? styleList_->GetSelected() : -1;
  return selected >= 0 && selected < names_.Count() ? names_[selected] : YString();
}

// ---- applying ----

void YStyleSettingsWindow::BuildSettings(bool useDefaultColors, bool keepStyle, YXMLItem& settings) const {
  // The style's own settings go in first and the window's values are laid over them, so settings
  // this window does not show are carried along.
  GetConfiguredStyle().SaveSettings(settings);
  if (keepStyle) return;
  settings.SetAttribute(Key("Style"), YVariant(GetSelectedStyleName()));
  char name[] = "MainColor0";
  for (int32_t i = 0; i < kColorCount; ++i) {
    // "MainColor" has nine letters, so index 9 is the digit: colour 3 becomes "MainColor3". A
    // single digit allows for at most ten colours.
    name[9] = static_cast<char>('0' + i);
    // The colours saved above are the old style's: a newly chosen one brings its own instead.
    if (useDefaultColors) {
      settings.RemoveAttribute(Key(name));
    } else {
      settings.SetAttribute(Key(name), YVariant(FormatColorHex(colours_[i])));
    }
  }
  // 140 / 100.0 gives 1.4, which SizeIndexOf maps back to the same choice; a whole-number division
  // would give 1.
  settings.SetAttribute(Key("Resize"), YVariant(SizePercentOf(sizeSelector_->GetSelected()) / 100.0));
  settings.SetAttribute(Key("InvertColors"), YVariant(invert_));
  settings.SetAttribute(Key("EnableUpperCase"), YVariant(upperCase_));
  if (useDefaultColors) settings.SetAttribute(Key("SetDefaultColors"), YVariant(true));
}

void YStyleSettingsWindow::Apply(bool useDefaultColors, bool keepStyle) {
  YXMLItem settings(YString("StyleConfiguration"));
  BuildSettings(useDefaultColors, keepStyle, settings);
  TakeWritableStyle();
  // Fetched only now, because TakeWritableStyle may have moved the window to a copy.
  YStyle& style = GetConfiguredStyle();
  YXMLItem before(YString("StyleConfiguration"));
  // The state to fall back on, taken before ApplySettings alters the style. savedSettings_ would
  // not do: it would also drop the earlier changes made in this window.
  style.SaveSettings(before);
  try {
    style.ApplySettings(settings);
    // The style is writable already, hence false. Refresh calls Load, so a failing style file
    // throws inside this try.
    Refresh(false);
  } catch (const YException&) {
    // A style file that cannot be read leaves the style without a definition: the settings in
    // force before come back, so the GUI stays usable, and the caller hears of the failure.
    try {
      style.ApplySettings(before);
      style.Load(GetModule());
      if (YWindows* windows = YWindows::Get()) windows->UpdateStyle(&style);
    } catch (const YException&) {
    }
    // The inner handler has ended by now, so this passes on the first exception, not one from the
    // restoring.
    throw;
  }
  // After a change of size, colour or switch the window's fields are what was just applied; in
  // these two cases the style holds colours the window has not seen.
  if (useDefaultColors || keepStyle) ReadStyleColors();
  GetPresets().SetStyleName(GetSelectedStyleName());
}

void YStyleSettingsWindow::ReadStyleColors() {
  const YStyle& style = GetConfiguredStyle();
  for (int32_t i = 0; i < kColorCount; ++i) {
    // Writing the bound field sets no control's value, so no Changed event starts another Apply;
    // the button only needs repainting.
    colours_[i] = style.GetConfiguredMainColor(i);
    colorButtons_[i]->InvalidateSelf();
  }
  invert_ = style.GetInvertColors();
  upperCase_ = style.GetEnableUpperCase();
  colorPanel_->Invalidate();
}

void YStyleSettingsWindow::Refresh(bool makeWritable) {
  if (makeWritable) TakeWritableStyle();
  YPresetsWindow* presets = GetPresets().GetPresetsWindow();
  auto* presetsControl = dynamic_cast<YControl*>(presets);
  const YSize noted = presetsControl != nullptr ? presetsControl->GetSize() : YSize();
  YStyle& style = GetConfiguredStyle();
  style.Load(GetModule());
  // Comes after Load, so a load that throws does not mark the window changed.
  MarkChanged();
  if (YWindows* windows = YWindows::Get()) windows->UpdateStyle(&style);
  if (presetsControl != nullptr) {
    const YSize now = presetsControl->GetSize();
    // Width and height are kept separately: 400 x 300 noted and 380 x 320 now give 400 x 320.
    if (now.width < noted.width || now.height < noted.height)
      presetsControl->SetSize({std::max(now.width, noted.width), std::max(now.height, noted.height)});
  }
  if (presets != nullptr) {
    presets->Activate();
  } else if (HasFlag(YControlFlag::NativeWindow)) {
    ActivateWindow();
  }
}

void YStyleSettingsWindow::Cancel() {
  TakeWritableStyle();
  // Bypasses Apply, which would start from the style's present settings instead of the saved ones.
  GetConfiguredStyle().ApplySettings(GetSavedSettings());
  Refresh(true);
  EndWindow(YButton::kModalCancel);
}

// ---- callbacks ----

void YStyleSettingsWindow::OnStyleSelected(const YControlArgs& args) {
  (void)args;
  // The chosen style brings its own main colours, while the size and the switches are carried over
  // from the window.
  Apply(true, false);
}

void YStyleSettingsWindow::OnSizeChanged(const YControlArgs& args) {
  (void)args;
  Apply(false, false);
}

void YStyleSettingsWindow::OnColorChanged(const YControlArgs& args) {
  (void)args;
  Apply(false, false);
}

void YStyleSettingsWindow::OnSwitchClicked(const YBarButtonArgs& args) {
  (void)args;
  // Relies on the click having changed the bound flag already: BuildSettings reads invert_ and
  // upperCase_, not the entries.
  Apply(false, false);
}

void YStyleSettingsWindow::OnCancelClicked(const YControlClickArgs& args) {
  (void)args;
  Cancel();
}

void YStyleSettingsWindow::OnSchemeApplied(const YPresetChangedArgs& args) {
  (void)args;
  ExecuteOnChange(*this);
}
