// YStyleSettingsWindow: the window in which the user picks the style, its size and its five main
// colours, inverts its colours, switches capitals and loads colour schemes. Every change is applied
// to the running GUI at once; Cancel brings back the settings in force when the window opened, Ok
// keeps what was applied. The window writes no file: saving the settings is its caller's business.
//
//   YControl* window = style.CreateSettingsPanel(editor);   // a YStyleSettingsWindow, not yet open
//   if (window->ShowModal() == 1) module->SaveStyleSettings(-1);
//   delete window;
//
// YBaseStyleConfiguration is the frame: the colour-scheme presets of the style and the settings to
// restore. YStyleSettingsWindow adds the controls and Apply. Exceptions of the style's
// ApplySettings and Load are not caught: they reach whoever runs the callback (the deferred queue,
// a modal loop), the settings item already applied. GUI thread only; the style outlives the window.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YStringArray.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/presets/YPresetButtons.h"
#include "model/parameters/YSetting.h"

class YButton;
class YColorSelectButton;
class YPanel;
class YSelector;
class YStyle;
class YStyleSettingsPresets;
struct YControlArgs;
struct YControlClickArgs;
struct YPresetChangedArgs;

class YBaseStyleConfiguration : public YControl {
 public:
  // A window "YBaseStyleConfiguration" of owner's windows module titled "Style configuration",
  // owned by owner's window and drawn in style; the style's settings are kept to restore. When the
  // module's own style is style and other modules share it, the window works on a copy only this
  // module uses (YWindowsModule::MakeStyleWritable), so the others keep theirs. Without a module
  // (owner null or outside one, and a style without a module) the control is not made a window.
  YBaseStyleConfiguration(YControl* owner, YStyle& style);
  ~YBaseStyleConfiguration() override;

  // Applies the window's state to the style: a style chosen in the list (true, false), a change of
  // size, a colour or a switch (false, false), a colour scheme loaded (false, true).
  virtual void Apply(bool useDefaultColors, bool keepStyle) = 0;

  // Set once the style was rebuilt from this window.
  bool IsChanged() const noexcept { return changed_; }
  YStyleSettingsPresets& GetPresets() noexcept { return *presets_; }
  // The style the window works on, and its settings as they were when the window opened.
  YStyle& GetConfiguredStyle() const noexcept { return *savedStyle_; }
  const YXMLItem& GetSavedSettings() const noexcept { return savedSettings_; }

 protected:
  // The module's style made writable when there is one; when that gave the window's style a copy,
  // the window works on the copy from now on.
  void TakeWritableStyle();
  void MarkChanged() noexcept { changed_ = true; }

 private:
  void OnPresetApplied(const YPresetChangedArgs& args);

  bool changed_ = false;
  std::unique_ptr<YStyleSettingsPresets> presets_;
  YStyle* savedStyle_ = nullptr;
  YXMLItem savedSettings_;
};

class YStyleSettingsWindow : public YBaseStyleConfiguration {
 public:
  static constexpr int32_t kSizeCount = 11;
  static constexpr int32_t kInitialSizeIndex = 2;  // "90%"
  static constexpr int32_t kColorCount = 5;
  static constexpr YColor kNoColor = 0xFFFFFFFFu;
  static constexpr int32_t kStyleListKind = 20;  // "selector"
  static constexpr int32_t kStyleListFont = 5;   // "large2"
  static constexpr int32_t kStyleListMaximumColumns = 4;
  static constexpr YSize kStyleListMinimum{300, 200};  // style pixels
  static constexpr int32_t kColorButtonHeight = 32;
  static constexpr int32_t kButtonHeight = 24;

  // The window with the style list, the size panel, the colour panel with its schemes, colours and
  // switches, and Ok and Cancel (see the header comment).
  YStyleSettingsWindow(YControl* owner, YStyle& style);
  ~YStyleSettingsWindow() override;

