#include "model/equalizer/YSideChainBandProvider.h"

#include "model/base/YAudioPluginBase.h"

void YSideChainBandProvider::Bind(YSideChainBandParameterSet* set, const YString& name) {
  set_ = set;
  name_ = name;
  if (set_ == nullptr) return;
  set_->NamePrefix = name;
  // Shown to the host, a band's switch must report the state the owner's default bands start in
  // (only some of them on), or a host's reset would switch every band on.
  for (int32_t g = 0; g < set_->Count(); ++g) {
    YBandSwitchParameter& enable = set_->Group(g).Enable;
    enable.SetDefault(enable.GetValue());
  }
}

void YSideChainBandProvider::RegisterParameters(YAudioPluginBase& plugin) {
  if (set_ == nullptr) return;
  for (int32_t g = 0; g < set_->Count(); ++g) {
    YSideChainBandParameters& group = set_->Group(g);
    for (int32_t i = 0; i < YSideChainBandParameters::kParameterCount; ++i) {
      YString prefix = name_;  // the row's name comes back through the prefix
      plugin.SetParameterAutomatable(&group.Parameter(i), prefix, set_->Tag, YAutomatable::Keep,
                                     YVersionRule::KeepLarger);
    }
  }
}
