// YOscillatorAdvancedSettings: the window of a signal generator's less common settings, opened by
// the oscillator editor's "Advanced" button: the generator's options (normalize, invert,
// crossfading, the position mark, interpolation between 1 and 0), the custom sample's depth with
// its load and clear buttons, the shape operations (phase, skew, full skew, halve), harmonics 1 to 8
// with the phases of 2 to 8, the post-processing stage (wrap, enable, offset, scale) and the two
// transformation envelopes, each with its enable switch.
//
//   auto window = std::make_unique<YOscillatorAdvancedSettings>(generator, *oscillatorEditor);
//   window->Changed.AddCallback(oscillatorEditor, &YOscillatorEditor::OnEdited);  // every edit
//   window->Show();
//
// Every control is bound to a value inside the generator's edit copy, so an edit lands there at
// once. Most controls then commit and regenerate the generator (OnChange); the knobs and harmonic
// buttons leave that to whoever listens to the window's change event, which every control but the
// check boxes reaches; the knobs and "Invert" also run the generator's event of their value, which
// the parameters mirroring it hear. Values the window shows are held in the controls' ranges when
// the window is built and when one of its presets ("YOscillator_AdvancedSettings": the generator's
// "Operations" and custom sample) loads; the check boxes' options are not part of a preset.
//
// The generator and the oscillator editor must outlive the window. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/presets/YPresetButtons.h"
#include "model/generator/YSignalGenerator.h"
#include "model/presets/YPresetManager.h"

class EnvelopeEditorGraph;
class YCheckBox;
class YEnableBarButton;
class YPanel;
class YSideLayout;
class YValueSetting;
struct YControlArgs;
struct YControlClickArgs;

class YOscillatorAdvancedSettings : public YControl {
 public:
  static constexpr int32_t kMinimumWidth = 300;
  static constexpr int32_t kCaptionType = 2;  // "normal"
  static constexpr int32_t kTransformGraphSize = 220;
  static constexpr int32_t kEnableIcon = 47;
  static constexpr int32_t kFirstHarmonic = 2;
  static constexpr int32_t kLastHarmonic = 8;

  // A top-level window of the editor's windows module, owned by the editor's window.
  YOscillatorAdvancedSettings(YSignalGenerator& generator, YControl& oscillatorEditor);
  ~YOscillatorAdvancedSettings() override;

  // The edit published: CommitSettings, then Update.
  void OnChange();
  // A harmonic button's change: the generator's harmonic-phase event (odd tag) or harmonic-level
  // event (even tag) at once, the harmonic's index (0 for harmonic 2) as the record's index.
  void OnHarmonicChange(const YControlArgs& args);
  // "Depth" and "Clear sample" enabled exactly while the generator holds a custom sample.
  void UpdateSampleControls();
  // "Load sample": an audio file picked in the file selection window ("AudioFileAnalysis") becomes
  // the custom sample; then commit, update, the sample controls and the change event posted once.
  // Cancel changes nothing; a YException (an empty sample) is shown in an "Error" box and leaves
  // the generator as it was. Loading never analyses.
  void OnLoadSample(const YControlClickArgs& args);
  // "Clear sample": the custom sample off, then as after a load.
  void OnClearSample(const YControlClickArgs& args);

  // Asks for the name first (false, nothing written, when cancelled), then the generator's
  // operations into element.
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // The generator's operations from element, every value held in its control's range (one that is
  // not a number at its default), committed and regenerated; the switches and sample controls
  // follow, the window repaints and its change event is posted. A damaged preset (a custom sample
  // the reader refuses) passes its YException on, what loaded held in range and nothing committed.
  bool LoadPreset(YXMLItem& element, void* context) override;

