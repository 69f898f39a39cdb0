// YFXMultiband: the multiband forms of the compressor-gate, the saturator-limiter and the ratio
// blend, a multiband layer whose six band plug-ins are catalogue modules of one class, nested in the
// form.
//
//   std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(info);
//   form->Initialize();              // the layer's parameters over six compressor-gate bands
//
// The compressor-gate form takes its "Temporary gain" back at the output in proportion to the
// bands' processor-1 ratios: with three bands compressing 2:1, 4:1 and 6:1 a raise of 10 dB is
// lowered by 10 / 4 dB. The factor is computed before every block from the parameter values.
//
// Construction runs on the thread that loads the signal chain and takes no lock. A band whose
// constructor throws is freed with the bands made before it; the exception passes on and the
// factory returns nothing.
#pragma once

#include <memory>

#include "plugin/multiband/YAudioPluginMB.h"

class YFXMultiband : public YAudioPluginMB {
 public:
  enum class Form : uint8_t { CompressorGate, Saturator, RatioBlend };
  static constexpr int32_t kBandCount = 6;
  static constexpr int32_t kModuleMultiParameterCount = 64;
  // The plain MultiParameter count of the compressor-gate and ratio blend forms (the override above
  // decides while the form is not a catalogue module).
  static constexpr int32_t kMultiParameterCount = 32;
  static constexpr int32_t kModulatorCount = 4;

  YFXMultiband(const YPluginCreateInfo& info, Form form);

  // The catalogue's factories; they leave IsCatalogueModule clear, so the form owns its 64
  // MultiParameters.
  [[nodiscard]] static std::unique_ptr<YFXMultiband> CreateCompressorGate(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YFXMultiband> CreateSaturator(const YPluginCreateInfo& info);

  // count bands of the class, each made with the layer's creation record, marked catalogue and
  // nested, parented to the layer, appended to BandPlugins. With nested, a band offers only its
  // MultiParameters to the layer's table.
  static void CreateCompressorGateBands(YAudioPluginMB& layer, int32_t count, bool nested);
  static void CreateSaturatorBands(YAudioPluginMB& layer, int32_t count, bool nested);

  // The band creation of both forms, for any band class constructed from a creation record.
  template <class Band>
  static void CreateBands(YAudioPluginMB& layer, int32_t count, bool nested) {
    for (int32_t i = 0; i < count; ++i) {
      // Owned from its construction on: a later failure frees it with the bands before it.
      auto band = std::make_unique<Band>(layer.GetCreateInfo());
      band->IsCatalogueModule = true;
      band->IsNestedComponent = true;
      band->SetParentPlugin(&layer);
      if (nested) band->Features.nestedOffersOnlyMultiParameters = true;
      layer.BandPlugins.push_back(std::move(band));
    }
    TakeCaptureFromFirstBand(layer);
  }

  // The layer reports its bands' gain signals when its first band captures its input.
  static void TakeCaptureFromFirstBand(YAudioPluginMB& layer) noexcept {
    if (!layer.BandPlugins.empty() && layer.BandPlugins.front()->Features.captureInput) {
      layer.Features.captureInput = true;
    }
  }

  // The layer's sizes, latency compensation and side-chain need, then (compressor-gate form) the
  // temporary-gain reversal factor from the bands' processor-1 ratios.
  void UpdateModulatorBlockSize(int32_t length = 0) override;
  // 1 / max(mean processor-1 ratio over the bands whose "Processor 1" is on, 1); 1 when
  // "Temporary gain" is below 0 dB or no band compresses.
  [[nodiscard]] double ComputeTempGainCompensation() const;
  // A compressor-gate band reads the side chain only while its secondary input is switched on.
  bool BandUsesSideChain(const YAudioPlugin& band) const override;

  Form GetForm() const noexcept { return form_; }

 private:
  void ConstructCompressorGate(const YPluginCreateInfo& info);
  void ConstructSaturator();
  void ConstructRatioBlendMultiband();

  Form form_;
};

// The catalogue factory of the ratio blend's multiband form (IsCatalogueModule stays clear).
[[nodiscard]] std::unique_ptr<YFXMultiband> CreateRatioBlendMultiband(const YPluginCreateInfo& info);
