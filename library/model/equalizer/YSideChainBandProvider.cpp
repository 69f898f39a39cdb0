#include "model/equalizer/YSideChainBandProvider.h"

#include <algorithm>

#include "core/text/YNumberText.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YEqualizer.h"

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
  // Only groups bound to a band of the equalizer: one beyond its band count still points at the
  // band it had before a reset trimmed the list.
  const int32_t count = set_->Equalizer != nullptr ? std::min(set_->Equalizer->bandCount, set_->Count()) : 0;
  for (int32_t g = 0; g < count; ++g) {
    // Every band's parameters share their short names ("Frequency"): the band label keeps each
    // row's key its own, the same labels the dynamic equalizer's bands have.
    YString label("EQ ");
    label += IntegerToString(g + 1);
    const YString bandPrefix = YString::JoinWithDash(name_, label);
    YSideChainBandParameters& group = set_->Group(g);
    for (int32_t i = 0; i < YSideChainBandParameters::kParameterCount; ++i) {
      YString prefix = bandPrefix;  // the row's name comes back through the prefix
      plugin.SetParameterAutomatable(&group.Parameter(i), prefix, set_->Tag, YAutomatable::Keep,
                                     YVersionRule::KeepLarger);
    }
  }
}
