// YFXMultiband: the multiband forms of the compressor-gate and the saturator-limiter, a multiband
// layer whose six band plug-ins are catalogue modules of one class, nested in the form.
//
//   std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(info);
//   form->Initialize();              // the layer's parameters over six compressor-gate bands
//
// Construction runs on the thread that loads the signal chain and takes no lock. A band whose
// constructor throws is freed with the bands made before it; the exception passes on and the
// factory returns nothing.
#pragma once

#include <memory>

#include "plugin/multiband/YAudioPluginMB.h"

class YFXMultiband : public YAudioPluginMB {
 public:
  enum class Form : uint8_t { CompressorGate, Saturator };
  static constexpr int32_t kBandCount = 6;
  static constexpr int32_t kModuleMultiParameterCount = 64;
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
  }

  Form GetForm() const noexcept { return form_; }

 private:
  Form form_;
};
