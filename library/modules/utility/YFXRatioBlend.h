// YFXRatioBlend: the catalogue's ratio blend (category "Tools"): one control, Ratio, mixes the main
// input (after volume with panorama, then gain) with the side chain through one of eight crossfade
// laws. YFXRatioBlendMulti blends between any number of connected inputs instead (Ratio 0 the first,
// 1 the last, Cyclic mode wraps the last back to the first) and has no input section.
//
//   std::unique_ptr<YFXRatioBlend> blend = YFXRatioBlend::Create(info);
//   blend->Initialize();
//   ... blend->ProcessBasicPlugin(inputs, outputs, n);
//
// A Ratio that moved since the previous block is ramped over the block (from the old value, one step
// short of the new one); a still one costs one gain pair and two vector passes per channel. Without
// a separate side chain the single form outputs the processed main input.
//
// Threads: built on the thread that loads the signal chain; blocks run on the audio thread under the
// core's locks. Scratch is owned by the module and sized by the set-up for the largest block, so
// blocks allocate nothing; longer plain blocks than that run in pieces, longer modulated ones take
// their per-sample arrays from the shared temporary buffer pool.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/parameters/YModulationSource.h"
#include "model/parameters/YPanSetting.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YProcessContext.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YModulationContext.h"

class YAudioPluginMB;

class YFXRatioBlend : public YAudioPlugin {
 public:
  static constexpr int32_t kLawCount = 8;
  static constexpr double kRampThreshold = 1e-10;

  explicit YFXRatioBlend(const YPluginCreateInfo& info);
  ~YFXRatioBlend() override;

  // The catalogue factory: marked IsCatalogueModule.
  [[nodiscard]] static std::unique_ptr<YFXRatioBlend> Create(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YFXRatioBlend> CreateModule(const YPluginCreateInfo& info) { return Create(info); }
  // The bands of the multiband form: count single-form blends made with the layer's creation record,
  // marked catalogue and nested (so Ratio, Gain, Volume and Panorama get modulations), parented to
  // the layer and appended to its band list. With offersOnlyMultiParameters a band offers only its
  // MultiParameters to the layer's table. The layer then captures its input when the first band does.
  static void CreateBandModules(YAudioPluginMB& layer, int32_t count, bool offersOnlyMultiParameters);

  // The block forms of CrossfadeLaw: gs (towards) and gm (away) for positions start + k x step
  // (accumulated in double), or for positions taken from an array (which may be gs itself). An
  // unknown law gives gs 0, gm 1.
  static void RampGains(int32_t law, double start, double step, int32_t n, float* gs, float* gm) noexcept;
  static void PositionGains(int32_t law, const float* positions, int32_t n, float* gs, float* gm) noexcept;

  // ---- YAudioPlugin ----
  void CreateParameters() override;
  void UpdateProcessing() override;
  void ResetPlayState() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  void PrepareBlockModulation(int32_t frames) override;
  int32_t CreateModulationContext(void* memory) override;
  int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                float* const* outputs, int32_t frames, bool ownBuffers) override;
  int32_t GetPluginTail() const override { return 0; }
  // Mode and Cyclic mode change the drawn profile: the next update refreshes the editor.
  void OnProfileParameter(const YParameterEventArgs& args);

  class VoiceContext : public YModulationContext {
   public:
    explicit VoiceContext(YAudioPlugin* module) : YModulationContext(module) {}
    YProcessContext Process;
  };

 protected:
  YProcessContext& ProcessOf(YModulationContext& context);
  // Ratio for a block without per-sample values: the block's modulated value, or the current one.
  double BlockRatio(YProcessContext& process, int32_t n);
  // Scratch of at least n floats per array (n clamped to the capacity by the callers).
  int32_t ScratchCapacity() const noexcept { return static_cast<int32_t>(positions_.size()); }
  std::vector<float> positions_;
  std::vector<float> gs_;
  std::vector<float> gm_;
  std::vector<int32_t> indexes_;
  bool hasInputSection_ = true;
  int32_t lawIndex_ = 2;
  // CrossfadeLaw under the current law at x, computed again only when the law or x changed.
  void LawPair(double x, float& gs, float& gm);

 private:
  YProcessContext plainContext_;
  // The law pair of the last still block.
  int32_t pairLaw_ = -1;
  double pairPosition_ = 0.0;
  float pairGs_ = 0.0f;
  float pairGm_ = 1.0f;
  // Volume, Gain and Panorama all still, the pan centred (or no pair to pan): the section's gain.
  bool StillInputSection(float& factor);
  // out = out x gm + side x gs.
  void BlendArrays(float* const* outputs, const float* const* side, const float* gs, const float* gm, int32_t n);

 public:
  YPercentParameter ratio;
  YGainParameter gain;
  // An amplitude whose square is the gain (shown as the dB of that square).
  YLevelGainParameter volume;
  YFloatTextRangeParameter panorama;
  YListParameter mode;
  // The sources a nested blend's Ratio, Gain, Volume and Panorama modulations read; the host adds
  // its modulators here.
  YModulationSourceList modulationSources{this};
};

class YFXRatioBlendMulti : public YFXRatioBlend {
 public:
  explicit YFXRatioBlendMulti(const YPluginCreateInfo& info);
  ~YFXRatioBlendMulti() override;

  [[nodiscard]] static std::unique_ptr<YFXRatioBlendMulti> Create(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YFXRatioBlendMulti> CreateModule(const YPluginCreateInfo& info) {
    return Create(info);
  }

  void CreateParameters() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                float* const* outputs, int32_t frames, bool ownBuffers) override;

  // Per-sample positions 0 .. 1 (scaled in place) and one position for the whole block.
  void BlendPerSample(const float* const* inputs, float* const* outputs, float* positions, int32_t n);
  void BlendConstant(const float* const* inputs, float* const* outputs, float position, int32_t n);

  YBoolParameter cyclic;

 private:
  // 0 or 1 connected input handled; false: blend.
  bool HandleFewInputs(const float* const* inputs, float* const* outputs, int32_t n);
  // BlendPerSample over pieces that fit the scratch; positionsOf(scratch, done, piece) gives the
  // piece's positions (filled into the scratch, or taken from elsewhere).
  template <class Positions>
  void BlendPerSampleInPieces(const float* const* inputs, float* const* outputs, int32_t n, Positions positionsOf);
};
