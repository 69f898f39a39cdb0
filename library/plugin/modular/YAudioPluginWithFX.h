// YAudioPluginWithFX: a plug-in that runs a list of modules, each in a slot (FXSlot), and makes the
// plug-in core's per-plug-in operations cover them: set-up, shutdown, parameter collection, tail
// and sleep answers, block-size limits, the periodic update and the meters the modules report.
// The modular layer (YAudioPluginModular) derives from it through YModuleCatalogueHost.
//
//   YAudioPluginWithFX host;
//   host.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
//   auto& slot = host.AddSlot(std::make_unique<YAudioPluginWithFX::FXSlot>(
//       host, YString("Utility"), host.MakeUniqueFullName(YString("Utility")), YString("Utility"), &CreateUtility));
//   host.Setup();   // the core's set-up, then every module's in slot order
//
// Ownership: the host owns its slots, a slot owns its module. Slots are added and deleted only on
// the thread that edits or loads the plug-in, under the plug-in's locks (the modular layer takes
// them); the audio thread reads the list inside a block (the meter reports).
// Threads: the forwarding overrides run where the core runs them (set-up under its locks on a host
// or GUI thread, ProcessUpdate on the GUI thread); the meters and the reports run on the audio
// thread, allocate nothing, never wait and throw nothing.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/threads/YEventReceiver.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modular/YModuleCatalogueEntry.h"

struct YStoreContext;

class YAudioPluginWithFX : public YAudioPlugin {
 public:
  class FXSlot;

  // FXFlags bits. kFXHideModuleAutomation: the modules' rows join the host table without their
  // automatable flag. kFXForwardModuleLatency: a module's LatencyChangeEvent is forwarded to this
  // plug-in's. kFXSlotMeters: the slots' meters run and show in the table.
  static constexpr uint8_t kFXHideModuleAutomation = 0x01;
  static constexpr uint8_t kFXForwardModuleLatency = 0x02;
  static constexpr uint8_t kFXSlotMeters = 0x04;
  uint8_t FXFlags = kFXHideModuleAutomation | kFXForwardModuleLatency;

  YAudioPluginWithFX();
  explicit YAudioPluginWithFX(const YPluginCreateInfo& info);
  // Every slot is deleted (each shuts its module down), then the core's destruction.
  ~YAudioPluginWithFX() override;

  // ---- slots ----
  int32_t GetSlotCount() const noexcept { return static_cast<int32_t>(slots_.size()); }
  // Null outside the list. Inline: every module report of a block looks its slot up here.
  FXSlot* GetSlot(int32_t index) const noexcept {
    if (index < 0 || index >= GetSlotCount()) return nullptr;
    return slots_[static_cast<size_t>(index)].get();
  }
  // Appends a fully built slot of this host (its module already attached here) and answers it. The
  // list grows by one; a failure to grow deletes the slot and leaves the list as it was.
  FXSlot& AddSlot(std::unique_ptr<FXSlot> slot);
  // Deletes every slot, in list order, and empties the list.
  void DeleteSlots() noexcept;

  // The base name, a space and the first n = 1, 2, ... whose result equals no slot's FullName,
  // ignoring case and accents: a gap a removed slot left is filled again.
  YString MakeUniqueFullName(const YString& base) const;

  // The load report kept in the engine settings the plug-in tree shares: messages separated by one
  // empty line; the first message of a report gives the caption. A top-level load empties the text
  // (not the caption) when it starts.
  void AddLoadReport(const YString& message, const YString& caption);
  const YString& GetLoadReport() noexcept { return GetEngineSettings().Texts[kLoadReportText]; }
  const YString& GetLoadReportCaption() noexcept { return GetEngineSettings().Texts[kLoadReportCaptionText]; }
  static constexpr int32_t kLoadReportText = 0;
  static constexpr int32_t kLoadReportCaptionText = 1;

  // After every module is set up, at the end of Setup_Locked; nothing here.
  virtual void AfterModulesSetUp() {}

