// CorvaneTestPlugin: the plug-in of the CorvaneTest module, built on the plug-in core the way a real
// product is. By default a stereo effect with one "In" and one "Out" bus, two automatable
// parameters ("Gain", a factor of 0 to 1, and the switch "On"), no latency and no MIDI; CorvaneTestShape
// changes that per instance.
#pragma once

#include <atomic>
#include <cstdint>

#include "CorvaneTestHooks.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"

class CorvaneTestPlugin : public YAudioPlugin {
 public:
  // Throws YException "The test product refuses to be created." for CorvaneTestThrow::Creation.
  CorvaneTestPlugin(const YPluginCreateInfo& info, const CorvaneTestShape& shape);

  void Initialize() override;
  void CollectParameters() override;
  YString GetInputName(int32_t bus) const override;
  YString GetOutputName(int32_t bus) const override;
  int32_t GetPluginLatency() const override { return shape_.latency; }
  YString GetTitle() const override;
  // The base's settings, then the two parameters' values.
  void Store(const YStoreContext& context) override;
  // Every channel times the gain while "On", silence otherwise: the gain's current value, run
  // straight per sample from where the last sub-block ended, and the switch per sub-block, so host
  // points show on their samples.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  bool HasEditor() const override { return shape_.editor; }
  // The base's plain window, 400 x 300.
  YPluginWindowBase* CreatePluginWindow(YControl* owner, const YString& name,
                                        YPluginWindowOperations*& operations) override;

 private:
  CorvaneTestShape shape_;
  YRangeParameterOf<> gain_;
  bool on_ = true;
  YBoolParameter onParameter_{&on_};

 public:
  // ---- counters for the VST3 tests (process-wide, per module copy) ----
  ~CorvaneTestPlugin() override;
  bool Setup() override;
  void HostInfoChanged() override;
  static std::atomic<int32_t> destroyedCount;
  static std::atomic<int32_t> setupCount;
  static std::atomic<int32_t> hostInfoChangeCount;

 public:
  // ---- program changes, as the VST3 tests read them ----
  void ProcessProgramChange(int32_t offset, double time, int32_t channel, uint8_t program) override;
  struct ProgramChange {
    int32_t count = 0;
    int32_t offset = -1;
    double time = 0.0;
    int32_t channel = -1;
    int32_t program = -1;
  };
  ProgramChange lastProgramChange;
};
