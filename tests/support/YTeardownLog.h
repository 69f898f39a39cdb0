// The teardown reports of the destructors (core/system/YTeardownTrace.h) recorded for one scope:
// what a deletion released, in order, restricted to the names a test asks about.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/system/YTeardownTrace.h"

namespace test_support {

class YTeardownLog {
 public:
  YTeardownLog() : previous_(SetTeardownTraceHook(&Record)) { Active() = &steps_; }
  ~YTeardownLog() {
    SetTeardownTraceHook(previous_);
    Active() = nullptr;
  }
  YTeardownLog(const YTeardownLog&) = delete;
  YTeardownLog& operator=(const YTeardownLog&) = delete;

  const std::vector<std::string>& Steps() const noexcept { return steps_; }
  // The steps whose name is one of names, in the order they ran.
  std::vector<std::string> Only(std::initializer_list<const char*> names) const {
    std::vector<std::string> kept;
    for (const std::string& step : steps_)
      if (std::any_of(names.begin(), names.end(), [&](const char* name) { return step == name; })) kept.push_back(step);
    return kept;
  }
  void Clear() { steps_.clear(); }

 private:
  static std::vector<std::string>*& Active() {
    static std::vector<std::string>* active = nullptr;
    return active;
  }
  static void Record(const char* step) {
    if (Active() != nullptr) Active()->push_back(step);
  }

  std::vector<std::string> steps_;
  YTeardownTraceHook previous_;
};

}  // namespace test_support
