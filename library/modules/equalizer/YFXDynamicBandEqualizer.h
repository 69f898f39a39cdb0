// YFXDynamicBandEqualizer: the catalogue's dynamic-band equalizer module (category "EQ & filters"):
// the dynamic equalizer engine (YDynamicBandEqualizer) run over every block, an analyzer for the
// editor and the automatic equalization (YBandAutoEqualizer) with its four command parameters.
//
//   auto eq = YFXDynamicBandEqualizer::CreateConsoleEqualizerModule(info);   // 10 bands, one input
//   eq->Initialize();
//   eq->hostSampleRate = 48000.0;
//   eq->Setup();
//   eq->ProcessAudio(inputs, outputs, 512);             // audio thread, under the core's locks
//
// Three entries construct it: the dynamic EQ (7 bands, "In" and "Sidechain", lean: no
// MultiParameters, modulators or their stored data), the extended dynamic EQ (7 bands, 64
// MultiParameters, 4 modulators) and the console EQ (10 bands, one input, 40 MultiParameters, no
// modulators). The module adds nothing of its own around the engine: its output is the engine's.
//
// Threads: built on the loading thread. ProcessBasicPlugin, ProcessModulatedBlock, AdvanceAnalyzer
// run on the audio thread under the processing and plug-in locks and allocate nothing once set up;
// they read analysisRunning and fromSideChain once per block (relaxed atomics). The commands run
// where the parameter changes arrive; a command that arrives on the audio thread is posted to the
// deferred call queue (YEqualizerCommandCallbacks.h). The band write of "Perform equalize" holds the
// processing lock, so a block that meets it passes through. ProcessUpdate is the editor's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/parameters/YParameterKinds.h"
#include "modules/equalizer/YBandAutoEqualizer.h"
#include "modules/equalizer/YEqualizerCommandCallbacks.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YModulationContext.h"

// What the module asks of its editor's main view; the GUI implements it, tests fake it. Null while
// no editor is open.
class YEqualizerModuleView {
 public:
  YEqualizerModuleView() = default;
  YEqualizerModuleView(const YEqualizerModuleView&) = delete;
  YEqualizerModuleView& operator=(const YEqualizerModuleView&) = delete;
  virtual ~YEqualizerModuleView() = default;
  virtual void Invalidate() = 0;
};

// The module's own state for processing a block on its own: per-channel band processors and the
// band count they were last followed for (-1: none yet).
class YDynamicBandModulationContext final : public YModulationContext {
 public:
  explicit YDynamicBandModulationContext(YAudioPlugin* module) noexcept : YModulationContext(module) {}
  void Reset() override {}

  int32_t bandCount = -1;
  YBandChannelStateList processors;
};

class YFXDynamicBandEqualizer : public YAudioPlugin {
 public:
  static constexpr int32_t kBaseBandCount = 5;
  static constexpr int32_t kDynamicBandCount = 7;
  static constexpr int32_t kConsoleBandCount = 10;
  static constexpr int32_t kMultiParameterCount = 64;
  static constexpr int32_t kConsoleMultiParameterCount = 40;
  static constexpr int32_t kModulatorCount = 4;
  // The tail per filter-state group, in samples.
  static constexpr int32_t kTailPerGroup = 1024;

  // The base constructor: the dynamic EQ id, two input buses, 5 bands, 64 MultiParameters, 4
  // modulators, automatic equalization off (no entry uses it alone).
  explicit YFXDynamicBandEqualizer(const YPluginCreateInfo& info);
  ~YFXDynamicBandEqualizer() override;

  enum class Form { Extended, Console };
  YFXDynamicBandEqualizer(const YPluginCreateInfo& info, Form form);

  // The three catalogue entries. All throw what construction throws, returning nothing.
  [[nodiscard]] static std::unique_ptr<YFXDynamicBandEqualizer> CreateDynamicBandEqualizerModule(
      const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YFXDynamicBandEqualizer> CreateExtendedDynamicBandEqualizerModule(
      const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YFXDynamicBandEqualizer> CreateConsoleEqualizerModule(
      const YPluginCreateInfo& info);

  // ---- YAudioPlugin ----
  void CreateParameters() override;
  void Setup_Locked() override;
  // The core's keys, the engine's graph keys, "Analyzer13", "AutoEqualizer" (with automatic
  // equalization), "CollapsedBandsPanel" and "BandsShapeGraphEnabled" (written when false, true
  // when missing), "CollapsedAutoEqPanel" (written when true, false when missing).
  void Store(const YStoreContext& context) override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  // The editor's periodic update; never throws (a foreign exception is reported with the text
  // "SYSTEM EXCEPTION! YFXDynamicBandEqualizer::ProcessUpdate").
  int32_t ProcessUpdate() override;
  // 1024 x (filter-state groups + 1): never negative.
  int32_t GetPluginTail() const override;
  // The analyzer advances n samples without new audio (the module sleeps).
  void AdvanceAnalyzer(int32_t n);
  int32_t CreateModulationContext(void* memory) override;
  // Sizes the context's band processors for the channel count, for the engine's largest band
  // count, so that a later band-count change allocates nothing. True.
  bool InitModulationContext(const YModulationNote& note, YModulationContext& context) override;
  // The core's pending update, then the engine's.
  void PrepareBlockModulation(int32_t frames) override;
  // The engine's block with the context's processors; 0.
  int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                float* const* outputs, int32_t frames, bool ownBuffers) override;

  // The analyzer's block feed runs: an open editor with analyzers allowed, or "EnableWhenHidden".
  bool IsAnalyzerFed() const noexcept;
  int32_t GetBandCount() const noexcept { return bandCount; }
  bool IsAutoEqualizationEnabled() const noexcept { return autoEqualizationEnabled; }

  // ---- members, in declaration order ----
  YDynamicBandEqualizer equalizer;
  YBandAutoEqualizer autoEqualizer;
  YPercentParameter smoothness;  // "Smoothness" of the automatic equalization
  std::array<YBoolParameter, YEqualizerCommandCallbacks::kCommandCount> commands;
  YEqualizerCommandCallbacks commandCallbacks{*this};
  bool collapsedBandsPanel = true;   // "CollapsedBandsPanel"
  bool collapsedAutoEqPanel = true;  // "CollapsedAutoEqPanel"
  YEqualizerModuleView* mainView = nullptr;  // not owned; null without an editor

 private:
  // Where the block writes its output over its input, what reads the input after the output is
  // written reads a copy (KeepInPlaceInput): the main input when inputRead (the analyzer's feed or
  // an analysis), the side chain when it is read so or a band hears it; a module of one bus has
  // its side chain on its main input. inputs is pointed at the main input's copy where one is made,
  // and the side chain's pointers are returned. plainRoad: the copies go into the set-up's rooms 0
  // and 1, else (a modulation context) into kept and keptSideChain.
  float* const* KeepReadInputs(float* const*& inputs, float* const* outputs, int32_t frames, int32_t channels,
                               bool inputRead, bool plainRoad, std::optional<YScopedTempBuffer>& kept,
                               std::optional<YScopedTempBuffer>& keptSideChain);
  void OnSmoothnessChanged(const YParameterEventArgs& args);
  void RegisterOwnParameters();
  void UpdateViews();

  bool autoEqualizationEnabled = false;
  int32_t bandCount = kBaseBandCount;
};
