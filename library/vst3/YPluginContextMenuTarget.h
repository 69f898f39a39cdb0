// YPluginContextMenuTarget: what the host's own parameter menu calls back when the user picks one
// of the core's entries there: the core's command for the menu's parameter row.
//
//   auto* target = new YPluginContextMenuTarget(adapter, row);   // count 1
//   menu->addItem(item, target);                                  // the menu holds its own
//   target->release();
//   ... host: target->executeMenuItem(item.tag);                 // ExecuteParameterMenuCommand
//
// It holds the adapter without a reference: the host's menu lives inside one TouchAutomation of the
// adapter, or at most as long as the editor view the menu was made for. GUI thread.
#pragma once

#include <cstdint>

#include "vst3/VST3Interface.h"
#include "vst3/base/FObject.h"

class YAudioPluginVST3Adapter;

class YPluginContextMenuTarget final : public yvst3::FObject, public vst3::IContextMenuTarget {
 public:
  YPluginContextMenuTarget(YAudioPluginVST3Adapter& adapter, int32_t index) noexcept
      : adapter_(adapter), index_(index) {}

  // IContextMenuTarget is this object; anything else FObject answers.
  vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const noexcept override { return "YPluginContextMenuTarget"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

  // The core's command tag for the row (YAudioPlugin::ExecuteParameterMenuCommand); always 0.
  vst3::tresult executeMenuItem(int32_t tag) override;

  int32_t GetIndex() const noexcept { return index_; }

 private:
  ~YPluginContextMenuTarget() override = default;

  YAudioPluginVST3Adapter& adapter_;
  int32_t index_;
};
