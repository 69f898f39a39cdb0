// A value setting that sums the steps it is nudged by: what a value control's keys and wheel asked
// of its value, for the tests of the controls that step one.
#pragma once

#include <cstdint>

#include "model/parameters/YSetting.h"

namespace gui_test {

class YCountingSetting : public YValueSetting {
 public:
  using YValueSetting::YValueSetting;
  bool Nudge(int32_t n) override {
    steps += n;
    return YValueSetting::Nudge(n);
  }
  int32_t steps = 0;
};

}  // namespace gui_test
