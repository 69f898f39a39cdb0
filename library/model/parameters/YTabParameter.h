// The parameter that stands for an editor tab: it remembers which tab of a group is selected and
// stores only that index, under "#" + id + "Tab", leaving the first tab out of a normal save.
//
//   YTabParameter tab;
//   tab.Register(&owner, YString("Compressor"), YString("Compressor"), help);
//   tab.SetTab(2);
//
// Kind 8. Threads: as YParameter.h (the editor writes the index, stores run under the store lock).
#pragma once

#include <cstdint>

#include "model/parameters/YParameter.h"

class YTabParameter : public YParameter {
 public:
  static constexpr int32_t kType = 8;

  int32_t GetType() const override { return kType; }
  // Nothing unless Storable is set, the tree is not excluded (or StoreAlways) and the id is neither
  // empty nor "~". Saving writes the index as an int32 unless it is below 1 and the form is not
  // Complete; loading takes the int32 under the key, or 0 when it is missing.
  void Store(const YStoreContext& context, YStoreForm form) override;
  // Forgets the bound editor control.
  void ClearBinding() noexcept { DetachControl(); }

  int32_t GetTab() const noexcept { return tab_; }
  void SetTab(int32_t tab) noexcept { tab_ = tab; }

 private:
  int32_t tab_ = 0;
};
