// YOscillatorHarmonicGenerator: the window the oscillator editor's "Generator" button opens. It edits
// the harmonics generator of one YSignalGenerator: ten knobs in the "Generator" and
// "Post-processor" panels shape the 256 generated harmonics, "Random seed" draws a new series, and
// the "Sample analyzer" panel mixes in the harmonics of one period of an analysed audio file, with
// the sample, its position mark, the extracted period and the log of the last analysis. The window
// keeps presets of these settings ("YOscillator_HarmonicGenerator").
//
//   auto window = std::make_unique<YOscillatorHarmonicGenerator>(generator, editor);
//   window->Show();                          // the knobs edit generator.EditHarmonics in place
//
// Every change transforms the edit copy's harmonics at once (TransformHarmonics) and asks for the
// update: an owner that routes the generator's updates (its EditedEvent has a callback) publishes
// them itself, otherwise the window commits and renders. Then the oscillator editor repaints and
// runs its change event.
//
// The analysed audio itself is never stored, only its path and the harmonics taken from it: the
// window reloads the remembered file when it opens and after every preset, and a file that cannot
// be read (missing, a directory, a pipe or a device: the file stream refuses anything but a regular
// file at once) counts as missing: the sample stays empty and the stored harmonics stay in use.
// The generator and the oscillator editor must outlive the window. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YSampleGraph.h"
#include "gui/presets/YPresetButtons.h"
#include "model/generator/YSignalGenerator.h"
#include "model/graph/YPositionMarker.h"
#include "model/presets/YPresetManager.h"

class YButton;
class YEdit;
class YGraphEditor;
class YKnob;
class YOscillatorEditor;
class YPanel;
class YSwitcher;
struct YControlArgs;
struct YControlClickArgs;

class YOscillatorHarmonicGenerator : public YControl {
 public:
  static constexpr int32_t kCaptionType = 2;  // "normal": the window title
  static constexpr int32_t kGraphWidth = 250;
  static constexpr int32_t kGraphHeight = 150;
  static constexpr int32_t kMinAveraging = 1;
  static constexpr int32_t kMaxAveraging = 256;
  static constexpr int32_t kKnobCount = 10;

  // A top-level window of the editor's windows module, owned by the editor's window. The detection
  // mode is brought into 0..2; an analysis sample without audio is loaded from the remembered path.
  YOscillatorHarmonicGenerator(YSignalGenerator& generator, YOscillatorEditor& editor);
  ~YOscillatorHarmonicGenerator() override;

  // The edit harmonics transformed, the update asked for (with commit also committed; rendered here
  // when no owner runs the request), the log and the period curve brought up to date, then the
  // period graph and the oscillator editor repainted and the editor's change event run.
  void Apply(bool commit);
  // Which sample controls show: the ratio knob with a loaded sample or stored analysed harmonics,
  // averaging, detection mode, both graphs and the log with a loaded sample only.
  void RefreshSampleState();

  // A knob of the generator or the post-processor changed: Apply, without commit when an owner
  // runs the generator's updates.
  void OnSettingChange();
  // A new seed from the shared random state (0 instead of 4294967295), then Apply with commit.
  void OnNewSeed();
  // Averaging, detection mode or the position mark changed: the sample analysed (its log in the
  // generator's AnalysisMessage), then Apply with commit.
  void OnAnalysisChange();
  // "Load file": an audio file picked in the file selection window ("AudioFileAnalysis") becomes
  // the analysis sample and its path SampleFilePath; the sample curve shows it, then Apply with
  // commit. Loading never analyses. A YException is shown in an "Error" box; the sample controls
  // are refreshed whatever the outcome.
  void OnLoadFile();

  // The preset's name (asked for first; a cancel writes nothing), then the generator's
  // harmonics-generator settings.
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // The settings loaded and brought into the controls' ranges, the remembered file loaded again
  // (or the analysis sample emptied), Apply with commit, the sample state refreshed.
  bool LoadPreset(YXMLItem& element, void* context) override;
  // After a random preset: fully random settings, transformed, no analysis sample, Apply.
  void AfterRandomize();
  void PostProcessRandomPreset() override { AfterRandomize(); }

