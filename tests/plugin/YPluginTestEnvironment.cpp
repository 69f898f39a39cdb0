// Every plug-in constructor reads the process-wide configuration file from the user's data folder.
// The plug-in tests must not depend on (or create) that folder, so they start with the switches
// marked as read at their defaults.
#include <gtest/gtest.h>

#include "model/base/YAudioPluginBase.h"

namespace {

class YPluginTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { YAudioPluginBase::SetACMEnabled(false); }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new YPluginTestEnvironment);

}  // namespace