  // ---- the core's operations over the modules ----
  // The core's Shutdown, then every slot is deleted.
  void Shutdown() override;
  // Every module's, in slot order, then the core's.
  void AfterSettingsLoaded() override;
  void ApplyPendingEditorSize() override;
  // The core's; then meterPassedBlocks follows kFXSlotMeters, and for slot i in order: the
  // module's index in parent becomes i and the slot's SetupModule runs; then AfterModulesSetUp.
  void Setup_Locked() override;
  // The core's, then every module's. A failure ends the update (later modules are skipped) and
  // answers 0: a YException quietly, anything else reported as "SYSTEM EXCEPTION!
  // YAudioPluginWithFX::ProcessUpdate". GUI thread.
  int32_t ProcessUpdate() override;
  // The core's rows; then per slot its own rows and the module's, both under the slot's FullName,
  // the module's without Automatable while kFXHideModuleAutomation is set.
  void CollectParameters() override;
  // The core's answer or-ed with every module's (each asked).
  bool RebuildLinkParameters() override;
  bool IsParameterModulated(const YParameterInterface* parameter) const override;
  // This plug-in, then each slot's module (not the modules' own nested plug-ins).
  void CollectPlugins(std::vector<YAudioPlugin*>& plugins) override;
  // The countdown becomes -1, then every module cancels its own.
  void CancelLatencyCheck() noexcept override;
  // The core's; then, while this plug-in's kept sleep state allows sleeping, each active slot's
  // module's; the first module that keeps no sleep state clears this plug-in's too and ends it.
  void ResetSleepState() override;
  // The core's limit; then the smallest of it and every module's requested block size, at least 1.
  void UpdateMaxBlockSize() override;
  // The longest tail among the modules of active slots; 0 without any.
  int32_t GetSleepTailLength() const override;
  // False when an active, enabled slot has a module that is not bypassed and cannot sleep.
  bool CanSleep() const override;

  // ---- the modules' meter reports (audio thread) ----
  // A module's gain signal (CaptureInputBlock with the module as reporter): the smallest sample
  // over its channels (1 for a missing buffer or array) moves the reporting module's slot's "Meters
  // - Gain reduction" (linear gain shown in dB). This plug-in's own feed takes the core's road. No
  // slots: nothing. Not passed further up.
  void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) override;
  using YAudioPlugin::CaptureInputBlock;
  // A module's detector level (ForwardToParentLocked with the module as source and the words
  // {levels, frames, channels}): the largest absolute sample moves its slot's "Meters - Level
  // detector". This plug-in's own call takes the core's road. No slots: nothing. Not passed up.
  void ForwardToParentLocked(YAudioPlugin* source, intptr_t a, intptr_t b, intptr_t c) override;
  // A settled bypass passes the dry input round every module: with the slots' meters on, each
  // active slot's "Meters - In" pair reads this plug-in's input (bus 0) and its "Out" pair the
  // output that leaves (null arrays: silence), its gain reduction falls towards no reduction and
  // its level detector towards silence, over n frames at the host rate; then the core's
  // MultiParameter meters. Meanwhile the modules' own reports above, and a modular processing's
  // slot meters, are left out (IsBypassMetered).
  void MeterPassedBlock(const float* const* inputs, const float* const* outputs, int32_t n) override;

 protected:
  // The slot that runs module, by its index in parent; null when it is not one of this host's.
  FXSlot* FindSlotOf(const YAudioPlugin* module) const noexcept;

  std::vector<std::unique_ptr<FXSlot>> slots_;

 private:
  // The square root and the decibel reading of the last peak a slot meter took (audio thread): a
  // slot's output is mostly the next one's input, so the pair of meters after it reuses both.
  // Matched by the peak's bits, so that only the very same number is taken for it.
  // It starts as the reading of one NaN, whose readings are NaN, so that no other peak matches it.
  struct PeakReading {
    uint32_t bits = 0xFFFFFFFFu;
    double root = std::numeric_limits<double>::quiet_NaN();
    double decibels = std::numeric_limits<double>::quiet_NaN();
  };
  PeakReading lastReading_;
  const PeakReading& ReadPeak(float peak) noexcept;
};

// One slot of an effect-chain plug-in: the owned module, its names, "Renamed", "Enabled" and six
// meters. The modular layer's slot (YAudioPluginModular::Slot) derives from it.
class YAudioPluginWithFX::FXSlot : public YEventReceiver {
 public:
  // Makes the module with the factory (from a copy of host's creation info under moduleName and
  // moduleId) and attaches it to host (forwarding its latency event when
  // the host's kFXForwardModuleLatency asks), defines the meters and "Enabled" (id "~": never
  // stored with the module's parameters) and listens to the module's editor notification. The
  // caller hands the slot to host.AddSlot. A factory that throws leaves nothing behind.
  FXSlot(YAudioPluginWithFX& host, const YString& moduleId, const YString& fullName, const YString& moduleName,
         YCatalogueModuleFactory factory);
  // The module's Shutdown, then the module and the parameters go; never throws.
  ~FXSlot() override;
  FXSlot(const FXSlot&) = delete;
  FXSlot& operator=(const FXSlot&) = delete;

