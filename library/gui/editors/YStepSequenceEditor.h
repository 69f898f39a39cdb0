// YStepSequenceEditor: the window in which the user draws a step sequence, 2 to 32 values in -1..1,
// on a YStepSequenceGraph. Bound to a signal generator (the oscillator editor's step sequencer) it
// also offers the 37 step types, the quantization, "Base on 0%" and the two randomizers, and the
// graph shows the waveform the generator renders; bound to a count and 32 values of its owner (the
// envelope menu) it edits those alone.
//
//   YStepSequenceEditor editor(parent, YString("EnvelopeStepSequencerEditor"), YString("Step sequencer"),
//                              &count, values, nullptr, nullptr);
//   if (editor.ShowModal() == 1) UseSteps(count, values);   // "Ok"; "Cancel" put everything back
//
// The editor writes the bound data in place, so a generator sounds each edit at once; what it was
// opened with is kept and put back by "Cancel" (result 2). "Ok" (1) and any other way of closing
// keep the edits. Presets under "YStepSequence" hold the count, the quantization, all 32 values and
// the non-zero types; a preset is outside input, so its numbers are brought into range as they load.
// The bound data, the generator and the owner must outlive the editor. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YStepGraph.h"
#include "gui/presets/YPresetButtons.h"
#include "model/parameters/YSettingKinds.h"
#include "model/presets/YPresetManager.h"

class YButton;
class YContainer;
class YGraphEditor;
class YKnob;
class YSignalGenerator;
struct YControlArgs;
struct YControlClickArgs;
struct YSignalGeneratorEventArgs;

class YStepSequenceEditor : public YControl {
 public:
  static constexpr int32_t kMinSteps = 2;
  static constexpr int32_t kMaxSteps = 32;
  static constexpr int32_t kTypeCount = 37;
  static constexpr int32_t kIconSize = 32;
  static constexpr int32_t kMaxQuantization = 100;
  static constexpr int32_t kRandomIcon = 112;

  // count and values (32 doubles) are written in place; generator and owner may be null. The
  // window belongs to the owner's window (else the parent's). The count is brought into 2..32 at
  // once.
  YStepSequenceEditor(YControl* parent, const YString& name, const YString& title, int32_t* count, double* values,
                      YSignalGenerator* generator, YControl* owner);
  ~YStepSequenceEditor() override;

  // The preset slots: "Count", "Quantization" (when not 1), "Item0".."Item31" and, with a
  // generator, "Types0".. of the first count when not 0. Saving asks for the name first (false,
  // nothing written, when cancelled).
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // Missing "Count" keeps the count, missing values load as 0 and a missing quantization as 1;
  // values are held in -1..1 (not finite: 0), types outside 0..36 load as 0, the quantization in
  // 1..100 and the count in 2..32. Then Apply, UpdateScales and the count knob's refresh.
  bool LoadPreset(YXMLItem& element, void* context) override;

  // The axes: steps 1..count along X; percent (0 or -100 to 100) or the quantization's levels up Y.
  void UpdateScales();
  // With a generator: commit, render, and the step-value and step-type events of every step in
  // order; then the editor's change event and a repaint.
  void Apply();
  // The count knob and "Base on 0%": UpdateScales, then Apply.
  void OnSettingChange();
  // UpdateScales and a repaint; the generator is not committed.
  void OnQuantizationChange();
  // New values for the first count steps from the shared random state (single precision, on the
  // quantization's levels when above 1); the steps beyond the count keep theirs. Then Apply.
  void OnRandomValues();
  // With a generator, a random type (0..36) for each of the first count steps; then Apply.
  // Without one nothing happens.
  void OnRandomShapes();
  // Puts back the count, the 32 values and the 32 types the editor was opened with, then Apply.
  void OnCancel();

  // The icon of a step type: over a background of colour at alpha 0, a one-pixel bar per column in
  // the colour's contrast up from the bottom to the shape's height, then the shape's outline from
  // the bottom-left to the bottom-right corner in colour, both in Overlay.
  static void PaintTypeIcon(YBitmap& icon, int32_t type, YColor colour);
  // The icon's bar colour: the colour scaled to a full channel of 255 when dark (below 128), to
  // black when bright; white for black. The alpha stays.
  static YColor IconContrastColor(YColor colour) noexcept;

  YStepSequenceGraph& GetStepGraph() noexcept { return stepGraph_; }
  YGraphEditor* GetGraphEditor() const noexcept { return graphEditor_; }
  YKnob* GetCountKnob() const noexcept { return countKnob_; }
  YKnob* GetQuantizationKnob() const noexcept { return quantizationKnob_; }
  YSpecialIntSetting& GetQuantizationSetting() noexcept { return *quantization_; }
  YIntSetting& GetCountSetting() noexcept { return *countSetting_; }
  YPresetManager& GetPresetManager() noexcept { return presets_; }
  const YValueList& GetStepScale() const noexcept { return stepScale_; }
  const YValueList& GetPercentScale() const noexcept { return percentScale_; }
  const YValueList& GetLevelScale() const noexcept { return levelScale_; }
  const YBitmap* GetTypeIcon(int32_t type) const noexcept;
  YBarButton* GetBaseButton() const noexcept { return baseButton_.get(); }
  YButton* GetTypeButton(int32_t type) const noexcept;

 private:
  void BuildTypePanel();
  void BuildIcons();
  void OnStepChanged(const YStepGraphArgs& args);
  void OnGeneratorRepaint(const YSignalGeneratorEventArgs& args);
  void OnBaseClicked(const YBarButtonArgs& args);
  void OnCountChanged(const YControlArgs& args);
  void OnQuantizationChanged(const YControlArgs& args);
  void OnRandomValuesClicked(const YControlClickArgs& args);
  void OnRandomShapesClicked(const YControlClickArgs& args);
  void OnCancelClicked(const YControlClickArgs& args);
  void OnTypeClicked(const YControlClickArgs& args);
  void ClampCount() noexcept;
  void RepaintGraph();

  int32_t* count_;
  double* values_;
  YSignalGenerator* generator_;
  YPresetManager presets_;
  YPresetButtons presetBar_;
  // The settings belong to their knobs once those are made (the knobs outlive the members).
  std::unique_ptr<YIntSetting> ownCount_;
  YIntSetting* countSetting_ = nullptr;
  YValueList stepScale_;
  YValueList percentScale_;
  YValueList levelScale_;
  std::array<std::unique_ptr<YBitmap>, kTypeCount> icons_;
  int32_t ownQuantization_ = 1;
  std::unique_ptr<YSpecialIntSetting> ownQuantizationSetting_;
  YSpecialIntSetting* quantization_ = nullptr;
  YStepSequenceGraph stepGraph_;
  // The toggle's own boolean: the generator keeps its flag as a byte.
  bool baseLowest_ = false;
  std::unique_ptr<YBarButton> baseButton_;
  YGraphEditor* graphEditor_ = nullptr;
  YKnob* countKnob_ = nullptr;
  YKnob* quantizationKnob_ = nullptr;
  YContainer* typePanel_ = nullptr;
  std::array<YButton*, kTypeCount> typeButtons_{};

  struct Backup {
    int32_t count = 0;
    std::array<double, kMaxSteps> values{};
    std::array<int32_t, kMaxSteps> types{};
  } backup_;
};