  YSignalGenerator& GetGenerator() const noexcept { return generator_; }
  YPresetManager& GetPresetManager() noexcept { return presets_; }
  const YPresetButtons& GetPresetBar() const noexcept { return presetBar_; }
  EnvelopeEditorGraph* GetShapeTransformEditor() const noexcept { return shapeTransform_; }
  EnvelopeEditorGraph* GetAmplitudeTransformEditor() const noexcept { return amplitudeTransform_; }
  YPanel* GetTransformationsPanel() const noexcept { return transformations_; }
  // "Depth" and "Clear sample".
  const std::vector<YControl*>& GetSampleControls() const noexcept { return sampleControls_; }
  // The settings of the knobs and value buttons, in the order built (owned by their controls).
  const std::vector<YValueSetting*>& GetSettings() const noexcept { return settings_; }
  YBarButton& GetWrapButton() noexcept { return wrap_; }
  YEnableBarButton& GetPostEnableButton() const noexcept { return *postEnable_; }
  YEnableBarButton& GetTransformEnableButton() const noexcept { return *transformEnable_; }
  YEnableBarButton& GetAmplitudeTransformEnableButton() const noexcept { return *amplitudeEnable_; }

 private:
  // A bar toggle's own boolean and the generator's byte it stands for.
  struct FlagCopy {
    bool value = false;
    uint8_t* flag = nullptr;
  };
  // A control whose change runs a generator event.
  struct GeneratorForward {
    YControl* control;
    YGeneratorSetting setting;
  };

  YControl* AddColumn(const char* name, YSideLayout& band);
  YPanel* AddPanel(YControl& column, const char* name, const char* caption, const char* help);
  template <class Setting>
  Setting* MakeSetting(double* bound, double minimum, double maximum, double defaultValue, double origin);
  YCheckBox* AddCheckBox(YPanel& panel, const char* name, const char* caption, uint8_t& flag, const char* help);
  YControl* AddShapeKnob(YControl& panel, const char* name, const char* caption, YValueSetting* setting,
                         YGeneratorSetting event, const char* help);
  void BuildSettingsPanel(YControl& column);
  void BuildSamplePanel(YControl& column);
  void BuildShapePanel(YControl& column);
  void BuildHarmonicsPanel(YControl& column);
  void BuildPostProcessingPanel(YControl& column);
  void BuildTransformations();
  void ForwardToWindow(YControl& control);
  void ForwardToGenerator(YControl& control, YGeneratorSetting setting);
  // The bar toggles' booleans from the generator's bytes, applied to what they govern.
  void ReadFlags();
  void WriteFlags() noexcept;
  void ClampSettings();

  void OnControlChange(const YControlArgs& args);
  void OnGeneratorForward(const YControlArgs& args);
  void OnPositionChange(const YControlArgs& args);
  void OnFlagClicked(const YBarButtonArgs& args);
  void OnShapeOperationsEdited(const YSignalGeneratorEventArgs& args);
  // Commit, update, the sample controls, a repaint and the window's change event posted.
  void AfterSampleChange();

  YSignalGenerator& generator_;
  EnvelopeEditorGraph* shapeTransform_ = nullptr;
  EnvelopeEditorGraph* amplitudeTransform_ = nullptr;
  std::vector<YControl*> sampleControls_;
  YPresetManager presets_;
  YPresetButtons presetBar_;
  std::unique_ptr<YBarButton> randomButton_;

  YPanel* transformations_ = nullptr;
  std::vector<YValueSetting*> settings_;
  std::vector<GeneratorForward> forwards_;
  // The position mark is one option for all generators, an atomic the check box cannot hold.
  int8_t showPosition_ = 0;
  FlagCopy wrapFlag_;
  FlagCopy postEnableFlag_;
  FlagCopy transformFlag_;
  FlagCopy amplitudeFlag_;
  YBarButton wrap_;
  std::unique_ptr<YEnableBarButton> postEnable_;
  std::unique_ptr<YEnableBarButton> transformEnable_;
  std::unique_ptr<YEnableBarButton> amplitudeEnable_;
};
