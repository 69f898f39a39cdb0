// YOscillatorEditor: the control that edits one YSignalGenerator ("signalgeneratoreditor" in a GUI
// description). Two pages lie on top of each other: the normal page, where the shape is chosen and
// blended (Shape, Custom, Step and Smooth knobs, four shape buttons, the auxiliary windows' buttons)
// over a live waveform view, and the harmonics page, where the harmonic count is set and the levels
// and phases of the harmonics are drawn in two graph editors. The mode buttons on the left switch
// the generator's mode and with it the page; the window's bar carries the generator's presets.
//
//   auto* editor = new YOscillatorEditor(panel, YString("Shape"));            // owns its generator
//   auto* bound = new YOscillatorEditor(panel, YString("Lfo"), &lfo.Generator);  // edits lfo's
//   bound->Changed.AddCallback(owner, &YOwner::OnShapeEdited);                  // after every edit
//
// Every control is bound to a value in the generator's edit copy. After an edit the editor commits
// and regenerates the generator at once, or, when an owner routes the generator's updates (its
// EditedEvent has a callback), marks the edit for that owner (RequestGeneratorUpdate); then it runs
// its own change event at once. A right click on the waveform (or a double click on the Shape knob)
// opens the signal type menu, a grid of the sixteen shapes with their pictures; with Ctrl held it
// resets the phase instead.
//
// GUI thread only. A generator handed in must outlive the editor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/graph/YHarmonicsGraph.h"
#include "gui/presets/YPresetButtons.h"
#include "model/generator/YShapeMixSetting.h"
#include "model/parameters/YSettingKinds.h"

class YButton;
class YContainer;
class YKnob;
class YOscillatorViewer;
class YPopupMenu;
class YSignalGenerator;
class YStepSequenceEditor;
class YStyle;
class YValueButton;
struct YControlArgs;
struct YControlClickArgs;
struct YEnvelopePointsChangedArgs;
struct YManualExportArgs;
struct YPresetChangedArgs;
struct YSignalGeneratorEventArgs;

class YOscillatorEditor : public YControl {
 public:
  static constexpr int32_t kControlType = 5;  // "display"
  static constexpr int32_t kShapeCount = 16;
  static constexpr int32_t kMinHarmonics = 1;
  static constexpr int32_t kMaxHarmonics = 256;
  static constexpr int32_t kMenuColumns = 4;
  // Menu values above this (taken unsigned) mean the menu closed without a choice.
  static constexpr int32_t kLastMenuValue = 99;
  // The depths ResetState leaves in the edit copy.
  static constexpr double kResetCustomDepth = 0.25;
  static constexpr double kResetStepDepth = 0.25;
  static constexpr double kResetSmoothness = 0.5;

  // generator null: the editor makes a generator of its own and deletes it with itself.
  YOscillatorEditor(YControl* parent, const YString& name, YSignalGenerator* generator = nullptr);
  ~YOscillatorEditor() override;

  YSignalGenerator& GetGenerator() const noexcept { return *generator_; }

  // The mode's page shown, its mode button on, "ConvertToHarmonics" enabled in normal mode only.
  void UpdateModeControls();
  // After an edit: with an owner that routes the generator's updates, the edit is marked for it
  // (MarkEdited); otherwise the generator is committed and regenerated here.
  void RequestGeneratorUpdate();
  // An auxiliary window or a knob changed the generator: the update, a repaint, the change event.
  void OnSubWindowChange();
  // The harmonic-number scale of both graph editors: count + 1 labels 0 .. count.
  void RebuildHarmonicScale();

  // Repaint, every knob re-reads its setting, repaint, UpdateModeControls.
  void Actualise() override;
  void UpdateAppearance() override;
  // The editor's help with the "F_SignalGenerator" text appended, as "info".
  void GetHelp(YXMLItem& item) override;
  // The generator reset and regenerated, then Custom and Step at 0.25 and Smooth at 0.5 in the edit
  // copy (heard at the next commit).
  void ResetState() override;
  // Documents the harmonics page with the current shape converted; the generator's edit settings,
  // harmonics, count and mode are put back afterwards.
  void ExportSubWindows(YManualWriter* writer) override;
  // The generator's settings under "value", unless the editor is a window that keeps no
  // sub-control state.
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

