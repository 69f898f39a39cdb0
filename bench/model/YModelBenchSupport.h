// Shared by the model benchmarks.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "core/system/YSystem.h"
#include "core/text/YString.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/parameters/YParameter.h"
#include "model/envelope/YADSR.h"

namespace bench_model {

// The block length the processing benchmarks run, a common host buffer.
constexpr int32_t kBlock = 512;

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

// Sets a range parameter's stored and current value at once, as a finished load leaves them.
inline void SetRange(YRangeParameter& parameter, double value) {
  parameter.GetSetting()->SetValue(value);
  *parameter.GetCurrentValuePointer() = value;
}

// A tone with its second harmonic (0.4 and 0.2), length samples at rate: choose a length holding a
// whole number of periods so a looped input has no seam.
inline std::vector<float> Tone(double hertz, double rate, int32_t length) {
  std::vector<float> x(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) {
    const double t = 2.0 * std::numbers::pi * hertz * i / rate;
    x[static_cast<size_t>(i)] = static_cast<float>(0.4 * std::sin(t) + 0.2 * std::sin(2.0 * t));
  }
  return x;
}

// prefix + decimal number, built in place: g++ 12 at -O3 misreports "literal" + std::to_string.
inline YString Numbered(const char* prefix, int32_t number) {
  char text[96];
  std::snprintf(text, sizeof text, "%s%d", prefix, static_cast<int>(number));
  return YString::FromUTF8(text);
}

// A folder of its own under TMPDIR (or /tmp), removed afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/corvane-bench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& Path() const noexcept { return path_; }
  YString File(const char* leaf) const { return YString::FromUTF8(path_ + "/" + leaf); }

 private:
  std::string path_;
};

}  // namespace bench_model
