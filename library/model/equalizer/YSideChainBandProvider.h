// YSideChainBandProvider: shows the band parameters of a side-chain equalizer
// (YSideChainBandParameterSet) to the host as a parameter provider, under a name of the owner's
// choice and each band's label ("EQ 1" ...), so that every row has a key of its own. The set's Tag
// is stamped on every row as its version tag (a larger one already there is kept), as the shape
// parameter sets stamp theirs.
//
//   YSideChainBandProvider provider;
//   follower.SideChain.Equalizer.bandParameters.Tag = 100100;
//   provider.Bind(&follower.SideChain.Equalizer.bandParameters, YString("Side-chain equalizer"));
//   plugin.AddParameterProvider(&provider);   // rows "Side-chain equalizer - EQ 1 - Enable" ...
//   plugin.RemoveParameterProvider(&provider);
//
// Threads: bound and asked where the owner builds its parameters, while no value changes.
#pragma once

#include "core/text/YString.h"
#include "model/equalizer/YSideChainBandParameters.h"
#include "model/parameters/YParameterProvider.h"

class YSideChainBandProvider final : public YParameterProvider {
 public:
  // Names the set's rows after name and makes every band switch's default the state it is in now.
  void Bind(YSideChainBandParameterSet* set, const YString& name);
  // The seven parameters of every group bound to a band, in table order, band after band, each
  // under JoinWithDash(name, "EQ " + band number) with the set's Tag.
  void RegisterParameters(YAudioPluginBase& plugin) override;
  [[nodiscard]] const YString& GetName() const noexcept { return name_; }
  [[nodiscard]] YSideChainBandParameterSet* GetSet() const noexcept { return set_; }

 private:
  YSideChainBandParameterSet* set_ = nullptr;
  YString name_;
};
