// Stepping the editor to the next GUI variant: remembered for every editor opened later, the open
// one rebuilt in place.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "editor/window/YPluginWindow.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "gui/controls/base/YControlEvents.h"
#include "model/base/YAnalyzerBlock.h"
#include "model/base/YPluginConfiguration.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

void YPluginWindow::RequestGUISwitch(YPluginWindow& window) {
  // Deferred: the asking button is among the controls the switch destroys, and its click must have
  // returned first.
  window.guiSwitchEvent.PostPendingEvent(&GetDeferredCallQueue(), YControlArgs{nullptr, &window, 0});
}

void YPluginWindow::SwitchGUI(YPluginWindow& window) {
  YAudioPlugin* plugin = window.GetAudioPlugin();
  if (plugin == nullptr) return;
  if (plugin->GetSettingsBlock() == nullptr) plugin->ReplaceSettingsBlock(nullptr);
  YSettingsBlock& block = *plugin->GetSettingsBlock();
  // One on from the variant the builder shows (the index it read, reduced modulo "GUICount"), not
  // wrapped here: with three variants the stored index runs 1, 2, 3, 1, ... and the builder's
  // reduction turns 3 into variant 0.
  const int32_t variants = std::max(ReadIntAttribute(block, "GUICount", 1), 1);
  const int32_t shown = ((block.GUIIndex % variants) + variants) % variants;
  block.GUIIndex = shown + 1;

  if (const YModule* module = plugin->GetOwnerModule()) {
    YXMLItem configuration;
    YPluginConfiguration::ReadGlobalConfiguration(configuration, *module);
    configuration.SetAttribute(YHashedName(YString("GUI")), YVariant(block.GUIIndex));
    YPluginConfiguration::SaveGlobalConfiguration(configuration, *module);
  }

  window.ReleasePlacements();
  const int32_t count = plugin->GetMultiParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    if (YMultiParameter* multiParameter = plugin->GetMultiParameter(i)) multiParameter->ReleaseGUI();
  }

  // Taken out under the block's lock and deleted after it, so the audio thread's feed never waits
  // for an analyzer's teardown and finds each slot whole or empty. The tuners belong to their
  // displays, which go with the children.
  std::array<std::unique_ptr<YAnalyzerSlot>, 2 * YAnalyzerBlock::kSlotCount> taken;
  if (YAnalyzerBlock* analyzers = plugin->GetAnalyzerBlock()) {
    YScopedLock hold(analyzers->GetLock());
    analyzers->SetActive(false);
    for (int32_t i = 0; i < YAnalyzerBlock::kSlotCount; ++i) {
      taken[static_cast<size_t>(2 * i)] = analyzers->TakeAnalyzer(i, YAnalyzerKind::Spectrum);
      taken[static_cast<size_t>(2 * i + 1)] = analyzers->TakeAnalyzer(i, YAnalyzerKind::Tuner);
    }
  }
  for (std::unique_ptr<YAnalyzerSlot>& analyzer : taken) analyzer.reset();

  window.DestroyChildren(0);
  window.YPluginGUIBuilder(nullptr);
  window.Invalidate();
}
