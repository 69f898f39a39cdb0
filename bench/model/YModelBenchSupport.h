// Shared by the model benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YParameter.h"
#include "model/envelope/YADSR.h"

namespace bench_model {

// Starts the system (global lock live, as in the running product) for one benchmark.
class SystemRunning {
 public:
  SystemRunning() { GetSystem().Start(); }
  ~SystemRunning() {
    GetDeferredCallQueue().Flush();
    GetSystem().Shutdown();
  }
};

// One parameter per ADSR setting (-1 ... 10, at the active value) handed to the ADSR, as a voice
// context reads them; lives as long as the ADSR uses it.
class ADSRParameterSet {
 public:
  explicit ADSRParameterSet(YADSR& adsr) {
    for (int32_t i = 0; i < YADSRSettings::kCount; ++i) {
      auto p = std::make_unique<YRangeParameterOf<YValueSetting>>();
      p->GetSetting()->SetRange(-1.0, 10.0);
      *p->GetCurrentValuePointer() = adsr.ActiveSettings.Values[i];
      set_.push_back(p.get());
      parameters_.push_back(std::move(p));
    }
    adsr.ParameterSet = set_.data();
  }

 private:
  std::vector<std::unique_ptr<YRangeParameterOf<YValueSetting>>> parameters_;
  std::vector<YRangeParameter*> set_;
};

}  // namespace bench_model