  // Asks for the update of harmonics transformed just now, as Apply and the editor's "Random" do:
  // the update-pending and re-transform flags set and the owner's request posted; with commit also
  // CommitSettings, and when nobody runs the request, the render here (the active copy already
  // holds the transformed harmonics).
  static void RequestHarmonicsUpdate(YSignalGenerator& generator, bool commit);
  // Whether an owner runs the generator's updates (its EditedEvent has a callback).
  static bool OwnerRunsUpdates(const YSignalGenerator& generator) noexcept;
  // The analysis sample from path: a file that cannot be read leaves it empty. True when loaded.
  static bool LoadAnalysisSample(YSignalGenerator& generator, const YString& path);
  // At least one channel and one frame.
  static bool HoldsAudio(const YSampleBuffer& buffer) noexcept;

  // ---- parts ----
  YSignalGenerator& GetGenerator() const noexcept { return *generator_; }
  YOscillatorEditor& GetEditor() const noexcept { return *editor_; }
  YPresetManager& GetPresetManager() noexcept { return presets_; }
  YPresetButtons& GetPresetBar() noexcept { return presetBar_; }
  YSampleGraph& GetSampleCurve() noexcept { return sampleCurve_; }
  YSampleGraph& GetPeriodCurve() noexcept { return periodCurve_; }
  YPositionMarker& GetPositionMark() noexcept { return positionMark_; }
  const YValueList& GetPercentScale() const noexcept { return percentScale_; }
  YGraphEditor* GetSampleEditor() const noexcept { return sampleEditor_; }
  YGraphEditor* GetPeriodEditor() const noexcept { return periodEditor_; }
  YEdit* GetLog() const noexcept { return log_; }
  YKnob* GetRatioKnob() const noexcept { return ratioKnob_; }
  YKnob* GetAveragingKnob() const noexcept { return averagingKnob_; }
  YSwitcher* GetDetectionModeSwitch() const noexcept { return modeSwitch_; }
  YButton* GetSeedButton() const noexcept { return seedButton_; }
  YButton* GetLoadButton() const noexcept { return loadButton_; }
  YPanel* GetGeneratorPanel() const noexcept { return generatorPanel_; }
  YPanel* GetPostProcessorPanel() const noexcept { return postPanel_; }
  YPanel* GetAnalyzerPanel() const noexcept { return analyzerPanel_; }
  // The knob of one of the ten parameters (Harmonicity .. Harmonize, SampleRatio), or null.
  YKnob* GetKnob(YGeneratorSetting setting) const noexcept;

 private:
  struct KnobEntry {
    YKnob* knob = nullptr;
    YGeneratorSetting setting = YGeneratorSetting::Harmonicity;
  };

  void BuildContents();
  void BuildGeneratorPanel();
  void BuildPostProcessorPanel();
  void BuildAnalyzerPanel();
  YPanel* MakePanel(const char* name, const char* caption, const char* help);
  YKnob* MakeKnob(YPanel& panel, const char* name, const char* caption, double* value, double minimum,
                  double maximum, double fallback, YGeneratorSetting setting, const char* help);
  YGraphEditor* MakeGraph(YPanel& panel, const char* name, const char* caption, const char* help);
  // Every bound value back in its control's range, as building the window leaves it.
  void ClampSettings();
  // The analysis sample from the remembered path, or emptied when there is none.
  void ReloadAnalysisSample();

  void OnKnobChanged(const YControlArgs& args);
  void OnSeedClicked(const YControlClickArgs& args);
  void OnAnalysisControlChanged(const YControlArgs& args);
  void OnPositionMoved(const YGraphObjectArgs& args);
  void OnLoadClicked(const YControlClickArgs& args);
  void OnGeneratorEdited(const YSignalGeneratorEventArgs& args);

  YSignalGenerator* generator_;
  YOscillatorEditor* editor_;
  YSampleGraph sampleCurve_;
  YSampleGraph periodCurve_;
  YPositionMarker positionMark_;
  YValueList percentScale_;
  YPresetManager presets_;
  YPresetButtons presetBar_;
  std::unique_ptr<YBarButton> randomButton_;

  YPanel* generatorPanel_ = nullptr;
  YPanel* postPanel_ = nullptr;
  YPanel* analyzerPanel_ = nullptr;
  YGraphEditor* sampleEditor_ = nullptr;
  YGraphEditor* periodEditor_ = nullptr;
  YEdit* log_ = nullptr;
  YKnob* ratioKnob_ = nullptr;
  YKnob* averagingKnob_ = nullptr;
  YSwitcher* modeSwitch_ = nullptr;
  YButton* seedButton_ = nullptr;
  YButton* loadButton_ = nullptr;
  std::array<KnobEntry, kKnobCount> knobs_{};
  int32_t knobCount_ = 0;
};
