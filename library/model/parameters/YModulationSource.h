// YModulationSource: what a modulation slot reads (an LFO, an envelope, a note velocity ...), and
// YModulationSourceList, the plug-in's indexed, named list of them. The product has no source class
// of its own; modulators and tests derive from YModulationSource.
//
//   class YConstantSource : public YModulationSource {
//     bool IsSteady(YProcessContext&, void*, int32_t) override { return true; }
//     double GetValue(YProcessContext&, void*, YParameter*, int32_t, bool) override { return 0.5; }
//     ...
//   };
//   YModulationSourceList sources(&plugin);
//   sources.Add(&lfo, YString("LFO 1"));
//   parameter.CreateModulation(sources);
//
// Ownership: the list owns neither the sources nor the plug-in; both must outlive every modulation
// that refers to the list. Threads: the list is filled at set-up; the audio thread renders through
// it; FindSource runs on the thread that loads settings. A source's idle flag is atomic (written
// by the audio thread, read by any).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/text/YString.h"

class YAudioPluginBase;
class YBoolParameter;
class YParameter;
struct YProcessContext;
struct YSharedProcessSettings;

class YModulationSource {
 public:
  YModulationSource() noexcept = default;
  YModulationSource(const YModulationSource&) = delete;
  YModulationSource& operator=(const YModulationSource&) = delete;
  virtual ~YModulationSource() = default;

  // Whether the output stays the same over the next n samples.
  virtual bool IsSteady(YProcessContext& context, void* voiceData, int32_t n) = 0;
  // Whether the block output depends on the target, so that one render cannot serve every target.
  virtual bool RendersPerTarget() const { return false; }
  // One value in 0 ... 1 for the next n samples (exact is always true here).
  virtual double GetValue(YProcessContext& context, void* voiceData, YParameter* target, int32_t n, bool exact) = 0;
  // n values in 0 ... 1.
  virtual void Render(YProcessContext& context, void* voiceData, YParameter* target, float* buffer, int32_t n) = 0;

  // The optional "enabled" switch; a source without one counts as enabled.
  YBoolParameter* GetEnabledParameter() const noexcept { return enabled_; }
  void SetEnabledParameter(YBoolParameter* parameter) noexcept { enabled_ = parameter; }
  bool IsEnabled() const noexcept;
  // Set while the source produces nothing (a finished envelope).
  bool IsIdle() const noexcept { return idle_.load(std::memory_order_relaxed); }
  void SetIdle(bool idle) noexcept { idle_.store(idle, std::memory_order_relaxed); }

 private:
  YBoolParameter* enabled_ = nullptr;
  std::atomic<bool> idle_{false};
};

class YModulationSourceList {
 public:
  explicit YModulationSourceList(YAudioPluginBase* plugin) noexcept : plugin_(plugin) {}
  YModulationSourceList(const YModulationSourceList&) = delete;
  YModulationSourceList& operator=(const YModulationSourceList&) = delete;

  // Appends; the index is the previous count.
  int32_t Add(YModulationSource* source, const YString& name);
  int32_t GetCount() const noexcept { return static_cast<int32_t>(entries_.size()); }
  // Null outside 0 ... count - 1.
  YModulationSource* GetSource(int32_t index) const noexcept;
  // Empty outside 0 ... count - 1.
  YString GetName(int32_t index) const;
  // The index of the source of that name (ASCII case ignored); a name "Note " + rest that is not in
  // the list is looked up again as the rest with its first letter in upper case ("Note velocity"
  // finds "Velocity"); -1 when neither is found.
  int32_t FindSource(const YString& name) const;

  // The source's block for this context: zeros for a source inactive in the context; otherwise
  // rendered once per block and shared by every target, unless the source renders per target.
  // Null for an index outside the list or the context's cache.
  float* RenderSource(YProcessContext& context, YParameter* target, int32_t index, int32_t n);

  YAudioPluginBase* GetPlugin() const noexcept { return plugin_; }
  // The plug-in's shared settings (the default ones without a plug-in).
  const YSharedProcessSettings& GetSharedSettings() const noexcept;
  // The plug-in's sample rate (44100 without a plug-in).
  double GetSampleRate() const noexcept;
  bool IsDriftSuppressed() const noexcept;

 private:
  struct Entry {
    YModulationSource* source;
    YString name;
  };
  int32_t IndexOf(const YString& name) const noexcept;

  YAudioPluginBase* plugin_;
  std::vector<Entry> entries_;
};
