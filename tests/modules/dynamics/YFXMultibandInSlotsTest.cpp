// The three multiband forms in a slot of a module engine: the processor step runs the layer and its
// bands, a compressing or saturating band's gain report reaches the slot's gain-reduction meter
// through the layer, and the engine's store writes the form back to the same YBX bytes after a
// reload into a new engine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXMultiband.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "plugin/modular/YModuleEnginePlugin.h"

namespace {

using Slot = YAudioPluginModular::Slot;
constexpr int32_t kSlotBlock = 512;

void SetSlotValue(YRangeParameter& parameter, double value) {
  const double position = parameter.GetSetting()->PositionOf(value);
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
}

struct SlotEngine {
  explicit SlotEngine(YModuleKind kind) {
    engine.Initialize();
    engine.hostSampleRate = 48000.0;
    engine.hostChannels = 2;
    engine.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
    slot = &engine.CreateModuleAt(0, 0, engine.GetCatalogueEntry(kind), false);
  }
  void Start() {
    ASSERT_TRUE(engine.Setup());
    engine.UpdateRouting();
  }
  settings_test::Bytes Saved() {
    YXMLItem root(YString("Modular"));
    engine.Store(YStoreContext{YStoreContext::kSaving, &root});
    return settings_test::SavedAs(root, settings_test::Form::kYBX);
  }
  YModuleEnginePlugin engine{YPluginCreateInfo{}};
  Slot* slot = nullptr;
};

TEST(YFXMultibandTest, FormsRunInASlotReportTheirGainAndStoreBitExactly) {
  RegisterCatalogueModules();
  for (YModuleKind kind : {YModuleKind::CompressorGateMultiband, YModuleKind::SaturatorMultiband,
                           YModuleKind::RatioBlendMultiband}) {
    SlotEngine host(kind);
    YAudioPlugin* form = host.slot->Module.get();
    SCOPED_TRACE(form->GetCreateInfo().creationId.ToUTF8());
    if (kind == YModuleKind::CompressorGateMultiband) {
      for (auto& band : dynamic_cast<YFXMultiband&>(*form).BandPlugins) {
        auto& gate = static_cast<YFXCompressorGate&>(*band);
        SetSlotValue(gate.processors[0].threshold, 0.05);
        SetSlotValue(gate.processors[0].ratio, 10.0);
        gate.SetProcessingUpdatePending(true);
      }
    } else if (kind == YModuleKind::SaturatorMultiband) {
      // Driven 18 dB into the curve: every band limits.
      for (auto& band : dynamic_cast<YFXMultiband&>(*form).BandPlugins) {
        SetSlotValue(static_cast<YFXSaturatorLimiter&>(*band).inputGain, 18.0);
      }
    }
    host.Start();
    bool finite = true;
    for (int32_t block = 0; block < 8; ++block) {
      std::vector<float> left(kSlotBlock), right(kSlotBlock), outLeft(kSlotBlock), outRight(kSlotBlock);
      for (int32_t i = 0; i < kSlotBlock; ++i) {
        left[static_cast<size_t>(i)] = static_cast<float>(0.9 * std::sin(0.05 * (block * kSlotBlock + i)));
        right[static_cast<size_t>(i)] = left[static_cast<size_t>(i)];
      }
      float* inputs[2] = {left.data(), right.data()};
      float* outputs[2] = {outLeft.data(), outRight.data()};
      host.engine.ProcessBasicPlugin(inputs, outputs, kSlotBlock);
      for (float x : outLeft) finite = finite && std::isfinite(x);
    }
    EXPECT_TRUE(finite);
    if (kind == YModuleKind::RatioBlendMultiband) {
      EXPECT_EQ(host.slot->MeterGainReduction.GetCurrentValue(), 0.0);
    } else {
      EXPECT_TRUE(form->ReportsGainReduction);
      EXPECT_LT(host.slot->MeterGainReduction.GetCurrentValue(), -0.5);
    }

    // A slot placed without a load keeps its initial bank index until the store's first bank update,
    // and the first save writes it as it is: the reload is compared with the settled second save.
    (void)host.Saved();
    const settings_test::Bytes saved = host.Saved();
    SlotEngine reloaded(YModuleKind::Utility);
    YMemoryStream stream;
    core_test::Load(stream, saved);
    YXMLItem root;
    ASSERT_TRUE(root.LoadFromStream(stream).IsComplete());
    reloaded.engine.Store(YStoreContext{0, &root});
    ASSERT_EQ(typeid(*reloaded.engine.Grid[0][0]->Module), typeid(*form));
    EXPECT_EQ(reloaded.Saved(), saved);
  }
}

}  // namespace