  // ---- the signal type menu ----
  // With Ctrl held: phase 0, the phase event, the update, a repaint and the change event. Else the
  // "SignalTypeMenu" of the sixteen shapes replaces the previous menu and opens.
  void ShowSignalTypeMenu(const YControlClickArgs& args);
  // The closed menu's choice becomes the shape position; no choice changes nothing.
  void OnSignalTypeChosen(const YControlArgs& args);
  // The picture of shape in the menu: one period as a line over columns filled towards the centre
  // row, Scale(60) | 1 by Scale(40) | 1 pixels of style.
  static void PaintShapeIcon(YBitmap& icon, int32_t shape, YColor colour, const YStyle* style);
  YPopupMenu* GetSignalTypeMenu() const noexcept { return signalTypeMenu_.get(); }
  const YBitmap* GetShapeIcon(int32_t shape) const noexcept;

  // ---- the auxiliary windows (the buttons call these) ----
  // Custom shape and step sequencer: a window on screen is closed and deleted; one closed by its
  // own buttons is deleted and built anew; none is built. Advanced settings and harmonics
  // generator: kept once built; shown again when not on screen, else closed. A window counts as on
  // screen when shown with a positive width and height. A constructor that throws leaves the
  // pointer as it was. Every window's change reaches OnSubWindowChange.
  void ToggleCustomShapeWindow();
  void ToggleStepSequencerWindow();
  void ToggleAdvancedSettingsWindow();
  void ToggleHarmonicGeneratorWindow();
  // The "Random" button of the harmonics page: new harmonics-generator settings from the shared
  // random state, all of them and a new seed, or with Ctrl held each moved by at most 0.1 and the
  // seed kept; then transformed, committed, the update asked for, a repaint and the change event.
  void OnRandomizeHarmonics(const YControlClickArgs& args);
  // The harmonics generator window while one exists (made by its first toggle), else null.
  YControl* GetHarmonicGeneratorWindow() const noexcept { return harmonicGeneratorWindow_.get(); }
  // Each documents a window of its own made for the page (empty name, index -1), deleted afterwards
  // also when writing fails; the windows the buttons show are left alone.
  void ExportCustomShapeToManual(YManualWriter* writer);
  void ExportStepSequencerToManual(YManualWriter* writer);
  void ExportAdvancedSettingsToManual(YManualWriter* writer);
  void ExportHarmonicGeneratorToManual(YManualWriter* writer);

  // ---- parts ----
  YContainer* GetNormalPage() const noexcept { return normalPage_; }
  YContainer* GetHarmonicsPage() const noexcept { return harmonicsPage_; }
  YButton* GetNormalModeButton() const noexcept { return normalButton_; }
  YButton* GetHarmonicsModeButton() const noexcept { return harmonicsButton_; }
  YButton* GetConvertButton() const noexcept { return convertButton_; }
  YOscillatorViewer* GetViewer() const noexcept { return viewer_; }
  YKnob* GetShapeKnob() const noexcept { return shapeKnob_; }
  YKnob* GetCustomKnob() const noexcept { return customKnob_; }
  YKnob* GetStepKnob() const noexcept { return stepKnob_; }
  YKnob* GetSmoothKnob() const noexcept { return smoothKnob_; }
  YValueButton* GetHarmonicCountButton() const noexcept { return countButton_; }
  // The shape buttons "sin", "tri", "rect", "saw".
  YButton* GetShapeButton(int32_t index) const noexcept;
  YHarmonicsGraphs& GetHarmonicsGraphs() noexcept { return *graphs_; }
  const YAlphaMask& GetShapeMask(int32_t index) const noexcept;
  YPresetButtons& GetPresetBar() noexcept { return presetBar_; }
  // The advanced settings window once its button opened it, else null.
  YControl* GetAdvancedSettingsWindow() const noexcept { return advancedSettingsWindow_.get(); }
  // The step sequencer and custom shape windows from their last opening until the next click.
  YControl* GetStepSequencerWindow() const noexcept { return stepSequencerWindow_.get(); }
  YControl* GetCustomShapeWindow() const noexcept { return customShapeWindow_.get(); }