  // The style's settings with the window's state laid over them (BuildSettings) are applied to the
  // style (the module's style made writable first), which is rebuilt (Refresh); after a style
  // chosen or a scheme loaded the colour buttons and switches show the style's own again. A
  // YException of ApplySettings or Load passes on after the settings in force before were applied
  // again (a style file that cannot be read leaves the style as it was, not without a definition).
  void Apply(bool useDefaultColors, bool keepStyle) override;
  // The settings Apply applies: the style's own (SaveSettings), and unless keepStyle "Style" the
  // chosen name (empty with an empty list), "Resize" the chosen size, the two switches and either
  // the five colours ("MainColor0" .. "MainColor4", RRGGBBAA) or, with useDefaultColors, no
  // colours and "SetDefaultColors" 1: the chosen style's own colours (or its colour scheme
  // "ColorScheme") take their place.
  void BuildSettings(bool useDefaultColors, bool keepStyle, YXMLItem& settings) const;
  // Rebuilds the style's looks (Load), marks the window changed and tells the windows
  // (YWindows::UpdateStyle); an open presets window keeps at least its size and comes to the
  // front, else this window does. makeWritable takes the writable style first.
  void Refresh(bool makeWritable);
  // The settings of the opening moment applied again, Refresh (true), the window ended with 2.
  void Cancel();

  // The size choice for a size factor: p = round(100 f) < 61 "60%", < 81 "80%", < 91 "90%", < 101
  // "100%", ... < 301 "300%"; larger (and not a number) "90%".
  static int32_t SizeIndexOf(double factor) noexcept;
  // The per cent of a size choice (60 .. 300); 90 outside the choices.
  static int32_t SizePercentOf(int32_t index) noexcept;

  // The name chosen in the style list; empty with an empty list or none chosen.
  YString GetSelectedStyleName() const;
  const YStringArray& GetStyleNames() const noexcept { return names_; }
  int32_t GetSizeIndex() const noexcept { return sizeIndex_; }
  YColor GetColor(int32_t index) const noexcept { return colours_[index]; }
  bool GetInvert() const noexcept { return invert_; }
  bool GetUpperCase() const noexcept { return upperCase_; }

  YSelector* GetStyleList() const noexcept { return styleList_; }
  YSelector* GetSizeSelector() const noexcept { return sizeSelector_; }
  YPanel* GetSizePanel() const noexcept { return sizePanel_; }
  YPanel* GetColorPanel() const noexcept { return colorPanel_; }
  YColorSelectButton* GetColorButton(int32_t index) const noexcept { return colorButtons_[index]; }
  YBarButton& GetInvertButton() noexcept { return invertButton_; }
  YBarButton& GetUpperCaseButton() noexcept { return upperCaseButton_; }
  const YPresetButtons& GetPresetButtons() const noexcept { return presetBar_; }
  YButton* GetOkButton() const noexcept { return ok_; }
  YButton* GetCancelButton() const noexcept { return cancel_; }

 private:
  void BuildStyleList(YLayout& content);
  void BuildSizePanel(YLayout& content);
  void BuildColorPanel(YLayout& content);
  void BuildButtons(YLayout& row);
  // The style's configured main colours and its two switches into the window and its buttons.
  void ReadStyleColors();

  void OnStyleSelected(const YControlArgs& args);
  void OnSizeChanged(const YControlArgs& args);
  void OnColorChanged(const YControlArgs& args);
  void OnSwitchClicked(const YBarButtonArgs& args);
  void OnCancelClicked(const YControlClickArgs& args);
  void OnSchemeApplied(const YPresetChangedArgs& args);

  YStringArray names_;
  int32_t sizeIndex_ = kInitialSizeIndex;
  YEnumSetting sizeSetting_;
  bool invert_ = false;
  bool upperCase_ = false;
  YColor colours_[kColorCount] = {kNoColor, kNoColor, kNoColor, kNoColor, kNoColor};
  // Bar entries outlive the panel that lists them: the destructor deletes the children first.
  YBarButton invertButton_;
  YBarButton upperCaseButton_;
  YPresetButtons presetBar_;
  YSelector* styleList_ = nullptr;
  YSelector* sizeSelector_ = nullptr;
  YPanel* sizePanel_ = nullptr;
  YPanel* colorPanel_ = nullptr;
  YColorSelectButton* colorButtons_[kColorCount] = {};
  YButton* ok_ = nullptr;
  YButton* cancel_ = nullptr;
};
