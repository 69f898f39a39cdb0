// What the module construction tests share: a creation info, the host table's display names and
// the exception-safety run of a factory.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "support/YAllocationCounter.h"

namespace module_test {

inline YPluginCreateInfo Info(const char* creationId = "") {
  YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  info.creationId = YString(creationId);
  return info;
}

inline std::vector<std::string> HostTableNames(const YAudioPlugin& plugin) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i) {
    if (const YParameterInterface* p = plugin.GetHostParameter(i)) names.push_back(p->GetDisplayName(YNameForm::Full).ToUTF8());
  }
  return names;
}

// Runs the factory with the allocation after n failing, for every n until it succeeds: each
// failure must reach the caller as std::bad_alloc with nothing returned (the sanitized build
// reports any leak). Returns the number of allocations one construction takes.
template <typename Factory>
int64_t ExpectEveryAllocationFailureHandled(Factory factory) {
  for (int64_t n = 0;; ++n) {
    bool failed = false;
    test_support::FailAllocationAfter(n);
    try {
      auto module = factory();
      test_support::FailAllocationAfter(-1);
      EXPECT_NE(module, nullptr);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    test_support::FailAllocationAfter(-1);
    if (!failed) return n;
    if (n > 100000) {
      ADD_FAILURE() << "construction never succeeds";
      return n;
    }
  }
}

}  // namespace module_test