 private:
  void BuildContents();
  void BuildModeButtons();
  void BuildNormalPage();
  void BuildHarmonicsPage();
  void LoadMasks();
  void ConnectGeneratorEvents();
  YKnob* MakeKnob(YControl& parent, const char* name, const char* caption, YValueSettingBase& setting,
                  const char* help);
  void AttachOwnerParameters();
  void ExecuteSettingEvent(int32_t setting);

  void OnPresetApplied(const YPresetChangedArgs& args);
  void OnModeButton(const YControlArgs& args);
  void OnConvertButton(const YControlClickArgs& args);
  void OnShapeButton(const YControlClickArgs& args);
  void OnHarmonicCountChange(const YControlArgs& args);
  void OnHarmonicsEdited();
  void OnMagnitudeChanged(const YStepGraphArgs& args);
  void OnPhaseChanged(const YStepGraphArgs& args);
  void OnKnobChanged(const YControlArgs& args);
  void OnViewerChanged(const YControlArgs& args);
  void OnPresetsButton(const YControlClickArgs& args);
  void OnRandomizeButton(const YControlClickArgs& args);
  void OnCustomEditButton(const YControlClickArgs& args);
  void OnStepEditButton(const YControlClickArgs& args);
  void OnAdvancedButton(const YControlClickArgs& args);
  void OnGeneratorButton(const YControlClickArgs& args);
  void OnRandomHarmonicsButton(const YControlClickArgs& args);
  void OnCustomShapeManual(const YManualExportArgs& args);
  void OnStepSequencerManual(const YManualExportArgs& args);
  void OnAdvancedSettingsManual(const YManualExportArgs& args);
  void OnAuxiliaryWindowChanged(const YControlArgs& args);
  void OnHarmonicGeneratorManual(const YManualExportArgs& args);
  void OnGeneratorRefresh(const YSignalGeneratorEventArgs& args);
  void OnEnvelopeRefresh(const YEnvelopePointsChangedArgs& args);
  void OnGeneratorUpdated(const YSignalGeneratorEventArgs& args);

  YContainer* normalPage_ = nullptr;
  YContainer* harmonicsPage_ = nullptr;
  YButton* normalButton_ = nullptr;
  YButton* harmonicsButton_ = nullptr;
  std::array<std::unique_ptr<YBitmap>, kShapeCount> shapeIcons_;
  YButton* convertButton_ = nullptr;
  YOscillatorViewer* viewer_ = nullptr;
  // Sine, rectangle, triangle, saw.
  std::array<YAlphaMask, 4> masks_;
  YSignalGenerator* generator_ = nullptr;
  std::unique_ptr<YSignalGenerator> ownedGenerator_;
  YKnob* shapeKnob_ = nullptr;
  YKnob* customKnob_ = nullptr;
  YKnob* stepKnob_ = nullptr;
  YKnob* smoothKnob_ = nullptr;
  std::unique_ptr<YShapeMixSetting> shapeSetting_;
  std::unique_ptr<YPercentSetting> customSetting_;
  std::unique_ptr<YPercentSetting> stepSetting_;
  std::unique_ptr<YPercentSetting> smoothSetting_;
  std::unique_ptr<YIntSetting> countSetting_;
  std::unique_ptr<YHarmonicsGraphs> graphs_;
  std::unique_ptr<YControl> advancedSettingsWindow_;
  std::unique_ptr<YControl> customShapeWindow_;
  std::unique_ptr<YControl> stepSequencerWindow_;
  std::unique_ptr<YControl> harmonicGeneratorWindow_;
  std::unique_ptr<YPopupMenu> signalTypeMenu_;

  YValueButton* countButton_ = nullptr;
  std::array<YButton*, 4> shapeButtons_{};
  YPresetButtons presetBar_;
  std::unique_ptr<YBarButton> randomButton_;
};

// The step sequencer window of editor, on its generator's step count and edit-copy values, with its
// help text.
std::unique_ptr<YStepSequenceEditor> CreateStepSequencerWindow(YOscillatorEditor& editor);
