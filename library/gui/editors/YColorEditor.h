// YColorEditor: the control for choosing a 32-bit colour (0xAARRGGBB). From top to bottom: a row of
// nine greys, a palette of 80 colours (four values, ten hues saturated and half saturated), the hue
// / saturation / value picker "field" beside the sliders of the seven channels, the hexadecimal
// field "hex" (RRGGBBAA), and the boxes of the new and the previous colour ("ColorBox",
// "ColorBoxPrevious"; a click on the previous one goes back to it). Its bar has "Random",
// "RandomizeWithAlpha", the preset buttons of its own "ycolor" presets and the clipboard buttons.
//
//   YColorEditor editor(&module.GetRootControl(), YString("ColorEditor"));
//   editor.SetColor(YColorEditor::Link::Assign(0xFF3080C0), true, true);
//   editor.Changed.AddCallback(owner, &YOwner::OnEdit);   // posted after every edit and applied preset
//   YColor chosen = editor.GetChannelColor();
//
// The channel settings are bytes 0 to 255; a black keeps the hue and saturation sliders where they
// were, a grey keeps the hue. GUI thread only; random colours come from the shared YRandom state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/system/YColorConversion.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YValueLink.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/presets/YPresetButtons.h"
#include "model/presets/YPresetManager.h"

class YColorPicker;
class YColorSwatch;
class YEdit;
class YIntSetting;
class YTracker;
struct YPresetChangedArgs;

class YColorEditor : public YPanel {
 public:
  using Link = YValueLink<YColor>;
  enum Channel : int32_t { kRed = 0, kGreen, kBlue, kAlpha, kHue, kSaturation, kValue, kChannelCount };
  static constexpr int32_t kGreyCount = 9;
  static constexpr int32_t kPaletteColumns = 21;
  static constexpr int32_t kPaletteHues = 10;
  static constexpr int32_t kPaletteButtons = 80;
  static constexpr int32_t kButtonHeight = 32;
  static constexpr int32_t kSliderWidth = 64;
  static constexpr int32_t kMinimumSide = 32;
  // The preset swatch, before the style's scale.
  static constexpr int32_t kSwatchWidth = 48;
  static constexpr int32_t kSwatchHeight = 24;

  // Framed, no tab stop, sub-control state off. A bound link binds the editor to the outside
  // colour; an unbound one is copied (its colour when its set flag is set, else 0). Every part
  // starts from that colour.
  YColorEditor(YControl* parent, const YString& name, const Link& link = Link());
  ~YColorEditor() override;

  // The one way a colour enters: a bound record binds the editor to it, an assigning one writes its
  // colour, any other drops a binding. Then the channel settings and sliders, the picker (with
  // updatePicker), the hex field, the colour box and (with setPrevious) the previous box; repaints.
  void SetColor(const Link& record, bool updatePicker, bool setPrevious);

  YColor GetColor() const noexcept { return colour_.Get(); }
  const Link& GetColorLink() const noexcept { return colour_; }
  // Set once a colour was assigned or bound (SetColor, the picker, the hex field).
  bool IsColorChanged() const noexcept { return changed_; }
  // Red, green, blue and alpha of the channel settings, as one colour.
  YColor GetChannelColor() const noexcept;
  int32_t GetChannel(Channel channel) const noexcept { return channels_[channel]; }
  YIntSetting& GetChannelSetting(Channel channel) const noexcept { return *settings_[channel]; }
  YColorPicker* GetPicker() const noexcept { return picker_; }
  YEdit* GetHexEdit() const noexcept { return hex_; }
  YColorSwatch* GetColorBox() const noexcept { return box_; }
  YColorSwatch* GetPreviousColorBox() const noexcept { return previous_; }
  const std::vector<YTracker*>& GetSliders() const noexcept { return sliders_; }
  // The nine greys, then the palette row by row.
  const std::vector<YControl*>& GetPaletteButtons() const noexcept { return palette_; }
  YCheckBox* GetModeBox(int32_t mode) const noexcept { return modeBoxes_[mode]; }
  YPresetManager& GetPresetManager() noexcept { return presets_; }
  const YPresetButtons& GetPresetButtons() const noexcept { return presetBar_; }
  YBarButton& GetRandomButton() noexcept { return random_; }
  YBarButton& GetRandomWithAlphaButton() noexcept { return randomWithAlpha_; }

  // ---- callbacks ----
  void OnPaletteButton(const YControlClickArgs& args);
  void OnPickerChange(const YControlArgs& args);
  void OnRGBASlider(const YControlArgs& args);
  void OnPickerModeButton(const YControlArgs& args);
  void OnHSVSlider(const YControlArgs& args);
  // The hex field's text as typed: its colour is applied, its text left as the user has it.
  void OnHexEdit(const YControlArgs& args);
  void OnPreviousColorClick(const YControlClickArgs& args);
  void OnRandom(const YBarButtonArgs& args);
  void OnRandomWithAlpha(const YBarButtonArgs& args);

  // ---- presets and state ----
  // The preset's "value" as a swatch of kSwatchWidth x kSwatchHeight at the style's scale, owned by
  // caption; true.
  bool GetPresetCaption(const YXMLItem& item, YCaptionRef& caption);
  // "value" := the colour text (FormatColorHex of the channel settings).
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // SetColor of "value", the picker updated.
  bool LoadPreset(YXMLItem& element, void* context) override;
  // The panel's properties, then "color": SetColor with the picker and the previous box.
  void ReadProperties(YXMLItem& element) override;
  // kMinimumSide square at the style's scale.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // The base's state, then "color".
  bool SaveState(YXMLItem& item) override;
  // The base's state; with SaveSubControlState also "color" (the previous box too) and the picker's
  // mode from the checked mode box.
  void LoadState(YXMLItem& item) override;

 private:
  void Build();
  void BuildPalette();
  void BuildChannels();
  void Apply(YColor colour, bool updatePicker, bool setPrevious, bool keepHexText);
  void PostChange();
  void OnPresetApplied(const YPresetChangedArgs& args);
  // The picker's mode from the checked mode box.
  void ApplyPickerMode();

  std::array<int32_t, kChannelCount> channels_{};
  std::array<std::unique_ptr<YIntSetting>, kChannelCount> settings_;
  Link colour_;
  bool changed_ = false;
  YColorPicker* picker_ = nullptr;
  YRadioGroup modes_;
  std::array<YCheckBox*, 3> modeBoxes_{};
  std::vector<YTracker*> sliders_;
  std::vector<YControl*> palette_;
  YEdit* hex_ = nullptr;
  YColorSwatch* box_ = nullptr;
  YColorSwatch* previous_ = nullptr;
  YPresetManager presets_;
  YPresetButtons presetBar_;
  YBarButton random_;
  YBarButton randomWithAlpha_;
};