  // The host's SetupSubPlugin on the module with set-up.
  virtual void SetupModule();
  // The slot's own rows in host's table under prefix: with the host's kFXSlotMeters "Meters - In",
  // "Meters - In dB", "Meters - Out", "Meters - Out dB", then "Meters - Gain reduction" and
  // "Meters - Level detector" as the module reports them; nothing otherwise.
  virtual void AddParameters(YAudioPluginWithFX& host, const YString& prefix);
  // Whether the host counts the slot when it combines the modules' answers.
  virtual bool IsActive() const { return true; }
  // The module's editor changed (its kEditorChanged event): Renamed, and the host's editor
  // repaints.
  virtual void OnModuleNotification(const YPluginChangeArgs& args);

  // The peak of a block's channel buffers (null entries skipped) feeds "Meters - In"/"Meters - In
  // dB" (MeterInput) or the Out pair: the square root at once, the dB value (20 log10, floor 1e-10)
  // falling linearly, both at the module's fall constants. Nothing without buffers, without a first
  // buffer, or while the host's meters are off. Audio thread.
  void MeterInput(const float* const* buffers, int32_t frames, int32_t channels) noexcept;
  void MeterOutput(const float* const* buffers, int32_t frames, int32_t channels) noexcept;
  // The same from a peak measured already (PeakOf of the same buffers): a processing step that
  // meters a buffer the step before it measured reuses that peak.
  void MeterInputPeak(float peak, int32_t frames) noexcept;
  void MeterOutputPeak(float peak, int32_t frames) noexcept;
  // Both pairs of one processing step, exactly as MeterInputPeak(input) then MeterOutputPeak(output)
  // leave them: the fall is looked up once for the two.
  void MeterPeaks(float input, float output, int32_t frames) noexcept;
  // The largest absolute sample of the channel buffers (null entries skipped; 0 without frames).
  static float PeakOf(const float* const* buffers, int32_t frames, int32_t channels) noexcept;
  // Blocks shorter than this are measured by PeakOf itself, with the kernel's answer.
  static constexpr int32_t kShortPeakFrames = 8;

  // The slot's module settings, after the slot store's own keys: "Renamed" (written only when set,
  // a missing one loads clear) and the child "PluginSettings" holding the module's whole state
  // (LoadStateFromTree, under the module's store locks), removed again when it ends empty.
  void StorePluginSettings(const YStoreContext& context);

  YAudioPluginWithFX* Host;
  std::unique_ptr<YAudioPlugin> Module;
  YString ModuleId;
  YString FullName;
  YString ModuleName;
  bool Renamed = false;
  YBoolParameter Enabled;
  YRangeParameterOf<YValueSetting> MeterIn;
  YRangeParameterOf<YValueSetting> MeterOut;
  YRangeParameterOf<YValueSetting> MeterLevelDetector;
  YRangeParameterOf<YValueSetting> MeterInDb;
  YRangeParameterOf<YValueSetting> MeterOutDb;
  YRangeParameterOf<YValueSetting> MeterGainReduction;

 private:
  friend class YAudioPluginWithFX;
  // The module's meter fall over a block of frames (its meterFallFactor to that power), kept for
  // the last factor and length: a slot's blocks are mostly of one length, so its meters take no
  // power then. One for the level pairs, which count the host's frames, one for the module's
  // reports, which count its own (more where it oversamples).
  struct MeterFall {
    double factor = -1.0;
    int32_t frames = -1;
    double power = 1.0;
  };
  MeterFall levelFall_;
  MeterFall reportFall_;
  double FallOver(MeterFall& kept, int32_t frames) noexcept;
  void Meter(YRangeParameterOf<YValueSetting>& linear, YRangeParameterOf<YValueSetting>& decibel,
             const float* const* buffers, int32_t frames, int32_t channels) noexcept;
  void ShowPeak(YRangeParameterOf<YValueSetting>& linear, YRangeParameterOf<YValueSetting>& decibel, float peak,
                int32_t frames) noexcept;
  void DefineMeters();

 protected:
  // Leaves every event, shuts the module down (a failure is reported, not thrown) and deletes it.
  void ShutdownModuleQuietly() noexcept;
};
